/*
 * Converts ticks of the platform counter into seconds since StartHiResClock, using one global
 * clock that lasts until StopHiResClock.
 */
#include "Base/HiResClock.h"

#include "Platform/HiResCounter.h"

THiResClock* g_pHiResClock = nullptr;

uint64_t THiResClock::ReadCounter() const
{
    return readCounter ? readCounter() : Platform::ReadHiResCounter();
}

int CheckHiResCounter(THiResClock& clock, uint64_t frequency, std::string& reason)
{
    if (frequency == 0)
    {
        reason = "this system has no high-resolution counter";
        return 3;
    }
    clock.frequency = frequency;
    // As two 32-bit halves, so the float is the same whatever the width of the conversion.
    clock.frequencyF = static_cast<float>(static_cast<double>(frequency >> 32) * 4294967296.0 +
                                          static_cast<double>(frequency & 0xFFFFFFFFu));
    clock.startCount = clock.ReadCounter();
    return 0;
}

double GetTimeSeconds()
{
    if (!g_pHiResClock || g_pHiResClock->frequencyF == 0.0f)
        return 0.0;
    // Ticks are subtracted before the conversion to double, so a large counter value costs no
    // precision. At 10,000,000 ticks per second, 25,000,000 ticks give 2.5.
    return static_cast<double>(g_pHiResClock->ReadCounter() - g_pHiResClock->startCount) / g_pHiResClock->frequencyF;
}

int StartHiResClock(std::string& reason)
{
    // Published before the check, so it stays allocated when the check fails and StopHiResClock is
    // still needed.
    g_pHiResClock = new THiResClock;
    return CheckHiResCounter(*g_pHiResClock, Platform::HiResCounterFrequency(), reason);
}

void StopHiResClock()
{
    delete g_pHiResClock;
    g_pHiResClock = nullptr;
}
