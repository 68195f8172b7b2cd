// The game mode's two pop-up screens as the developer viewer's screen view draws them, with
// sample saved games in the list and sample answers to the score's data requests: the list's
// rows and the score's values stand where the screen files put them.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Text pixels: the light grey and gold of the screens' fonts, never their dark backgrounds.
bool Bright(uint32_t rgb)
{
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r + g + b > 3 * 150;
}

// A picture of the screen at 1280 x 720 (the screen's main block is centred).
TestSupport::TScreenshot ScreenPicture(const TestSupport::CTempFolder& folder, const std::string& screen)
{
    const std::string png = folder.Path() + "/" + screen + ".png";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view screen --screen " + screen + " --window-size 1280x720 --headless --quit-after-frames 3 --screenshot '" +
            png + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(png, shot)) << png;
    return shot;
}

TEST(GamePopupScreens, TheSaveLoadListShowsOneRowPerSavedGameFromItsTop)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TScreenshot shot = ScreenPicture(folder, "InGame_SaveLoad");
    ASSERT_EQ(shot.width, 1280u);
    // The 560 x 440 block at (360, 140); its list at (20, 52), 500 x 260, rows 25 pixels apart.
    constexpr int32_t kListX = 380, kListY = 192, kRow = 25;
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_GT(shot.Count(kListX, kListY + row * kRow, 480, kRow, Bright), 100) << "row " << row;
    // Below the three sample rows the list is empty (left of the cursor, which rests mid-screen).
    EXPECT_EQ(shot.Count(kListX + 4, kListY + 3 * kRow + 4, 240, 150, Bright), 0);
}

TEST(GamePopupScreens, TheScoreDetailShowsAValueInEveryRowOfBothSides)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TScreenshot shot = ScreenPicture(folder, "InGame_ScoreDetail");
    ASSERT_EQ(shot.width, 1280u);
    // The 640 x 440 block at (320, 140); the Allies' values at x 300, the Axis' at 460, from the
    // total (y 84) down to the outright victory (y 256), 24 pixels apart from y 112 on.
    constexpr int32_t kBlockX = 320, kBlockY = 140;
    for (int32_t y : {84, 112, 136, 160, 184, 208, 232, 256})
        for (int32_t column : {300, 460})
            EXPECT_GT(shot.Count(kBlockX + column, kBlockY + y, 40, 18, Bright), 10)
                << "the value at (" << column << ", " << y << ")";
    // Between the captions and the values nothing is drawn.
    EXPECT_EQ(shot.Count(kBlockX + 200, kBlockY + 84, 80, 190, Bright), 0);
}
} // namespace
