// Runs the real game program into the first battle with the input script
// Tests/Fixtures/Input/DivisionRoadMove.txt: the 1st Infantry Regiment's tank battalion, its
// leader, is brought beside the road; the 7th Infantry Division is selected from the regiment's
// panel and sent by road to a road point farther east. The division's one regiment takes the
// road point at the middle of the stretch through the goal, and its leader marches there by road
// and stands on it (--log-units), not at a slot of its own off the road.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kDivision = "7th Infantry Division";
constexpr const char* kRegiment = "1st Infantry Regiment";
constexpr const char* kLeader = "1st Tank Battalion";

// The order's goal of the last line "order: COMMAND UNIT at X Y to X Y" for the unit; false when
// there is none.
bool LastGoal(const std::string& out, const std::string& command, const std::string& unit, float& x, float& y)
{
    bool found = false;
    for (const std::string& line : TestSupport::LinesStarting(out, "order: " + command + " " + unit + " at "))
    {
        const size_t to = line.find(" to ");
        found = to != std::string::npos && std::sscanf(line.c_str() + to + 4, "%f %f", &x, &y) == 2;
    }
    return found;
}

TEST(DivisionRoadMoveRun, ADivisionSentByRoadPutsItsRegimentOnTheRoadPointOfItsGoal)
{
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/DivisionRoadMove.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", TestSupport::RunDir(),
        "--headless --start-mode MODE_GAME --log-orders --log-units --quit-after-frames 1500 --input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The division's move: its goal is the road point under the pointer.
    float goalX = 0.0f, goalY = 0.0f;
    ASSERT_TRUE(LastGoal(run.out, "MOVE", kDivision, goalX, goalY)) << run.out;

    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_EQ(reports.size(), 4u) << "as the move is given, twice near the end and at the end:\n" << run.out;
    EXPECT_EQ(reports[0].selected, std::vector<std::string>{kDivision}) << run.out;
    const TestSupport::TReportedUnit* atOrder = reports[0].Find(kLeader);
    const TestSupport::TReportedUnit* late = reports[1].Find(kLeader);
    const TestSupport::TReportedUnit* atEnd = reports[2].Find(kLeader);
    const TestSupport::TReportedUnit* regiment = reports[2].Find(kRegiment);
    ASSERT_TRUE(atOrder && late && atEnd && regiment) << run.out;

    EXPECT_GT(TestSupport::GroundDistance(*atOrder, goalX, goalY), 2000.0f) << "the goal lies well away";
    EXPECT_LT(std::hypot(atEnd->x - late->x, atEnd->y - late->y), 1.0f) << "the leader has arrived";
    // A one-regiment column stands on the road point of the goal itself; a slot of its own would
    // lie the division's minimum separation (1200) away.
    EXPECT_LT(TestSupport::GroundDistance(*atEnd, goalX, goalY), 1.0f)
        << "the leader at " << atEnd->x << " " << atEnd->y << ", the goal " << goalX << " " << goalY;
    EXPECT_LT(TestSupport::GroundDistance(*regiment, goalX, goalY), 1.0f) << "the regiment stands with its leader";
}
} // namespace
