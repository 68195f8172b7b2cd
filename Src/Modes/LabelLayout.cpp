/*
 * Places labels greedily: LayOutLabels asks LabelPlaces for four candidates per label and keeps
 * the first that RectsOverlap finds clear of everything taken so far.
 */
#include "Modes/LabelLayout.h"

#include <algorithm>

// For a mark at (100, 100) of 20 x 20, a 40 x 10 label and underGap 14, the corners are (90, 124),
// (90, 88), (122, 105) and (58, 105).
std::vector<TScreenRect> LabelPlaces(const TMapLabel& label, int32_t underGap)
{
    const TScreenRect& m = label.mark;
    const int32_t cx = m.x + m.w / 2, cy = m.y + m.h / 2;
    const int32_t w = label.w, h = label.h;
    return {{cx - w / 2, cy + underGap, w, h},
            {cx - w / 2, m.y - kLabelGap - h, w, h},
            {m.x + m.w + kLabelGap, cy - h / 2, w, h},
            {m.x - kLabelGap - w, cy - h / 2, w, h}};
}

bool RectsOverlap(const TScreenRect& a, const TScreenRect& b)
{
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0)
        return false;
    // Strict comparisons let rectangles touch: spans 0 to 10 and 10 to 20 do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::vector<TScreenRect> LayOutLabels(const std::vector<TMapLabel>& labels, int32_t underGap)
{
    std::vector<TScreenRect> taken;
    // All marks go in first, so an early label cannot cover a later one's mark, nor its own when
    // underGap is small.
    for (const TMapLabel& label : labels)
        taken.push_back(label.mark);
    std::vector<TScreenRect> placed;
    placed.reserve(labels.size());
    for (const TMapLabel& label : labels)
    {
        const TScreenRect& m = label.mark;
        TScreenRect chosen{m.x + m.w / 2, m.y + m.h / 2, 0, 0};
        for (const TScreenRect& place : LabelPlaces(label, underGap))
        {
            const auto covers = [&](const TScreenRect& other) { return RectsOverlap(place, other); };
            if (std::none_of(taken.begin(), taken.end(), covers))
            {
                chosen = place;
                taken.push_back(place);
                break;
            }
        }
        placed.push_back(chosen);
    }
    return placed;
}
