// The pictures of the SPRITES_MISC texture block: map icons and falling-supply effects in the
// winter palette (a supply crate, a road sign with a crate, a crate and a paratrooper under
// their parachutes), the air group markers of both sides (one to three aircraft in the side's
// colour) and the yellow and red banners of queued holds and stances. 32 x 32, ARGB with alpha
// in a "_Mask.bmp" companion.
#pragma once

#include "Widgets.h"

#include <vector>

namespace TexBlockGen
{
// Every picture of SPRITES_MISC, under GRAPHICS/INTERFACE/SPRITES/.
std::vector<TPicture> MakeSpritePictures();
} // namespace TexBlockGen
