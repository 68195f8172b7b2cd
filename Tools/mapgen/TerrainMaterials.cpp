/*
 * Builds four square pictures from wrapped lattice noise that depends only on the seed and the
 * fixed numbers here. Each maker draws one or more zero-mean noise fields, then turns them into
 * opaque pixels with red in bits 16 to 23, green in 8 to 15 and blue in the lowest byte. Every
 * noise field mixes its own constant into the seed, so the patterns differ from one another.
 */
#include "TerrainMaterials.h"

#include "LatticeNoise.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{
// A tiling noise over a square picture: `cells` lattice cells across its first octave, shifted
// so its mean is exactly 0.
std::vector<float> TilingNoise(uint32_t seed, uint32_t side, int32_t cells, int32_t octaves)
{
    std::vector<float> values(size_t(side) * side);
    // Maps the picture's width onto exactly `cells` lattice cells, the same count passed as the
    // wrap period: with 6 cells over 512 pixels, column 512 would land on 6, which is column 0
    // again.
    const float scale = static_cast<float>(cells) / static_cast<float>(side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            values[size_t(y) * side + x] =
                FractalNoise(seed, static_cast<float>(x) * scale, static_cast<float>(y) * scale, octaves, cells);
    // The 0.0 start makes the sum run in double, so adding up to 262,144 floats loses no precision
    // that matters.
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    for (float& v : values)
        v -= static_cast<float>(mean);
    return values;
}

uint8_t Channel(float v)
{
    // Clamping first keeps the rounded value within a byte; 0.5 gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

TDecodedImage Picture(uint32_t side)
{
    TDecodedImage image;
    image.width = image.height = side;
    image.pixels.resize(size_t(side) * side);
    return image;
}

// A grey picture about mid-grey: 0.5 plus `contrast` times the noise, each channel weighted.
TDecodedImage GreyAboutMiddle(const std::vector<float>& noise, uint32_t side, float contrast, const float (&weights)[3])
{
    TDecodedImage image = Picture(side);
    for (size_t k = 0; k < noise.size(); ++k)
    {
        // The weights scale only the departure from grey, so they tint light and dark spots
        // oppositely. Noise 0.2 at contrast 0.5 gives v = 0.1, and weights 0.97, 0.99, 1.04 give
        // 152, 153, 154.
        const float v = contrast * noise[k];
        image.pixels[k] = 0xFF000000u | (uint32_t(Channel(0.5f + v * weights[0])) << 16) |
                          (uint32_t(Channel(0.5f + v * weights[1])) << 8) | Channel(0.5f + v * weights[2]);
    }
    return image;
}
} // namespace

TDecodedImage MakeDetailMaterial(uint32_t seed)
{
    constexpr uint32_t side = 512;
    // Soft patches under two grains whose lattices never line up, so no grid shows.
    const std::vector<float> patches = TilingNoise(seed ^ 0xD1u, side, 6, 3);
    // A cell is about 11 pixels wide here and about 5 in the finer grain.
    const std::vector<float> grain = TilingNoise(seed ^ 0xD2u, side, 45, 2);
    const std::vector<float> fine = TilingNoise(seed ^ 0xD3u, side, 101, 2);
    std::vector<float> sum(patches.size());
    for (size_t k = 0; k < sum.size(); ++k)
        sum[k] = 0.6f * patches[k] + 0.7f * grain[k] + 0.6f * fine[k];
    return GreyAboutMiddle(sum, side, 0.5f, {0.97f, 0.99f, 1.04f});
}

TDecodedImage MakeLargeMaterial(uint32_t seed)
{
    constexpr uint32_t side = 512;
    return GreyAboutMiddle(TilingNoise(seed ^ 0x1A2u, side, 4, 6), side, 0.75f, {1.03f, 1.0f, 0.96f});
}

TDecodedImage MakeSeaColour(uint32_t seed)
{
    constexpr uint32_t side = 256;
    const std::vector<float> noise = TilingNoise(seed ^ 0x5EAu, side, 8, 4);
    TDecodedImage image = Picture(side);
    for (size_t k = 0; k < noise.size(); ++k)
    {
        // One factor for all three channels varies the brightness but keeps the hue: noise 0.2
        // gives 1.1, hence 48, 70, 87.
        const float shade = 1.0f + 0.5f * noise[k];
        image.pixels[k] = 0xFF000000u | (uint32_t(Channel(0.17f * shade)) << 16) |
                          (uint32_t(Channel(0.25f * shade)) << 8) | Channel(0.31f * shade);
    }
    return image;
}

TDecodedImage MakeSeaNoise(uint32_t seed)
{
    constexpr uint32_t side = 256;
    const std::vector<float> red = TilingNoise(seed ^ 0x5E1u, side, 16, 3);
    const std::vector<float> green = TilingNoise(seed ^ 0x5E2u, side, 16, 3);
    TDecodedImage image = Picture(side);
    // Blue stays at 0x80. Noise beyond about 0.42 either way clips to 0 or 255.
    for (size_t k = 0; k < red.size(); ++k)
        image.pixels[k] = 0xFF000080u | (uint32_t(Channel(0.5f + 1.2f * red[k])) << 16) |
                          (uint32_t(Channel(0.5f + 1.2f * green[k])) << 8);
    return image;
}
