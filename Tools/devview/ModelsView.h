// The models view: every generated model of the game's data standing on a turntable, lit,
// textured and playing its animations.
#pragma once

#include "Modes/Mode.h"

class CModelsView final : public CMode
{
};
