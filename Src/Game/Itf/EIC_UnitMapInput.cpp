/*
 * Turns pointer and key events into cursor changes, order previews and orders for the panel's
 * owner. OnMapInput sorts map events by type, and hovering and moving come first: they set the
 * cursor mode, the fixed road target and the bridge placement. Some clicks then rely on that
 * state, so bombing and explorer clicks read the cursor mode left by the last move. With no
 * pointing mode, the second button attacks or moves and its drag then turns the unit. OnPanelInput
 * handles the panel's own areas separately: the flee flag drag and the double click that selects a
 * superior.
 */
#include "Game/Itf/EIC_Unit.h"

#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/UnitMapRules.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadArrowRoute.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TempBridgePreview.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Order.h"
#include "Graphics/Camera.h"
#include "Graphics/Cursor.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

namespace
{
// The cursor colour over an enemy the unit may attack.
constexpr uint32_t kEnemyHoverColour = 0xFFFFFF00u;
// The hovered enemy's representations are tinted this way (the selection's red tint).
constexpr uint32_t kEnemyHoverMark = 2;
// The target of an assault on the ground: nobody.
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

// Null without a running game or a view. Callers test for it, so orders are still made when there
// is nothing to draw the previews on.
CVisualizationMgr* Visualization()
{
    return g_pGame ? g_pGame->Visualization() : nullptr;
}

// Hides the order arrows and the bridge preview's models.
void HideOrderVisuals()
{
    if (CVisualizationMgr* vis = Visualization())
        vis->HideOrderArrows();
    if (g_pGameWorld && g_pGameWorld->tempBridges)
        g_pGameWorld->tempBridges->ClearHighlights();
}

void HideOrientationArrow()
{
    if (CVisualizationMgr* vis = Visualization(); vis && vis->DirArrow())
        vis->DirArrow()->visible = 0;
}

// Marks an enemy under the cursor (and the units under it) or takes the mark off.
void MarkHovered(CEnt& unit, bool on, int32_t depth = 0)
{
    if (unit.reprCtr)
        unit.reprCtr->SetSelected(on ? kEnemyHoverMark : 0);
    // The test comes after the marking, so units at depths 0 to 4 are marked: the hovered unit and
    // four levels below it. The limit also ends the recursion if child ids ever form a loop.
    if (depth > 3)
        return;
    for (int32_t id : unit.childIds)
        if (CEnt* child = UnitOfId(id); child && child != &unit)
            MarkHovered(*child, on, depth + 1);
}

// Whether the pixel lies on the screen's main block.
bool OnScreenBlock(const CGraphicItf* screen, const TPointI& pixel)
{
    // Without a screen or main block the answer is false, which HidePanelAwayFromCursor reads as
    // the cursor being away from the panel.
    const CItfBlock* block = screen ? screen->MainBlock() : nullptr;
    if (!block)
        return false;
    const TPointI& at = block->Position();
    const TPointI& size = block->Size();
    // The far edges are excluded: a block at x 10 with width 100 covers pixels 10 to 109.
    return pixel.x >= at.x && pixel.x < at.x + size.x && pixel.y >= at.y && pixel.y < at.y + size.y;
}

// The play bounds: the playing area when the battle has one, else the terrain map.
bool PlayBounds(TRectF& out)
{
    const CGameWorld* world = g_pGameWorld;
    if (!world)
        return false;
    if (world->roads && world->roads->PlayingArea())
    {
        out = *world->roads->PlayingArea();
        return true;
    }
    if (!world->TerrainMap())
        return false;
    out = world->TerrainMap()->Rect();
    return true;
}
} // namespace

bool CEIC_Unit::OnMapInput(const TItfEvent& event, CClickArea* area)
{
    if (!m_owner || !shown || IsOutOfPlay(*m_owner))
        return false;
    // Route points counted in the explorer-route mode belong to that mode alone.
    if (pointingMode != PM_EXPLORER_ROUTE)
        explorerRoutePoints = 0;
    // Interface areas branch off before GuardPasses, so a commander can still be chosen and ESCAPE
    // can still close the panel while the guard holds back map input. A null area counts as the
    // map.
    if (area && area->OwnerKind() > CA_OWNER_WORLD)
        return OnInterfaceAreaInput(event, area);
    if (!GuardPasses())
        return false;
    switch (event.type)
    {
    case UIE_MOUSE_IN:
        return OnMapHover(EntityOfArea(area));
    case UIE_MOUSE_OUT:
        OnMapLeave(EntityOfArea(area));
        return false;
    case UIE_MOUSE_MOVE:
        OnMapMove(event);
        return false;
    case UIE_MOUSE_START_DRAG:
        return OnMapDragStart(event, area);
    case UIE_MOUSE_DRAG:
        return OnMapDrag(event);
    case UIE_MOUSE_FINAL_DRAG:
        return OnMapDragEnd();
    case UIE_MOUSE_CLICK:
    case UIE_MOUSE_DOUBLE_CLICK:
        return OnMapClick(event, area);
    case UIE_KEY_DOWN:
        OnMapKey(event);
        return false;
    default:
        return false;
    }
}

bool CEIC_Unit::OnInterfaceAreaInput(const TItfEvent& event, CClickArea* area)
{
    switch (event.type)
    {
    case UIE_MOUSE_IN:
        // The pointer has left the map for an interface element, so the arrows and bridge models
        // drawn for the last map point no longer apply.
        HideOrderVisuals();
        return false;
    case UIE_MOUSE_CLICK:
    case UIE_MOUSE_DOUBLE_CLICK:
        if (pointingMode != PM_CHANGE_COMMANDER)
            return false;
        // The mode ends only when the order was made. A click on an unsuitable element is still
        // consumed but leaves the mode on for another try.
        if (OrderChangeCommander(EntityOfArea(area)))
            EndPointingMode();
        return true;
    case UIE_KEY_DOWN:
        HidePanelAwayFromCursor(event);
        return false;
    default:
        return false;
    }
}

bool CEIC_Unit::OnMapHover(CEnt* entity)
{
    if (!entity)
        return false;
    // An armed unit with no pointing mode is included because its second button attacks whatever
    // enemy is under the cursor.
    if ((pointingMode == PM_NONE && armed) || pointingMode == PM_ATTACK || pointingMode == PM_ASSAULT)
    {
        if (IsEnemyUnit(*entity))
        {
            SetCursorMode(PM_ATTACK);
            // Must follow SetCursorMode, which shows the same cursor in its plain form; this call
            // puts the hover colour on it.
            SetCursor(PointingModeCursor(PM_ATTACK), kEnemyHoverColour);
            MarkHovered(*entity, true);
        }
        return false;
    }
    // Laying turns into clearing while the cursor is over an existing minefield. OnMapLeave turns
    // it back, so the two must stay paired.
    if (pointingMode == PM_LAY_MINES && entity->kind == ENT_MINEFIELD)
    {
        SetPointingMode(PM_CLEAR_MINES);
        return false;
    }
    if (!IsBridgeKind(entity->kind))
        return false;
    const bool usable = IsUsableBridge(*entity);
    // The comparison is strict: a bridge 1499 away counts as near, one exactly 1500 away does not.
    const bool near = Distance2D(PositionOf(*m_owner), PositionOf(*entity)) < kWorkDistance;
    if (pointingMode == PM_SABOTAGE && usable)
    {
        SetCursorMode(near ? PM_OUT_OF_RANGE : PM_ATTACK);
        if (near)
            SetCursor(CURSOR_SABOTAGE_ON);
        FixRoadTarget(*entity);
        return false;
    }
    // Repair takes the opposite case to sabotage: only a bridge that is not usable qualifies. Here
    // the road target is fixed only when the bridge is near, and the event is reported as
    // consumed.
    if (pointingMode == PM_REPAIR && !usable)
    {
        SetCursorMode(PM_NONE);
        SetCursor(CURSOR_REPAIR_ON);
        if (near)
            FixRoadTarget(*entity);
        return true;
    }
    return false;
}

void CEIC_Unit::FixRoadTarget(const CEnt& bridge)
{
    // When no road point lies within the radius, the function returns with the fixed target
    // untouched. Otherwise the target holds until OnMapLeave, and meanwhile PointerTarget returns
    // it instead of the ground under the cursor.
    TRoadPos road;
    if (!g_pGameWorld || !g_pGameWorld->logicGrid ||
        !g_pGameWorld->logicGrid->FindNearestRoadPoint(bridge.position.x, bridge.position.y, kBridgeRoadRadius, road))
        return;
    const TVec2 point = RoadPointOf(road);
    fixedRoadTarget = 1;
    fixedRoad = road.edge->number;
    fixedRoadPoint = road.index;
    fixedTargetPoint = {point.x, point.y, 0.0f};
}

void CEIC_Unit::OnMapLeave(CEnt* entity)
{
    // The fixed target belongs to the entity being left. If it stayed set, PointerTarget would go
    // on aiming at that place wherever the pointer went.
    fixedTarget = 0;
    fixedRoadTarget = 0;
    if (pointingMode == PM_CLEAR_MINES)
    {
        SetPointingMode(PM_LAY_MINES);
        return;
    }
    // Drops any hover cursor and shows the pointing mode's own again, or the default one when the
    // mode is 0.
    SetCursorMode(pointingMode);
    // Only the enemy the hover marked loses its mark: a selected unit keeps the selection's.
    if (armed && entity && IsEnemyUnit(*entity))
        MarkHovered(*entity, false);
}

bool CEIC_Unit::PointerTarget(const TPointI& pixel, TVec2& point, bool& onRoad) const
{
    onRoad = false;
    // Order of preference: a fixed target first, then a road point under the pixel, then the bare
    // ground. The point is written only when the result is true.
    if (fixedTarget || fixedRoadTarget)
    {
        point = {fixedTargetPoint.x, fixedTargetPoint.y};
        onRoad = fixedRoadTarget != 0;
        return true;
    }
    TRoadPos road;
    if (MapPointer().RoadAt(pixel, road))
    {
        point = RoadPointOf(road);
        onRoad = true;
        return true;
    }
    TVec3 ground;
    if (!MapPointer().Ground(pixel, ground))
        return false;
    point = {ground.x, ground.y};
    return true;
}

void CEIC_Unit::OnMapMove(const TItfEvent& event)
{
    // While the selection's drag box is being drawn, the previews and the cursor stay as they
    // were.
    if (g_pItfInputMgr && g_pItfInputMgr->DragBoxActive())
        return;
    HideOrderVisuals();
    // Cleared before the target is looked up, so a pointer that is off the ground leaves no valid
    // placement from an earlier move.
    bridgePlacementValid = 0;
    TVec2 point;
    bool onRoad = false;
    if (!PointerTarget({event.x, event.y}, point, onRoad))
        return;
    // A road point under the cursor shows that MOVE would go by road, unless the cursor already
    // shows something else (the attack over an enemy).
    if (pointingMode == PM_NONE && (cursorMode == PM_NONE || cursorMode == PM_ROAD_POINT))
        SetCursorMode(onRoad ? PM_ROAD_POINT : PM_NONE);
    if (pointingMode == PM_ARTILLERY_BOMB)
    {
        // The cursor mode doubles as the stored verdict: OnMapModeClick refuses the bombing click
        // while it is PM_OUT_OF_RANGE.
        SetCursorMode(BombingPointInRange(point) ? PM_ATTACK : PM_OUT_OF_RANGE);
        return;
    }
    if (pointingMode == PM_EXPLORER_ROUTE)
    {
        TRectF bounds;
        // Without play bounds every point counts as out of range. OnMapModeClick adds a route
        // point only while the cursor mode is PM_ATTACK, and the deploying double click needs the
        // same.
        SetCursorMode(PlayBounds(bounds) && PointInRect(bounds, point) ? PM_ATTACK : PM_OUT_OF_RANGE);
        return;
    }
    PreviewOrder(point, onRoad);
}

void CEIC_Unit::PreviewOrder(const TVec2& point, bool onRoad)
{
    CVisualizationMgr* vis = Visualization();
    const TVec2 start = UnitTargetPosition(*m_owner);
    roadRouteValid = 0;
    TRoadPos startRoad;
    const bool startOnRoad =
        g_pGameWorld && g_pGameWorld->logicGrid &&
        g_pGameWorld->logicGrid->FindNearestRoadPoint(start.x, start.y, kBridgeRoadRadius, startRoad);
    // Both ends must be on a road. If no route joins them, control falls through to the straight
    // arrow below.
    if (onRoad && startOnRoad)
    {
        // One route search: the view's arrow makes it when there is a view.
        const TVec2 from = RoadPointOf(startRoad);
        roadRouteValid = vis ? vis->ShowRoadArrow(start, from, point) : FindRoadArrowRoute(from, point).valid;
        if (roadRouteValid)
            return;
    }
    // Without a road route the click makes a straight move to the point: the preview shows that.
    if (!justEntered || !g_pGameWorld || !g_pGameWorld->terrainAttr)
        return;
    TVec2 blockedAt = point;
    if (g_pGameWorld->terrainAttr->IsSegmentFree(start, point, TerrainMaskOf(*m_owner), false, &blockedAt))
    {
        if (vis)
            vis->ShowOrderArrow(start, point);
        return;
    }
    TVec2 waterAt = point;
    // The path is blocked for this unit, so a second test with kFlagNoTrans alone finds whether
    // that is the obstacle and where it starts. That place becomes the bank for the bridge
    // preview.
    if (pointingMode == PM_BUILD_BRIDGE &&
        !g_pGameWorld->terrainAttr->IsSegmentFree(start, point, kFlagNoTrans, false, &waterAt))
    {
        PreviewBridge(start, point, waterAt);
        return;
    }
    if (vis)
        vis->ShowOrderArrow2(start, point, blockedAt);
}

void CEIC_Unit::PreviewBridge(const TVec2& start, const TVec2& point, const TVec2& bank)
{
    if (!g_pGameWorld->tempBridges)
        return;
    // The end starts at the bank and the preview call may move it. The direction is the whole line
    // from the unit to the pointer: from (100, 200) to (400, 200) it is (300, 0), and its length
    // is not normalised here.
    TVec2 end = bank;
    bridgePlacementValid =
        g_pGameWorld->tempBridges->PreviewTemporaryBridge(end, bank.x, bank.y, point.x - start.x, point.y - start.y)
            ? 1
            : 0;
    bridgePlacement = {bank, end};
    if (CVisualizationMgr* vis = Visualization())
        vis->ShowOrderArrow2(start, end, bank);
}

bool CEIC_Unit::OnMapDragStart(const TItfEvent& event, CClickArea* area)
{
    dragInProgress = 0;
    if (event.key != KEY_BUTTON_2)
        return false;
    // A second-button press during a pointing mode only cancels the mode. dragInProgress stays 0,
    // so the rest of the same drag is ignored and no order results.
    if (pointingMode != PM_NONE)
    {
        EndPointingMode();
        return true;
    }
    if (!armed)
        return true;
    // The order goes out at the press, not at the release. The drag that follows only adds a
    // heading, which OnMapDragEnd sends as a separate order.
    if (!OrderAttackClicked(area, false))
        OrderMoveToCursor();
    dragInProgress = 1;
    return true;
}

bool CEIC_Unit::OnMapDrag(const TItfEvent& event)
{
    if (event.key != KEY_BUTTON_2 || !dragInProgress)
        return false;
    const TPointI press{event.x, event.y};
    const TPointI cursor = MapPointer().Cursor();
    TVec3 from, to;
    // The threshold is a squared distance, 400 for 20 pixels: a move of 15 by 20 gives 625 and
    // passes, one of 10 by 10 gives 200 and does not. Both pixels must also hit the ground. Once
    // shown, the arrow keeps its last heading if the pointer comes back closer.
    if (DragPastThreshold(press, cursor, kOrientationDragPixelsSq) && MapPointer().Ground(press, from) &&
        MapPointer().Ground(cursor, to))
    {
        orientationHeading = OrientationHeading({from.x, from.y}, {to.x, to.y});
        orientationShown = 1;
        if (CVisualizationMgr* vis = Visualization())
            vis->ShowDirectionArrow({from.x, from.y}, {to.x, to.y});
    }
    return true;
}

bool CEIC_Unit::OnMapDragEnd()
{
    if (!dragInProgress)
        return false;
    // Only a drag that showed the arrow turns the unit: a second button held still has no
    // direction to give.
    if (orientationShown)
        SubmitPanelOrder(NewCmdOrientate(static_cast<uint32_t>(m_owner->Id()), orientationHeading), 1);
    HideOrientationArrow();
    orientationShown = 0;
    dragInProgress = 0;
    return true;
}

bool CEIC_Unit::OnMapClick(const TItfEvent& event, CClickArea* area)
{
    bool consumed = false;
    if (event.type == UIE_MOUSE_DOUBLE_CLICK)
    {
        if (event.key == KEY_BUTTON_1 && pointingMode == PM_EXPLORER_ROUTE && cursorMode == PM_ATTACK &&
            explorerRoutePoints > 0)
        {
            DeployExplorer();
            consumed = true;
        }
        else if (event.key == KEY_BUTTON_2)
            SubmitPanelOrder(NewCmd(static_cast<uint32_t>(m_owner->Id()), CMD_STOP));
    }
    // A double click that has just deployed the explorer also comes through here. The mode is
    // already PM_NONE by then, so no further route point is added and the click is returned as
    // consumed.
    if (event.key == KEY_BUTTON_1)
    {
        armed = 1;
        justEntered = 0;
        // With no pointing mode the click is the selection's.
        if (pointingMode == PM_NONE)
            return consumed;
        OnMapModeClick(event, area);
        return true;
    }
    if (event.key != KEY_BUTTON_2)
        return false;
    if (pointingMode == PM_EXPLORER_ROUTE)
    {
        // With no route point given yet, the click is consumed but the mode goes on, since there
        // is no route to deploy along.
        if (explorerRoutePoints > 0)
            DeployExplorer();
        return true;
    }
    if (pointingMode != PM_NONE)
    {
        // This click only cancels the mode. It leaves the unit armed, so the next second-button
        // click gives an attack or move order.
        EndPointingMode();
        armed = 1;
        justEntered = 0;
        return true;
    }
    if (!armed)
        return false;
    if (!OrderAttackClicked(area, false))
        OrderMoveToCursor();
    return true;
}

void CEIC_Unit::OnMapModeClick(const TItfEvent& event, CClickArea* area)
{
    CEnt* clicked = EntityOfArea(area);
    TVec3 ground;
    const bool onGround = MapPointer().Ground({event.x, event.y}, ground);
    // Meaningful only when onGround is true, so every case that uses the point tests that first.
    const TVec2 point{ground.x, ground.y};
    // A case that breaks ends the pointing mode even if its order was refused, as with an attack
    // click on empty ground. A case that returns keeps the mode for another click.
    switch (pointingMode)
    {
    case PM_ATTACK:
        if (onGround)
            OrderAttackClicked(area, false);
        break;
    case PM_ASSAULT:
        // An enemy under the cursor is assaulted as a unit. Otherwise the assault goes to the
        // ground point with no target unit.
        if (!OrderAttackClicked(area, true) && onGround)
            SubmitPanelOrder(NewCmdAssault(static_cast<uint32_t>(m_owner->Id()), point.x, point.y, kNoTarget), 1);
        break;
    case PM_MOVE:
        OrderMoveToCursor();
        break;
    case PM_LAY_MINES:
        if (onGround)
            OrderLayMines(point);
        break;
    case PM_CLEAR_MINES:
        OrderClearMines(clicked);
        break;
    case PM_SABOTAGE:
        IssueSabotageOrder(clicked);
        break;
    case PM_REPAIR:
        IssueRepairOrder(clicked);
        break;
    case PM_EXPLORER_ROUTE:
        if (cursorMode == PM_ATTACK && onGround)
            OrderExplorerPoint(point);
        // The route grows click by click: the mode stays.
        armed = 0;
        return;
    case PM_ARTILLERY_BOMB:
        // A point out of range keeps the mode for another try.
        if (cursorMode == PM_OUT_OF_RANGE || !onGround || !OrderBombing(point))
            return;
        break;
    case PM_ARTILLERY_COVER:
        OrderCover(clicked);
        break;
    case PM_BUILD_BRIDGE:
        if (!OrderBuildBridge())
        {
            // OnMapClick has just cleared this flag. Setting it again lets PreviewOrder go on
            // drawing the bridge while the player looks for another place.
            justEntered = 1;
            return;
        }
        HideOrderVisuals();
        break;
    case PM_CHANGE_COMMANDER:
        if (!OrderChangeCommander(clicked))
            return;
        break;
    default:
        return;
    }
    EndPointingMode();
}

void CEIC_Unit::DeployExplorer()
{
    SubmitPanelOrder(NewCmdDeployExplorer(static_cast<uint32_t>(m_owner->Id())), 1);
    EndExplorerRoute(ITFCMD_DISABLE);
}

void CEIC_Unit::EndExplorerRoute(int32_t buttonCommand)
{
    EndPointingMode();
    explorerRoutePoints = 0;
    // The selection leaves this frame's input to the panel.
    SetPanelHandled(true);
    SendExplorerButton(buttonCommand);
}

void CEIC_Unit::OnMapKey(const TItfEvent& event)
{
    if (event.key == KEY_ESCAPE && pointingMode == PM_EXPLORER_ROUTE)
    {
        SubmitPanelOrder(NewCmdCancelExplorer(static_cast<uint32_t>(m_owner->Id())), 1);
        // Cancelling makes the explorer button available again, whereas DeployExplorer disables
        // it. The same key press may then close the panel as well.
        EndExplorerRoute(ITFCMD_ACTIVATE);
    }
    HidePanelAwayFromCursor(event);
}

void CEIC_Unit::HidePanelAwayFromCursor(const TItfEvent& event)
{
    // ESCAPE with the cursor away from the panel closes it.
    if (event.key == KEY_ESCAPE && !OnScreenBlock(m_screen, MapPointer().Cursor()))
        HideScreen(m_screen);
}

bool CEIC_Unit::OnPanelInput(const TItfEvent& event, CClickArea* area)
{
    if (!m_owner || !shown)
        return false;
    const bool click = event.type == UIE_MOUSE_CLICK || event.type == UIE_MOUSE_DOUBLE_CLICK;
    // While the game is paused the flag drag is ignored, but the double click that selects a
    // superior still works.
    if (!click && g_pGame && g_pGame->Paused())
        return false;
    switch (event.type)
    {
    case UIE_MOUSE_START_DRAG:
        if (!area || area != m_fleeFlagArea)
            return false;
        flagDrag = 1;
        // Starts from the flag's present place, so a drag that never meets the ground submits that
        // place again rather than an old point.
        m_fleeDragPoint = FleePoint();
        HideOrderVisuals();
        return true;
    case UIE_MOUSE_DRAG:
        if (!flagDrag)
            return false;
        MoveFleeFlagTo(MapPointer().Cursor());
        return true;
    case UIE_MOUSE_FINAL_DRAG:
        if (!flagDrag)
            return false;
        flagDrag = 0;
        // The order is sent once, at the release. Until then MoveFleeFlagTo moves only the sprite
        // and the remembered point.
        SubmitPanelOrder(
            NewCmdModifyFleePos(static_cast<uint32_t>(m_owner->Id()), m_fleeDragPoint.x, m_fleeDragPoint.y));
        return true;
    case UIE_MOUSE_DOUBLE_CLICK:
        if (event.key != KEY_BUTTON_1 || pointingMode == PM_CHANGE_COMMANDER)
            return false;
        SelectSuperior();
        return true;
    default:
        return false;
    }
}

void CEIC_Unit::MoveFleeFlagTo(const TPointI& pixel)
{
    TVec3 ground;
    if (!MapPointer().Ground(pixel, ground))
        return;
    m_fleeDragPoint = {ground.x, ground.y};
    if (m_fleeFlag)
        m_fleeFlag->SetPosition(ground);
}

void CEIC_Unit::SelectSuperior()
{
    CEnt* superior = SuperiorOf(*m_owner);
    // With selectSuperior set, a battalion goes two steps up, for example past its regiment to the
    // division. If nothing stands above the first superior, that one is kept.
    if (m_owner->kind == ENT_BATTALION && superior && selectSuperior)
        if (CEnt* above = SuperiorOf(*superior))
            superior = above;
    const bool up = superior && (m_owner->kind == ENT_REGIMENT || m_owner->kind == ENT_BATTALION);
    CEnt* chosen = up ? superior : m_owner;
    if (g_pMultiSelection)
        g_pMultiSelection->SelectEntity(chosen);
    // When the owner itself is chosen, because it is another kind of unit or has no superior, the
    // camera is also turned to it.
    if (!up && g_pGraphicsMgr && g_pGraphicsMgr->Camera())
        g_pGraphicsMgr->Camera()->LookAtPoint(chosen->position.x, chosen->position.y, chosen->position.z);
}
