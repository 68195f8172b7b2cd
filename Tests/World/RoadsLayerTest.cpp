// The roads layer in a graphic world on the recording device: its set-up (cells over the grid,
// own indices, the roads pass), the bake, the coarse draws above zoom 0.6 and the detailed ones
// at and below it, cells queued once and skipped when empty, the four strip slots reused least
// recently drawn first, strips longer than the own indices drawn in pieces, an odd grid's border
// cells, and a bad cache section refused.
#include "Base/DataFile.h"
#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWARoads.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using WorldTest::CellPointers;
using WorldTest::CountCalls;
using WorldTest::CRecordingWorldDevice;
using WorldTest::VisCells;

constexpr float kRoadCell = 25000.0f;

class RoadsLayer : public testing::Test
{
protected:
    RoadsLayer() { g_frameClock = TFrameClock{}; }
    ~RoadsLayer() override
    {
        world.reset();
        g_frameClock = TFrameClock{};
    }

    // A world over a map of the size, with its roads layer made and initialised as the road
    // builder makes it, the calls so far forgotten.
    CGWA_Roads& Start(float width = 100000.0f, float height = 100000.0f)
    {
        TCameraHooks hooks;
        hooks.mapRect = [width, height](TRectF& rect)
        {
            rect = {0.0f, 0.0f, width, height};
            return true;
        };
        camera.Init(setup.camera, std::move(hooks));
        world = std::make_unique<CGRWorld>(device, camera, setup);
        EXPECT_EQ(world->Init(), 0);
        std::unique_ptr<CGRWorldAddOn> addOn = CreateAddOn(ADDON_ROADS);
        roads = static_cast<CGWA_Roads*>(addOn.get());
        EXPECT_EQ(roads->Init(), 0);
        world->AddAddOn(std::move(addOn));
        return *roads;
    }
    // Bakes roads: each a straight line of its two ends.
    void Bake(const std::vector<std::pair<TVec3, TVec3>>& lines)
    {
        roads->ResetCells();
        CRandom random(666);
        for (const auto& [from, to] : lines)
            roads->BuildMesh({from, to}, random, nullptr);
        EXPECT_EQ(roads->BuildCellBuffers(nullptr), 0);
        device.calls.clear();
    }
    // The camera straight down from `height` over a point.
    void LookDown(float x, float y, float height)
    {
        camera.SetFromVectors({x, y, height}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    }
    // The camera straight down at exactly zoom scale 0.6.
    void LookDownAtDetailZoom()
    {
        float height = (CGWA_Roads::kDetailZoom - 0.1f) / 0.00003f;
        LookDown(50000.0f, 50000.0f, height);
        for (int32_t i = 0; i < 64 && camera.ZoomScale() != CGWA_Roads::kDetailZoom; ++i)
        {
            height = camera.ZoomScale() < CGWA_Roads::kDetailZoom ? std::nextafter(height, 1e9f)
                                                                  : std::nextafter(height, 0.0f);
            LookDown(50000.0f, 50000.0f, height);
        }
        ASSERT_EQ(camera.ZoomScale(), CGWA_Roads::kDetailZoom);
    }
    // Queues the road cells under the visibility cells and draws the roads pass; the calls.
    std::vector<std::string> DrawCells(std::initializer_list<std::pair<int32_t, int32_t>> visCells)
    {
        std::vector<TVisCell> cells = VisCells(visCells);
        const std::vector<TVisCell*> pointers = CellPointers(cells);
        device.calls.clear();
        roads->CellsFullyVisible(pointers);
        roads->CellsPartlyVisible(pointers);
        roads->Draw(PASS_ROADS);
        std::vector<std::string> calls;
        calls.swap(device.calls);
        return calls;
    }
    // A short road in the middle of road cell (column, row).
    static std::pair<TVec3, TVec3> RoadIn(int32_t column, int32_t row, float length = 500.0f)
    {
        const float x = column * kRoadCell + 1000.0f, y = row * kRoadCell + 1000.0f;
        return {{x, y, 0.0f}, {x + length, y, 0.0f}};
    }

    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    std::unique_ptr<CGRWorld> world;
    CGWA_Roads* roads = nullptr;
};

TEST_F(RoadsLayer, InitSetsTheCellsTheOwnIndicesAndThePass)
{
    CGWA_Roads& layer = Start(100000.0f, 100000.0f);
    EXPECT_EQ(layer.Mesh().Columns(), 4);
    EXPECT_EQ(layer.Mesh().Rows(), 4);
    EXPECT_FALSE(layer.Built());
    const std::vector<uint16_t>& indices = device.roadIndices;
    ASSERT_EQ(indices.size(), 61440u);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
              (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}));
    EXPECT_EQ(indices.back(), 20481);
    const std::vector<CGRWorldAddOn*>& pass = world->Pass(PASS_ROADS).addOns;
    EXPECT_NE(std::find(pass.begin(), pass.end(), &layer), pass.end());
    EXPECT_EQ(world->FindAddOn(ADDON_ROADS), &layer);

    Bake({RoadIn(0, 0), RoadIn(1, 1, 300.0f)});
    EXPECT_TRUE(layer.Built());
    layer.ResetCells();
    EXPECT_FALSE(layer.Built());
    CRandom random(666);
    layer.BuildMesh({RoadIn(0, 0).first, RoadIn(0, 0).second}, random, nullptr);
    EXPECT_EQ(layer.BuildCellBuffers(nullptr), 0);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"road buffer 4", "road quads 1"}));
}

TEST_F(RoadsLayer, ZoomAboveDetailDrawsCoarseQuadsAtAndBelowItDrawsStrips)
{
    Start();
    Bake({RoadIn(0, 0), RoadIn(0, 0, 200.0f), RoadIn(2, 1)});
    const struct
    {
        const char* name;
        float height; // 0: exactly zoom 0.6
        std::vector<std::string> calls;
    } cases[] = {
        {"far", 40000.0f, {"roads", "road quads of 12 from 0 2", "road quads of 12 from 2 1", "roads end"}},
        {"exactly 0.6",
         0.0f,
         {"roads", "road buffer 44", "road strip of 44 from 0 22", "road buffer 28", "road strip of 28 from 0 14",
          "roads end"}},
    };
    for (const auto& c : cases)
    {
        if (c.height > 0.0f)
            LookDown(50000.0f, 50000.0f, c.height);
        else
            LookDownAtDetailZoom();
        // Two visibility cells over road cell (0, 0), one over (2, 1), one over an empty cell.
        EXPECT_EQ(DrawCells({{0, 0}, {1, 1}, {4, 2}, {7, 7}}), c.calls) << c.name;
        for (const TRoadCell& cell : roads->Mesh().Cells())
            EXPECT_EQ(cell.queued, 0) << c.name << ": every queued byte is cleared";
        EXPECT_EQ(roads->QueuedCells(), 0u) << c.name;
    }
}

TEST_F(RoadsLayer, FourSlotsKeepTheirCellsAndAFifthTakesTheLeastRecentlyDrawn)
{
    Start();
    Bake({RoadIn(0, 0), RoadIn(1, 0), RoadIn(2, 0), RoadIn(3, 0), RoadIn(0, 1)});
    LookDown(50000.0f, 50000.0f, 1000.0f);
    const struct
    {
        float time;
        std::initializer_list<std::pair<int32_t, int32_t>> cells;
        size_t rebuilt;
    } frames[] = {
        {1.0f, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, 4},
        {2.0f, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, 0},
        // Cell (0, 1) takes slot 2, drawn least recently; then (2, 0) comes back into slot 0, the
        // lowest of those drawn least recently.
        {3.0f, {{0, 0}, {2, 0}, {6, 0}}, 0},
        {4.0f, {{0, 2}}, 1},
        {5.0f, {{4, 0}, {6, 0}}, 1},
    };
    for (const auto& f : frames)
    {
        g_frameClock.totalSeconds = f.time;
        const std::vector<std::string> calls = DrawCells(f.cells);
        EXPECT_EQ(CountCalls(calls, "road buffer"), f.rebuilt) << "frame at " << f.time;
        EXPECT_EQ(CountCalls(calls, "road strip"), f.cells.size()) << "frame at " << f.time;
    }
    const CRoadsMesh& mesh = roads->Mesh();
    const struct
    {
        const TRoadCell* cell;
        float stamp;
    } slots[] = {
        {&mesh.Cell(2, 0), 5.0f}, {&mesh.Cell(1, 0), 3.0f}, {&mesh.Cell(0, 1), 4.0f}, {&mesh.Cell(3, 0), 5.0f}};
    for (int32_t i = 0; i < CGWA_Roads::kStripSlots; ++i)
    {
        EXPECT_EQ(roads->Slot(i).cell, slots[i].cell) << i;
        EXPECT_EQ(roads->Slot(i).stamp, slots[i].stamp) << i;
    }
}

TEST_F(RoadsLayer, AStripLongerThanTheOwnIndicesIsDrawnInPiecesSharingAPoint)
{
    Start();
    // Twenty-two roads of 24,000 units in one cell: 482 points and two markers each.
    std::vector<std::pair<TVec3, TVec3>> lines;
    for (int32_t i = 0; i < 22; ++i)
        lines.push_back({{200.0f, 200.0f + 1000.0f * i, 0.0f}, {24200.0f, 200.0f + 1000.0f * i, 0.0f}});
    Bake(lines);
    const size_t points = roads->Mesh().Cell(0, 0).points.size();
    ASSERT_EQ(points, 22u * 484u);
    LookDown(50000.0f, 50000.0f, 1000.0f);
    EXPECT_EQ(DrawCells({{1, 1}}),
              (std::vector<std::string>{"roads", "road buffer " + std::to_string(2 * points),
                                        "road strip of " + std::to_string(2 * points) + " from 0 10241",
                                        "road strip of " + std::to_string(2 * points) + " from 10240 " +
                                            std::to_string(points - 10240),
                                        "roads end"}));
}

TEST_F(RoadsLayer, AnOddGridsLastVisibilityCellsDrawTheLastRoadCell)
{
    // 5 x 3 visibility cells: 2 x 1 road cells.
    Start(62500.0f, 37500.0f);
    ASSERT_EQ(roads->Mesh().Columns(), 2);
    ASSERT_EQ(roads->Mesh().Rows(), 1);
    Bake({{{60000.0f, 36000.0f, 0.0f}, {60400.0f, 36000.0f, 0.0f}}, RoadIn(0, 0)});
    EXPECT_EQ(roads->Mesh().Cell(1, 0).quadCount, 1) << "points beyond the last cell are clamped into it";
    LookDown(30000.0f, 20000.0f, 40000.0f);
    EXPECT_EQ(DrawCells({{4, 2}, {3, 1}}),
              (std::vector<std::string>{"roads", "road quads of 8 from 1 1", "roads end"}));
}

TEST_F(RoadsLayer, ABadCacheSectionLeavesNothingToDraw)
{
    Start();
    TDataFile empty;
    empty.usePack = 0;
    EXPECT_EQ(roads->ReadSegments(empty), 1);
    EXPECT_FALSE(roads->Built());
    LookDown(50000.0f, 50000.0f, 40000.0f);
    EXPECT_TRUE(DrawCells({{0, 0}}).empty());
    EXPECT_EQ(roads->Mesh().Cell(0, 0).queued, 0);
    EXPECT_EQ(roads->QueuedCells(), 0u);
}
} // namespace
