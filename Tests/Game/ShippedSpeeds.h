// The shipped TIME_ZOOM as the game speed control takes it, for the control's tests and its
// fuzz target: twelve manual factors from x1 to x150 starting at x50, limits x10..x75, the middle
// automatic list and a break at x1 for half an hour.
#pragma once

#include "Game/TimeZoomCtrl.h"

#include <cstdint>

inline TTimeZoomSetup ShippedSpeeds(int32_t mode)
{
    TTimeZoomSetup s;
    s.mode = mode;
    s.fixedFactor = 50.0f;
    s.manualStartIndex = 8;
    s.autoList = 1;
    s.limited = true;
    s.minIndex = 4;
    s.maxIndex = 9;
    s.manualValues = {1, 2, 4, 6, 10, 15, 20, 25, 50, 75, 100, 150};
    s.autoValues = {10, 20, 30, 50};
    s.breakFactor = 1.0f;
    s.breakSeconds = 1800.0f;
    return s;
}
