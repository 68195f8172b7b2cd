// The developer build of the terrain attribute map and its pictures. One input record carries
// everything the build reads (the ground heights and steepness, the rivers' quadrilaterals, the
// tree picture, the settlements' circles and the road polylines), so the running game fills it
// from its world and a data builder from its own map plan, and both get the same cells. The build
// runs its steps in a fixed order over the whole 2048 x 2048 grid and saves the file at its end;
// the pictures are 2048 x 2048 A8R8G8B8 DDS files with the north at the top (the grid's last row
// is the picture's first). Nothing here keeps state between calls.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Image.h"
#include "Graphics/ImageCodecs.h"

#include <cstdint>
#include <functional>
#include <vector>

class CLogicRoadSource;
class CTerrainAttrMap;
class CTerrainMap;
struct TCellFlagGrid;

// A settlement's fortress circle.
struct TSettlementArea
{
    TVec2 centre;
    float radius = 0.0f;
};

struct TTerrainAttrInput
{
    // The ground height at a point; `inside` tells whether a terrain tile holds it.
    std::function<float(float x, float y, bool& inside)> groundHeight;
    // How steep the ground around a point is.
    std::function<float(float x, float y)> steepness;
    // Each river's quadrilaterals covering its water.
    std::vector<std::vector<TPolygonF>> rivers;
    // The tree density picture, north at the top; its green channel is the density (0 .. 255).
    // Empty: no forests.
    TImage trees;
    std::vector<TSettlementArea> settlements;
    // Each road's polyline on the map plane.
    std::vector<std::vector<TVec2>> roads;
};

// The attribute picture's modes, as the set-up names them.
enum ETerrainAttrPicture : int32_t
{
    ATTRPIC_NO = 0,
    ATTRPIC_ALL,
    ATTRPIC_RIVERS,
    ATTRPIC_HILLS,
    ATTRPIC_NOTRANS,
    ATTRPIC_FOREST,
    ATTRPIC_CITIES,
};

// The attribute picture goes where the terrain layer reads its pictures; the roads mask beside
// the attribute file.
inline constexpr const char* kTerrainAttrPictureFolder = "DATA/GRAPHICS/TERRAIN/";
inline constexpr const char* kTerrainAttrPictureName = "TerrainAttr.DDS";
inline constexpr const char* kRoadsMaskName = "RoadsMask.dds";

// Takes the heights and the steepness from the terrain map (which must outlive the record).
void SetTerrainAttrHeights(TTerrainAttrInput& input, const CTerrainMap& map);
// Takes every road's polyline from the road network, roads and points in the network's order.
void SetTerrainAttrRoads(TTerrainAttrInput& input, const CLogicRoadSource& roads);

class CTerrainAttrBuilder
{
public:
    static constexpr float kHillHeight = 850.0f;
    static constexpr float kHillSteepness = 135.0f;
    static constexpr int32_t kDeepForestAbove = 160;
    static constexpr int32_t kForestFrom = 65;
    static constexpr float kRoadHalfWidth = 100.0f;
    static constexpr float kRoadClearingHalfWidth = 400.0f;

    CTerrainAttrBuilder(CTerrainAttrMap& map, const TTerrainAttrInput& input) : m_map(map), m_input(input) {}

    // Every step in order, then the save; the save's result.
    int32_t Build();

    // Every cell plain; the map is modified and no longer asks for a rebuild.
    void Reset();
    // The cells of every river's water become impassable.
    void MarkRivers();
    // Per cell centre: ground below 0 impassable, high or steep ground hill instead of plain,
    // forest or deep forest from the tree picture.
    void MarkGround();
    // Every settlement's circle becomes city.
    void MarkSettlements();
    // The two outermost rows and columns on every side become impassable.
    void MarkBorder();
    // Along every road: a wide band cleared to plain (deep forest thinned to forest, each cell
    // once), then the road's own band plain without hill or forest.
    void ClearRoads();
    // Closes diagonal gaps in deep forest, in impassable ground, then in both taken together.
    void CloseDiagonals();

private:
    // Adds `add` to both cells of a diagonal pair whose other pair has a `test` bit on both cells
    // while this pair has none, over every 2 x 2 block inside the border.
    void CloseDiagonalGaps(uint8_t test, uint8_t add);

    CTerrainAttrMap& m_map;
    const TTerrainAttrInput& m_input;
};

// The 2048 x 2048 picture of the cells in one mode: opaque black, with the flags' colours
// (alpha 128) where the mode shows them.
TDecodedImage TerrainAttrPicture(const TCellFlagGrid& grid, int32_t mode);
// The 2048 x 2048 picture of the cells within 100 units of a road: opaque white on opaque black.
// Uses the map's cell list.
TDecodedImage RoadsMaskPicture(CTerrainAttrMap& map, const std::vector<std::vector<TVec2>>& roads);
// Writes a picture as a one-level A8R8G8B8 DDS file under a data folder; 0 or 1.
int32_t WriteTerrainAttrPicture(const char* folder, const char* name, const TDecodedImage& picture);
// The quadrilateral around segment a-b reaching `halfWidth` to each side, counter-clockwise; no
// points for a segment of no length.
TPolygonF SegmentBand(const TVec2& a, const TVec2& b, float halfWidth);
