// What the drawn terrain asks of the battle's map (`CTerrainHeights`): the map's tile grid and
// rectangle, the ground height at a point, the lowest ground around it and the height samples
// of each tile. The game's terrain map answers; g_pTerrainHeights points at the running one
// (null without a map, when the terrain layer draws flat ground at 0). Also the 16-bit height
// code every terrain file shares: metres = code / 65536 x 12300 - 300.
#pragma once

#include "Base/Maths.h"

#include <cstdint>

// Height code to metres.
inline float TerrainCodeToMetres(uint16_t code)
{
    return static_cast<float>(code) / 65536.0f * 12300.0f - 300.0f;
}
// Metres to a height code, truncated toward zero and clamped to the code range.
uint16_t TerrainMetresToCode(float metres);

class CTerrainHeights
{
public:
    // Samples per tile side and their spacing (the last row and column lie on the next tile's).
    static constexpr int32_t kTileSamples = 161;
    static constexpr float kTileSize = 50000.0f;
    static constexpr float kSampleSpacing = 312.5f;

    virtual ~CTerrainHeights() = default;
    // The map's rectangle (origin and size, metres) and its tiles across and down.
    virtual TRectF Rect() const = 0;
    virtual int32_t Columns() const = 0;
    virtual int32_t Rows() const = 0;
    // The ground height at a point; 0 m where no tile holds it.
    virtual float GroundHeightAt(float x, float y) const = 0;
    // The lowest ground above 4 m among the (2n + 1)^2 samples around the point.
    virtual float LowestHeightAround(float x, float y, int32_t n) const = 0;
    // Sample (i, j), each 0 to 160, of tile (column, row) of the grid, in metres; 0 outside.
    virtual float TileSampleHeight(int32_t column, int32_t row, int32_t i, int32_t j) const = 0;
};

// The running map's heights; null when there is none.
extern const CTerrainHeights* g_pTerrainHeights;

// The coarse ground height at a point: the height of the tile sample whose square holds it, without
// interpolation (what particles stand on unless they ask for the exact height); the exact height
// off the map.
float CoarseGroundHeight(const CTerrainHeights& map, float x, float y);
