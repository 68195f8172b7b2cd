// The forest generator: plants the map's trees cell by cell from the tree-density picture and
// the ground, from a generator of its own seeded with 1221, so the same map always gives the
// same trees (whether the game or a data tool runs it). Trees keep off impassable ground, off
// the roads and out of the heights their kind does not grow at. What it asks of the map is the
// `CForestGround` interface, which the game and the data tool answer from the same data. Also
// the tree kinds, their pictures, the forest grid and the density sampler of the tree picture,
// which the game and the tool share. No state between calls.
#pragma once

#include "Base/Maths.h"
#include "Graphics/World/ForestFile.h"

#include <cstdint>

class CTexBlockMgr;
class TVisGrid;
struct TImage;
struct TTexBlock;

// A tree kind: its picture in the "TREES" block, its share of the plantings (percent), the
// ground heights it grows between and its size factor.
struct TForestKind
{
    const char* texture;
    int32_t share;
    float lowest;
    float highest;
    float size;
};
extern const TForestKind kForestKinds[kForestKindCount];

// What the generator needs of a kind's picture: its size and the row of the trunk's foot.
struct TForestPicture
{
    int32_t width = 256;
    int32_t height = 256;
    int32_t baseRow = 256;
};

// The forest grid: its cells and where the first one's corner lies.
struct TForestGrid
{
    int32_t columns = 0;
    int32_t rows = 0;
    float cellSize = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    float mapWidth = 0.0f;
    float mapHeight = 0.0f;
};

class CForestGround
{
public:
    virtual ~CForestGround() = default;
    // The density of the tree picture at (u, v) across the map (0 to 1 each), 0 to 1.
    virtual float Density(float u, float v) const = 0;
    // The ground height in metres; 0 off the map.
    virtual float GroundHeight(float x, float y) const = 0;
    // Whether units cannot cross the ground at the point.
    virtual bool Impassable(float x, float y) const = 0;
    // Whether a road passes within `distance` of the point.
    virtual bool RoadWithin(float x, float y, float distance) const = 0;
};

// The running map's ground for the forest generator; null without one (the forest can then
// only be read, never made).
extern const CForestGround* g_pForestGround;

// The forest grid over a visibility grid (eight forest cells to a visibility cell on each side)
// of the map rectangle.
TForestGrid ForestGridOf(const TVisGrid& grid, const TRectF& map);
// The kinds' pictures in the "TREES" block (a missing one takes the block manager's default):
// each one's size and trunk row (its HOTSPOT y, else its bottom) and its rectangle (u0, v0,
// du, dv). The block, or null when there is none.
TTexBlock* ReadForestPictures(const CTexBlockMgr& blocks, TForestPicture pictures[kForestKindCount],
                              float rects[kForestKindCount][4]);

// Plants every cell's trees, row by row. The grid must have columns and rows.
TForestData GenerateForests(const CForestGround& ground, const TForestGrid& grid,
                            const TForestPicture pictures[kForestKindCount]);

// The density (green / 255) of a tree picture with the north at the top at (u, v) across the
// map, u from the west and v from the south; the edges hold outside; 0 for an empty picture.
float ForestDensityAt(const TImage& picture, float u, float v);
