// Runs the real game program into the first battle with the input script
// Tests/Fixtures/Input/PausedZoom.txt: the battle is paused and the camera goes as near as it can
// to a battalion, whose soldiers' models show (the header's 3D-models box takes them away) with
// none of the far-zoom flags; still paused, the camera zooms far out and pans, and the units'
// far-zoom looks must show at once, without the battle running again, just where the running
// battle shows them a moment later.
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The dark red of the units' flags as the far-zoom camera shows them.
bool IsPausedLooksFlagRed(uint32_t rgb)
{
    const uint32_t r = rgb >> 16 & 0xFFu, g = rgb >> 8 & 0xFFu, b = rgb & 0xFFu;
    return r >= 70 && r <= 140 && g <= 45 && b <= 45;
}

struct TPausedLooksFlags
{
    int32_t count = 0;
    double x = 0.0, y = 0.0; // the mean pixel of the flags' red
};

// The flags' red below the header bar: how much of it, and where it stands on the whole.
TPausedLooksFlags PausedLooksFlagsOf(const TestSupport::TScreenshot& shot)
{
    TPausedLooksFlags flags;
    for (int32_t y = 60; y < static_cast<int32_t>(shot.height); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(shot.width); ++x)
            if (IsPausedLooksFlagRed(shot.Rgb(x, y)))
            {
                ++flags.count;
                flags.x += x;
                flags.y += y;
            }
    if (flags.count > 0)
    {
        flags.x /= flags.count;
        flags.y /= flags.count;
    }
    return flags;
}
} // namespace

TEST(PausedLooksRun, ZoomingOutOverAPausedBattleShowsTheFarLooksWhereTheRunningBattleShowsThem)
{
    const std::string out = TestSupport::RunDir() + "/OUTPUT/";
    const std::string paused = out + "PausedZoom_Paused.png", running = out + "PausedZoom_Running.png";
    const std::string near = out + "PausedZoom_Near.png", nearNoModels = out + "PausedZoom_NearNoModels.png";
    for (const std::string& name : {paused, running, near, nearNoModels})
        std::remove(name.c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/PausedZoom.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", TestSupport::RunDir(),
        "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME --quit-after-frames 200 --input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Paused and as near as the camera goes, the battalion under the pointer (410 to 550 across,
    // 290 to 390 down) shows its soldiers' models: the 3D-models box takes away far more of the
    // picture there than changes elsewhere, and none of the far-zoom flags shows.
    TestSupport::TScreenshot nearShot, nearNoModelsShot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(near, nearShot)) << near;
    ASSERT_TRUE(TestSupport::ReadScreenshot(nearNoModels, nearNoModelsShot)) << nearNoModels;
    const int32_t models = TestSupport::CountChangedBeyond(nearShot, nearNoModelsShot, 400, 290, 160, 100, 12);
    const int32_t elsewhere = TestSupport::CountChangedBeyond(nearShot, nearNoModelsShot, 700, 450, 160, 100, 12);
    EXPECT_GT(models, std::max(600, elsewhere * 5)) << "the soldiers' models up close (" << elsewhere << " elsewhere)";
    EXPECT_LT(PausedLooksFlagsOf(nearShot).count, 20) << "no far-zoom flag up close";

    TestSupport::TScreenshot pausedShot, runningShot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(paused, pausedShot)) << paused;
    ASSERT_TRUE(TestSupport::ReadScreenshot(running, runningShot)) << running;
    ASSERT_EQ(pausedShot.width, runningShot.width);

    // The running battle shows its units' flags at the far zoom (the battle's Allied battalions
    // carry several); the paused one shows as many, at the same places, with no tick since the
    // zoom: the models gave way to the flags while paused.
    const TPausedLooksFlags ran = PausedLooksFlagsOf(runningShot);
    const TPausedLooksFlags still = PausedLooksFlagsOf(pausedShot);
    ASSERT_GT(ran.count, 150) << "the running battle's flags at the far zoom";
    EXPECT_GT(still.count, ran.count * 8 / 10) << "the paused battle's flags at the far zoom";
    EXPECT_LT(still.count, ran.count * 12 / 10);
    EXPECT_NEAR(still.x, ran.x, 12.0) << "the flags stand where the running battle puts them";
    EXPECT_NEAR(still.y, ran.y, 12.0);
}
