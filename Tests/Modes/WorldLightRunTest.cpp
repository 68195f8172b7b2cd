// Runs the real game program on the first battle moved to 16 January 1945 (set-up
// Tests/Fixtures/Setup/FastSpeed, x50, the weather layer's clouds switched off) and reads its
// pictures back: the map keeps the hour's light on a frame with a tick, on a running frame
// without one (32 headless frames a second put a tick on every other frame), on the first paused
// frame and on one long paused (the world's light has one owner, the game's daylight); the
// schedule's clear weather before 06:00 leaves the ground untinted where the fog after it greys
// it; and the noon of the same day lights the map far more than the dawn does. The battle moved to
// a snowy noon of 16 December 1944, with the weather layer shown, shows the snow falling, and the
// header's falling-weather box takes it away and brings it back.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace WorldLightRunTest
{
constexpr const char* kBattle = "01_FirstLight_January.BAT";
constexpr const char* kJanuary16 = "1945/01/16";

// A patch of map under the start camera, clear of the header, the message history, the notices
// and the pause picture.
constexpr int32_t kMapX = 120, kMapY = 420, kMapW = 360, kMapH = 200;

struct TPatchStats
{
    double mean = 0.0;     // the mean of the three channels
    double contrast = 0.0; // the spread of the pixels' brightness about it
};

TPatchStats MapPatch(const TestSupport::TScreenshot& shot)
{
    double sum = 0.0, squares = 0.0;
    int32_t count = 0;
    for (int32_t y = kMapY; y < kMapY + kMapH; ++y)
        for (int32_t x = kMapX; x < kMapX + kMapW; ++x)
        {
            const uint32_t p = shot.Rgb(x, y);
            const double v = ((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3.0;
            sum += v;
            squares += v * v;
            ++count;
        }
    TPatchStats stats;
    stats.mean = sum / count;
    stats.contrast = std::sqrt(std::max(0.0, squares / count - stats.mean * stats.mean));
    return stats;
}

// The pixels of the map patch that differ between two pictures by more than a little in a channel.
int32_t PatchChanged(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b)
{
    const auto channel = [](uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFFu); };
    int32_t changed = 0;
    for (int32_t y = kMapY; y < kMapY + kMapH; ++y)
        for (int32_t x = kMapX; x < kMapX + kMapW; ++x)
            for (int shift : {0, 8, 16})
                if (std::abs(channel(a.Rgb(x, y), shift) - channel(b.Rgb(x, y), shift)) > 12)
                {
                    ++changed;
                    break;
                }
    return changed;
}

TestSupport::TScreenshot Shot(const std::string& path)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    return shot;
}

// The first battle's file with its start and end moved to `start` of `day` ("YYYY/MM/DD"), in a
// run folder of its own with the fast set-up naming it; the program is run there with `script` and
// the `extra` options. `weatherShown` keeps the weather layer's view switch on.
TestSupport::TProgramRun RunBattleOn(const TestSupport::CTempFolder& folder, const std::string& day,
                                     const std::string& start, const std::string& script, const std::string& extra = "",
                                     bool weatherShown = false)
{
    TestSupport::LinkRunFolderData(folder.Path());
    std::string setup =
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Setup/FastSpeed/SetupDev.DTB");
    const std::string shipped = "\"01_FirstLight.BAT\"";
    setup.replace(setup.find(shipped), shipped.size(), std::string("\"") + kBattle + "\"");
    folder.Write("DATA/SETUP/SetupDev.DTB", setup);
    std::string battle = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/01_FirstLight.BAT");
    const auto moveDate = [&battle](const std::string& from, const std::string& to)
    { battle.replace(battle.find(from), from.size(), to); };
    moveDate("\"1944/12/16 - 06:00\"", "\"" + day + " - " + start + "\"");
    moveDate("\"1944/12/16 - 18:00\"", "\"" + day + " - 18:00\"");
    folder.Write(std::string("DATA/WORLD/") + kBattle, battle);
    // The view switches at their defaults but for the weather layer (position 24, byte 23), whose
    // clouds drift over the map unless it is wanted: the pictures show the ground as the terrain
    // draws it.
    uint8_t switches[28] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    switches[23] = weatherShown ? 1 : 0;
    folder.Write("VisFlags.DAT", std::string(reinterpret_cast<const char*>(switches), sizeof switches));
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    return TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                            "--headless --start-mode MODE_GAME --quit-after-frames 200 " + extra +
                                                " --input-script '" + TestSupport::SourceDir() +
                                                "/Tests/Fixtures/Input/" + script + "'");
}

TEST(WorldLightRun, TheMapKeepsTheHoursLightPausedOrNotAndTheWeatherAndTheHourChangeIt)
{
    const TestSupport::CTempFolder dawn;
    const TestSupport::TProgramRun dawnRun =
        RunBattleOn(dawn, kJanuary16, "05:59", "WorldLight.txt", "--frames-per-second 32");
    ASSERT_EQ(dawnRun.exitCode, 0) << dawnRun.err;
    const std::string out = dawn.Path() + "/OUTPUT/";
    const TPatchStats clear = MapPatch(Shot(out + "Light_Clear.png"));
    // Two running frames in a row: one of them ran a tick, the other none.
    const TPatchStats tick = MapPatch(Shot(out + "Light_RunningA.png"));
    const TPatchStats between = MapPatch(Shot(out + "Light_RunningB.png"));
    const TPatchStats paused = MapPatch(Shot(out + "Light_Paused.png"));
    const TPatchStats pausedLater = MapPatch(Shot(out + "Light_PausedLater.png"));

    // One light in the same minute, whether the frame ran a tick, ran none or the battle stands
    // paused.
    EXPECT_NEAR(between.mean / tick.mean, 1.0, 0.02) << "frame " << tick.mean << ", next frame " << between.mean;
    EXPECT_NEAR(paused.mean / tick.mean, 1.0, 0.02) << "tick " << tick.mean << ", first paused " << paused.mean;
    EXPECT_NEAR(pausedLater.mean / tick.mean, 1.0, 0.02)
        << "tick " << tick.mean << ", paused later " << pausedLater.mean;

    // The same dawn light a minute apart: the fog greys the ground the clear sky left untinted.
    EXPECT_GT(clear.contrast, tick.contrast * 1.03) << "clear " << clear.contrast << ", fog " << tick.contrast;

    const TestSupport::CTempFolder noon;
    const TestSupport::TProgramRun noonRun = RunBattleOn(noon, kJanuary16, "12:00", "WorldLightNoon.txt");
    ASSERT_EQ(noonRun.exitCode, 0) << noonRun.err;
    const TPatchStats midday = MapPatch(Shot(noon.Path() + "/OUTPUT/Light_Noon.png"));
    // The day's light: ambient 0.30 at 06:00, 1.00 at noon, with the sun high in the sky.
    EXPECT_GT(midday.mean, tick.mean * 1.5) << "noon " << midday.mean << ", dawn " << tick.mean;
}

// The first battle at noon of 16 December 1944, in the schedule's snow, paused with the weather
// layer shown: the falling flakes change the map from one frame to the next; with the header's
// falling-weather box off the map keeps still, and the box brings the flakes back.
TEST(WorldLightRun, TheSchedulesSnowFallsOverTheMapAndTheHeadersBoxSwitchesIt)
{
    const TestSupport::CTempFolder snow;
    const TestSupport::TProgramRun run =
        RunBattleOn(snow, "1944/12/16", "12:00", "WorldLightSnow.txt", "", /*weatherShown=*/true);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string out = snow.Path() + "/OUTPUT/";
    const int32_t falling = PatchChanged(Shot(out + "Snow_OnA.png"), Shot(out + "Snow_OnB.png"));
    const int32_t still = PatchChanged(Shot(out + "Snow_OffA.png"), Shot(out + "Snow_OffB.png"));
    const int32_t back = PatchChanged(Shot(out + "Snow_BackA.png"), Shot(out + "Snow_BackB.png"));
    EXPECT_GT(falling, std::max(500, still * 5)) << "falling " << falling << ", switched off " << still;
    EXPECT_GT(back, std::max(500, still * 5)) << "back on " << back << ", switched off " << still;
}
} // namespace WorldLightRunTest
