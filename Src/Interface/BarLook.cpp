/*
 * Computes a bar's colour and filled rectangle from its value, each by a function that depends on
 * its arguments alone. BarColor picks the band the value lies in and leaves blending to
 * MixColorOpaque; BarFillRect works out the inner area first and then shortens it along one axis.
 */
#include "Interface/BarLook.h"

#include "Base/Maths.h"

#include <algorithm>
#include <cmath>

uint32_t MixColorOpaque(uint32_t a, uint32_t b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // Adding 0.5 before the cut rounds to nearest: from 139 to 150 at t 0.5 is 144.5, which
    // becomes 145.
    auto channel = [t](uint32_t from, uint32_t to, int shift) -> uint32_t
    {
        const float x = static_cast<float>((from >> shift) & 0xFFu);
        const float y = static_cast<float>((to >> shift) & 0xFFu);
        return static_cast<uint32_t>(x + (y - x) * t + 0.5f) << shift;
    };
    return 0xFF000000u | channel(a, b, 16) | channel(a, b, 8) | channel(a, b, 0);
}

uint32_t BarColor(const TBarColors& colors, float value, bool gradient)
{
    if (value >= colors.highThreshold)
    {
        // A high threshold of 1 or more leaves no range to blend over, and the division below
        // would be by zero or a negative number.
        if (!gradient || colors.highThreshold >= 1.0f)
            return colors.high;
        // With the default thresholds 0.8 gives (0.8 - 0.6) / 0.4, halfway from middle to high.
        return MixColorOpaque(colors.middle, colors.high,
                              (value - colors.highThreshold) / (1.0f - colors.highThreshold));
    }
    if (value >= colors.lowThreshold)
    {
        if (!gradient)
            return colors.middle;
        // The divisor is above zero here, since the value is at least the low threshold and below
        // the high one.
        return MixColorOpaque(colors.low, colors.middle,
                              (value - colors.lowThreshold) / (colors.highThreshold - colors.lowThreshold));
    }
    return colors.low;
}

TScreenRect BarFillRect(const TScreenRect& element, int32_t inset, int32_t direction, float value)
{
    // NaN would pass through the clamp, so it is turned into an empty bar first.
    const double share = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
    const int32_t innerW = TruncToInt32(std::max(static_cast<double>(element.w) - inset, 0.0));
    const int32_t innerH = TruncToInt32(std::max(static_cast<double>(element.h) - inset, 0.0));
    TScreenRect fill{TruncToInt32(element.x + inset / 2.0), TruncToInt32(element.y + inset / 2.0), innerW, innerH};
    switch (direction)
    {
    case BAR_RIGHT:
        fill.w = TruncToInt32(innerW * share);
        break;
    case BAR_LEFT:
        fill.w = TruncToInt32(innerW * share);
        // The far edge stays put: an inner width of 96 from x 12 at value 0.25 fills 24 pixels
        // from x 84.
        fill.x = TruncToInt32(static_cast<double>(fill.x) + innerW - fill.w);
        break;
    case BAR_DOWN:
        fill.h = TruncToInt32(innerH * share);
        break;
    case BAR_UP:
        fill.h = TruncToInt32(innerH * share);
        fill.y = TruncToInt32(static_cast<double>(fill.y) + innerH - fill.h);
        break;
    default:
        break;
    }
    return fill;
}
