// Which units the units scheme shows and how they nest: the groups, divisions, regiments and
// battalions of one side that are still in play, each once; a regiment of a shown division and a
// battalion of a shown regiment stand inside their superior's item (at most four children an
// item; a fifth and later child stands at the top level itself), its commander first, every other
// unit at the top level, in the world's order. A regiment its division let go, and a battalion
// that left its regiment by order, stand at the top level. Reads the entities it is given and
// changes nothing.
#pragma once

#include "Base/Maths.h"
#include "Game/Hud/UnitsSchemeLayout.h"

#include <cstdint>
#include <list>
#include <memory>

class CEnt;
class CMultiSelection;

// The most children an item holds.
inline constexpr size_t kSchemeMaxChildren = 4;

// Whether the scheme shows the entity for `side`: a group (not one of the selection's own group
// entities, and holding a unit in play), division, regiment or battalion of that side, in play.
bool SchemeShowsEntity(const CEnt& entity, int32_t side, const CMultiSelection* selection);
// The items of the shown units (entity id, kind and children only; no geometry, no visuals).
TSchemeItems BuildSchemeItems(const std::list<std::unique_ptr<CEnt>>& entities, int32_t side,
                              const CMultiSelection* selection);
// Where a unit stands for the scheme's hover area and the camera: a battalion's own position; a
// group, division or regiment (which keep no place of their own) the centre of its units in
// play, found through its child lists; its own position when it holds none.
TVec3 SchemeUnitPlace(const CEnt& unit);
