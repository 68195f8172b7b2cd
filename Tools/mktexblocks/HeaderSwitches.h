// The pictures of the battle header's display switches, in the winter palette of the interface:
// for each switch's data id a 20 x 20 plate with the symbol of what it shows (front line, reach
// rings, command ring, bridge, houses, road, river, mine, film, supply crate, bunker, edge arrow,
// info plate, scout path, plain terrain, name label, supply shading, fortress, held ground,
// speaker, table frame, minimap, cloud, the two sides' marks, model, shadow, burst, trees,
// falling snow, map symbol), dim on a dark plate while off ("SW_<data id>") and bright on a
// lit plate while on ("SW_<data id>_ON"). They join the PANEL_HEADER block.
#pragma once

#include "PanelPictures.h"

namespace TexBlockGen
{
// Adds both looks of every switch to the block being built.
void AddHeaderSwitchPictures(CBlockBuilder& block);
} // namespace TexBlockGen
