// Speed of keeping the forest's vertex buffer up to date: the window's update for a one-cell
// move of the camera (only the column that comes into view is written, the one that leaves
// cleared) beside writing every visible cell of the 33 x 33 window anew, in the same run, over
// a map of 256 x 256 cells of 100 trees each written into a buffer in memory. The summary prints
// how many times faster the move is (the goal is 10 or more).
#include "Graphics/World/ForestWindow.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int32_t kSide = 256;
constexpr uint32_t kTreesPerCell = 100;

struct TScene
{
    TScene()
    {
        for (int32_t cell = 0; cell < kSide * kSide; ++cell)
        {
            data.cells.push_back({static_cast<uint32_t>(data.trees.size()), kTreesPerCell});
            for (uint32_t k = 0; k < kTreesPerCell; ++k)
                data.trees.push_back({static_cast<uint16_t>(k * 600), static_cast<uint16_t>(k * 300), 9000, 50, 60, 80,
                                      static_cast<uint8_t>(k % 9), 0x5A, 0});
        }
        buffer.resize(size_t{CForestWindow::kSide} * CForestWindow::kSide * kTreesPerCell * 3 * 2);
        write = [this](uint32_t first, const TForestVertex* vertices, uint32_t count)
        { std::copy_n(vertices, count, buffer.begin() + first); };
    }

    TForestData data;
    std::vector<TForestVertex> buffer;
    CForestWindow::TWriter write;
    const CForestWindow::TVisible all = [](int32_t, int32_t) { return true; };
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

// The camera steps one cell east (and back at the map's edge) each iteration.
void OneCellMove(benchmark::State& state)
{
    TScene& scene = Scene();
    CForestWindow window;
    window.Reset(&scene.data, kSide, kSide);
    int32_t column = 40;
    window.Update(column, 128, scene.all, static_cast<uint32_t>(scene.buffer.size()), scene.write);
    int32_t step = 1;
    for (auto _ : state)
    {
        if (column + step > kSide - 40 || column + step < 40)
            step = -step;
        column += step;
        window.Update(column, 128, scene.all, static_cast<uint32_t>(scene.buffer.size()), scene.write);
        benchmark::DoNotOptimize(scene.buffer.data());
    }
    state.counters["trees written"] = static_cast<double>(window.TreesWritten());
}
BENCHMARK(OneCellMove);

// Every visible cell written anew, packed from the start of the buffer.
void RewriteAll(benchmark::State& state)
{
    TScene& scene = Scene();
    CForestWindow window;
    window.Reset(&scene.data, kSide, kSide);
    window.Update(128, 128, scene.all, static_cast<uint32_t>(scene.buffer.size()), scene.write);
    for (auto _ : state)
    {
        window.RewriteAll(scene.write);
        benchmark::DoNotOptimize(scene.buffer.data());
    }
    state.counters["trees written"] = static_cast<double>(window.TreesWritten());
}
BENCHMARK(RewriteAll);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "OneCellMove", "RewriteAll",
                                    [](double move, double all)
                                    {
                                        std::printf("A one-cell move takes 1/%.1f of rewriting every visible cell "
                                                    "(goal: 10 or more); %.3f ms against %.3f ms.\n",
                                                    all / move, move * 1e3, all * 1e3);
                                    });
}
