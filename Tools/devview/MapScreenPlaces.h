// The screen places the map view prints after its last frame, so that a test can look there in
// the screenshot: the middle of a river section, a point of a road's polyline and a point inside
// a tree of the forest layer, each projected with the camera of that frame. A place is only
// chosen well inside the picture, with nothing of the ground between it and the eye; a river or
// road place also keeps clear of trees (which would stand in front of it) and of the other
// layer (a bridge's road over the water). Of the places that qualify, the one that shows
// largest is taken. Lines: "river X Y", "road X Y", "forest X Y" (-1 -1 when none qualifies).
#pragma once

#include "Base/Maths.h"

#include <cstdint>

class CGRWorld;
class CRoadNetwork;
class CTerrainHeights;

namespace MapScreenPlaces
{
// The share of the picture's width and height kept free at each edge.
inline constexpr float kEdgeMargin = 0.1f;

// Whether a screen point lies inside a picture of `width` x `height` with the margin kept.
bool WellInside(float x, float y, float width, float height);
// Whether the straight line from `point` to `eye` stays above the ground (the point itself may
// touch it).
bool InSight(const TVec3& point, const TVec3& eye, const CTerrainHeights& heights);

// Prints the three lines for the current camera.
void Print(const CGRWorld& world, const CRoadNetwork& roads, const CTerrainHeights& heights);
} // namespace MapScreenPlaces
