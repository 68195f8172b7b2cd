// The terrain's texture tiles, painted from the map plan: a winter map without baked light
// (the shader lights it). Snow on level ground with slight variation over every scale, dark
// earth and rock on steep slopes, grey darker ground under dense forest so that woods read from
// high above, and frozen marsh (grey-blue ice with reeds) in the river channels.
// Texture tiles are north-up: a tile's top row lies along its north edge (largest y), its first
// column along its west edge. Level 0 has one 1024-pixel tile per 50 km map tile; levels 1 to 3
// have 512-pixel tiles of 2 x 2, 4 x 4 and 8 x 8 map tiles, reduced from level 0 through a
// quarter-size mosaic of the whole map, which is also the map's single global picture.
// Painting is read-only on the painter, so tiles may be painted on several threads at once.
#pragma once

#include "ForestPlan.h"
#include "HeightField.h"
#include "MapGrid.h"
#include "MapPlan.h"
#include "RiverDistance.h"

#include "Graphics/ImageCodecs.h"

#include <cstdint>
#include <string>
#include <vector>

// The main colours of the ground, 0xRRGGBB: what a pixel is nearest to names its ground.
inline constexpr uint32_t kTerrainSnow = 0xE8ECF2;
inline constexpr uint32_t kTerrainRock = 0x5E5650;
inline constexpr uint32_t kTerrainForest = 0x57615E;
inline constexpr uint32_t kTerrainMarsh = 0x9EB0C2;

// Texture levels and the size of their tiles.
inline constexpr int32_t kTerrainTexLevels = 4;
inline constexpr uint32_t kTerrainTileSide0 = 1024;
inline constexpr uint32_t kTerrainTileSide = 512;
// Map tiles across one texture tile of a level (1, 2, 4, 8).
constexpr int32_t TerrainTexTileSpan(int32_t level)
{
    return 1 << level;
}
// The file of a texture tile, under DATA/GRAPHICS/TERRAIN/.
std::string TerrainTexTileName(int32_t level, int32_t column, int32_t row);

class CTerrainPainter
{
public:
    // The painter keeps references to its sources, which must outlive it.
    CTerrainPainter(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                    const CForestPlan& forests);

    // The ground's colour at a map point, 0xFFRRGGBB.
    uint32_t ColourAt(float x, float y) const;
    // The level-0 texture tile of the map tile at (column, row): 1024 x 1024, north-up.
    TDecodedImage PaintTile(int32_t column, int32_t row) const;
    // The square of the map with its south-west corner at (west, south) and sides of `span`
    // metres as a north-up picture of `side` pixels, each the colour at the pixel's centre.
    TDecodedImage PaintArea(float west, float south, float span, uint32_t side) const;

private:
    const CRiverDistance& m_rivers;
    const CForestPlan& m_forests;
    uint32_t m_seed;
    // The steepness of the ground at each height sample: rise over run.
    CMapGrid m_slope;
};

// The whole map at a quarter of level 0's resolution (2048 x 2048, north-up), gathered from the
// level-0 tiles; the higher texture levels and the global picture are cut from it.
class CTerrainMosaic
{
public:
    static constexpr uint32_t kSide = 2048;
    static constexpr uint32_t kTileSide = kSide / uint32_t(CHeightField::kTiles);

    CTerrainMosaic();

    // Reduces the level-0 tile of map tile (column, row) into its square. Squares are apart, so
    // tiles may be placed from several threads at once.
    void Place(int32_t column, int32_t row, const TDecodedImage& tile);
    // The 512-pixel texture tile (column, row) of level 1, 2 or 3.
    TDecodedImage LevelTile(int32_t level, int32_t column, int32_t row) const;
    // The whole map in one picture.
    const TDecodedImage& Whole() const { return m_image; }

private:
    TDecodedImage m_image;
};

// The square of `from` at (x, y) of side `span` reduced to `side` pixels, each the rounded mean
// of the pixels under it; `span` is a whole multiple of `side`.
TDecodedImage ReduceImage(const TDecodedImage& from, uint32_t x, uint32_t y, uint32_t span, uint32_t side);

// A terrain picture as a DXT1 DDS file with its full mip chain.
std::vector<uint8_t> EncodeTerrainDds(const TDecodedImage& image);
