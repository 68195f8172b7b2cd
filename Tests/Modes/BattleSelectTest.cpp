// Runs the developer viewer's battle view on the first battle, headless, looking down at the
// Allied tank battalion, and plays a CONTROL drag around it from an input script: while the drag
// runs its box is drawn (the outline's green along the box's top edge), and at the release the
// battalion is selected with a marker under it, which tints the ground. A drag without CONTROL selects nothing.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
constexpr const char* kRun =
    "--view battle --headless --battle 01_FirstLight.BAT --particles off --overlay none --look-at 87850 "
    "211600 --input-script ";
// The box's corners: the tank battalion stands near (695, 188) at this look.
constexpr int32_t kLeft = 600, kTop = 150, kRight = 760, kBottom = 300;
constexpr int32_t kUnitX = 695, kUnitY = 188;

// A left drag from the box's top left to its bottom right, the modifier held (none: ""), with a
// shot before it, one during the drag and one after the release.
std::string DragScript(const TestSupport::CTempFolder& folder, const char* modifier)
{
    const std::string held = *modifier ? std::string("4 down ") + modifier + "\n" : "";
    const std::string let = *modifier ? std::string("11 up ") + modifier + "\n" : "";
    return folder.Write("drag.txt", "2 shot " + folder.Make("before.png") + "\n3 move " + std::to_string(kLeft) + " " +
                                        std::to_string(kTop) + "\n" + held +
                                        "5 down BUTTON_1\n6 move 640 180\n7 move 700 260\n8 move " +
                                        std::to_string(kRight) + " " + std::to_string(kBottom) + "\n9 shot " +
                                        folder.Make("drag.png") + "\n10 up BUTTON_1\n" + let + "14 shot " +
                                        folder.Make("after.png") + "\n15 quit\n");
}

// Tinted pixels around the tank battalion: the snow and the tanks are near grey, its map pictures
// and bars a few hundred pixels, and a selected battalion's marker, ring and highlight colour the
// ground under it as well.
int32_t TintedAroundTheBattalion(const TestSupport::TScreenshot& shot)
{
    return shot.Count(kUnitX - 60, kUnitY - 40, 120, 80,
                      [](uint32_t rgb)
                      {
                          const int32_t r = static_cast<int32_t>((rgb >> 16) & 0xFF);
                          const int32_t g = static_cast<int32_t>((rgb >> 8) & 0xFF);
                          const int32_t b = static_cast<int32_t>(rgb & 0xFF);
                          return std::max({r, g, b}) - std::min({r, g, b}) > 40;
                      });
}
// Selected, a few hundred pixels more are tinted than before; unselected, at most a handful more
// (the soldiers stir). On this ground the battalion's tanks stand in one row across the middle of
// its marker and hide a part of it, so that some 260 more are tinted.
constexpr int32_t kSelectedTint = 200;
constexpr int32_t kUnselectedTint = 60;

// Pixels of the box's top edge that are green rather than grey.
int32_t GreenOnTopEdge(const TestSupport::TScreenshot& shot)
{
    return shot.Count(kLeft + 1, kTop, kRight - kLeft - 1, 1,
                      [](uint32_t rgb)
                      {
                          const int32_t r = static_cast<int32_t>((rgb >> 16) & 0xFF);
                          const int32_t g = static_cast<int32_t>((rgb >> 8) & 0xFF);
                          return g - r > 24;
                      });
}

TEST(BattleSelectProgram, AControlDragDrawsItsBoxAndSelectsTheTankBattalionWithAMarker)
{
    TestSupport::CTempFolder folder;
    const std::string script = DragScript(folder, "LCONTROL");
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kRun + script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("selected 1 markers 1: 1st Tank Battalion,\n"), std::string::npos) << run.out;
    TestSupport::TScreenshot before, drag, after;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Make("before.png"), before));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Make("drag.png"), drag));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Make("after.png"), after));
    EXPECT_GT(GreenOnTopEdge(drag), (kRight - kLeft) / 2) << "the outline follows the drag";
    EXPECT_EQ(GreenOnTopEdge(after), 0) << "the box goes at the release";
    EXPECT_GT(TintedAroundTheBattalion(after) - TintedAroundTheBattalion(before), kSelectedTint)
        << "its marker is drawn";
}

TEST(BattleSelectProgram, ADragWithoutControlSelectsNothing)
{
    TestSupport::CTempFolder folder;
    const std::string script = DragScript(folder, "");
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kRun + script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("selected "), std::string::npos) << run.out;
    TestSupport::TScreenshot before, after;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Make("before.png"), before));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Make("after.png"), after));
    EXPECT_LT(TintedAroundTheBattalion(after) - TintedAroundTheBattalion(before), kUnselectedTint)
        << "no marker is drawn";
}
} // namespace
