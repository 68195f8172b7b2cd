// Fuzzes the selection's block of the saved game: any bytes as the saved game (its header, then
// the block) read by CMultiSelection::LoadGroups over a small registry of entities: three
// multiselection groups, twenty unit groups, battalions, a regiment and a node that is no
// entity. A block that fails leaves the selection as it was; one that loads holds only group
// entities in its group slots, a leader of a known kind, at most 16 units and no lock.
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Ids 0..22 groups (0 leads battalions and names ids that are no battalion), 23..42 battalions,
// 43 a regiment, 44 a node that is no entity.
struct TWorld
{
    TWorld()
    {
        g_pNodeRegistry = &registry;
        InitNameTables();
        for (int32_t i = 0; i < 44; ++i)
        {
            auto entity = std::make_unique<CEnt>();
            entity->kind = i < 23 ? ENT_GROUP : i < 43 ? ENT_BATTALION : ENT_REGIMENT;
            entities.push_back(std::move(entity));
        }
        stranger = std::make_unique<CNode>();
        for (int32_t id : {23, 24, 25, 43, 44, 9999, -1})
            entities[0]->childIds.push_back(id);
        for (int32_t id = 23; id < 43; ++id)
            entities[1]->childIds.push_back(id);
    }

    CNodeRegistry registry;
    std::vector<std::unique_ptr<CEnt>> entities;
    std::unique_ptr<CNode> stranger;
};

bool GroupOrNone(const CEnt* entity)
{
    return !entity || entity->kind == ENT_GROUP;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TWorld world;
    CSaveStream in;
    if (!OpenSavedGameInput("loadgroups", data, size, in))
        return 0;
    CMultiSelection selection(0);
    if (selection.LoadGroups(in) != 0)
    {
        if (selection.GroupEntity(0) || selection.UnitGroup(0, 0) || selection.Leader() || selection.Count() != 0)
            __builtin_trap();
        return 0;
    }
    for (int32_t side = 0; side < 3; ++side)
        if (!GroupOrNone(selection.GroupEntity(side)))
            __builtin_trap();
    for (int32_t side = 0; side < CMultiSelection::kGroupSides; ++side)
        for (int32_t index = 0; index < CMultiSelection::kGroupsPerSide; ++index)
            if (!GroupOrNone(selection.UnitGroup(side, index)))
                __builtin_trap();
    const CEnt* leader = selection.Leader();
    if (leader && (leader->kind < ENT_GROUP || leader->kind >= kEntKindCount))
        __builtin_trap();
    if (selection.Count() > CMultiSelection::kMaxUnits || selection.LockCount() != 0)
        __builtin_trap();
    for (int32_t id : selection.Ids())
    {
        const CEnt* unit = FindEntityById(static_cast<uint32_t>(id));
        if (!unit || (leader && leader->kind == ENT_GROUP && unit->kind != ENT_BATTALION))
            __builtin_trap();
    }
    return 0;
}
