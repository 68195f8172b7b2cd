// Speed of the battle grid's tick: CBattleGrid::Update with 40 battles of four cells each on the
// 400 km map (80 x 80 cells of 5000 m) and 2,000 battalions filed in the logic grid, beside a
// recount of all 6,400 cells that a tick walking the whole grid would do. The battles keep both
// sides in their cells, so none ends while timed. The summary prints the tick's time as a share
// of the full recount's (it should stay within 1/5).
#include "Game/BattleGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/LogicGrid.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kBattles = 40, kUnits = 2000;
constexpr float kMapSize = 400000.0f;

struct TScene
{
    TScene() : grid(&logic, &date)
    {
        date.SetDefault();
        const TRectF map{0.0f, 0.0f, kMapSize, kMapSize};
        logic.Init(map);
        grid.Init(map);
        uint32_t s = 19450508;
        auto next = [&s]
        {
            s = s * 214013u + 2531011u;
            return static_cast<float>((s >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int i = 0; i < kUnits; ++i)
        {
            auto unit = std::make_unique<CEnt>();
            unit->kind = ENT_BATTALION;
            unit->position = {next() * kMapSize, next() * kMapSize, 0.0f};
            unit->gameEntity = std::make_unique<CGameEntity>(unit.get());
            unit->gameEntity->side = i % 2;
            logic.UpdateEntity(*unit);
            units.push_back(std::move(unit));
        }
        // Each battle: fire across two cells and two more joining, both sides standing in them.
        for (int b = 0; b < kBattles; ++b)
        {
            const float x = 10000.0f + (b % 8) * 48000.0f, y = 10000.0f + (b / 8) * 75000.0f;
            for (int k = 0; k < 4; ++k)
            {
                const TVec2 at{x + (k % 2) * 5000.0f, y + (k / 2) * 5000.0f};
                grid.AddCasualties({x, y}, at, k % 2, 1.0f);
                for (int32_t side = 0; side < 2; ++side)
                {
                    auto unit = std::make_unique<CEnt>();
                    unit->kind = ENT_BATTALION;
                    unit->position = {at.x + 100.0f, at.y + 100.0f * side, 0.0f};
                    unit->gameEntity = std::make_unique<CGameEntity>(unit.get());
                    unit->gameEntity->side = side;
                    logic.UpdateEntity(*unit);
                    units.push_back(std::move(unit));
                }
            }
        }
        grid.Update();
    }

    CLogicGrid logic;
    TDate date;
    CBattleGrid grid;
    std::vector<std::unique_ptr<CEnt>> units;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

void BattleTick(benchmark::State& state)
{
    TScene& scene = Scene();
    if (scene.grid.ActiveBattles().size() != kBattles)
        state.SkipWithError("the scene's battles did not all open or some ended");
    for (auto _ : state)
    {
        scene.grid.Update();
        benchmark::ClobberMemory();
    }
    state.counters["battles"] = static_cast<double>(scene.grid.ActiveBattles().size());
}
BENCHMARK(BattleTick)->Unit(benchmark::kMicrosecond);

void RecountAllCells(benchmark::State& state)
{
    TScene& scene = Scene();
    for (auto _ : state)
    {
        for (int32_t row = 0; row < scene.grid.Rows(); ++row)
            for (int32_t column = 0; column < scene.grid.Columns(); ++column)
                scene.grid.RecountCell(*scene.grid.Cell(column, row));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RecountAllCells)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "BattleTick", "RecountAllCells",
                                    [](double tick, double all)
                                    {
                                        std::printf("CBattleGrid::Update with %d battles takes %.3f of a recount "
                                                    "of all 6,400 cells (1/%.0f; at most 1/5).\n",
                                                    kBattles, tick / all, all / tick);
                                    });
}
