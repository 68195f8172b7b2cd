// The computer opponent in the developer viewer's battle view on the first battle, with no orders
// of the player: the Axis computer moves on the Allied towns, gains ground and takes the village
// nobody holds, and the battle ends otherwise than with a passive computer; playing the Axis, the Allied computer
// fortifies its towns and counter-attacks. The active computer's game saved after hour 4 and loaded in another run
// prints the hours from 5 on as the run that went on: the campaign's reports reach the message log, the Allied relief
// column arrives at noon in both, and the loaded game writes none of the reports of before the save again.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kRun = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT ";

// What an hour line says of the computer: its orders by name and the places each side holds.
struct TComputerHour
{
    std::string orders;
    unsigned alliedPlaces = 0, axisPlaces = 0;
    int alliedCells = 0, axisCells = 0;
};

std::vector<TComputerHour> ComputerHours(const std::string& out)
{
    std::vector<TComputerHour> hours;
    std::istringstream lines(TestSupport::TextOfLinesStarting(out, "hour "));
    std::string line;
    while (std::getline(lines, line))
    {
        TComputerHour hour;
        const size_t computer = line.find(" computer ");
        const size_t places = line.find(" places allies ");
        if (computer == std::string::npos || places == std::string::npos)
            continue;
        hour.orders = line.substr(computer + 10, places - computer - 10);
        std::sscanf(line.c_str() + places, " places allies %u axis %u", &hour.alliedPlaces, &hour.axisPlaces);
        const size_t cells = line.find(" cells allies ");
        if (cells != std::string::npos)
            std::sscanf(line.c_str() + cells, " cells allies %d axis %d", &hour.alliedCells, &hour.axisCells);
        hours.push_back(hour);
    }
    return hours;
}

bool AnyHourOrders(const std::vector<TComputerHour>& hours, const std::string& order)
{
    for (const TComputerHour& hour : hours)
        if ((" " + hour.orders + " ").find(" " + order + " ") != std::string::npos)
            return true;
    return false;
}

TEST(ComputerOpponent, TheAxisComputerTakesAPlaceWhereAPassiveOneDoesNotAndALoadedGameGoesOnAsTheRunThatWasNotStopped)
{
    constexpr int kHours = 14, kSaveHour = 4;
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const TestSupport::TProgramRun active =
        TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(),
                                         std::string(kRun) + "--game-hours " + std::to_string(kHours) +
                                             " --side allies --save-at " + std::to_string(kSaveHour) + " S.DAT");
    ASSERT_EQ(active.exitCode, 0) << active.err;
    ASSERT_NE(active.out.find("saved S.DAT at tick "), std::string::npos) << active.out;
    const std::vector<TComputerHour> hours = ComputerHours(active.out);
    ASSERT_EQ(hours.size(), static_cast<size_t>(kHours)) << active.out;
    EXPECT_TRUE(AnyHourOrders(hours, "MOVE")) << active.out;

    const TestSupport::TProgramRun passive = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        std::string(kRun) + "--game-hours " + std::to_string(kHours) + " --side allies --passive-computer");
    ASSERT_EQ(passive.exitCode, 0) << passive.err;
    const std::vector<TComputerHour> still = ComputerHours(passive.out);
    ASSERT_EQ(still.size(), hours.size()) << passive.out;
    for (const TComputerHour& hour : still)
        EXPECT_EQ(hour.orders, "none");
    EXPECT_GT(hours.back().axisCells, still.back().axisCells) << "the Axis gains ground\n" << active.out;
    EXPECT_GT(hours.back().axisPlaces, still.back().axisPlaces) << "the Axis takes a place\n" << active.out;
    const std::string result = TestSupport::TextOfLinesStarting(active.out, "battle ends ");
    ASSERT_NE(result, "") << active.out;
    EXPECT_NE(result, TestSupport::TextOfLinesStarting(passive.out, "battle ends ")) << passive.out;

    const TestSupport::TProgramRun loaded = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --load S.DAT --game-hours " + std::to_string(kHours));
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    std::string lastHours = TestSupport::TextOfLinesStarting(active.out, "hour ");
    for (int hour = 0; hour < kSaveHour; ++hour)
        lastHours.erase(0, lastHours.find('\n') + 1);
    EXPECT_EQ(TestSupport::TextOfLinesStarting(loaded.out, "hour "), lastHours) << active.out << loaded.out;
    EXPECT_EQ(TestSupport::TextOfLinesStarting(loaded.out, "battle ends "), result) << loaded.out;

    // The reports of before the battle's start and of its first hour come at its first tick.
    for (const char* line : {"history 12/15 05:30 Artillery fire along the whole front from Marlinne to Rothmarsch.\n",
                             "history 12/16 06:00 Paratroopers reported behind the lines near Morvignac.\n"})
        EXPECT_NE(active.out.find(line), std::string::npos) << line << active.out;
    const std::string arrival = "arrived \"Relief Column\" side 0 units 3\n";
    EXPECT_NE(active.out.find("history 12/16 12:00 New reinforcements!\n"), std::string::npos) << active.out;
    EXPECT_NE(active.out.find(arrival), std::string::npos) << active.out;
    size_t afterSave = 0;
    for (int hour = 0; hour < kSaveHour; ++hour)
        afterSave = active.out.find("hour ", afterSave) + 1;
    afterSave = active.out.find('\n', afterSave);
    for (const char* prefix : {"history ", "arrived "})
        EXPECT_EQ(TestSupport::TextOfLinesStarting(loaded.out, prefix),
                  TestSupport::TextOfLinesStarting(active.out.substr(afterSave), prefix))
            << prefix << active.out << loaded.out;
    EXPECT_NE(loaded.out.find(arrival), std::string::npos) << loaded.out;
}

TEST(ComputerOpponent, PlayingTheAxisTheAlliedComputerFortifiesAndCounterAttacks)
{
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(), std::string(kRun) + "--game-hours 14 --side axis");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TComputerHour> hours = ComputerHours(run.out);
    EXPECT_TRUE(AnyHourOrders(hours, "FORTIFY")) << run.out;
    EXPECT_TRUE(AnyHourOrders(hours, "ATTACK_NOT_PURSUE")) << run.out;
}
} // namespace
