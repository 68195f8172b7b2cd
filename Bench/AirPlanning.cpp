// Every air group of the fifth battle planning a mission once (its candidate targets scored, its
// mission chosen and its planes assigned), beside one tick of the same battle's world, both as
// shares of the 50 ms tick. The battle is started by the game from the build's run folder (its
// pack the process's), linked into a temporary folder, with the weather switched off and the
// clock in flying hours so every decision is taken; each group is made ready again before it plans.
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "IdleLink.h"
#include "ScopedRegistry.h"
#include "ShippedPack.h"
#include "TestSupport.h"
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

class CBattleWorld
{
public:
    CBattleWorld()
    {
        TestSupport::LinkRunFolderData(folder.Path());
        std::string why;
        if (pack.Open(why) != 0)
        {
            error = why;
            return;
        }
        InitNameTables();
        g_pSetup = &setup;
        setup.profile.localSide = SIDE_ALLIES;
        setup.dev.useWeather = 0;
        std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", kBattle);
        std::snprintf(setup.battleText, sizeof setup.battleText, "%s", kBattle);
        ready = game.Start() == 0;
        if (!ready)
        {
            error = "the battle did not start: " + game.StartError();
            return;
        }
        for (const std::unique_ptr<CEnt>& entity : game.GameWorld()->entities)
            if (auto* brain = entity->kind == ENT_AIRGROUP ? dynamic_cast<CBR_AirGroup*>(entity->brain.get()) : nullptr)
                groups.push_back(brain);
        if (groups.empty())
        {
            ready = false;
            error = "the battle has no air group";
        }
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    TestSupport::CScopedRegistry ids;
    TestSupport::CShippedPack pack;
    CSetup setup;
    TestSupport::CIdleLink link;
    CGame game{setup, link};
    std::vector<CBR_AirGroup*> groups;
    float now = 0.0f;
    bool ready = false;
    std::string error;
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
