/*
 * Finds the unit nearest the mean of a set of positions, and gathers such positions from a side's
 * battalions in the world. The two are separate, so the choice works on plain points without a
 * world.
 */
#include "Game/StartFocus.h"

#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GameWorld.h"

bool StartFocusOf(const std::vector<TVec2>& units, TVec2& focus)
{
    if (units.empty())
        return false;
    double sumX = 0.0, sumY = 0.0;
    for (const TVec2& unit : units)
    {
        sumX += unit.x;
        sumY += unit.y;
    }
    const double meanX = sumX / static_cast<double>(units.size());
    const double meanY = sumY / static_cast<double>(units.size());
    const TVec2* nearest = nullptr;
    double nearestSq = 0.0;
    for (const TVec2& unit : units)
    {
        const double dx = unit.x - meanX, dy = unit.y - meanY;
        const double distanceSq = dx * dx + dy * dy;
        // The strict comparison keeps the earlier unit on a tie, so list order decides. With units
        // at x 0, 10 and 100 on one row the mean is 36.7 and the unit at 10 is chosen.
        if (!nearest || distanceSq < nearestSq)
        {
            nearest = &unit;
            nearestSq = distanceSq;
        }
    }
    focus = *nearest;
    return true;
}

std::vector<TVec2> BattalionPositions(const CGameWorld& world, int32_t side)
{
    std::vector<TVec2> positions;
    for (const std::unique_ptr<CEnt>& entity : world.entities)
    {
        if (entity->kind != ENT_BATTALION || entity->dead || entity->removed || !entity->gameEntity ||
            entity->gameEntity->destroyed || entity->gameEntity->side != side)
            continue;
        positions.push_back({entity->position.x, entity->position.y});
    }
    return positions;
}
