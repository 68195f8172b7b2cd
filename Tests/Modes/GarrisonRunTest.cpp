// Runs the real game program straight into the town garrison battle (the battle file and set-up of
// Tests/Fixtures, script Tests/Fixtures/Input/TownGarrison.txt), played from the Axis side: the
// player's grenadier battalion stands by Varennois and fires on the Allied garrison in the town.
// The units' reports (--log-units) show the garrison still in the town with fewer men: a town's
// cover lessens the fire, it does not stop it. With the grenadiers selected, the cursor over the
// garrison turns into the yellow attack cursor, even on the town's roads where it would otherwise
// show the move by road; over open ground it stays the plain arrow. The player's artillery, run
// low on supplies by barrages, asks for supplies at its next check: while it is selected, the
// place that answers, the hamlet Ortenbruck east of Pfaffenried, is marked by a blue disc. While
// the battery fires, its smoke shows over the map around it, and the header's effects box takes it
// away.
#include "ShotCompare.h"
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr const char* kGarrisonBattle = "Town_Garrison.BAT";
// Varennois, a town, and the radius of a town's fortress zone.
constexpr float kGarrisonTownX = 82261.0f, kGarrisonTownY = 210585.0f, kGarrisonTownZone = 800.0f;

// The yellow of the attack cursor (the cursor set's shape tinted 0xFFFFFF00).
bool AttackYellow(uint32_t p)
{
    const uint32_t r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
    return r > 200 && g > 170 && b < 90;
}

// The blue of the disc that marks a supplying place (0xE65050FF over the snow).
bool SupplierBlue(uint32_t p)
{
    const uint32_t r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
    return b > 200 && b > r + 50 && b > g + 50;
}

// The yellow pixels of the cursor drawn at the pointer (x, y): its shape spreads around the tip.
int32_t CursorYellow(const TestSupport::TScreenshot& shot, int32_t x, int32_t y)
{
    return shot.Count(x - 25, y - 25, 50, 50, AttackYellow);
}
} // namespace

TEST(GarrisonRun, AGarrisonUnderFireLosesMenTheCursorShowsItAsATargetAndTheSupplyingPlaceIsMarked)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "TownGarrison");
    folder.Write(
        std::string("DATA/WORLD/") + kGarrisonBattle,
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kGarrisonBattle));
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/TownGarrison.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const std::string out = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(out);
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

    // With the grenadiers selected the cursor shows the attack over the garrison, not over the ground.
    TestSupport::TScreenshot overEnemy, overGround;
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Garrison_OverEnemy.png", overEnemy));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Garrison_OverGround.png", overGround));
    EXPECT_GT(CursorYellow(overEnemy, 560, 260), 50) << "the attack cursor over the garrison";
    EXPECT_LT(CursorYellow(overGround, 900, 500), 5) << "the plain arrow over open ground";

    // The battery's fire, paused: two frames in a row show the same smoke; the effects box off
    // takes it away from around the battery (1080 to 1280 across, 220 to 360 down), and the map
    // below the header changes little anywhere else but where the grenadiers and the garrison
    // fight in the town, whose chimneys smoke as well (480 to 880 across, 200 to 400 down): the
    // smoke stands where the battery fires.
    TestSupport::TScreenshot fxOnA, fxOnB, fxOff;
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Garrison_FxOnA.png", fxOnA));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Garrison_FxOnB.png", fxOnB));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Garrison_FxOff.png", fxOff));
    const int32_t still = TestSupport::CountChangedBeyond(fxOnA, fxOnB, 1080, 220, 200, 140, 12);
    const int32_t smoke = TestSupport::CountChangedBeyond(fxOnB, fxOff, 1080, 220, 200, 140, 12);
    EXPECT_GT(smoke, std::max(150, still * 5)) << "the battery's smoke (" << still << " pixels change on their own)";
    const int32_t fight = TestSupport::CountChangedBeyond(fxOnB, fxOff, 480, 200, 400, 200, 12);
    const int32_t elsewhere = TestSupport::CountChangedBeyond(fxOnB, fxOff, 0, 100, 1280, 620, 12) - smoke - fight;
    EXPECT_LT(elsewhere, smoke / 4) << "the smoke away from the battery (" << smoke << " pixels by it)";

    // The artillery, still selected, asked for supplies half an hour into the battle: the hamlet
    // Ortenbruck east of Pfaffenried, the nearest place of its side that holds supplies, answered;
    // from the camera the minimap set it stands at (575, 285) and shows its blue disc, which was
    // not there before the request.
    ASSERT_GE(reports.size(), 3u) << run.out;
    EXPECT_EQ(reports[2].selected, std::vector<std::string>{"1st Artillery Battalion"}) << run.out;
    TestSupport::TScreenshot before, after;
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Garrison_SupplyBefore.png", before));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Garrison_SupplyAfter.png", after));
    EXPECT_LT(before.Count(500, 240, 150, 90, SupplierBlue), 20) << "no disc before the request";
    EXPECT_GT(after.Count(500, 240, 150, 90, SupplierBlue), 2000) << "the supplying place's disc";
}
