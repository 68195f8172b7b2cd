// Runs the real game program straight into the first battle with the input script
// Tests/Fixtures/Input/RoutedMove.txt: the player's tank battalion is sent across the Morvelle to
// a point away from any road. The orders it executes (--log-orders) show the move cut into legs
// by the route planner: onto the road, along it over Morvelle Bridge 6 (102366, 214855) and off
// it to the clicked point; the unit report (--log-units) shows the tank on that way, far from the
// straight line that ends at the river bank. Two runs end alike.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kRoutedTank = "1st Tank Battalion";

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

// The distance from `p` to the straight line through `a` and `b`.
float DistanceToStraightLine(const TMapPoint& p, const TMapPoint& a, const TMapPoint& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

TestSupport::TProgramRun RunRoutedMove()
{
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/RoutedMove.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    return TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                            "--headless --start-mode MODE_GAME --log-orders --log-units "
                                            "--quit-after-frames 1200 --input-script '" +
                                                script + "'");
}

TEST(RoutedMoveRun, ATankSentAcrossTheRiverTakesTheRoadOverTheBridgeAndTwoRunsEndAlike)
{
    const TestSupport::TProgramRun run = RunRoutedMove();
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The player's order, then its legs.
    const std::vector<std::string> orders =
        TestSupport::LinesStarting(run.out, std::string("order: MOVE ") + kRoutedTank);
    ASSERT_EQ(orders.size(), 1u) << run.out;
    TMapPoint start, goal;
    ASSERT_TRUE(MapPointAfter(orders[0], " at ", start)) << orders[0];
    ASSERT_TRUE(MapPointAfter(orders[0], " to ", goal)) << orders[0];
    // The clicked ground lies east of the river, north of the bridge.
    EXPECT_GT(goal.x, 102000.0f) << orders[0];
    EXPECT_GT(goal.y, 215500.0f) << orders[0];

    const std::vector<std::string> legs = TestSupport::LinesStarting(run.out, std::string("leg: MOVE ") + kRoutedTank);
    ASSERT_GE(legs.size(), 2u) << run.out;
    bool overTheBridge = false;
    for (const std::string& leg : legs)
    {
        TMapPoint to;
        ASSERT_TRUE(MapPointAfter(leg, " to ", to)) << leg;
        // A road leg that ends by the bridge's far end.
        if (leg.find(" road 1") != std::string::npos && std::hypot(to.x - 102366.0f, to.y - 214855.0f) < 600.0f)
            overTheBridge = true;
    }
    EXPECT_TRUE(overTheBridge) << TestSupport::TextOfLinesStarting(run.out, "leg: ");
    TMapPoint last;
    ASSERT_TRUE(MapPointAfter(legs.back(), " to ", last)) << legs.back();
    EXPECT_FLOAT_EQ(last.x, goal.x);
    EXPECT_FLOAT_EQ(last.y, goal.y);
    EXPECT_NE(legs.back().find(" road 0"), std::string::npos) << legs.back();

    // Where the tank stands: kilometres east of its start, on the road, not on the straight line
    // toward the clicked point (which ends at the river bank).
    const std::vector<std::string> units =
        TestSupport::LinesStarting(run.out, std::string("unit: BATTALION ") + kRoutedTank);
    ASSERT_FALSE(units.empty()) << run.out;
    TMapPoint at;
    ASSERT_TRUE(MapPointAfter(units.front(), " at ", at)) << units.front();
    EXPECT_GT(at.x - start.x, 4000.0f) << units.front();
    EXPECT_GT(DistanceToStraightLine(at, start, goal), 1000.0f) << units.front();

    const TestSupport::TProgramRun again = RunRoutedMove();
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(TestSupport::TextOfLinesStarting(again.out, "leg: "), TestSupport::TextOfLinesStarting(run.out, "leg: "));
    EXPECT_EQ(TestSupport::TextOfLinesStarting(again.out, "unit: "),
              TestSupport::TextOfLinesStarting(run.out, "unit: "));
}
} // namespace
