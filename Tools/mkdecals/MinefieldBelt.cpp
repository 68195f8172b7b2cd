/*
 * Paints a round patch of staggered mines texel by texel. Each texel centre becomes an offset from
 * the middle in half-sides, soft steps turn its distances to the middle and to the nearest mine
 * into coverages, and the strongest coverage sets the alpha. Only mines darken the grey.
 */
#include "MinefieldBelt.h"

#include <algorithm>
#include <cmath>

namespace
{
// Mines a row across the picture; odd rows are shifted by half a step.
constexpr float kMinesAcross = 9.0f;
// Together with kMineRing this must stay below half the mine step (1/9, about 0.111), or
// neighbouring rings merge; 0.085 leaves a gap.
constexpr float kMineRadius = 0.055f; // in half-sides
constexpr float kMineRing = 0.03f;

// 0 well below `edge` - `soft`, 1 well above `edge` + `soft`, smooth between.
float Step(float edge, float soft, float v)
{
    // `soft` must be above zero because it divides; at `v` equal to `edge` the result is 0.5.
    const float t = std::clamp((v - edge + soft) / (2.0f * soft), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint32_t Argb(float alpha, float grey)
{
    const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    const auto g = static_cast<uint32_t>(std::lround(std::clamp(grey, 0.0f, 1.0f) * 255.0f));
    return (a << 24) | (g << 16) | (g << 8) | g;
}

// The distance, in half-sides, from a point to the nearest mine of the staggered rows.
float NearestMine(float dx, float dy)
{
    const float step = 2.0f / kMinesAcross;
    const float row = std::floor((dy + 1.0f) / step);
    float nearest = 2.0f;
    for (float r = row - 1.0f; r <= row + 1.0f; r += 1.0f)
    {
        const float cy = -1.0f + (r + 0.5f) * step;
        // Row -1 is reached near the top edge; without fabs its remainder would be negative and
        // shift the row the wrong way.
        const float shift = std::fmod(std::fabs(r), 2.0f) * 0.5f * step;
        // At the middle (0, 0) row and column are both 4, the shift is 0, and the mine lies
        // exactly there.
        const float column = std::round((dx + 1.0f - shift) / step - 0.5f);
        for (float c = column - 1.0f; c <= column + 1.0f; c += 1.0f)
        {
            const float cx = -1.0f + shift + (c + 0.5f) * step;
            nearest = std::min(nearest, std::hypot(dx - cx, dy - cy));
        }
    }
    return nearest;
}
} // namespace

TDecodedImage PaintMinefieldBelt(uint32_t side)
{
    TDecodedImage image;
    image.width = image.height = side;
    image.pixels.resize(size_t{side} * side);
    const float half = static_cast<float>(side) / 2.0f;
    const float texel = 2.0f / static_cast<float>(side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float inside = 1.0f - Step(0.97f, texel, d);
            const float rim = Step(0.88f, texel, d) * inside;
            const float mineDistance = NearestMine(dx, dy);
            const float mine = (1.0f - Step(kMineRadius, texel, mineDistance)) * Step(0.0f, texel, 0.9f - d);
            // Taking the mine away leaves the band around it.
            const float ring = (1.0f - Step(kMineRadius + kMineRing, texel, mineDistance)) - mine;
            float alpha = 0.45f * inside;
            float grey = 1.0f;
            // Taking the maximum keeps overlapping layers from adding up.
            alpha = std::max(alpha, rim);
            alpha = std::max(alpha, ring * inside);
            if (mine > 0.0f)
            {
                alpha = std::max(alpha, mine);
                // A fully covered mine texel gets grey 0.2, stored as 51.
                grey = 1.0f - 0.8f * mine;
            }
            image.pixels[size_t{y} * side + x] = Argb(alpha, grey);
        }
    return image;
}
