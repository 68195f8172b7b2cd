// The bar's colour and fill: the gradient's exact colours at its thresholds, the steps, and the
// filled rectangle in each direction inside a border.
#include "Interface/BarLook.h"

#include <gtest/gtest.h>

TEST(BarLook, GradientMeetsEachColourExactlyAtItsThreshold)
{
    const TBarColors colors;
    struct Case
    {
        float value;
        uint32_t expected;
    } cases[] = {
        {0.0f, colors.low},    {0.19f, colors.low}, {0.2f, colors.low},
        {0.6f, colors.middle}, {1.0f, colors.high}, {1.5f, colors.high},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarColor(colors, c.value, true), c.expected) << c.value;
}

TEST(BarLook, GradientMixesEachChannelBetweenNeighbours)
{
    const TBarColors colors;
    // A quarter of the way from middle (0x96, 0x93, 0x37) to high (0x61, 0x86, 0x2B).
    EXPECT_EQ(BarColor(colors, 0.7f, true), 0xFF899034u);
    // A quarter of the way from low (0x8B, 0x33, 0x24) to middle.
    EXPECT_EQ(BarColor(colors, 0.3f, true), 0xFF8E4B29u);
}

TEST(BarLook, StepsUseTheThreeColoursAsTheyAre)
{
    const TBarColors colors;
    EXPECT_EQ(BarColor(colors, 0.1f, false), colors.low);
    EXPECT_EQ(BarColor(colors, 0.4f, false), colors.middle);
    EXPECT_EQ(BarColor(colors, 0.9f, false), colors.high);
}

TEST(BarLook, MixedColoursAreOpaque)
{
    EXPECT_EQ(MixColorOpaque(0x00000000u, 0x00FFFFFFu, 1.0f), 0xFFFFFFFFu);
    EXPECT_EQ(MixColorOpaque(0x80102030u, 0x80102030u, 0.5f), 0xFF102030u);
}

TEST(BarLook, FillGrowsFromTheEdgeOfItsDirection)
{
    // An element of 104 x 24 at (10, 20) with a border of 2: inner 100 x 20 from (12, 22).
    const TScreenRect element{10, 20, 104, 24};
    struct Case
    {
        int32_t direction;
        float value;
        TScreenRect expected;
    } cases[] = {
        {BAR_RIGHT, 0.25f, {12, 22, 25, 20}},  {BAR_LEFT, 0.25f, {87, 22, 25, 20}},
        {BAR_DOWN, 0.5f, {12, 22, 100, 10}},   {BAR_UP, 0.5f, {12, 32, 100, 10}},
        {BAR_RIGHT, 0.999f, {12, 22, 99, 20}}, {BAR_RIGHT, 1.0f, {12, 22, 100, 20}},
        {BAR_LEFT, -1.0f, {112, 22, 0, 20}},   {BAR_UP, 2.0f, {12, 22, 100, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarFillRect(element, 4, c.direction, c.value), c.expected) << c.direction << " " << c.value;
}

TEST(BarLook, LeftBarTouchesTheInnerRightEdge)
{
    const TScreenRect fill = BarFillRect({0, 0, 100, 10}, 0, BAR_LEFT, 0.25f);
    EXPECT_EQ(fill.w, 25);
    EXPECT_EQ(fill.x + fill.w, 100);
}
