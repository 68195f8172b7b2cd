// The steps of the distance scale of the 3D view: ten distances from 10 m to 500 km, how the
// shown step follows the step's length on screen (one step a frame towards 100 .. 500 pixels),
// the ticks its bar carries and its label. Pure functions.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kScaleStepCount = 10;

// The distance of a step (0..9) in metres; 0 outside.
float ScaleStepMetres(int32_t index);
// The step after this frame, from the squared screen length of the current step: one up when it
// is shorter than 100 pixels, one down when longer than 500, else the same.
int32_t NextScaleStep(int32_t index, float screenLengthSquared);
// Ticks of the bar: 10 for the powers of ten, 5 for the others.
int32_t ScaleStepTicks(int32_t index);
// "10 mts" .. "1000 mts" for the first five steps, "5 kms" .. "500 kms" for the others.
std::string ScaleStepLabel(int32_t index);
