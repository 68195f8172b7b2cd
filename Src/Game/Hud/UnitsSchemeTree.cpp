#include "Game/Hud/UnitsSchemeTree.h"

#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/UnitMapRules.h"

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
        for (int32_t id : entity->childIds)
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
