// The two clocks the model code reads each frame: the game's frame step in milliseconds and the
// mode manager's frame counter. The running game writes them once per frame; until those exist
// this record stands in for them (tests set it directly).
#pragma once

#include <cstdint>

struct TModelFrameClock
{
    uint32_t frameNumber = 0;
    int32_t frameMs = 0;
};

extern TModelFrameClock g_modelFrameClock;
