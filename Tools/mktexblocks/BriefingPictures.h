// The pictures of the briefing's map, drawn like a staff officer's paper map: the GAME_BATTLEINTRO
// block (for every arm and the countries USA, GB and GER a small unit icon ICON_<ARM>_<COUNTRY>
// of 20 x 20, a big one ICON_BIG_<ARM>_<COUNTRY> of 40 x 40 and a plain NATO symbol
// ICON_NATO_<ARM>_<COUNTRY> of 32 x 20, Allied boxes olive and Axis ones field grey; the airfield,
// the base city, the three flags, the place marks of cities, towns, villages and crossroads with
// their highlighted garrison-mode forms, the supplier city and the panel's corner emblem) and the
// two paper-grain blocks BATTLEINTRO_MAP_NOISE1 (NOISE1, 37 x 37) and BATTLEINTRO_MAP_NOISE2
// (NOISE2, 53 x 53), faint and mostly transparent, seamless when tiled. The pictures are written
// under GRAPHICS/INTERFACE/PANELS/ with each block's picture list, as the panel blocks are.
#pragma once

#include "PanelPictures.h"

#include <vector>

namespace TexBlockGen
{
// The country codes and arm codes the briefing's unit icons exist for.
extern const char* const kBriefingCountries[3];
extern const char* const kBriefingArms[13];

// The three briefing blocks with their pictures.
std::vector<TPanelBlock> MakeBriefingBlocks();
// The battle editor's battalion previews that SPRITES_MISC gains: the small unit icon of every
// arm and country, under GRAPHICS/INTERFACE/SPRITES/ as IconUnit_<ARM>_<COUNTRY>.bmp.
std::vector<TPicture> MakeSpriteUnitIcons();
} // namespace TexBlockGen
