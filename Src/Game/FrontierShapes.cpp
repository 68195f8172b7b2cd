/*
 * Turns the domination grid into the line segments of its frontier and places them on the screen
 * or in the world. ComputeFrontierMasks runs first and fills the caller's masks;
 * ForEachFrontierSegment in the header then takes each border cell through the pattern table to a
 * shape, a word of bits and its segments. The box functions separately give the coordinates for
 * those segments' points. The tables are constant, so the only state carried from one step to the
 * next is the masks.
 */
#include "Game/FrontierShapes.h"

#include "Game/DominationGrid.h"

#include <algorithm>

namespace
{
// clang-format off
constexpr TFrontierPattern kPatterns[kFrontierPatternCount] = {
    {11, 0x031, 0x1c0}, {11, 0x01c, 0x1c0}, {11, 0x03a, 0x1c0}, {11, 0x015, 0x1c0},
    {12, 0x052, 0x124}, {12, 0x091, 0x124}, {12, 0x09a, 0x124}, {12, 0x051, 0x124},
    { 9, 0x118, 0x007}, { 9, 0x070, 0x007}, { 9, 0x0b8, 0x007}, { 9, 0x150, 0x007},
    {10, 0x094, 0x049}, {10, 0x112, 0x049}, {10, 0x0b2, 0x049}, {10, 0x114, 0x049},
    { 5, 0x0b0, 0x04f}, { 6, 0x032, 0x1c9}, { 7, 0x01a, 0x1e4}, { 8, 0x098, 0x127},
    { 8, 0x0d0, 0x12f}, { 5, 0x190, 0x06f}, { 5, 0x130, 0x0cf}, { 6, 0x034, 0x1cb},
    { 6, 0x016, 0x1e9}, { 7, 0x013, 0x1ec}, { 7, 0x019, 0x1e6}, { 8, 0x058, 0x1a7},
    {15, 0x088, 0x032}, {16, 0x0a0, 0x01a}, {18, 0x022, 0x098}, {17, 0x00a, 0x0b0},
    {19, 0x0a8, 0x012}, {20, 0x0a2, 0x018}, {21, 0x02a, 0x090}, {22, 0x08a, 0x030},
    {14, 0x038, 0x1c7}, {13, 0x092, 0x16d}, { 1, 0x090, 0x16f}, { 2, 0x030, 0x1cf},
    { 3, 0x012, 0x1ed}, { 4, 0x018, 0x1e7}, {23, 0x0aa, 0x010}, { 0, 0x010, 0x1ef},
};

// Indexed by shape. Shape 1, for instance, is 0xA00, bits 9 and 11: lines from both bottom corners
// to the centre. Shapes 0 and 23 share a word, the diamond through the four edge middles.
constexpr uint32_t kShapeWords[kFrontierShapeCount] = {
    0x5A0000, 0xA00, 0x8400, 0x5000, 0x2100, 0x20, 0x40, 0x80, 0x10, 0x1, 0x4, 0x2,
    0x8, 0xC, 0x3, 0x10, 0x20, 0x80, 0x40, 0xA000, 0x1200, 0x500, 0x4800, 0x5A0000,
};

constexpr TFrontierSegment kNoFurther{FP_NONE, FP_NONE};

// Bits 0..3 are the cell's edges, 4..7 its diagonals (two bits each, one per side of the border
// the held ground lies on), 8..23 the half-diagonals to the centre and the edge middles, two bits
// each.
constexpr TFrontierBitSegments kBitSegments[kFrontierBitCount] = {
    {{FP_LT, FP_RT}, {FP_RT, FP_MT}}, {{FP_LB, FP_RB}, {FP_RB, FP_MB}},
    {{FP_LT, FP_LB}, {FP_LB, FP_LC}}, {{FP_RT, FP_RB}, {FP_RB, FP_RC}},
    {{FP_LT, FP_RB}, {FP_RB, FP_MC}}, {{FP_RT, FP_LB}, {FP_LB, FP_MC}},
    {{FP_LT, FP_RB}, {FP_RB, FP_MC}}, {{FP_RT, FP_LB}, {FP_LB, FP_MC}},
    {{FP_LB, FP_MC}, kNoFurther},     {{FP_LB, FP_MC}, kNoFurther},
    {{FP_RB, FP_MC}, kNoFurther},     {{FP_RB, FP_MC}, kNoFurther},
    {{FP_LT, FP_MC}, kNoFurther},     {{FP_LT, FP_MC}, kNoFurther},
    {{FP_RT, FP_MC}, kNoFurther},     {{FP_RT, FP_MC}, kNoFurther},
    {{FP_LC, FP_MB}, kNoFurther},     {{FP_LC, FP_MB}, kNoFurther},
    {{FP_RC, FP_MB}, kNoFurther},     {{FP_RC, FP_MB}, kNoFurther},
    {{FP_LC, FP_MT}, kNoFurther},     {{FP_LC, FP_MT}, kNoFurther},
    {{FP_RC, FP_MT}, kNoFurther},     {{FP_RC, FP_MT}, kNoFurther},
};
// clang-format on

constexpr float kWorldCellSize = CDominationGrid::kCellSize;
constexpr uint32_t kWindowBits = 0x1FF;
} // namespace

const TFrontierPattern* FrontierPatterns()
{
    return kPatterns;
}

// The 0 outside the range lets a caller pass MatchFrontierShape's -1 straight in: a word without
// bits draws nothing.
uint32_t FrontierShapeWord(int32_t shape)
{
    return shape >= 0 && shape < kFrontierShapeCount ? kShapeWords[shape] : 0;
}

const TFrontierBitSegments& FrontierBitSegments(int32_t bit)
{
    return kBitSegments[std::clamp(bit, 0, kFrontierBitCount - 1)];
}

// Window bits that a row names in neither mask are ignored. With the top two rows held (0x03f) and
// the bottom one not (0x1c0), the first row matches and gives shape 11, the bottom edge. The cell
// across that border, with held 0x007, matches no row, so a straight border is drawn once, from
// the held side.
int32_t MatchFrontierShape(uint32_t held, uint32_t others)
{
    for (const TFrontierPattern& pattern : kPatterns)
        if ((held & pattern.held) == pattern.held && (others & pattern.others) == pattern.others)
            return pattern.shape;
    return -1;
}

void ComputeFrontierMasks(const CDominationGrid& grid, TFrontierMasks& masks)
{
    const int32_t columns = grid.Columns(), rows = grid.Rows();
    masks.columns = columns;
    masks.rows = rows;
    const size_t count = static_cast<size_t>(std::max(columns, 0)) * static_cast<size_t>(std::max(rows, 0));
    masks.held.assign(count, 0);
    masks.others.assign(count, 0);
    // Leaving here also keeps the clamps below from getting an upper bound of -1.
    if (count == 0)
        return;
    // One byte a cell, with a border that repeats the edge cells: the window then never leaves it.
    const int32_t paddedRows = rows + 2;
    std::vector<uint8_t> sides(static_cast<size_t>(columns + 2) * static_cast<size_t>(paddedRows));
    for (int32_t c = -1; c <= columns; ++c)
        for (int32_t r = -1; r <= rows; ++r)
        {
            // Clamping repeats the edge cells outside the grid, so the map's rim alone never
            // counts as a border.
            const TDominationCell* cell = grid.Cell(std::clamp(c, 0, columns - 1), std::clamp(r, 0, rows - 1));
            sides[static_cast<size_t>((c + 1) * paddedRows + r + 1)] = cell->side == kFrontierSide ? 1 : 0;
        }
    // Must advance in the same order as in ForEachFrontierSegment, which pairs masks with cells by
    // this running index.
    size_t index = 0;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r, ++index)
        {
            uint32_t held = 0;
            for (int32_t dc = -1; dc <= 1; ++dc)
            {
                // Points at the window's middle row, so offsets -1 and 1 stay inside the padded
                // column.
                const uint8_t* column = &sides[static_cast<size_t>((c + 1 + dc) * paddedRows + r + 1)];
                for (int32_t dr = -1; dr <= 1; ++dr)
                    if (column[dr])
                        held |= FrontierWindowBit(dc, dr);
            }
            masks.held[index] = held;
            masks.others[index] = ~held & kWindowBits;
        }
}

int32_t FrontierCellEdge(int32_t origin, int32_t span, int32_t i, int32_t count)
{
    // The product is taken in 64 bits so that a large span cannot overflow. A span of 100 over 3
    // cells puts the edges at 0, 33, 66 and 100: the rounding is spread over the cells.
    return count > 0 ? origin + static_cast<int32_t>(int64_t{i} * span / count) : origin;
}

TFrontierCellBox<int32_t> FrontierPixelBox(int32_t column, int32_t row, int32_t columns, int32_t rows, int32_t x0,
                                           int32_t y0, int32_t width, int32_t height)
{
    TFrontierCellBox<int32_t> box;
    box.x[0] = FrontierCellEdge(x0, width, column, columns);
    box.x[2] = FrontierCellEdge(x0, width, column + 1, columns);
    box.x[1] = box.x[0] + (box.x[2] - box.x[0]) / 2;
    box.y[0] = FrontierCellEdge(y0, height, row, rows);
    box.y[2] = FrontierCellEdge(y0, height, row + 1, rows);
    box.y[1] = box.y[0] + (box.y[2] - box.y[0]) / 2;
    return box;
}

TFrontierCellBox<float> FrontierWorldBox(int32_t column, int32_t row, float originX, float originY)
{
    TFrontierCellBox<float> box;
    // Each side is computed from its own column number, so neighbouring cells get exactly the same
    // float for their shared edge.
    box.x[0] = originX + static_cast<float>(column) * kWorldCellSize;
    box.x[2] = originX + static_cast<float>(column + 1) * kWorldCellSize;
    box.x[1] = box.x[0] + kWorldCellSize * 0.5f;
    box.y[0] = originY + static_cast<float>(row) * kWorldCellSize;
    box.y[2] = originY + static_cast<float>(row + 1) * kWorldCellSize;
    box.y[1] = box.y[0] + kWorldCellSize * 0.5f;
    return box;
}
