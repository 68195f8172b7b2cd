#include "Base/FrameClock.h"

#include <cstdint>

TFrameClock g_frameClock;

namespace
{
// Seconds to whole milliseconds, truncated toward zero and held within the 32-bit range.
int32_t ToMilliseconds(float seconds)
{
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (ms >= 2147483647.0)
        return INT32_MAX;
    return ms <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(ms);
}
} // namespace

void TFrameClock::Advance(float seconds)
{
    ++frameNumber;
    frameSeconds = seconds;
    totalSeconds += seconds;
    totalMilliseconds = ToMilliseconds(totalSeconds);
    frameMilliseconds = ToMilliseconds(seconds);
}
