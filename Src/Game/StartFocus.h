// The start view's focus: the point of the player's own forces a battle opens on, so that the
// player's first look at the map shows his units wherever the battle's area puts them. Main
// thread only; reads the world and changes nothing in it.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

class CGameWorld;

// Of the units' positions, the one nearest their mean: a unit stands in the middle of the view
// however the forces are spread (the mean of two far wings lies on the empty ground between
// them). False, and the focus unchanged, without any unit.
bool StartFocusOf(const std::vector<TVec2>& units, TVec2& focus);

// The ground positions of the living battalions of `side`, in the world's list order.
std::vector<TVec2> BattalionPositions(const CGameWorld& world, int32_t side);
