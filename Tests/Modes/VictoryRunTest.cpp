// Runs the real game program into the first battle and gives it up through the quit question
// (Tests/Fixtures/Input/Surrender.txt): the victory screen follows the game mode, plays the
// loser's sound and is what the last picture shows.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
using TestSupport::LinesStarting;

TEST(VictoryRun, AnAbandonedBattleShowsTheVictoryScreenWithTheLosersSound)
{
    const std::string question = TestSupport::RunDir() + "/OUTPUT/Surrender_Question.png";
    const std::string shot = TestSupport::RunDir() + "/OUTPUT/Surrender_Victory.png";
    std::remove(question.c_str());
    std::remove(shot.c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Surrender.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", TestSupport::RunDir(),
        "--headless --log-input --start-mode MODE_GAME --quit-after-frames 400 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> expected = {"mode: MODE_GAME", "mode: MODE_VICTORY"};
    EXPECT_EQ(LinesStarting(run.out, "mode: "), expected) << run.out;
    EXPECT_EQ(LinesStarting(run.out, "sound: CITY_LOST").size(), 1u) << run.out;
    EXPECT_TRUE(LinesStarting(run.out, "sound: CITY_CONQUERED").empty()) << run.out;

    // The question's picture and the victory screen's differ: the screen took over the frame.
    TestSupport::TScreenshot before, after;
    ASSERT_TRUE(TestSupport::ReadScreenshot(question, before));
    ASSERT_TRUE(TestSupport::ReadScreenshot(shot, after));
    ASSERT_EQ(before.width, after.width);
    std::set<uint32_t> colours;
    int32_t changed = 0, pixels = 0;
    for (uint32_t y = 0; y < after.height; y += 8)
        for (uint32_t x = 0; x < after.width; x += 8)
        {
            ++pixels;
            colours.insert(after.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(y)));
            if (after.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(y)) !=
                before.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(y)))
                ++changed;
        }
    EXPECT_GT(changed, pixels / 2);
    EXPECT_GT(colours.size(), 20u) << "a blank picture";
}
} // namespace
