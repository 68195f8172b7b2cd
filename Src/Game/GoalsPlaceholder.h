// The goals' stand-in (`CGoalsPlaceholder`) until the goals manager lands: the two sides' point
// tallies that the units counting for the score add to each tick, and the entities the battle's
// statistics follow.
#pragma once

#include <cstdint>
#include <vector>

class CGoalsPlaceholder
{
public:
    // Adds a unit's men / maximum men x its arm's score value x 0.01 to its side's tally;
    // sides other than 0 and 1, and units without a maximum, add nothing.
    void AddUnitScore(int32_t side, int32_t men, int32_t maxMen, float scoreValue)
    {
        if ((side == 0 || side == 1) && maxMen > 0)
            points[side] += static_cast<float>(men) / static_cast<float>(maxMen) * scoreValue * 0.01f;
    }

    // Follows an entity (its node id) in the battle's statistics.
    void RegisterStatsEntity(int32_t entityId) { statsEntities.push_back(entityId); }

    float points[2] = {0.0f, 0.0f};
    std::vector<int32_t> statsEntities;
};
