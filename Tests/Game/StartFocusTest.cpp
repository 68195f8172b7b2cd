// The start view's focus among the player's battalions: always on one of them, the one nearest
// the middle of them all, however they are spread.
#include "Game/StartFocus.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(StartFocus, TheViewOpensOnTheBattalionNearestTheMiddleOfThemAll)
{
    const struct
    {
        const char* what;
        std::vector<TVec2> units;
        TVec2 focus;
    } cases[] = {
        {"one battalion", {{5000.0f, 7000.0f}}, {5000.0f, 7000.0f}},
        {"a line: its middle one", {{0.0f, 0.0f}, {1000.0f, 0.0f}, {2000.0f, 0.0f}}, {1000.0f, 0.0f}},
        // The mean (50000, 0) is empty ground between two wings: the view opens on the wing that
        // holds more of the army, at its battalion nearest the mean.
        {"two far wings", {{0.0f, 0.0f}, {99000.0f, 0.0f}, {100000.0f, 0.0f}, {101000.0f, 0.0f}}, {99000.0f, 0.0f}},
        {"a straggler far away",
         {{10.0f, 10.0f}, {20.0f, 20.0f}, {-10.0f, -5.0f}, {90000.0f, 90000.0f}},
         {20.0f, 20.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TVec2 focus{-1.0f, -1.0f};
        ASSERT_TRUE(StartFocusOf(c.units, focus));
        EXPECT_FLOAT_EQ(focus.x, c.focus.x);
        EXPECT_FLOAT_EQ(focus.y, c.focus.y);
    }
}

TEST(StartFocus, ASideWithoutBattalionsHasNoFocus)
{
    TVec2 focus{3.0f, 4.0f};
    EXPECT_FALSE(StartFocusOf({}, focus));
    EXPECT_FLOAT_EQ(focus.x, 3.0f);
    EXPECT_FLOAT_EQ(focus.y, 4.0f);
}
} // namespace
