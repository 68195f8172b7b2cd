#include "Game/Hud/UnitsSchemeTree.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/UnitMapRules.h"

#include <algorithm>
#include <unordered_map>

namespace
{
bool IsSchemeKind(int32_t kind)
{
    return kind >= ENT_GROUP && kind <= ENT_BATTALION;
}

// Whether a group's child list names a unit still in play.
bool HoldsUnitInPlay(const CEnt& group)
{
    for (int32_t id : group.childIds)
        if (const CEnt* unit = FindEntityById(static_cast<uint32_t>(id)); unit && !IsOutOfPlay(*unit))
            return true;
    return false;
}

struct TBuild
{
    // The shown entities by id, and for each the shown superior's id (-1: top level).
    std::unordered_map<int32_t, const CEnt*> shown;
    std::unordered_map<int32_t, int32_t> superior;
    // The children each shown superior takes, in its child list's order.
    std::unordered_map<int32_t, std::vector<int32_t>> children;
};

// The units a division or regiment commands, in the order the scheme shows them: those its group
// brain leads first, in the brain's order (its commander first), then the rest of its child list.
// A unit the player took out of it stands on its own and is not among them: a regiment the
// division let go (also one gone beyond its reach), a battalion that left its regiment by order;
// a battalion beyond its regiment's reach still is.
std::vector<int32_t> CommandedUnits(const CEnt& superior)
{
    const CBR_Group* group = superior.brain ? superior.brain->AsGroup() : nullptr;
    if (!group)
        return superior.childIds;
    const auto in = [](const std::vector<int32_t>& ids, int32_t id)
    { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    const auto letGo = [&](const CEnt& child)
    {
        const int32_t id = child.Id();
        if (const CBR_Group* regiment = child.brain ? child.brain->AsGroup() : nullptr)
            return in(group->IndependentIds(), id) && regiment->ParentId() != superior.Id();
        const CBR_Battalion* unit = AsBattalionBrain(child.brain.get());
        return unit && unit->state.homeGroup == &superior && !in(group->MemberIds(), id) &&
               !in(group->IndependentIds(), id);
    };
    std::vector<int32_t> units;
    for (int32_t id : group->MemberIds())
        if (in(superior.childIds, id))
            units.push_back(id);
    for (int32_t id : superior.childIds)
    {
        if (in(units, id))
            continue;
        const CEnt* child = FindEntityById(static_cast<uint32_t>(id));
        if (!child || !letGo(*child))
            units.push_back(id);
    }
    return units;
}

// Adds the places of the battalions in play below `unit` (itself included) to `sum`.
void SumBattalionPlaces(const CEnt& unit, int32_t depth, TVec3& sum, int32_t& count)
{
    if (IsOutOfPlay(unit))
        return;
    if (unit.kind == ENT_BATTALION)
    {
        sum = {sum.x + unit.position.x, sum.y + unit.position.y, sum.z + unit.position.z};
        ++count;
        return;
    }
    // Groups hold divisions at the most three levels above their battalions.
    if (depth > 3)
        return;
    for (int32_t id : unit.childIds)
        if (const CEnt* child = FindEntityById(static_cast<uint32_t>(id)))
            SumBattalionPlaces(*child, depth + 1, sum, count);
}

std::unique_ptr<TSchemeItem> MakeItem(const TBuild& build, const CEnt& entity)
{
    auto item = std::make_unique<TSchemeItem>();
    item->entityId = entity.Id();
    item->kind = entity.kind;
    if (auto found = build.children.find(entity.Id()); found != build.children.end())
        for (int32_t id : found->second)
            item->children.push_back(MakeItem(build, *build.shown.at(id)));
    return item;
}
} // namespace

bool SchemeShowsEntity(const CEnt& entity, int32_t side, const CMultiSelection* selection)
{
    if (!IsSchemeKind(entity.kind) || !entity.gameEntity || entity.gameEntity->side != side || IsOutOfPlay(entity))
        return false;
    if (entity.kind != ENT_GROUP)
        return true;
    return !(selection && selection->InGroupSlot(entity)) && HoldsUnitInPlay(entity);
}

TSchemeItems BuildSchemeItems(const std::list<std::unique_ptr<CEnt>>& entities, int32_t side,
                              const CMultiSelection* selection)
{
    TBuild build;
    for (const std::unique_ptr<CEnt>& entity : entities)
        if (entity && SchemeShowsEntity(*entity, side, selection))
            build.shown.emplace(entity->Id(), entity.get());
    // A division takes its regiments and a regiment its battalions, four at most, each unit once.
    for (const std::unique_ptr<CEnt>& entity : entities)
    {
        if (!entity || !build.shown.contains(entity->Id()) ||
            (entity->kind != ENT_DIVISION && entity->kind != ENT_REGIMENT))
            continue;
        std::vector<int32_t>& taken = build.children[entity->Id()];
        for (int32_t id : CommandedUnits(*entity))
        {
            auto child = build.shown.find(id);
            if (taken.size() >= kSchemeMaxChildren || child == build.shown.end() ||
                child->second->kind != entity->kind + 1 || build.superior.contains(id))
                continue;
            build.superior.emplace(id, entity->Id());
            taken.push_back(id);
        }
    }
    TSchemeItems items;
    for (const std::unique_ptr<CEnt>& entity : entities)
        if (entity && build.shown.contains(entity->Id()) && !build.superior.contains(entity->Id()))
            items.push_back(MakeItem(build, *entity));
    return items;
}

TVec3 SchemeUnitPlace(const CEnt& unit)
{
    TVec3 sum;
    int32_t count = 0;
    SumBattalionPlaces(unit, 0, sum, count);
    if (count == 0)
        return unit.position;
    const float n = static_cast<float>(count);
    return {sum.x / n, sum.y / n, sum.z / n};
}
