// The mouse cursor pictures of the CURSORS block: 32 x 32 ARGB pictures with alpha masks, drawn
// from shapes with a dark outline and a soft shadow so they read on snow and on forest alike:
// the arrow, move, forbidden, crosshairs, mines, charges, wrench, shield, the terrain badges
// over the arrow, an hourglass and the eight scroll arrows. Animated cursors have one picture
// per frame (NAME_0, NAME_1...). The list file names every picture with its hotspot.
#pragma once

#include "Widgets.h"

#include <string>
#include <vector>

namespace TexBlockGen
{
// Every cursor picture, under GRAPHICS/CURSORS/.
std::vector<TPicture> MakeCursorPictures();
// The block's picture list GRAPHICS/CURSORS/LTX_CURSORS.DTB (CR LF): FILE, NAME and HOTSPOT of
// each picture of MakeCursorPictures.
std::string MakeCursorPictureList();
} // namespace TexBlockGen
