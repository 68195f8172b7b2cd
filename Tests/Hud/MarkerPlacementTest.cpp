// Where a screen marker stands for targets around a 1024 x 768 screen seen top-down, how big a
// battle's marker is drawn for its units, its colour by the balance of casualties, and the blink
// of a marker's first showing.
#include "Game/Hud/MarkerPlacement.h"
#include "MarkersStage.h"

#include <gtest/gtest.h>

namespace
{
using MarkersTest::CTopDownMarkerView;

// Each row goes through PlaceMarker with a 32 x 32 quad. On the right edge the corner is 1024 - 32
// - inset, so an inset of 29 gives x = 963 and one of 30 gives 962; mid-height is 384 - 16 = 368.
TEST(MarkerPlacement, TargetsAroundTheScreenPlaceTheQuadAtTheEdgeWithTheInset)
{
    struct TCase
    {
        const char* what;
        TVec3 target;
        // Compared with the ground distance from the border point to the target. For the target at
        // x = 3000 that is 1976, so a radius of 2000 hides the marker and 1900 does not.
        float radius;
        // What ScreenToGround returns. The view fills in the point even when this is false, so
        // code that ignored the result would get an inset of 29 instead of 30.
        bool ground;
        bool shown;
        // The quad's top-left pixel, compared only when a marker is expected; the hidden rows
        // leave it empty.
        TPointI corner;
    } cases[] = {
        // Border (1024, 384), ground 1976 away: inset trunc(30 x (1 - 1976² / 150000²)) = 29.
        {"right of the centre: mid-height, 29 inside the right edge", {3000, 384, 0}, 0, true, true, {963, 368}},
        // On the diagonal beyond the corner the border point is (0, 0); both axes overflow.
        {"beyond the top-left corner: the inset on both axes", {-1488, -1116, 0}, 0, true, true, {29, 29}},
        {"straight below: the bottom edge", {512, 2000, 0}, 0, true, true, {496, 768 - 32 - 29}},
        {"150000 beyond the edge: no inset, the quad touches it", {1024 + 150000, 384, 0}, 0, true, true, {992, 368}},
        {"no ground under the edge: the distance counts as 0, the full inset",
         {3000, 384, 0},
         0,
         false,
         true,
         {962, 368}},
        {"on the screen: no marker", {500, 300, 0}, 0, true, false, {}},
        {"behind the camera, offsets smaller than half the screen: no marker", {100, 50, -10}, 0, true, false, {}},
        {"behind the camera, far to the right: the right edge", {2000, 0, -10}, 0, false, true, {962, 368}},
        {"behind the camera beyond any pixel: still the right edge", {3.0e12f, 0, -10}, 0, false, true, {962, 368}},
        {"a battle whose radius reaches the edge's ground: no marker", {3000, 384, 0}, 2000, true, false, {}},
        {"a battle whose radius falls short of it: a marker", {3000, 384, 0}, 1900, true, true, {963, 368}},
    };
    CTopDownMarkerView view;
    for (const TCase& c : cases)
    {
        view.ground = c.ground;
        const TMarkerPlacement placement = PlaceMarker(view, c.target, c.radius, {32, 32});
        EXPECT_EQ(placement.shown, c.shown) << c.what;
        if (c.shown)
        {
            EXPECT_EQ(placement.corner.x, c.corner.x) << c.what;
            EXPECT_EQ(placement.corner.y, c.corner.y) << c.what;
        }
    }
}

// On an odd screen the side and the bottom formulas give different corners for the diagonal.
TEST(MarkerPlacement, TheExactDiagonalLeavesThroughASide)
{
    // Halved as integers this gives the centre (512, 384), so offsets of (1024, 768) lie exactly
    // on the 4:3 diagonal and the tie between side and bottom is really tested.
    const TPointI screen{1025, 769};
    TPointI border;
    ASSERT_TRUE(MarkerBorderPoint({512 + 1024, 384 + 768}, screen, border));
    EXPECT_EQ(border.x, 1025) << "through the right side, not the bottom";
    EXPECT_EQ(border.y, 768);
    ASSERT_TRUE(MarkerBorderPoint({512 - 1024, 384 - 768}, screen, border));
    EXPECT_EQ(border.x, 0) << "through the left side, not the top";
    EXPECT_EQ(border.y, 0);
    ASSERT_TRUE(MarkerBorderPoint({512 + 1024, 384 + 769}, screen, border));
    EXPECT_EQ(border.y, 769) << "a hair steeper leaves through the bottom";
    EXPECT_FALSE(MarkerBorderPoint({1024, 768}, screen, border)) << "the last pixel is on the screen";
}

TEST(MarkerPlacement, InsetFallsFromThirtyToNothingAt150000)
{
    // The argument is the squared distance, which is why the calls below pass products.
    EXPECT_EQ(MarkerInset(0.0f), 30);
    // 30 x (1 - 0.25) = 22.5, truncated to 22.
    EXPECT_EQ(MarkerInset(75000.0f * 75000.0f), 22) << "30 x 3/4";
    EXPECT_EQ(MarkerInset(150000.0f * 150000.0f), 0);
    EXPECT_EQ(MarkerInset(400000.0f * 400000.0f), 0) << "never negative";
}

// The expected sizes fit a scale of 0.5 + sqrt(units) / 10 that stops at 1.5. For 4 units it is
// 0.7, so 48 x 40 becomes 33.6 x 28 and is truncated to 33 x 28.
TEST(MarkerPlacement, BattleMarkerGrowsWithItsUnits)
{
    struct TCase
    {
        uint32_t units;
        TPointI size;
    } cases[] = {{0, {24, 20}}, {25, {48, 40}}, {100, {72, 60}}, {400, {72, 60}}, {4, {33, 28}}};
    for (const TCase& c : cases)
    {
        const TPointI size = ScaleMarkerSize({48, 40}, BattleMarkerScale(c.units));
        EXPECT_EQ(size.x, c.size.x) << c.units << " units";
        EXPECT_EQ(size.y, c.size.y) << c.units << " units";
    }
}

// The colour is already full at a balance of 0.33 either way. Halfway, at 0.165, one channel has
// dropped to 0x7F while the other stays at 0xFE. Without a found balance the value is ignored, so
// even 1.0 gives yellow.
TEST(MarkerPlacement, BattleColourGoesFromRedThroughYellowToGreen)
{
    struct TCase
    {
        bool found;
        float balance;
        uint32_t colour;
    } cases[] = {
        {false, 1.0f, kMarkerYellow}, {true, 0.0f, kMarkerYellow},  {true, 1.0f, kMarkerGreen},
        {true, 0.33f, kMarkerGreen},  {true, -1.0f, kMarkerRed},    {true, -0.33f, kMarkerRed},
        {true, 0.165f, 0xFF7FFE00u},  {true, -0.165f, 0xFFFE7F00u},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BattleMarkerColour(c.found, c.balance), c.colour) << c.found << " " << c.balance;
}

TEST(MarkerPlacement, BlinkFlipsEveryHalfSecondWhileShownForTwentySeconds)
{
    TMarkerBlink blink{1, 10.0f, 10.0f};
    EXPECT_TRUE(StepMarkerBlink(blink, 10.25f, true));
    EXPECT_EQ(blink.state, 1);
    // Exactly half a second after the start already counts as due.
    EXPECT_TRUE(StepMarkerBlink(blink, 10.5f, true));
    EXPECT_EQ(blink.state, 0);
    EXPECT_TRUE(StepMarkerBlink(blink, 11.2f, false)) << "a hidden marker";
    EXPECT_EQ(blink.state, 0) << "does not flip";
    // Same time as the hidden step, yet it flips: being hidden neither flips the state nor uses up
    // the flip that is due.
    EXPECT_TRUE(StepMarkerBlink(blink, 11.2f, true));
    EXPECT_EQ(blink.state, 1);
    EXPECT_TRUE(StepMarkerBlink(blink, 29.9f, true));
    // The end is exclusive: 19.9 seconds after the start still blinks, 20 does not.
    EXPECT_FALSE(StepMarkerBlink(blink, 30.0f, true)) << "over after 20 seconds";
}
} // namespace
