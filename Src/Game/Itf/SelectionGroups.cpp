// The selection's group entities and its block of the saved game.
#include "Base/StringTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Creates the group entities a selection works with, and carries their ids through the saved game.
// The selection stores node ids rather than pointers, so saving copies ids into a fixed-size
// block, and loading looks each id up again and checks the entity's kind. The raw block read last
// stays in m_loaded, which lets the resolving step run again after the entities have their kinds.
// The list of selected units is not saved; it is rebuilt from the leader.
constexpr const char* kMultiselScript = "MULTISELECTION";
constexpr const char* kGroupScript = "GROUP";
constexpr const char* kSideWords[3] = {"ALLIES", "AXIS", "NEUTRAL"};
// Group entities belong to no country.
constexpr int32_t kNoCountry = 8;

// The id of the entity a saved reference names when it is a group entity, else -1.
int32_t GroupIdOf(uint32_t saved)
{
    const CEnt* entity = saved == TSelectionBlock::kNone ? nullptr : FindEntityById(saved);
    // The kind test turns an id that names some other entity into -1, so a group slot filled from
    // a save holds a group or nothing.
    return entity && entity->kind == ENT_GROUP ? entity->Id() : -1;
}

// A translated word, "<INVALID>" where it is missing.
std::string Word(const char* key)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : "<INVALID>";
}
} // namespace

void CMultiSelection::CreateGroupEntities(CGameWorld& world)
{
    char name[128];
    for (int32_t side = 0; side < 3; ++side)
    {
        CEnt* group = world.CreateEntity(kMultiselScript, 0.0f, side, kNoCountry, TVec2{});
        // A failed creation leaves -1 in the slot and the loop goes on, so the other sides still
        // get their group.
        m_groupEntities[static_cast<size_t>(side)] = group ? group->Id() : -1;
        if (!group)
            continue;
        group->shortName = "Group_0";
        std::snprintf(name, sizeof name, "%s %s %s", Word("GROUP_WORD").c_str(), Word("MULTISEL_WORD").c_str(),
                      Word(kSideWords[side]).c_str());
        group->name = name;
    }
    for (int32_t side = 0; side < kGroupSides; ++side)
        for (int32_t index = 0; index < kGroupsPerSide; ++index)
        {
            CEnt* group = world.CreateEntity(kGroupScript, 0.0f, side, kNoCountry, TVec2{});
            // Slots run side by side: side 1, index 3 lands in slot 13. The saved block keeps this
            // order.
            m_unitGroups[static_cast<size_t>(side * kGroupsPerSide + index)] = group ? group->Id() : -1;
            if (!group)
                continue;
            // Index 0 becomes number 10, so slot 0 is named "Group_10" and slot 3 "Group_3".
            const int32_t number = GroupNumber(index);
            std::snprintf(name, sizeof name, "Group_%i", number);
            group->shortName = name;
            std::snprintf(name, sizeof name, "%s %s %i", Word("GROUP_WORD").c_str(), Word(kSideWords[side]).c_str(),
                          number);
            group->name = name;
            std::snprintf(name, sizeof name, "%s %i", Word("GROUP_WORD").c_str(), number);
            // GroupLine in the panel naming returns this text when it is set, and otherwise falls
            // back to the group's first unit.
            group->ordinalText = name;
        }
}

void TSelectionBlock::Write(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(lock);
    stream.WriteU32(leader);
    for (uint32_t id : groupEntities)
        stream.WriteU32(id);
    for (uint32_t id : unitGroups)
        stream.WriteU32(id);
    stream.WriteMarker();
}

bool TSelectionBlock::Read(CSaveStream& stream)
{
    // Failure is tested once, after the last read, so on false the fields may already be
    // overwritten. Callers read into a local block for that reason.
    stream.ReadMarker();
    lock = stream.ReadU32();
    leader = stream.ReadU32();
    for (uint32_t& id : groupEntities)
        id = stream.ReadU32();
    for (uint32_t& id : unitGroups)
        id = stream.ReadU32();
    stream.ReadMarker();
    return !stream.Failed();
}

void CMultiSelection::SaveGroups(CSaveStream& stream) const
{
    const auto ref = [](int32_t id) { return id >= 0 ? static_cast<uint32_t>(id) : TSelectionBlock::kNone; };
    TSelectionBlock block;
    // A negative count would turn into a huge unsigned number, hence the floor at 0.
    block.lock = static_cast<uint32_t>(std::max(m_lock, 0));
    block.leader = ref(m_leaderId);
    for (size_t i = 0; i < block.groupEntities.size(); ++i)
        block.groupEntities[i] = ref(m_groupEntities[i]);
    for (size_t i = 0; i < block.unitGroups.size(); ++i)
        block.unitGroups[i] = ref(m_unitGroups[i]);
    block.Write(stream);
}

int32_t CMultiSelection::LoadGroups(CSaveStream& stream)
{
    TSelectionBlock block;
    if (!block.Read(stream))
        return 1;
    // Stored only after a complete read, so a failed stream leaves the previous block and
    // selection alone.
    m_loaded = block;
    ResolveLoadedGroups();
    return 0;
}

void CMultiSelection::ResolveLoadedGroups()
{
    Clear();
    // A lock of the saved session has no order in flight any more that could drop it.
    m_lock = 0;
    m_pending.clear();
    m_multiselectMode = 0;
    for (size_t i = 0; i < m_groupEntities.size(); ++i)
        m_groupEntities[i] = GroupIdOf(m_loaded.groupEntities[i]);
    for (size_t i = 0; i < m_unitGroups.size(); ++i)
        m_unitGroups[i] = GroupIdOf(m_loaded.unitGroups[i]);
    CEnt* leader = m_loaded.leader == TSelectionBlock::kNone ? nullptr : FindEntityById(m_loaded.leader);
    // A range test, so it depends on the order of the entity kinds between ENT_GROUP and
    // ENT_EXPLORER.
    if (leader && (leader->kind < ENT_GROUP || leader->kind > ENT_EXPLORER))
        leader = nullptr;
    m_leaderId = leader ? leader->Id() : -1;
    m_groupLeader = -1;
    if (!leader)
        return;
    // The units the leader stood for are selected again, without a new order.
    if (leader->kind == ENT_GROUP)
    {
        for (int32_t childId : GroupUnitIds(*leader))
            if (CEnt* child = EntityOf(childId); child && child->kind == ENT_BATTALION && m_ids.size() < kMaxUnits)
                AddEntity(*child);
        m_multiselectMode = m_ids.size() > 1 ? 1 : 0;
        // Any group other than the local side's multiselection entity counts as a unit group
        // leading the selection. The clamp keeps the index inside the three slots.
        if (leader->Id() != m_groupEntities[std::clamp(m_localSide, 0, 2)])
            m_groupLeader = leader->Id();
    }
    else
        AddEntity(*leader);
    // Sent last, when the list, marks and leader id are already in place for whatever the leader
    // does in response.
    SendNodeMessage(leader->Id(), MSGSC_INTERFACE, MSG_SELECTED, -1, nullptr);
}

void SaveSelectionBlock(CSaveStream& stream)
{
    if (g_pMultiSelection)
        g_pMultiSelection->SaveGroups(stream);
    else
        TSelectionBlock{}.Write(stream);
}

bool LoadSelectionBlock(CSaveStream& stream)
{
    if (g_pMultiSelection)
        return g_pMultiSelection->LoadGroups(stream) == 0;
    // Without a selection the block is still read, so the stream stands at the data that follows
    // it.
    TSelectionBlock skipped;
    return skipped.Read(stream);
}
