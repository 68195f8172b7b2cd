// The pictures of the entities' map icons, in the winter palette: the SPRITES_UNITS block (each
// country's flag "FLAG_<country>", the white surrender flag, each side's group pennant
// "GROUP_FLAG_<side>", and every arm's symbol for every side in two styles: a round badge
// "UNITARM_<arm code>_<side>" and the boxed map symbol "UNITSYM_<arm code>_<side>"), the
// SPRITES_STATUS block (the status pictures "SI_<status sprite name>": the three structure
// states, repair and sabotage, forest, deep forest, hill and river, fortress, road, the plate
// behind them, fleeing, the three countries and three supply levels) and the icons SPRITES_MISC
// gains (discovery, adjacency, supplies and supplies crossed out, warning, bombing, shootable,
// depot, airfield and group). Every picture has alpha in a mask and reads at 32 pixels.
#pragma once

#include "PanelPictures.h"

#include <vector>

namespace TexBlockGen
{
// The SPRITES_UNITS and SPRITES_STATUS blocks with their picture lists.
std::vector<TPanelBlock> MakeMapIconBlocks();
// The icons of SPRITES_MISC, under GRAPHICS/INTERFACE/SPRITES/.
std::vector<TPicture> MakeMapIconPictures();
} // namespace TexBlockGen
