// The map's height field: one 1281 x 1281 grid of heights in metres, a sample every 312.5 m over
// the whole 400 km map, so that the 64 tiles cut from it share their edge samples exactly. Made
// from the map plan: rolling hills and ridges of 180-700 m from seeded value noise, cut by each
// river's valley (a valley floor 30 m above the bed, reaching 9 km into the hills) and its flat
// channel bed. Never below 1 m. Deterministic: the same plan gives the same heights.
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

    float At(int32_t i, int32_t j) const { return m_heights[size_t(j) * kSide + size_t(i)]; }
    // Places the tile at (column, row) and fills its samples from the field.
    void CutTile(int32_t column, int32_t row, CTerrainTile& tile) const;

private:
    std::vector<float> m_heights;
};
