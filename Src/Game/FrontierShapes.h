// The domination frontier's shapes: the line along the border between the cells the Axis holds
// and the others, worked out per cell from its 3x3 neighbourhood. Both the minimap's frontier and
// the world's frontier draw from here. Every cell gets two 9-bit masks (the window cells of side
// 1, and the others; the grid's edge row or column repeats outside it); the first of 44 pattern
// rows whose bits the masks hold gives the cell's shape, a word of segment bits. Each segment
// joins two of the cell's nine points (corners, edge middles, centre). Pure functions: nothing
// is kept between calls but the caller's masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDominationGrid;

// A cell's nine points: column (left, middle, right) + 3 x row (top, centre, bottom).
enum EFrontierPoint : uint8_t
{
    FP_LT = 0,
    FP_MT = 1,
    FP_RT = 2,
    FP_LC = 3,
    FP_MC = 4,
    FP_RC = 5,
    FP_LB = 6,
    FP_MB = 7,
    FP_RB = 8,
    FP_NONE = 9,
};

// One segment inside a cell.
struct TFrontierSegment
{
    uint8_t from = FP_NONE;
    uint8_t to = FP_NONE;
};

// What one shape bit draws: its segment and the further segment drawn after it (none for bits
// 8..23). The further segment of a border or diagonal segment runs back from the segment's end
// to its middle: a screen line leaves its last pixel out, and where two segments end at the same
// joint (a convex corner of the front) that pixel would stay a hole in the line.
struct TFrontierBitSegments
{
    TFrontierSegment segment;
    TFrontierSegment further;
};

// A pattern row: the shape of a cell whose masks hold all these bits.
struct TFrontierPattern
{
    int32_t shape = 0;
    uint32_t held = 0;   // bits of window cells that must be side 1
    uint32_t others = 0; // bits of window cells that must not be side 1
};

// The side whose border the frontier draws.
inline constexpr int32_t kFrontierSide = 1;
inline constexpr int32_t kFrontierPatternCount = 44;
inline constexpr int32_t kFrontierShapeCount = 24;
inline constexpr int32_t kFrontierBitCount = 24;
// A window's bit for the neighbour at (column offset, row offset), each -1..1: reading order.
constexpr uint32_t FrontierWindowBit(int32_t dColumn, int32_t dRow)
{
    return 1u << ((dRow + 1) * 3 + (dColumn + 1));
}

// Both masks of every cell, column by column as the grid keeps its cells.
struct TFrontierMasks
{
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<uint32_t> held;
    std::vector<uint32_t> others;
};

// The pattern rows in the order they are tried.
const TFrontierPattern* FrontierPatterns();
// The segment word of a shape 0..23; 0 outside.
uint32_t FrontierShapeWord(int32_t shape);
// What bit 0..23 of a shape word draws.
const TFrontierBitSegments& FrontierBitSegments(int32_t bit);
// The shape of a cell by its masks: the first matching pattern row's; -1 when none matches.
int32_t MatchFrontierShape(uint32_t held, uint32_t others);

// Computes both masks of every cell of the grid into `masks` (its vectors reused).
void ComputeFrontierMasks(const CDominationGrid& grid, TFrontierMasks& masks);

// Calls emit(column, row, segment) for every segment of every cell that has a shape, column by
// column, bits in increasing order, each further segment right after its own when `further`.
template <typename TEmit> void ForEachFrontierSegment(const TFrontierMasks& masks, bool further, TEmit&& emit)
{
    size_t index = 0;
    for (int32_t column = 0; column < masks.columns; ++column)
        for (int32_t row = 0; row < masks.rows; ++row, ++index)
        {
            const uint32_t held = masks.held[index];
            // Cells inside one side's ground have no border.
            if (held == 0 || masks.others[index] == 0)
                continue;
            const int32_t shape = MatchFrontierShape(held, masks.others[index]);
            uint32_t word = FrontierShapeWord(shape);
            for (int32_t bit = 0; word != 0; ++bit, word >>= 1)
            {
                if ((word & 1u) == 0)
                    continue;
                const TFrontierBitSegments& segments = FrontierBitSegments(bit);
                emit(column, row, segments.segment);
                if (further && segments.further.from != FP_NONE)
                    emit(column, row, segments.further);
            }
        }
}

// The place of edge `i` of `count` cells laid over `span` pixels from `origin`: whole pixels,
// origin + i x span / count, so the cells tile the span without gaps.
int32_t FrontierCellEdge(int32_t origin, int32_t span, int32_t i, int32_t count);

// The corners, middles and centre of one cell on the screen or in the world.
template <typename T> struct TFrontierCellBox
{
    T x[3] = {}; // left, middle, right
    T y[3] = {}; // top, centre, bottom

    T X(uint8_t point) const { return x[point % 3]; }
    T Y(uint8_t point) const { return y[point / 3]; }
};

// The pixel box of cell (column, row) of a grid of `columns` x `rows` cells laid over the pixel
// rectangle (x0, y0, width, height); the middles are left + (right - left) / 2.
TFrontierCellBox<int32_t> FrontierPixelBox(int32_t column, int32_t row, int32_t columns, int32_t rows, int32_t x0,
                                           int32_t y0, int32_t width, int32_t height);
// The world box of cell (column, row) of 2500-unit cells from the grid's origin.
TFrontierCellBox<float> FrontierWorldBox(int32_t column, int32_t row, float originX, float originY);
