// Speed of following a moving unit with a long move arrow (40,000 units, 199 steps): the re-aim
// along the arrow's line, which moves one vertex pair and starts the draw later, beside laying the
// whole ribbon out again from the same start, in the same run. No graphic world runs, so nothing
// is drawn and the ground is flat. The end prints how many times faster the re-aim is and what
// share of a 16.7 ms frame each costs.
#include "Graphics/Visual/VI_MoveArrow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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

// The console's report, keeping each benchmark's time per iteration (seconds) for the summary.
class CRatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    std::map<std::string, double> seconds;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto reAim = reporter.seconds.find("ReAimAlongTheLine");
    const auto layOut = reporter.seconds.find("LayOutAgain");
    if (reAim != reporter.seconds.end() && layOut != reporter.seconds.end() && reAim->second > 0.0)
        std::printf("The re-aim is %.0f times as fast as a new layout; per arrow and frame they take %.4f%% and "
                    "%.4f%% of a 16.7 ms frame.\n",
                    layOut->second / reAim->second, 100.0 * reAim->second / kFrameSeconds,
                    100.0 * layOut->second / kFrameSeconds);
    benchmark::Shutdown();
    return 0;
}
