// The game's own frame (`CGame::Frame`: the view criteria, the timed visuals, the clocks, the
// tick when due, the panels, every entity's looks, the labels and the overlays), then the graphic
// world's update and passes, of the first battle and of the fifth (the whole map) on the
// program's device at 1280x720 (an off-screen window of its own, the build's DATA.PACK), the
// camera over the Allies' first battalion. Each
// battle runs two ways: paused, where the frame is the looks alone, and playing at 60 frames a
// second, a tick every third frame. Prints each frame's processor time against the 16.7 ms of a
// frame at 60 frames a second, which it should keep within 25 %, and against the paused frame of
// the same battle measured in the same run.
#include "Base/FrameClock.h"
#include "BenchDevice.h"
#include "CommandListDevice.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"
#include "LocalBattle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace
{
constexpr int kWidth = 1280, kHeight = 720;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kFrameShareGoal = 0.25;
constexpr const char* kFirstBattle = "01_FirstLight.BAT";
constexpr const char* kWholeMap = "05_TheBattle.bat";

// The device, then the battle on it; one battle at a time, the last one asked for.
struct TFrameScene : TBenchDevice
{
    CCommandListDevice commands;
    std::unique_ptr<CLocalBattle> battle;
    std::string name;
    TGameFrameTime clock;
    uint32_t frameIndex = 0;
    bool deviceOpen = false;

    // The battle of that name started and the camera over its first battalion of the Allies;
    // null (the reason in `error`) when the device or the battle did not start.
    CGame* Battle(const char* battleName, std::string& error)
    {
        if (!deviceOpen && !(deviceOpen = OpenDevice(kWidth, kHeight)))
        {
            error = "no device or no DATA.PACK in the run folder";
            return nullptr;
        }
        if (name != battleName)
        {
            battle.reset();
            name = battleName;
            battle = std::make_unique<CLocalBattle>(battleName, 0.0f, &commands);
            if (battle->ready)
                LookAtFirstBattalion(*battle->game);
            clock = {};
            frameIndex = 0;
        }
        if (!battle->ready)
        {
            error = battle->error;
            return nullptr;
        }
        return battle->game.get();
    }

    void LookAtFirstBattalion(const CGame& game) const
    {
        for (const std::unique_ptr<CEnt>& ent : game.GameWorld()->entities)
            if (ent->kind == ENT_BATTALION && ent->gameEntity && ent->gameEntity->side == SIDE_ALLIES)
            {
                graphics->Camera()->LookAtPoint(ent->position.x, ent->position.y, ent->position.z);
                return;
            }
    }

    // One frame of the game at 60 frames a second as the battle view makes it: the game's frame,
    // then the graphic world's update and its passes drawn.
    void Frame(CGame& game)
    {
        ++frameIndex;
        g_frameClock.frameNumber = frameIndex;
        clock.frameMs = (frameIndex % 3 == 0) ? 16u : 17u;
        clock.now += static_cast<float>(clock.frameMs) * 0.001f;
        game.Frame(clock);
        CGRWorld& world = *game.GRWorld();
        world.Update();
        world.Render();
        graphics->Camera()->UpdateClipFlags();
    }
};

TFrameScene& Scene()
{
    static TFrameScene scene;
    return scene;
}

template <const char* const* Battle, bool Paused> void GameFrames(benchmark::State& state)
{
    std::string error;
    CGame* game = Scene().Battle(*Battle, error);
    if (!game)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    game->SetPaused(Paused);
    const uint32_t ticks = game->TickCount();
    for (auto _ : state)
        Scene().Frame(*game);
    state.counters["ticks"] = static_cast<double>(game->TickCount() - ticks);
}

constexpr const char* const kFirst = kFirstBattle;
constexpr const char* const kWhole = kWholeMap;

// The console report that keeps each benchmark's processor time per frame, in seconds.
class CCpuTimeReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                cpu[run.benchmark_name()] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> cpu;
};

void PrintFrameShares(const CCpuTimeReporter& reporter, const char* battle, const std::string& paused,
                      const std::string& playing)
{
    const auto still = reporter.cpu.find(paused), moving = reporter.cpu.find(playing);
    for (const auto& it : {still, moving})
        if (it != reporter.cpu.end())
            std::printf("%s %s: %.3f ms processor time a frame, %.1f %% of the %.1f ms frame (goal at most %.0f %%)\n",
                        battle, it == still ? "paused" : "playing", it->second * 1e3,
                        100.0 * it->second / kFrameSeconds, kFrameSeconds * 1e3, 100.0 * kFrameShareGoal);
    if (still != reporter.cpu.end() && moving != reporter.cpu.end() && still->second > 0.0)
        std::printf("%s playing / paused frame = %.2fx\n", battle, moving->second / still->second);
}
} // namespace

BENCHMARK(GameFrames<&kFirst, true>)->Name("FirstBattlePaused")->Unit(benchmark::kMillisecond);
BENCHMARK(GameFrames<&kFirst, false>)->Name("FirstBattlePlaying")->Unit(benchmark::kMillisecond);
BENCHMARK(GameFrames<&kWhole, true>)->Name("WholeMapPaused")->Unit(benchmark::kMillisecond);
BENCHMARK(GameFrames<&kWhole, false>)->Name("WholeMapPlaying")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CCpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintFrameShares(reporter, kFirstBattle, "FirstBattlePaused", "FirstBattlePlaying");
    PrintFrameShares(reporter, kWholeMap, "WholeMapPaused", "WholeMapPlaying");
    // The battle and its pack go before the device that drew them.
    Scene().battle.reset();
    benchmark::Shutdown();
    return 0;
}
