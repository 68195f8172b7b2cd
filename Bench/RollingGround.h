// The terrain benchmarks' map: 8 x 8 tiles of rolling ground between 100 and 500 m, so that
// heights, rays and the drawn terrain's views all meet hills and valleys.
#pragma once

#include "Game/Logistics/TerrainMap.h"

#include <cmath>

// Creates the map's tiles and fills their samples with the rolling ground.
inline void FillRollingGround(CTerrainMap& map)
{
    map.CreateTiles();
    for (int32_t r = 0; r < map.Rows(); ++r)
        for (int32_t c = 0; c < map.Columns(); ++c)
        {
            CTerrainTile& tile = *map.Tile(c, r);
            for (int32_t j = 0; j < CTerrainTile::kSamples; ++j)
                for (int32_t i = 0; i < CTerrainTile::kSamples; ++i)
                {
                    const float x = tile.OriginX() + i * CTerrainTile::kSpacing;
                    const float y = tile.OriginY() + j * CTerrainTile::kSpacing;
                    tile.SetSampleHeight(i, j, 300.0f + 200.0f * std::sin(x / 7000.0f) * std::cos(y / 5000.0f));
                }
        }
}
