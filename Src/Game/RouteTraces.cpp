/*
 * Draws the road route of each living battalion and the planner's last grid path as debug lines,
 * then prints the route count and the grid search's figures as text. DrawUnitRoute handles one
 * unit and reports whether it had a route to draw, which DrawRoutesTrace counts for the text and
 * the return value. Units and planner are only read, and RouteLifted raises each point above the
 * ground.
 */
#include "Game/RouteTraces.h"

#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/GridTraces.h"
#include "Game/Logistics/RoadArrowRoute.h"
#include "Game/RoutePlanner.h"

namespace
{
constexpr float kRoutesLift = 40.0f;
// Indexed by side for SIDE_ALLIES and SIDE_AXIS, whose values must stay inside the array; the last
// entry serves every other side and units without a game entity.
constexpr uint32_t kRoutesSideColours[3] = {0xFF60A0FFu, 0xFFFF6060u, 0xFFE0E0E0u};
constexpr uint32_t kRoutesGridPathColour = 0xFFFFFF00u;
constexpr uint32_t kRoutesTextColour = 0xFFFFFFFFu;
constexpr int32_t kRoutesLine = 15;

TVec3 RouteLifted(const CTerrainHeights* heights, float x, float y)
{
    return {x, y, TraceGroundHeight(heights, x, y) + kRoutesLift};
}

// A battalion's road route and the legs joining it to the unit and to the destination.
bool DrawUnitRoute(CDebugDrawMgr& debug, const CEnt& unit, const TBattalionBrainState& state,
                   const CTerrainHeights* heights)
{
    if (state.route.Empty())
        return false;
    const TRoadArrowRoute route = ArrowRouteOf(state.route);
    if (!route.valid)
        return false;
    const int32_t side = unit.gameEntity ? unit.gameEntity->side : SIDE_NEUTRAL;
    const uint32_t colour = kRoutesSideColours[side == SIDE_ALLIES || side == SIDE_AXIS ? side : 2];
    TVec3 last = RouteLifted(heights, unit.position.x, unit.position.y);
    for (const TRoadArrowSegment& segment : route.segments)
    {
        if (segment.points.empty())
            continue;
        const size_t count = segment.points.size();
        for (size_t i = 0; i < count; ++i)
        {
            // Segments travelled backwards are read from the far end: 3 points give indices 2, 1,
            // 0. The previous point carries over, so segments join up.
            const TVec3& p = segment.points[segment.forward ? i : count - 1 - i];
            const TVec3 next = RouteLifted(heights, p.x, p.y);
            debug.AddDebugLine3D(last, next, colour);
            last = next;
        }
    }
    // Only both coordinates at kNoPointValue together mean there is no destination.
    if (state.destination.x != kNoPointValue || state.destination.y != kNoPointValue)
        debug.AddDebugLine3D(last, RouteLifted(heights, state.destination.x, state.destination.y), colour);
    return true;
}
} // namespace

int32_t DrawRoutesTrace(CDebugDrawMgr& debug, const std::list<std::unique_ptr<CEnt>>& entities,
                        const CRoutePlanner& planner, const CTerrainHeights* heights)
{
    int32_t drawn = 0;
    for (const auto& entity : entities)
        if (entity && !entity->dead && entity->brain)
            if (const CBR_Battalion* battalion = entity->brain->AsBattalion())
                drawn += DrawUnitRoute(debug, *entity, battalion->state, heights) ? 1 : 0;
    // This path can be older than the figures printed below: a search that finds nothing sets the
    // steps to -1 and leaves the previous path in place.
    const TPointPath& path = planner.LastRawPath();
    for (size_t i = 1; i < path.size(); ++i)
        debug.AddDebugLine3D(RouteLifted(heights, path[i - 1].x, path[i - 1].y),
                             RouteLifted(heights, path[i].x, path[i].y), kRoutesGridPathColour);
    int32_t y = kRoutesTraceTop;
    debug.DebugText(kRoutesTraceX, y, kRoutesTextColour, "Units on a road route: %d", drawn);
    y += kRoutesLine;
    debug.DebugText(kRoutesTraceX, y, kRoutesTextColour, "Grid search window: %d cells", planner.WindowCells());
    y += kRoutesLine;
    debug.DebugText(kRoutesTraceX, y, kRoutesTextColour, "Last grid search: %d steps, %d nodes opened",
                    planner.PathSteps(), planner.OpenCount());
    return drawn;
}
