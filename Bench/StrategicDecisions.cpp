// Every computer-controlled battalion of the fifth battle deciding once (its targets scored, its
// order given), beside one tick of the same battle's world, both as shares of the 50 ms tick.
// The battle is started by the game from the build's run folder (its pack the process's), linked
// into a temporary folder; the player plays the Allies, so the Axis battalions are the computer's.
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/StrategicBrain.h"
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
        std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", kBattle);
        std::snprintf(setup.battleText, sizeof setup.battleText, "%s", kBattle);
        ready = game.Start() == 0;
        if (!ready)
        {
            error = "the battle did not start: " + game.StartError();
            return;
        }
        for (const std::unique_ptr<CEnt>& entity : game.GameWorld()->entities)
            if (entity->kind == ENT_BATTALION && entity->gameEntity && entity->gameEntity->aiControlled)
                computer.push_back(entity.get());
        if (computer.empty())
        {
            ready = false;
            error = "the battle has no computer battalion";
        }
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    TestSupport::CScopedRegistry ids;
    TestSupport::CShippedPack pack;
    CSetup setup;
    TestSupport::CIdleLink link;
    CGame game{setup, link};
    std::vector<CEnt*> computer;
    float now = 0.0f;
    bool ready = false;
    std::string error;
};

CBattleWorld& World()
{
    static CBattleWorld world;
    return world;
}

void EveryComputerBattalionDecidesOnce(benchmark::State& state)
{
    if (!World().ready)
    {
        state.SkipWithError(World().error.c_str());
        return;
    }
    CStrategicBrain& brain = *World().game.GameWorld()->strategicBrain;
    for (auto _ : state)
        for (CEnt* unit : World().computer)
            benchmark::DoNotOptimize(brain.ChooseTarget(*unit));
    state.counters["battalions"] = static_cast<double>(World().computer.size());
}
BENCHMARK(EveryComputerBattalionDecidesOnce)->Unit(benchmark::kMillisecond);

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
