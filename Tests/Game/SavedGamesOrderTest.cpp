// The order of the saved-game list, which the load screens show and whose first game the main
// menu's quick start loads: the game written last first, games written in the same second by
// name, whatever order the folder gives them in.
#include "Game/Game.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct TSavedGamesOrderCase
{
    const char* what;
    std::vector<std::pair<const char*, std::chrono::milliseconds>> written; // file, age
    std::vector<std::string> listed;
};

TEST(SavedGamesOrder, TheGameWrittenLastStandsFirstAndGamesOfOneSecondStandByName)
{
    using std::chrono::milliseconds;
    const TSavedGamesOrderCase cases[] = {
        {"three games written apart, their names in the opposite order",
         {{"Alpha.DAT", milliseconds(3000)}, {"Bravo.DAT", milliseconds(2000)}, {"Charlie.DAT", milliseconds(1000)}},
         {"Charlie.DAT", "Bravo.DAT", "Alpha.DAT"}},
        {"the newest in the middle of the names",
         {{"Alpha.DAT", milliseconds(7200000)},
          {"Bravo.DAT", milliseconds(5000)},
          {"Charlie.DAT", milliseconds(600000)}},
         {"Bravo.DAT", "Charlie.DAT", "Alpha.DAT"}},
        {"two games of one second, the later by name the earlier in it, behind a newer one",
         {{"Zulu.DAT", milliseconds(59500)}, {"Mike.DAT", milliseconds(60000)}, {"QUICKSAVEGAME.DAT", milliseconds(0)}},
         {"QUICKSAVEGAME.DAT", "Mike.DAT", "Zulu.DAT"}},
    };
    const auto now = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now());
    for (const TSavedGamesOrderCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::CTempFolder folder;
        TestSupport::CScopedWorkingFolder working(folder.Path());
        for (const auto& [file, age] : c.written)
        {
            const std::string path = folder.Write(std::string("SAVED_GAMES/") + file, "not a saved game");
            std::filesystem::last_write_time(path, now - age);
        }
        std::vector<std::string> rows, files;
        ListSavedGames(rows, &files);
        EXPECT_EQ(files, c.listed);
        ASSERT_EQ(rows.size(), files.size());
        // Each row names its own file.
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(rows[i].ends_with("  " + files[i].substr(0, files[i].find('.')))) << rows[i];
    }
}
} // namespace
