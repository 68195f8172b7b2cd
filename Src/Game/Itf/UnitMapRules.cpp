/*
 * Answers the geometric and ownership questions behind map orders, reading entities and the world
 * without changing them. For work on a bridge, WorkCandidatesBeside lists road points, and
 * ChooseWorkPosition measures them through an IWorkReach. CWorldWorkReach is the reach for the
 * running game: it asks the attribute map about straight segments and the logic grid plus the
 * route search about roads. Missing data comes back as a plain value (null, the origin, an empty
 * list or an unknown length), so callers must test for it.
 */
#include "Game/Itf/UnitMapRules.h"

#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RouteSearch.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Route.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfElem.h"

#include <algorithm>
#include <cmath>

bool AreEnemySides(int32_t a, int32_t b)
{
    return (a == SIDE_ALLIES && b == SIDE_AXIS) || (a == SIDE_AXIS && b == SIDE_ALLIES);
}

bool IsBridgeKind(int32_t kind)
{
    return kind == ENT_BRIDGE_LIGHT || kind == ENT_BRIDGE_HEAVY;
}

bool IsUsableBridge(const CEnt& bridge)
{
    return IsBridgeKind(bridge.kind) && bridge.gameEntity && bridge.gameEntity->IsDestroyed();
}

bool DragPastThreshold(const TPointI& press, const TPointI& now, int32_t pixelsSq)
{
    // The coordinates are widened before the subtraction, so that points far apart do not overflow
    // 32 bits. With pixelsSq 25, a move of 3 and 4 pixels gives 9 + 16 = 25 and already counts as
    // a drag.
    const int64_t dx = int64_t{now.x} - press.x, dy = int64_t{now.y} - press.y;
    return dx * dx + dy * dy >= pixelsSq;
}

bool InBombingRange(float distance, float minRange, float maxRange, float bonus)
{
    return distance >= minRange && distance <= maxRange + bonus;
}

float OrientationHeading(const TVec2& from, const TVec2& to)
{
    // The angle runs counterclockwise from the positive x axis, in -pi to pi: an arrow from (0, 0)
    // to (0, 5) gives pi / 2. Two equal points give 0.
    return std::atan2(to.y - from.y, to.x - from.x);
}

bool IsOutOfPlay(const CEnt& entity)
{
    return entity.removed || entity.dead || (entity.gameEntity && entity.gameEntity->destroyed);
}

CEnt* SuperiorOf(const CEnt& entity)
{
    if (!g_pGameWorld)
        return nullptr;
    // Children hold no link upwards here, so this searches the child lists of the world's entities
    // until one names the id. The cost grows with the whole battle, which matters when it is
    // called per unit and frame.
    for (const std::unique_ptr<CEnt>& other : g_pGameWorld->entities)
        if (std::find(other->childIds.begin(), other->childIds.end(), entity.Id()) != other->childIds.end())
            return other.get();
    return nullptr;
}

TVec2 PositionOf(const CEnt& entity)
{
    return {entity.position.x, entity.position.y};
}

TVec2 UnitTargetPosition(const CEnt& unit)
{
    if (unit.kind == ENT_BATTALION && unit.brain && unit.brain->commandCtr)
        return unit.brain->commandCtr->GetTargetPosition();
    return PositionOf(unit);
}

uint8_t TerrainMaskOf(const CEnt& unit)
{
    return unit.gameEntity ? static_cast<uint8_t>(unit.gameEntity->GetTerrainMask()) : 0;
}

CEnt* EntityOfArea(const CClickArea* area)
{
    if (!area || area->OwnerId() < 0)
        return nullptr;
    if (area->OwnerKind() == CA_OWNER_WORLD)
        return FindEntityById(static_cast<uint32_t>(area->OwnerId()));
    // An element of a panel block stands for the unit its block is bound to.
    const auto* elem =
        g_pNodeRegistry ? dynamic_cast<const CItfElem*>(g_pNodeRegistry->GetNode(area->OwnerId())) : nullptr;
    const int32_t unit = elem ? elem->OwnerId() : -1;
    return unit >= 0 ? FindEntityById(static_cast<uint32_t>(unit)) : nullptr;
}

TVec2 RoadPointOf(const TRoadPos& road)
{
    if (!road.edge || road.index < 0 || static_cast<size_t>(road.index) >= road.edge->points.size())
        return {};
    const TVec3& point = road.edge->points[static_cast<size_t>(road.index)];
    return {point.x, point.y};
}

TWorkPosition ChooseWorkPosition(const TVec2& start, const std::vector<TVec2>& candidates, IWorkReach& reach)
{
    TWorkPosition best;
    for (const TVec2& candidate : candidates)
    {
        const bool straight = reach.SegmentFree(start, candidate);
        const float distance = straight ? Distance2D(start, candidate) : reach.RoadDistance(start, candidate);
        // A negative road distance means no way and is passed over. Example: candidate A is
        // blocked and 500 away by road, B is free and 400 away in a straight line; A is taken
        // first, then B replaces it with byRoad 0.
        if (distance >= 0.0f && distance < best.distance)
        {
            best.found = 1;
            best.point = candidate;
            best.byRoad = straight ? 0 : 1;
            best.distance = distance;
        }
    }
    return best;
}

std::vector<TVec2> WorkCandidatesBeside(const TRoadEdge& edge, int32_t index)
{
    std::vector<TVec2> out;
    const auto count = static_cast<int64_t>(edge.points.size());
    if (index < 0 || index >= count)
        return out;
    // On a road of 5 points, index 2 yields points 1 and 3, index 0 yields only point 1, and index
    // 4 only point 3.
    for (const int64_t beside : {int64_t{index} - 1, int64_t{index} + 1})
        if (beside >= 0 && beside < count)
        {
            const TVec3& point = edge.points[static_cast<size_t>(beside)];
            out.push_back({point.x, point.y});
        }
    return out;
}

bool CWorldWorkReach::SegmentFree(const TVec2& from, const TVec2& to)
{
    if (!m_world.terrainAttr)
        return false;
    return m_world.terrainAttr->IsSegmentFree(from, to, m_mask, false, nullptr);
}

float CWorldWorkReach::RoadDistance(const TVec2& from, const TVec2& to)
{
    if (!m_world.logicGrid || !m_world.roads || !m_world.TerrainMap())
        return kUnknownRouteLength;
    // The unit may be far from its road, but the goal must have one close by, hence the two
    // different radii. Only the start's squared distance is asked for, because the way to the road
    // is added to the result.
    TRoadPos start, goal;
    float startDistanceSq = 0.0f;
    if (!m_world.logicGrid->FindNearestRoadPoint(from.x, from.y, kUnitRoadRadius, start, &startDistanceSq) ||
        !m_world.logicGrid->FindNearestRoadPoint(to.x, to.y, kBridgeRoadRadius, goal))
        return kUnknownRouteLength;
    TRoute route;
    // Starting from the "no route" length means that a search which leaves the value untouched is
    // also read as a failure below.
    float length = kNoRouteLength;
    FindRouteBetweenPositions(*m_world.roads, RouteSearchBounds(*m_world.roads, m_world.TerrainMap()->Rect()), start,
                              goal, route, &length);
    route.Clear();
    if (length < 0.0f || length >= kNoRouteLength)
        return kUnknownRouteLength;
    // The grid reports a squared distance, so its root is taken before adding: 90000 and a route
    // of 1200 give 300 + 1200 = 1500.
    return std::sqrt(startDistanceSq) + length;
}
