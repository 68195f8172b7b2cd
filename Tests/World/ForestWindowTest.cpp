// The forest window: a buffer mirror shows what would be drawn. The first update writes every
// visible cell; a one-cell move writes only the column that came in, into the ranges of the one
// that left; cells out of view give their range up and draw nothing; thinning writes every stride-th tree; a buffer too
// small is reported and a rewrite packs everything from 0.
#include "Graphics/World/ForestWindow.h"
#include "Base/LittleEndian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace
{
constexpr int32_t kColumns = 64, kRows = 64;

// Every cell holds `perCell` trees whose x codes its column and y its row, so a drawn vertex
// tells where it came from.
TForestData Grid(uint32_t perCell)
{
    TForestData data;
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column)
        {
            data.cells.push_back({static_cast<uint32_t>(data.trees.size()), perCell});
            for (uint32_t k = 0; k < perCell; ++k)
                data.trees.push_back(
                    {static_cast<uint16_t>(k * 2), 0, 1000, 40, 50, 60, static_cast<uint8_t>(k % 9), 0, 0});
        }
    return data;
}

class ForestWindow : public testing::Test
{
protected:
    // The buffer as the device would hold it.
    CForestWindow::TWriter Writer()
    {
        return [this](uint32_t first, const TForestVertex* vertices, uint32_t count)
        {
            if (mirror.size() < size_t{first} + count)
                mirror.resize(size_t{first} + count, TForestVertex{});
            std::copy_n(vertices, count, mirror.begin() + first);
            for (uint32_t i = 0; i < count; i += 3)
                (vertices[i].bytes[9] != 0 ? written : cleared) += 1;
        };
    }
    // The cells whose trees the drawn part of the buffer holds (by the vertices' wrapped cell).
    std::multiset<std::pair<int32_t, int32_t>> DrawnCells() const
    {
        std::multiset<std::pair<int32_t, int32_t>> cells;
        for (uint32_t i = 0; i + 2 < window.UsedVertices() && i + 2 < mirror.size(); i += 3)
        {
            const uint8_t* p = mirror[i].bytes;
            if (p[9] == 0)
                continue;
            const uint32_t x = ReadU16LE(p) | uint32_t(p[4] >> 4) << 16;
            const uint32_t y = ReadU16LE(p + 2) | uint32_t(p[4] & 15) << 16;
            cells.insert(
                {static_cast<int32_t>(x / kForestUnitsPerCell), static_cast<int32_t>(y / kForestUnitsPerCell)});
        }
        return cells;
    }

    TForestData data = Grid(4);
    CForestWindow window;
    std::vector<TForestVertex> mirror;
    uint32_t written = 0, cleared = 0;
};

const CForestWindow::TVisible kAllVisible = [](int32_t, int32_t) { return true; };

TEST_F(ForestWindow, AOneCellMoveWritesOnlyTheCellsThatCameIn)
{
    window.Reset(&data, kColumns, kRows);
    ASSERT_TRUE(window.Update(30, 30, kAllVisible, 1u << 24, Writer()));
    EXPECT_EQ(written, 33u * 33u * 4u) << "the first update writes every cell";
    EXPECT_EQ(window.VisibleCells(), 33 * 33);
    EXPECT_EQ(DrawnCells().size(), 33u * 33u * 4u);

    written = cleared = 0;
    ASSERT_TRUE(window.Update(31, 30, kAllVisible, 1u << 24, Writer()));
    EXPECT_EQ(written, 33u * 4u) << "only the column that came in";
    EXPECT_EQ(cleared, 0u) << "the column that came in took the ranges of the one that left";
    const auto drawn = DrawnCells();
    EXPECT_EQ(drawn.size(), 33u * 33u * 4u);
    EXPECT_EQ(drawn.count({14, 30}), 0u) << "column 14 left the window";
    EXPECT_EQ(drawn.count({47, 30}), 4u) << "column 47 came in";
    EXPECT_EQ(window.UsedVertices(), 33u * 33u * 4u * 3u) << "the new column took the freed range";
}

TEST_F(ForestWindow, CellsOutOfViewOrOffTheMapHoldNothing)
{
    window.Reset(&data, kColumns, kRows);
    const CForestWindow::TVisible evenColumns = [](int32_t column, int32_t) { return column % 2 == 0; };
    ASSERT_TRUE(window.Update(0, 0, evenColumns, 1u << 24, Writer()));
    // The window's corner lies off the map: 17 x 17 cells are on it, 9 of each 17 columns even.
    EXPECT_EQ(window.VisibleCells(), 9 * 17);
    EXPECT_EQ(window.DrawnTrees(), 9u * 17u * 4u);
    EXPECT_EQ(DrawnCells().count({1, 0}), 0u);
    ASSERT_TRUE(window.Update(0, 0, kAllVisible, 1u << 24, Writer()));
    EXPECT_EQ(window.DrawnTrees(), 17u * 17u * 4u) << "cells coming into view are written";
    cleared = 0;
    const CForestWindow::TVisible firstRow = [](int32_t, int32_t row) { return row == 0; };
    ASSERT_TRUE(window.Update(0, 0, firstRow, 1u << 24, Writer()));
    EXPECT_GT(cleared, 0u) << "ranges given up and not taken again are cleared";
    EXPECT_EQ(DrawnCells().size(), 17u * 4u) << "only the first row draws";
}

TEST_F(ForestWindow, TheStrideThinsEachCell)
{
    struct TCase
    {
        float stride;
        uint32_t perCell;
    };
    for (const TCase c : {TCase{1.0f, 4}, TCase{2.0f, 2}, TCase{0.5f, 4}, TCase{3.0f, 2}})
    {
        window.Reset(&data, kColumns, kRows, c.stride);
        ASSERT_TRUE(window.Update(30, 30, kAllVisible, 1u << 24, Writer()));
        EXPECT_EQ(window.DrawnTrees(), 33u * 33u * c.perCell) << c.stride;
    }
}

TEST_F(ForestWindow, ABufferTooSmallIsReportedAndARewritePacksFromZero)
{
    window.Reset(&data, kColumns, kRows);
    EXPECT_FALSE(window.Update(30, 30, kAllVisible, 3000, Writer()));
    EXPECT_EQ(window.NeededVertices(), 33u * 33u * 4u * 3u);
    mirror.clear();
    written = 0;
    window.RewriteAll(Writer());
    EXPECT_EQ(written, 33u * 33u * 4u);
    EXPECT_EQ(window.UsedVertices(), window.NeededVertices());
    EXPECT_EQ(DrawnCells().size(), 33u * 33u * 4u);
}

TEST(ForestVertices, CarryTheTreeAndItsCornersAsTheShaderReadsThem)
{
    const TForestTree tree{65535, 32768, 0x1234, 101, 77, 90, 7, 0xA5, 0};
    TForestVertex v[3];
    EncodeForestTree(tree, 65, 2, v);
    for (uint8_t corner = 0; corner < 3; ++corner)
    {
        const uint8_t* p = v[corner].bytes;
        const uint32_t x = ReadU16LE(p) | uint32_t(p[4] >> 4) << 16;
        const uint32_t y = ReadU16LE(p + 2) | uint32_t(p[4] & 15) << 16;
        EXPECT_EQ(x, 1u * 16384u + 32767u) << "column 65 repeats as 1, the code halved";
        EXPECT_EQ(y, 2u * 16384u + 16384u);
        EXPECT_EQ(p[5], 0xA5);
        EXPECT_EQ(ReadU16LE(p + 6), 0x1234);
        EXPECT_EQ(p[8], corner == 0 ? 0 : 50) << "half the width, none at the apex";
        EXPECT_EQ(p[9], 77);
        EXPECT_EQ(p[10], 7 * 16 + corner);
        EXPECT_EQ(p[11], 90);
    }
    float origin[4];
    ForestWindowOrigin(0.0f, 0.0f, 1562.5f, 65, 2, origin);
    EXPECT_FLOAT_EQ(origin[0], 64.5f * 1562.5f);
    EXPECT_FLOAT_EQ(origin[2], 1562.5f / 16384.0f);
    EXPECT_FLOAT_EQ(origin[3], 1.0f + 64.0f * 2.0f);
}
} // namespace
