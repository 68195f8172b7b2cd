// One tick of the battle's world with 5,000 battalions spread over the 400 km map in groups, as
// far as the world's tick goes today (the entity list, the corpse check, the adjacency of every
// battalion through the logic grid, the timed steps, the fortress timer), beside the 50 ms the
// tick has at normal speed.
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"

#include "TickShare.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int kBattalions = 5000;

void WorldTickOf5000Battalions(benchmark::State& state)
{
    CSetup setup;
    CGameWorld world(setup);
    world.logicGrid = std::make_unique<CLogicGrid>();
    world.logicGrid->Init(TRectF{0.0f, 0.0f, 400000.0f, 400000.0f});
    world.corpses = std::make_unique<CCorpseList>();
    world.fortressZones = std::make_unique<CFortressList>(world.logicGrid.get());
    g_dataTables.misc.adjacencyRadius = 1200.0f;
    CRandom random(12);
    for (int i = 0; i < kBattalions; ++i)
    {
        auto battalion = std::make_unique<CEnt>();
        battalion->kind = ENT_BATTALION;
        // Groups of 10 within 2 km of a centre, as divisions stand.
        const float cx = 20000.0f + 36000.0f * static_cast<float>((i / 10) % 10) + 2000.0f * random.Next01();
        const float cy = 20000.0f + 720.0f * static_cast<float>(i / 100) + 2000.0f * random.Next01();
        battalion->position = {cx, cy, 0.0f};
        battalion->gameEntity = std::make_unique<CGameEntity>(battalion.get());
        battalion->gameEntity->side = i % 2 == 0 ? SIDE_ALLIES : SIDE_AXIS;
        world.logicGrid->UpdateEntity(*battalion);
        world.entities.push_back(std::move(battalion));
    }
    float gameTime = 0.0f;
    for (auto _ : state)
    {
        gameTime += 0.05f;
        TWorldTick tick;
        tick.gameTime = gameTime;
        world.Update(tick);
    }
    g_dataTables.misc.adjacencyRadius = 0.0f;
}
BENCHMARK(WorldTickOf5000Battalions)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTickShare(argc, argv, "A world tick of " + std::to_string(kBattalions) + " battalions");
}
