// The orders a turn bundle of the benchmarks carries: a mix of moves, assaults, time-zoom orders
// and small multiselections, one unit each from `firstUnit` on.
#pragma once

#include "Game/Order.h"

#include <cstdint>

inline TOrderList MakeOrderMix(int count, uint32_t firstUnit)
{
    TOrderList orders;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t unit = firstUnit + static_cast<uint32_t>(i);
        switch (i % 4)
        {
        case 0:
            orders.push_back(NewCmdMove(unit, 1000.0f + i, 2000.0f - i, 0, 1));
            break;
        case 1:
            orders.push_back(NewCmdAssault(unit, 500.0f, 600.0f, unit + 1));
            break;
        case 2:
            orders.push_back(NewTimeZoomOrder(TIMEZOOM_INCREASE));
            break;
        default:
            orders.push_back(NewCmdSetMultisel(unit, {unit, unit + 1, unit + 2}));
            break;
        }
    }
    return orders;
}
