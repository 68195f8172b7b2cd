// Runs the real game program into the first battle and gives it up through the quit question
// (Tests/Fixtures/Input/Surrender.txt): the victory screen follows the game mode, plays the
// loser's sound and is what the last picture shows. A battle that ends by itself
// (Tests/Fixtures/Input/BattleEnd.txt) lets go of the selection and holds its result banner until
// a key comes three seconds after the end; its title is large and its panel hides the map.
#include "QuickEndBattle.h"
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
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
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                         "--headless --camera-start 95300,220700,9800 --log-input --start-mode "
                                         "MODE_GAME --quit-after-frames 400 --input-script '" +
                                             script + "'");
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

// The share of the pixels of the rectangle that `after` shows at most 80 % as bright as `before`.
double DarkenedShare(const TestSupport::TScreenshot& before, const TestSupport::TScreenshot& after, int32_t x0,
                     int32_t y0, int32_t w, int32_t h)
{
    const auto level = [](uint32_t p) { return ((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu); };
    int32_t darker = 0, pixels = 0;
    for (int32_t y = y0; y < y0 + h; y += 4)
        for (int32_t x = x0; x < x0 + w; x += 4)
        {
            ++pixels;
            if (level(after.Rgb(x, y)) * 5 <= level(before.Rgb(x, y)) * 4)
                ++darker;
        }
    return pixels ? static_cast<double>(darker) / pixels : 0.0;
}

// The largest difference of one colour channel between two pixels of the rectangle.
int32_t ChannelSpread(const TestSupport::TScreenshot& shot, int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    int32_t low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            for (int32_t c = 0; c < 3; ++c)
            {
                const int32_t v = static_cast<int32_t>(shot.Rgb(x, y) >> (16 - 8 * c) & 0xFFu);
                low[c] = std::min(low[c], v);
                high[c] = std::max(high[c], v);
            }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

TEST(VictoryRun, ABattleThatEndsLetsGoOfTheSelectionAndItsBannerTakesOnlyAKeyAfterThreeSeconds)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    TestSupport::WriteQuickEndBattle(folder,
                                     TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB"));
    ASSERT_FALSE(HasFatalFailure());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/BattleEnd.txt";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                         "--headless --camera-start 95300,220700,9800 --log-input --log-units "
                                         "--start-mode MODE_GAME --quit-after-frames 200 --input-script '" +
                                             script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> modes = {"mode: MODE_GAME", "mode: MODE_VICTORY"};
    ASSERT_EQ(LinesStarting(run.out, "mode: "), modes) << run.out;

    // Reports at frames 20 (the battalion clicked), 45 (ended), 60 (after the early key) and as
    // the game mode went.
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_EQ(reports.size(), 4u) << run.out;
    EXPECT_EQ(reports[0].selected, std::vector<std::string>{"1st Infantry Battalion"});
    EXPECT_EQ(reports[0].leader, "1st Infantry Battalion");
    for (size_t i = 1; i < reports.size(); ++i)
    {
        EXPECT_TRUE(reports[i].selected.empty()) << "report " << i;
        EXPECT_EQ(reports[i].leader, "none") << "report " << i;
    }

    // The victory screen came after the second X, not after the first: the game mode still
    // reported its units after the first.
    const size_t victory = run.out.find("mode: MODE_VICTORY");
    const size_t firstX = run.out.find("input: down X");
    const size_t lateReport = run.out.find("units: tick " + std::to_string(reports[2].tick));
    const size_t secondX = run.out.find("input: down X", firstX + 1);
    ASSERT_NE(secondX, std::string::npos) << run.out;
    EXPECT_LT(firstX, lateReport);
    EXPECT_LT(lateReport, secondX);
    EXPECT_LT(secondX, victory);

    // The banner darkens its centred panel of 450 x 250 pixels and leaves the map beside it.
    TestSupport::TScreenshot before, banner;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/BattleEnd_Before.png", before));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/BattleEnd_Banner.png", banner));
    ASSERT_EQ(banner.width, 1280u);
    ASSERT_EQ(banner.height, 720u);
    EXPECT_GT(DarkenedShare(before, banner, 415 + 10, 235 + 10, 430, 230), 0.6);
    EXPECT_LT(DarkenedShare(before, banner, 60, 235, 300, 250), 0.1);

    // It reads as the game's own: its title in large gold letters near the panel's top, on a
    // panel the busy map does not show through.
    const auto gold = [](uint32_t p)
    {
        const uint32_t r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
        return r > 170 && g > 130 && r > b + 50;
    };
    int32_t titleTop = -1, titleBottom = -1;
    for (int32_t y = 235; y < 235 + 90; ++y)
        if (banner.Count(415, y, 450, 1, gold) > 0)
        {
            titleTop = titleTop < 0 ? y : titleTop;
            titleBottom = y;
        }
    ASSERT_GE(titleTop, 0) << "no gold title on the panel";
    EXPECT_GE(titleBottom - titleTop + 1, 18) << "the title's letters stand at least 18 pixels tall";
    EXPECT_GT(banner.Count(415, titleTop, 450, titleBottom - titleTop + 1, gold), 150) << "the title's strokes";
    EXPECT_LE(ChannelSpread(banner, 415 + 2, 235 + 2, 12, 246), 16)
        << "the panel's left margin is one flat colour, whatever the map under it";
}
} // namespace
