// The terrain's tiling pictures: the two materials the terrain shader multiplies over the
// ground (twice the sample, so their mean is mid-grey and they leave the ground's colour as it
// is on average), the sea's colour and the sea's noise. Every picture tiles: its noise wraps at
// the picture's edges. Pure functions of the seed: the same seed gives the same pixels.
#pragma once

#include "Graphics/ImageCodecs.h"

#include <cstdint>

// "TerrainMaterial_1.tga": the fine grain of the snow, laid every 1,400 units; 512 x 512.
TDecodedImage MakeDetailMaterial(uint32_t seed);
// "TerrainMaterial_2.tga": soft variation of the ground, laid every 26,000 units; 512 x 512.
TDecodedImage MakeLargeMaterial(uint32_t seed);
// "Sea_Tex.dds": a cold grey-blue sea colour; 256 x 256.
TDecodedImage MakeSeaColour(uint32_t seed);
// "Sea_Noise.dds": two noises about 0.5 in red and green for the water's ripples; 256 x 256.
TDecodedImage MakeSeaNoise(uint32_t seed);
