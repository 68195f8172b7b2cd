// Route search on the road network: a greedy best-first search between two nodes that always
// expands the waiting node nearest the goal in a straight line (not a shortest route), and the
// route between two road positions built from the best of the four pairs of their edges' end
// nodes. Searches stay within bounds (the playing area, or the map without one) and never cross
// a bridge node without a standing bridge. They use the nodes' search fields and are not
// re-entrant; results depend only on the network, so both peers compute the same routes.
#pragma once

#include "Base/Maths.h"

#include <vector>

class CRoadNetwork;
struct TRoadNode;
struct TRoadPos;
struct TRoute;

// The length of a route that does not exist; any length at or above it means no road route.
inline constexpr float kNoRouteLength = 10000000.0f;
// The length of a route not computed (a goal off the bounds or at an unusable bridge).
inline constexpr float kUnknownRouteLength = -1.0f;

// The bounds the searches keep to: the network's playing area, else `mapRect`.
TRectF RouteSearchBounds(const CRoadNetwork& network, const TRectF& mapRect);
// A bridge node (either bridge kind) without a bridge entity, or whose bridge is destroyed.
bool IsUnusableBridgeNode(const TRoadNode& node);
// Fills `path` with the nodes from `start` to `goal` found by the greedy search and stores the
// sum of the straight 2D distances between them in `length` when given; without a way (or for an
// unusable bridge as goal) the path is [start] and the length kNoRouteLength; without a start or
// goal node the path holds the start when there is one.
void FindRouteBetweenNodes(CRoadNetwork& network, const TRectF& bounds, TRoadNode* start, TRoadNode* goal,
                           std::vector<TRoadNode*>& path, float* length);
// Fills `route` from road position `from` to road position `to` (nodes, edges, directions,
// indices, flag) and stores its length when given: kNoRouteLength or more without a way,
// kUnknownRouteLength (and a route without edges, flagged) for a position off its edge or off
// the bounds or an unusable bridge at the goal's end.
void FindRouteBetweenPositions(CRoadNetwork& network, const TRectF& bounds, const TRoadPos& from, const TRoadPos& to,
                               TRoute& route, float* length);
