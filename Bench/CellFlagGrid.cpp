// Speed of the terrain attribute grid's lookup: GetByteAt over a million world positions of a
// 2048 x 2048 grid (cells of 100 units from a corner off the world origin) beside a plain index of
// the same cells (divide, convert, index, with no checks), in the same run and over the same
// positions, all on the map since the plain index could not take others. The counter "sum" shows
// that both read the same bytes; the summary prints the lookup's time against the plain one.
#include "Game/CellFlagGrid.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kPositions = 1000000;
constexpr float kCell = 100.0f;
constexpr float kOriginX = -20000.0f, kOriginY = 15000.0f;

// The grid with bytes from a fixed sequence, and the positions to read.
struct TScene
{
    TScene()
    {
        grid.cellWidth = grid.cellHeight = kCell;
        grid.originX = kOriginX;
        grid.originY = kOriginY;
        uint32_t s = 20240611;
        auto next = [&s]
        {
            s = s * 214013u + 2531011u;
            return (s >> 16) & 0x7FFF;
        };
        for (uint8_t& cell : grid.cells)
            cell = static_cast<uint8_t>(next());
        // Positions just inside the map's far edges, so that the plain index never reads past it.
        const float span = TCellFlagGrid::kSize * kCell - 1.0f;
        for (int i = 0; i < kPositions; ++i)
        {
            const float fx = static_cast<float>(next()) / 32767.0f, fy = static_cast<float>(next()) / 32767.0f;
            positions.push_back({kOriginX + fx * span, kOriginY + fy * span});
        }
    }

    TCellFlagGrid grid;
    std::vector<TVec2> positions;
};

const TScene& Scene()
{
    static const TScene scene;
    return scene;
}

void GetByteAt(benchmark::State& state)
{
    const TScene& scene = Scene();
    uint32_t sum = 0;
    for (auto _ : state)
    {
        uint32_t total = 0;
        for (const TVec2& p : scene.positions)
            total += scene.grid.GetByteAt(p.x, p.y);
        benchmark::DoNotOptimize(total);
        sum = total;
    }
    state.counters["sum"] = sum;
}
BENCHMARK(GetByteAt)->Unit(benchmark::kMillisecond);

void PlainIndex(benchmark::State& state)
{
    const TScene& scene = Scene();
    const TCellFlagGrid& grid = scene.grid;
    uint32_t sum = 0;
    for (auto _ : state)
    {
        uint32_t total = 0;
        for (const TVec2& p : scene.positions)
        {
            const int x = static_cast<int>((p.x - grid.originX) / grid.cellWidth);
            const int y = static_cast<int>((p.y - grid.originY) / grid.cellHeight);
            total += grid.cells[static_cast<size_t>(y) * TCellFlagGrid::kSize + static_cast<size_t>(x)];
        }
        benchmark::DoNotOptimize(total);
        sum = total;
    }
    state.counters["sum"] = sum;
}
BENCHMARK(PlainIndex)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "PlainIndex", "GetByteAt",
                                    [](double plain, double lookup)
                                    {
                                        std::printf("GetByteAt takes %.2f times the plain index's time over "
                                                    "%d positions (%.2f ns a lookup).\n",
                                                    lookup / plain, kPositions, lookup / kPositions * 1e9);
                                    });
}
