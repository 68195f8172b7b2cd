// Colours are 32-bit ARGB words with alpha in the top byte; these pack floats into them and
// spread them back into floats. Pure inline functions.
#pragma once

#include <algorithm>
#include <cstdint>

// Packs four components in 0..1, each times 255, truncated toward zero and held within 0..255,
// as a << 24 | b << 16 | c << 8 | d.
inline uint32_t PackColorARGB(float a, float b, float c, float d)
{
    auto byte = [](float v) -> uint32_t
    {
        float scaled = v * 255.0f;
        if (!(scaled > 0.0f))
            return 0;
        return static_cast<uint32_t>(std::min(scaled, 255.0f));
    };
    return byte(a) << 24 | byte(b) << 16 | byte(c) << 8 | byte(d);
}

// Four floats 0..1 in the order alpha, red, green, blue packed as PackColorARGB does.
inline uint32_t SetFloatColor(const float argb[4])
{
    return PackColorARGB(argb[0], argb[1], argb[2], argb[3]);
}

// An ARGB word as red, green, blue and alpha floats, each byte times 1 / 255.
inline void ColorToFloat4(uint32_t argb, float rgba[4])
{
    const float k = 1.0f / 255.0f;
    rgba[0] = static_cast<float>((argb >> 16) & 0xFFu) * k;
    rgba[1] = static_cast<float>((argb >> 8) & 0xFFu) * k;
    rgba[2] = static_cast<float>(argb & 0xFFu) * k;
    rgba[3] = static_cast<float>(argb >> 24) * k;
}
