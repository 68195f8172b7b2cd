// What the three order-arrow kinds (move, road and direction arrows) share in how they look:
// the alpha put into an arrow's colour, the colour an arrow draws with while it pulses, and the
// camera's size factor that keeps arrows readable as the camera climbs. Pure functions of their
// arguments and of the running graphic world's camera; main thread only.
#pragma once

#include <cstdint>

class CVisual;

// The colour with its alpha byte replaced by `alpha` (0..1, packed by 255 and truncated).
uint32_t ArrowColourWithAlpha(uint32_t colour, float alpha);
// The colour an arrow draws with: its own, or while it pulses its alpha times the pulse factor.
uint32_t ArrowDrawColour(const CVisual& visual, uint32_t colour);
// The graphic world's camera size factor (its zoom scale); 1 without a world.
float ArrowSizeFactor();
