// Pixel tests shared by the whole-program tests of the viewer's world views, which stand on
// the snowy stand-in map.
#pragma once

#include <algorithm>
#include <cstdint>

namespace SnowPixels
{
inline int Channel(uint32_t rgb, int shift)
{
    return static_cast<int>(rgb >> shift & 0xFF);
}

// Not the snowy ground (a very light, slightly blue grey).
inline bool NotSnow(uint32_t rgb)
{
    return std::min({Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0)}) < 0xC8;
}
} // namespace SnowPixels
