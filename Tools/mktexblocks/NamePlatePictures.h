// The pictures of the NAMEPLATE_BGS texture block, the settlements' name plates: a plate per
// settlement kind ("NAMEPLATE_CITY", "NAMEPLATE_TOWN", "NAMEPLATE_VILLAGE": pale snow-grey with a
// steel border, wide enough for the name and the tick row under it), the filled supply-tick rows
// of 10, 5 and 3 cells ("SUPPLIES_BG_CITY", "SUPPLIES_BG_TOWN", "SUPPLIES_BG_VILLAGE"), the empty
// tick that covers one cell of them ("SUPPLIES_TICK", exactly one cell wide), and the small flags
// of the countries that hold places ("COUNTRY_USA", "COUNTRY_GB", "COUNTRY_GER"). Each is written
// under GRAPHICS/INTERFACE/PANELS/ with its alpha mask, and the block's picture list beside the
// other interface blocks.
#pragma once

#include "PanelPictures.h"

namespace TexBlockGen
{
// The NAMEPLATE_BGS block with its pictures.
TPanelBlock MakeNamePlateBlock();
} // namespace TexBlockGen
