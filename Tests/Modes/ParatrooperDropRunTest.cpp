// Runs the real game program into the thirteenth battle on the Allied side with the enemy shown
// (script Tests/Fixtures/Input/ParatrooperDrop.txt). In the battle's second hour the Axis air group
// drops two battalions of paratroopers over Graufelden: the units' reports (--log-units) show no
// paratroopers before the drop, then both hanging hundreds of metres up under their parachutes
// (coming down from one report to the next), and at last both on the ground where they hung, able
// to fight. The picture taken while they fall shows their men as dark figures high above where the
// battalion stands; once they are down those figures are gone from the sky.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr const char* kDropUnit = "Paratroopers";

// The dark figures of the falling men against the town's roofs and the snow.
bool FigureDark(uint32_t p)
{
    const uint32_t r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
    return r < 60 && g < 60 && b < 60;
}

std::vector<const TestSupport::TReportedUnit*> Dropped(const TestSupport::TUnitsReport& report)
{
    std::vector<const TestSupport::TReportedUnit*> units;
    for (const TestSupport::TReportedUnit& unit : report.units)
        if (unit.name == kDropUnit)
            units.push_back(&unit);
    return units;
}
} // namespace

TEST(ParatrooperDropRun, DroppedBattalionsHangUnderTheirParachutesAndLandWhereTheyHung)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    ASSERT_TRUE(TestSupport::UseFixtureSetupWith(
        folder.Path(), "FastSpeed",
        {{"\"01_FirstLight.BAT\"", "\"13_AlternativePlan.bat\""},
         {".ENEMYFOG                       YES", ".ENEMYFOG                       NO "}}));
    std::filesystem::create_directories(folder.Path() + "/OUTPUT/");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/ParatrooperDrop.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --camera-start 170120,66700,1800 --quit-after-frames 4000 "
        "--input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_GE(reports.size(), 3u) << run.out;
    const TestSupport::TUnitsReport& before = reports[0];
    const TestSupport::TUnitsReport& falling = reports[1];
    const TestSupport::TUnitsReport& landed = reports[2];

    EXPECT_TRUE(Dropped(before).empty()) << "no paratroopers before the drop";
    const std::vector<const TestSupport::TReportedUnit*> inTheAir = Dropped(falling);
    ASSERT_EQ(inTheAir.size(), 2u) << run.out;
    const std::vector<const TestSupport::TReportedUnit*> down = Dropped(landed);
    ASSERT_EQ(down.size(), 2u) << run.out;
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(inTheAir[i]->side, 1) << "the Axis's";
        EXPECT_GT(inTheAir[i]->falling, 100.0f) << "high in the air";
        EXPECT_LT(inTheAir[i]->falling, 787.5f) << "and coming down";
        EXPECT_LT(down[i]->falling, 0.0f) << "on the ground";
        EXPECT_LT(TestSupport::GroundDistance(*down[i], inTheAir[i]->x, inTheAir[i]->y), 60.0f) << "where it hung";
    }

    // The men hang above the battalion's place on the screen while they fall, not once down.
    const TestSupport::TUnitInView* seen = nullptr;
    for (const TestSupport::TUnitInView& unit : falling.inView)
        if (unit.name == kDropUnit && (!seen || unit.y > seen->y))
            seen = &unit;
    ASSERT_NE(seen, nullptr) << "the nearer battalion is in the picture";
    TestSupport::TScreenshot fallingShot, landedShot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Drop_Falling.png", fallingShot));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Drop_Landed.png", landedShot));
    // The pixels dark in one picture and not in the other, above the battalion's place: the men
    // in the sky of the first, against whatever moved on the ground between the two.
    const auto darkOnlyIn = [seen](const TestSupport::TScreenshot& in, const TestSupport::TScreenshot& other)
    {
        int32_t count = 0;
        for (int32_t y = seen->y - 220; y < seen->y - 50; ++y)
            for (int32_t x = seen->x - 80; x < seen->x + 80; ++x)
                count += FigureDark(in.Rgb(x, y)) && !FigureDark(other.Rgb(x, y)) ? 1 : 0;
        return count;
    };
    const int32_t sky = darkOnlyIn(fallingShot, landedShot), ground = darkOnlyIn(landedShot, fallingShot);
    EXPECT_GT(sky, 2 * ground + 100) << "falling " << sky << " landed " << ground;
}
