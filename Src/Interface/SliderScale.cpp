/*
 * Converts between a slider's value and its knob position in both directions and works out a
 * single click's step. The mode chooses the arithmetic: lists divide the width into equal
 * whole-pixel steps, integer ranges work on truncated bounds, and float ranges are proportional.
 * Knob positions are whole pixels, so a float value need not survive the trip there and back.
 */
#include "Interface/SliderScale.h"

#include "Base/Maths.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsList(const TSliderScale& scale)
{
    return scale.mode == SLIDER_TEXT_LIST || scale.mode == SLIDER_INT_LIST;
}

// Pixels between two list entries (integer division, as the knob is placed); 0 for one entry.
int64_t ListStep(const TSliderScale& scale)
{
    // A width of 100 with 4 entries gives 33, so the last entry stands at 99, not 100. More gaps
    // than pixels gives 0, which callers must not divide by.
    return scale.count > 1 ? std::max(scale.width, 0) / (scale.count - 1) : 0;
}

int64_t IntRange(const TSliderScale& scale)
{
    // Widened to 64 bits before subtracting, as the distance between two 32-bit bounds can exceed
    // 32 bits.
    return int64_t{TruncToInt32(scale.max)} - TruncToInt32(scale.min);
}
} // namespace

int32_t SliderKnobFromValue(const TSliderScale& scale, float value)
{
    double knob = 0.0;
    if (IsList(scale))
        knob = static_cast<double>(ListStep(scale) * TruncToInt32(value));
    else if (scale.mode == SLIDER_INT_RANGE)
    {
        const int64_t range = IntRange(scale);
        // With 10 .. 20 over 200 pixels, value 13 gives 3 * 200 / 10 = 60. An empty or reversed
        // range leaves the knob at 0.
        if (range > 0)
            knob = static_cast<double>((int64_t{TruncToInt32(value)} - TruncToInt32(scale.min)) * scale.width / range);
    }
    else if (scale.max > scale.min)
        knob = std::trunc((static_cast<double>(value) - scale.min) * scale.width /
                          (static_cast<double>(scale.max) - scale.min));
    return std::clamp(TruncToInt32(knob), 0, std::max(scale.width, 0));
}

float SliderValueFromKnob(const TSliderScale& scale, int32_t knob)
{
    if (IsList(scale))
    {
        const int64_t step = ListStep(scale);
        if (step <= 0)
            return 0.0f;
        // Half a step is added to round to the nearest entry: with step 33, knob 49 gives 65 / 33
        // = 1 and knob 50 gives 66 / 33 = 2.
        const int64_t index = (std::max(knob, 0) + step / 2) / step;
        // The whole-pixel step can leave room past the last entry: width 100 with 52 entries has
        // step 1, so knob 100 would mean index 100 instead of 51.
        return static_cast<float>(std::min<int64_t>(index, scale.count - 1));
    }
    if (scale.width <= 0)
        return scale.mode == SLIDER_INT_RANGE ? static_cast<float>(TruncToInt32(scale.min)) : scale.min;
    const double share = static_cast<double>(std::clamp(knob, 0, scale.width)) / scale.width;
    if (scale.mode == SLIDER_INT_RANGE)
    {
        const int64_t range = std::max<int64_t>(IntRange(scale), 0);
        return static_cast<float>(TruncToInt32(scale.min) + std::llround(share * static_cast<double>(range)));
    }
    return scale.max > scale.min ? static_cast<float>(scale.min + share * (static_cast<double>(scale.max) - scale.min))
                                 : scale.min;
}

float SliderStepValue(const TSliderScale& scale, float value, float increment, bool raise)
{
    if (scale.mode == SLIDER_FLOAT_RANGE)
    {
        const float stepped = raise ? value + increment : value - increment;
        return raise ? std::min(stepped, scale.max) : std::max(stepped, scale.min);
    }
    // The increment is truncated too, so 0.5 moves nothing in the integer and list modes.
    const int64_t step = TruncToInt32(increment);
    const int64_t current = TruncToInt32(value);
    if (raise)
    {
        const int64_t top = IsList(scale) ? std::max(scale.count - 1, 0) : TruncToInt32(scale.max);
        return static_cast<float>(std::min(current + step, top));
    }
    const int64_t bottom = IsList(scale) ? 0 : TruncToInt32(scale.min);
    return static_cast<float>(std::max(current - step, bottom));
}
