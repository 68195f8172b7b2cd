/*
 * Keeps the ascending distances of the scale bar and answers questions about one index into them;
 * the caller holds the index and feeds the result of one frame into the next.
 */
#include "Interface/ScaleSteps.h"

#include <cstdio>

namespace
{
constexpr float kSteps[kScaleStepCount] = {10.0f,   50.0f,    100.0f,   500.0f,    1000.0f,
                                           5000.0f, 10000.0f, 50000.0f, 100000.0f, 500000.0f};
// Both limits are squared lengths. One step up lengthens the bar at most fivefold, so 99 pixels
// become 495 at the same view, still under the upper limit, and the step does not flip back.
constexpr float kShortSquared = 10000.0f; // 100 pixels
constexpr float kLongSquared = 250000.0f; // 500 pixels
constexpr int32_t kFirstKmStep = 5;
} // namespace

float ScaleStepMetres(int32_t index)
{
    return index >= 0 && index < kScaleStepCount ? kSteps[index] : 0.0f;
}

int32_t NextScaleStep(int32_t index, float screenLengthSquared)
{
    if (screenLengthSquared < kShortSquared && index < kScaleStepCount - 1)
        return index + 1;
    if (screenLengthSquared > kLongSquared && index > 0)
        return index - 1;
    return index;
}

int32_t ScaleStepTicks(int32_t index)
{
    // Even indices hold the powers of ten, so 50 m in 5 ticks and 100 m in 10 both give 10 m a
    // tick.
    return index % 2 == 0 ? 10 : 5;
}

std::string ScaleStepLabel(int32_t index)
{
    char buffer[32];
    const double metres = ScaleStepMetres(index);
    if (index < kFirstKmStep)
        std::snprintf(buffer, sizeof buffer, "%.0f mts", metres);
    else
        std::snprintf(buffer, sizeof buffer, "%.0f kms", metres * 0.001);
    return buffer;
}
