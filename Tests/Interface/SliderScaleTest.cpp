// The slider's arithmetic: the knob for a value in every mode, the nearest value of a dragged
// knob, click steps held within the list or range, and no division by a list of one entry or
// an empty range.
#include "Interface/SliderScale.h"

#include <gtest/gtest.h>

namespace
{
// Each test fills only what its mode reads: list cases pass 0 for min and max, range cases pass 0
// for count.
TSliderScale Scale(int32_t mode, int32_t count, float min, float max, int32_t width)
{
    TSliderScale scale;
    scale.mode = mode;
    scale.count = count;
    scale.min = min;
    scale.max = max;
    scale.width = width;
    return scale;
}
} // namespace

TEST(SliderScale, KnobStandsWhereTheValueIs)
{
    // An integer range drops the value's fraction before scaling: 15.9 in 10..20 over 100 pixels
    // counts as 15 and gives 50, not 59. A float range keeps the fraction and cuts the pixel
    // instead, so 0.999 * 150 = 149.85 stands at 149. Values outside the range stop at either end.
    struct Case
    {
        TSliderScale scale;
        float value;
        int32_t knob;
    } cases[] = {
        {Scale(SLIDER_TEXT_LIST, 3, 0, 0, 200), 0, 0},
        {Scale(SLIDER_TEXT_LIST, 3, 0, 0, 200), 1, 100},
        {Scale(SLIDER_INT_LIST, 3, 0, 0, 200), 2, 200},
        // Integer division first: 100 / 3 = 33 pixels between entries.
        {Scale(SLIDER_INT_LIST, 4, 0, 0, 100), 3, 99},
        {Scale(SLIDER_INT_RANGE, 0, 10, 20, 100), 15, 50},
        {Scale(SLIDER_INT_RANGE, 0, 10, 20, 100), 15.9f, 50},
        {Scale(SLIDER_FLOAT_RANGE, 0, 0, 1, 150), 0.5f, 75},
        {Scale(SLIDER_FLOAT_RANGE, 0, 0, 1, 150), 0.999f, 149},
        {Scale(SLIDER_FLOAT_RANGE, 0, 0, 1, 150), 2.0f, 150},
        {Scale(SLIDER_FLOAT_RANGE, 0, 0, 1, 150), -1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderKnobFromValue(c.scale, c.value), c.knob) << c.scale.mode << " " << c.value;
}

TEST(SliderScale, OneEntryOrAnEmptyRangeKeepsTheKnobAtZero)
{
    // The integer range 5..5.5 is empty too, because both ends are 5 as whole numbers. A float
    // range whose max lies below its min counts as empty as well.
    const TSliderScale cases[] = {
        Scale(SLIDER_TEXT_LIST, 1, 0, 0, 200),   Scale(SLIDER_INT_LIST, 0, 0, 0, 200),
        Scale(SLIDER_INT_RANGE, 0, 5, 5, 200),   Scale(SLIDER_INT_RANGE, 0, 5, 5.5f, 200),
        Scale(SLIDER_FLOAT_RANGE, 0, 1, 1, 200), Scale(SLIDER_FLOAT_RANGE, 0, 2, 1, 200),
    };
    for (const TSliderScale& scale : cases)
    {
        EXPECT_EQ(SliderKnobFromValue(scale, 0.0f), 0) << scale.mode;
        EXPECT_EQ(SliderKnobFromValue(scale, 7.0f), 0) << scale.mode;
        // With nothing to choose from, a range answers its min and a list answers entry 0. The
        // comparison relies on both range modes having numbers from SLIDER_INT_RANGE upwards.
        EXPECT_EQ(SliderValueFromKnob(scale, 120), scale.mode >= SLIDER_INT_RANGE ? scale.min : 0.0f) << scale.mode;
    }
}

TEST(SliderScale, DraggedKnobTakesTheNearestValue)
{
    // Three entries over 200 pixels stand 100 apart, so the halfway pixel 50 already belongs to
    // entry 1, and 500 is held at the last entry. In the float range 1..3, pixel 25 of 100 gives 1
    // + 2 * 0.25 = 1.5. A width of 0 must give min without dividing by it.
    struct Case
    {
        TSliderScale scale;
        int32_t knob;
        float value;
    } cases[] = {
        {Scale(SLIDER_TEXT_LIST, 3, 0, 0, 200), 49, 0},    {Scale(SLIDER_TEXT_LIST, 3, 0, 0, 200), 50, 1},
        {Scale(SLIDER_TEXT_LIST, 3, 0, 0, 200), 151, 2},   {Scale(SLIDER_TEXT_LIST, 3, 0, 0, 200), 500, 2},
        {Scale(SLIDER_INT_RANGE, 0, 0, 10, 100), 14, 1},   {Scale(SLIDER_INT_RANGE, 0, 0, 10, 100), 16, 2},
        {Scale(SLIDER_INT_RANGE, 0, 0, 10, 100), -5, 0},   {Scale(SLIDER_FLOAT_RANGE, 0, 1, 3, 100), 25, 1.5f},
        {Scale(SLIDER_FLOAT_RANGE, 0, 1, 3, 100), 100, 3}, {Scale(SLIDER_FLOAT_RANGE, 0, 1, 3, 0), 10, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SliderValueFromKnob(c.scale, c.knob), c.value) << c.scale.mode << " " << c.knob;
}

TEST(SliderScale, ClickStepsStayWithinTheListOrRange)
{
    // Whole-number modes work with a whole lower end: from 1 down by 2 in 0.5..10 stops at 0, not
    // at 0.5. A float step that passes the end lands on it, as 0.9 + 0.25 gives 1.
    struct Case
    {
        TSliderScale scale;
        float value;
        float increment;
        bool raise;
        float expected;
    } cases[] = {
        {Scale(SLIDER_TEXT_LIST, 3, 0, 0, 200), 1, 1.7f, true, 2},
        {Scale(SLIDER_TEXT_LIST, 3, 0, 0, 200), 2, 1, true, 2},
        {Scale(SLIDER_INT_LIST, 3, 0, 0, 200), 0, 1, false, 0},
        {Scale(SLIDER_INT_RANGE, 0, 0, 10, 100), 9, 2.9f, true, 10},
        {Scale(SLIDER_INT_RANGE, 0, 0.5f, 10, 100), 1, 2, false, 0},
        {Scale(SLIDER_INT_RANGE, 0, 3, 10, 100), 5, 1, false, 4},
        {Scale(SLIDER_FLOAT_RANGE, 0, 0, 1, 100), 0.5f, 0.25f, true, 0.75f},
        {Scale(SLIDER_FLOAT_RANGE, 0, 0, 1, 100), 0.9f, 0.25f, true, 1.0f},
        {Scale(SLIDER_FLOAT_RANGE, 0, 0, 1, 100), 0.1f, 0.25f, false, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SliderStepValue(c.scale, c.value, c.increment, c.raise), c.expected)
            << c.scale.mode << " " << c.value;
}
