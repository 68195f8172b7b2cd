// The player's selection (`CMultiSelection`, g_pMultiSelection while a battle runs): one entity,
// or up to 16 of the local side's battalions selected together behind the side's multiselection
// group entity, plus the ten unit groups of each side. It is a node the interface input manager
// offers every input event first; it forwards them to the selected entity or to the group entity.
// It marks what it selects (ground markers, representations, command queue highlight), shows a
// transient message line, and writes its block into the saved game. Ids naming no entity of the
// expected kind resolve to nothing. Main thread only; errors are return values, never exceptions.
#pragma once

#include "Base/Maths.h"
#include "Base/Node.h"
#include "Interface/ClickArea.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CClickArea;
class CEnt;
class CGameWorld;
class CSaveStream;
class CSelectionLooks;
class TOrder;
struct TItfEvent;
struct TItfSelectionData;

// The message keys of the eligibility table, in the order the tests run.
inline constexpr const char* kErrMultiselAlive = "ERR_MULTISEL_ALIVE";
inline constexpr const char* kErrMultiselPlayer = "ERR_MULTISEL_PLAYER";
inline constexpr const char* kErrMultiselParatrooper = "ERR_MULTISEL_PARATROOPER";
inline constexpr const char* kErrMultiselSpecialArms = "ERR_MULTISEL_SPECIAL_ARMS";
inline constexpr const char* kErrMultiselCurrent = "ERR_MULTISEL_CURRENT";
inline constexpr const char* kErrMultiselTooFar = "ERR_MULTISEL_TOO_FAR";
inline constexpr const char* kErrMultiselSomeTooFar = "ERR_MULTISEL_SOME_TOO_FAR";

// The selection's block of the saved game as it stands in the file: node ids, 0xFFFFFFFF for none.
struct TSelectionBlock
{
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t lock = 0;
    uint32_t leader = kNone;
    std::array<uint32_t, 3> groupEntities = {kNone, kNone, kNone};
    std::array<uint32_t, 20> unitGroups = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                           kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};

    // Writes marker, lock, leader, the 3 group entities, the 20 unit groups, marker (u32 each).
    void Write(CSaveStream& stream) const;
    // Reads what Write wrote (the markers are not compared); false when the stream failed.
    bool Read(CSaveStream& stream);
};

class CMultiSelection : public CNode
{
public:
    // At most this many battalions are selected together.
    static constexpr size_t kMaxUnits = 16;
    // Unit groups per side, and the sides that have them.
    static constexpr int32_t kGroupsPerSide = 10;
    static constexpr int32_t kGroupSides = 2;
    // Seconds of the frame clock a message stays on the screen (it goes while paused too).
    static constexpr float kMessageSeconds = 5.0f;

    // An empty selection with no group entities; `localSide` is the player's side.
    explicit CMultiSelection(int32_t localSide);
    // Takes every mark off what is still selected.
    ~CMultiSelection() override;

    // Offered input events (scope MSGSC_INTERFACE, kind MSG_INPUT_EVENT_SELECTED).
    void ReceiveMessage(TNodeMsg* msg) override;
    // Handles one offered event: clicks select, CONTROL-drags select by box, the rest goes to the
    // selected entity or the group entity. Sets data.consumed when the event was taken.
    void OnOfferedEvent(TItfSelectionData& data);

    // --- changing the selection (nothing while locked) ---
    // A group entity selects the units it stands for; any other entity becomes the selection alone.
    void SelectEntity(CEnt* entity);
    // Clears, then every unit the group stands for joins (GroupUnitIds); the group leads.
    void SelectGroup(CEnt* group);
    // Removes a selected entity, or adds it.
    void ToggleEntity(CEnt* entity);
    // The modifier click: the eligibility table, toggle, the 16 limit and the distance test.
    void AddToMultiSelection(CEnt* entity);
    // Every selected entity loses its marks and hears it was unselected, and so does a group that
    // led them; the list empties and there is no leader.
    void Clear();
    // An entity leaving play leaves the selection, locked or not: taken off the list, it hears it
    // was unselected and the selection is refreshed; marked only as a unit of a selected group,
    // it loses its marks. True when it was selected either way.
    bool Forget(CEnt& entity);

    // --- what is selected ---
    // The selected entity when exactly one is, else null.
    CEnt* GetSingleEntity() const;
    // The single entity, or the group entity of a multiple selection; null when empty.
    CEnt* Leader() const;
    // The leader's node id, -1 without one.
    int32_t LeaderId() const { return m_leaderId; }
    size_t Count() const { return m_ids.size(); }
    const std::vector<int32_t>& Ids() const { return m_ids; }
    bool IsSelected(const CEnt* entity) const;
    bool IsSelected(int32_t id) const;
    // Whether several units are selected (multiselect mode is set by the modifier).
    bool MultiselectMode() const { return m_multiselectMode != 0; }

    // --- eligibility ---
    // The key of the first test a battalion fails for a multiple selection (alive battalion,
    // local side, not a falling paratrooper, not a special arm, the current single unit passes
    // too), null when it passes. The distance test is separate.
    const char* EligibilityError(const CEnt* entity) const;
    // Whether `entity` stands within COMMAND_RADIUS_GROUP (equal counts) of `reference` on the ground.
    static bool WithinGroupRadius(const TVec3& reference, const CEnt& entity);

    // --- lock count: raised by the local group's SET_MULTISEL, dropped when it executes ---
    int32_t LockCount() const { return m_lock; }
    // Whether the selection stays as it is: a group order is in flight and the game runs (while
    // paused no order executes, and the brains take the lists in turn when it runs again).
    bool Locked() const;

    // --- order counter: the leader's commands submitted and not yet executed ---
    // CGame::SubmitOrder calls it for every order: a command for the leader or the local group
    // entity raises the counter (panels need not call it themselves).
    void OrderSubmitted(const TOrder& order);
    // CGame calls it for every executed order: a counted command lowers the counter (never
    // below 0); the local group's SET_MULTISEL lowers the lock count (never below 0).
    void OrderExecuted(const TOrder& order);
    int32_t PendingOrders() const { return static_cast<int32_t>(m_pending.size()); }
    // Whether counted orders are still on their way in a running game (none holds while paused).
    bool OrdersInFlight() const;

    // --- panel-handled flag: a panel took this frame's input; cleared as each dispatch starts ---
    void SetPanelHandled(bool on) { m_panelHandled = on ? 1 : 0; }
    bool PanelHandled() const { return m_panelHandled != 0; }
    // The input manager's dispatch of a frame starts.
    void BeginFrameDispatch() { m_panelHandled = 0; }

    // --- transient message line ---
    // Shows the translated text of a key for kMessageSeconds of the frame clock.
    void ShowMessage(const char* key);
    // Shows a ready text the same way.
    void ShowMessageText(const std::string& text);
    bool MessageShown() const { return m_messageShown != 0; }
    const std::string& MessageText() const { return m_messageText; }
    // Hides the message once its time on the frame clock has passed (after each dispatch).
    void UpdateMessage(float frameSeconds);

    // --- box selection ---
    bool BoxSelectionRunning() const { return m_boxRunning != 0; }
    // The box spanned by the start corner and the cursor: smaller corner, |d| + 1 wide and high.
    static TClickRect BoxRect(const TPointI& start, const TPointI& cursor);
    // What the selection shows: markers, the box and the message line.
    const CSelectionLooks& Looks() const { return *m_looks; }

    // --- group entities ---
    // The multiselection group entity of a side (0..2), null without one.
    CEnt* GroupEntity(int32_t side) const;
    // Unit group `index` (0..9) of side 0 or 1, null without one. Group `index` is the one the
    // digit key `index` stores and recalls.
    CEnt* UnitGroup(int32_t side, int32_t index) const;
    // The number a unit group is named by: its key's digit, and 10 for the key "0", which follows
    // "9" on the keyboard.
    static int32_t GroupNumber(int32_t index) { return index == 0 ? kGroupsPerSide : index; }
    // Whether an entity is one of the multiselection group entities (the checksum skips all three:
    // what a group holds is each player's own, and every peer must skip the same entities).
    bool InGroupSlot(const CEnt& entity) const;
    // Makes "Group_0" (MULTISELECTION) for each side and "Group_%i" for the unit groups, %i
    // being each group's number (GroupNumber).
    void CreateGroupEntities(CGameWorld& world);

    // --- saved game ---
    // The selection block: marker, lock, leader, 3 group entities, 20 unit groups, marker.
    void SaveGroups(CSaveStream& stream) const;
    // Reads what SaveGroups wrote and resolves it; an id naming no entity of the expected kind
    // gives null. The lock starts at 0: the order that would drop it was not saved. 0, or 1 when
    // the stream failed (the selection is left as it was).
    int32_t LoadGroups(CSaveStream& stream);
    // Resolves the loaded block again once the saved entities have their kinds (the world's load
    // reads the block before its entities): the groups, the leader and the units it led, marked
    // again; the leader hears it is selected.
    void ResolveLoadedGroups();

private:
    // The entity of a node id, null when none (or the id names no entity of the battle).
    static CEnt* EntityOf(int32_t id);
    // Adds the entity to the list with its marks (children of a group too).
    void AddEntity(CEnt& entity);
    // Takes an entity off the list with its marks.
    void RemoveEntity(CEnt& entity);
    // Marks or unmarks an entity (and a group's children).
    void MarkEntity(CEnt& entity, bool on);
    // After a change: leader, SET_MULTISEL, the lock, "selected" to the leader, the sound.
    void Refresh();
    // The single unit is told it leaves its single-selection panel.
    void UnselectSingle();
    // The key of the first of the unit's own tests it fails (alive battalion, side, paratrooper,
    // arm), null when it passes them.
    const char* UnitError(const CEnt* entity) const;
    // The reference point of the distance test: the group leader, else the first selected unit.
    bool ReferencePoint(TVec3& out) const;
    // Box selection: start, each frame, end.
    bool StartBox(const TItfEvent& event);
    void StepBox(const TPointI& cursor);
    void EndBox(const TItfEvent& event, const TPointI& cursor);
    // Adds the eligible battalions of the click areas meeting `rect`.
    void SelectInBox(const TClickRect& rect, const TVec3& reference);
    // A click on an own unit's area with no selection: select it (SHIFT adds).
    bool SelectByClick(const TItfEvent& event, CClickArea* area);

    int32_t m_localSide = 0;
    int32_t m_lock = 0;
    std::vector<int32_t> m_ids;
    int32_t m_leaderId = -1;
    int32_t m_groupLeader = -1; // the unit group that leads a SelectGroup, -1 none
    std::array<int32_t, 3> m_groupEntities = {-1, -1, -1};
    std::array<int32_t, kGroupSides * kGroupsPerSide> m_unitGroups;
    uint8_t m_boxRunning = 0;
    TPointI m_boxStart;
    uint8_t m_multiselectMode = 0;
    uint8_t m_panelHandled = 0;
    uint8_t m_messageShown = 0;
    std::string m_messageText;
    float m_messageHideAt = 0.0f;
    std::vector<int32_t> m_pending; // entity ids of the counted commands not yet executed
    std::unique_ptr<CSelectionLooks> m_looks;
    TSelectionBlock m_loaded; // the last block LoadGroups read
};

// The units a group entity stands for: its brain's members, or the children of an entity that is
// no group of the game (no brain to keep members).
std::vector<int32_t> GroupUnitIds(const CEnt& group);

// The running battle's selection; null outside a battle.
extern CMultiSelection* g_pMultiSelection;

// Deletes any selection and makes a new, empty one for the local side, handed to the interface
// input manager as its selection node. Called when a battle starts or loads.
CMultiSelection* ResetSelection(int32_t localSide);
// Makes the group entities of the running selection in the world.
void CreateGroupEntities(CGameWorld& world);
// Deletes the selection and takes it back from the input manager (the battle stops).
void ReleaseSelection();
// The saved world's selection block: the running selection's, or an empty one without a selection.
void SaveSelectionBlock(CSaveStream& stream);
// Reads the block into the running selection, or past it without one; false when the stream failed.
bool LoadSelectionBlock(CSaveStream& stream);
