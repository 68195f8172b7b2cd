// Road routes as the road arrow draws them: a computed route of the running battle's road network
// turned into the arrow's roads and waypoints, and the route between two road points that the
// order preview shows. Both read the running world (g_pGameWorld) and give an empty, not valid
// route without one or without a way; nothing here changes the network.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/VI_RoadArrow.h"

struct TRoute;

// A route of the running world's road network as the road arrow walks it; empty (not valid) for
// a route naming an edge the network does not have.
TRoadArrowRoute ArrowRouteOf(const TRoute& route);
// The route by road between the road points nearest `from` and `to` (each within 350 units), as
// the road arrow walks it; not valid when either has no road that near or no way joins them.
TRoadArrowRoute FindRoadArrowRoute(const TVec2& from, const TVec2& to);
// The same with both road points searched within `radius`.
TRoadArrowRoute FindRoadRouteWithin(const TVec2& from, const TVec2& to, float radius);
