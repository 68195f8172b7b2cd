// Runs the real game program on the small battle Tests/Fixtures/Battle/DATA/WORLD/Fog_Markers.BAT
// with the shipped developer set-up (fog of war on) and the input script
// Tests/Fixtures/Input/FogMarkers.txt, and reads the screen markers off its pictures: of two Axis
// divisions off the screen, the eastern one, whose battalion an Allied picket sees, has its marker
// at the right edge; the western one, whose units nothing sees, has none at the left edge.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace FogMarkersRunTest
{
constexpr const char* kBattle = "Fog_Markers.BAT";
constexpr int kShots = 9;

uint32_t Channel(uint32_t rgb, int shift)
{
    return rgb >> shift & 0xFFu;
}

// The enemy marker's arrowheads: a muted red that neither the snow nor the woods hold.
bool IsMarkerRed(uint32_t rgb)
{
    return Channel(rgb, 16) > 120 && Channel(rgb, 8) < 90 && Channel(rgb, 0) < 90;
}

TEST(FogMarkersRun, AnEnemyDivisionHasAMarkerOnlyWhileItsUnitsAreSeen)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    folder.Write(std::string("DATA/WORLD/") + kBattle,
                 TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kBattle));
    const std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    ASSERT_NE(setupDev.find(".ENEMYFOG                       YES"), std::string::npos) << "the fog of war is on";
    const std::string key = ".BATTLE_FILE                    \"01_FirstLight.BAT\"";
    const size_t at = setupDev.find(key);
    ASSERT_NE(at, std::string::npos) << "the developer set-up names its battle";
    std::string named = setupDev;
    named.replace(at, key.size(), std::string(".BATTLE_FILE                    \"") + kBattle + "\"");
    folder.Write("DATA/SETUP/SetupDev.DTB", named);
    folder.Make("OUTPUT/FogMarkers1.png");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/FogMarkers.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --camera-start 95300,220700,9800 --quit-after-frames 200 "
        "--input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both divisions stand where the battle put them, off the screen to either side.
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_FALSE(reports.empty()) << run.out;
    for (const char* division : {"Eastern Division", "Western Division"})
        EXPECT_NE(reports[0].Find(division), nullptr) << division << "\n" << run.out;

    // Below the header and clear of the compass panel in the top right corner.
    const int32_t band = 80, top = 240, height = 720 - 240 - 120;
    int32_t east = 0, west = 0;
    for (int i = 1; i <= kShots; ++i)
    {
        const std::string name = "FogMarkers" + std::to_string(i) + ".png";
        TestSupport::TScreenshot shot;
        ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/" + name, shot)) << name;
        ASSERT_EQ(shot.width, 1280u) << name;
        east = std::max(east, shot.Count(1280 - band, top, band, height, IsMarkerRed));
        west = std::max(west, shot.Count(0, top, band, height, IsMarkerRed));
    }
    EXPECT_GT(east, 12) << "the seen division's marker at the right edge";
    EXPECT_LT(west, 4) << "no marker for the division under the fog of war";
}
} // namespace FogMarkersRunTest
