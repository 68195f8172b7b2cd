// Speed of the domination grid on a 400 km map (160 x 160 cells of 2500 m) with 2,000 battalions
// of both sides in 200 groups, the Allies in the west and the Axis in the east: the light update
// the world runs every 300 game seconds, and the full update of the world's population and the
// road network's start. The summary prints each as a share of the game's 50 ms tick (the light
// update should stay within 2 %, the full one within one tick).
#include "Game/DominationGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <list>
#include <memory>

namespace
{
constexpr int kGroups = 200, kPerGroup = 10;
constexpr float kMapSize = 400000.0f, kGroupSpread = 4000.0f;
constexpr double kTickSeconds = 0.05;

struct TScene
{
    TScene()
    {
        uint32_t s = 19441216;
        auto next = [&s]
        {
            s = s * 214013u + 2531011u;
            return static_cast<float>((s >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int group = 0; group < kGroups; ++group)
        {
            const int32_t side = group % 2;
            // Each side keeps to its half, with a band of 40 km where both mix.
            const float cx = (side == SIDE_ALLIES ? 0.0f : 180000.0f) + next() * 220000.0f;
            const float cy = kGroupSpread + next() * (kMapSize - 2 * kGroupSpread);
            for (int i = 0; i < kPerGroup; ++i)
            {
                auto unit = std::make_unique<CEnt>();
                unit->kind = ENT_BATTALION;
                unit->position = {cx + (next() - 0.5f) * kGroupSpread, cy + (next() - 0.5f) * kGroupSpread, 0.0f};
                unit->gameEntity = CGameEntity::Create(ENT_BATTALION);
                auto& battalion = static_cast<CGE_Battalion&>(*unit->gameEntity);
                battalion.owner = unit.get();
                battalion.side = side;
                battalion.country = side == SIDE_ALLIES ? 7 : 1;
                battalion.armIndex = i % 12;
                battalion.maxMen = 100;
                battalion.men = 50 + i * 5;
                entities.push_back(std::move(unit));
            }
        }
        grid.Init(TRectF{0.0f, 0.0f, kMapSize, kMapSize}, nullptr);
        grid.SetSources({&entities, nullptr, nullptr, nullptr});
        grid.Update(true);
    }

    std::list<std::unique_ptr<CEnt>> entities;
    CDominationGrid grid;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

void LightUpdate(benchmark::State& state)
{
    TScene& scene = Scene();
    for (auto _ : state)
    {
        scene.grid.Update(false);
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = static_cast<double>(scene.grid.Columns() * scene.grid.Rows());
}
BENCHMARK(LightUpdate)->Unit(benchmark::kMillisecond);

void FullUpdate(benchmark::State& state)
{
    TScene& scene = Scene();
    for (auto _ : state)
    {
        scene.grid.Update(true);
        benchmark::ClobberMemory();
    }
    state.counters["markers"] = static_cast<double>(scene.grid.FrontierMarkers().size());
}
BENCHMARK(FullUpdate)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(argc, argv,
                                   [](const CRatioReporter& reporter)
                                   {
                                       const auto light = reporter.times.find("LightUpdate");
                                       const auto full = reporter.times.find("FullUpdate");
                                       if (light != reporter.times.end())
                                           std::printf("The light update of %d battalions on 160 x 160 cells takes "
                                                       "%.2f %% of a 50 ms tick (at most 2 %%).\n",
                                                       kGroups * kPerGroup, light->second / kTickSeconds * 100.0);
                                       if (full != reporter.times.end())
                                           std::printf("The full update takes %.2f of a 50 ms tick (at most 1).\n",
                                                       full->second / kTickSeconds);
                                   });
}
