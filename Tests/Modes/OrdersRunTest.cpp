// Runs the real game program straight into the first battle with the input script
// Tests/Fixtures/Input/Orders.txt: an own battalion is clicked, MOVE and the ground give it a goal,
// a right drag a new goal and its facing, a CONTROL drag selects the regiment's battalions and a
// click opens the bridge's panel. The orders the game executes (--log-orders) show each step
// reached the units, and the units' reports (--log-units) that the battalion marched to each
// goal and what the drag selected; the shots show the unit panel, the move arrow, the
// multiselection panel's unit slots and the bridge panel.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBattalion = "1st Infantry Battalion";

// The order's point of a line "order: COMMAND UNIT at X Y to X Y"; false when it is not one of
// `command` for `unit`.
bool OrderPoint(const std::string& line, const std::string& command, const std::string& unit, float& x, float& y)
{
    const std::string head = "order: " + command + " " + unit + " at ";
    if (line.rfind(head, 0) != 0)
        return false;
    const size_t to = line.find(" to ");
    return to != std::string::npos && std::sscanf(line.c_str() + to + 4, "%f %f", &x, &y) == 2;
}

// Pixels of a rectangle whose channels are all at most `level`: the panels' dark ground.
int32_t CountDark(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t level)
{
    return shot.Count(x, y, w, h,
                      [level](uint32_t p)
                      { return (p >> 16 & 0xFFu) <= level && (p >> 8 & 0xFFu) <= level && (p & 0xFFu) <= level; });
}

// Pixels of a rectangle more yellow than blue by `margin`: the move arrow over the snow.
int32_t CountYellowish(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, int margin)
{
    return shot.Count(x, y, w, h,
                      [margin](uint32_t p)
                      {
                          const int r = static_cast<int>(p >> 16 & 0xFFu), g = static_cast<int>(p >> 8 & 0xFFu);
                          return (r + g) / 2 - static_cast<int>(p & 0xFFu) > margin;
                      });
}

// Pixels of a rectangle of a middle grey (every channel within lo..hi): the bridge's strength bar.
int32_t CountGrey(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t lo,
                  uint32_t hi)
{
    return shot.Count(x, y, w, h,
                      [lo, hi](uint32_t p)
                      {
                          for (uint32_t c : {p >> 16 & 0xFFu, p >> 8 & 0xFFu, p & 0xFFu})
                              if (c < lo || c > hi)
                                  return false;
                          return true;
                      });
}

TEST(OrdersRun, ABattalionIsSelectedMovedTurnedGroupedAndTheBridgePanelOpens)
{
    const std::string out = TestSupport::RunDir() + "/OUTPUT/";
    const char* names[] = {"Orders_Start.png", "Orders_UnitPanel.png", "Orders_MoveArrow.png", "Orders_Multiselect.png",
                           "Orders_Bridge.png"};
    for (const char* name : names)
        std::remove((out + name).c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Orders.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                         "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME "
                                         "--log-orders --log-units --quit-after-frames 2000 --input-script '" +
                                             script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // MOVE to the clicked ground, the right drag's MOVE and facing, then the group's order.
    const std::vector<std::string> orders = TestSupport::LinesStarting(run.out, "order: ");
    ASSERT_EQ(orders.size(), 4u) << run.out;
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(OrderPoint(orders[0], "MOVE", kBattalion, x, y)) << orders[0];
    // The clicked ground lies south-east of the battalion (93500, 214500), on the snow by the road.
    EXPECT_GT(x, 94500.0f) << orders[0];
    EXPECT_LT(y, 214500.0f) << orders[0];
    float x2 = 0.0f, y2 = 0.0f;
    ASSERT_TRUE(OrderPoint(orders[1], "MOVE", kBattalion, x2, y2)) << orders[1];
    EXPECT_GT(x2, x) << "the right drag starts east of the first goal";
    EXPECT_EQ(orders[2].rfind(std::string("order: ORIENTATE ") + kBattalion, 0), 0u) << orders[2];
    EXPECT_EQ(orders[3].rfind("order: SET_MULTISEL Group selection: Allies", 0), 0u) << orders[3];

    // The battalion marches: nearer the first goal when the second is given, and nearer the
    // second at the end than it was then; the CONTROL drag selects the regiment's tank and
    // infantry battalions behind the multiselection group; the bridge is the last thing selected.
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_EQ(reports.size(), 4u) << "at the first goal, at the second, after the drag and at the end:\n" << run.out;
    const TestSupport::TReportedUnit* atStart = reports[0].Find(kBattalion);
    const TestSupport::TReportedUnit* atTurn = reports[1].Find(kBattalion);
    const TestSupport::TReportedUnit* atEnd = reports[3].Find(kBattalion);
    ASSERT_TRUE(atStart && atTurn && atEnd) << run.out;
    EXPECT_LT(TestSupport::GroundDistance(*atTurn, x, y), TestSupport::GroundDistance(*atStart, x, y) - 200.0f)
        << "marched towards the first goal";
    EXPECT_LT(TestSupport::GroundDistance(*atEnd, x2, y2), TestSupport::GroundDistance(*atTurn, x2, y2) - 100.0f)
        << "marched towards the second goal";
    EXPECT_EQ(atEnd->men, atStart->men) << "no fighting on this march";
    EXPECT_EQ(reports[2].selected, (std::vector<std::string>{kBattalion, "1st Tank Battalion"}));
    EXPECT_EQ(reports[2].leader, "Group selection: Allies");
    EXPECT_EQ(reports[3].selected, std::vector<std::string>{"MORVELLE BRIDGE 7"});

    TestSupport::TScreenshot shots[5];
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(TestSupport::ReadScreenshot(out + names[i], shots[i])) << names[i];
    const TestSupport::TScreenshot &start = shots[0], &panel = shots[1], &arrow = shots[2], &multi = shots[3],
                                   &bridge = shots[4];
    // The unit panel stands at the bottom left, 660 x 330, over the snow.
    EXPECT_LT(CountDark(start, 8, 382, 660, 330, 90), 660 * 330 / 10) << "no panel before the click";
    EXPECT_GT(CountDark(panel, 8, 382, 660, 330, 90), 660 * 330 / 2) << "the unit panel after it";
    // The move arrow runs from the battalion (505, 300) to the pointer (640, 250).
    EXPECT_GT(CountYellowish(arrow, 520, 250, 110, 50, 20), CountYellowish(panel, 520, 250, 110, 50, 20) + 60)
        << "the move arrow";
    // The multiselection panel binds two unit slots, olive buttons where the unit panel is dark.
    EXPECT_GT(multi.Count(16, 606, 300, 18,
                          [](uint32_t p) { return (p >> 8 & 0xFFu) > 60 && (p >> 8 & 0xFFu) > (p & 0xFFu) + 8; }),
              2000)
        << "the multiselection panel's unit slots";
    // The bridge panel's strength bar (its grey border) below its state.
    EXPECT_GT(CountGrey(bridge, 108, 686, 200, 10, 95, 150), CountGrey(multi, 108, 686, 200, 10, 95, 150) + 300)
        << "the bridge panel";
}
} // namespace
