// Runs the real game program through the whole first battle (the set-up Tests/Fixtures/Setup/
// FastSpeed: the Allied side at x50) twice: with a player who gives no order at all (script
// Tests/Fixtures/Input/FirstLightIdle.txt), and with one who plays the README's First Light step by
// step (script Tests/Fixtures/Input/FirstLightPlan.txt). Against the idle player the computer's
// Axis takes ground (its battalions stand west of the Morvelle, which all of them start east of,
// and fight at Varennois), and the battle is not handed to him by the Axis' annihilation: it runs
// to its end date and the Axis still has battalions in the field. The README's player pulls his
// infantry and tanks back into Varennois, digs them in there, brings the infantry back when the
// armour's assault has broken it and holds the town to a victory.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Every Axis battalion of the first battle starts east of this line; the Morvelle runs west of it.
constexpr float kAxisStartLine = 102000.0f;
// Taking ground: standing this far west of the river, on the Allied bank.
constexpr float kAlliedBank = 95000.0f;
// Varennois, the Allied town, and how near to it a battalion stands in it.
constexpr float kTownX = 82261.0f, kTownY = 210586.0f, kInTown = 800.0f;

// Plays the first battle with the script of that name under Tests/Fixtures/Input.
TestSupport::TProgramRun PlayFirstLight(const char* script)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "FastSpeed");
    std::filesystem::create_directories(folder.Path() + "/OUTPUT/");
    const std::string path = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script;
    return TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                            "--headless --start-mode MODE_GAME --log-units --log-input --log-orders "
                                            "--quit-after-frames 19000 --input-script '" +
                                                path + "'");
}

bool InTown(const TestSupport::TReportedUnit& unit)
{
    return TestSupport::GroundDistance(unit, kTownX, kTownY) < kInTown;
}
} // namespace

TEST(FirstLightRun, TheAxisTakesGroundFromAnIdlePlayerWithoutBeingAnnihilated)
{
    const TestSupport::TProgramRun run = PlayFirstLight("FirstLightIdle.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_GE(reports.size(), 2u) << run.out;
    for (const TestSupport::TReportedUnit& unit : reports.front().units)
        if (unit.kind == "BATTALION" && unit.side == 1)
            EXPECT_GT(unit.x, kAxisStartLine) << unit.name << " starts east of the river";
    int32_t axisWest = 0, axisLeft = 0;
    for (const TestSupport::TReportedUnit& unit : reports[1].units)
        if (unit.kind == "BATTALION" && unit.side == 1)
        {
            ++axisLeft;
            axisWest += unit.x < kAlliedBank ? 1 : 0;
        }
    EXPECT_GE(axisWest, 2) << "the Axis crossed the river and took ground\n" << run.out;
    EXPECT_GE(axisLeft, 2) << "the Axis is not annihilated\n" << run.out;
    const std::vector<std::string> results = TestSupport::LinesStarting(run.out, "result: ");
    ASSERT_EQ(results.size(), 1u) << "the battle ended at its end date\n" << run.out;
    EXPECT_EQ(results[0].rfind("result: 3 ", 0), std::string::npos) << "not a great victory by annihilation";
}

TEST(FirstLightRun, ThePlayerWhoFollowsTheReadmeHoldsVarennoisDugInToAVictory)
{
    const TestSupport::TProgramRun run = PlayFirstLight("FirstLightPlan.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The two clicks on Varennois each gave a move, the tanks' from off the roads included, and
    // the key of the group the player stored recalled it for the dig-in.
    const std::vector<std::string> orders = TestSupport::LinesStarting(run.out, "order: ");
    const auto ordered = [&orders](const std::string& start)
    {
        for (const std::string& order : orders)
            if (order.rfind(start, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(ordered("order: MOVE 1st Infantry Battalion ")) << run.out;
    EXPECT_TRUE(ordered("order: MOVE 1st Tank Battalion ")) << run.out;
    EXPECT_TRUE(ordered("order: FORTIFY Group Allies 1 ")) << run.out;

    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_GE(reports.size(), 2u) << run.out;
    const TestSupport::TUnitsReport& last = reports.back();
    for (const char* name : {"1st Infantry Battalion", "1st Tank Battalion", "Garrison"})
    {
        const TestSupport::TReportedUnit* unit = last.Find(name);
        ASSERT_NE(unit, nullptr) << name << " still stands at the end\n" << run.out;
        EXPECT_TRUE(InTown(*unit)) << name << " holds Varennois at " << unit->x << " " << unit->y;
        const TestSupport::TReportedUnit* start = reports.front().Find(name);
        ASSERT_NE(start, nullptr) << name;
        EXPECT_GT(unit->men, start->men / 2) << name << " keeps more than half its men";
    }
    EXPECT_EQ(last.Find("1st Infantry Battalion")->badge, "FORTIFIED");
    EXPECT_EQ(last.Find("1st Tank Battalion")->badge, "FORTIFIED");
    const std::vector<std::string> results = TestSupport::LinesStarting(run.out, "result: ");
    ASSERT_EQ(results.size(), 1u) << "the battle ended at its end date\n" << run.out;
    EXPECT_EQ(results[0].rfind("result: 2 ", 0), 0u) << "a clear victory: " << results[0];
}
