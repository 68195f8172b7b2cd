// The list's arithmetic: row spacing and content height, the scroll clamps, where a row lies
// against the clip rectangle and which band of it takes clicks, and the knob.
#include "Interface/ListLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(ListLayout, TenRowsOfItemHeight20ReachDownTo247AndScrollBy147InA100PixelList)
{
    int32_t content = 0;
    for (int32_t row = 0; row < 10; ++row)
        content = ListContentHeight(kListFirstRowOffset.y + row * kListRowSpacing, 20);
    EXPECT_EQ(content, 247);
    EXPECT_EQ(ListScrollRange(content, 100), 147);
    EXPECT_EQ(ListScrollRange(60, 100), 0);
}

TEST(ListLayout, TheWheelScrollsBy15AndNeverPastTheRangeLessOne)
{
    const int32_t elementY = 300, range = 147;
    int32_t origin = elementY;
    std::vector<int32_t> scrolled;
    for (int step = 0; step < 11; ++step)
    {
        origin = ListScrollUp(origin, elementY, kListWheelStep, range);
        scrolled.push_back(elementY - origin);
    }
    EXPECT_EQ(scrolled, (std::vector<int32_t>{15, 30, 45, 60, 75, 90, 105, 120, 135, 146, 146}));
    origin = ListScrollDown(origin, elementY, kListWheelStep);
    EXPECT_EQ(elementY - origin, 131);
    for (int step = 0; step < 12; ++step)
        origin = ListScrollDown(origin, elementY, kListWheelStep);
    EXPECT_EQ(origin, elementY);
}

TEST(ListLayout, AListWithNothingToScrollStaysPut)
{
    EXPECT_EQ(ListScrollUp(300, 300, kListWheelStep, 0), 300);
    EXPECT_EQ(ListScrollUp(300, 300, 1, 1), 300);
    EXPECT_EQ(ListScrollUp(300, 300, 1, 2), 299);
}

TEST(ListLayout, RowsAreShownWhenTheyTouchTheClipAndTakeClicksOnlyInsideIt)
{
    const TScreenRect clip{50, 100, 200, 100}; // rows 100 .. 199
    struct TCase
    {
        int32_t y, h;
        int32_t place, clickY, clickH;
    };
    const TCase cases[] = {
        {120, 20, LISTROW_VISIBLE, 120, 20}, // wholly inside
        {90, 20, LISTROW_VISIBLE, 100, 10},  // half above: the band starts at the clip top
        {185, 20, LISTROW_VISIBLE, 185, 14}, // reaching the bottom edge: cut there
        {199, 20, LISTROW_VISIBLE, 199, 0},  // on the last line
        {79, 20, LISTROW_ABOVE, 0, 0},       // y + h below the clip top
        {80, 20, LISTROW_VISIBLE, 100, 0},   // touching it
        {200, 20, LISTROW_BELOW, 0, 0},
    };
    for (const TCase& c : cases)
    {
        const TListRowFit fit = FitListRow(c.y, c.h, clip);
        EXPECT_EQ(fit.place, c.place) << c.y;
        EXPECT_EQ(fit.clickY, c.clickY) << c.y;
        EXPECT_EQ(fit.clickH, c.clickH) << c.y;
    }
}

TEST(ListLayout, TheKnobFollowsTheScrollAndADraggedKnobScrollsTheRows)
{
    EXPECT_EQ(ListKnobOffset(73, 80, 147), 39);
    EXPECT_EQ(ListKnobOffset(73, 80, 0), 0);
    // Bar 100 .. 199, knob 20 high: it can stand from 100 to 179.
    EXPECT_EQ(ListDragKnobY(50, 5, 100, 100, 20), 100);
    EXPECT_EQ(ListDragKnobY(150, 5, 100, 100, 20), 155);
    EXPECT_EQ(ListDragKnobY(400, 5, 100, 100, 20), 179);
    EXPECT_EQ(ListScrolledByKnob(140, 100, 147, 80), 73);
}

TEST(ListLayout, AKnobThatCannotTravelScrollsNothing)
{
    EXPECT_EQ(ListScrolledByKnob(100, 100, 147, 0), 0);
    EXPECT_EQ(ListScrolledByKnob(130, 100, 147, 0), 0);
    EXPECT_EQ(ListDragKnobY(150, 0, 100, 20, 20), 100);
}
} // namespace
