// Runs the real game program straight into battles of different places and sizes with the shipped
// developer set-up (which names no camera start of its own), a few frames each, and reads where
// the camera looks in the units' report: each battle opens with the middle of the picture on the
// centre of its own playing area, as its battle file gives it.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A PLAYING_AREA block's POS and SIZE, read from the battle file's text.
struct TStartCameraArea
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

bool ReadStartCameraArea(const std::string& battleText, TStartCameraArea& area)
{
    const size_t block = battleText.find(".PLAYING_AREA");
    const size_t pos = battleText.find(".POS", block);
    const size_t size = battleText.find(".SIZE", block);
    if (block == std::string::npos || pos == std::string::npos || size == std::string::npos)
        return false;
    return std::sscanf(battleText.c_str() + pos, ".POS ( %f %f )", &area.x, &area.y) == 2 &&
           std::sscanf(battleText.c_str() + size, ".SIZE ( %f %f )", &area.w, &area.h) == 2;
}

TEST(StartCameraRun, EachBattleOpensLookingAtTheCentreOfItsOwnPlayingArea)
{
    // The first battle's small area, the whole map, an area off the map's centre.
    constexpr const char* kBattles[] = {"01_FirstLight.BAT", "05_TheBattle.bat", "14_DriveToThePort.bat"};
    const std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    ASSERT_EQ(setupDev.find(".POS_START"), std::string::npos) << "the shipped set-up names no camera start";
    const std::string key = ".BATTLE_FILE                    \"01_FirstLight.BAT\"";
    const size_t at = setupDev.find(key);
    ASSERT_NE(at, std::string::npos) << "the developer set-up names its battle";
    for (const char* battle : kBattles)
    {
        SCOPED_TRACE(battle);
        TStartCameraArea area;
        ASSERT_TRUE(
            ReadStartCameraArea(TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/" + battle), area));
        TestSupport::CTempFolder folder;
        TestSupport::LinkRunFolderData(folder.Path());
        std::string named = setupDev;
        named.replace(at, key.size(), std::string(".BATTLE_FILE                    \"") + battle + "\"");
        folder.Write("DATA/SETUP/SetupDev.DTB", named);
        const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
            "velmarra", folder.Path(), "--headless --log-units --start-mode MODE_GAME --quit-after-frames 3");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
        ASSERT_EQ(reports.size(), 1u) << "the report as the battle ends\n" << run.out;
        ASSERT_TRUE(reports[0].hasCamera) << run.out;
        EXPECT_NEAR(reports[0].cameraX, area.x + area.w / 2.0f, 500.0f);
        EXPECT_NEAR(reports[0].cameraY, area.y + area.h / 2.0f, 500.0f);
    }
}
} // namespace
