/*
 * Reads CLOCK_MONOTONIC as a single 64-bit nanosecond count, so the frequency is a fixed
 * 1000000000; a failing clock call gives 0.
 */
#include "Platform/HiResCounter.h"

#include <ctime>

namespace Platform
{
uint64_t HiResCounterFrequency()
{
    timespec resolution{};
    return ::clock_getres(CLOCK_MONOTONIC, &resolution) == 0 ? 1000000000ull : 0;
}

uint64_t ReadHiResCounter()
{
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0;
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}
} // namespace Platform
