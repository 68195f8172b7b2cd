// The clocks the graphic world's visuals read of the running game (`TWorldClock`): the game's
// clock, its frame time and speed, the real time of the battle and the tick counter, filled by
// the game every frame (or by a viewer that runs the world without a game), and the ground
// height under a map point as the world's camera knows it. Main thread only.
#pragma once

#include <cstdint>

struct TWorldClock
{
    uint32_t gameMs = 0;       // the game's clock, milliseconds
    float gameSeconds = 0.0f;  // the same in seconds
    uint32_t frameMs = 0;      // the game's time this frame took, milliseconds
    float frameSeconds = 0.0f; // the same in seconds
    float realSeconds = 0.0f;  // the battle's real-time clock
    float timeZoom = 1.0f;     // the game's speed factor
    uint32_t tick = 0;         // the game's tick counter

    // One frame of `seconds` real time at the speed factor (a viewer's world without a game).
    void Advance(float seconds);
};

extern TWorldClock g_worldClock;

// The ground height under a map point, through the graphic world's camera (0 without a world
// or a map).
float GroundHeightAt(float x, float y);
