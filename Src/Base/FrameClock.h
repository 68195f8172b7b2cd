// The frame clock: the number of the current frame and the real time the frames have taken,
// counted by the mode manager at the start of every frame. It is the one record of frame time:
// the layers below the modes (2D animations, the cursor, the camera, model animation) read it
// here, and only the mode manager advances it. Programs that run no mode manager (tools, tests)
// see it at zero unless they set it themselves.
#pragma once

#include <cstdint>

struct TFrameClock
{
    uint32_t frameNumber = 0;      // the current frame, counted from 1
    float totalSeconds = 0.0f;     // real time since start: the sum of all frame times
    int32_t totalMilliseconds = 0; // the same in whole milliseconds
    float frameSeconds = 0.0f;     // the time the last frame took
    int32_t frameMilliseconds = 0; // the same in whole milliseconds

    // Counts a new frame that took `seconds`.
    void Advance(float seconds);
};

extern TFrameClock g_frameClock;
