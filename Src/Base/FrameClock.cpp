#include "Base/FrameClock.h"

#include "Base/Maths.h"

TFrameClock g_frameClock;

namespace
{
// Seconds to whole milliseconds, truncated toward zero and held within the 32-bit range.
int32_t ToMilliseconds(float seconds)
{
    return TruncToInt32(static_cast<double>(seconds) * 1000.0);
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
