// The selection's group entities and its block of the saved game.
#include "Base/StringTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/SaveStream.h"

#include <cstdio>
#include <string>

namespace
{
constexpr const char* kMultiselScript = "MULTISELECTION";
constexpr const char* kGroupScript = "GROUP";

// The entity of a saved id when it is a group entity, else -1.
int32_t GroupIdOf(uint32_t saved)
{
    if (saved == 0xFFFFFFFFu)
        return -1;
    const CEnt* entity = FindEntityById(saved);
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
        CEnt* group = world.CreateEntity(kMultiselScript, 0.0f, side, -1, TVec2{});
        m_groupEntities[static_cast<size_t>(side)] = group ? group->Id() : -1;
        if (!group)
            continue;
        group->scriptName = "Group_0";
        std::snprintf(name, sizeof name, "%s %s %s", Word("GROUP_WORD").c_str(), Word("MULTISEL_WORD").c_str(),
                      Word(side == 0   ? "ALLIES"
                           : side == 1 ? "AXIS"
                                       : "NEUTRAL")
                          .c_str());
        group->name = name;
    }
    for (int32_t side = 0; side < kGroupSides; ++side)
        for (int32_t index = 0; index < kGroupsPerSide; ++index)
        {
            CEnt* group = world.CreateEntity(kGroupScript, 0.0f, side, -1, TVec2{});
            m_unitGroups[static_cast<size_t>(side * kGroupsPerSide + index)] = group ? group->Id() : -1;
            if (!group)
                continue;
            std::snprintf(name, sizeof name, "Group_%i", index + 1);
            group->scriptName = name;
            std::snprintf(name, sizeof name, "%s %i", Word("GROUP_WORD").c_str(), index + 1);
            group->name = name;
        }
}

void CMultiSelection::SaveGroups(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_lock));
    stream.WriteNodeRef(m_leaderId);
    for (int32_t id : m_groupEntities)
        stream.WriteNodeRef(id);
    for (int32_t id : m_unitGroups)
        stream.WriteNodeRef(id);
    stream.WriteMarker();
}

int32_t CMultiSelection::LoadGroups(CSaveStream& stream)
{
    stream.ReadMarker();
    const uint32_t lock = stream.ReadU32();
    const uint32_t leader = stream.ReadU32();
    std::array<uint32_t, 3> groups{};
    for (uint32_t& id : groups)
        id = stream.ReadU32();
    std::array<uint32_t, kGroupSides * kGroupsPerSide> units{};
    for (uint32_t& id : units)
        id = stream.ReadU32();
    stream.ReadMarker();
    if (stream.Failed())
        return 1;
    Clear();
    // A lock of a former session has no order in flight any more that could drop it.
    (void)lock;
    m_lock = 0;
    m_pending.clear();
    for (size_t i = 0; i < groups.size(); ++i)
        m_groupEntities[i] = GroupIdOf(groups[i]);
    for (size_t i = 0; i < units.size(); ++i)
        m_unitGroups[i] = GroupIdOf(units[i]);
    const CEnt* leaderEnt = leader == 0xFFFFFFFFu ? nullptr : FindEntityById(leader);
    m_leaderId = leaderEnt ? leaderEnt->Id() : -1;
    m_groupLeader = -1;
    return 0;
}
