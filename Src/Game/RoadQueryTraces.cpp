/*
 * Draws overlays on the map as debug lines, cubes and circles, worked out afresh from the given
 * world on each call. DrawRoadQueryTraces is the way in: it checks each view's option and the
 * pointers that view can't do without, then calls the function that draws it. Positions pass
 * through QueryLifted, which puts them just over the terrain, and road polylines go through
 * QueryPolyline. Nothing is kept here from one call to the next.
 */
#include "Game/RoadQueryTraces.h"

#include "DevTools/DebugDrawMgr.h"
#include "Game/DominationGrid.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Ent.h"
#include "Game/GridTraces.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadArrowRoute.h"
#include "Game/Logistics/RoadNetwork.h"

#include <map>

namespace
{
// The views float this far over the ground.
constexpr float kQueryTraceLift = 30.0f;
// Indexed by side; the third colour serves every side value other than 0 and 1.
constexpr uint32_t kDominationBorderColours[3] = {0xFF4080FFu, 0xFFFF4040u, 0xFFC0C0C0u};
constexpr uint32_t kShortestPathColour = 0xFFFFFFFFu;
constexpr float kShortestPathEndSize = 250.0f;
// Shared by two connections, then by three or more.
constexpr uint32_t kMultiRoadColours[2] = {0xFFFFC040u, 0xFFFF6000u};
constexpr uint32_t kFleeColour = 0xFFFF40C0u;
constexpr float kFleePointSize = 200.0f;
constexpr uint32_t kCityRoadColour = 0xFFFFE080u;
constexpr uint32_t kRoadPointColour = 0xFF80FF80u;
constexpr uint32_t kRoadPointRingColour = 0xFF40C0FFu;
constexpr float kRoadPointSize = 60.0f;
constexpr int32_t kQueryRingSegments = 32;

uint32_t QuerySideColour(int32_t side)
{
    // Keeps the index inside the table: a side of -1 or 7 takes entry 2.
    return kDominationBorderColours[side == 0 || side == 1 ? side : 2];
}

TVec3 QueryLifted(const CTerrainHeights* heights, float x, float y)
{
    // Only x and y come from the caller. The height is the terrain's plus the lift, so a road
    // point's own z plays no part.
    return {x, y, TraceGroundHeight(heights, x, y) + kQueryTraceLift};
}

void QueryPolyline(CDebugDrawMgr& debug, const CTerrainHeights* heights, const std::vector<TVec3>& points,
                   uint32_t colour)
{
    // Starting at 1 makes a list of no points or one point draw nothing, without subtracting from
    // an unsigned size. Only the points are lifted, so a long straight piece can still cut through
    // a rise between them.
    for (size_t i = 1; i < points.size(); ++i)
        debug.AddDebugLine3D(QueryLifted(heights, points[i - 1].x, points[i - 1].y),
                             QueryLifted(heights, points[i].x, points[i].y), colour);
}

// The edges between domination cells of different settled sides, each half in its side's colour.
void DrawDominationBorders(CDebugDrawMgr& debug, const CDominationGrid& grid, const CTerrainHeights* heights)
{
    const TRectF rect = grid.CellsRect();
    const float size = CDominationGrid::kCellSize;
    for (int32_t column = 0; column < grid.Columns(); ++column)
        for (int32_t row = 0; row < grid.Rows(); ++row)
        {
            // The loops stay within the grid, so this cell is used without a null test; the
            // neighbours below can lie past the last column or row and are tested.
            const int32_t side = grid.Cell(column, row)->side;
            const float x0 = rect.x + static_cast<float>(column) * size;
            const float y0 = rect.y + static_cast<float>(row) * size;
            // The cell's east and north edges, against its neighbours there; each side's own colour
            // just inside its cell.
            const TDominationCell* east = grid.Cell(column + 1, row);
            // Looking only east and north meets each shared edge once, as the west and south edges
            // were handled from the cells on those sides. The grid's outer rim has no neighbour
            // and gets no line.
            if (east && east->side != side)
            {
                // Two hundredths of a cell to either side of the edge: this cell's line lies at x0
                // + 0.98 of the size, the neighbour's at 1.02, so both colours stay visible side
                // by side.
                const float inset = size * 0.02f;
                debug.AddDebugLine3D(QueryLifted(heights, x0 + size - inset, y0),
                                     QueryLifted(heights, x0 + size - inset, y0 + size), QuerySideColour(side));
                debug.AddDebugLine3D(QueryLifted(heights, x0 + size + inset, y0),
                                     QueryLifted(heights, x0 + size + inset, y0 + size), QuerySideColour(east->side));
            }
            const TDominationCell* north = grid.Cell(column, row + 1);
            // The same pair of lines turned a quarter: north is the next row, towards greater y,
            // so the inset shifts y and the lines run along x.
            if (north && north->side != side)
            {
                const float inset = size * 0.02f;
                debug.AddDebugLine3D(QueryLifted(heights, x0, y0 + size - inset),
                                     QueryLifted(heights, x0 + size, y0 + size - inset), QuerySideColour(side));
                debug.AddDebugLine3D(QueryLifted(heights, x0, y0 + size + inset),
                                     QueryLifted(heights, x0 + size, y0 + size + inset), QuerySideColour(north->side));
            }
        }
}

void DrawShortestPath(CDebugDrawMgr& debug, const TRoadQueryTrace& world)
{
    // Both ends are needed; with the cursor off the ground there is no route to look for.
    if (!world.routeStart || !world.cursorGround)
        return;
    const TRoadArrowRoute route =
        FindRoadRouteWithin({world.routeStart->x, world.routeStart->y}, {world.cursorGround->x, world.cursorGround->y},
                            kTraceRouteRoadRadius);
    // Without a route the end cubes are left out too, so a lone cube is never drawn.
    if (!route.valid)
        return;
    for (const TRoadArrowSegment& segment : route.segments)
        QueryPolyline(debug, world.heights, segment.points, kShortestPathColour);
    // The cubes mark the two points that were asked for, not the first and last points of the
    // route found.
    debug.AddDebugCube3D(QueryLifted(world.heights, world.routeStart->x, world.routeStart->y), kShortestPathEndSize,
                         kShortestPathColour);
    debug.AddDebugCube3D(QueryLifted(world.heights, world.cursorGround->x, world.cursorGround->y), kShortestPathEndSize,
                         kShortestPathColour);
}

void DrawMultiRoads(CDebugDrawMgr& debug, const CRoadNetwork& roads, const CTerrainHeights* heights)
{
    // Counts how often the connections list each edge, keyed by the edge's address. The count is
    // of listings, so a connection holding the same edge twice adds two.
    std::map<const TRoadEdge*, int32_t> uses;
    for (const auto& connection : roads.Connections())
        for (const TRoadEdge* edge : connection->edges)
            ++uses[edge];
    for (const auto& edge : roads.Edges())
    {
        const auto used = uses.find(edge.get());
        // Two uses take the first colour, three or more the second; an edge used once, or not at
        // all, is not drawn.
        if (used != uses.end() && used->second >= 2)
            QueryPolyline(debug, heights, edge->points, kMultiRoadColours[used->second >= 3 ? 1 : 0]);
    }
}

// A line from a unit to its flee point, and the point's cube.
void DrawFleeLine(CDebugDrawMgr& debug, const CTerrainHeights* heights, const CEnt& unit, const TVec2& point)
{
    // Both coordinates must hold the no-point value for the unit to be skipped; a match in just
    // one of them is still drawn.
    if (point.x == kNoPointValue && point.y == kNoPointValue)
        return;
    const TVec3 to = QueryLifted(heights, point.x, point.y);
    debug.AddDebugLine3D(QueryLifted(heights, unit.position.x, unit.position.y), to, kFleeColour);
    debug.AddDebugCube3D(to, kFleePointSize, kFleeColour);
}

void DrawFleePoints(CDebugDrawMgr& debug, const TRoadQueryTrace& world)
{
    for (const auto& entity : *world.entities)
    {
        if (!entity || entity->dead || !entity->brain)
            continue;
        // A battalion keeps its flee point in its state, a group gives it through a method; units
        // with other brains draw nothing.
        if (const CBR_Battalion* battalion = entity->brain->AsBattalion())
            DrawFleeLine(debug, world.heights, *entity, battalion->state.fleePoint);
        else if (const CBR_Group* group = entity->brain->AsGroup())
            DrawFleeLine(debug, world.heights, *entity, group->FleePoint());
    }
}

// An edge listed by two cities is simply drawn twice, in the same place and colour.
void DrawCityRoads(CDebugDrawMgr& debug, const CRoadNetwork& roads, const CTerrainHeights* heights)
{
    // Only cities list roads around them.
    for (const auto& node : roads.Nodes())
        for (const TRoadEdge* edge : node->cityEdges)
            QueryPolyline(debug, heights, edge->points, kCityRoadColour);
}

void DrawRoadPoints(CDebugDrawMgr& debug, const TRoadQueryTrace& world)
{
    TRoadPos pos;
    // The tests run in order: the cursor is checked before it is read, and the edge and index
    // before the point is taken from the polyline below.
    if (!world.cursorGround ||
        !world.grid->FindNearestRoadPoint(world.cursorGround->x, world.cursorGround->y, kTraceRouteRoadRadius, pos) ||
        !pos.edge || pos.index < 0 || static_cast<size_t>(pos.index) >= pos.edge->points.size())
        return;
    const TVec3& at = pos.edge->points[static_cast<size_t>(pos.index)];
    const TVec3 centre = QueryLifted(world.heights, at.x, at.y);
    // The outer ring's radius is the same 350 that is asked for as the stretch's length, which
    // gives a measure for the cubes along the road.
    debug.AddDebugCircle3D(kRoadPointsStretch, centre, kQueryRingSegments, kRoadPointRingColour);
    debug.AddDebugCircle3D(kRoadPointsNear, centre, kQueryRingSegments, kRoadPointRingColour);
    for (const TVec3& point : world.roads->CollectRoadStretch(pos, kRoadPointsStretch, world.alignment))
        debug.AddDebugCube3D(QueryLifted(world.heights, point.x, point.y), kRoadPointSize, kRoadPointColour);
}
} // namespace

void DrawRoadQueryTraces(CDebugDrawMgr& debug, const TRoadQueryTrace& world)
{
    // Stands before the network test because the borders need only the domination grid; moved
    // below it, they would vanish on a map without roads.
    if (debug.Option(DBGOPT_GRID_DOMINATION_AREAS) && world.domination)
        DrawDominationBorders(debug, *world.domination, world.heights);
    // Every view after this needs a network to be present, the flee lines included, although those
    // read only the entities.
    if (!world.roads)
        return;
    if (debug.Option(DBGOPT_GRID_SHORTEST_PATH))
        DrawShortestPath(debug, world);
    if (debug.Option(DBGOPT_GRID_MULTI_ROADS))
        DrawMultiRoads(debug, *world.roads, world.heights);
    if (debug.Option(DBGOPT_GRID_FLEE_POINTS) && world.entities)
        DrawFleePoints(debug, world);
    if (debug.Option(DBGOPT_GRID_CITY_ROADS))
        DrawCityRoads(debug, *world.roads, world.heights);
    // DrawRoadPoints uses the grid without testing it, so the test belongs here; it checks the
    // cursor itself.
    if (debug.Option(DBGOPT_GRID_ROAD_POINTS) && world.grid)
        DrawRoadPoints(debug, world);
}
