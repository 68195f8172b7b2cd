// Runs the real game program straight into the town garrison battle (the battle file and set-up of
// Tests/Fixtures, script Tests/Fixtures/Input/TownGarrison.txt), played from the Axis side: the
// player's grenadier battalion stands by Varennois and fires on the Allied garrison in the town.
// The units' reports (--log-units) show the garrison still in the town with fewer men: a town's
// cover lessens the fire, it does not stop it.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kGarrisonBattle = "Town_Garrison.BAT";
// Varennois, a town, and the radius of a town's fortress zone.
constexpr float kGarrisonTownX = 82261.0f, kGarrisonTownY = 210585.0f, kGarrisonTownZone = 800.0f;
} // namespace

TEST(GarrisonRun, AGarrisonInATownUnderFireLosesMen)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "TownGarrison");
    folder.Write(
        std::string("DATA/WORLD/") + kGarrisonBattle,
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kGarrisonBattle));
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/TownGarrison.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --quit-after-frames 1000 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_GE(reports.size(), 2u) << run.out;
    const TestSupport::TReportedUnit* atStart = reports.front().Find("Garrison");
    const TestSupport::TReportedUnit* atEnd = reports[1].Find("Garrison");
    ASSERT_TRUE(atStart && atEnd) << run.out;
    EXPECT_EQ(atStart->side, 0);
    EXPECT_LT(TestSupport::GroundDistance(*atStart, kGarrisonTownX, kGarrisonTownY), kGarrisonTownZone)
        << "the garrison stands in the town";
    EXPECT_LT(TestSupport::GroundDistance(*atEnd, kGarrisonTownX, kGarrisonTownY), kGarrisonTownZone)
        << "and stays there";
    EXPECT_LT(atEnd->men, atStart->men) << "the town's cover does not stop the fire\n" << run.out;
    EXPECT_GT(atEnd->men, 0) << "nor does the garrison fall at once";
}
