// Runs the real game program straight into the regiment battle (the battle file and set-up of
// Tests/Fixtures, script Tests/Fixtures/Input/RegimentClash.txt), played from the Allied side: the
// computer's Axis regiment comes at the player's regiment standing in line on open ground. Its
// brain log (OUTPUT/BrainLog.txt) shows the regiment taking over its leader's fight and its other
// battalions chasing the enemy from their own side of the regiment's line; the units' reports
// show the Axis battalions closed in and both sides losing men.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kClashBattle = "Regiment_Clash.BAT";
constexpr const char* kRegiment = "9th Grenadier Regiment";
// The regiment's battalions, its leader first (the panzer battalion outranks the grenadiers).
const std::vector<std::string> kClashAxis = {"III Panzer Battalion", "I Grenadier Battalion", "II Grenadier Battalion"};
const std::vector<std::string> kClashAllies = {"1st Rifle Battalion", "2nd Rifle Battalion", "3rd Rifle Battalion"};

// The mean distance from the Axis battalions of a report to the nearest Allied battalion.
float ClashGap(const TestSupport::TUnitsReport& report)
{
    float sum = 0.0f;
    for (const std::string& axis : kClashAxis)
    {
        const TestSupport::TReportedUnit* unit = report.Find(axis);
        if (!unit)
            return -1.0f;
        float nearest = 1.0e9f;
        for (const std::string& allied : kClashAllies)
            if (const TestSupport::TReportedUnit* other = report.Find(allied))
                nearest = std::min(nearest, TestSupport::GroundDistance(*unit, other->x, other->y));
        sum += nearest;
    }
    return sum / static_cast<float>(kClashAxis.size());
}

int32_t ClashMen(const TestSupport::TUnitsReport& report, const std::vector<std::string>& names)
{
    int32_t men = 0;
    for (const std::string& name : names)
        if (const TestSupport::TReportedUnit* unit = report.Find(name))
            men += unit->men;
    return men;
}
} // namespace

TEST(RegimentClashRun, TheComputersRegimentTakesOverItsLeadersFightAndItsBattalionsChaseFromTheirSide)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "RegimentClash");
    folder.Write(std::string("DATA/WORLD/") + kClashBattle,
                 TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kClashBattle));
    std::filesystem::create_directories(folder.Path() + "/OUTPUT/");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/RegimentClash.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --quit-after-frames 2000 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The log: the regiment engages an enemy; then a battalion other than its leader chases that
    // same enemy from the regiment's side.
    const std::string log = TestSupport::ReadFile(folder.Path() + "/OUTPUT/BrainLog.txt");
    std::istringstream lines(log);
    std::string line, engaged;
    bool chased = false;
    while (std::getline(lines, line) && !chased)
    {
        const std::string engage = std::string(kRegiment) + " ENGAGE ";
        if (const size_t at = line.find(engage); at != std::string::npos && engaged.empty())
            engaged = line.substr(at + engage.size(), line.find(':', at) - at - engage.size());
        for (size_t k = 1; k < kClashAxis.size() && !engaged.empty(); ++k)
            if (line.find(kClashAxis[k] + " CHASE " + engaged + " from its regiment's side") != std::string::npos)
                chased = true;
    }
    EXPECT_TRUE(std::find(kClashAllies.begin(), kClashAllies.end(), engaged) != kClashAllies.end())
        << "the regiment took over a fight with an Allied battalion\n"
        << log;
    EXPECT_TRUE(chased) << "a battalion of the regiment chased " << engaged << "\n" << log;

    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_GE(reports.size(), 2u) << run.out;
    const TestSupport::TUnitsReport& start = reports.front();
    const TestSupport::TUnitsReport& fight = reports[1];
    EXPECT_LT(ClashGap(fight), ClashGap(start) / 2.0f) << "the regiment closed in\n" << run.out;
    EXPECT_LT(ClashMen(fight, kClashAllies), ClashMen(start, kClashAllies)) << run.out;
    EXPECT_LT(ClashMen(fight, kClashAxis), ClashMen(start, kClashAxis)) << "the line fires back\n" << run.out;
}
