// Speed of following a moving unit with a long move arrow (40,000 units, 199 steps): the re-aim
// along the arrow's line, which moves one vertex pair and starts the draw later, beside laying the
// whole ribbon out again from the same start, in the same run. No graphic world runs, so nothing
// is drawn and the ground is flat. The end prints how many times faster the re-aim is and what
// share of a 16.7 ms frame each costs.
#include "Graphics/Visual/VI_MoveArrow.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
constexpr float kArrowLength = 40000.0f;
// The re-aim point walks this far each time and starts over before it reaches the head.
constexpr float kWalk = 1.0f;
constexpr float kWalkEnd = kArrowLength - 1000.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;

void ReAimAlongTheLine(benchmark::State& state)
{
    CVI_MoveArrow arrow;
    arrow.Init({0.0f, 0.0f}, {kArrowLength, 0.0f}, 0xFF10FF10u);
    float x = 0.0f;
    for (auto _ : state)
    {
        x += kWalk;
        if (x > kWalkEnd)
        {
            state.PauseTiming();
            x = kWalk;
            arrow.Init({0.0f, 0.0f}, {kArrowLength, 0.0f}, 0xFF10FF10u);
            state.ResumeTiming();
        }
        arrow.SetPendingStart({x, 0.0f});
        arrow.PrepareRender();
        benchmark::DoNotOptimize(arrow.Progress());
    }
    if (arrow.Hidden())
        state.SkipWithError("the arrow hid itself");
}
BENCHMARK(ReAimAlongTheLine);

void LayOutAgain(benchmark::State& state)
{
    CVI_MoveArrow arrow;
    arrow.Init({0.0f, 0.0f}, {kArrowLength, 0.0f}, 0xFF10FF10u);
    for (auto _ : state)
    {
        arrow.SetPendingEnd({kArrowLength, 0.0f});
        arrow.PrepareRender();
        benchmark::DoNotOptimize(arrow.Ribbon().VertexCount());
    }
    if (arrow.Ribbon().Steps() != 199)
        state.SkipWithError("the arrow has another number of steps");
}
BENCHMARK(LayOutAgain);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(
        argc, argv, "ReAimAlongTheLine", "LayOutAgain",
        [](double reAim, double layOut)
        {
            std::printf("The re-aim is %.0f times as fast as a new layout; per arrow and frame they take %.4f%% and "
                        "%.4f%% of a 16.7 ms frame.\n",
                        layOut / reAim, 100.0 * reAim / kFrameSeconds, 100.0 * layOut / kFrameSeconds);
        });
}
