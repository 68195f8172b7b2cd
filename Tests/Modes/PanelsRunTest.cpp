// Runs the real game program straight into the first battle with the input script
// Tests/Fixtures/Input/Panels.txt and reads the panels off its screenshots: the battalion's panel
// shows its commander's portrait, its regiment's panel (opened from the battalion panel's regiment
// slot) its men, speed and battalion count, and the multiselection panel of a CONTROL drag over
// the regiment's line its title, unit count and group line and both units' names in their slots.
// Every place read is where a value's text stands; its light pixels are the text. On the way the
// division's panel (from the regiment panel's division slot) draws an explorer route and sends
// the explorer out: the game executes both orders (--log-orders); the units report (--log-units)
// tells which units the multiselection holds.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Pixels of a rectangle whose red and green are above `level`: the panels' white and amber text.
int32_t CountLight(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t level)
{
    return shot.Count(x, y, w, h,
                      [level](uint32_t p) { return (p >> 16 & 0xFFu) > level && (p >> 8 & 0xFFu) > level; });
}

// How wide the text of a rectangle is: from its first to its last column holding text pixels.
int32_t TextWidth(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t first = -1, last = -1;
    for (int32_t column = x; column < x + w; ++column)
        if (CountLight(shot, column, y, 1, h, 150) > 0)
        {
            first = first < 0 ? column : first;
            last = column;
        }
    return first < 0 ? 0 : last - first + 1;
}

// Pixels of a rectangle whose channels differ by more than `spread`: a coloured picture, not the
// panel's grey ground.
int32_t CountColoured(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, int spread)
{
    return shot.Count(x, y, w, h,
                      [spread](uint32_t p)
                      {
                          const int r = static_cast<int>(p >> 16 & 0xFFu), g = static_cast<int>(p >> 8 & 0xFFu),
                                    b = static_cast<int>(p & 0xFFu);
                          return std::max({r, g, b}) - std::min({r, g, b}) > spread;
                      });
}

// A value's text: light pixels of a rectangle a line of text fills.
struct TTextPlace
{
    const char* what;
    int32_t x, y, w, h;
};

TEST(PanelsRun, TheUnitRegimentAndMultiselectionPanelsShowTheirValues)
{
    const std::string out = TestSupport::RunDir() + "/OUTPUT/";
    const char* names[] = {"Panels_Battalion.png", "Panels_Regiment.png", "Panels_Multiselect.png"};
    for (const char* name : names)
        std::remove((out + name).c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Panels.txt";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                         "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME "
                                         "--log-orders --log-units --quit-after-frames 400 --input-script '" +
                                             script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> orders = TestSupport::LinesStarting(run.out, "order: ");
    ASSERT_EQ(orders.size(), 3u) << run.out;
    EXPECT_EQ(orders[0].rfind("order: EXPLORER_SETROUTEPOINT 7th Infantry Division", 0), 0u) << orders[0];
    EXPECT_EQ(orders[1].rfind("order: DEPLOYEXPLORER 7th Infantry Division", 0), 0u) << orders[1];
    EXPECT_EQ(orders[2].rfind("order: SET_MULTISEL Group selection: Allies", 0), 0u) << orders[2];

    // The multiselection holds the two battalions whose slots the panel names.
    const std::vector<std::string> selected = TestSupport::LinesStarting(run.out, "selected: ");
    ASSERT_GE(selected.size(), 2u) << run.out;
    EXPECT_EQ(selected[0], "selected: 1st Infantry Battalion");
    EXPECT_EQ(selected[1], "selected: 1st Tank Battalion");

    TestSupport::TScreenshot battalion, regiment, multi;
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + names[0], battalion));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + names[1], regiment));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + names[2], multi));

    // The unit panel stands at the bottom left (8, 382); its portrait at (16, 390), 64 x 80.
    EXPECT_GT(CountColoured(battalion, 16, 390, 64, 80, 24), 64 * 80 / 4) << "the commander's portrait";

    // The regiment's men are the sum of its four battalions' (2200, where the battalion had 800),
    // not the battalion's figures left standing; its command is its division.
    for (const TTextPlace& place : {TTextPlace{"men", 184, 432, 48, 16}, TTextPlace{"maximum men", 248, 432, 60, 16}})
        EXPECT_GT(TextWidth(regiment, place.x, place.y, place.w, place.h),
                  TextWidth(battalion, place.x, place.y, place.w, place.h) + 4)
            << "the regiment panel's " << place.what << " have one digit more";
    EXPECT_GT(CountLight(regiment, 136, 452, 120, 16, 150), 25) << "the regiment panel's command";

    // The multiselection panel: its title, unit count, group line and the two units' slots.
    const TTextPlace multiPlaces[] = {
        {"title", 16, 390, 240, 18},     {"unit count", 148, 414, 24, 16},  {"group line", 16, 436, 240, 16},
        {"first unit", 22, 607, 80, 14}, {"second unit", 184, 607, 80, 14}, {"speed", 608, 456, 52, 16},
    };
    for (const TTextPlace& place : multiPlaces)
        EXPECT_GT(CountLight(multi, place.x, place.y, place.w, place.h, 150), 20)
            << "the multiselection panel's " << place.what;
}
} // namespace
