// The shapes view: 2D visuals of every kind (quads, untextured quads, lines, triangles) and text
// in several of the game's fonts, laid out on one screen.
#pragma once

#include "Modes/Mode.h"

class CShapesView final : public CMode
{
};
