// Runs the developer viewer's battle view on the first battle, headless, looking down at the
// Allied tank battalion, and clicks it from an input script: the battalion is selected and its
// panel opens the unit screen in the bottom left corner, which the map showed before the click.
// The supply overlay is off: its tint grows with the game time a slow machine lets pass, and it
// shows through the half-transparent panel.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr const char* kRun =
    "--view battle --headless --battle 01_FirstLight.BAT --particles off --overlay none --look-at 87850 "
    "211600 --input-script ";
// The tank battalion stands near this pixel at this look.
constexpr int32_t kUnitX = 695, kUnitY = 188;
// Where the unit screen stands at 1280 x 720: the bottom left corner.
constexpr int32_t kPanelLeft = 20, kPanelTop = 400, kPanelWidth = 620, kPanelHeight = 300;

// The mean of the three channels over the panel's corner.
double CornerBrightness(const TestSupport::TScreenshot& shot)
{
    double sum = 0.0;
    for (int32_t y = kPanelTop; y < kPanelTop + kPanelHeight; ++y)
        for (int32_t x = kPanelLeft; x < kPanelLeft + kPanelWidth; ++x)
        {
            const uint32_t rgb = shot.Rgb(x, y);
            sum += ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
        }
    return sum / (3.0 * kPanelWidth * kPanelHeight);
}

TEST(UnitPanelProgram, ClickingAnOwnBattalionOpensItsUnitPanel)
{
    TestSupport::CTempFolder folder;
    const std::string script =
        folder.Write("click.txt", "3 move " + std::to_string(kUnitX) + " " + std::to_string(kUnitY) + "\n4 shot " +
                                      folder.Make("before.png") + "\n5 key BUTTON_1\n12 shot " +
                                      folder.Make("after.png") + "\n13 quit\n");
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kRun + script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("selected 1 markers 1: 1st Tank Battalion,\n"), std::string::npos) << run.out;
    TestSupport::TScreenshot before, after;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Make("before.png"), before));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Make("after.png"), after));
    // The misty snow of the morning before the click, the unit screen's dark grey after it.
    const double map = CornerBrightness(before), panel = CornerBrightness(after);
    EXPECT_GT(map, 120.0) << "no panel before the click";
    EXPECT_LT(panel, 0.6 * map) << "the unit screen covers the corner";
}
} // namespace
