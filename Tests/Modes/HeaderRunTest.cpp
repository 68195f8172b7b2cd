// Runs the real game program straight into the first battle with the input script
// Tests/Fixtures/Input/Header.txt: the header shows the date, the weather and the time left over
// the map; "P" shows the pause image and "P" takes it away; "M" opens the minimap window (when the
// program builds it); F8 opens the save/load window.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// Pixels of a rectangle whose channels are all at most `level`: the dark panels.
int32_t CountDark(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t level)
{
    return shot.Count(x, y, w, h,
                      [level](uint32_t p)
                      { return (p >> 16 & 0xFFu) <= level && (p >> 8 & 0xFFu) <= level && (p & 0xFFu) <= level; });
}

// Pixels of a rectangle whose channels are all at least `level`: text and icons on a dark panel.
int32_t CountBright(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t level)
{
    return shot.Count(x, y, w, h,
                      [level](uint32_t p)
                      { return (p >> 16 & 0xFFu) >= level && (p >> 8 & 0xFFu) >= level && (p & 0xFFu) >= level; });
}

TestSupport::TScreenshot Shot(const std::string& path)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    return shot;
}
} // namespace

TEST(HeaderRun, TheHeaderShowsTheDatePPausesMOpensTheMinimapAndF8TheSaveLoadWindow)
{
    const std::string out = TestSupport::RunDir() + "/OUTPUT/";
    const char* names[] = {"Header_Start.png", "Header_Paused.png", "Header_Resumed.png", "Header_Minimap.png",
                           "Header_SaveLoad.png"};
    for (const char* name : names)
        std::remove((out + name).c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Header.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", TestSupport::RunDir(),
        "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME --quit-after-frames 1000 --input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The header bar: its dark ground across the top, the date's and the clock's bright text and the
    // weather picture beside them.
    const TestSupport::TScreenshot start = Shot(out + "Header_Start.png");
    ASSERT_EQ(start.width, 1280u);
    EXPECT_GT(CountDark(start, 0, 0, 1280, 56, 80), 1280 * 56 / 2) << "the header bar";
    EXPECT_GT(CountBright(start, 60, 8, 120, 40, 150), 100) << "the date and the clock";
    EXPECT_GT(start.Colours(190, 8, 40, 40), 40u) << "the weather picture";
    EXPECT_LT(start.Colours(240, 44, 8, 8), 8u) << "beside it the bar's flat ground";

    // The pause image in the middle of the screen, gone again after the second P.
    const int32_t box = 120, left = 640 - box / 2, top = 360 - box / 2;
    const TestSupport::TScreenshot paused = Shot(out + "Header_Paused.png");
    const TestSupport::TScreenshot resumed = Shot(out + "Header_Resumed.png");
    EXPECT_GT(CountDark(paused, left, top, box, box, 90), box * box / 3) << "the pause image";
    EXPECT_LT(CountDark(start, left, top, box, box, 90), box * box / 10);
    EXPECT_LT(CountDark(resumed, left, top, box, box, 90), box * box / 10) << "resumed";

    // The minimap window in the bottom right corner, when this program builds the minimap widget.
    if (run.err.find("The minimap cannot be shown") == std::string::npos)
    {
        const TestSupport::TScreenshot minimap = Shot(out + "Header_Minimap.png");
        EXPECT_GT(CountDark(minimap, 1000, 408, 272, 30, 80), 272 * 30 / 2) << "the minimap window's title bar";
        EXPECT_LT(CountDark(resumed, 1000, 408, 272, 30, 80), 272 * 30 / 2);
    }

    // The save/load window's list in the middle.
    const TestSupport::TScreenshot saveLoad = Shot(out + "Header_SaveLoad.png");
    EXPECT_GT(CountDark(saveLoad, 400, 200, 460, 240, 90), 460 * 240 * 9 / 10) << "the save/load window";
}
