// The arithmetic of a slider: where its knob stands for a value, which value a dragged knob
// position means (the nearest entry or integer step), and one click's step beside the knob. A
// list of one entry or an empty range has no length to divide: its knob stays at 0 and every
// knob position means its first value. Pure functions, no allocation.
#pragma once

#include <cstdint>

// What a slider's value is: an index into a list of texts or of integers, an integer or a
// float within MIN_VALUE .. MAX_VALUE.
enum ESliderMode : int32_t
{
    SLIDER_TEXT_LIST = 0,
    SLIDER_INT_LIST = 1,
    SLIDER_INT_RANGE = 2,
    SLIDER_FLOAT_RANGE = 3,
};

struct TSliderScale
{
    int32_t mode = SLIDER_FLOAT_RANGE;
    int32_t count = 0; // entries of the list (modes 0 and 1)
    float min = 0.0f;
    float max = 0.0f;
    int32_t width = 0; // pixels the knob travels over
};

// The knob's distance in pixels from the element's left edge for `value` (an index in the list
// modes), held within 0 .. width.
int32_t SliderKnobFromValue(const TSliderScale& scale, float value);

// The value a knob position means: the nearest list entry or integer step, the exact float.
float SliderValueFromKnob(const TSliderScale& scale, int32_t knob);

// The value after one click beside the knob: `increment` (truncated outside mode 3) lower or
// higher, held within the list or the range.
float SliderStepValue(const TSliderScale& scale, float value, float increment, bool raise);
