// Runs the real game program on the small battle Tests/Fixtures/Battle/DATA/WORLD/Last_Stand.BAT
// (set-up Tests/Fixtures/Setup/LastStand, corpses switched off) with the input script
// Tests/Fixtures/Input/LastStand.txt: the player selects the lone engineer battalion and the Axis
// armour destroys it. The units' reports (--log-units) show it gone from the battle and from the
// selection, and its corpse in the corpse list with its looks hidden.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace LastStandRunTest
{
constexpr const char* kLone = "Lone Engineers";
constexpr const char* kBattle = "Last_Stand.BAT";

bool Selected(const TestSupport::TUnitsReport& report, const std::string& name)
{
    return std::find(report.selected.begin(), report.selected.end(), name) != report.selected.end();
}

const TestSupport::TReportedCorpse* Corpse(const TestSupport::TUnitsReport& report, const std::string& name)
{
    for (const TestSupport::TReportedCorpse& corpse : report.corpses)
        if (corpse.name == name)
            return &corpse;
    return nullptr;
}

TEST(LastStandRun, ADestroyedSelectedBattalionLeavesTheSelectionAndItsCorpseIsHiddenWithCorpsesOff)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "LastStand");
    folder.Write(std::string("DATA/WORLD/") + kBattle,
                 TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kBattle));
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/LastStand.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --quit-after-frames 400 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    // After the click, and as the program ends.
    ASSERT_EQ(reports.size(), 2u) << run.out;
    const TestSupport::TUnitsReport &clicked = reports[0], &end = reports[1];
    ASSERT_NE(clicked.Find(kLone), nullptr) << run.out;
    EXPECT_EQ(clicked.selected, std::vector<std::string>{kLone});
    EXPECT_EQ(clicked.leader, kLone);
    EXPECT_TRUE(clicked.corpses.empty());

    EXPECT_EQ(end.Find(kLone), nullptr) << "destroyed by the armour:\n" << run.out;
    EXPECT_FALSE(Selected(end, kLone)) << "no longer selected";
    EXPECT_EQ(end.leader, "none");
    EXPECT_NE(end.Find("Reserve Battalion"), nullptr) << "the battle goes on";
    const TestSupport::TReportedCorpse* corpse = Corpse(end, kLone);
    ASSERT_NE(corpse, nullptr) << run.out;
    EXPECT_FALSE(corpse->shown) << "corpses are switched off";
}
} // namespace LastStandRunTest
