// The interface widget pictures and neutral textures of the generated data: panels, buttons in
// three states, a frame and check boxes in the winter palette of the interface (slate panels,
// steel borders, olive-grey buttons), plus the flat bump, white colour and black specular
// textures. Each picture is ARGB, top row first; the alpha goes to a "_Mask.bmp" companion.
#pragma once

#include "Graphics/ImageCodecs.h"

#include <string>
#include <vector>

namespace TexBlockGen
{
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
