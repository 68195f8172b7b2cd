// Writes the screen weather's pictures into DATA/GRAPHICS/TERRAIN/ as A8R8G8B8 DDS files with
// their mip chains, every one tiling on both axes (everything painted wraps at the edges):
// FXWeather_Rain.DDS (thin pale streaks slanting a little, brighter at their lower end),
// FXWeather_Snow.DDS (soft white flakes of several sizes over a faint white haze),
// FXWeather_fog.DDS (pale grey banks of wrapping noise, never quite clear) and
// FXWeather_Alpha.dds (grey patches of wrapping noise, opaque, that break the weather into
// thicker and thinner parts). A fixed seed: the same pictures every time.
#include "Base/Random.h"
#include "Graphics/DdsFile.h"
#include "LatticeNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
constexpr Platform::ETextureFormat kFormat = Platform::ETextureFormat::A8R8G8B8;
constexpr int32_t kSide = 256;
constexpr uint32_t kSeed = 0x5EA7u;

struct TCanvas
{
    TDecodedImage image{kSide, kSide, std::vector<uint32_t>(size_t{kSide} * kSide, 0u)};

    // Raises the texel's alpha to `alpha` (0 to 1) in colour `rgb`, wrapping the position.
    void Cover(int32_t x, int32_t y, float alpha, uint32_t rgb)
    {
        const size_t index = static_cast<size_t>(((y % kSide) + kSide) % kSide) * kSide +
                             static_cast<size_t>(((x % kSide) + kSide) % kSide);
        const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        if (a > image.pixels[index] >> 24)
            image.pixels[index] = (a << 24) | (rgb & 0x00FFFFFFu);
    }
};

// Every texel of a picture from its place in the tile (0 to 1 on both axes).
template <typename TShade> TDecodedImage PaintTile(TShade shade)
{
    TCanvas canvas;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            canvas.image.pixels[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] =
                shade((static_cast<float>(x) + 0.5f) / kSide, (static_cast<float>(y) + 0.5f) / kSide);
    return canvas.image;
}

uint32_t Argb(float alpha, float grey, uint32_t tint)
{
    const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    const auto channel = [grey, tint](int shift) {
        return static_cast<uint32_t>(
            std::lround(std::clamp(grey, 0.0f, 1.0f) * static_cast<float>(tint >> shift & 0xFF)));
    };
    return a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// The distance from (px, py) to the segment from (ax, ay) to (bx, by), and how far along it the
// nearest point lies (0 to 1).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by, float& along)
{
    const float dx = bx - ax, dy = by - ay;
    along = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - (ax + along * dx), ey = py - (ay + along * dy);
    return std::sqrt(ex * ex + ey * ey);
}

TDecodedImage Rain()
{
    constexpr int32_t kStreaks = 260;
    constexpr float kSlant = 0.12f; // across per texel down
    constexpr uint32_t kColour = 0xC8D4E0u;
    TCanvas canvas;
    CRandom random(kSeed);
    for (int32_t i = 0; i < kStreaks; ++i)
    {
        const float ax = random.Next01() * kSide, ay = random.Next01() * kSide;
        const float length = 18.0f + 42.0f * random.Next01();
        const float bx = ax + kSlant * length, by = ay + length;
        const float strength = 0.35f + 0.4f * random.Next01();
        for (int32_t y = static_cast<int32_t>(ay) - 2; y <= static_cast<int32_t>(by) + 2; ++y)
            for (int32_t x = static_cast<int32_t>(std::min(ax, bx)) - 2;
                 x <= static_cast<int32_t>(std::max(ax, bx)) + 2; ++x)
            {
                float along = 0.0f;
                const float d =
                    SegmentDistance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, ax, ay, bx, by, along);
                const float cover = 1.0f - SmoothStep01((d - 0.35f) / 0.9f);
                canvas.Cover(x, y, cover * strength * (0.3f + 0.7f * along), kColour);
            }
    }
    return canvas.image;
}

TDecodedImage Snow()
{
    constexpr int32_t kFlakes = 320;
    constexpr float kHaze = 0.1f;
    constexpr uint32_t kColour = 0xF6F8FCu;
    TCanvas canvas;
    for (uint32_t& texel : canvas.image.pixels)
        texel = Argb(kHaze, 1.0f, kColour);
    CRandom random(kSeed + 1);
    for (int32_t i = 0; i < kFlakes; ++i)
    {
        const float cx = random.Next01() * kSide, cy = random.Next01() * kSide;
        const float radius = 0.8f + 2.2f * random.Next01() * random.Next01();
        const float strength = 0.6f + 0.4f * random.Next01();
        const auto reach = static_cast<int32_t>(radius) + 2;
        for (int32_t y = static_cast<int32_t>(cy) - reach; y <= static_cast<int32_t>(cy) + reach; ++y)
            for (int32_t x = static_cast<int32_t>(cx) - reach; x <= static_cast<int32_t>(cx) + reach; ++x)
            {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                canvas.Cover(x, y, strength * (1.0f - SmoothStep01((d - 0.5f * radius) / (0.7f * radius + 0.5f))),
                             kColour);
            }
    }
    return canvas.image;
}

TDecodedImage Fog()
{
    constexpr int32_t kPeriod = 4;
    return PaintTile(
        [](float u, float v)
        {
            const float n = FractalNoise(kSeed + 2, u * kPeriod, v * kPeriod, 4, kPeriod);
            return Argb(0.3f + 0.5f * SmoothStep01(n * 1.4f - 0.2f), 0.92f + 0.08f * n, 0xD8DCE2u);
        });
}

TDecodedImage Patches()
{
    constexpr int32_t kPeriod = 3;
    return PaintTile(
        [](float u, float v)
        {
            const float n = FractalNoise(kSeed + 3, u * kPeriod, v * kPeriod, 3, kPeriod);
            return Argb(1.0f, 0.35f + 0.65f * SmoothStep01(n * 1.5f - 0.25f), 0xFFFFFFu);
        });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mkweather OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!WriteDdsFile(folder + "/FXWeather_Rain.DDS", Rain(), kFormat) ||
        !WriteDdsFile(folder + "/FXWeather_Snow.DDS", Snow(), kFormat) ||
        !WriteDdsFile(folder + "/FXWeather_fog.DDS", Fog(), kFormat) ||
        !WriteDdsFile(folder + "/FXWeather_Alpha.dds", Patches(), kFormat))
    {
        std::fprintf(stderr, "mkweather: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
