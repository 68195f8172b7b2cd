// The unit panel (`CEIC_Unit`): the panel of groups, divisions, regiments, battalions and
// explorers. It holds the pointing mode (the next map click completes an order), shows the unit's
// data and its multiselection blocks on the panel screen (PANEL_UNIT for the three unit kinds,
// PANEL_MULTISELECT for the others) and the flee flag on the map, and turns command buttons and
// map clicks into orders handed to the running game. A panel that is not shown (the owner is
// not the local player's and the set-up does not let the player command every side) ignores all
// input; so does the panel of an inactive unit, and of a battalion that is falling, building or
// paused. It never changes the world itself.
#pragma once

#include "Base/Maths.h"
#include "Game/Itf/EntItfCtr.h"

#include <cstdint>
#include <string>
#include <vector>

class CClickArea;
class CGRWorld;
class CItfInputMgr;
class CVI_Sprite2D;
struct TItfEvent;

// The pointing modes of the unit panel: the order the next map click completes.
enum EPointingMode : uint32_t
{
    PM_NONE = 0,
    PM_ATTACK = 1,
    PM_ASSAULT = 2,
    PM_MOVE = 3,
    PM_LAY_MINES = 4,
    PM_CLEAR_MINES = 5,
    PM_SABOTAGE = 6,
    PM_REPAIR = 7,
    PM_ROAD_POINT = 8, // cursor only: a road point under the cursor with no mode
    PM_EXPLORER_ROUTE = 9,
    PM_ARTILLERY_BOMB = 10,
    PM_OUT_OF_RANGE = 11, // cursor only
    PM_ARTILLERY_COVER = 12,
    PM_BUILD_BRIDGE = 13,
    PM_CHANGE_COMMANDER = 14,
};
inline constexpr uint32_t kPointingModeCount = 15;

// The cursor id a pointing mode shows; the default arrow outside the table.
int32_t PointingModeCursor(uint32_t mode);

// Where a temporary bridge would be laid: from the bank the unit stands on to the other one.
struct TBridgePlacement
{
    TVec2 from;
    TVec2 to;
};

// One interface command the data block sends to an item of the panel screen.
struct TPanelItemCommand
{
    std::string item;
    int32_t command = 0;

    bool operator==(const TPanelItemCommand& other) const = default;
};

class CEIC_Unit final : public CEntItfCtr
{
public:
    // The work distance of sabotage and repair: a bridge closer than this is worked at directly.
    static constexpr float kWorkDistance = 1500.0f;
    // Pixels (squared) the pointer must move with the second button down before an orientation
    // drag shows.
    static constexpr int32_t kOrientationDragPixelsSq = 400;

    CEIC_Unit();
    // Releases both screens, the flee flag sprite and its click area.
    ~CEIC_Unit() override;

    // Stores the owner, obtains the panel and mini screens and decides whether the panel is
    // shown (again at every message); the flee flag is made when the unit is first selected.
    void Open(CEnt* ownerEnt) override;
    // Once a frame: the mini screen, the flee flag's place, the data block of the single
    // selected entity.
    void Refresh() override;
    // Sub-ids 0 panel input, 1 map input, 2 selected, 3 deselected, 4 panel command, 10 stop and
    // attack, 11 stop and move, 14 explorer button on; while paused only 0, 2, 3 and 4.
    bool HandleMessage(TNodeMsg& msg) override;
    // Pointing and cursor mode back to 0, the default cursor.
    void EndPointingMode() override;

    // A command button of the panel (an interface command code).
    void OnPanelCommand(int32_t command);
    // The map input the selection offers the selected unit; true when it was consumed.
    bool OnMapInput(const TItfEvent& event, CClickArea* area);
    // The input on the panel's own areas (the flee-flag drag, the double click that selects a
    // superior); true when it was consumed.
    bool OnPanelInput(const TItfEvent& event, CClickArea* area);
    // Attack on click: an enemy unit's click area gives ATTACK_RANGE (or ASSAULT); true when an
    // order was made.
    bool OrderAttackClicked(CClickArea* area, bool assault);
    // MOVE to the road point or the ground under the cursor; true when an order was made.
    bool OrderMoveToCursor();
    // MOVE_SABOTAGE to the nearest reachable work position of the bridge, then SABOTAGE; true
    // when the orders were made.
    bool IssueSabotageOrder(CEnt* bridge);
    // The same with MOVE_REPAIR and REPAIR.
    bool IssueRepairOrder(CEnt* bridge);
    // Enters a pointing mode and shows its cursor.
    void SetPointingMode(uint32_t mode);
    // Shows a mode's cursor without changing the pointing mode (previews).
    void SetCursorMode(uint32_t mode);
    // Highlights the panel (a battalion's player command queue asks it while selected).
    void SetHighlight(bool on);
    // Sends the data block: the blocks and buttons that fit the owner, then its values.
    void RefreshDataBlock();
    // Each frame: sends the blocks and buttons again only where what fits the owner changed (the
    // shown screen asks for the values itself every frame).
    void FollowDataBlock();
    // Sets the explorer button ahead of the division's brain (the data block follows next frame).
    void SendExplorerButton(int32_t command);
    // Binds the multiselection blocks of the panel screen to the owner's units.
    void RefreshMultiSelectionBlock();
    // Whether panel commands and map input may act: shown, the owner active, and for a
    // battalion not falling, not building and the game not paused.
    bool GuardPasses() const;

    // The commands the data block sends for an owner (none without an owner).
    std::vector<TPanelItemCommand> DataBlockCommands() const;

    CGraphicItf* PanelScreen() const { return m_screen; }
    CGraphicItf* MiniScreen() const { return m_miniScreen; }
    CVI_Sprite2D* FleeFlag() const { return m_fleeFlag; }
    CClickArea* FleeFlagArea() const { return m_fleeFlagArea; }

    uint32_t pointingMode = PM_NONE;
    uint32_t cursorMode = PM_NONE;
    uint8_t armed = 0;
    uint8_t justEntered = 0;
    uint8_t fleeFlagShown = 0;
    uint8_t dragInProgress = 0;
    uint8_t orientationShown = 0;
    uint8_t selectSuperior = 0;
    uint8_t shown = 0;
    uint8_t fixedTarget = 0;
    TVec3 fixedTargetPoint;
    uint8_t fixedRoadTarget = 0;
    int32_t fixedRoad = -1;
    int32_t fixedRoadPoint = -1;
    uint8_t flagDrag = 0;
    uint8_t roadRouteValid = 0;
    TBridgePlacement bridgePlacement;
    uint8_t bridgePlacementValid = 0;
    uint8_t highlighted = 0;
    // The heading the orientation arrow shows while the second button drags.
    float orientationHeading = 0.0f;
    // The route points given in the explorer-route mode since it was entered.
    uint32_t explorerRoutePoints = 0;

private:
    // --- map input (EIC_UnitMapInput.cpp) ---
    // Events over an interface element's click area.
    bool OnInterfaceAreaInput(const TItfEvent& event, CClickArea* area);
    // Events 0 to 10 over the map.
    bool OnMapHover(CEnt* entity);
    void OnMapLeave(CEnt* entity);
    void OnMapMove(const TItfEvent& event);
    bool OnMapDragStart(const TItfEvent& event, CClickArea* area);
    bool OnMapDrag(const TItfEvent& event);
    bool OnMapDragEnd();
    bool OnMapClick(const TItfEvent& event, CClickArea* area);
    void OnMapModeClick(const TItfEvent& event, CClickArea* area);
    void OnMapKey(const TItfEvent& event);
    // ESCAPE with the cursor away from the panel screen closes it.
    void HidePanelAwayFromCursor(const TItfEvent& event);
    // The road point nearest a bridge becomes the fixed target.
    void FixRoadTarget(const CEnt& bridge);
    // The point the pointer aims at (the fixed target, a road point or the ground); false off
    // the ground.
    bool PointerTarget(const TPointI& pixel, TVec2& point, bool& onRoad) const;
    // The previews of an order toward a point: the road route, the direct or blocked arrow, the
    // bridge placement.
    void PreviewOrder(const TVec2& point, bool onRoad);
    void PreviewBridge(const TVec2& start, const TVec2& point, const TVec2& bank);
    // The flee flag follows the ground under a pixel during its drag.
    void MoveFleeFlagTo(const TPointI& pixel);
    // The double click on the panel: the superior (or the owner) selected.
    void SelectSuperior();
    // The explorer deploys along its route: the mode ends and the explorer button is disabled.
    void DeployExplorer();
    // The explorer-route mode ends; the explorer button gets the command.
    void EndExplorerRoute(int32_t buttonCommand);

    // --- the orders of map clicks (EIC_UnitOrders.cpp) ---
    // Whether the entity is a unit of the owner's enemy.
    bool IsEnemyUnit(const CEnt& entity) const;
    bool OrderChangeCommander(CEnt* entity);
    bool OrderLayMines(const TVec2& point);
    bool OrderClearMines(CEnt* field);
    void OrderExplorerPoint(const TVec2& point);
    // Whether the owner's guns reach a bombing point.
    bool BombingPointInRange(const TVec2& point) const;
    bool OrderBombing(const TVec2& point);
    bool OrderCover(CEnt* unit);
    bool OrderBuildBridge();
    // MOVE_SABOTAGE (or MOVE_REPAIR) to the nearest reachable work position, then the work.
    bool IssueWorkOrder(CEnt* target, bool sabotage);

    // Sub-ids 2 and 3.
    void OnSelected();
    void OnDeselected();
    // Sub-ids 10 and 11: STOP, then the carried order.
    void StopAndAttack(int32_t target);
    void StopAndMove(const TVec2& at);
    // Ends the explorer route: STOP for the owner and the route markers cleared.
    void CancelExplorerRoute();
    // Whether the local player commands the owner: sides change after the panel opens (the
    // battle file's armies get theirs after their units are made, cities change hands).
    void UpdateShown();
    // Makes the flee flag sprite and its click area once, for a shown panel whose battalion is
    // neither building nor deploying.
    void MakeFleeFlag();
    // Shows or hides the flee flag sprite and its click area.
    void ShowFleeFlag(bool on);
    // Where the flee flag stands: the battalion's flee position, else the owner's place.
    TVec2 FleePoint() const;

    CGraphicItf* m_screen = nullptr;
    CGraphicItf* m_miniScreen = nullptr;
    CVI_Sprite2D* m_fleeFlag = nullptr;
    CClickArea* m_fleeFlagArea = nullptr;
    // The graphic world and input manager the flag was made in: one that has gone took it along.
    const CGRWorld* m_flagWorld = nullptr;
    const CItfInputMgr* m_areaMgr = nullptr;
    // Where the flee flag is dragged to.
    TVec2 m_fleeDragPoint;
    // The blocks' and buttons' states the data block sent last.
    std::vector<TPanelItemCommand> m_sentCommands;
};
