// Every computer-controlled battalion of the fifth battle deciding once (its targets scored, its
// order given), beside one tick of the same battle's world, both as shares of the 50 ms tick; and
// a game hour of that battle at the highest manual speed (x150: 480 ticks), whose counter gives the share of
// the tick the computer's decisions took on average.
// The battle is started by the game from the build's run folder (its pack the process's), linked
// into a temporary folder; the player plays the Allies, so the Axis battalions are the computer's.
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BattalionPartners.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GameWorld.h"
#include "ShippedBattle.h"
#include "TickShare.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBattle = "05_TheBattle.bat";

class CBattleWorld : public CShippedBattle
{
public:
    CBattleWorld() : CShippedBattle(kBattle)
    {
        if (!ready)
            return;
        for (const std::unique_ptr<CEnt>& entity : game.GameWorld()->entities)
            if (entity->kind == ENT_BATTALION && entity->gameEntity && entity->gameEntity->aiControlled)
                computer.push_back(entity.get());
        if (computer.empty())
        {
            ready = false;
            error = "the battle has no computer battalion";
        }
    }

    std::vector<CEnt*> computer;
    float now = 0.0f;
};

CBattleWorld& World()
{
    static CBattleWorld world;
    return world;
}

// The battalions' own partners, with the time their decisions take added up.
class CTimedPartners final : public IBattalionPartners
{
public:
    bool ReleaseFromGroup(CBR_Battalion& unit) override { return m_own.ReleaseFromGroup(unit); }
    void UnitStopped(CBR_Battalion& unit) override { m_own.UnitStopped(unit); }
    void UnitBlocked(CBR_Battalion& unit) override { m_own.UnitBlocked(unit); }
    TVec2 FormationOffset(const CBR_Battalion& unit) const override { return m_own.FormationOffset(unit); }
    int32_t MemberIndex(const CBR_Battalion& unit) const override { return m_own.MemberIndex(unit); }
    bool AddMember(CEnt& group, CBR_Battalion& unit) override { return m_own.AddMember(group, unit); }
    bool RemoveMember(CBR_Battalion& unit) override { return m_own.RemoveMember(unit); }
    CEnt* BattalionOf(CEnt& target, const CBR_Battalion& unit) override { return m_own.BattalionOf(target, unit); }
    CEnt* LayMinefield(CBR_Battalion& unit) override { return m_own.LayMinefield(unit); }
    float MineDensity(const CEnt& field) const override { return m_own.MineDensity(field); }
    void SetMineDensity(CEnt& field, float density) override { m_own.SetMineDensity(field, density); }
    void ArmSabotage(CEnt& target, float now, float destructTime) override
    {
        m_own.ArmSabotage(target, now, destructTime);
    }
    int32_t BuildBridge(const TVec2& from, const TVec2& to) override { return m_own.BuildBridge(from, to); }
    void ReleaseBridge(int32_t bridge) override { m_own.ReleaseBridge(bridge); }
    void DropComplete(CEnt* airGroup, CBR_Battalion& unit) override { m_own.DropComplete(airGroup, unit); }
    float Decide(CEnt& decider) override
    {
        const auto start = std::chrono::steady_clock::now();
        const float delay = m_own.Decide(decider);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++decisions;
        return delay;
    }

    double seconds = 0.0;
    long decisions = 0;

private:
    IBattalionPartners& m_own = BattalionPartners();
};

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

// A game hour of a battle of its own at the highest speed, one tick per iteration; the counter
// "decisions_pct" is the decisions' average share of the 50 ms tick.
constexpr int64_t kTicksPerTopSpeedHour = 480;

void AnHourOfTheBattleAtTheHighestSpeed(benchmark::State& state)
{
    static CBattleWorld world;
    if (!world.ready)
    {
        state.SkipWithError(world.error.c_str());
        return;
    }
    static CTimedPartners timed;
    for (const std::unique_ptr<CEnt>& entity : world.game.GameWorld()->entities)
        if (auto* brain = entity->kind == ENT_BATTALION ? dynamic_cast<CBR_Battalion*>(entity->brain.get()) : nullptr)
            brain->SetPartners(timed);
    TTimeZoomSetup top = TimeZoomSetupOf(world.setup, g_dataTables);
    top.mode = SPEED_MANUAL;
    top.manualStartIndex = static_cast<int32_t>(top.manualValues.size()) - 1;
    world.game.Speed()->Init(top);
    for (auto _ : state)
    {
        world.now += CGame::kTickSeconds;
        world.game.Tick(world.now);
    }
    const double ticks = static_cast<double>(state.iterations());
    state.counters["decisions"] = static_cast<double>(timed.decisions);
    state.counters["decisions_pct"] = 100.0 * timed.seconds / ticks / kGameTickSeconds;
}
BENCHMARK(AnHourOfTheBattleAtTheHighestSpeed)->Iterations(kTicksPerTopSpeedHour)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTickShare(argc, argv, "The measured step");
}
