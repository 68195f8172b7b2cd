// Runs the real game program into the first battle with the input script
// Tests/Fixtures/Input/Selection.txt, twice. The unit reports (--log-units) and the executed
// orders (--log-orders) show, by where the units stand and what is selected: a paused box
// selection gives way to a click on the bridge; two battalions selected by a CONTROL box and sent
// off with MOVE both reach their places around the clicked point in the time a single battalion
// of the battle needs; stored with CONTROL+1 and called back with 1 after another selection they
// are selected again, led by the group named after the key, SPACE centres the camera on them and a
// second MOVE takes both there too; both runs report the same.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A single infantry battalion of this battle marches at least this far a tick: the Orders
// script's 1st Infantry Battalion covers its 2,070 m in under 850 ticks.
constexpr float kSinglePace = 2.4f;
// A group's members keep their offsets from the group's point within these separations
// (MIN_SEPARATION_GROUP and MAX_SEPARATION_GROUP of the unit parameters).
constexpr float kMinSeparation = 250.0f;
constexpr float kMaxSeparation = 600.0f;
// How near a member must come to its place, and to the clicked point.
constexpr float kArrived = 300.0f;
constexpr float kNearGoal = 700.0f;

struct TSpot
{
    float x = 0.0f, y = 0.0f;
};

float Distance(const TSpot& a, const TSpot& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The goals of the run's MOVE orders ("order: MOVE UNIT at X Y to X Y"), in order.
std::vector<TSpot> MoveGoals(const std::string& out)
{
    std::vector<TSpot> goals;
    for (const std::string& line : TestSupport::LinesStarting(out, "order: MOVE "))
    {
        TSpot goal;
        const size_t to = line.rfind(" to ");
        if (to != std::string::npos && std::sscanf(line.c_str() + to + 4, "%f %f", &goal.x, &goal.y) == 2)
            goals.push_back(goal);
    }
    return goals;
}

// The place a member takes for a group MOVE to `goal`: its offset from the members' centre, held
// between the group's separations.
TSpot Place(const TSpot& member, const TSpot& centre, const TSpot& goal)
{
    float dx = member.x - centre.x, dy = member.y - centre.y;
    const float length = std::hypot(dx, dy);
    const float kept = std::clamp(length, kMinSeparation, kMaxSeparation);
    if (length > 0.0f)
    {
        dx *= kept / length;
        dy *= kept / length;
    }
    return {goal.x + dx, goal.y + dy};
}

bool ContainsNoCase(std::string text, const std::string& word)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find(word) != std::string::npos;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "[" + name + "] ";
    return text;
}

// Where the named unit stands in a report; fails the test when the report has none.
::testing::AssertionResult Spot(const TestSupport::TUnitsReport& report, const std::string& name, TSpot& out)
{
    const TestSupport::TReportedUnit* unit = report.Find(name);
    if (!unit)
        return ::testing::AssertionFailure() << name << " is not in the report of tick " << report.tick;
    out = {unit->x, unit->y};
    return ::testing::AssertionSuccess();
}

// Both members stand at their places around `goal` in `after`, given where they stood in `before`
// (before the order), within the ticks a single battalion needs for the longer way.
void ExpectArrived(const TestSupport::TUnitsReport& before, const TestSupport::TUnitsReport& after,
                   const std::vector<std::string>& pair, const TSpot& goal, const char* what)
{
    SCOPED_TRACE(what);
    TSpot from[2], to[2];
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(Spot(before, pair[i], from[i]));
        ASSERT_TRUE(Spot(after, pair[i], to[i]));
    }
    const TSpot centre{(from[0].x + from[1].x) / 2.0f, (from[0].y + from[1].y) / 2.0f};
    float longest = 0.0f;
    for (size_t i = 0; i < 2; ++i)
    {
        const TSpot place = Place(from[i], centre, goal);
        longest = std::max(longest, Distance(from[i], place));
        EXPECT_LT(Distance(to[i], place), kArrived)
            << pair[i] << " stands at " << to[i].x << " " << to[i].y << ", its place is " << place.x << " " << place.y;
        EXPECT_LT(Distance(to[i], goal), kNearGoal)
            << pair[i] << " stands at " << to[i].x << " " << to[i].y << ", the goal is " << goal.x << " " << goal.y;
    }
    EXPECT_GT(longest, 1500.0f) << "the march is long enough to tell";
    EXPECT_LE(static_cast<float>(after.tick - before.tick), longest / kSinglePace)
        << "a single battalion needs " << longest / kSinglePace << " ticks for " << longest << " m";
}

TEST(SelectionRun, SelectedAndRecalledBattalionsMarchTogetherAndAPausedSelectionGivesWay)
{
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Selection.txt";
    const std::string arguments = "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME --log-orders "
                                  "--log-units --quit-after-frames 3000 "
                                  "--input-script '" +
                                  script + "'";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(), arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    // Frames 25, 40, 65, 1600, 1630, 1650, 1662 and the end.
    ASSERT_EQ(reports.size(), 8u) << run.out;
    const TestSupport::TUnitsReport &pausedBox = reports[0], &pausedBridge = reports[1], &boxed = reports[2],
                                    &marched = reports[3], &bridge = reports[4], &recalled = reports[5],
                                    &centred = reports[6], &end = reports[7];

    // Paused, the box selects the regiment's two battalions, and the bridge click still selects the bridge.
    ASSERT_EQ(pausedBox.selected.size(), 2u) << "the paused box selection: " << Joined(pausedBox.selected);
    for (const std::string& name : pausedBox.selected)
    {
        const TestSupport::TReportedUnit* unit = pausedBox.Find(name);
        EXPECT_TRUE(unit && unit->kind == "BATTALION") << name;
    }
    EXPECT_EQ(pausedBridge.tick, pausedBox.tick) << "the game stayed paused";
    ASSERT_EQ(pausedBridge.selected.size(), 1u) << "the paused bridge click: " << Joined(pausedBridge.selected);
    EXPECT_TRUE(ContainsNoCase(pausedBridge.selected[0], "bridge")) << pausedBridge.selected[0];
    EXPECT_EQ(pausedBridge.leader, pausedBridge.selected[0]);

    // Running, the box selects the same two; MOVE sends both to their places around the point.
    const std::vector<std::string> pair = boxed.selected;
    ASSERT_EQ(pair, pausedBox.selected) << "the box selection: " << Joined(pair);
    const std::vector<TSpot> goals = MoveGoals(run.out);
    ASSERT_EQ(goals.size(), 2u) << "the box selection's MOVE and the recalled group's MOVE";
    ExpectArrived(boxed, marched, pair, goals[0], "the box selection's MOVE");

    // CONTROL+1, the bridge, then 1: the two again, led by their group.
    ASSERT_EQ(bridge.selected.size(), 1u) << "the bridge click: " << Joined(bridge.selected);
    EXPECT_TRUE(ContainsNoCase(bridge.selected[0], "bridge")) << bridge.selected[0];
    std::vector<std::string> again = recalled.selected;
    std::vector<std::string> expected = pair;
    std::sort(again.begin(), again.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(again, expected) << "1 selects the stored group: " << Joined(recalled.selected);
    EXPECT_EQ(recalled.leader, "Group Allies 1") << "the group the key 1 recalls is named after the key";

    // SPACE looks at the two's centre.
    ASSERT_TRUE(centred.hasCamera);
    TSpot a, b;
    ASSERT_TRUE(Spot(centred, pair[0], a));
    ASSERT_TRUE(Spot(centred, pair[1], b));
    const TSpot centre{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    EXPECT_LT(Distance({centred.cameraX, centred.cameraY}, centre), 100.0f)
        << "the camera looks at " << centred.cameraX << " " << centred.cameraY << ", the two's centre is " << centre.x
        << " " << centre.y;

    // The recalled group's MOVE takes both to their places around its point.
    ExpectArrived(centred, end, pair, goals[1], "the recalled group's MOVE");

    // The same script plays the same battle again.
    const TestSupport::TProgramRun second =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(), arguments);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    for (const char* prefix : {"units: ", "unit: ", "selected: ", "leader: ", "camera: "})
        EXPECT_EQ(TestSupport::TextOfLinesStarting(second.out, prefix),
                  TestSupport::TextOfLinesStarting(run.out, prefix))
            << "the second run's \"" << prefix << "\" lines";
}
} // namespace
