// Runs the real game program straight into battles of different places and sizes with the shipped
// developer set-up (which names no camera start of its own), a few frames each and for either side
// played, and reads the units' report: each battle opens with the camera on the player's own
// battalions, one of them in the middle of the picture, clear of the interface around it.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The middle of the 1280 x 720 picture, below the header's rows and above the panels.
constexpr int32_t kMiddleLeft = 320, kMiddleRight = 960, kMiddleTop = 250, kMiddleBottom = 470;

TEST(StartCameraRun, EachBattleOpensOnThePlayersOwnBattalionsForEitherSide)
{
    // The first battle's small area, the whole map, an area off the map's centre.
    constexpr const char* kBattles[] = {"01_FirstLight.BAT", "05_TheBattle.bat", "14_DriveToThePort.bat"};
    const struct
    {
        const char* faction;
        int32_t side;
    } kSides[] = {{"Allies", 0}, {"Axis", 1}};
    const std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    ASSERT_EQ(setupDev.find(".POS_START"), std::string::npos) << "the shipped set-up names no camera start";
    for (const char* battle : kBattles)
        for (const auto& played : kSides)
        {
            SCOPED_TRACE(std::string(battle) + " played by " + played.faction);
            TestSupport::CTempFolder folder;
            TestSupport::LinkRunFolderData(folder.Path());
            std::string named = setupDev;
            ASSERT_TRUE(TestSupport::ReplaceFirst(named, "\"01_FirstLight.BAT\"", std::string("\"") + battle + "\""));
            ASSERT_TRUE(TestSupport::ReplaceFirst(named, ".PLAYER_FACTION                 Allies",
                                                  std::string(".PLAYER_FACTION                 ") + played.faction));
            folder.Write("DATA/SETUP/SetupDev.DTB", named);
            const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
                "velmarra", folder.Path(), "--headless --log-units --start-mode MODE_GAME --quit-after-frames 3");
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
            ASSERT_EQ(reports.size(), 1u) << "the report as the battle ends\n" << run.out;
            const TestSupport::TUnitsReport& report = reports[0];
            ASSERT_TRUE(report.hasCamera) << run.out;
            // The camera looks at one of the player's battalions.
            float nearest = 1e9f;
            for (const TestSupport::TReportedUnit& unit : report.units)
                if (unit.kind == "BATTALION" && unit.side == played.side)
                    nearest = std::min(nearest, TestSupport::GroundDistance(unit, report.cameraX, report.cameraY));
            EXPECT_LT(nearest, 500.0f) << run.out;
            int32_t inMiddle = 0;
            for (const TestSupport::TUnitInView& seen : report.inView)
            {
                const TestSupport::TReportedUnit* unit = report.Find(seen.name);
                if (unit && unit->side == played.side && seen.x >= kMiddleLeft && seen.x <= kMiddleRight &&
                    seen.y >= kMiddleTop && seen.y <= kMiddleBottom)
                    ++inMiddle;
            }
            EXPECT_GE(inMiddle, 1) << TestSupport::TextOfLinesStarting(run.out, "view: ");
        }
}
} // namespace
