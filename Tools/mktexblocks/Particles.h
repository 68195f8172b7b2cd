// The pictures of the PARTICLES texture block: the sprite frames of the particle systems, drawn
// procedurally from value noise for a winter map. Smoke puffs from dense and dark (SMOKE_00) to
// thin and pale (SMOKE_07), flames from a white-hot tongue (FIRE_00) to dying red wisps
// (FIRE_07), muzzle and blast flashes, sparks, grey-brown dust, powder snow, dark debris chunks,
// scorched craters with a ring of thrown earth, a track print and a boot print. Every picture
// has a soft alpha (in its "_Mask.bmp"); its colour is kept where the alpha is 0 so that filtered
// edges do not darken.
#pragma once

#include "Widgets.h"

#include <vector>

namespace TexBlockGen
{
// Every picture of PARTICLES, under GRAPHICS/PARTICLES/.
std::vector<TPicture> MakeParticlePictures();
} // namespace TexBlockGen
