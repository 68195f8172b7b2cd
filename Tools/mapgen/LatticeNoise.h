// Hashed value noise for the map's pictures and plans: lattice values come from an integer hash
// of a seed and the lattice point, smoothly interpolated, so nothing is stored and any point can
// be asked for in any order. With a period the lattice wraps, so a picture made from it tiles.
// Also the smooth step the generators blend their fields with. Pure functions of their
// arguments: the same seed always gives the same values.
#pragma once

#include <algorithm>
#include <cstdint>

// 0 at or below 0, 1 at or above 1, and a smooth S-curve between: for soft edges.
inline float SmoothStep01(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Noise of 0 to 1 at (x, y) in lattice units; a `period` above 0 wraps the lattice every
// `period` units on both axes.
float LatticeNoise(uint32_t seed, float x, float y, int32_t period = 0);

// `octaves` layers of LatticeNoise, each of twice the frequency and half the weight of the one
// before (the period doubles with them), scaled back to 0 to 1.
float FractalNoise(uint32_t seed, float x, float y, int32_t octaves, int32_t period = 0);
