// Writes the drawn roads' picture "TexRoads.tga" (32-bit TGA) under DATA/GRAPHICS/TERRAIN/ of the
// output folder: a rutted track of packed snow, u across the road and v along it. Its alpha fades
// to nothing at both edges so the ribbon blends into the ground, and it tiles along v (every
// wave and grain repeats with the picture's height). A fixed seed makes the same file every time.
// Usage: mkroadtex <output folder>
#include "Base/DataFile.h"
#include "Base/Random.h"
#include "Graphics/ImageCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kSide = 128;
constexpr uint32_t kSeed = 1944u;
constexpr float kTwoPi = 6.2831853f;

struct TColour
{
    float r, g, b;
};
constexpr TColour kPackedSnow{0.74f, 0.71f, 0.66f};
constexpr TColour kCrown{0.83f, 0.82f, 0.79f};
constexpr TColour kRut{0.49f, 0.45f, 0.40f};
// The two wheel ruts' centres across the road and their half-width.
constexpr float kRuts[2] = {0.33f, 0.67f};
constexpr float kRutHalfWidth = 0.07f;
// The width of each soft edge.
constexpr float kEdge = 0.2f;

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

TColour Mix(const TColour& a, const TColour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint32_t Channel(float value)
{
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// How deep in a rut a point across the road lies (0 outside, 1 on its line); the ruts wander a
// little along the road with whole waves over the picture's height.
float RutDepth(float u, float v)
{
    float depth = 0.0f;
    for (int32_t i = 0; i < 2; ++i)
    {
        const float centre = kRuts[i] + 0.015f * std::sin(kTwoPi * (v * static_cast<float>(i + 1) + 0.3f * i));
        depth = std::max(depth, 1.0f - Smooth(0.0f, kRutHalfWidth, std::fabs(u - centre)));
    }
    return depth;
}

TDecodedImage PaintRoad()
{
    TDecodedImage image;
    image.width = image.height = kSide;
    image.pixels.resize(static_cast<size_t>(kSide) * kSide);
    CRandom random(kSeed);
    // A grain per texel, smoothed along v (wrapping) so it reads as pressed snow, not noise.
    std::vector<float> grain(image.pixels.size());
    for (float& g : grain)
        g = random.NextSigned();
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / kSide;
            const float v = (static_cast<float>(y) + 0.5f) / kSide;
            const float g = (grain[y * kSide + x] + grain[((y + 1) % kSide) * kSide + x] +
                             grain[((y + kSide - 1) % kSide) * kSide + x]) /
                            3.0f;
            const float crown = 1.0f - Smooth(0.0f, 0.12f, std::fabs(u - 0.5f));
            TColour colour = Mix(kPackedSnow, kCrown, 0.6f * crown);
            colour = Mix(colour, kRut, RutDepth(u, v));
            const float shade = 1.0f + 0.06f * g + 0.03f * std::sin(kTwoPi * 3.0f * v + 5.0f * u);
            const float alpha = Smooth(0.0f, kEdge, u) * Smooth(0.0f, kEdge, 1.0f - u);
            image.pixels[y * kSide + x] = (Channel(alpha) << 24) | (Channel(colour.r * shade) << 16) |
                                          (Channel(colour.g * shade) << 8) | Channel(colour.b * shade);
        }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mkroadtex <output folder>\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/DATA/GRAPHICS/TERRAIN/TexRoads.tga";
    const std::vector<uint8_t> bytes = EncodeTga32(PaintRoad(), false);
    TDataFile file;
    const bool written =
        OpenDataFileForWrite(path.c_str(), file) == 0 && WriteDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    if (!written)
    {
        std::fprintf(stderr, "mkroadtex: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
