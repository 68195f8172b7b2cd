// The screen-space vertices of 2D drawing (text, interface quads, lines and triangles) and the
// integer screen rectangle they are measured in. Positions are back-buffer pixels from the
// top-left corner, already transformed: z 0 and rhw 1.
#pragma once

#include "Platform/RenderTypes.h"

#include <cstdint>

// A textured vertex: position, colour (ARGB) and one texture coordinate pair; 28 bytes.
struct TVertex2DTex
{
    float x = 0, y = 0, z = 0, rhw = 1;
    uint32_t color = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(TVertex2DTex) == 28);

// An untextured vertex: position and colour (ARGB); 20 bytes.
struct TVertex2DColor
{
    float x = 0, y = 0, z = 0, rhw = 1;
    uint32_t color = 0;
};
static_assert(sizeof(TVertex2DColor) == 20);

inline constexpr uint32_t kVertex2DTexFormat = Platform::kVfXYZRHW | Platform::kVfDiffuse | Platform::kVfTex1;
inline constexpr uint32_t kVertex2DColorFormat = Platform::kVfXYZRHW | Platform::kVfDiffuse;

// A rectangle of screen pixels.
struct TScreenRect
{
    int32_t x = 0, y = 0, w = 0, h = 0;

    bool operator==(const TScreenRect&) const = default;
};
