// The forest layer on a recording device over a map of 8 x 8 visibility cells (64 x 64 forest
// cells): the density setting's stride and its "no forest"; the file made from the running
// ground when missing or asked for; a file that does not fit refused by Init, a damaged cell left
// without trees; the window written on the first frame and
// on a move only where cells came in; the buffer written again after a reset and grown when the window needs more; the
// reduced scene and the terrain's simple switch drawing nothing.
#include "Graphics/World/GWAForest.h"

#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/World/ForestFile.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/VisualizationMgr.h"
#include "RecordingWorldDevice.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using WorldTest::CRecordingWorldDevice;

constexpr float kMap = 100000.0f;
constexpr int32_t kCells = 64;

TForestData Forest(uint32_t perCell, int32_t cells = kCells * kCells, uint8_t kind = 3)
{
    TForestData data;
    for (int32_t i = 0; i < cells; ++i)
    {
        data.cells.push_back({static_cast<uint32_t>(data.trees.size()), perCell});
        for (uint32_t k = 0; k < perCell; ++k)
            data.trees.push_back({static_cast<uint16_t>(20000 + k * 50), 30000, 9000, 40, 50, 60, kind, 0, 0});
    }
    return data;
}

class ForestLayerTest : public testing::Test
{
protected:
    ForestLayerTest() : m_working(m_folder.Path())
    {
        g_frameClock = TFrameClock{};
        TCameraHooks hooks;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = {0.0f, 0.0f, kMap, kMap};
            return true;
        };
        camera.Init(setup.camera, std::move(hooks));
    }
    ~ForestLayerTest() override
    {
        world.reset();
        g_pForestGround = nullptr;
        g_frameClock = TFrameClock{};
    }

    CGWA_Forest* Build(const TForestData& data, int expected = 0)
    {
        EXPECT_EQ(WriteForestsFile(data), 0);
        world = std::make_unique<CGRWorld>(device, camera, setup);
        EXPECT_EQ(world->Init(), expected);
        // High over the middle of the map (the world's start placed it elsewhere), looking
        // nearly straight down.
        camera.SetFromAngles({50000.0f, 50000.0f, 30000.0f}, 0.0f, -1.5f);
        return static_cast<CGWA_Forest*>(world->FindAddOn(ADDON_FOREST));
    }
    // One frame: the grid's view, then the passes.
    void Frame()
    {
        world->Update();
        world->Render();
    }
    size_t Count(const std::string& prefix) const
    {
        return static_cast<size_t>(std::count_if(device.calls.begin(), device.calls.end(),
                                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_working;
    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    std::unique_ptr<CGRWorld> world;
};

TEST_F(ForestLayerTest, TheDensitySettingGivesTheStrideAndZeroOrLessIsNoForest)
{
    struct TCase
    {
        float density, stride;
        uint32_t drawnPerCell;
    };
    for (const TCase c : {TCase{0.5f, 2.0f, 2}, TCase{2.0f, 1.0f, 4}, TCase{1.0f, 1.0f, 4}, TCase{0.25f, 4.0f, 1}})
    {
        setup.detail.forestsDensity = c.density;
        CGWA_Forest* forest = Build(Forest(4));
        ASSERT_TRUE(forest);
        EXPECT_FLOAT_EQ(forest->Stride(), c.stride) << c.density;
        Frame();
        const auto visible = static_cast<uint32_t>(forest->Window().VisibleCells());
        EXPECT_GT(visible, 100u);
        EXPECT_EQ(forest->Window().DrawnTrees(), visible * c.drawnPerCell) << c.density;
    }
    for (const float none : {0.0f, -1.0f})
    {
        setup.detail.forestsDensity = none;
        device.calls.clear();
        CGWA_Forest* forest = Build(Forest(4));
        Frame();
        EXPECT_TRUE(forest->Data().cells.empty()) << none << ": nothing is read";
        EXPECT_EQ(forest->TreeCount(), 0u) << none;
        EXPECT_EQ(Count("forest"), 0u) << none << ": no buffer, no draw";
        EXPECT_TRUE(world->Pass(PASS_FOREST).addOns.empty());
    }
}

// Woods in the map's eastern half on flat ground at 200 m, no road, nothing impassable.
class CEastWoods final : public CForestGround
{
public:
    float Density(float u, float) const override { return u > 0.5f ? 1.0f : 0.0f; }
    float GroundHeight(float, float) const override { return 200.0f; }
    bool Impassable(float, float) const override { return false; }
    bool RoadWithin(float, float, float) const override { return false; }
};

TEST_F(ForestLayerTest, TheSetUpsSwitchOrAMissingFileMakesTheFileFromTheRunningGround)
{
    CEastWoods ground;
    g_pForestGround = &ground;
    world = std::make_unique<CGRWorld>(device, camera, setup);
    ASSERT_EQ(world->Init(), 0);
    const auto* made = static_cast<CGWA_Forest*>(world->FindAddOn(ADDON_FOREST));
    ASSERT_EQ(made->Data().cells.size(), size_t{kCells * kCells}) << "a missing file is made";
    const size_t planted = made->TreeCount();
    size_t west = 0;
    for (int32_t row = 0; row < kCells; ++row)
        for (int32_t column = 0; column < kCells / 2 - 1; ++column)
            west += made->Data().cells[size_t(row) * kCells + size_t(column)].count;
    EXPECT_GT(planted, 20 * west) << "the woods stand in the east";

    // The switch remakes it over a file that is there.
    ASSERT_EQ(WriteForestsFile(Forest(1)), 0);
    setup.precalcs.createForestsFile = 1;
    world = std::make_unique<CGRWorld>(device, camera, setup);
    ASSERT_EQ(world->Init(), 0);
    EXPECT_EQ(static_cast<CGWA_Forest*>(world->FindAddOn(ADDON_FOREST))->TreeCount(), planted);
}

TEST_F(ForestLayerTest, AFileThatDoesNotFitTheMapStopsInitNamingIt)
{
    struct TCase
    {
        const char* what;
        TForestData data;
    };
    TForestData outOfOrder = Forest(2);
    outOfOrder.cells[5].first = 0;
    const TCase cases[] = {{"another map's cells", Forest(2, 100)}, {"ranges out of cell order", outOfOrder}};
    for (const TCase& c : cases)
    {
        CGWA_Forest* forest = Build(c.data, 1);
        ASSERT_TRUE(forest) << c.what;
        EXPECT_NE(forest->Error().find("DATA/GRAPHICS/TERRAIN/Forests.DAT"), std::string::npos)
            << c.what << ": " << forest->Error();
        EXPECT_TRUE(forest->Data().cells.empty()) << c.what;
    }
}

// The trees stay in the file until their cell comes into view: a cell whose records are damaged
// (a kind beyond 8) is left without trees, and the others are drawn.
TEST_F(ForestLayerTest, ADamagedCellIsLeftWithoutTreesWhenItComesIntoViewAndTheOthersAreDrawn)
{
    TForestData data = Forest(2);
    for (int32_t cell = 0; cell < kCells * kCells; cell += 2)
        for (uint32_t k = 0; k < 2; ++k)
            data.trees[data.cells[size_t(cell)].first + k].kind = 9;
    CGWA_Forest* forest = Build(data);
    ASSERT_TRUE(forest);
    EXPECT_TRUE(forest->Error().empty()) << forest->Error();
    EXPECT_EQ(forest->TreeCount(), 2u * kCells * kCells);
    Frame();
    const auto visible = static_cast<uint64_t>(forest->Window().VisibleCells());
    ASSERT_GT(visible, 100u);
    EXPECT_EQ(device.forestVerticesWritten, visible * 2 * 3);
    // Every other cell's trees, give or take the cells at the window's edges.
    EXPECT_GT(device.forestTreeVertices, device.forestVerticesWritten / 3);
    EXPECT_LT(device.forestTreeVertices, device.forestVerticesWritten * 2 / 3);
}

TEST_F(ForestLayerTest, OnlyCellsComingIntoViewAreWrittenAndAResetWritesThemAllAgain)
{
    CGWA_Forest* forest = Build(Forest(4));
    Frame();
    const uint64_t first = forest->TreesWritten();
    const auto visible = static_cast<uint64_t>(forest->Window().VisibleCells());
    EXPECT_EQ(first, visible * 4u);
    EXPECT_EQ(Count("forest draw 0 "), 1u) << "the trees in pass 5";
    EXPECT_EQ(device.forestSetup.vertices, visible * 4u * 3u);

    Frame();
    EXPECT_EQ(forest->TreesWritten(), first) << "a still camera writes nothing";

    // One forest cell east: the column that comes in is written, nothing else.
    camera.SetFromAngles({50000.0f + 1562.5f, 50000.0f, 30000.0f}, 0.0f, -1.5f);
    camera.UpdateClipFlags();
    Frame();
    const uint64_t moved = forest->TreesWritten() - first;
    EXPECT_GT(moved, 0u);
    EXPECT_LE(moved, 33u * 4u) << "at most the column that came in";
    EXPECT_EQ(forest->Window().CornerColumn(), 17);

    device.forestBufferLost = true;
    Frame();
    EXPECT_EQ(forest->TreesWritten(), first + moved + static_cast<uint64_t>(forest->Window().DrawnTrees()))
        << "a reset's lost buffer is written again";
}

TEST_F(ForestLayerTest, AWindowNeedingMoreThanTheBufferGrowsIt)
{
    // Heavy woods around the camera's cell, more than the first buffer holds.
    TForestData data;
    for (int32_t row = 0; row < kCells; ++row)
        for (int32_t column = 0; column < kCells; ++column)
        {
            const uint32_t count = std::abs(row - 32) <= 10 && std::abs(column - 32) <= 10 ? 1800 : 0;
            data.cells.push_back({static_cast<uint32_t>(data.trees.size()), count});
            data.trees.resize(data.trees.size() + count, TForestTree{100, 100, 9000, 40, 50, 60, 2, 0, 0});
        }
    CGWA_Forest* forest = Build(data);
    Frame();
    ASSERT_GT(forest->Window().DrawnTrees() * 3u, CGWA_Forest::kInitialVertices);
    EXPECT_EQ(forest->Regrowths(), 1u);
    EXPECT_EQ(forest->Capacity(), forest->Window().DrawnTrees() * 3u + CGWA_Forest::kRegrowthVertices);
    EXPECT_EQ(Count("forest buffer "), 2u);
    EXPECT_EQ(forest->Window().UsedVertices(), forest->Window().DrawnTrees() * 3u) << "packed from 0";
}

TEST_F(ForestLayerTest, TheReducedSceneAndTheSimpleTerrainDrawNoTrees)
{
    CGWA_Forest* forest = Build(Forest(1));
    auto* terrain = static_cast<CGWA_Terrain*>(world->FindAddOn(ADDON_TERRAIN));
    ASSERT_TRUE(terrain);
    terrain->simpleTerrain = 1;
    Frame();
    EXPECT_EQ(Count("forest draw"), 0u);
    terrain->simpleTerrain = 0;
    CVisualizationMgr vis(setup);
    vis.reducedScene = 1;
    Frame();
    EXPECT_EQ(Count("forest draw"), 0u);
    vis.reducedScene = 0;
    Frame();
    EXPECT_EQ(Count("forest draw"), 1u);
    EXPECT_TRUE(forest->DrawsThisFrame());
}
} // namespace
