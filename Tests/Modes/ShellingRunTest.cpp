// Runs the real game program straight into the shelling battle (the battle file and set-up of
// Tests/Fixtures, script Tests/Fixtures/Input/Shelling.txt), played from the Axis side: the
// player's battery fires a barrage on the ground where an Allied battalion stands in the open, or
// where it arrives after a 600 m march. The units' reports (--log-units) show what an hour of one
// battery's fire does: the battalion keeps well over a third of its men, and one that had dug in
// before it marched off takes the shells as one that never dug in. With the script
// Tests/Fixtures/Input/HeldMarch.txt the player marches a fortified battalion of his 600 m: its
// badge goes while it marches and a hold's comes back only once it has stood idle at its new place.
// With Tests/Fixtures/Input/BatteryClose.txt the garrison stands 1,400 m from the battery, inside
// the howitzers' nearest range: it shoots the battery up and the battery, fighting back, never
// hits it.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr const char* kShellingBattle = "Open_Shelling.BAT";
constexpr const char* kTarget = "Target Battalion";
// The battle file's line of the target's march, and of its first place.
constexpr const char* kMarch = "MOVE ( 89400.0  205000.0 )";
constexpr const char* kStart = "( 90000.0  205000.0 )";
constexpr const char* kGoal = "( 89400.0  205000.0 )";
// The barrage's point.
constexpr float kGoalX = 89400.0f, kGoalY = 205000.0f;

// A run of the battle: its exit code, its units' reports and its brain log.
struct TShellingRun
{
    int exitCode = -1;
    std::vector<TestSupport::TUnitsReport> reports;
    std::string brainLog;

    // The reports of one unit, in their order.
    std::vector<TestSupport::TReportedUnit> Of(const char* unit) const
    {
        std::vector<TestSupport::TReportedUnit> found;
        for (const TestSupport::TUnitsReport& report : reports)
            if (const TestSupport::TReportedUnit* one = report.Find(unit))
                found.push_back(*one);
        return found;
    }
};

// Runs the battle with `script` (under Tests/Fixtures/Input), the battle's file changed by
// `replacements`.
TShellingRun RunShelling(const char* script, const std::vector<std::pair<std::string, std::string>>& replacements)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "Shelling");
    std::string battle =
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kShellingBattle);
    for (const auto& [from, to] : replacements)
        EXPECT_TRUE(TestSupport::ReplaceFirst(battle, from, to)) << from;
    folder.Write(std::string("DATA/WORLD/") + kShellingBattle, battle);
    std::filesystem::create_directories(folder.Path() + "/OUTPUT/");
    const std::string path = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script;
    const TestSupport::TProgramRun program = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --quit-after-frames 2000 --input-script '" + path + "'");
    EXPECT_EQ(program.exitCode, 0) << program.err;
    TShellingRun run;
    run.exitCode = program.exitCode;
    run.reports = TestSupport::ReadUnitsReports(program.out);
    run.brainLog = TestSupport::ReadFile(folder.Path() + "/OUTPUT/BrainLog.txt");
    return run;
}

// The target's reports of one run of the barrage, its file changed by `replacements`: at the
// start, after a game hour of the barrage and at the end.
std::vector<TestSupport::TReportedUnit>
ShellTarget(const std::vector<std::pair<std::string, std::string>>& replacements)
{
    const std::vector<TestSupport::TReportedUnit> target = RunShelling("Shelling.txt", replacements).Of(kTarget);
    EXPECT_GE(target.size(), 3u);
    return target;
}
} // namespace

TEST(ShellingRun, AnHourOfOneBatterysBarrageLeavesABattalionInTheOpenWellOverAThirdOfItsMen)
{
    // The target stands at the barrage's point from the start.
    const std::vector<TestSupport::TReportedUnit> target = ShellTarget({{kMarch, ""}, {kStart, kGoal}});
    ASSERT_GE(target.size(), 2u);
    const TestSupport::TReportedUnit& start = target[0];
    const TestSupport::TReportedUnit& afterHour = target[1];
    EXPECT_LT(TestSupport::GroundDistance(afterHour, kGoalX, kGoalY), 50.0f) << "the target stood in the barrage";
    EXPECT_LT(afterHour.men, start.men) << "the barrage hit it";
    EXPECT_GT(afterHour.men * 3, start.men) << "an hour of one battery leaves well over a third of its men";
}

TEST(ShellingRun, ABattalionThatDugInAndMarchedOffTakesTheShellsOfOneThatNeverDugIn)
{
    const std::vector<TestSupport::TReportedUnit> fresh = ShellTarget({});
    const std::vector<TestSupport::TReportedUnit> dugIn =
        ShellTarget({{kMarch, std::string("INST_HOLD 0\r\n                ") + kMarch}});
    ASSERT_GE(fresh.size(), 3u);
    ASSERT_GE(dugIn.size(), 3u);
    for (const auto* run : {&fresh, &dugIn})
    {
        EXPECT_LT(TestSupport::GroundDistance(run->back(), kGoalX, kGoalY), 50.0f) << "it marched to its goal";
        EXPECT_LT(run->back().men, run->front().men) << "and was shelled there";
    }
    // Its holes stayed where it dug them: it counts no cover where it stands.
    EXPECT_NEAR(dugIn.back().men, fresh.back().men, 5)
        << "dug in before the march " << dugIn.back().men << ", never dug in " << fresh.back().men;
}

TEST(ShellingRun, AFortifiedBattalionThePlayerMarchesOffShowsNoBadgeUntilItHoldsAgain)
{
    const TShellingRun run = RunShelling("HeldMarch.txt", {});
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<TestSupport::TReportedUnit> held = run.Of("Held Battalion");
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held[0].badge, "FORTIFIED") << "it stands fortified at the start";
    for (size_t i = 1; i < 4; ++i)
    {
        EXPECT_GT(TestSupport::GroundDistance(held[i], held[0].x, held[0].y),
                  TestSupport::GroundDistance(held[i - 1], held[0].x, held[0].y))
            << "report " << i << " finds it farther on its march";
        EXPECT_EQ(held[i].badge, "") << "report " << i << ": no badge once it has left its holes";
    }
    EXPECT_NEAR(TestSupport::GroundDistance(held[3], held[0].x, held[0].y), 600.0f, 60.0f) << "it arrived";
    EXPECT_EQ(held[4].x, held[3].x);
    EXPECT_EQ(held[4].badge, "HOLD") << "idle at its new place, it holds there";
}

TEST(ShellingRun, ABatteryUnderFireFromInsideItsNearestRangeCannotAnswerIt)
{
    // The Allied garrison stands 1,400 m from the battery: its guns reach the battery, the
    // howitzers' shells cannot come down that close and the battery's rifles do not reach it.
    const TShellingRun run = RunShelling("BatteryClose.txt", {{kMarch, ""}, {kStart, "( 93034.0  204785.0 )"}});
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<TestSupport::TReportedUnit> garrison = run.Of(kTarget);
    const std::vector<TestSupport::TReportedUnit> battery = run.Of("Gun Battalion");
    ASSERT_EQ(garrison.size(), 3u);
    ASSERT_EQ(battery.size(), 3u);
    EXPECT_NE(run.brainLog.find("Gun Battalion AUTOATTACK"), std::string::npos) << "the battery takes up the fight\n"
                                                                                << run.brainLog;
    EXPECT_LT(battery[1].men, battery[0].men) << "the garrison's fire hits the battery";
    EXPECT_EQ(garrison[1].men, garrison[0].men) << "no shell of the battery falls on the garrison";
}
