// Runs the developer viewer's battle view on the first battle from the build's run folder,
// headless: the game's own start fills the world with every kind the battle and its map make,
// and the hour lines (tick, date, checksum, entity count) come out the same on a second run and
// on a run with the particles off at another window size; a battle whose end date passes prints
// its end once.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
constexpr const char* kBattleRun = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                                   "--game-hours 4";

// The lines of a run's output that start with "hour ".
std::string HourLines(const std::string& out)
{
    std::istringstream lines(out);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("hour ", 0) == 0)
            kept += line + "\n";
    return kept;
}

TEST(BattleViewProgram, TheFirstBattlePopulatesAndRunsTheSameHoursEveryTime)
{
    const TestSupport::TProgramRun first =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kBattleRun);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    for (const char* line : {"DIVISION: 2\n", "REGIMENT: 2\n", "CITY: 10\n", "TOWN: 30\n", "VILLAGE: 80\n",
                             "BRIDGE_LIGHT: 1\n", "SUPPLY_DEPOT: 1\n", "AIRFIELD: 2\n", "BUNKER: 2\n", "MINEFIELD: 1\n",
                             "garrisons Allies 1 Axis 1, bridge guardians 1,"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line << "\n" << first.out;
    // Eight battalions of the armies, the bridge's guardian and the two garrisons.
    EXPECT_NE(first.out.find("BATTALION: 11\n"), std::string::npos) << first.out;
    const std::string hours = HourLines(first.out);
    EXPECT_EQ(std::count(hours.begin(), hours.end(), '\n'), 4) << first.out;

    const TestSupport::TProgramRun second =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kBattleRun);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(HourLines(second.out), hours);

    // A folder of its own whose loose developer set-up asks for an 800 x 600 window.
    TestSupport::CTempFolder smaller;
    TestSupport::LinkRunFolderData(smaller.Path());
    std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    const std::string size = ".SCREEN_SIZE                ( 1280 720 )";
    const size_t at = setupDev.find(size);
    ASSERT_NE(at, std::string::npos) << "the developer set-up names its window size";
    setupDev.replace(at, size.size(), ".SCREEN_SIZE                ( 800 600 )");
    smaller.Write("DATA/SETUP/SetupDev.DTB", setupDev);
    const TestSupport::TProgramRun plain = TestSupport::RunInstalledProgram(
        "velmarra-devview", smaller.Path(), std::string(kBattleRun) + " --particles off");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(HourLines(plain.out), hours);
}

TEST(BattleViewProgram, ABattleEndsOnPointsOnceItsEndDatePasses)
{
    // The first battle with its end an hour after its start, as a loose file of a folder of its own.
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::string battle = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/01_FirstLight.BAT");
    const std::string end = "\"1944/12/16 - 18:00\"";
    const size_t at = battle.find(end);
    ASSERT_NE(at, std::string::npos) << "the first battle ends at 18:00";
    battle.replace(at, end.size(), "\"1944/12/16 - 07:00\"");
    folder.Write("DATA/WORLD/Short.BAT", battle);
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --battle Short.BAT --game-hours 1.5");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t line = run.out.find("battle ends ");
    ASSERT_NE(line, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("date 1944/12/16 07:00 by POINTS: winner ", line), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("battle ends ", line + 1), std::string::npos) << "printed once\n" << run.out;
}
} // namespace
