// Runs the developer viewer's battle view on the first battle with its orders, headless, looking
// down at the Allied tank column's road: the units take clicks through the click areas their
// models carry. The pixel the view prints for the column's tank battalion is, once the map has
// been drawn, under a world box owned by that battalion (the interface overlay's lines name it),
// and a corner of the picture far from the column is under no click area.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr const char* kColumnRun = "--view battle --headless --quit-after-frames 3 --battle 01_FirstLight.BAT --orders "
                                   "DATA/DEV/01_FirstLight_Orders.txt --particles off --game-hours 0.05 --look-at "
                                   "87850 211600 --show-unit '1st Tank Battalion'";
// The picture's size from the developer set-up.
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr int32_t kCornerInset = 20;

TestSupport::TProgramRun HoverRun(int32_t x, int32_t y)
{
    return TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                            std::string(kColumnRun) + " --hover " + std::to_string(x) + " " +
                                                std::to_string(y));
}

TEST(BattleHoverProgram, ATankBattalionsPixelIsUnderItsClickAreaAndAFarCornerUnderNone)
{
    const TestSupport::TProgramRun shown =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kColumnRun);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const size_t at = shown.out.find("unit 1st Tank Battalion at ");
    ASSERT_NE(at, std::string::npos) << shown.out;
    const size_t screen = shown.out.find(" screen ", at);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(screen != std::string::npos && std::sscanf(shown.out.c_str() + screen, " screen %d %d", &x, &y) == 2)
        << shown.out;

    const TestSupport::TProgramRun hovered = HoverRun(x, y);
    ASSERT_EQ(hovered.exitCode, 0) << hovered.err;
    const std::string hoverLine = "hover " + std::to_string(x) + " " + std::to_string(y) + "\n";
    const size_t lines = hovered.out.find(hoverLine);
    ASSERT_NE(lines, std::string::npos) << hovered.out;
    EXPECT_NE(hovered.out.find("Pos cursor mundo: (", lines), std::string::npos) << hovered.out;
    EXPECT_NE(hovered.out.find("Top CA info:\n- TYPE:  3D_BOX\n- OWNER: ", lines), std::string::npos) << hovered.out;
    EXPECT_NE(hovered.out.find("   name: 1st Tank Battalion\n", lines), std::string::npos) << hovered.out;

    // The corner of the picture farthest from the battalion.
    const int32_t cornerX = x < kScreenWidth / 2 ? kScreenWidth - kCornerInset : kCornerInset;
    const int32_t cornerY = y < kScreenHeight / 2 ? kScreenHeight - kCornerInset : kCornerInset;
    const TestSupport::TProgramRun empty = HoverRun(cornerX, cornerY);
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_NE(empty.out.find("No top CA!\n"), std::string::npos) << empty.out;
}
} // namespace
