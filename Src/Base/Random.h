// The program's random generators: a linear congruential generator (state = state x 214013 +
// 2531011, value = (state >> 16) & 0x7FFF, 0 to 32767). The simulation draws only from
// SimRandom(), which the game reseeds by its rules so every peer draws the same sequence;
// drawing, particles and other display-only effects draw from DisplayRandom(), so they can
// never change the world. The C library's rand() is never used.
#pragma once

#include <cstdint>

class CRandom
{
public:
    static constexpr int32_t kMax = 0x7FFF;

    explicit CRandom(uint32_t seed = 1) : m_state(seed) {}

    void Seed(uint32_t seed) { m_state = seed; }
    uint32_t State() const { return m_state; }
    // The next value, 0 to 32767.
    int32_t Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int32_t>((m_state >> 16) & 0x7FFF);
    }
    // Next() / 32767: 0 to 1.
    float Next01() { return static_cast<float>(Next()) / static_cast<float>(kMax); }
    // 2 x Next01() - 1: -1 to 1.
    float NextSigned() { return 2.0f * Next01() - 1.0f; }

private:
    uint32_t m_state;
};

// The simulation's generator (one per program).
CRandom& SimRandom();
// The generator of display-only randomness.
CRandom& DisplayRandom();
