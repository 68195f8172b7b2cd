// A game day of the fifth battle (the whole map) played headless: the game starts the battle
// from the build's run folder, the player on the Allies' side and the computer playing the Axis,
// and ticks it back to back at the battle view's fixed x8 (0.4 game seconds a tick) with no
// frame and no drawing. Prints the wall time, the ticks a second against the 20 a second the game
// needs, and the day's wall time against the 60 s it may take, with the processor time beside the
// wall time (the figure to read on a shared machine); every game hour prints the world checksum
// and the hour's processor time. `bench_BattleDay [HOURS [SPEED]]` plays
// HOURS game hours in place of 24 at the fixed speed SPEED in place of x8, and gives the day's
// time at the same pace.
#include "Game/Game.h"
#include "LocalBattle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{
constexpr const char* kBattle = "05_TheBattle.bat";
constexpr float kViewSpeed = 8.0f;
constexpr float kSecondsPerHour = 3600.0f;
constexpr double kDayGoalSeconds = 60.0;
constexpr double kGameTicksPerSecond = 20.0;
} // namespace

int main(int argc, char** argv)
{
    const float hours = argc > 1 ? std::strtof(argv[1], nullptr) : 24.0f;
    const float speed = argc > 2 ? std::strtof(argv[2], nullptr) : kViewSpeed;
    if (!(hours > 0.0f) || !(speed > 0.0f))
    {
        std::fprintf(stderr, "usage: bench_BattleDay [HOURS [SPEED]]  (game hours to play, 24; the fixed speed, 8)\n");
        return 2;
    }
    CLocalBattle battle(kBattle, speed);
    if (!battle.ready)
    {
        std::fprintf(stderr, "bench_BattleDay: %s\n", battle.error.c_str());
        return 1;
    }
    CGame& game = *battle.game;

    const float end = game.GameTime() + hours * kSecondsPerHour;
    float now = 0.0f;
    uint32_t ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t startCpu = std::clock();
    float nextHour = game.GameTime() + kSecondsPerHour;
    std::clock_t lastHourCpu = startCpu;
    while (game.GameTime() < end)
    {
        now += CGame::kTickSeconds;
        game.Tick(now);
        // The looks follow every tick, as in a game whose every frame ticks.
        game.UpdateLooks();
        ++ticks;
        // An hour line tells a run that plays the battle from one whose world stands still, and
        // which hours of the day cost the most.
        if (game.GameTime() >= nextHour)
        {
            const std::clock_t hourCpu = std::clock();
            std::printf("hour tick %u checksum %08x processor %.2f s\n", game.TickCount(), game.WorldChecksum(),
                        static_cast<double>(hourCpu - lastHourCpu) / CLOCKS_PER_SEC);
            lastHourCpu = hourCpu;
            nextHour += kSecondsPerHour;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
    const double perSecond = wall > 0.0 ? ticks / wall : 0.0;
    const double day = wall * 24.0 / static_cast<double>(hours);
    std::printf(
        "%s at x%g: %.2f game hours, %u ticks in %.2f s wall: %.0f ticks a second, %.1fx the %.0f the game needs\n",
        kBattle, static_cast<double>(speed), static_cast<double>(hours), ticks, wall, perSecond,
        perSecond / kGameTicksPerSecond, kGameTicksPerSecond);
    std::printf("a game day at this pace: %.1f s, %.2fx the %.0f s goal (processor %.1f s; last checksum %08x)\n", day,
                day / kDayGoalSeconds, kDayGoalSeconds, cpu * 24.0 / static_cast<double>(hours), game.WorldChecksum());
    return 0;
}
