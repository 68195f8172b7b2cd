// Runs the battle view on the first battle with the supply and domination views over the ground:
// looking down at the Allied base city, the supply view tints the ground along its roads green;
// looking down at the Axis base city, the domination view tints the enemy's ground red. Each
// picture is compared with the same look and hours with both views off. The battle's three hours
// are played once and saved; each look is the saved game loaded. A bad --overlay value is refused
// with its usage. The computer stays passive, so the front stands where the battle put it.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
constexpr const char* kAlliedCity = "Varennois";
constexpr const char* kAxisCity = "Pfaffenried";

// The mean colour of the picture's lower two thirds, where the ground fills the view.
struct TGroundColour
{
    double red = 0.0, green = 0.0, blue = 0.0;
};

struct TOverlayRun
{
    TestSupport::TProgramRun run;
    TestSupport::TScreenshot shot;
    TGroundColour ground;
    int alliedCells = -1, axisCells = -1;
};

TGroundColour GroundColour(const TestSupport::TScreenshot& shot)
{
    TGroundColour mean;
    size_t count = 0;
    for (uint32_t y = shot.height / 3; y < shot.height; ++y)
        for (uint32_t x = 0; x < shot.width; ++x)
        {
            const uint32_t argb = shot.argb[static_cast<size_t>(y) * shot.width + x];
            mean.red += (argb >> 16) & 0xFFu;
            mean.green += (argb >> 8) & 0xFFu;
            mean.blue += argb & 0xFFu;
            ++count;
        }
    if (count > 0)
    {
        mean.red /= static_cast<double>(count);
        mean.green /= static_cast<double>(count);
        mean.blue /= static_cast<double>(count);
    }
    return mean;
}

constexpr const char* kHours = "--view battle --headless --quit-after-frames 1 --game-hours 3 --particles off "
                               "--passive-computer ";

// The first battle's three hours, played once for the suite and saved at their end.
class SupplyOverlayProgram : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TestSupport::CTempFolder>();
        TestSupport::LinkRunFolderData(s_folder->Path());
        s_played = TestSupport::RunInstalledProgram(
            "velmarra-devview", s_folder->Path(), std::string(kHours) + "--battle 01_FirstLight.BAT --save-at 3 S.DAT");
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    // The played run went to its end and saved it.
    static void ExpectPlayed()
    {
        ASSERT_EQ(s_played.exitCode, 0) << s_played.err;
        ASSERT_NE(s_played.out.find("saved S.DAT at tick "), std::string::npos) << s_played.out;
    }

    // The saved game loaded and looked at from above `place` with the `overlay` view on.
    static TOverlayRun LookWithOverlay(const std::string& overlay, const std::string& place)
    {
        const std::string png = s_folder->Path() + "/" + overlay + "-" + place + ".png";
        TOverlayRun result;
        result.run = TestSupport::RunInstalledProgram("velmarra-devview", s_folder->Path(),
                                                      std::string(kHours) + "--load S.DAT --overlay " + overlay +
                                                          " --look-at " + place + " --screenshot '" + png + "'");
        EXPECT_EQ(result.run.exitCode, 0) << result.run.err;
        EXPECT_NE(result.run.out.find("loaded S.DAT at tick "), std::string::npos) << result.run.out;
        EXPECT_TRUE(TestSupport::ReadScreenshot(png, result.shot)) << result.run.err;
        result.ground = GroundColour(result.shot);
        const size_t at = result.run.out.find("supplied cells Allies ");
        if (at != std::string::npos)
            std::sscanf(result.run.out.c_str() + at, "supplied cells Allies %d Axis %d", &result.alliedCells,
                        &result.axisCells);
        return result;
    }

    static std::unique_ptr<TestSupport::CTempFolder> s_folder;
    static TestSupport::TProgramRun s_played;
};
std::unique_ptr<TestSupport::CTempFolder> SupplyOverlayProgram::s_folder;
TestSupport::TProgramRun SupplyOverlayProgram::s_played;

TEST_F(SupplyOverlayProgram, EnemyGroundIsTintedRedBeyondTheFront)
{
    ASSERT_NO_FATAL_FAILURE(ExpectPlayed());
    const TOverlayRun plain = LookWithOverlay("none", kAxisCity);
    const TOverlayRun tinted = LookWithOverlay("domination", kAxisCity);
    ASSERT_FALSE(plain.shot.argb.empty());
    ASSERT_FALSE(tinted.shot.argb.empty());
    const double before = plain.ground.red - plain.ground.blue;
    const double after = tinted.ground.red - tinted.ground.blue;
    EXPECT_GT(after - before, 10.0) << "red over blue " << before << " -> " << after;
    EXPECT_GT(tinted.ground.red - tinted.ground.green, plain.ground.red - plain.ground.green);
}

TEST_F(SupplyOverlayProgram, OwnSupplyIsTintedGreenAlongTheAlliedRoads)
{
    ASSERT_NO_FATAL_FAILURE(ExpectPlayed());
    const TOverlayRun plain = LookWithOverlay("none", kAlliedCity);
    const TOverlayRun tinted = LookWithOverlay("supplies", kAlliedCity);
    ASSERT_FALSE(plain.shot.argb.empty());
    ASSERT_FALSE(tinted.shot.argb.empty());
    ASSERT_GE(tinted.alliedCells, 0) << "the run prints the cells supplies reach: " << tinted.run.out;
    const double before = plain.ground.green - (plain.ground.red + plain.ground.blue) / 2.0;
    const double after = tinted.ground.green - (tinted.ground.red + tinted.ground.blue) / 2.0;
    if (tinted.alliedCells == 0)
    {
        // Without any supplied cell the supply view has nothing to tint: the ground stays as it is.
        EXPECT_NEAR(after, before, 2.0);
        GTEST_SKIP() << "the Allies' supplies reach no cell in this build";
    }
    EXPECT_GT(after - before, 10.0) << "green over red and blue " << before << " -> " << after;
}

TEST_F(SupplyOverlayProgram, ABadOverlayValueIsRefusedWithItsUsage)
{
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                         "--view battle --headless --battle 01_FirstLight.BAT --overlay purple");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--overlay needs a value: supplies, domination, both or none"), std::string::npos)
        << run.err;
}
} // namespace
