/*
 * Tests whether an entity can walk a straight segment, and cuts a planned route at the first leg
 * from which that test passes to the target.
 */
#include "Game/Ent/Brain/AttackApproach.h"

#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Order.h"

bool StraightWayFree(const CEnt& mover, const TVec2& from, const TVec2& to)
{
    CTerrainAttrMap* attr = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    const auto mask = static_cast<uint8_t>(mover.gameEntity ? mover.gameEntity->GetTerrainMask() : 0);
    return !attr || mask == 0 || attr->IsSegmentFree(from, to, mask, false, nullptr);
}

bool PlanAttackApproach(const CEnt& mover, const TVec2& from, const TVec2& target, uint8_t forced,
                        std::vector<std::unique_ptr<TOD_Command>>& legs)
{
    legs.clear();
    if (!g_pGameWorld)
        return false;
    g_pGameWorld->groupRoutes.PlanRoute(target, from, mover, CMD_MOVE, forced, legs);
    for (size_t k = 0; k < legs.size(); ++k)
        if (StraightWayFree(mover, {legs[k]->position[0], legs[k]->position[1]}, target))
        {
            // Leg k itself stays, since the free line starts at its end: five legs with k = 1
            // leave two.
            legs.resize(k + 1);
            return true;
        }
    legs.clear();
    return false;
}
