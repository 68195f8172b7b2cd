// The forest generator over a small map of our own through the game's ground: the same map
// gives the same bytes twice and a recorded digest; no tree stands on impassable ground, near a
// road or outside its kind's heights; woods grow where the picture is dense. And the shipped
// tree picture, read by the game's sampler, puts forest where the map plan does.
#include "Graphics/World/ForestGen.h"
#include "Base/Checksum.h"
#include "Game/CellFlagGrid.h"
#include "Game/Logistics/ForestGround.h"
#include "Game/Logistics/RoadSegmentIndex.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/World/TerrainHeights.h"
#include "TestSupport.h"

#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{
constexpr float kMap = 12500.0f; // one visibility cell: 8 x 8 forest cells
constexpr float kCell = kMap / 8.0f;
// What the fixture's forests file was when its generator was written.
constexpr size_t kRecordedBytes = 105244;
constexpr uint32_t kRecordedDigest = 2886961788u;

// Ground rising from 60 m in the west to 1500 m in the east, so the lower kinds' heights end
// inside the map.
class CRamp final : public CTerrainHeights
{
public:
    TRectF Rect() const override { return {0.0f, 0.0f, kMap, kMap}; }
    int32_t Columns() const override { return 1; }
    int32_t Rows() const override { return 1; }
    float GroundHeightAt(float x, float) const override { return 60.0f + 1440.0f * std::clamp(x / kMap, 0.0f, 1.0f); }
    float LowestHeightAround(float x, float y, int32_t) const override { return GroundHeightAt(x, y); }
    float TileSampleHeight(int32_t, int32_t, int32_t i, int32_t) const override
    {
        return GroundHeightAt(static_cast<float>(i) * kSampleSpacing, 0.0f);
    }
};

// The fixture map: the ramp, an impassable band across the middle rows, one road running north
// at x = 3000, and a tree picture dense in its northern half and bare in the southern.
class ForestFixtureMap : public testing::Test
{
protected:
    ForestFixtureMap()
    {
        cells.cellWidth = cells.cellHeight = kMap / TCellFlagGrid::kSize;
        for (int32_t row = 900; row < 1100; ++row)
            for (int32_t column = 0; column < TCellFlagGrid::kSize; ++column)
                cells.cells[size_t(row) * TCellFlagGrid::kSize + size_t(column)] = TCellFlagGrid::kImpassableBit;
        picture.width = picture.height = 64;
        picture.pixels.assign(64 * 64, 0xFF000000u);
        for (uint32_t row = 0; row < 32; ++row) // the top rows are the north
            for (uint32_t column = 0; column < 64; ++column)
                picture.pixels[row * 64 + column] = 0xFF00FF00u;
        grid.columns = grid.rows = 8;
        grid.cellSize = kCell;
        grid.mapWidth = grid.mapHeight = kMap;
    }

    TForestData Plant()
    {
        const CRoadSegmentIndex road({{{3000.0f, -100.0f}, {3000.0f, kMap + 100.0f}}});
        CMapForestGround ground(heights, cells,
                                [&road](float x, float y, float radius) { return road.AnyWithin(x, y, radius); });
        ground.SetTrees(picture);
        TForestPicture pictures[kForestKindCount];
        return GenerateForests(ground, grid, pictures);
    }

    CRamp heights;
    TCellFlagGrid cells;
    TImage picture;
    TForestGrid grid;
};

TEST_F(ForestFixtureMap, TheSameMapGivesTheSameBytesAndTheRecordedDigest)
{
    const std::vector<uint8_t> first = EncodeForestsFile(Plant());
    const std::vector<uint8_t> second = EncodeForestsFile(Plant());
    ASSERT_EQ(first, second);
    TChecksum digest;
    AddChecksum(digest, first.data(), first.size());
    EXPECT_EQ(first.size(), kRecordedBytes);
    EXPECT_EQ(digest.sum, kRecordedDigest) << "the recorded digest of the fixture's forests";
}

TEST_F(ForestFixtureMap, TreesKeepOffImpassableGroundRoadsAndHeightsTheirKindDoesNotGrowAt)
{
    const TForestData data = Plant();
    ASSERT_EQ(data.cells.size(), 64u);
    size_t north = 0, south = 0;
    uint32_t running = 0;
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 8; ++column)
        {
            const TForestCell& cell = data.cells[size_t(row) * 8 + size_t(column)];
            EXPECT_EQ(cell.first, running) << "cells follow each other in order";
            running += cell.count;
            for (uint32_t i = 0; i < cell.count; ++i)
            {
                const TForestTree& tree = data.trees[cell.first + i];
                const float x = column * kCell + DecodeForestCoord(tree.x, kCell);
                const float y = row * kCell + DecodeForestCoord(tree.y, kCell);
                EXPECT_FALSE(cells.TestBit6(x, y)) << x << ", " << y << ": impassable";
                EXPECT_GE(std::abs(x - 3000.0f), 49.0f) << x << ", " << y << ": on the road";
                const float ground = heights.GroundHeightAt(x, y);
                const TForestKind& kind = kForestKinds[tree.kind];
                EXPECT_GE(ground, kind.lowest - 1.0f) << "kind " << int(tree.kind);
                EXPECT_LE(ground, kind.highest + 1.0f) << "kind " << int(tree.kind);
                (y > kMap / 2 ? north : south) += 1;
            }
        }
    EXPECT_EQ(running, data.trees.size());
    EXPECT_GT(north, 20 * south) << "the woods grow where the picture is dense";
}

TEST(ForestDensitySampler, ReadsTheNorthAtTheTopAndHoldsTheEdges)
{
    TImage picture;
    picture.width = 2;
    picture.height = 2;
    picture.pixels = {0xFF00FF00u, 0xFF008000u, 0xFF000000u, 0xFF004000u}; // top row first
    struct TCase
    {
        float u, v, density;
    };
    const TCase cases[] = {{0.1f, 0.9f, 1.0f},           {0.9f, 0.9f, 128.0f / 255.0f}, {0.1f, 0.1f, 0.0f},
                           {0.9f, 0.1f, 64.0f / 255.0f}, {-3.0f, 7.0f, 1.0f},           {std::nanf(""), 0.0f, 0.0f}};
    for (const TCase& c : cases)
        EXPECT_FLOAT_EQ(ForestDensityAt(picture, c.u, c.v), c.density) << c.u << ", " << c.v;
    EXPECT_EQ(ForestDensityAt(TImage{}, 0.5f, 0.5f), 0.0f);
}

// The tree picture as the data build writes it, read back through the game's loader and
// sampler, is dense where the plan's woods are and bare where the plan has none.
TEST(ForestDensitySampler, TheTreePicturePutsForestWhereThePlanDoes)
{
    const CMapPlan plan(19440611u);
    const CHeightField field(plan);
    const CRiverDistance rivers(plan);
    const CForestPlan forests(plan, field, rivers);
    const TImage made = ForestDensityPicture(forests, 1024);
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    std::filesystem::create_directories("DATA/GRAPHICS/TERRAIN");
    const std::vector<uint8_t> bmp = EncodeBmp24({made.width, made.height, made.pixels});
    FILE* file = std::fopen("DATA/GRAPHICS/TERRAIN/TreesInWorld.bmp", "wb");
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fwrite(bmp.data(), 1, bmp.size(), file), bmp.size());
    std::fclose(file);
    TImage read;
    ASSERT_EQ(LoadTreesInWorldImage(read), 0);
    // Each point reads the pixel that holds it, which carries the plan's density at its centre.
    const float pixel = kMapSize / 1024.0f;
    int wooded = 0, bare = 0;
    for (int32_t j = 0; j < 64; ++j)
        for (int32_t i = 0; i < 64; ++i)
        {
            const float x = (static_cast<float>(i) + 0.3f) * kMapSize / 64.0f;
            const float y = (static_cast<float>(j) + 0.7f) * kMapSize / 64.0f;
            const float plan =
                forests.DensityAt((std::floor(x / pixel) + 0.5f) * pixel, (std::floor(y / pixel) + 0.5f) * pixel);
            const float sampled = ForestDensityAt(read, x / kMapSize, y / kMapSize);
            EXPECT_NEAR(sampled, plan, 1.0f / 255.0f + 1e-6f) << x << ", " << y;
            wooded += sampled > 0.9f;
            bare += sampled == 0.0f;
        }
    EXPECT_GT(wooded, 100) << "the map has woods to find";
    EXPECT_GT(bare, 100);
}
} // namespace
