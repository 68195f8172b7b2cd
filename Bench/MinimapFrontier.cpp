// The minimap frontier's rebuild on the 400 km map's domination grid (160 x 160 cells of 2500 m)
// with a winding front from north to south and a few pockets, laid over a 194-pixel map: the
// whole rebuild (masks, shapes, the line list cleared and filled) beside the mask pass alone.
// The summary prints their ratio (goal: within 3) and the rebuild's share of a 16.7 ms frame.
#include "Game/DominationGrid.h"
#include "Game/FrontierShapes.h"
#include "Game/Hud/MinimapLayer.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "MemoryDrawDevice.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr float kMapSize = 400000.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct TScene
{
    TScene()
        : blocks(
              device, [](int32_t) -> const CFont* { return nullptr; }, nullptr)
    {
        grid.Init(TRectF{0.0f, 0.0f, kMapSize, kMapSize}, nullptr);
        for (int32_t c = 0; c < grid.Columns(); ++c)
            for (int32_t r = 0; r < grid.Rows(); ++r)
            {
                // The Axis east of a front that winds across the middle, with pockets on both sides.
                const double front = 80.0 + 18.0 * std::sin(r * 0.09) + 7.0 * std::sin(r * 0.31);
                const bool pocket = ((c / 9) * 7 + (r / 11) * 3) % 17 == 0;
                grid.Cell(c, r)->side = (c >= front) != pocket ? 1 : 0;
            }
        lines = blocks.CreateLines(5, nullptr);
    }
    ~TScene() { blocks.DeleteVisual(lines); }

    CMemoryDevice device;
    CDrawBlockMgr blocks;
    CDominationGrid grid;
    TFrontierMasks masks;
    CV2D_Lines* lines = nullptr;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

void MaskPass(benchmark::State& state)
{
    TScene& scene = Scene();
    for (auto _ : state)
    {
        ComputeFrontierMasks(scene.grid, scene.masks);
        benchmark::DoNotOptimize(scene.masks.held.data());
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = static_cast<double>(scene.masks.held.size());
}

void FrontierRebuild(benchmark::State& state)
{
    TScene& scene = Scene();
    for (auto _ : state)
    {
        CMML_Domination::LayLines(scene.grid, scene.masks, *scene.lines, {194, 194});
        benchmark::DoNotOptimize(scene.lines->Lines().data());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = static_cast<double>(scene.lines->Lines().size());
}
} // namespace

BENCHMARK(MaskPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrontierRebuild)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(
        argc, argv, "MaskPass", "FrontierRebuild",
        [](double masks, double rebuild)
        {
            std::printf("frontier rebuild / mask pass: %.2f (goal: within 3)\n", rebuild / masks);
            std::printf("frontier rebuild: %.3f %% of a 16.7 ms frame\n", 100.0 * rebuild / kFrameSeconds);
        });
}
