// Where along its road a bridge stands over its river. The road off each of its ends starts half
// a deck from its centre; the terrain attribute map closes the river in cells of 195 m, so where
// both road starts fall in neighbouring cells, the river between them cannot stay closed under the
// deck while both starts stay open. Such a bridge moves along its road, a little off the river's
// centre line (its ends still well outside the water at the bridge), until a cell lies between.
#pragma once

#include "Game/CellFlagGrid.h"
#include "Game/Logistics/BridgeSpan.h"
#include "MapPlan.h"

#include <cmath>
#include <cstdlib>

// How far a bridge may move along its road, and in what steps.
inline constexpr float kBridgeShiftMost = 60.0f;
inline constexpr float kBridgeShiftStep = 10.0f;

// Whether the two points lie in the same or neighbouring cells of the attribute map.
inline bool InNeighbouringCells(TPlanPoint a, TPlanPoint b)
{
    constexpr float cell = kMapSize / static_cast<float>(TCellFlagGrid::kSize);
    const int ax = static_cast<int>(std::floor(a.x / cell)), ay = static_cast<int>(std::floor(a.y / cell));
    const int bx = static_cast<int>(std::floor(b.x / cell)), by = static_cast<int>(std::floor(b.y / cell));
    return std::abs(ax - bx) <= 1 && std::abs(ay - by) <= 1;
}

// The place of a bridge crossing at `at` along the unit direction `axis` of its road, a heavy
// one when `heavy`: `at` itself unless its two road starts fall in neighbouring cells, else the
// nearest place along the road, within kBridgeShiftMost, where they do not.
inline TPlanPoint BridgeSite(TPlanPoint at, TPlanPoint axis, bool heavy)
{
    const float half = heavy ? BridgeSpan::kHeavyHalf : BridgeSpan::kLightHalf;
    for (float shift = 0.0f; shift <= kBridgeShiftMost; shift += kBridgeShiftStep)
        for (float sign : {1.0f, -1.0f})
        {
            const TPlanPoint p{at.x + sign * shift * axis.x, at.y + sign * shift * axis.y};
            if (!InNeighbouringCells({p.x - half * axis.x, p.y - half * axis.y},
                                     {p.x + half * axis.x, p.y + half * axis.y}))
                return p;
        }
    return at;
}
