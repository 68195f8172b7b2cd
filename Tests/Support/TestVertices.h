// Vertex records of the drawing tests, laid out as the render layer's fixed vertex formats read
// them: pre-transformed screen vertices with colour and texture, coloured vertices, and vertices
// with a normal for lighting.
#pragma once

#include <cstdint>

namespace TestSupport
{
struct TScreenVertex
{
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

struct TColorVertex
{
    float x, y, z;
    uint32_t color;
};

struct TNormalVertex
{
    float x, y, z, nx, ny, nz;
};
} // namespace TestSupport
