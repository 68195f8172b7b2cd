/*
 * Converts metres to the 16-bit height code and looks up the single terrain sample under a point,
 * without blending neighbours.
 */
#include "Graphics/World/TerrainHeights.h"

#include <algorithm>
#include <cmath>

const CTerrainHeights* g_pTerrainHeights = nullptr;

uint16_t TerrainMetresToCode(float metres)
{
    const float code = (metres + 300.0f) / 12300.0f * 65536.0f;
    // Negated so that NaN also becomes 0. For scale, 0 m gives 300 / 12300 x 65536 = 1598.4,
    // stored as 1598.
    if (!(code > 0.0f))
        return 0;
    if (code >= 65535.0f)
        return 65535;
    return static_cast<uint16_t>(code);
}

float CoarseGroundHeight(const CTerrainHeights& map, float x, float y)
{
    const TRectF r = map.Rect();
    if (!(x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h))
        return map.GroundHeightAt(x, y);
    const auto tile = [](float offset, int32_t count)
    { return std::clamp(static_cast<int32_t>(std::floor(offset / CTerrainHeights::kTileSize)), 0, count - 1); };
    const auto sample = [](float local)
    {
        // An offset of 1000 into the tile gives 3.2, so sample 3. The clamps absorb rounding at
        // tile borders.
        const float f = local / CTerrainHeights::kSampleSpacing;
        if (!(f > 0.0f))
            return 0;
        return std::min(static_cast<int32_t>(f), CTerrainHeights::kTileSamples - 1);
    };
    const int32_t column = tile(x - r.x, map.Columns());
    const int32_t row = tile(y - r.y, map.Rows());
    return map.TileSampleHeight(column, row, sample(x - r.x - CTerrainHeights::kTileSize * float(column)),
                                sample(y - r.y - CTerrainHeights::kTileSize * float(row)));
}
