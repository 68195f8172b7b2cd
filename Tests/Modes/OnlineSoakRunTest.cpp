// The online soak: two developer viewers play two hours of the whole-map battle at the top speed
// through the game server, each side on its scripted orders. Their armies march and meet in the
// fog, and both sides fire and lose men; through the fight both players end every hour alike and
// with the same units and men, and the server compared every turn and lost no synchronisation.
// scripts/soak plays a game day of the same battle.
#include "OnlineRunSupport.h"
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using OnlineRunSupport::ComparedTurns;
using OnlineRunSupport::CServerRun;
using OnlineRunSupport::Joined;
using OnlineRunSupport::TCompared;
using OnlineRunSupport::TTwoPlayers;

// A figure an hour line gives for each side, as "KEY allies A axis B"; -1 for a figure it lacks.
struct TSoakSides
{
    long allies = -1;
    long axis = -1;
};

TSoakSides SoakSidesOf(const std::string& hour, const std::string& key)
{
    TSoakSides sides;
    const std::string allies = " " + key + " allies ";
    const size_t at = hour.find(allies);
    if (at == std::string::npos)
        return sides;
    char* end = nullptr;
    sides.allies = std::strtol(hour.c_str() + at + allies.size(), &end, 10);
    const std::string axis = " axis ";
    if (std::string(end).compare(0, axis.size(), axis) == 0)
        sides.axis = std::strtol(end + axis.size(), nullptr, 10);
    return sides;
}

TEST(OnlineRun, TwoViewersPlayTwoHoursOfTheWholeMapBattleInStepWhileTheirArmiesFight)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    const std::string battle = "--view battle --headless --quit-after-frames 1 --battle 05_TheBattle.bat "
                               "--game-hours 2 --particles off --log-units --server-port " +
                               std::to_string(serverPort);
    TTwoPlayers players;
    players.Run("velmarra-devview", battle + " --online create --orders DATA/DEV/05_TheBattle_AlliedOrders.txt",
                battle + " --online join --orders DATA/DEV/05_TheBattle_AxisOrders.txt");
    const std::string log = server.Finish();
    ASSERT_EQ(players.creator.exitCode, 0) << players.creator.err << log.substr(0, 4000);
    ASSERT_EQ(players.joiner.exitCode, 0) << players.joiner.err << log.substr(0, 4000);
    const std::vector<std::string> lines = TestSupport::LinesStarting(players.creator.out, "hour ");
    const std::string hours = Joined(lines);
    ASSERT_EQ(lines.size(), 2u) << players.creator.out;
    // Both players end every hour alike: the same world, the same shots, the same losses.
    EXPECT_EQ(Joined(TestSupport::LinesStarting(players.joiner.out, "hour ")), hours) << players.joiner.out;
    // Both sides' orders went out.
    EXPECT_FALSE(TestSupport::LinesStarting(players.creator.out, "order line ").empty()) << players.creator.out;
    EXPECT_FALSE(TestSupport::LinesStarting(players.joiner.out, "order line ").empty()) << players.joiner.out;
    // The armies marched: the ground each side holds moved between the hours.
    const TSoakSides cellsFirst = SoakSidesOf(lines[0], "cells");
    ASSERT_NE(cellsFirst.allies, -1) << hours;
    EXPECT_NE(SoakSidesOf(lines[1], "cells").allies, cellsFirst.allies) << hours;
    // They fought: each side has fired by the end (the shots count up) and lost men in one of the
    // hours (each line gives the men lost in its hour).
    const TSoakSides shots = SoakSidesOf(lines[1], "shots");
    EXPECT_GT(shots.allies, 0) << hours;
    EXPECT_GT(shots.axis, 0) << hours;
    TSoakSides lost{0, 0};
    for (const std::string& line : lines)
    {
        const TSoakSides hour = SoakSidesOf(line, "lost");
        ASSERT_NE(hour.axis, -1) << line;
        lost.allies += hour.allies;
        lost.axis += hour.axis;
    }
    EXPECT_GT(lost.allies, 0) << hours;
    EXPECT_GT(lost.axis, 0) << hours;
    // The players end with the same units: each where the other has it, with the men the fight
    // left it (the men are in no turn's checksum).
    const std::vector<TestSupport::TUnitsReport> created = TestSupport::ReadUnitsReports(players.creator.out);
    const std::vector<TestSupport::TUnitsReport> joined = TestSupport::ReadUnitsReports(players.joiner.out);
    ASSERT_FALSE(created.empty()) << players.creator.out;
    ASSERT_FALSE(joined.empty()) << players.joiner.out;
    const TestSupport::TUnitsReport& createdEnd = created.back();
    const TestSupport::TUnitsReport& joinedEnd = joined.back();
    EXPECT_EQ(joinedEnd.tick, createdEnd.tick);
    ASSERT_EQ(joinedEnd.units.size(), createdEnd.units.size());
    for (size_t i = 0; i < createdEnd.units.size(); ++i)
    {
        const TestSupport::TReportedUnit& unit = createdEnd.units[i];
        EXPECT_EQ(joinedEnd.units[i].name, unit.name);
        EXPECT_EQ(joinedEnd.units[i].x, unit.x) << unit.name;
        EXPECT_EQ(joinedEnd.units[i].y, unit.y) << unit.name;
        EXPECT_EQ(joinedEnd.units[i].men, unit.men) << unit.name;
    }
    // The server compared every turn of the two hours, the fight's among them, and found the
    // worlds alike.
    const TCompared compared = ComparedTurns(log);
    EXPECT_GE(compared.last, 18000) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_TRUE(compared.everyTurn);
    EXPECT_EQ(log.find("sync lost"), std::string::npos);
}
} // namespace
