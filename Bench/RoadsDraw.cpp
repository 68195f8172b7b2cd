// The drawn roads' work on the processor in one close-up frame: the detailed strips of the road
// cells in view, with four visible cells (each stays in its strip slot from frame to frame)
// beside nine (more cells than slots, so the least recently drawn are rebuilt and copied to the
// device again every frame). Each visible cell holds a dense knot of roads; the device copies a
// rebuilt slot's vertices as an upload would and records each draw.
#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "CommandListDevice.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWARoads.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kMapSide = 400000.0f;
constexpr float kRoadCell = 25000.0f;
// The 3 x 3 road cells in view, from this corner.
constexpr int32_t kFirstCell = 6;
constexpr int32_t kRoadsPerCell = 12;
constexpr float kFrameSeconds = 0.0167f;

// A world over the map with its roads layer baked: in each of the nine cells, roads across it.
struct TRoadsScene
{
    TRoadsScene()
    {
        TCameraHooks hooks;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = {0.0f, 0.0f, kMapSide, kMapSide};
            return true;
        };
        camera.Init(setup.camera, std::move(hooks));
        world = std::make_unique<CGRWorld>(device, camera, setup);
        if (world->Init() != 0)
            std::fprintf(stderr, "the bench's world did not start\n");
        std::unique_ptr<CGRWorldAddOn> addOn = CreateAddOn(ADDON_ROADS);
        roads = static_cast<CGWA_Roads*>(addOn.get());
        roads->Init();
        world->AddAddOn(std::move(addOn));
        roads->ResetCells();
        CRandom random(666);
        for (int32_t row = kFirstCell; row < kFirstCell + 3; ++row)
            for (int32_t column = kFirstCell; column < kFirstCell + 3; ++column)
                for (int32_t i = 0; i < kRoadsPerCell; ++i)
                {
                    const float x = column * kRoadCell + 500.0f, y = row * kRoadCell + 1000.0f + 1800.0f * i;
                    roads->BuildMesh({{x, y, 0.0f}, {x + 12000.0f, y + 900.0f, 0.0f}, {x + 24000.0f, y, 0.0f}}, random,
                                     nullptr);
                }
        roads->BuildCellBuffers(nullptr);
        camera.SetFromVectors({175000.0f, 175000.0f, 3000.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                              {0.0f, 1.0f, 0.0f});
    }

    // The visibility cells over the first `side` x `side` of the nine road cells.
    std::vector<TVisCell> CellsInView(int32_t side) const
    {
        std::vector<TVisCell> cells;
        for (int32_t row = 2 * kFirstCell; row < 2 * (kFirstCell + side); ++row)
            for (int32_t column = 2 * kFirstCell; column < 2 * (kFirstCell + side); ++column)
            {
                TVisCell cell;
                cell.column = column;
                cell.row = row;
                cells.push_back(cell);
            }
        return cells;
    }

    CSetup setup;
    CCamera camera;
    CCommandListDevice device;
    std::unique_ptr<CGRWorld> world;
    CGWA_Roads* roads = nullptr;
};

TRoadsScene& Scene()
{
    static TRoadsScene* scene = new TRoadsScene();
    return *scene;
}

// One frame: the grid's notification of the cells in view, then the roads pass.
void DetailedRoadsFrame(benchmark::State& state)
{
    TRoadsScene& scene = Scene();
    std::vector<TVisCell> cells = scene.CellsInView(static_cast<int32_t>(state.range(0)));
    std::vector<TVisCell*> pointers;
    for (TVisCell& cell : cells)
        pointers.push_back(&cell);
    for (auto _ : state)
    {
        g_frameClock.Advance(kFrameSeconds);
        scene.device.commands.clear();
        scene.roads->CellsFullyVisible(pointers);
        scene.roads->Draw(PASS_ROADS);
        benchmark::DoNotOptimize(scene.device.commands.data());
    }
    state.counters["road cells"] = static_cast<double>(state.range(0) * state.range(0));
    state.counters["draws"] = static_cast<double>(scene.device.commands.size());
}
BENCHMARK(DetailedRoadsFrame)->Arg(2)->Arg(3);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            const double ratio = TimeRatio(reporter, "DetailedRoadsFrame/2", "DetailedRoadsFrame/3");
            const auto nine = reporter.times.find("DetailedRoadsFrame/3");
            if (ratio <= 0.0 || nine == reporter.times.end())
                return;
            std::printf("Nine visible road cells take %.1f times the frame of four, %.1f%% of a 16.7 ms frame.\n",
                        ratio, 100.0 * nine->second / kFrameSeconds);
        });
}
