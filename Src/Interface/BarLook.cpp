#include "Interface/BarLook.h"

#include <algorithm>

uint32_t MixColorOpaque(uint32_t a, uint32_t b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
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
        if (!gradient || colors.highThreshold >= 1.0f)
            return colors.high;
        return MixColorOpaque(colors.middle, colors.high,
                              (value - colors.highThreshold) / (1.0f - colors.highThreshold));
    }
    if (value >= colors.lowThreshold)
    {
        if (!gradient)
            return colors.middle;
        return MixColorOpaque(colors.low, colors.middle,
                              (value - colors.lowThreshold) / (colors.highThreshold - colors.lowThreshold));
    }
    return colors.low;
}

TScreenRect BarFillRect(const TScreenRect& element, int32_t inset, int32_t direction, float value)
{
    const float share = std::clamp(value, 0.0f, 1.0f);
    const int32_t innerW = std::max(element.w - inset, 0);
    const int32_t innerH = std::max(element.h - inset, 0);
    TScreenRect fill{element.x + inset / 2, element.y + inset / 2, innerW, innerH};
    switch (direction)
    {
    case BAR_RIGHT:
        fill.w = static_cast<int32_t>(static_cast<float>(innerW) * share);
        break;
    case BAR_LEFT:
        fill.w = static_cast<int32_t>(static_cast<float>(innerW) * share);
        fill.x += innerW - fill.w;
        break;
    case BAR_DOWN:
        fill.h = static_cast<int32_t>(static_cast<float>(innerH) * share);
        break;
    case BAR_UP:
        fill.h = static_cast<int32_t>(static_cast<float>(innerH) * share);
        fill.y += innerH - fill.h;
        break;
    default:
        break;
    }
    return fill;
}
