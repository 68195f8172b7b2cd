// The map's height field: one 1281 x 1281 grid of heights in metres, a sample every 312.5 m over
// the whole 400 km map, so that the 64 tiles cut from it share their edge samples exactly. Made
// from the map plan in two layers. The plan ground (rolling hills and ridges of 180-700 m from
// seeded value noise, cut by broad river trenches) is what the settlements, woods and roads are
// laid out on. The ground itself adds steep hill country away from the settlements and lays
// each river on a valley floor level from bank to bank, so that its water (laid by the game a
// little above the ground just inside its banks) meets the ground at every bank. Never below 1 m. Deterministic: the
// same plan gives the same heights.
#pragma once

#include "MapPlan.h"

#include <cstdint>
#include <vector>

class CTerrainTile;

class CHeightField
{
public:
    static constexpr int32_t kSamplesPerTile = 160;
    static constexpr int32_t kTiles = 8;
    static constexpr int32_t kSide = kTiles * kSamplesPerTile + 1;
    static constexpr float kSpacing = 312.5f;

    explicit CHeightField(const CMapPlan& plan);

    // The ground's height at sample (i, j).
    float At(int32_t i, int32_t j) const { return m_heights[size_t(j) * kSide + size_t(i)]; }
    // The plan ground's height at sample (i, j): the ground the map's layout was chosen on.
    float PlanAt(int32_t i, int32_t j) const { return m_plan[size_t(j) * kSide + size_t(i)]; }
    // Places the tile at (column, row) and fills its samples from the field.
    void CutTile(int32_t column, int32_t row, CTerrainTile& tile) const;

private:
    // The ground from the hilly ground: each river's valley floor cut into it.
    void CutValleys(const CMapPlan& plan, const std::vector<float>& hilly);

    std::vector<float> m_plan;
    std::vector<float> m_heights;
};
