// The high-resolution clock of the program: the counter's frequency and the count at start-up,
// filled once by CheckHiResCounter. Every timing divides counter differences by the frequency as
// a float. The counter is read through a replaceable source so tests can drive time by hand.
#pragma once

#include <cstdint>
#include <string>

struct THiResClock
{
    uint64_t frequency = 0; // counts per second
    uint64_t startCount = 0;
    float frequencyF = 0.0f;
    uint64_t (*readCounter)() = nullptr; // null: the platform's counter

    // The counter's current count.
    uint64_t ReadCounter() const;
};

// The program's clock; null until start-up creates it.
extern THiResClock* g_pHiResClock;

// Fills the clock from the counter: 0, or 3 with a reason when the system has no such counter.
int CheckHiResCounter(THiResClock& clock, uint64_t frequency, std::string& reason);
// Seconds since the clock's start count; 0 when no clock exists.
double GetTimeSeconds();

// Start-up and shutdown of the clock: creates g_pHiResClock over the platform's counter.
int StartHiResClock(std::string& reason);
void StopHiResClock();
