/*
 * Converts between row positions, scroll steps and knob positions in whole pixels. The row origin
 * stands at the element's top when unscrolled and moves up as the list scrolls, so the scrolled
 * amount is elementY - originY. ListScrollRange bounds that amount, and ListKnobOffset and
 * ListScrolledByKnob turn it into knob travel and back.
 */
#include "Interface/ListLayout.h"

#include <algorithm>

int32_t ClampWidgetPixels(int32_t value)
{
    return std::clamp(value, -kWidgetPixelLimit, kWidgetPixelLimit);
}

TPointI ClampWidgetPoint(const TPointI& point)
{
    return {ClampWidgetPixels(point.x), ClampWidgetPixels(point.y)};
}

TListRowFit FitListRow(int32_t y, int32_t h, const TScreenRect& clip)
{
    TListRowFit fit;
    const int32_t bottom = clip.y + clip.h - 1;
    if (y + h < clip.y)
    {
        fit.place = LISTROW_ABOVE;
        return fit;
    }
    if (y > bottom)
    {
        fit.place = LISTROW_BELOW;
        return fit;
    }
    if (y < clip.y)
    {
        fit.clickY = clip.y;
        fit.clickH = h - clip.y + y;
    }
    else
    {
        fit.clickY = y;
        fit.clickH = y + h < bottom ? h : bottom - y;
    }
    return fit;
}

int32_t ListContentHeight(int32_t rowY, int32_t h)
{
    return rowY + h;
}

int32_t ListScrollRange(int32_t contentHeight, int32_t elementH)
{
    return std::max(contentHeight - elementH, 0);
}

int32_t ListScrollUp(int32_t originY, int32_t elementY, int32_t step, int32_t scrollRange)
{
    originY -= step;
    // The last pixel of the range is never reached; a list with nothing to scroll stays put.
    const int32_t furthest = std::max(scrollRange - 1, 0);
    // With elementY 100, range 40 and origin 70, a step of 15 gives 55; that is 45 scrolled, past
    // 39, so the origin becomes 61.
    if (elementY - originY >= furthest)
        originY = elementY - furthest;
    return originY;
}

int32_t ListScrollDown(int32_t originY, int32_t elementY, int32_t step)
{
    return std::min(originY + step, elementY);
}

int32_t ListKnobOffset(int32_t scrolled, int32_t knobTravel, int32_t scrollRange)
{
    // Multiplied before dividing to keep the fraction: 30 * 80 / 120 is 20, while 30 / 120 alone
    // would be 0.
    return scrollRange != 0 ? scrolled * knobTravel / scrollRange : 0;
}

int32_t ListDragKnobY(int32_t cursorY, int32_t grabY, int32_t barTop, int32_t barHeight, int32_t knobHeight)
{
    // The outer max matters when the knob is taller than the bar: std::clamp is undefined if its
    // upper bound lies below the lower one.
    const int32_t lowest = std::max(barTop + barHeight - knobHeight - 1, barTop);
    return std::clamp(cursorY + grabY, barTop, lowest);
}

int32_t ListScrolledByKnob(int32_t knobY, int32_t barTop, int32_t scrollRange, int32_t knobTravel)
{
    // A knob as tall as its bar cannot travel: it stands for the top.
    return knobTravel > 0 ? (knobY - barTop) * scrollRange / knobTravel : 0;
}
