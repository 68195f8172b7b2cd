// Speed of the supply cell grid on the demo map (its roads file and tiles from the run folder's
// DATA.PACK; skipped with a message without it): reading the index from Supply.DAT beside
// building it from the roads, and restamping 200 edges that change hands beside stamping every
// supply-carrying edge afresh (the pass over all roads the index saves). The summary prints how
// many times faster the read is than the build (at least 10) and the restamp's share of the
// game's 50 ms tick (at most 2 %).
#include "Game/Logistics/SupplyGrid.h"
#include "Base/NameTables.h"
#include "Base/PackFile.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr size_t kRestamped = 200;
constexpr double kTickSeconds = 0.05;

struct TDemo
{
    TDemo()
    {
        InitNameTables();
        static CPackFile pack;
        if (!std::filesystem::exists("DATA.PACK") || pack.Open("DATA.PACK") != 0)
        {
            missing = "no DATA.PACK in the run folder";
            return;
        }
        g_pPackFile = &pack;
        if (map.LoadTiles() != 0)
        {
            missing = "no terrain tiles in DATA.PACK";
            return;
        }
        if (roads.Load("Roads.DAT", nullptr) != 0 || roads.Edges().empty())
        {
            missing = "no roads in DATA.PACK";
            return;
        }
        roads.BuildConnections();
        // The Allies hold the west of the map, the Axis the east.
        const float middle = map.Rect().x + map.Rect().w * 0.5f;
        for (const auto& edge : roads.Edges())
        {
            edge->side = edge->a->position.x < middle ? 0 : 1;
            if (edge->carriesSupplies && restamped.size() < kRestamped)
                restamped.push_back(edge.get());
        }
        grid.Setup(map.Rect(), nullptr);
        if (!grid.LoadIndexFile(roads))
        {
            missing = "DATA.PACK holds no Supply.DAT that fits its roads";
            return;
        }
        for (const auto& edge : roads.Edges())
            grid.StampSegment(roads, *edge, true);
    }

    CTerrainMap map;
    CRoadNetwork roads;
    CSupplyGrid grid;
    std::vector<TRoadEdge*> restamped;
    std::string missing;
};

TDemo& Demo()
{
    static TDemo* demo = new TDemo();
    return *demo;
}

bool Ready(benchmark::State& state, const TDemo& demo)
{
    if (demo.missing.empty())
        return true;
    state.SkipWithError(demo.missing.c_str());
    return false;
}

void ReadSupplyIndex(benchmark::State& state)
{
    TDemo& demo = Demo();
    if (!Ready(state, demo))
        return;
    CSupplyGrid grid;
    grid.Setup(demo.map.Rect(), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.LoadIndexFile(demo.roads));
    state.counters["cells"] = static_cast<double>(grid.CellsAcross() * grid.CellsDown());
}
BENCHMARK(ReadSupplyIndex)->Unit(benchmark::kMillisecond);

void BuildSupplyIndex(benchmark::State& state)
{
    TDemo& demo = Demo();
    if (!Ready(state, demo))
        return;
    CSupplyGrid grid;
    grid.Setup(demo.map.Rect(), nullptr);
    for (auto _ : state)
    {
        grid.BuildIndex(demo.roads);
        benchmark::ClobberMemory();
    }
    state.counters["edges"] = static_cast<double>(demo.roads.Edges().size());
}
BENCHMARK(BuildSupplyIndex)->Unit(benchmark::kMillisecond);

// 200 supply-carrying edges change hands and back, each restamped: 400 restamps, reported per 200.
void Restamp200Edges(benchmark::State& state)
{
    TDemo& demo = Demo();
    if (!Ready(state, demo))
        return;
    for (auto _ : state)
    {
        for (int pass = 0; pass < 2; ++pass)
            for (TRoadEdge* edge : demo.restamped)
            {
                edge->side = 1 - edge->side;
                demo.grid.StampSegment(demo.roads, *edge, false);
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(kRestamped));
    state.counters["edges"] = static_cast<double>(demo.restamped.size());
}
BENCHMARK(Restamp200Edges)->Unit(benchmark::kMicrosecond);

void StampEveryEdge(benchmark::State& state)
{
    TDemo& demo = Demo();
    if (!Ready(state, demo))
        return;
    for (auto _ : state)
    {
        for (const auto& edge : demo.roads.Edges())
            demo.grid.StampSegment(demo.roads, *edge, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StampEveryEdge)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            const double faster = TimeRatio(reporter, "ReadSupplyIndex", "BuildSupplyIndex");
            if (faster > 0.0)
                std::printf("Reading Supply.DAT is %.1f times faster than building the index (at least 10).\n", faster);
            const auto restamp = reporter.times.find("Restamp200Edges");
            if (restamp != reporter.times.end())
                std::printf("Restamping 200 edges takes %.2f %% of a 50 ms tick (at most 2 %%); stamping every "
                            "edge afresh takes %.1f times as long.\n",
                            restamp->second / 2.0 / kTickSeconds * 100.0,
                            TimeRatio(reporter, "Restamp200Edges", "StampEveryEdge") * 2.0);
        });
}
