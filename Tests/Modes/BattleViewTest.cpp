// Runs the developer viewer's battle view on the first battle from the build's run folder,
// headless: the game's own start fills the world with every kind the battle and its map make,
// and the hour lines (tick, date, checksum, entity count) come out the same on a second run and
// on a run with the particles off at another window size.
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
} // namespace
