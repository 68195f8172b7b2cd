// The clocks drawing code reads from the layers above the graphics: the mode manager's frame
// number and real-time clock, and the running game's clock. The start-up points the readers at
// them. Until then (and in tools and tests that set nothing) they read 0; the game clock reads
// the real-time clock while no game runs.
#pragma once

#include <cstdint>
#include <functional>

struct TGraphicsClock
{
    std::function<uint32_t()> frameNumber;  // the number of the current frame
    std::function<float()> seconds;         // real time since start
    std::function<uint32_t()> milliseconds; // the same in whole milliseconds
    std::function<float()> gameSeconds;     // the running game's real-time clock, while a battle runs
};

// The readers in force.
TGraphicsClock& GraphicsClock();
uint32_t GraphicsFrameNumber();
float GraphicsSeconds();
uint32_t GraphicsMilliseconds();
// The running game's clock; the real-time clock while no game runs.
float GraphicsGameSeconds();
