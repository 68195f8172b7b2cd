// The interface widget pictures and neutral textures of the generated data, in the winter palette
// of the interface (slate panels, steel borders, olive-grey buttons, snow marks): panels, buttons
// in four states and small square ones (plain and with arrows), a frame, the window background,
// sunken text and edit frames, a rule, check and radio marks with their pointer looks, the
// favourite marks (empty star, gold star, blank), slider and scroll-bar knobs and the pause
// picture; plus the flat bump, white colour and black specular textures. Each picture is ARGB,
// top row first; the alpha goes to a "_Mask.bmp" companion.
#pragma once

#include "Graphics/ImageCodecs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TexBlockGen
{
struct TRgb
{
    int r, g, b;
};

// A colour with an alpha (each held within 0..255) as an ARGB word.
uint32_t Argb(int a, TRgb c);

struct TPicture
{
    std::string path; // below DATA/
    TDecodedImage image;
    bool withMask = false;
};

// Every widget picture of the INTERFACE block, under GRAPHICS/INTERFACE/WIDGETS/.
std::vector<TPicture> MakeWidgetPictures();
// NeutralBump.bmp, NeutralColor.bmp and NeutralSpecular.bmp under GRAPHICS/.
std::vector<TPicture> MakeNeutralTextures();
} // namespace TexBlockGen
