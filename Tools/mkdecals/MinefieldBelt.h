// The minefield's ground picture: a round belt of mines a field's area lays on the ground, light
// so that the field's colour tints it. A pure function of its size; it never fails.
#pragma once

#include "Graphics/ImageCodecs.h"

#include <cstdint>

// The belt on a square picture of `side` texels (A8R8G8B8 texels, alpha outside the disc 0): a
// faint fill, a firmer rim and staggered rows of dark mines with a pale ring each.
TDecodedImage PaintMinefieldBelt(uint32_t side);
