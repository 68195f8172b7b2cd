// The high-resolution counter: a count that only moves forward, read from the system's monotonic
// clock (clock_gettime with CLOCK_MONOTONIC) in nanoseconds. Stateless and cheap to call.
#pragma once

#include <cstdint>

namespace Platform
{
// Counts per second of ReadHiResCounter; 0 when the system has no monotonic clock.
uint64_t HiResCounterFrequency();
// The current count (nanoseconds since an unspecified start); 0 when the clock cannot be read.
uint64_t ReadHiResCounter();
} // namespace Platform
