// Runs the real game program into the first battle with the input script
// Tests/Fixtures/Input/DivisionRoadMove.txt: the 1st Infantry Regiment's tank battalion, its
// leader, is brought beside the road; the 7th Infantry Division is selected from the regiment's
// panel and sent by road to a road point farther east. The division's one regiment takes the
// road point at the middle of the stretch through the goal, and its leader marches there by road
// and stands on it (--log-units), not at a slot of its own off the road. With
// Tests/Fixtures/Input/GroupRoadMove.txt two battalions picked with a CONTROL drag gather by a
// road and are then sent along it: they end one behind the other at the group's spacing, in line
// with the road point of the goal and around it (at the set speed of Tests/Fixtures/Setup/FastSpeed).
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

// The same script plays the same battle again in the same folder: the same orders and the same
// units' reports.
void ExpectPlaysAlikeAgain(const TestSupport::TProgramRun& first, const std::string& arguments,
                           const std::string& folder = TestSupport::RunDir())
{
    const TestSupport::TProgramRun second = TestSupport::RunInstalledProgram("velmarra", folder, arguments);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    for (const char* prefix : {"order: ", "units: ", "unit: ", "selected: "})
        EXPECT_EQ(TestSupport::TextOfLinesStarting(second.out, prefix),
                  TestSupport::TextOfLinesStarting(first.out, prefix))
            << "the second run's \"" << prefix << "\" lines";
}

TEST(DivisionRoadMoveRun, ADivisionSentByRoadPutsItsRegimentOnTheRoadPointOfItsGoal)
{
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/DivisionRoadMove.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const std::string arguments = "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME --log-orders "
                                  "--log-units --quit-after-frames 1500 --input-script '" +
                                  script + "'";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(), arguments);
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
    // A one-regiment column stands on the road point at the middle of the stretch through the
    // goal: the stretch runs half a column's length each way to the first road point past it, so
    // its middle lies within one step of the traced road (at most 220) of the goal's own point. A
    // slot of its own would lie the division's minimum separation (1200) away.
    constexpr float kRoadStep = 220.0f;
    EXPECT_LT(TestSupport::GroundDistance(*atEnd, goalX, goalY), kRoadStep)
        << "the leader at " << atEnd->x << " " << atEnd->y << ", the goal " << goalX << " " << goalY;
    EXPECT_LT(std::hypot(regiment->x - atEnd->x, regiment->y - atEnd->y), 1.0f)
        << "the regiment stands with its leader";
    ExpectPlaysAlikeAgain(run, arguments);
}

TEST(DivisionRoadMoveRun, APickedGroupSentByRoadLinesUpOnTheRoadOneBehindTheOther)
{
    // MIN_SEPARATION_GROUP of the unit parameters: the column's spacing along the road, give or
    // take the road's own points, which the members stand on.
    constexpr float kSpacing = 250.0f;
    // At a set speed (x50) the battle's morning takes the same frames whatever the enemy does, so the
    // march ends between the last two reports, before the units dig in where they stand.
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "FastSpeed");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/GroupRoadMove.txt";
    const std::string arguments = "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME --log-orders "
                                  "--log-units --quit-after-frames 3500 --input-script '" +
                                  script + "'";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram("velmarra", folder.Path(), arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_EQ(reports.size(), 5u) << "picked, gathered, sent by road, near the end and at the end:\n" << run.out;
    const std::vector<std::string> pair = reports[0].selected;
    ASSERT_EQ(pair.size(), 2u) << run.out;

    // The gathering move: both within a few hundred metres of the clicked ground.
    const std::vector<std::string> moves = TestSupport::LinesStarting(run.out, "order: MOVE Group selection: Allies");
    ASSERT_EQ(moves.size(), 2u) << run.out;
    float gatherX = 0.0f, gatherY = 0.0f, goalX = 0.0f, goalY = 0.0f;
    ASSERT_EQ(std::sscanf(moves[0].c_str() + moves[0].rfind(" to "), " to %f %f", &gatherX, &gatherY), 2);
    ASSERT_EQ(std::sscanf(moves[1].c_str() + moves[1].rfind(" to "), " to %f %f", &goalX, &goalY), 2);
    for (const std::string& name : pair)
    {
        const TestSupport::TReportedUnit* unit = reports[1].Find(name);
        ASSERT_TRUE(unit) << name;
        EXPECT_LT(TestSupport::GroundDistance(*unit, gatherX, gatherY), 700.0f) << name << " gathered";
    }

    // Sent by road: both have arrived by the end.
    const TestSupport::TReportedUnit* end[2] = {reports[4].Find(pair[0]), reports[4].Find(pair[1])};
    ASSERT_TRUE(end[0] && end[1]) << run.out;
    for (size_t i = 0; i < 2; ++i)
    {
        const TestSupport::TReportedUnit* late = reports[3].Find(pair[i]);
        ASSERT_TRUE(late);
        EXPECT_LT(std::hypot(end[i]->x - late->x, end[i]->y - late->y), 1.0f) << pair[i] << " has arrived";
        EXPECT_GT(TestSupport::GroundDistance(*reports[2].Find(pair[i]), goalX, goalY), 1500.0f)
            << pair[i] << " had a way to go";
    }
    // One behind the other at the spacing, the column around the goal.
    const float apart = std::hypot(end[0]->x - end[1]->x, end[0]->y - end[1]->y);
    EXPECT_GT(apart, 0.6f * kSpacing) << "the two stand apart";
    EXPECT_LT(apart, 1.6f * kSpacing) << "the two stand in one column";
    EXPECT_LT(std::hypot((end[0]->x + end[1]->x) / 2.0f - goalX, (end[0]->y + end[1]->y) / 2.0f - goalY), kSpacing)
        << "around the goal";
    // The goal, a road point, lies on the road between them: the column stands along the road.
    const float ax = goalX - end[0]->x, ay = goalY - end[0]->y;
    const float bx = end[1]->x - end[0]->x, by = end[1]->y - end[0]->y;
    const float along = (ax * bx + ay * by) / (apart * apart);
    // (The second may stand on the goal itself.)
    EXPECT_GT(along, 0.0f) << "the goal between the two";
    EXPECT_LE(along, 1.01f) << "the goal between the two";
    EXPECT_LT(std::fabs(ax * by - ay * bx) / apart, 0.25f * kSpacing) << "the goal in line with the two";
    ExpectPlaysAlikeAgain(run, arguments, folder.Path());
}
} // namespace
