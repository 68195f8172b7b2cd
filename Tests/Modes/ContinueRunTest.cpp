// Runs the real game program to quick-save the first battle, keeps that save under a name of the
// player's own beside an older file that cannot be loaded, and runs the program again from the
// main menu with Tests/Fixtures/Input/Continue.txt: Continue loads the saved game written last
// and the battle goes on from where it was saved.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
TestSupport::TProgramRun RunScript(const TestSupport::CTempFolder& folder, const std::string& options,
                                   const char* script)
{
    const std::string path = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script;
    return TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --camera-start 95300,220700,9800 --log-input --log-units --quit-after-frames 400 " + options +
            " --input-script '" + path + "'");
}
} // namespace

TEST(ContinueRun, ContinueLoadsThePlayersOwnSaveWrittenLastAndTheBattleGoesOnFromIt)
{
    namespace fs = std::filesystem;
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const TestSupport::TProgramRun saving = RunScript(folder, "--start-mode MODE_GAME", "ContinueSave.txt");
    ASSERT_EQ(saving.exitCode, 0) << saving.err;
    const std::vector<TestSupport::TUnitsReport> saved = TestSupport::ReadUnitsReports(saving.out);
    ASSERT_FALSE(saved.empty()) << saving.out;
    ASSERT_GT(saved.front().tick, 0u) << saving.out;

    const fs::path games = fs::path(folder.Path()) / "SAVED_GAMES";
    ASSERT_TRUE(fs::exists(games / "QUICKSAVEGAME.DAT")) << saving.out;
    fs::rename(games / "QUICKSAVEGAME.DAT", games / "mysave.DAT");
    // An older quick save that cannot be loaded: Continue must not take it.
    std::ofstream(games / "QUICKSAVEGAME.DAT") << "not a saved game";
    fs::last_write_time(games / "QUICKSAVEGAME.DAT", fs::last_write_time(games / "mysave.DAT") - std::chrono::hours(1));

    const TestSupport::TProgramRun going = RunScript(folder, "--start-mode MODE_MAIN_MENU", "Continue.txt");
    ASSERT_EQ(going.exitCode, 0) << going.err;
    EXPECT_EQ(TestSupport::LinesStarting(going.out, "mode: "),
              (std::vector<std::string>{"mode: MODE_MAIN_MENU", "mode: MODE_GAME"}))
        << going.out;
    const std::vector<TestSupport::TUnitsReport> loaded = TestSupport::ReadUnitsReports(going.out);
    ASSERT_FALSE(loaded.empty()) << going.out;
    // The loaded battle stands at the saved tick or a little past it, with the saved battle's units.
    EXPECT_GE(loaded.front().tick, saved.front().tick) << going.out;
    EXPECT_LT(loaded.front().tick, saved.front().tick + 20) << going.out;
    EXPECT_EQ(loaded.front().units.size(), saved.front().units.size()) << going.out;
}
