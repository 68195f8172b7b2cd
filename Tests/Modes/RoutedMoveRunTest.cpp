// Runs the real game program straight into the first battle, played from the Axis side with the
// Allied infantry kept back by Varennois, with the input script Tests/Fixtures/Input/RoutedMove.txt:
// the player's pioneer battalion is sent across the Morvelle to a point away from any road. The orders it executes
// (--log-orders) show the move cut into legs by the route planner: onto the road, along it over Morvelle Bridge 7
// (102366, 214855) and off it to the clicked point; the units' reports (--log-units) show the pioneers over the river
// on the road toward the point, although the straight line to it ends at the river bank. Two runs end alike. With
// Tests/Fixtures/Input/FarFromRoadsMove.txt an Allied battalion is sent over open ground to a point with no road within
// ten kilometres: it goes straight there.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kRouted = "1st Pioneer Battalion";
constexpr float kBridgeX = 102366.0f, kBridgeY = 214855.0f;
// Past this distance from the bridge's middle a unit has left the bridge (a light bridge's half
// length, with the road's first stretch beyond it).
constexpr float kBridgeReach = 500.0f;

struct TMapPoint
{
    float x = 0.0f, y = 0.0f;
};

// The point after `marker` in a line, e.g. " to " in "leg: MOVE NAME to X Y road R".
bool MapPointAfter(const std::string& line, const char* marker, TMapPoint& point)
{
    const size_t at = line.find(marker);
    return at != std::string::npos &&
           std::sscanf(line.c_str() + at + std::string(marker).size(), "%f %f", &point.x, &point.y) == 2;
}

// The one move order a run logged for a unit: its line, where the unit stood and where it was sent.
struct TMoveOrder
{
    std::string line;
    TMapPoint start, goal;
};

// Reads the unit's one move order from a run's output; false (with `order.line` telling why) when
// the run logged none, several, or one without its two points.
bool ReadMoveOrder(const std::string& out, const char* unit, TMoveOrder& order)
{
    const std::vector<std::string> orders = TestSupport::LinesStarting(out, std::string("order: MOVE ") + unit);
    if (orders.size() != 1)
    {
        order.line = std::to_string(orders.size()) + " move orders in\n" + out;
        return false;
    }
    order.line = orders[0];
    return MapPointAfter(order.line, " at ", order.start) && MapPointAfter(order.line, " to ", order.goal);
}

// The distance from `p` to the straight line through `a` and `b`.
float DistanceToStraightLine(const TMapPoint& p, const TMapPoint& a, const TMapPoint& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

// The first battle with one change: the Allied infantry battalion that the computer sends against
// the pioneers starts by Varennois, so that the march over the bridge is not cut short by a fight
// at its far end.
std::string FirstLightWithTheBridgeRoadFree()
{
    std::string battle = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/01_FirstLight.BAT");
    const size_t infantry = battle.find("\"1st Infantry Battalion\"");
    const std::string from = "( 93500.0  214500.0 )";
    const size_t at = infantry == std::string::npos ? infantry : battle.find(from, infantry);
    if (at != std::string::npos)
        battle.replace(at, from.size(), "( 84500.0  209500.0 )");
    return battle;
}

TestSupport::TProgramRun RunRoutedMove()
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string battle = FirstLightWithTheBridgeRoadFree();
    if (battle.find("( 84500.0  209500.0 )") == std::string::npos)
        return {-1, "the first battle's Allied infantry battalion was not found where it starts", ""};
    folder.Write("DATA/WORLD/Routed_Move.BAT", battle);
    if (!TestSupport::UseFixtureSetupWith(folder.Path(), "PlayAxis",
                                          {{"\"01_FirstLight.BAT\"", "\"Routed_Move.BAT\""}}))
        return {-1, "the set-up names no battle", ""};
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/RoutedMove.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    return TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                            "--headless --start-mode MODE_GAME --log-orders --log-units "
                                            "--quit-after-frames 5000 --input-script '" +
                                                script + "'");
}

TEST(RoutedMoveRun, ABattalionSentAcrossTheRiverTakesTheRoadOverTheBridgeToItsPointAndTwoRunsEndAlike)
{
    const TestSupport::TProgramRun run = RunRoutedMove();
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The player's order, then its legs.
    TMoveOrder order;
    ASSERT_TRUE(ReadMoveOrder(run.out, kRouted, order)) << order.line;
    const TMapPoint &start = order.start, &goal = order.goal;
    // The unit starts east of the river; the clicked ground lies west of it, north of the bridge.
    EXPECT_GT(start.x, kBridgeX + 2000.0f) << order.line;
    EXPECT_LT(goal.x, kBridgeX - 2000.0f) << order.line;
    EXPECT_GT(goal.y, kBridgeY + 1000.0f) << order.line;

    const std::vector<std::string> legs = TestSupport::LinesStarting(run.out, std::string("leg: MOVE ") + kRouted);
    ASSERT_GE(legs.size(), 2u) << run.out;
    bool overTheBridge = false;
    for (const std::string& leg : legs)
    {
        TMapPoint to;
        ASSERT_TRUE(MapPointAfter(leg, " to ", to)) << leg;
        // A road leg that ends beyond the bridge, on the far bank.
        if (leg.find(" road 1") != std::string::npos && std::hypot(to.x - kBridgeX, to.y - kBridgeY) < 3500.0f &&
            to.x < kBridgeX)
            overTheBridge = true;
    }
    EXPECT_TRUE(overTheBridge) << TestSupport::TextOfLinesStarting(run.out, "leg: ");
    TMapPoint last;
    ASSERT_TRUE(MapPointAfter(legs.back(), " to ", last)) << legs.back();
    EXPECT_FLOAT_EQ(last.x, goal.x);
    EXPECT_FLOAT_EQ(last.y, goal.y);
    EXPECT_NE(legs.back().find(" road 0"), std::string::npos) << legs.back();

    // Where the pioneers stand: over the river, past the bridge's far end, and on along the road
    // leg that takes them to where they leave the road for the point, kilometres off the straight
    // line toward it (which ends at the river bank).
    const std::vector<std::string> units =
        TestSupport::LinesStarting(run.out, std::string("unit: BATTALION ") + kRouted);
    ASSERT_EQ(units.size(), 2u) << "off the bridge and at the end:\n" << run.out;
    TMapPoint off, end, roadEnd;
    ASSERT_TRUE(MapPointAfter(units[0], " at ", off)) << units[0];
    ASSERT_TRUE(MapPointAfter(units[1], " at ", end)) << units[1];
    ASSERT_TRUE(MapPointAfter(legs[legs.size() - 2], " to ", roadEnd)) << legs[legs.size() - 2];
    EXPECT_LT(end.x, kBridgeX - kBridgeReach) << "on the far bank: " << units[1];
    EXPECT_LT(std::hypot(end.x - roadEnd.x, end.y - roadEnd.y),
              std::hypot(off.x - roadEnd.x, off.y - roadEnd.y) - 200.0f)
        << "going on along the road: " << units[0] << " then " << units[1];
    EXPECT_GT(DistanceToStraightLine(end, start, goal), 1000.0f) << units[1];

    const TestSupport::TProgramRun again = RunRoutedMove();
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(TestSupport::TextOfLinesStarting(again.out, "leg: "), TestSupport::TextOfLinesStarting(run.out, "leg: "));
    EXPECT_EQ(TestSupport::TextOfLinesStarting(again.out, "unit: "),
              TestSupport::TextOfLinesStarting(run.out, "unit: "));
}

TEST(RoutedMoveRun, ABattalionSentOverOpenGroundFarFromEveryRoadGoesStraightThere)
{
    constexpr const char* kFar = "1st Field Artillery Battalion";
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/FarFromRoadsMove.txt";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                         "--headless --camera-start 85800,213200,9800 --start-mode MODE_GAME "
                                         "--log-orders --log-units --quit-after-frames 2000 --input-script '" +
                                             script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TMoveOrder order;
    ASSERT_TRUE(ReadMoveOrder(run.out, kFar, order)) << order.line;
    const TMapPoint &start = order.start, &goal = order.goal;
    // South of Varennois, below the road west to the map's edge and west of Plaisancelle's roads:
    // the nearest road passes more than twelve kilometres away.
    EXPECT_LT(goal.y, 199000.0f) << order.line;
    EXPECT_GT(goal.x, 84000.0f) << order.line;
    EXPECT_LT(goal.x, 88000.0f) << order.line;

    // One leg, off the road, to the clicked point.
    const std::vector<std::string> legs = TestSupport::LinesStarting(run.out, std::string("leg: MOVE ") + kFar);
    ASSERT_EQ(legs.size(), 1u) << run.out;
    TMapPoint to;
    ASSERT_TRUE(MapPointAfter(legs[0], " to ", to)) << legs[0];
    EXPECT_LT(std::hypot(to.x - goal.x, to.y - goal.y), 1.0f) << legs[0];
    EXPECT_NE(legs[0].find(" road 0"), std::string::npos) << legs[0];

    // The battalion marches along the straight line toward it.
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_GE(reports.size(), 2u) << run.out;
    const TestSupport::TReportedUnit* later = reports[1].Find(kFar);
    ASSERT_TRUE(later) << run.out;
    const TMapPoint now{later->x, later->y};
    const float covered = std::hypot(goal.x - start.x, goal.y - start.y) - std::hypot(goal.x - now.x, goal.y - now.y);
    EXPECT_GT(covered, 1500.0f) << "at " << now.x << " " << now.y;
    EXPECT_LT(DistanceToStraightLine(now, start, goal), 200.0f) << "at " << now.x << " " << now.y;
}
} // namespace
