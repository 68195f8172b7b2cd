// Runs the real game program straight into the first battle with the input script
// Tests/Fixtures/Input/FlagDrag.txt: an own battalion is given a goal with MOVE and a click on the
// ground, then the head of its move line is dragged to another point. The orders the game
// executes (--log-orders) show the move's goal changed, and the units' reports (--log-units) that
// the battalion halted at the new goal, not the first one. Two runs give the same orders and the
// same reports.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kDraggedUnit = "1st Infantry Battalion";

// The goal of a line "order: COMMAND UNIT at X Y to X Y"; false when it is not one of `command`
// for `unit`.
bool GoalOfOrder(const std::string& line, const std::string& command, const std::string& unit, float& x, float& y)
{
    const std::string head = "order: " + command + " " + unit + " at ";
    if (line.rfind(head, 0) != 0)
        return false;
    const size_t to = line.find(" to ");
    return to != std::string::npos && std::sscanf(line.c_str() + to + 4, "%f %f", &x, &y) == 2;
}

TestSupport::TProgramRun RunFlagDrag()
{
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/FlagDrag.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    return TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                            "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME "
                                            "--log-orders --log-units --quit-after-frames 2000 --input-script '" +
                                                script + "'");
}

TEST(FlagDragRun, DraggingTheMoveFlagSendsTheBattalionToTheNewGoal)
{
    const TestSupport::TProgramRun run = RunFlagDrag();
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // MOVE to the clicked ground, then the dragged flag's change of that move's goal.
    const std::vector<std::string> orders = TestSupport::LinesStarting(run.out, "order: ");
    ASSERT_EQ(orders.size(), 2u) << run.out;
    float firstX = 0.0f, firstY = 0.0f, newX = 0.0f, newY = 0.0f;
    ASSERT_TRUE(GoalOfOrder(orders[0], "MOVE", kDraggedUnit, firstX, firstY)) << orders[0];
    ASSERT_TRUE(GoalOfOrder(orders[1], "MODIFY_MOVE_COMM", kDraggedUnit, newX, newY)) << orders[1];
    // The flag was let go west of the clicked ground, by the road.
    EXPECT_LT(newX, firstX - 400.0f) << orders[1];
    EXPECT_GT(newY, firstY + 400.0f) << orders[1];

    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_EQ(reports.size(), 2u) << "as the flag is let go and at the end:\n" << run.out;
    const TestSupport::TReportedUnit* atDrag = reports[0].Find(kDraggedUnit);
    const TestSupport::TReportedUnit* atEnd = reports[1].Find(kDraggedUnit);
    ASSERT_TRUE(atDrag && atEnd) << run.out;
    EXPECT_EQ(reports[0].selected, std::vector<std::string>{kDraggedUnit});
    EXPECT_GT(TestSupport::GroundDistance(*atDrag, newX, newY), 1000.0f) << "the new goal lay ahead";
    EXPECT_LT(TestSupport::GroundDistance(*atEnd, newX, newY), 50.0f) << "the battalion halted at the new goal";
    EXPECT_GT(TestSupport::GroundDistance(*atEnd, firstX, firstY), 1000.0f) << "not at the first goal";

    // A second run plays the same.
    const TestSupport::TProgramRun again = RunFlagDrag();
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(TestSupport::LinesStarting(again.out, "order: "), orders);
    EXPECT_EQ(TestSupport::TextOfLinesStarting(again.out, "unit: "),
              TestSupport::TextOfLinesStarting(run.out, "unit: "));
}
} // namespace
