/*
 * Draws developer views of the map through the debug-draw manager: node names as screen text, the
 * road graph as one triangle object, and the ground under the cursor as text lines with an
 * outlined cell. Each function works from the graph or terrain it is handed and keeps nothing
 * between calls. The names and the terrain lines are written afresh on each call, while the road
 * mesh is an object of the manager that the caller knows by the returned id.
 */
#include "Game/MapTraces.h"

#include "Base/Maths.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GridTraces.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Logistics/TerrainTile.h"

#include <cmath>
#include <sstream>
#include <string>

namespace
{
constexpr uint32_t kRoadTraceNameColour = 0xFFFFFF80u;
constexpr uint32_t kRoadTraceMeshColour = 0xC0FF40FFu;
// The mesh floats this far over the road so the ground does not hide it.
constexpr float kRoadTraceLift = 5.0f;

// The two triangles of a quad `width` wide along the segment a - b.
void AddRoadQuad(TSDO& mesh, const TVec3& a, const TVec3& b, float width)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    // Two points with the same x and y give no direction to widen, and the division below would be
    // by zero.
    if (length <= 0.0f)
        return;
    // The unit normal times half the width: a segment running 200 along x with a width of 100
    // gives n = (0, 50), so the corners lie 50 to each side.
    const float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
    const TVec3 a0{a.x + nx, a.y + ny, a.z + kRoadTraceLift}, a1{a.x - nx, a.y - ny, a.z + kRoadTraceLift};
    const TVec3 b0{b.x + nx, b.y + ny, b.z + kRoadTraceLift}, b1{b.x - nx, b.y - ny, b.z + kRoadTraceLift};
    // The two triangles share the diagonal from a0 to b1 and together cover the quad.
    mesh.AddTriangle(a0, a1, b1, kRoadTraceMeshColour);
    mesh.AddTriangle(a0, b1, b0, kRoadTraceMeshColour);
}
} // namespace

int32_t DrawRoadNodeNames(CDebugDrawMgr& debug, const CRoadNetwork& roads, const TMapTraceProjection& project,
                          int32_t width, int32_t height)
{
    int32_t written = 0;
    // Each name stands at its place.
    const CDebugDrawMgr::CAnchored anchored(debug);
    for (const auto& node : roads.Nodes())
    {
        if (node->kind == ENT_UNKNOWN || node->kind == ENT_CROSSROAD || node->kind == ENT_SUPPLY_DEPOT)
            continue;
        float x = 0.0f, y = 0.0f;
        // An empty projection is caught before it is called, and no name is written. The upper
        // bounds are exclusive: on a width of 800, x = 799.5 is kept and x = 800 is not.
        if (!project || !project(node->position, x, y) || x < 0.0f || y < 0.0f || x >= static_cast<float>(width) ||
            y >= static_cast<float>(height))
            continue;
        debug.DebugText(static_cast<int32_t>(x), static_cast<int32_t>(y), kRoadTraceNameColour, "%.32s",
                        node->name.text);
        ++written;
    }
    return written;
}

int32_t BuildRoadTraceMesh(CDebugDrawMgr& debug, const CRoadNetwork& roads)
{
    if (roads.Edges().empty())
        return 0;
    int32_t id = 0;
    TSDO* mesh = debug.CreateObject(SDO_3DTRIS, &id);
    // Without an object the result is 0, the same as for a graph without edges.
    if (!mesh)
        return 0;
    for (const auto& edge : roads.Edges())
    {
        if (edge->points.size() < 2)
        {
            AddRoadQuad(*mesh, edge->a->position, edge->b->position, kRoadTraceWidth);
            continue;
        }
        // A polyline of n points gives n - 1 quads, each squared off at its own ends with no joint
        // made at the bends.
        for (size_t i = 1; i < edge->points.size(); ++i)
            AddRoadQuad(*mesh, edge->points[i - 1], edge->points[i], kRoadTraceWidth);
    }
    return id;
}

void DrawTerrainTrace(CDebugDrawMgr& debug, const CTerrainMap& map, const CTerrainAttrMap* attributes,
                      const TVec3* cursorGround)
{
    // The cursor point may be null; the dereferences further down rely on a null one giving no
    // tile here.
    const CTerrainTile* tile = map.TileUnderCursor(cursorGround);
    if (!tile)
        return;
    CGridTraceText text(debug, kGridTraceTop);
    text.Line("Terreno bajo cursor: ( %d, %d )", tile->Column(), tile->Row());
    if (!attributes)
        return;
    std::istringstream lines(attributes->CellText({cursorGround->x, cursorGround->y}));
    std::string line;
    while (std::getline(lines, line))
    {
        // getline cuts at the line feed only, so a line ended by CR LF still carries its carriage
        // return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (char& c : line)
            if (c == '\t')
                c = ' ';
        // The text goes in as an argument, so a percent sign in it is not taken for a format.
        text.Line("%s", line.c_str());
    }
    const TCellFlagGrid& grid = attributes->grid;
    const TPointI cell = grid.WorldToCell(cursorGround->x, cursorGround->y);
    // The outline spans the whole cell, not the exact point: with origin 0, cell 2 and a width of
    // 1000 it runs from 2000 to 3000.
    const float x0 = grid.originX + static_cast<float>(cell.x) * grid.cellWidth;
    const float y0 = grid.originY + static_cast<float>(cell.y) * grid.cellHeight;
    TraceGroundOutline(debug, &map, x0, y0, x0 + grid.cellWidth, y0 + grid.cellHeight, GRID_OUTLINE_CURSOR);
}
