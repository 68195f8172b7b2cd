/*
 * Turns the edge and node numbers of a computed route into polylines and plane positions, and runs
 * the search that yields such a route between two map points. Both points are first moved onto
 * roads through the logic grid, then the search runs within bounds made from the network and the
 * terrain's rectangle, and the result is converted last.
 */
#include "Game/Logistics/RoadArrowRoute.h"

#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RouteSearch.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Route.h"

namespace
{
// How far from a preview's end its road point may lie.
constexpr float kPreviewRoadRadius = 350.0f;
} // namespace

TRoadArrowRoute ArrowRouteOf(const TRoute& route)
{
    TRoadArrowRoute out;
    const CRoadNetwork* roads = g_pGameWorld ? g_pGameWorld->roads.get() : nullptr;
    if (!roads)
        return out;
    for (size_t i = 0; i < route.edges.size(); ++i)
    {
        // One bad edge number drops the whole route, including segments already added, while a bad
        // node number below costs only its own waypoint.
        if (route.edges[i] >= roads->Edges().size())
            return TRoadArrowRoute{};
        TRoadArrowSegment segment;
        segment.points = roads->Edges()[route.edges[i]]->points;
        // An edge without a stored direction counts as walked forward.
        segment.forward = i < route.directions.size() ? route.directions[i] : 1;
        out.segments.push_back(std::move(segment));
    }
    for (uint32_t node : route.nodes)
        if (node < roads->Nodes().size())
            out.waypoints.push_back({roads->Nodes()[node]->position.x, roads->Nodes()[node]->position.y});
    out.startIndex = route.startIndex;
    out.endIndex = route.endIndex;
    out.valid = out.segments.empty() ? 0 : 1;
    return out;
}

TRoadArrowRoute FindRoadArrowRoute(const TVec2& from, const TVec2& to)
{
    return FindRoadRouteWithin(from, to, kPreviewRoadRadius);
}

TRoadArrowRoute FindRoadRouteWithin(const TVec2& from, const TVec2& to, float radius)
{
    CGameWorld* world = g_pGameWorld;
    if (!world || !world->logicGrid || !world->roads || !world->TerrainMap())
        return {};
    TRoadPos start, goal;
    if (!world->logicGrid->FindNearestRoadPoint(from.x, from.y, radius, start) ||
        !world->logicGrid->FindNearestRoadPoint(to.x, to.y, radius, goal))
        return {};
    TRoute route;
    // Starts at the no-route value, so a search that leaves it untouched is refused below.
    float length = kNoRouteLength;
    FindRouteBetweenPositions(*world->roads, RouteSearchBounds(*world->roads, world->TerrainMap()->Rect()), start, goal,
                              route, &length);
    if (length < 0.0f || length >= kNoRouteLength)
        return {};
    return ArrowRouteOf(route);
}
