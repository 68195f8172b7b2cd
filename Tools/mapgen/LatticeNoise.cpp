/*
 * Blends hashed values at the four corners of a lattice cell into one noise value, then sums such
 * layers at doubling frequency; indices wrap before hashing, so opposite edges of a period match.
 */
#include "LatticeNoise.h"

#include <cmath>

namespace
{
// A well-mixed 32-bit hash of the seed and a lattice point.
uint32_t Hash(uint32_t seed, int32_t i, int32_t j)
{
    uint32_t h = seed ^ (static_cast<uint32_t>(i) * 0x8DA6B343u) ^ (static_cast<uint32_t>(j) * 0xD8163841u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float Value(uint32_t seed, int32_t i, int32_t j, int32_t period)
{
    if (period > 0)
    {
        // The second modulo lifts negative remainders: with period 4, -1 stays -1, then becomes 3.
        i = ((i % period) + period) % period;
        j = ((j % period) + period) % period;
    }
    // The top 24 bits fit a float exactly.
    return static_cast<float>(Hash(seed, i, j) >> 8) * (1.0f / 16777215.0f);
}

float Fade(float t)
{
    // Slope and curvature vanish at 0 and 1, so neighbouring cells join without a crease.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
} // namespace

float LatticeNoise(uint32_t seed, float x, float y, int32_t period)
{
    // Floor, unlike a cast, also works below zero: -0.25 lies in cell -1 at fraction 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const auto i = static_cast<int32_t>(fx), j = static_cast<int32_t>(fy);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    const float v00 = Value(seed, i, j, period), v10 = Value(seed, i + 1, j, period);
    const float v01 = Value(seed, i, j + 1, period), v11 = Value(seed, i + 1, j + 1, period);
    const float bottom = v00 + (v10 - v00) * tx, top = v01 + (v11 - v01) * tx;
    return bottom + (top - bottom) * ty;
}

float FractalNoise(uint32_t seed, float x, float y, int32_t octaves, int32_t period)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f, scale = 1.0f;
    for (int32_t k = 0; k < octaves; ++k)
    {
        // Each octave draws from its own lattice, so octaves never line up at the origin.
        sum += weight * LatticeNoise(seed + 0x9E3779B9u * static_cast<uint32_t>(k + 1), x * scale, y * scale,
                                     period > 0 ? period * static_cast<int32_t>(scale) : 0);
        total += weight;
        weight *= 0.5f;
        scale *= 2.0f;
    }
    // Three octaves total 1 + 0.5 + 0.25 = 1.75; `octaves` must be at least 1, or this is 0/0.
    return sum / total;
}
