// Hashed value noise for the map's pictures and plans: lattice values come from an integer hash
// of a seed and the lattice point, smoothly interpolated, so nothing is stored and any point can
// be asked for in any order. With a period the lattice wraps, so a picture made from it tiles.
// Pure functions of their arguments: the same seed always gives the same values.
#pragma once

#include <cstdint>

// Noise of 0 to 1 at (x, y) in lattice units; a `period` above 0 wraps the lattice every
// `period` units on both axes.
float LatticeNoise(uint32_t seed, float x, float y, int32_t period = 0);

// `octaves` layers of LatticeNoise, each of twice the frequency and half the weight of the one
// before (the period doubles with them), scaled back to 0 to 1.
float FractalNoise(uint32_t seed, float x, float y, int32_t octaves, int32_t period = 0);
