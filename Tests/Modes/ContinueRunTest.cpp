// Runs the real game program twice at once to quick-save the first battle early and later, keeps
// the saves under names of the player's own, written in a known order that their names do not
// follow, and runs the program again from the main menu with
// Tests/Fixtures/Input/Continue.txt: the load screen lists the game written last first, and
// Continue loads that first listed game, whose battle goes on from where it was saved.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The first rows of the load screen's list, inside its border, in the picture of the 1280 x 720
// window: room for six rows, clear of the pointer left where the menu's Load game was.
constexpr int32_t kListX = 266, kListY = 112, kListW = 720, kListH = 150;

TestSupport::TProgramRun RunContinueScript(const TestSupport::CTempFolder& folder, const std::string& options,
                                           const char* script)
{
    const std::string path = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script;
    return TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --camera-start 95300,220700,9800 --log-input --log-units --quit-after-frames 400 " + options +
            " --input-script '" + path + "'");
}

// The rightmost light pixel of each line of light text inside the rectangle, top line first;
// lines are runs of pixel rows that hold light pixels.
std::vector<int32_t> RightEdgesOfTextLines(const TestSupport::TScreenshot& shot, int32_t x0, int32_t y0, int32_t w,
                                           int32_t h)
{
    const auto light = [](uint32_t p)
    { return ((p >> 16) & 0xFFu) > 0xA0u && ((p >> 8) & 0xFFu) > 0xA0u && (p & 0xFFu) > 0xA0u; };
    std::vector<int32_t> edges;
    bool inLine = false;
    for (int32_t y = y0; y < y0 + h && y < static_cast<int32_t>(shot.height); ++y)
    {
        int32_t right = -1;
        for (int32_t x = x0; x < x0 + w && x < static_cast<int32_t>(shot.width); ++x)
            if (light(shot.Rgb(x, y)))
                right = x;
        if (right < 0)
        {
            inLine = false;
            continue;
        }
        if (!inLine)
            edges.push_back(right);
        edges.back() = std::max(edges.back(), right);
        inLine = true;
    }
    return edges;
}
} // namespace

TEST(ContinueRun, TheLoadScreenListsTheGameWrittenLastFirstAndContinueLoadsIt)
{
    namespace fs = std::filesystem;
    TestSupport::CTempFolder folder, later;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::LinkRunFolderData(later.Path());
    TestSupport::TProgramRun early, late;
    std::thread lateThread([&] { late = RunContinueScript(later, "--start-mode MODE_GAME", "ContinueSaveLater.txt"); });
    early = RunContinueScript(folder, "--start-mode MODE_GAME", "ContinueSave.txt");
    lateThread.join();
    ASSERT_EQ(early.exitCode, 0) << early.err;
    ASSERT_EQ(late.exitCode, 0) << late.err;
    const std::vector<TestSupport::TUnitsReport> earlySaved = TestSupport::ReadUnitsReports(early.out);
    const std::vector<TestSupport::TUnitsReport> lateSaved = TestSupport::ReadUnitsReports(late.out);
    ASSERT_FALSE(earlySaved.empty()) << early.out;
    ASSERT_FALSE(lateSaved.empty()) << late.out;
    ASSERT_GT(lateSaved.front().tick, earlySaved.front().tick + 40) << late.out;

    // Three games of the player's own, each name a different length so that the list's picture
    // tells its rows apart: the later save written last, the early one an hour before it, and a
    // copy of the early one an hour before that. By name they stand oldest, newest, middle.
    const fs::path games = fs::path(folder.Path()) / "SAVED_GAMES";
    const fs::path newest = games / "Middle_Of_The_Names_Long.DAT"; // 24 letters
    const fs::path middle = games / "Z.DAT";                        // 1
    const fs::path oldest = games / "Alpha_Oldest.DAT";             // 12
    fs::rename(games / "QUICKSAVEGAME.DAT", middle);
    fs::copy_file(middle, oldest);
    fs::copy_file(fs::path(later.Path()) / "SAVED_GAMES" / "QUICKSAVEGAME.DAT", newest);
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(newest, now - std::chrono::minutes(1));
    fs::last_write_time(middle, now - std::chrono::hours(1));
    fs::last_write_time(oldest, now - std::chrono::hours(2));

    fs::create_directories(fs::path(folder.Path()) / "OUTPUT");
    const TestSupport::TProgramRun going = RunContinueScript(folder, "--start-mode MODE_MAIN_MENU", "Continue.txt");
    ASSERT_EQ(going.exitCode, 0) << going.err;
    EXPECT_EQ(TestSupport::LinesStarting(going.out, "mode: "),
              (std::vector<std::string>{"mode: MODE_MAIN_MENU", "mode: MODE_LOADGAME", "mode: MODE_MAIN_MENU",
                                        "mode: MODE_GAME"}))
        << going.out;

    // The load screen's list: three rows, the newest game's name the longest, the middle one's
    // the shortest, the oldest one's between them.
    TestSupport::TScreenshot list;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/SavedGames.png", list));
    const std::vector<int32_t> edges = RightEdgesOfTextLines(list, kListX, kListY, kListW, kListH);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_GT(edges[0], edges[2] + 40) << "the game written last is not listed first";
    EXPECT_GT(edges[2], edges[1] + 40) << "the game written first is not listed last";

    // Continue loaded the first listed game: the later save's battle at its tick, with its units.
    const std::vector<TestSupport::TUnitsReport> loaded = TestSupport::ReadUnitsReports(going.out);
    ASSERT_FALSE(loaded.empty()) << going.out;
    EXPECT_GE(loaded.front().tick, lateSaved.front().tick) << going.out;
    EXPECT_LT(loaded.front().tick, lateSaved.front().tick + 20) << going.out;
    EXPECT_EQ(loaded.front().units.size(), lateSaved.front().units.size()) << going.out;
}
