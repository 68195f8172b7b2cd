// One tick of the projectile manager with 5,000 shells in flight over the 400 km map (every
// one moved along its arc, none arriving during the run), beside the 50 ms the tick has at
// normal speed.
#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Game/GameWorld.h"
#include "Game/ProjectileMgr.h"

#include "TickShare.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int kProjectiles = 5000;
// A slow shell, so that no flight ends while the benchmark runs.
constexpr const char* kSlowShell = "[ .PROJECTILE { .GRAV 9.81 .SPEED 0.5 } .FX { } ]";

void ProjectileUpdateOf5000Shells(benchmark::State& state)
{
    CSetup setup;
    CGameWorld world(setup);
    world.projectiles = std::make_unique<CProjectileMgr>();
    CProjectileMgr& manager = *world.projectiles;
    CDtbReader reader;
    if (reader.ParseText(kSlowShell) != 0 || !manager.LoadProjInfoFrom(MakeNameKey("SLOW"), reader.Root(), "bench"))
    {
        state.SkipWithError("the projectile type does not load");
        return;
    }
    CRandom random(7);
    for (int i = 0; i < kProjectiles; ++i)
    {
        TShotDesc shot;
        shot.Init();
        shot.weapon = 0;
        shot.side = static_cast<uint32_t>(i % 2);
        shot.targetId = i % 3 == 0 ? TShotDesc::kAreaTarget : static_cast<uint32_t>(i);
        shot.from[0] = 400000.0f * random.Next01();
        shot.from[1] = 400000.0f * random.Next01();
        shot.to[0] = shot.from[0] + 5000.0f + 5000.0f * random.Next01();
        shot.to[1] = shot.from[1] + 5000.0f * random.NextSigned();
        world.tick = static_cast<uint32_t>(i / 40);
        manager.Fire(shot, nullptr, "SLOW");
    }
    for (auto _ : state)
    {
        ++world.tick;
        world.gameTime += 0.05f;
        manager.Update();
    }
    if (manager.Projectiles().size() != kProjectiles)
        state.SkipWithError("flights ended during the run");
}
BENCHMARK(ProjectileUpdateOf5000Shells)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTickShare(argc, argv, "The update of " + std::to_string(kProjectiles) + " projectiles");
}
