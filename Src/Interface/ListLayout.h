// The arithmetic of the list widget, apart from its visuals: rows stand 25 pixels apart from
// the row origin; where a row lies against the clip rectangle (shown with the part of it that
// takes clicks, or counted above or below), how far the content reaches and may scroll, how the
// scroll commands and the knob move the origin. Pure functions: no state, no drawing.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Vertex2D.h"

#include <cstdint>

// The widgets keep every pixel value a screen file gives them (sizes, offsets, positions) within
// this distance of the origin, so that their sums stay defined whatever the file says.
inline constexpr int32_t kWidgetPixelLimit = 1 << 20;

// A pixel value held to +-kWidgetPixelLimit.
int32_t ClampWidgetPixels(int32_t value);
// Both coordinates held so.
TPointI ClampWidgetPoint(const TPointI& point);

// The distance between two rows, whatever their height.
inline constexpr int32_t kListRowSpacing = 25;
// Where the first row stands from the row origin.
inline constexpr TPointI kListFirstRowOffset{2, 2};
// Pixels one wheel step (and a wheel scroll command) moves the rows.
inline constexpr int32_t kListWheelStep = 15;

// Where a row lies against the clip rectangle.
enum EListRowPlace : int32_t
{
    LISTROW_VISIBLE = 0,
    LISTROW_ABOVE = 1, // wholly above the clip rectangle
    LISTROW_BELOW = 2, // wholly below it
};

struct TListRowFit
{
    int32_t place = LISTROW_VISIBLE;
    int32_t clickY = 0; // the clickable band of a visible row, cut at the clip edges
    int32_t clickH = 0;
};

// A row whose visual stands at y with height h against the clip rectangle: visible when it
// touches the rectangle, with its clickable band cut at the top and bottom edges.
TListRowFit FitListRow(int32_t y, int32_t h, const TScreenRect& clip);

// How far the rows reach below the origin once a row stands at rowY with height h.
int32_t ListContentHeight(int32_t rowY, int32_t h);
// How far the content can scroll in an element `elementH` pixels high (never below 0).
int32_t ListScrollRange(int32_t contentHeight, int32_t elementH);

// The new origin y after scrolling up (towards the first row) by `step` pixels: never further
// than one pixel short of the scroll range.
int32_t ListScrollUp(int32_t originY, int32_t elementY, int32_t step, int32_t scrollRange);
// The new origin y after scrolling down by `step` pixels: never below the element's top.
int32_t ListScrollDown(int32_t originY, int32_t elementY, int32_t step);

// The knob's offset from the scroll bar's top for a scrolled amount (0 when nothing scrolls).
int32_t ListKnobOffset(int32_t scrolled, int32_t knobTravel, int32_t scrollRange);
// The knob's top while dragged to cursorY + grabY, kept on the scroll bar.
int32_t ListDragKnobY(int32_t cursorY, int32_t grabY, int32_t barTop, int32_t barHeight, int32_t knobHeight);
// The scrolled amount the knob at knobY stands for; 0 when the knob cannot travel.
int32_t ListScrolledByKnob(int32_t knobY, int32_t barTop, int32_t scrollRange, int32_t knobTravel);
