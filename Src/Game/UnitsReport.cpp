#include "Game/UnitsReport.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/Repr_3DStatusModel.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"

#include <algorithm>
#include <vector>

namespace
{
// Groups nest a few levels deep (division, regiment, battalion); the bound keeps a list that
// names its own holder from running away.
constexpr int kMostNesting = 8;

bool Living(const CEnt& entity)
{
    return !entity.dead && !entity.removed && !(entity.gameEntity && entity.gameEntity->destroyed);
}

// A battalion's men, or the men of the living units under a group: those its battle-file block
// placed under it and those its brain holds now, each once.
int32_t Men(const CEnt& entity, int depth)
{
    if (const auto* battalion = BattalionRules(entity.gameEntity.get()))
        return battalion->men;
    if (depth >= kMostNesting)
        return 0;
    std::vector<int32_t> ids = entity.childIds;
    for (int32_t id : GroupUnitIds(entity))
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    int32_t men = 0;
    for (int32_t id : ids)
        if (const CEnt* child = id >= 0 ? FindEntityById(static_cast<uint32_t>(id)) : nullptr)
            if (Living(*child))
                men += Men(*child, depth + 1);
    return men;
}

// The badge a unit's status model shows over it ("HOLD", "FORTIFIED", ...), or null for none.
const char* BadgeOf(const CEnt& entity)
{
    const CRepr* repr = entity.reprCtr ? entity.reprCtr->Slot(RSLOT_STATUS_MODEL) : nullptr;
    if (!repr || repr->kind != RKIND_STATUS_MODEL)
        return nullptr;
    const int32_t status = static_cast<const CRepr_3DStatusModel*>(repr)->CurrentStatus();
    return status >= 0 && status < CRepr_3DStatusModel::kStatusCount ? CRepr_3DStatusModel::kStatusNames[status]
                                                                     : nullptr;
}

// How high the highest piece of a unit still coming down under its parachutes hangs above its
// landing spot; below 0 for a unit that is not falling.
float FallingHeight(const CEnt& entity)
{
    const CBR_Battalion* brain = AsBattalionBrain(entity.brain.get());
    if (!brain || brain->state.state != BST_FALLING)
        return -1.0f;
    float highest = 0.0f;
    for (const TFallingPiece& piece : brain->state.fallingPieces)
        highest = std::max(highest, piece.position.z - piece.end.z);
    return highest;
}

const char* NameOf(int32_t id)
{
    const CEnt* entity = id >= 0 ? FindEntityById(static_cast<uint32_t>(id)) : nullptr;
    return entity ? entity->name.c_str() : "(gone)";
}
} // namespace

void WriteUnitsReport(std::FILE* out, const CGameWorld& world, uint32_t tick, const CMultiSelection* selection,
                      const CCamera* camera)
{
    std::fprintf(out, "units: tick %u\n", tick);
    for (const std::unique_ptr<CEnt>& entity : world.entities)
    {
        if (entity->kind < ENT_GROUP || entity->kind > ENT_BATTALION || !Living(*entity))
            continue;
        const char* badge = BadgeOf(*entity);
        std::fprintf(out, "unit: %s %s at %.0f %.0f men %d side %d%s%s", EntKindName(entity->kind),
                     entity->name.c_str(), static_cast<double>(entity->position.x),
                     static_cast<double>(entity->position.y), Men(*entity, 0),
                     entity->gameEntity ? entity->gameEntity->side : -1, badge ? " badge " : "", badge ? badge : "");
        if (const float height = FallingHeight(*entity); height >= 0.0f)
            std::fprintf(out, " falling %.0f", static_cast<double>(height));
        std::fprintf(out, "\n");
    }
    if (world.corpses)
        for (const CCorpseList::TCorpse& corpse : world.corpses->Corpses())
            std::fprintf(out, "corpse: %s shown %u\n", corpse.entity->name.c_str(),
                         static_cast<unsigned>(corpse.shown));
    if (selection)
    {
        for (int32_t id : selection->Ids())
            std::fprintf(out, "selected: %s\n", NameOf(id));
        const CEnt* leader = selection->Leader();
        std::fprintf(out, "leader: %s\n", leader ? leader->name.c_str() : "none");
    }
    if (camera)
    {
        const TVec3 ahead = camera->GroundPointAhead();
        std::fprintf(out, "camera: looks at %.0f %.0f\n", static_cast<double>(ahead.x), static_cast<double>(ahead.y));
        for (const std::unique_ptr<CEnt>& entity : world.entities)
        {
            if (entity->kind < ENT_GROUP || entity->kind > ENT_BATTALION || !Living(*entity) ||
                camera->PointInFrustum(entity->position) != FRUSTUM_INSIDE)
                continue;
            int32_t x = 0, y = 0;
            if (g_pGraphicsMgr)
                g_pGraphicsMgr->WorldToScreen(entity->position, x, y);
            std::fprintf(out, "view: %s at %d %d\n", entity->name.c_str(), x, y);
        }
    }
    std::fflush(out);
}
