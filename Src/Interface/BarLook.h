// The look of a bar widget as pure functions: the colour of a 0..1 value (a gradient from red
// through yellow to green, or the same three colours as steps) and the rectangle the bar fills
// inside its border, growing in one of four directions. No state, no allocation.
#pragma once

#include "Graphics/Vertex2D.h"

#include <cstdint>

// Growth directions of a bar, by the names of its DIR keyword.
enum EBarDirection : int32_t
{
    BAR_UP = 0,
    BAR_DOWN = 1,
    BAR_LEFT = 2,
    BAR_RIGHT = 3,
};

// The three colours of a bar and the values where one gives way to the next.
struct TBarColors
{
    uint32_t low = 0xFF8B3324u;
    uint32_t middle = 0xFF969337u;
    uint32_t high = 0xFF61862Bu;
    float lowThreshold = 0.2f;
    float highThreshold = 0.6f;
};

// The per-channel linear mix of two colours at t (held within 0..1; 0 gives a, 1 gives b),
// rounded and always opaque.
uint32_t MixColorOpaque(uint32_t a, uint32_t b, float t);

// The colour of a value: mixed between the neighbouring colours with the gradient, else the
// colour of the step the value reaches.
uint32_t BarColor(const TBarColors& colors, float value, bool gradient);

// The filled part of a bar whose element occupies `element`, with `inset` pixels taken off each
// dimension (half on each side): the value (held within 0..1) of the inner length, truncated,
// from the edge the direction grows from; the other dimension is the whole inner size.
TScreenRect BarFillRect(const TScreenRect& element, int32_t inset, int32_t direction, float value);
