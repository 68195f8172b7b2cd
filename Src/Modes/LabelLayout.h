// Lays out map labels so that none covers another label or a mark: each label offers its places
// around its mark in order of preference (under it, over it, to its right, to its left); labels
// are taken in the order given, the more important first, each at its first place that keeps
// clear of the labels taken before it and of every mark. A label with no such place is left out.
// Pure arithmetic on screen rectangles; the caller moves and shows its visuals.
#pragma once

#include "Graphics/Vertex2D.h"

#include <cstdint>
#include <vector>

// A label of w x h pixels beside a mark (an icon) whose box is `mark`.
struct TMapLabel
{
    TScreenRect mark;
    int32_t w = 0, h = 0;
};

// The gap between a mark and a label over it or beside it.
inline constexpr int32_t kLabelGap = 2;

// The places a label may take around its mark, best first: under (its top `underGap` below the
// mark's centre), over, right and left (kLabelGap from the mark), centred on the mark across.
std::vector<TScreenRect> LabelPlaces(const TMapLabel& label, int32_t underGap);

// Whether two rectangles share a pixel (empty ones share none).
bool RectsOverlap(const TScreenRect& a, const TScreenRect& b);

// The place of each label, in the labels' order; a label left out gets an empty rectangle (w and
// h 0) at its mark's centre.
std::vector<TScreenRect> LayOutLabels(const std::vector<TMapLabel>& labels, int32_t underGap);
