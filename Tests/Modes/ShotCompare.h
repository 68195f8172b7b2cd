// Comparing two shots of a whole-program run: how many pixels of a rectangle changed.
#pragma once

#include "TestSupport.h"

#include <cstdint>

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
} // namespace TestSupport
