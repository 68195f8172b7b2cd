// The drawn roads' geometry (`CRoadsMesh`), apart from any device: the roads' own grid of square
// cells (2 x 2 cells of the visibility grid), each road polyline cut into coarse quads and into
// detailed strips resampled about every 50 units with a small sideways wobble, and the section
// of the road-graph cache that stores both. The wobble draws from the caller's generator, so the
// road builder's fixed seed gives the same roads every time. A cache section whose counts do not
// fit the grid or the bytes present is refused whole and leaves the mesh empty. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRandom;
class CTerrainHeights;
struct TDataFile;

// A point of a detailed strip (24 bytes, also the cache's form); a side of (0, 0, 0) marks a
// strip break.
struct TRoadPoint
{
    TVec3 position;
    TVec3 side; // unit vector across the road, along (-d.y, d.x) for the road direction d
};
static_assert(sizeof(TRoadPoint) == 24, "road points are 24 bytes");

// A vertex of the roads' ribbons (32 bytes, also the cache's form): the centre-line point, the
// signed side vector the shader widens it by, and the texture pair (u across, v along).
struct TRoadVertex
{
    TVec3 position;
    TVec3 side;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(TRoadVertex) == 32, "road vertices are 32 bytes");

// One road cell: its coarse quads in the baked vertex array and its detailed strips.
struct TRoadCell
{
    int32_t quadCount = 0;
    int32_t firstQuad = 0; // its first vertex is 4 x firstQuad
    std::vector<TRoadPoint> points;
    uint8_t queued = 0; // listed in this frame's cells to draw
};

// One coarse quad while the mesh is built: end A is the later polyline point.
struct TRoadQuad
{
    TVec3 a, b;
    TVec3 sideA, sideB;
};

class CRoadsMesh
{
public:
    // Resampled points per unit of road length (one point about every 50 units).
    static constexpr float kDetailDensity = 0.02f;
    // The widest sideways wobble of a resampled point, in units.
    static constexpr float kWobble = 15.0f;

    // The grid over the visibility grid of `visColumns` x `visRows` cells of `visCellSize` from
    // the origin: half as many road cells each way (at least one), all empty.
    void SetGrid(float originX, float originY, float visCellSize, int32_t visColumns, int32_t visRows);
    // Empties every cell and starts the quad lists of a new build.
    void ResetCells();
    // Adds one road: its coarse quads and its detailed strips, cut at the road cells' borders.
    // Points repeated in x, y or not finite are passed over; fewer than two points add nothing.
    void BuildMesh(const std::vector<TVec3>& polyline, CRandom& random, const CTerrainHeights* heights);
    // Bakes the quad lists into the vertex array and the cells' first quads and counts, then
    // frees the lists.
    void Bake();
    // Writes the cache section; 0, or 1 when the file failed.
    int WriteSection(TDataFile& file) const;
    // Reads the cache section into the vertex array and the cells; 0, or 1 for a section that is
    // short, whose counts do not fit each other or the grid, or that does not end the file (the
    // mesh is then left empty).
    int ReadSection(TDataFile& file);
    // Frees the baked vertex array once the device holds it.
    void ReleaseVertices();

    // The road cell of a point, each axis clamped to the grid ((0, 0) before SetGrid).
    TPointI CellOf(float x, float y) const;
    // The road cell under a visibility cell, clamped to the grid (an odd visibility grid's last
    // column or row lies in the last road column or row); only once SetGrid has made cells.
    TRoadCell& CellUnder(int32_t visColumn, int32_t visRow);
    TRoadCell& Cell(int32_t column, int32_t row) { return m_cells[Index(column, row)]; }
    const TRoadCell& Cell(int32_t column, int32_t row) const { return m_cells[Index(column, row)]; }

    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }
    std::vector<TRoadCell>& Cells() { return m_cells; }
    const std::vector<TRoadCell>& Cells() const { return m_cells; }
    const std::vector<TRoadVertex>& Vertices() const { return m_vertices; }
    // The most quads one cell holds.
    int32_t LargestQuadCount() const { return m_largestQuads; }

private:
    size_t Index(int32_t column, int32_t row) const { return static_cast<size_t>(row) * m_columns + column; }
    // Appends the resampled points of one road to the cells it crosses.
    void Distribute(const std::vector<TRoadPoint>& points);
    void Clear();

    float m_originX = 0.0f, m_originY = 0.0f;
    float m_cellSize = 1.0f;
    int32_t m_columns = 0, m_rows = 0;
    std::vector<TRoadCell> m_cells;
    std::vector<std::vector<TRoadQuad>> m_quadLists;
    std::vector<TRoadVertex> m_vertices;
    int32_t m_largestQuads = 0;
};
