// The developer tools' cost beside what they stand for: a meter's start and stop beside the two
// counter reads they wrap (goal: within 1.5x), and a frame of 1,000 debug text lines and 10,000
// 3D lines queued, drawn and cleared beside drawing the same from one prepared array (goal:
// within 2x). Drawing goes to a device that only records the call.
#include "Base/HiResClock.h"
#include "CommandListDevice.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/PerfMeters.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTextLines = 1000;
constexpr int kLines3D = 10000;

void MeterStartStop(benchmark::State& state)
{
    THiResClock clock;
    clock.frequency = 1000000000;
    clock.frequencyF = 1e9f;
    CPerfMeters meters(clock);
    for (auto _ : state)
    {
        meters.Start(PERF_PFM_0);
        meters.Stop(PERF_PFM_0);
    }
    meters.EndFrame(1);
}
BENCHMARK(MeterStartStop);

void TwoCounterReads(benchmark::State& state)
{
    THiResClock clock;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(clock.ReadCounter());
        benchmark::DoNotOptimize(clock.ReadCounter());
    }
}
BENCHMARK(TwoCounterReads);

void QueueDrawClearFrame(benchmark::State& state)
{
    CDebugDrawMgr debug;
    CCommandListDevice device;
    std::vector<TVec3> points;
    std::vector<uint32_t> colours;
    for (auto _ : state)
    {
        for (int i = 0; i < kTextLines; ++i)
            debug.DebugText(10, i, 0xFFFFFFFFu, "Line %d of the frame", i);
        for (int i = 0; i < kLines3D; ++i)
            debug.AddDebugLine3D({static_cast<float>(i), 0, 0}, {static_cast<float>(i), 100, 0}, 0xFF00FF00u);
        // What the traces pass does with the lines: one array of points and colours, one draw.
        points.clear();
        colours.clear();
        for (const TDebugLine3D& line : debug.Lines3D())
        {
            points.push_back(line.a);
            points.push_back(line.b);
            colours.push_back(line.colour);
        }
        device.DrawLines3D(static_cast<uint32_t>(colours.size()), points.data(), colours.data());
        benchmark::DoNotOptimize(debug.Texts().data());
        debug.ClearFrame();
    }
}
BENCHMARK(QueueDrawClearFrame);

void DrawPreparedArray(benchmark::State& state)
{
    CCommandListDevice device;
    std::vector<TVec3> points;
    std::vector<uint32_t> colours;
    for (int i = 0; i < kLines3D; ++i)
    {
        points.push_back({static_cast<float>(i), 0, 0});
        points.push_back({static_cast<float>(i), 100, 0});
        colours.push_back(0xFF00FF00u);
    }
    std::vector<std::string> texts(kTextLines, "Line 0 of the frame");
    for (auto _ : state)
    {
        device.DrawLines3D(static_cast<uint32_t>(colours.size()), points.data(), colours.data());
        benchmark::DoNotOptimize(texts.data());
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(DrawPreparedArray);
} // namespace

BENCHMARK_MAIN();
