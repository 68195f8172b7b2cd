// Runs the river battle (09) in the battle view with its scripted orders: the Axis pioneers blow
// Morvelle Bridge 16, and the Allied riflemen who march through the mine belt at Morvelle Bridge
// 2 take mine hits. The hour lines count the bridges blown, repaired and down and the mine hits;
// a game saved on the way and loaded in another run prints the same lines as the run that was not
// stopped.
// Without any orders the Axis computer blows the flank bridge its pioneers hold by its own
// decision, while the units that cross the mine belts take hits, and its units fire back at the
// Allies who fire on them, alike in every run (each run after the first is a saved game loaded
// in another program, which must go on as the run that was not stopped). Played from the Axis
// side, the Allied computer crosses the river: the ground it takes moves the front, a place falls
// to it and the Axis units under its fire lose men, alike in every run.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The computer stays passive: the scripted orders alone move the units.
constexpr const char* kRiverRun = "--view battle --headless --quit-after-frames 1 --particles off --passive-computer "
                                  "--orders DATA/DEV/09_TheRiverLine_Orders.txt --game-hours 6 ";
// Nobody gives orders: the Axis computer decides for its side (the player's Allies stand). The
// Axis guard of Morvelle Bridge 16 marches on Moosbrecht by the road that turns square onto the
// bridge and climbs out of the valley, and meets the Allies there in the fifth hour.
constexpr const char* kComputerRun = "--view battle --headless --quit-after-frames 1 --particles off --game-hours 5 ";
constexpr size_t kComputerHours = 5;
constexpr const char* kStructuresKey = " bridges blown ";

// What an hour line counts of the structures and the mines.
struct TStructureHour
{
    unsigned blown = 0, repaired = 0, bunkersBlown = 0, bunkersRepaired = 0, mineHits = 0;
    int down = 0;
    std::string text; // the line from its structures' part on
};

std::vector<TStructureHour> StructureHours(const std::string& out)
{
    std::vector<TStructureHour> hours;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t at = line.find(kStructuresKey);
        if (line.rfind("hour ", 0) != 0 || at == std::string::npos)
            continue;
        TStructureHour hour;
        hour.text = line.substr(at);
        if (std::sscanf(hour.text.c_str(),
                        " bridges blown %u repaired %u down %d bunkers blown %u repaired %u mine hits %u", &hour.blown,
                        &hour.repaired, &hour.down, &hour.bunkersBlown, &hour.bunkersRepaired, &hour.mineHits) == 6)
            hours.push_back(hour);
    }
    return hours;
}

// What the hour lines count of the Axis side's shots (all the battle's so far) and the Allied men
// it took (in the hour).
struct TAxisFire
{
    unsigned shots = 0;
    long long alliesLost = 0;
};

std::vector<TAxisFire> AxisFire(const std::string& out)
{
    std::vector<TAxisFire> hours;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t shots = line.find(" shots allies ");
        const size_t lost = line.find(" lost allies ");
        if (line.rfind("hour ", 0) != 0 || shots == std::string::npos || lost == std::string::npos)
            continue;
        TAxisFire hour;
        unsigned alliedShots = 0;
        if (std::sscanf(line.c_str() + shots, " shots allies %u axis %u", &alliedShots, &hour.shots) == 2 &&
            std::sscanf(line.c_str() + lost, " lost allies %lld", &hour.alliesLost) == 1)
            hours.push_back(hour);
    }
    return hours;
}

// Of each hour line: the cells each side holds and the Axis men lost in the hour.
struct TFrontHour
{
    int alliedCells = 0, axisCells = 0;
    long long axisLost = 0;
};

std::vector<TFrontHour> FrontHours(const std::string& out)
{
    std::vector<TFrontHour> hours;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t cells = line.find(" cells allies ");
        const size_t lost = line.find(" lost allies ");
        if (line.rfind("hour ", 0) != 0 || cells == std::string::npos || lost == std::string::npos)
            continue;
        TFrontHour hour;
        long long alliesLost = 0;
        if (std::sscanf(line.c_str() + cells, " cells allies %d axis %d", &hour.alliedCells, &hour.axisCells) == 2 &&
            std::sscanf(line.c_str() + lost, " lost allies %lld axis %lld", &alliesLost, &hour.axisLost) == 2)
            hours.push_back(hour);
    }
    return hours;
}

std::string HourLines(const std::string& out)
{
    return TestSupport::TextOfLinesStarting(out, "hour ");
}

TEST(RiverLineProgram, PioneersBlowABridgeAndRiflemenInAMineBeltTakeHitsAlikeInEveryRun)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string run = std::string(kRiverRun) + "--battle 09_TheRiverLine.bat";
    const TestSupport::TProgramRun first =
        TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(), run + " --save-at 3 S.DAT");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<TStructureHour> hours = StructureHours(first.out);
    ASSERT_EQ(hours.size(), 6u) << first.out;
    unsigned blown = 0, mineHits = 0;
    for (const TStructureHour& hour : hours)
    {
        blown += hour.blown;
        mineHits += hour.mineHits;
        EXPECT_EQ(hour.repaired, 0u) << "nobody repairs";
    }
    EXPECT_EQ(blown, 1u) << first.out;
    EXPECT_EQ(hours.back().down, 1) << "the bridge stays down";
    EXPECT_GT(mineHits, 0u) << first.out;
    EXPECT_EQ(hours.front().mineHits, 0u) << "the riflemen are not in the belt in the first hour";

    // The game saved after its third hour goes on after its load as the run that was not stopped.
    const TestSupport::TProgramRun loaded =
        TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(), std::string(kRiverRun) + "--load S.DAT");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    const std::vector<TStructureHour> after = StructureHours(loaded.out);
    ASSERT_EQ(after.size(), 3u) << loaded.out;
    std::string lastHours = HourLines(first.out);
    for (int hour = 0; hour < 3; ++hour)
        lastHours.erase(0, lastHours.find('\n') + 1);
    EXPECT_EQ(HourLines(loaded.out), lastHours) << first.out << loaded.out;
}

TEST(RiverLineProgram, TheAxisComputerBlowsItsFlankBridgeByItsOwnDecisionAlikeInEveryRun)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string run = std::string(kComputerRun) + "--battle 09_TheRiverLine.bat";
    const TestSupport::TProgramRun first =
        TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(), run + " --save-at 1 S.DAT");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<TStructureHour> hours = StructureHours(first.out);
    ASSERT_EQ(hours.size(), kComputerHours) << first.out;
    unsigned worked = 0, mineHits = 0;
    for (const TStructureHour& hour : hours)
    {
        worked += hour.blown + hour.repaired;
        mineHits += hour.mineHits;
    }
    EXPECT_GE(worked, 1u) << first.out;
    EXPECT_GE(hours.back().down, 1) << first.out;
    EXPECT_GT(mineHits, 0u) << first.out;
    // The pioneers were sent by the computer: its orders count the sabotage.
    EXPECT_NE(first.out.find(" SABOTAGE "), std::string::npos) << first.out;
    // The Axis units that the Allies shoot at shoot back, and the Allies lose men to them.
    const std::vector<TAxisFire> fire = AxisFire(first.out);
    ASSERT_EQ(fire.size(), kComputerHours) << first.out;
    long long alliesLost = 0;
    for (const TAxisFire& hour : fire)
        alliesLost += hour.alliesLost;
    EXPECT_GT(fire.back().shots, 0u) << first.out;
    EXPECT_GT(alliesLost, 0) << first.out;

    // Saved while the pioneers are on their way (they reach the bridge in the second hour), the game
    // goes on to the same blast after its load; the loaded game is saved again after the second hour.
    const TestSupport::TProgramRun loaded = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(), std::string(kComputerRun) + "--load S.DAT --save-at 2 S2.DAT");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    ASSERT_EQ(TestSupport::LinesStarting(loaded.out, "saved S2.DAT at tick ").size(), 1u) << loaded.out;
    const std::vector<std::string> hourLines = TestSupport::LinesStarting(first.out, "hour ");
    ASSERT_EQ(hourLines.size(), kComputerHours);
    std::string lastHours = HourLines(first.out);
    lastHours.erase(0, lastHours.find('\n') + 1);
    EXPECT_EQ(HourLines(loaded.out), lastHours) << first.out << loaded.out;

    // Saved while the pioneers lay the charge, the game goes on alike through the blast in the
    // third hour, where the bridge's fall stops the units about to cross it and cuts the routes of
    // those already over it.
    EXPECT_EQ(hours[1].down, 0) << first.out;
    EXPECT_EQ(hours[2].blown, 1u) << first.out;
    const TestSupport::TProgramRun blowing = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --particles off --game-hours 3 --load S2.DAT");
    ASSERT_EQ(blowing.exitCode, 0) << blowing.err;
    EXPECT_EQ(HourLines(blowing.out), hourLines[2] + "\n") << hourLines[2] << "\n" << blowing.out;
}

TEST(RiverLineProgram, PlayingTheAxisTheAlliedComputerTakesGroundAndAPlaceAndItsFireCostsTheAxisMen)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string run = "--view battle --headless --quit-after-frames 1 --particles off --game-hours 8 ";
    const TestSupport::TProgramRun first = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(), run + "--battle 09_TheRiverLine.bat --side axis --save-at 4 S.DAT");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<TFrontHour> hours = FrontHours(first.out);
    ASSERT_EQ(hours.size(), 8u) << first.out;
    long long axisLost = 0;
    for (const TFrontHour& hour : hours)
        axisLost += hour.axisLost;
    // The front moves east: the Allies gain cells hour by hour (495 of them at the start).
    EXPECT_GE(hours.back().alliedCells - hours.front().alliedCells, 20) << first.out;
    EXPECT_EQ(hours.back().alliedCells + hours.back().axisCells, hours.front().alliedCells + hours.front().axisCells);
    EXPECT_NE(first.out.find("UHLENMARSCH has been conquered"), std::string::npos) << first.out;
    EXPECT_GT(axisLost, 0) << first.out;

    // The game saved after its fourth hour goes on after its load as the run that was not stopped.
    const TestSupport::TProgramRun loaded =
        TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(), run + "--load S.DAT");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    std::string lastHours = HourLines(first.out);
    for (int hour = 0; hour < 4; ++hour)
        lastHours.erase(0, lastHours.find('\n') + 1);
    EXPECT_EQ(HourLines(loaded.out), lastHours) << first.out << loaded.out;
}
} // namespace
