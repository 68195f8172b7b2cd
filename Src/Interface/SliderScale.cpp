#include "Interface/SliderScale.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsList(const TSliderScale& scale)
{
    return scale.mode == SLIDER_TEXT_LIST || scale.mode == SLIDER_INT_LIST;
}

// Pixels between two list entries (integer division, as the knob is placed); 0 for one entry.
int32_t ListStep(const TSliderScale& scale)
{
    return scale.count > 1 ? scale.width / (scale.count - 1) : 0;
}

int32_t IntRange(const TSliderScale& scale)
{
    return static_cast<int32_t>(scale.max) - static_cast<int32_t>(scale.min);
}
} // namespace

int32_t SliderKnobFromValue(const TSliderScale& scale, float value)
{
    int32_t knob = 0;
    if (IsList(scale))
        knob = ListStep(scale) * static_cast<int32_t>(value);
    else if (scale.mode == SLIDER_INT_RANGE)
    {
        const int32_t range = IntRange(scale);
        if (range > 0)
            knob = (static_cast<int32_t>(value) - static_cast<int32_t>(scale.min)) * scale.width / range;
    }
    else if (scale.max > scale.min)
        knob = static_cast<int32_t>((value - scale.min) * static_cast<float>(scale.width) / (scale.max - scale.min));
    return std::clamp(knob, 0, std::max(scale.width, 0));
}

float SliderValueFromKnob(const TSliderScale& scale, int32_t knob)
{
    if (IsList(scale))
    {
        const int32_t step = ListStep(scale);
        if (step <= 0)
            return 0.0f;
        const int32_t index = (std::max(knob, 0) + step / 2) / step;
        return static_cast<float>(std::min(index, scale.count - 1));
    }
    if (scale.width <= 0)
        return scale.mode == SLIDER_INT_RANGE ? std::trunc(scale.min) : scale.min;
    const float share = static_cast<float>(std::clamp(knob, 0, scale.width)) / static_cast<float>(scale.width);
    if (scale.mode == SLIDER_INT_RANGE)
    {
        const int32_t range = std::max(IntRange(scale), 0);
        return std::trunc(scale.min) + std::round(share * static_cast<float>(range));
    }
    return scale.max > scale.min ? scale.min + share * (scale.max - scale.min) : scale.min;
}

float SliderStepValue(const TSliderScale& scale, float value, float increment, bool raise)
{
    if (scale.mode == SLIDER_FLOAT_RANGE)
    {
        const float stepped = raise ? value + increment : value - increment;
        return raise ? std::min(stepped, scale.max) : std::max(stepped, scale.min);
    }
    const int32_t step = static_cast<int32_t>(increment);
    const int32_t current = static_cast<int32_t>(value);
    if (raise)
    {
        const int32_t top = IsList(scale) ? std::max(scale.count - 1, 0) : static_cast<int32_t>(scale.max);
        return static_cast<float>(std::min(current + step, top));
    }
    const int32_t bottom = IsList(scale) ? 0 : static_cast<int32_t>(scale.min);
    return static_cast<float>(std::max(current - step, bottom));
}
