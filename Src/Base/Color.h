// Colours are 32-bit ARGB words with alpha in the top byte.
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
