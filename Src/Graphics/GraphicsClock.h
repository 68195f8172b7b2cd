// The clocks drawing code reads from the mode manager, which lives in a layer above the
// graphics: the start-up points the readers at it. Until then (and in tools and tests that set
// nothing) the frame number and the clocks all read 0.
#pragma once

#include <cstdint>
#include <functional>

struct TGraphicsClock
{
    std::function<uint32_t()> frameNumber;  // the number of the current frame
    std::function<float()> seconds;         // real time since start
    std::function<uint32_t()> milliseconds; // the same in whole milliseconds
};

// The readers in force.
TGraphicsClock& GraphicsClock();
uint32_t GraphicsFrameNumber();
float GraphicsSeconds();
uint32_t GraphicsMilliseconds();
