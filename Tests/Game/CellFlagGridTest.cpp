/*
 * Checks how a grid of flag bytes turns a world position into a cell and the cell into its byte. A
 * position is measured from the origin in cell sizes and cut to whole numbers; the cell then picks
 * a byte from rows of 2048. Cells off the grid or past the end of a short array give the grid's
 * outside byte instead, which starts as 0x40 and so reads as impassable. The fixture marks a few
 * cells with differing values, and the tests name positions in cells through X and Y. The last
 * test covers the integer point conversions on their own.
 */
#include "Game/CellFlagGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A grid of 100 x 50 cells from (-1000, 2000) with a few marked cells; every other byte is 0.
class CellFlagGrid : public testing::Test
{
protected:
    // Width and height differ, as do the two origins, so code that mixes up the axes gets a wrong
    // cell.
    static constexpr float kWidth = 100.0f, kHeight = 50.0f;
    static constexpr float kOriginX = -1000.0f, kOriginY = 2000.0f;

    void SetUp() override
    {
        grid.cellWidth = kWidth;
        grid.cellHeight = kHeight;
        grid.originX = kOriginX;
        grid.originY = kOriginY;
        Mark(0, 0, 0x01);
        Mark(5, 3, 0x42); // impassable
        Mark(6, 3, 0x02);
        Mark(2047, 0, 0x07);
        Mark(0, 2047, 0x08);
        Mark(2047, 2047, 0x5A); // impassable, the array's last byte
    }

    // Rows follow one another, so cell (2047, 2047) is byte 2047 * 2048 + 2047 = 4194303, the last
    // of 4194304. Nothing checks the range here; both coordinates must lie in 0 to 2047.
    void Mark(int32_t x, int32_t y, uint8_t value) { grid.cells[static_cast<size_t>(y) * 2048 + x] = value; }
    // The world position `cx` cells along x and `cy` cells along y from the origin.
    static float X(float cx) { return kOriginX + cx * kWidth; }
    static float Y(float cy) { return kOriginY + cy * kHeight; }

    TCellFlagGrid grid;
};

TEST_F(CellFlagGrid, ACellReadsItsByteOnTheGridAndTheOutsideByteOffIt)
{
    // The extreme coordinates would overflow a 32-bit index, so the range has to be checked before
    // the index is computed.
    struct TCase
    {
        TPointI cell;
        uint8_t expected;
    } cases[] = {
        {{0, 0}, 0x01},         {{5, 3}, 0x42},  {{2047, 0}, 0x07}, {{0, 2047}, 0x08}, {{2047, 2047}, 0x5A},
        {{2048, 0}, 0x40},      {{0, -1}, 0x40}, {{-1, 0}, 0x40},   {{0, 2048}, 0x40}, {{INT32_MIN, INT32_MIN}, 0x40},
        {{INT32_MAX, 0}, 0x40},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(grid.GetCellByte(c.cell), c.expected) << c.cell.x << ", " << c.cell.y;

    grid.outside = 0x3C;
    EXPECT_EQ(grid.GetCellByte({2048, 0}), 0x3C);
}

TEST_F(CellFlagGrid, APositionTruncatesTowardZeroToItsCell)
{
    // Something that is not a number becomes -1 on its axis, which is off the grid. As cell 0 it
    // would read a real cell's byte.
    struct TCase
    {
        float x, y;
        TPointI expected;
    } cases[] = {
        {X(0.0f), Y(0.0f), {0, 0}},
        {X(5.99f), Y(3.5f), {5, 3}},
        {X(-0.5f), Y(-0.5f), {0, 0}}, // less than a cell before the origin: cell 0, not -1
        {X(-1.0f), Y(0.0f), {-1, 0}},
        {X(-1.5f), Y(-1.5f), {-1, -1}},
        {X(2047.5f), Y(2047.5f), {2047, 2047}},
        {X(2048.0f), Y(0.0f), {2048, 0}},
        {1e30f, -1e30f, {INT32_MAX, INT32_MIN}},
        {kInf, -kInf, {INT32_MAX, INT32_MIN}},
        {kNaN, Y(3.0f), {-1, 3}},
        {X(5.0f), kNaN, {5, -1}},
    };
    for (const TCase& c : cases)
    {
        const TPointI cell = grid.WorldToCell(c.x, c.y);
        EXPECT_EQ(cell.x, c.expected.x) << c.x << ", " << c.y;
        EXPECT_EQ(cell.y, c.expected.y) << c.x << ", " << c.y;
    }
}

TEST_F(CellFlagGrid, APositionReadsTheByteOfItsCellAndItsImpassableBit)
{
    struct TCase
    {
        float x, y;
        uint8_t byte;
        int bit6;
    } cases[] = {
        {X(5.5f), Y(3.5f), 0x42, 1},       {X(6.5f), Y(3.5f), 0x02, 0},
        {X(-0.5f), Y(-0.5f), 0x01, 0}, // truncation reads cell (0, 0)
        {X(2047.5f), Y(2047.5f), 0x5A, 1}, {X(-1.0f), Y(3.5f), 0x40, 1},
        {X(5.5f), Y(2048.0f), 0x40, 1},    {kNaN, kNaN, 0x40, 1},
        {kNaN, Y(0.5f), 0x40, 1},          {1e30f, Y(0.5f), 0x40, 1},
        {-1e30f, Y(0.5f), 0x40, 1},        {X(0.5f), 1e30f, 0x40, 1},
        {X(0.5f), -1e30f, 0x40, 1},        {kInf, -kInf, 0x40, 1},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(grid.GetByteAt(c.x, c.y), c.byte) << c.x << ", " << c.y;
        // TestBit6 answers 0 or 1 and not the masked value: 0x42 has the bit and gives 1, not
        // 0x40.
        EXPECT_EQ(grid.TestBit6(c.x, c.y), c.bit6) << c.x << ", " << c.y;
    }

    // The bit follows the outside byte the owner chose.
    grid.outside = 0x3C;
    // 0x3C is 0011 1100 in binary, with bit 6 clear, so the same outside position now counts as
    // passable.
    EXPECT_EQ(grid.TestBit6(X(-1.0f), Y(0.0f)), 0);
}

TEST_F(CellFlagGrid, AGridWithoutACellSizeReadsTheOutsideByteEverywhere)
{
    struct TCase
    {
        const char* what;
        float width, height;
    } cases[] = {
        {"zero width", 0.0f, kHeight},        {"zero height", kWidth, 0.0f},         {"zero size", 0.0f, 0.0f},
        {"negative width", -kWidth, kHeight}, {"width not a number", kNaN, kHeight},
    };
    for (const TCase& c : cases)
    {
        // X and Y still use the fixture's sizes; only the grid's own change. A negative width
        // needs a check of its own: at the origin 0 / -100 truncates to cell 0, which would read
        // 0x01 instead of the outside byte.
        grid.cellWidth = c.width;
        grid.cellHeight = c.height;
        // The origin (0 / 0), points beyond it (x / 0 is infinite) and before it.
        for (const float cells : {0.0f, 0.5f, 5.5f, -3.0f})
        {
            EXPECT_EQ(grid.GetByteAt(X(cells), Y(cells)), 0x40) << c.what << " at " << cells;
            EXPECT_EQ(grid.TestBit6(X(cells), Y(cells)), 1) << c.what << " at " << cells;
        }
    }
}

TEST_F(CellFlagGrid, AShortArrayIsNeverReadPastItsEnd)
{
    // 6154 bytes are left. Cell (5, 3) is byte 6149 and still there, while (6, 4) would be byte
    // 8198: its coordinates are on the grid, so only a check against the array's size stops the
    // read.
    grid.cells.resize(2048 * 3 + 10);
    EXPECT_EQ(grid.GetCellByte({5, 3}), 0x42);
    EXPECT_EQ(grid.GetCellByte({6, 4}), 0x40);
    EXPECT_EQ(grid.GetByteAt(X(2047.5f), Y(2047.5f)), 0x40);
}

TEST(CellFlagGridDefaults, AFreshGridReadsEveryPositionAsImpassable)
{
    // No origin or cell size has been set, so a grid that nobody has filled in yet blocks movement
    // at the tested positions.
    const TCellFlagGrid grid;
    EXPECT_EQ(grid.cells.size(), 2048u * 2048u);
    EXPECT_EQ(grid.outside, 0x40);
    for (const float x : {0.0f, 1.0f, -1.0f, 1e6f})
        EXPECT_EQ(grid.TestBit6(x, x), 1) << x;
}

TEST(IntPoint, ConversionsTruncateTowardZeroAndSaturate)
{
    // Truncation cuts -7 * 2.5 = -17.5 to -17. Not a number gives 0 here, unlike the -1 of
    // WorldToCell, and 0 times infinity is not a number, hence the 0 in the last row.
    struct TCase
    {
        const char* what;
        TPointI got, expected;
    } cases[] = {
        {"make", MakeIntPoint(2.9f, -2.9f), {2, -2}},
        {"make huge", MakeIntPoint(1e30f, -1e30f), {INT32_MAX, INT32_MIN}},
        {"make infinite", MakeIntPoint(kInf, -kInf), {INT32_MAX, INT32_MIN}},
        {"make not a number", MakeIntPoint(kNaN, 7.0f), {0, 7}},
        {"scale by a half", ScaleIntPoint({3, -3}, 0.5f), {1, -1}},
        {"scale up", ScaleIntPoint({1000, -7}, 2.5f), {2500, -17}},
        {"scale past the range", ScaleIntPoint({INT32_MAX, INT32_MIN}, 2.0f), {INT32_MAX, INT32_MIN}},
        {"scale by a huge factor", ScaleIntPoint({1, -1}, 1e30f), {INT32_MAX, INT32_MIN}},
        {"scale by not a number", ScaleIntPoint({5, -5}, kNaN), {0, 0}},
        {"scale zero by infinity", ScaleIntPoint({0, 4}, kInf), {0, INT32_MAX}},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(c.got.x, c.expected.x) << c.what;
        EXPECT_EQ(c.got.y, c.expected.y) << c.what;
    }
}
} // namespace
