// Runs the real game program in a run folder of its own straight into the first battle with the
// input script Tests/Fixtures/Input/MarkerStyles.txt: the 1st Infantry Battalion, in its
// regiment's formation, is given a move, which its command queue shows on the map as a green
// line, and the game is paused. The view page's switch of the formed units' marker style hides
// the line at once and shows it again; the switches of the other two styles leave it shown. The
// pictures, read back, show the line's pixels go and come back.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MarkerStylesRunTest
{
using TestSupport::TScreenshot;

constexpr const char* kUnit = "1st Infantry Battalion";
// The ground the move line crosses between the battalion (505, 300) and its goal (640, 250),
// above the notice that the game writes across the map at the start.
constexpr int32_t kLineX = 560, kLineY = 230, kLineW = 100, kLineH = 45;

// The move line's green over the grey snow and woods (the dawn's light changes the ground's
// brightness while the game is paused, not its tint).
bool IsLineGreen(uint32_t rgb)
{
    const uint32_t r = rgb >> 16 & 0xFFu, g = rgb >> 8 & 0xFFu, b = rgb & 0xFFu;
    return g > r + 10 && g > b + 10;
}

int32_t LinePixels(const TScreenshot& shot)
{
    return shot.Count(kLineX, kLineY, kLineW, kLineH, IsLineGreen);
}

TEST(MarkerStylesRun, AStylesSwitchHidesAndShowsOnlyItsUnitsMarkersAtOnce)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    folder.Make("OUTPUT/MarkerStyles_On.png");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/MarkerStyles.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME --log-orders --log-units "
        "--quit-after-frames 400 --input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The battalion was given its move and is the one selected.
    const std::vector<std::string> orders = TestSupport::LinesStarting(run.out, "order: MOVE ");
    ASSERT_EQ(orders.size(), 1u) << run.out;
    EXPECT_EQ(orders[0].rfind(std::string("order: MOVE ") + kUnit + " at ", 0), 0u) << orders[0];
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_FALSE(reports.empty()) << run.out;
    EXPECT_EQ(reports[0].selected, std::vector<std::string>{kUnit});

    TScreenshot on, off, back, others;
    const std::string shots = folder.Path() + "/OUTPUT/MarkerStyles_";
    ASSERT_TRUE(TestSupport::ReadScreenshot(shots + "On.png", on));
    ASSERT_TRUE(TestSupport::ReadScreenshot(shots + "Off.png", off));
    ASSERT_TRUE(TestSupport::ReadScreenshot(shots + "Back.png", back));
    ASSERT_TRUE(TestSupport::ReadScreenshot(shots + "Others.png", others));
    ASSERT_EQ(on.width, 1280u);

    const int32_t shown = LinePixels(on);
    EXPECT_GT(shown, 150) << "the move's line shows";
    EXPECT_LT(LinePixels(off), 10) << "it goes with its style's switch";
    EXPECT_GT(LinePixels(back), shown * 8 / 10) << "and comes back with it";
    EXPECT_GT(LinePixels(others), shown * 8 / 10) << "the other styles' switches leave it";
}
} // namespace MarkerStylesRunTest
