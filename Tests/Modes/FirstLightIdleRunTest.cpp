// Runs the real game program through the whole first battle (the set-up Tests/Fixtures/Setup/
// FastSpeed: the Allied side at x50, script Tests/Fixtures/Input/FirstLightIdle.txt) with a player
// who gives no order at all. The computer's Axis takes ground (its battalions stand west of the
// Morvelle, which all of them start east of, and fight at Varennois), and the battle is not
// handed to the idle player by the Axis' annihilation: it runs to its end date and the Axis
// still has battalions in the field.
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
} // namespace

TEST(FirstLightIdleRun, TheAxisTakesGroundFromAnIdlePlayerWithoutBeingAnnihilated)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "FastSpeed");
    std::filesystem::create_directories(folder.Path() + "/OUTPUT/");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/FirstLightIdle.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --log-input --quit-after-frames 19000 --input-script '" +
            script + "'");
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
