// Speed of the logic grid's adjacency refill: UpdateAdjacency over 2,000 battalions of both sides
// spread over the 400 km map (200 groups of ten within 3 km, a quarter of them the computer's),
// with the unit tables' ADJACENCY_RADIUS of 1200 m, beside an all-pairs search that tests every
// battalion against every other. Before timing, both fill the lists and they must hold the same
// battalions; the counter "adjacent" shows the pairs found. The summary prints the grid's time as
// a share of the all-pairs search's and of the game's 50 ms tick.
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/LogicGrid.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kGroups = 200, kPerGroup = 10;
constexpr float kMapSize = 400000.0f, kGroupSpread = 3000.0f, kAdjacencyRadius = 1200.0f;

// Every battalion's friendly battalions within its reach, by testing all pairs.
void AllPairsAdjacency(const std::vector<std::unique_ptr<CEnt>>& units)
{
    for (const auto& unit : units)
    {
        CGameEntity& ge = *unit->gameEntity;
        ge.adjacentBattalions.clear();
        const float reach = kAdjacencyRadius * (ge.aiControlled ? CLogicGrid::kComputerAdjacencyFactor : 1.0f);
        for (const auto& other : units)
        {
            const CGameEntity& og = *other->gameEntity;
            if (other == unit || og.side != ge.side || og.destroyed)
                continue;
            const float dx = other->position.x - unit->position.x, dy = other->position.y - unit->position.y;
            if (dx * dx + dy * dy <= reach * reach)
                ge.adjacentBattalions.push_back(other.get());
        }
    }
}

// Each battalion's list, sorted, so that lists of the two searches compare whatever their order.
std::vector<std::vector<CEnt*>> SortedLists(const std::vector<std::unique_ptr<CEnt>>& units)
{
    std::vector<std::vector<CEnt*>> lists;
    for (const auto& unit : units)
    {
        lists.push_back(unit->gameEntity->adjacentBattalions);
        std::sort(lists.back().begin(), lists.back().end());
    }
    return lists;
}

struct TScene
{
    TScene()
    {
        g_dataTables.misc.adjacencyRadius = kAdjacencyRadius;
        grid.Init(TRectF{0.0f, 0.0f, kMapSize, kMapSize});
        uint32_t s = 19440606;
        auto next = [&s]
        {
            s = s * 214013u + 2531011u;
            return static_cast<float>((s >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int group = 0; group < kGroups; ++group)
        {
            const float cx = kGroupSpread + next() * (kMapSize - 2 * kGroupSpread);
            const float cy = kGroupSpread + next() * (kMapSize - 2 * kGroupSpread);
            for (int i = 0; i < kPerGroup; ++i)
            {
                auto unit = std::make_unique<CEnt>();
                unit->kind = ENT_BATTALION;
                unit->position = {cx + (next() - 0.5f) * kGroupSpread, cy + (next() - 0.5f) * kGroupSpread, 0.0f};
                unit->gameEntity = std::make_unique<CGameEntity>(unit.get());
                unit->gameEntity->side = (i % 3 == 0) ? SIDE_AXIS : SIDE_ALLIES;
                unit->gameEntity->aiControlled = (group % 4 == 0) ? 1 : 0;
                unit->gameEntity->radius = 250.0f;
                grid.UpdateEntity(*unit);
                units.push_back(std::move(unit));
            }
        }
        grid.UpdateAdjacency(units);
        const auto byGrid = SortedLists(units);
        AllPairsAdjacency(units);
        same = byGrid == SortedLists(units);
        for (const auto& list : byGrid)
            pairs += list.size();
    }

    CLogicGrid grid;
    std::vector<std::unique_ptr<CEnt>> units;
    bool same = false;
    size_t pairs = 0;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

void GridAdjacency(benchmark::State& state)
{
    TScene& scene = Scene();
    if (!scene.same)
        state.SkipWithError("the grid's lists differ from the all-pairs search's");
    for (auto _ : state)
    {
        scene.grid.UpdateAdjacency(scene.units);
        benchmark::ClobberMemory();
    }
    state.counters["adjacent"] = static_cast<double>(scene.pairs);
}
BENCHMARK(GridAdjacency)->Unit(benchmark::kMicrosecond);

void AllPairs(benchmark::State& state)
{
    TScene& scene = Scene();
    for (auto _ : state)
    {
        AllPairsAdjacency(scene.units);
        benchmark::ClobberMemory();
    }
    state.counters["adjacent"] = static_cast<double>(scene.pairs);
}
BENCHMARK(AllPairs)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "GridAdjacency", "AllPairs",
                                    [](double grid, double allPairs)
                                    {
                                        std::printf("UpdateAdjacency of %d battalions takes %.3f of the all-pairs "
                                                    "search's time (1/%.0f), %.2f %% of a 50 ms tick.\n",
                                                    kGroups * kPerGroup, grid / allPairs, allPairs / grid,
                                                    grid / 0.05 * 100.0);
                                    });
}
