// The developer tools' cost beside what they stand for: a meter's start and stop beside the two
// counter reads they wrap (goal: within 1.5x), and a frame of 1,000 debug text lines and 10,000
// 3D lines queued, drawn and cleared beside drawing the same from one prepared array (goal:
// within 2x). Both sides draw alike: the lines to a device that copies their points and colours
// into a vertex array as the program's device does, the text's characters into one buffer.
#include "Base/HiResClock.h"
#include "CommandListDevice.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/PerfMeters.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kTextLines = 1000;
constexpr int kLines3D = 10000;

// Drawing a line of text, as far as the benchmarks go: its characters copied out.
void DrawText(std::vector<char>& drawn, const std::string& text)
{
    drawn.insert(drawn.end(), text.begin(), text.end());
}

void MeterStartStop(benchmark::State& state)
{
    THiResClock clock;
    clock.frequency = 1000000000;
    clock.frequencyF = 1e9f;
    CPerfMeters meters(clock);
    // A meter of the sections only times while the massive measures are on.
    meters.SetMassive(true);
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
    std::vector<char> drawn;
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
        drawn.clear();
        for (const TDebugText& text : debug.Texts())
            DrawText(drawn, text.text);
        benchmark::DoNotOptimize(drawn.data());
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
    std::vector<std::string> texts;
    for (int i = 0; i < kTextLines; ++i)
        texts.push_back("Line " + std::to_string(i) + " of the frame");
    std::vector<char> drawn;
    for (auto _ : state)
    {
        device.DrawLines3D(static_cast<uint32_t>(colours.size()), points.data(), colours.data());
        drawn.clear();
        for (const std::string& text : texts)
            DrawText(drawn, text);
        benchmark::DoNotOptimize(drawn.data());
        benchmark::DoNotOptimize(device.colourVertices.data());
    }
}
BENCHMARK(DrawPreparedArray);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            std::printf("A meter's start and stop over two counter reads (goal: at most 1.5): %.2fx\n",
                        TimeRatio(reporter, "TwoCounterReads", "MeterStartStop"));
            std::printf("A frame of debug text and lines queued, drawn and cleared over drawing them prepared "
                        "(goal: at most 2): %.2fx\n",
                        TimeRatio(reporter, "DrawPreparedArray", "QueueDrawClearFrame"));
        });
}
