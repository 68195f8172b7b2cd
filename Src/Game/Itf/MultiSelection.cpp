/*
 * Keeps the player's selection as a list of entity ids together with the entity that leads it. The
 * methods that change the selection edit the list through AddEntity, RemoveEntity or Clear and
 * then call Refresh, which works out the leader, closes the panel of a group that no longer leads
 * and announces the new leader. When a group leads, Refresh also submits the ids as an order; for
 * the local side's own group this locks further changes until OrderExecuted sees that order run.
 * Ids are looked up again at each use, so an entity that has gone simply resolves to null.
 */
#include "Game/Itf/MultiSelection.h"

#include "Base/FrameClock.h"
#include "Base/NameKey.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Group.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/SelectionLooks.h"
#include "Game/Order.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Sound/SoundMgr.h"

#include <algorithm>

CMultiSelection* g_pMultiSelection = nullptr;

namespace
{
// The arms a multiple selection never takes (by the unit tables' row).
bool SpecialArm(int32_t arm)
{
    return arm == 0 || arm == 2 || arm == 12;
}

// Whether an entity stands for others: its marks go to its children too.
bool IsGroupKind(int32_t kind)
{
    // MarkEntity uses this to decide whether to go down into the children, and Refresh to decide
    // whether a former leader has a panel to close.
    return kind == ENT_GROUP || kind == ENT_DIVISION || kind == ENT_REGIMENT;
}

// The entity's side, or -1 without a game entity.
int32_t SideOf(const CEnt& entity)
{
    return entity.gameEntity ? entity.gameEntity->side : -1;
}

// While the game is paused no order executes: nothing in flight may hold the selection then.
bool GamePaused()
{
    // Locked and OrdersInFlight both consult this, so their counters keep their values during a
    // pause and count again when the game resumes.
    return g_pGame && g_pGame->Paused();
}
} // namespace

std::vector<int32_t> GroupUnitIds(const CEnt& group)
{
    // The cast fails for an entity without a CGE_Group, which then reports its plain child ids.
    const auto* link = dynamic_cast<const CGE_Group*>(group.gameEntity.get());
    if (!link)
        return group.childIds;
    const std::vector<CEnt*> members = link->Members();
    std::vector<int32_t> ids;
    ids.reserve(members.size());
    for (const CEnt* member : members)
        ids.push_back(member->Id());
    return ids;
}

CMultiSelection::CMultiSelection(int32_t localSide)
    : m_localSide(localSide), m_looks(std::make_unique<CSelectionLooks>(localSide))
{
    m_unitGroups.fill(-1);
}

CMultiSelection::~CMultiSelection()
{
    // The marks are taken off but no MSG_UNSELECTED goes out, unlike in Clear.
    for (int32_t id : m_ids)
        if (CEnt* entity = EntityOf(id))
            MarkEntity(*entity, false);
    // A newer selection may already stand in the global; only this object's own entry is cleared.
    if (g_pMultiSelection == this)
        g_pMultiSelection = nullptr;
}

// --- what is selected ---

CEnt* CMultiSelection::EntityOf(int32_t id)
{
    // A negative id means "none" and must not reach the cast to unsigned.
    return id >= 0 ? FindEntityById(static_cast<uint32_t>(id)) : nullptr;
}

CEnt* CMultiSelection::GetSingleEntity() const
{
    // Null also when the one selected id no longer finds its entity.
    return m_ids.size() == 1 ? EntityOf(m_ids.front()) : nullptr;
}

CEnt* CMultiSelection::Leader() const
{
    return EntityOf(m_leaderId);
}

bool CMultiSelection::IsSelected(const CEnt* entity) const
{
    return entity && IsSelected(entity->Id());
}

bool CMultiSelection::IsSelected(int32_t id) const
{
    return id >= 0 && std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

// --- changing the selection ---

void CMultiSelection::SelectEntity(CEnt* entity)
{
    if (Locked())
        return;
    // A group is never put in the list itself: its units are, and the group becomes their leader.
    if (entity && entity->kind == ENT_GROUP)
    {
        SelectGroup(entity);
        return;
    }
    // A null entity still gets this far, which makes SelectEntity(nullptr) the way to empty the
    // selection.
    Clear();
    m_multiselectMode = 0;
    m_groupLeader = -1;
    if (entity)
        AddEntity(*entity);
    Refresh();
}

void CMultiSelection::SelectGroup(CEnt* group)
{
    if (Locked() || !group)
        return;
    // Clear resets m_groupLeader to -1, so the new group leader must be stored after it.
    Clear();
    m_groupLeader = group->Id();
    for (int32_t childId : GroupUnitIds(*group))
    {
        CEnt* child = EntityOf(childId);
        // Dead, removed or non-unit members and those beyond kMaxUnits are skipped without a
        // message. If nobody is left, Refresh finds the list empty and drops the group as leader
        // again.
        if (child && !child->dead && !child->removed && IsUnitKind(child->kind) && m_ids.size() < kMaxUnits)
            AddEntity(*child);
    }
    Refresh();
}

// Neither eligibility, distance nor kMaxUnits is tested here, in contrast to AddToMultiSelection.
void CMultiSelection::ToggleEntity(CEnt* entity)
{
    if (Locked() || !entity)
        return;
    if (IsSelected(entity))
    {
        RemoveEntity(*entity);
        SendNodeMessage(entity->Id(), MSGSC_INTERFACE, MSG_UNSELECTED, -1, nullptr);
    }
    else
        AddEntity(*entity);
    Refresh();
}

void CMultiSelection::AddToMultiSelection(CEnt* entity)
{
    if (Locked() || !entity)
        return;
    // The mode is switched on before the tests, so it stays on even when this entity is refused.
    m_multiselectMode = 1;
    if (const char* key = EligibilityError(entity))
    {
        ShowMessage(key);
        return;
    }
    // A second click on a selected unit takes it out. This comes before the size test, so a full
    // selection can still shrink.
    if (IsSelected(entity))
    {
        RemoveEntity(*entity);
        SendNodeMessage(entity->Id(), MSGSC_INTERFACE, MSG_UNSELECTED, -1, nullptr);
        Refresh();
        return;
    }
    if (m_ids.size() >= kMaxUnits)
        return;
    TVec3 reference;
    // An empty selection has no reference point, so its first unit is accepted at any distance.
    if (ReferencePoint(reference) && !WithinGroupRadius(reference, *entity))
    {
        ShowMessage(kErrMultiselTooFar);
        return;
    }
    // Must run before AddEntity: with one unit selected it closes that unit's panel, though the
    // unit stays in the list. Once the list held two, UnselectSingle would do nothing.
    UnselectSingle();
    AddEntity(*entity);
    Refresh();
}

void CMultiSelection::Clear()
{
    // The ids are moved out first, so a handler of the messages below that asks IsSelected already
    // finds the selection empty.
    const std::vector<int32_t> ids = std::move(m_ids);
    m_ids.clear();
    for (int32_t id : ids)
    {
        if (CEnt* entity = EntityOf(id))
            MarkEntity(*entity, false);
        // Sent even when the entity is no longer found; only the unmarking needs the object.
        SendNodeMessage(id, MSGSC_INTERFACE, MSG_UNSELECTED, -1, nullptr);
    }
    // A group leading the selection is none of its units: it is unselected with them, so that
    // its panel closes.
    const int32_t leader = m_leaderId;
    m_leaderId = m_groupLeader = -1;
    // A leader that is also in the list was told in the loop above; the search avoids a second
    // message.
    if (leader >= 0 && std::find(ids.begin(), ids.end(), leader) == ids.end())
        SendNodeMessage(leader, MSGSC_INTERFACE, MSG_UNSELECTED, -1, nullptr);
}

// Works even while the selection is locked, and returns true when there was something to undo.
bool CMultiSelection::Forget(CEnt& entity)
{
    if (IsSelected(&entity))
    {
        RemoveEntity(entity);
        SendNodeMessage(entity.Id(), MSGSC_INTERFACE, MSG_UNSELECTED, -1, nullptr);
        Refresh();
        return true;
    }
    // An entity can be marked without being in the list, because MarkEntity passes a group's mark
    // to its children. Then only the mark is removed, with no message and no new leader.
    if (!entity.selected)
        return false;
    MarkEntity(entity, false);
    return true;
}

void CMultiSelection::AddEntity(CEnt& entity)
{
    // Keeps ids unique in the list, which RemoveEntity relies on when it erases a single entry.
    if (IsSelected(&entity))
        return;
    m_ids.push_back(entity.Id());
    MarkEntity(entity, true);
}

void CMultiSelection::RemoveEntity(CEnt& entity)
{
    // The order of the list is not kept: removing 4 from 4, 7, 9 leaves 9, 7. The first entry can
    // therefore change.
    auto found = std::find(m_ids.begin(), m_ids.end(), entity.Id());
    if (found == m_ids.end())
        return;
    // The last entry moves into the freed place.
    *found = m_ids.back();
    m_ids.pop_back();
    MarkEntity(entity, false);
}

// Sets or clears the mark in four places: the looks, the representation, the entity's flag and the
// highlight of its commands. For group kinds it then calls itself on the children, so a division
// reaches down through its regiments.
void CMultiSelection::MarkEntity(CEnt& entity, bool on)
{
    m_looks->MarkUnit(entity.Id(), on);
    if (entity.reprCtr)
        entity.reprCtr->SetSelected(on ? 1 : 0);
    entity.selected = on ? 1 : 0;
    if (entity.brain && entity.brain->commandCtr)
        entity.brain->commandCtr->SetHighlight(on, false);
    if (!IsGroupKind(entity.kind))
        return;
    for (int32_t childId : entity.childIds)
        if (CEnt* child = EntityOf(childId); child && child != &entity)
            MarkEntity(*child, on);
}

void CMultiSelection::UnselectSingle()
{
    if (m_ids.size() == 1)
        SendNodeMessage(m_ids.front(), MSGSC_INTERFACE, MSG_UNSELECTED, -1, nullptr);
}

// Call after each change of the list. It may submit an order and play a sound, so it is more than
// a redraw.
void CMultiSelection::Refresh()
{
    const int32_t previous = m_leaderId;
    // The leader is chosen in this order: none for an empty list, the group set by SelectGroup,
    // the single unit, and for several units the local side's group entity. The side is clamped to
    // 0..2 to stay inside the array, so -1 would read entry 0.
    if (m_ids.empty())
        m_groupLeader = m_leaderId = -1;
    else if (m_groupLeader >= 0)
        m_leaderId = m_groupLeader;
    else if (m_ids.size() == 1)
        m_leaderId = m_ids.front();
    else
        m_leaderId = m_groupEntities[std::clamp(m_localSide, 0, 2)];
    // A group that led until now and no longer does (the selection shrank to one unit) closes
    // its panel; a unit that left was unselected as it left.
    const CEnt* former = previous != m_leaderId ? EntityOf(previous) : nullptr;
    // former is null when the leader did not change. Only a group missing from the list is told
    // here.
    if (former && IsGroupKind(former->kind) && std::find(m_ids.begin(), m_ids.end(), previous) == m_ids.end())
        SendNodeMessage(previous, MSGSC_INTERFACE, MSG_UNSELECTED, -1, nullptr);
    CEnt* leader = Leader();
    if (leader && leader->kind == ENT_GROUP)
    {
        // The group's brain takes the ids when its SET_MULTISEL executes, on every peer in turn
        // with the orders given to the group.
        std::vector<uint32_t> ids(m_ids.begin(), m_ids.end());
        // Only the local side's group raises the lock, because OrderExecuted lowers it for that
        // entity alone; any other group would leave it locked. It is raised before the submit so
        // that the matching decrement cannot come first.
        if (leader->Id() == m_groupEntities[std::clamp(m_localSide, 0, 2)])
            ++m_lock;
        SubmitOrder(NewCmdSetMultisel(static_cast<uint32_t>(leader->Id()), ids));
    }
    // Sent on each refresh, also when the leader is the same as before.
    if (leader)
        SendNodeMessage(leader->Id(), MSGSC_INTERFACE, MSG_SELECTED, -1, nullptr);
    // The range test depends on the entity kinds from ENT_GROUP to ENT_BATTALION being numbered
    // without a gap of other meaning.
    const bool loud = m_ids.size() > 1 || (leader && leader->kind >= ENT_GROUP && leader->kind <= ENT_BATTALION);
    if (loud && g_pSoundMgr)
    {
        const int32_t sound = g_pSoundMgr->FindGlobalSound(MakeNameKey("SELECT_ARMY"));
        if (sound >= 0)
            g_pSoundMgr->PlayGlobalSound(sound, TSoundVec{});
    }
}

// --- eligibility ---

const char* CMultiSelection::UnitError(const CEnt* entity) const
{
    // The first failing test decides the message, and null means the unit is eligible. The later
    // tests read gameEntity without checking it, so this one must stay first.
    if (!entity || entity->kind != ENT_BATTALION || entity->dead || entity->removed || !entity->gameEntity ||
        entity->gameEntity->IsDestroyed())
        return kErrMultiselAlive;
    if (SideOf(*entity) != m_localSide)
        return kErrMultiselPlayer;
    if (const CBR_Battalion* brain = AsBattalionBrain(entity->brain.get()); brain && brain->IsParatrooperKind())
        return kErrMultiselParatrooper;
    if (SpecialArm(entity->gameEntity->UnitType()))
        return kErrMultiselSpecialArms;
    return nullptr;
}

const char* CMultiSelection::EligibilityError(const CEnt* entity) const
{
    // The candidate's own error is reported before that of the unit already selected. With two or
    // more selected, the others are not examined again.
    if (const char* key = UnitError(entity))
        return key;
    // The one unit selected now must be able to lead a multiple selection too.
    if (m_ids.size() == 1)
        if (const CEnt* current = EntityOf(m_ids.front()); current != entity && UnitError(current))
            return kErrMultiselCurrent;
    return nullptr;
}

bool CMultiSelection::WithinGroupRadius(const TVec3& reference, const CEnt& entity)
{
    // Squares are compared, which saves the root, and height is ignored. With a radius of 50, an
    // offset of 30 and 40 gives 2500 against 2500 and still counts as inside.
    const float radius = g_dataTables.command.commandRadiusGroup;
    const float dx = entity.position.x - reference.x;
    const float dy = entity.position.y - reference.y;
    return dx * dx + dy * dy <= radius * radius;
}

bool CMultiSelection::ReferencePoint(TVec3& out) const
{
    // The group the leader walks with, else the first selected unit.
    if (m_ids.empty())
        return false;
    const CEnt* leader = Leader();
    const CEnt* reference = leader && leader->brain ? leader->brain->FormationGroup() : nullptr;
    // Runs only while no reference is found, and passes over ids whose entity is gone. When it
    // finds none, out is left untouched.
    for (size_t i = 0; !reference && i < m_ids.size(); ++i)
        reference = EntityOf(m_ids[i]);
    if (reference)
        out = reference->position;
    return reference != nullptr;
}

// --- order counter and lock ---

void CMultiSelection::OrderSubmitted(const TOrder& order)
{
    if (order.type != ORDER_COMMAND)
        return;
    const auto& command = static_cast<const TOD_Command&>(order);
    const int32_t entity = static_cast<int32_t>(command.entity);
    // One entry is added per order, duplicates included, for the current leader or the local
    // side's group.
    if (entity >= 0 && (entity == m_leaderId || entity == m_groupEntities[std::clamp(m_localSide, 0, 2)]))
        m_pending.push_back(entity);
}

void CMultiSelection::OrderExecuted(const TOrder& order)
{
    if (order.type != ORDER_COMMAND)
        return;
    const auto& command = static_cast<const TOD_Command&>(order);
    const int32_t entity = static_cast<int32_t>(command.entity);
    // Matching is by entity only, and one entry goes per executed order: with 12, 12 pending, the
    // first execution leaves one 12 and OrdersInFlight stays true. An order for an entity not
    // listed changes nothing.
    auto found = std::find(m_pending.begin(), m_pending.end(), entity);
    if (found != m_pending.end())
        m_pending.erase(found);
    // The test for a positive count keeps the lock from falling below zero when such an order was
    // not counted by Refresh.
    if (command.command == CMD_SET_MULTISEL && entity == m_groupEntities[std::clamp(m_localSide, 0, 2)] && m_lock > 0)
        --m_lock;
}

bool CMultiSelection::Locked() const
{
    return m_lock > 0 && !GamePaused();
}

bool CMultiSelection::OrdersInFlight() const
{
    return !m_pending.empty() && !GamePaused();
}

// --- message line ---

void CMultiSelection::ShowMessage(const char* key)
{
    if (!key)
        return;
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    // A key without a translation is shown as it is.
    ShowMessageText(text ? text : key);
}

void CMultiSelection::ShowMessageText(const std::string& text)
{
    m_messageText = text;
    m_messageShown = 1;
    // The hiding time is a point on the total clock, so a new message replaces the old text and
    // starts the full time again.
    m_messageHideAt = g_frameClock.totalSeconds + kMessageSeconds;
    m_looks->ShowText(m_messageText);
}

// Despite its name, the argument is compared with a point in time: the frame hook passes the total
// seconds, not the length of a frame.
void CMultiSelection::UpdateMessage(float frameSeconds)
{
    if (m_messageShown && frameSeconds >= m_messageHideAt)
    {
        m_messageShown = 0;
        m_looks->HideText();
    }
}

// --- box selection ---

TClickRect CMultiSelection::BoxRect(const TPointI& start, const TPointI& cursor)
{
    // Works for a drag in any direction and counts both end pixels: from (10, 5) to (4, 9) gives x
    // 4, y 5, width 7, height 5. A click without movement gives a box of one pixel.
    TClickRect rect;
    rect.x = std::min(start.x, cursor.x);
    rect.y = std::min(start.y, cursor.y);
    rect.w = std::abs(cursor.x - start.x) + 1;
    rect.h = std::abs(cursor.y - start.y) + 1;
    return rect;
}

// --- group entities ---

CEnt* CMultiSelection::GroupEntity(int32_t side) const
{
    return side >= 0 && side < 3 ? EntityOf(m_groupEntities[static_cast<size_t>(side)]) : nullptr;
}

CEnt* CMultiSelection::UnitGroup(int32_t side, int32_t index) const
{
    if (side < 0 || side >= kGroupSides || index < 0 || index >= kGroupsPerSide)
        return nullptr;
    // The groups lie side after side in one flat array, so both indices must be in range: too
    // large an index would otherwise reach the next side's groups.
    return EntityOf(m_unitGroups[static_cast<size_t>(side * kGroupsPerSide + index)]);
}

bool CMultiSelection::InGroupSlot(const CEnt& entity) const
{
    // Every peer skips the same three entities, whichever side it plays.
    return entity.Id() >= 0 &&
           std::find(m_groupEntities.begin(), m_groupEntities.end(), entity.Id()) != m_groupEntities.end();
}

// --- the selection of the running battle ---

namespace
{
// Owns the selection; g_pMultiSelection only points at it.
std::unique_ptr<CMultiSelection> g_selection;
}

CMultiSelection* ResetSelection(int32_t localSide)
{
    // The old selection goes first, so that its marks and input hooks are gone before the new one
    // registers.
    ReleaseSelection();
    // The selection outlives a load's registry reset: it stands in the second range.
    if (g_pNodeRegistry)
        g_pNodeRegistry->SetNextInSecondRange();
    // Must directly follow the registry call, which applies to the next node made.
    g_selection = std::make_unique<CMultiSelection>(localSide);
    g_pMultiSelection = g_selection.get();
    if (g_pItfInputMgr)
    {
        g_pItfInputMgr->SetSelectionNode(g_selection->Id());
        // The hooks go through the global pointer instead of capturing the object, so they do
        // nothing once that pointer is null.
        g_pItfInputMgr->SetSelectionFrameHooks(
            []
            {
                if (g_pMultiSelection)
                    g_pMultiSelection->BeginFrameDispatch();
            },
            []
            {
                if (g_pMultiSelection)
                    g_pMultiSelection->UpdateMessage(g_frameClock.totalSeconds);
            });
    }
    return g_pMultiSelection;
}

void CreateGroupEntities(CGameWorld& world)
{
    if (g_pMultiSelection)
        g_pMultiSelection->CreateGroupEntities(world);
}

void ReleaseSelection()
{
    if (!g_selection)
        return;
    // The input manager is reset only while it still names this selection, so a node set by
    // someone else is left alone.
    if (g_pItfInputMgr && g_pItfInputMgr->SelectionNode() == g_selection->Id())
    {
        g_pItfInputMgr->SetSelectionNode(-1);
        g_pItfInputMgr->SetSelectionFrameHooks({}, {});
    }
    // The destructor runs here and unmarks what is still selected, after the input hooks have been
    // taken out.
    g_selection.reset();
    g_pMultiSelection = nullptr;
}
