// Every air group of the fifth battle planning a mission once (its candidate targets scored, its
// mission chosen and its planes assigned), beside one tick of the same battle's world, both as
// shares of the 50 ms tick. The battle is started by the game from the build's run folder (its
// pack the process's), linked into a temporary folder, with the weather switched off and the
// clock in flying hours so every decision is taken; each group is made ready again before it plans.
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GameWorld.h"
#include "ShippedBattle.h"
#include "TickShare.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBattle = "05_TheBattle.bat";
// Far enough back that the planner's three-hour wait is over.
constexpr float kLongAgo = 20000.0f;

class CBattleWorld : public CShippedBattle
{
public:
    CBattleWorld() : CShippedBattle(kBattle, false)
    {
        if (!ready)
            return;
        for (const std::unique_ptr<CEnt>& entity : game.GameWorld()->entities)
            if (auto* brain = entity->kind == ENT_AIRGROUP ? dynamic_cast<CBR_AirGroup*>(entity->brain.get()) : nullptr)
                groups.push_back(brain);
        if (groups.empty())
        {
            ready = false;
            error = "the battle has no air group";
        }
    }

    std::vector<CBR_AirGroup*> groups;
    float now = 0.0f;
};

CBattleWorld& World()
{
    static CBattleWorld world;
    return world;
}

void EveryAirGroupPlansOnce(benchmark::State& state)
{
    if (!World().ready)
    {
        state.SkipWithError(World().error.c_str());
        return;
    }
    CGameWorld& world = *World().game.GameWorld();
    world.date.hour = 10;
    for (auto _ : state)
        for (CBR_AirGroup* group : World().groups)
        {
            group->state = CBR_AirGroup::ST_IN_BASE_READY;
            group->lastPlanningTime = world.gameTime - kLongAgo;
            group->PlanMission();
            benchmark::DoNotOptimize(group->missionTarget);
        }
    state.counters["groups"] = static_cast<double>(World().groups.size());
}
BENCHMARK(EveryAirGroupPlansOnce)->Unit(benchmark::kMillisecond);

// The reference: one tick of the same world, its brains, motors and managers.
void OneTickOfTheBattle(benchmark::State& state)
{
    if (!World().ready)
    {
        state.SkipWithError(World().error.c_str());
        return;
    }
    for (auto _ : state)
    {
        World().now += CGame::kTickSeconds;
        World().game.Tick(World().now);
    }
}
BENCHMARK(OneTickOfTheBattle)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTickShare(argc, argv, "The measured step");
}
