// The forest window: the 33 x 33 forest cells around the camera's cell whose trees sit in the
// forest's one vertex buffer. Each tree is one triangle of three 12-byte vertices whose position
// is kept modulo 64 cells, so a cell's vertices stay right wherever the window lies and a move
// rewrites only the cells that come into view (and clears the ones that leave, so they draw
// nothing, unless a cell coming in takes their place at once). Vertex ranges are handed out
// first-fit from the ranges freed, else at the end; the
// buffer is drawn from 0 to the end in use. When the end would pass the buffer's capacity the
// caller grows the buffer and has every visible cell written again, packed from 0. No device
// here: the vertices go to a writer the caller gives.
#pragma once

#include "Graphics/World/ForestFile.h"

#include <cstdint>
#include <functional>
#include <vector>

// One vertex as the "Forest" shader reads it: u16 x, u16 y (window units, low 16 bits), the high
// nibbles of x and y, the variation, u16 height code, half width (0 at the apex), height,
// kind x 16 + corner, shade.
struct TForestVertex
{
    uint8_t bytes[12];
};
static_assert(sizeof(TForestVertex) == 12, "forest vertices are 12 bytes");

// Window units per forest cell, and the cells the coordinates repeat after.
inline constexpr int32_t kForestUnitsPerCell = 16384;
inline constexpr int32_t kForestWrapCells = 64;

// What the shader needs to place a window's vertices: the world position of its corner cell
// (column, row) less half a cell, world units per window unit, and the corner's place in the
// 64-cell repeat (column + 64 x row, each modulo 64), for a grid of `cellSize` cells from origin.
void ForestWindowOrigin(float originX, float originY, float cellSize, int32_t column, int32_t row, float out[4]);

// The three vertices of a tree of cell (column, row).
void EncodeForestTree(const TForestTree& tree, int32_t column, int32_t row, TForestVertex out[3]);

// One cell of the window.
struct TForestWindowCell
{
    uint8_t used = 0;    // holds a vertex range
    uint8_t visible = 0; // in view at the last update
    int32_t column = 0, row = 0;
    uint32_t firstTree = 0; // the first tree slot of its range (3 vertices per slot)
    uint32_t count = 0;     // trees written
};

class CForestWindow
{
public:
    static constexpr int32_t kSide = 33;
    static constexpr int32_t kHalf = 16;

    // Writes `count` vertices at vertex `first` of the buffer.
    using TWriter = std::function<void(uint32_t first, const TForestVertex* vertices, uint32_t count)>;
    // Whether forest cell (column, row) is in view.
    using TVisible = std::function<bool(int32_t column, int32_t row)>;

    // The `count` trees a stored cell names, or null when they cannot be had (the cell then
    // draws nothing); valid until the next call.
    using TCellTrees = std::function<const TForestTree*(const TForestCell& cell)>;

    // A window over a grid of forest cells and its trees (which must outlive it), nothing in it;
    // data whose cells do not cover the grid counts as none. The trees come from `cellTrees`, or
    // without it from the data's own. A cell writes every stride-th of its trees (a stride below
    // 1 counts as 1).
    void Reset(const TForestData* data, int32_t columns, int32_t rows, float stride = 1.0f,
               TCellTrees cellTrees = nullptr);
    // How many of `count` trees a cell writes at the window's stride.
    uint32_t ThinnedCount(uint32_t count) const;
    // Centres the window on a cell and brings the buffer up to date: cells that left or went
    // out of view give up their range, cells that came into view get one and are written. False
    // when the buffer of `capacity` vertices is too small: nothing is written then, and the
    // caller grows the buffer to at least NeededVertices() and calls RewriteAll.
    bool Update(int32_t centreColumn, int32_t centreRow, const TVisible& visible, uint32_t capacity,
                const TWriter& write);
    // Every visible cell of the window written anew, packed from vertex 0 (after the buffer was
    // made again).
    void RewriteAll(const TWriter& write);

    // The vertices to draw: from 0 to the end of the last range in use.
    uint32_t UsedVertices() const { return m_endTree * 3; }
    // The vertices every visible cell needs, packed.
    uint32_t NeededVertices() const;
    int32_t CornerColumn() const { return m_cornerColumn; }
    int32_t CornerRow() const { return m_cornerRow; }
    int32_t VisibleCells() const;
    uint32_t DrawnTrees() const;
    const TForestWindowCell& Cell(int32_t index) const { return m_cells[static_cast<size_t>(index)]; }
    // Trees written by the last Update or RewriteAll.
    uint32_t TreesWritten() const { return m_written; }

private:
    struct TRange
    {
        uint32_t first, count;
        bool stale; // still holds the trees of the cell that gave it up
    };
    // Gives the cell's range back (its vertices are cleared later, unless reused at once).
    void Free(TForestWindowCell& cell);
    // Clears the freed ranges that still hold trees, so they draw nothing.
    void ClearStaleRanges(const TWriter& write);
    // A range of `count` slots: first fit among the free ones, else at the end.
    uint32_t Allocate(uint32_t count);
    // Gives a visible cell its range and writes it; false when the range passes `capacity`.
    bool PlaceCell(TForestWindowCell& cell, uint64_t capacity, const TWriter& write);
    void WriteCell(const TForestWindowCell& cell, const TWriter& write);
    const TForestCell& Stored(const TForestWindowCell& cell) const;

    const TForestData* m_data = nullptr;
    TCellTrees m_cellTrees;
    int32_t m_columns = 0, m_rows = 0;
    int32_t m_cornerColumn = 0, m_cornerRow = 0;
    float m_stride = 1.0f;
    std::vector<TForestWindowCell> m_cells;
    std::vector<TForestWindowCell> m_next;
    std::vector<TRange> m_free;
    std::vector<TForestVertex> m_scratch;
    uint32_t m_endTree = 0;
    uint32_t m_written = 0;
};
