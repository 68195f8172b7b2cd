// The pictures of the SPRITES_MISC texture block: map icons and falling-supply effects in the
// winter palette (a supply crate, a road sign with a crate, a crate and a paratrooper under
// their parachutes), the air group markers of both sides (one to three aircraft in the side's
// colour), the yellow and red banners of queued holds and stances, the retreat flag of each unit
// kind with its size mark (FLEE_FLAG_<kind>) and a pennant in each country's colours
// (FLAG3_<country code>). 32 x 32, ARGB with alpha in a "_Mask.bmp" companion.
#pragma once

#include "Widgets.h"

#include <vector>

namespace TexBlockGen
{
// Every picture of SPRITES_MISC, under GRAPHICS/INTERFACE/SPRITES/.
std::vector<TPicture> MakeSpritePictures();
} // namespace TexBlockGen
