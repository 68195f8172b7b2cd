// The pictures of the TREES texture block: two snowy bushes ("arbusto_01", "arbusto_02") and
// seven trees ("arbol_01" to "arbol_07": snowy firs and spruces, bare oaks, birches), 256 x 256
// with alpha in a "_Mask.bmp" companion, each standing with its trunk's foot at (128, 248), the
// hotspot the block gives it. Painted at twice the size and halved, so edges are smooth; the
// silhouettes are layered shapes lit from the upper left, with snow on their upper faces. A seed
// per picture makes them reproducible.
#pragma once

#include "Widgets.h"

#include <vector>

namespace TexBlockGen
{
// Where the trunk's foot stands in every tree picture.
inline constexpr int kTreeFootX = 128;
inline constexpr int kTreeFootY = 248;

// Every picture of TREES, under GRAPHICS/TREES/.
std::vector<TPicture> MakeTreePictures();
} // namespace TexBlockGen
