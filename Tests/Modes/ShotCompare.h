// Comparing two shots of a whole-program run: how many pixels of a rectangle changed, at all or
// by more than a step in some colour channel.
#pragma once

#include "TestSupport.h"

#include <cstdint>
#include <cstdlib>

namespace TestSupport
{
// Pixels of the rectangle (x, y, w, h) that differ between two pictures of the same size.
inline int32_t CountChanged(const TScreenshot& a, const TScreenshot& b, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t changed = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t column = x; column < x + w; ++column)
            changed += a.Rgb(column, row) != b.Rgb(column, row) ? 1 : 0;
    return changed;
}

// Pixels of the rectangle (x, y, w, h) whose red, green or blue differs by more than `step`
// between two pictures of the same size: the changes a picture shows, not the noise of its light.
inline int32_t CountChangedBeyond(const TScreenshot& a, const TScreenshot& b, int32_t x, int32_t y, int32_t w,
                                  int32_t h, int step)
{
    int32_t changed = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t column = x; column < x + w; ++column)
        {
            const uint32_t p = a.Rgb(column, row), q = b.Rgb(column, row);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>(p >> shift & 0xFFu) - static_cast<int>(q >> shift & 0xFFu)) > step)
                {
                    ++changed;
                    break;
                }
        }
    return changed;
}
} // namespace TestSupport
