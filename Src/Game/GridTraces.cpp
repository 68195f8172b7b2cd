/*
 * Draws the developer pages of the battle, logic and domination grids, the map-wide road and
 * fortress marks, and the domination overlay's texture. Each grid's page turns the cursor's ground
 * point into a cell of its own grid, gives up on cell details when there is none, outlines the
 * cell through TraceGroundOutline and prints through a CGridTraceText, which remembers where the
 * next line goes. Heights go through TraceGroundHeight, so the pages still draw without terrain
 * heights. The map-wide part and the overlay ask the debug manager's options on every call and
 * keep no state here.
 */
#include "Game/GridTraces.h"

#include "DevTools/DebugDrawMgr.h"
#include "Game/BattleGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/FortressList.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/TerrainHeights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The battle block of the battle page starts here.
constexpr int32_t kBattleTraceBlockTop = 180;
// The battle page's cell block starts here.
constexpr int32_t kBattleTraceCellTop = 105;
// The battle page's marks: each cell's unit centre, the battle's centre and its radius.
constexpr float kBattleTraceUnitSize = 100.0f;
constexpr uint32_t kBattleTraceUnitColour = 0xC0C00000u;
constexpr float kBattleTraceCentreSize = 200.0f;
constexpr uint32_t kBattleTraceCentreColour = 0xC0FF0000u;
constexpr int32_t kBattleTraceCircleSegments = 20;
// The logic grid page's roads and road nodes (nodes with links are the larger cubes).
constexpr uint32_t kGridTraceRoadColour = 0xFF00FFFFu;
constexpr uint32_t kGridTraceNodeColour = 0xFFFFFF00u;
constexpr float kGridTraceLinkedNodeSize = 300.0f;
constexpr float kGridTraceNodeSize = 200.0f;

// The map-wide drawings of the logic grid page.
constexpr uint32_t kGridTraceSideColours[3] = {0xFF4080FFu, 0xFFFF4040u, 0xFFC0C0C0u};
constexpr uint32_t kGridTraceFriendlyColour = 0xFF40FF40u;
constexpr uint32_t kGridTraceConnectionColour = 0xFFFF80FFu;
constexpr uint32_t kGridTraceFortressColour = 0xFFFFA000u;
constexpr float kGridTraceTimeNodeSize = 150.0f;
// The span over which a node's colour still changes; every older change of side looks the same.
constexpr float kGridTraceHeldSeconds = 3600.0f;
constexpr int32_t kGridTraceFortressSegments = 32;
// The map-wide lines float this far over the ground.
constexpr float kGridTraceLift = 20.0f;

uint32_t GridTraceSideColour(int32_t side)
{
    // Any value other than 0 and 1, negative ones included, takes the third colour, which keeps
    // the index inside the table.
    return kGridTraceSideColours[side == 0 || side == 1 ? side : 2];
}

TVec3 TraceGroundPoint(const CTerrainHeights* heights, float x, float y)
{
    return {x, y, TraceGroundHeight(heights, x, y)};
}

// The segment a - b run on by `overrun` metres of ground beyond both ends.
void TraceOverrunLine(CDebugDrawMgr& debug, const TVec3& a, const TVec3& b, float overrun, uint32_t colour)
{
    // The length is measured on the ground plane, without z. A zero length has no direction to run
    // on along and would divide by zero below, so such a segment is not drawn.
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    if (length <= 0.0f)
        return;
    // The step is the whole 3D difference scaled, so the overrun keeps the segment's slope. With a
    // at x 0, b at x 100 and an overrun of 10, the step is 10 and the line runs from -10 to 110.
    const TVec3 step = Vec3Scale(Vec3Sub(b, a), overrun / length);
    debug.AddDebugLine3D(Vec3Sub(a, step), Vec3Add(b, step), colour);
}

// Needs a list without null entries, since each one is dereferenced; an empty list still prints
// its heading.
void TraceEntityList(CGridTraceText& text, const char* heading, const std::vector<CEnt*>& entities)
{
    text.Line("%s", heading);
    for (const CEnt* entity : entities)
        text.Line("ID: %03i Name: %s", entity->Id(), entity->name.c_str());
}
} // namespace

float TraceGroundHeight(const CTerrainHeights* heights, float x, float y)
{
    // Without terrain heights everything lies at height 0, so callers need no check of their own.
    return heights ? heights->GroundHeightAt(x, y) : 0.0f;
}

void TraceGroundOutline(CDebugDrawMgr& debug, const CTerrainHeights* heights, float x0, float y0, float x1, float y1,
                        EGridOutline style)
{
    // The corners go round the rectangle in order: neighbours in the array share a side, and 0-2
    // and 1-3 are the diagonals. The loop and the battle cross below both depend on this order.
    const TVec3 corners[4] = {TraceGroundPoint(heights, x0, y0), TraceGroundPoint(heights, x1, y0),
                              TraceGroundPoint(heights, x1, y1), TraceGroundPoint(heights, x0, y1)};
    for (int i = 0; i < 4; ++i)
    {
        const TVec3& a = corners[i];
        // The remainder closes the outline: the last side runs from corner 3 back to corner 0.
        const TVec3& b = corners[(i + 1) % 4];
        if (style == GRID_OUTLINE_CURSOR)
            TraceOverrunLine(debug, a, b, kGridOutlineOverrun, kGridCursorColour);
        else
            debug.AddDebugLine3D(a, b, kGridBattleColour);
    }
    // Battle cells get both diagonals as well, which tells them from the cursor's cell when the
    // two overlap.
    if (style == GRID_OUTLINE_BATTLE)
    {
        debug.AddDebugLine3D(corners[0], corners[2], kGridBattleColour);
        debug.AddDebugLine3D(corners[1], corners[3], kGridBattleColour);
    }
}

void CGridTraceText::Line(const char* format, ...)
{
    char text[kDebugTextBufferSize];
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut and still ends in a zero.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s" because it may hold an entity's name; a percent sign in
    // it would otherwise be read as a format again.
    m_debug.DebugText(kGridTraceX, m_y, kGridTraceColour, "%s", text);
    m_y += kGridTraceLine;
}

void DrawLogicGridMapOptions(CDebugDrawMgr& debug, CRoadNetwork& roads, const CFortressList* fortresses,
                             const TVec3* cursorGround, const CTerrainHeights* heights, float now)
{
    // Only x and y of the point count; its own z is replaced by the ground height plus the lift.
    // That is why the fortress circles below can pass 0 for z.
    const auto lifted = [heights](const TVec3& p)
    {
        TVec3 ground = TraceGroundPoint(heights, p.x, p.y);
        ground.z += kGridTraceLift;
        return ground;
    };
    // An edge lacking either end node is skipped, so the callers below can pass any edge that is
    // not null.
    const auto edgeLine = [&](const TRoadEdge& edge, uint32_t colour)
    {
        if (edge.a && edge.b)
            debug.AddDebugLine3D(lifted(edge.a->position), lifted(edge.b->position), colour);
    };
    if (debug.Option(DBGOPT_GRID_NODE_TIMES))
        for (const auto& node : roads.Nodes())
        {
            // The clamp keeps a change time later than now from giving a negative share, which
            // must not reach the unsigned cast, and holds old changes at 1.
            const float held = std::clamp((now - node->sideChangeTime) / kGridTraceHeldSeconds, 0.0f, 1.0f);
            // The colour fades from red to blue as the side holds. After 1800 of the 3600 seconds
            // the share is 0.5, blue is 127 and red 128, giving 0xFF80007F.
            const auto blue = static_cast<uint32_t>(held * 255.0f);
            debug.AddDebugCube3D(lifted(node->position), kGridTraceTimeNodeSize,
                                 0xFF000000u | ((255u - blue) << 16) | blue);
        }
    if (debug.Option(DBGOPT_GRID_ROAD_SIDES))
        for (const auto& edge : roads.Edges())
            edgeLine(*edge, GridTraceSideColour(edge->side));
    if (debug.Option(DBGOPT_GRID_FRIENDLY_ROADS) && cursorGround)
    {
        // Finds the node nearest to the cursor by squared distance; only the order matters, so no
        // root is taken. The null test accepts the first node whatever `best` holds, and on a tie
        // the earlier node stays.
        TRoadNode* nearest = nullptr;
        float best = 0.0f;
        for (const auto& node : roads.Nodes())
        {
            const float dx = node->position.x - cursorGround->x, dy = node->position.y - cursorGround->y;
            const float d = dx * dx + dy * dy;
            if (!nearest || d < best)
            {
                nearest = node.get();
                best = d;
            }
        }
        std::vector<TRoadEdge*> held;
        // A network without nodes leaves `nearest` null and the list empty, so nothing is drawn.
        if (nearest)
            roads.CollectSideEdges(nearest, held);
        for (const TRoadEdge* edge : held)
            edgeLine(*edge, kGridTraceFriendlyColour);
    }
    // Edges are drawn per connection, so one that belongs to several connections is drawn once for
    // each.
    if (debug.Option(DBGOPT_GRID_CONNECTIONS))
        for (const auto& connection : roads.Connections())
            for (const TRoadEdge* edge : connection->edges)
                edgeLine(*edge, kGridTraceConnectionColour);
    if (debug.Option(DBGOPT_GRID_FORTRESS) && fortresses)
        for (size_t i = 0; i < fortresses->Count(); ++i)
        {
            const TFortressZone& zone = fortresses->Zone(i);
            debug.AddDebugCircle3D(zone.radius, lifted({zone.x, zone.y, 0.0f}), kGridTraceFortressSegments,
                                   kGridTraceFortressColour);
        }
}

// When several options are on, the first in this order wins: side, raw side, country, influence.
// With none on it returns false and leaves `colouring` untouched.
bool DominationTraceColouring(const CDebugDrawMgr& debug, EDominationColouring& colouring)
{
    if (debug.Option(DBGOPT_DOMINATION_SIDE))
        colouring = DOMINATION_BY_SIDE;
    else if (debug.Option(DBGOPT_DOMINATION_RAW))
        colouring = DOMINATION_BY_RAW_SIDE;
    else if (debug.Option(DBGOPT_DOMINATION_COUNTRY))
        colouring = DOMINATION_BY_COUNTRY;
    else if (debug.Option(DBGOPT_DOMINATION_INFLUENCE))
        colouring = DOMINATION_BY_INFLUENCE;
    else
        return false;
    return true;
}

bool PaintDominationTrace(const CDominationGrid& grid, CGridOverlay& overlay, CTexBlockMgr& blocks,
                          const CDebugDrawMgr& debug)
{
    EDominationColouring colouring = DOMINATION_BY_SIDE;
    // Tested before the texture is requested, so the overlay is not touched while no colouring
    // option is on.
    if (!DominationTraceColouring(debug, colouring))
        return false;
    // The texture is requested and painted with the same columns and rows; the two calls must keep
    // agreeing, as the painter writes through the bare pointer.
    uint32_t* texels = overlay.GetTexture(blocks, grid.Columns(), grid.Rows());
    if (!texels)
        return false;
    grid.PaintColouring(colouring, texels, grid.Columns(), grid.Rows());
    // The rectangle is set only after painting, so a false return leaves the overlay's earlier
    // rectangle in place.
    overlay.rect = grid.CellsRect();
    return true;
}

// --- the battle grid's page ---

void CBattleGrid::DrawTrace(CDebugDrawMgr& debug, const TVec3* cursorGround) const
{
    // The totals print even without a cursor; only the cell and battle blocks below need one.
    CGridTraceText text(debug, kGridTraceTop);
    text.Line("Total cells:        %i (size = %.1f meters)", Columns() * Rows(),
              static_cast<double>(CCellGeometry::kCellSize));
    text.Line("Num active battles: %i", static_cast<int32_t>(m_active.size()));
    text.Line("Num ended battles:  %i", static_cast<int32_t>(m_ended.size()));
    int32_t column = 0, row = 0;
    // The order matters: the cursor is tested before it is dereferenced, and `column` and `row`
    // are used only once GetCellOfPos has accepted the position.
    if (!cursorGround || !m_cells || !GetCellOfPos({cursorGround->x, cursorGround->y}, column, row))
        return;
    const TBattleCell& cell = *Cell(column, row);
    // The cell and battle blocks start at fixed heights instead of following on from the text
    // above, so a line added to one block can run into the next.
    CGridTraceText cellText(debug, kBattleTraceCellTop);
    cellText.Line("Cell index: (%i,%i)", column, row);
    cellText.Line("Units:      ALLIED %i / AXIS %i", cell.alliedUnits, cell.axisUnits);
    cellText.Line("Casualties: ALLIED %.1f / AXIS %.1f", static_cast<double>(cell.alliedCasualties),
                  static_cast<double>(cell.axisCasualties));
    if (cell.battle)
        DrawBattleTrace(debug, *cell.battle);
    // A cell's low corner is its index times the cell size, moved by the grid's minimum; the far
    // corner is one cell size further on both axes.
    const float x0 = static_cast<float>(column) * CCellGeometry::kCellSize + m_geometry.MinX();
    const float y0 = static_cast<float>(row) * CCellGeometry::kCellSize + m_geometry.MinY();
    TraceGroundOutline(debug, m_heights, x0, y0, x0 + CCellGeometry::kCellSize, y0 + CCellGeometry::kCellSize,
                       GRID_OUTLINE_CURSOR);
}

void CBattleGrid::DrawBattleTrace(CDebugDrawMgr& debug, const TBattle& battle) const
{
    // Marks every cell of the battle, not just the one under the cursor, so the battle's whole
    // extent shows.
    for (const TBattleCellPos& pos : battle.cells)
    {
        const float x0 = static_cast<float>(pos.column) * CCellGeometry::kCellSize + m_geometry.MinX();
        const float y0 = static_cast<float>(pos.row) * CCellGeometry::kCellSize + m_geometry.MinY();
        TraceGroundOutline(debug, m_heights, x0, y0, x0 + CCellGeometry::kCellSize, y0 + CCellGeometry::kCellSize,
                           GRID_OUTLINE_BATTLE);
        // A cell without battalions has no unit centre to mark.
        const TBattleCell* cell = Cell(pos.column, pos.row);
        if (cell && cell->alliedUnits + cell->axisUnits > 0)
            debug.AddDebugSquare3D(TraceGroundPoint(m_heights, cell->unitCentre.x, cell->unitCentre.y),
                                   kBattleTraceUnitSize, kBattleTraceUnitColour);
    }
    // The square and the circle share this centre, set on the ground; the radius is worked out by
    // RadiusOf at each call.
    const TVec3 centre = TraceGroundPoint(m_heights, battle.centre.x, battle.centre.y);
    debug.AddDebugSquare3D(centre, kBattleTraceCentreSize, kBattleTraceCentreColour);
    debug.AddDebugCircle3D(RadiusOf(battle), centre, kBattleTraceCircleSegments, kBattleTraceCentreColour);
    CGridTraceText text(debug, kBattleTraceBlockTop);
    text.Line("--- Battle (ID: %i) ---", battle.id);
    text.Line("Num cells:      %i", static_cast<int32_t>(battle.cells.size()));
    // The casts make the arguments match "%i"; a variadic call does not convert them, so new
    // fields need the same care.
    text.Line("Current units:  ALLIED %i / AXIS %i", static_cast<int32_t>(battle.alliedUnits),
              static_cast<int32_t>(battle.axisUnits));
    text.Line("Max units:      ALLIED %i / AXIS %i", static_cast<int32_t>(battle.maxAlliedUnits),
              static_cast<int32_t>(battle.maxAxisUnits));
    text.Line("Casualties:     ALLIED %.1f / AXIS %.1f", static_cast<double>(battle.alliedCasualties),
              static_cast<double>(battle.axisCasualties));
    const TDate& start = battle.startDate;
    text.Line("Date start:     %i/%i/%i - %i:%i:%i", static_cast<int32_t>(start.month), static_cast<int32_t>(start.day),
              static_cast<int32_t>(start.year), static_cast<int32_t>(start.hour), static_cast<int32_t>(start.minute),
              static_cast<int32_t>(start.second));
}

// --- the logic grid's page ---

void CLogicGrid::DrawTrace(CDebugDrawMgr& debug, const TVec3* cursorGround, const CTerrainHeights* heights) const
{
    int32_t column = 0, row = 0;
    // Unlike the battle grid's page, this one shows nothing at all without a cell under the
    // cursor.
    if (!cursorGround || !m_cells || !GetCellOfPos(cursorGround->x, cursorGround->y, column, row))
        return;
    const float x0 = static_cast<float>(column) * CCellGeometry::kCellSize + m_geometry.MinX();
    const float y0 = static_cast<float>(row) * CCellGeometry::kCellSize + m_geometry.MinY();
    const float x1 = x0 + CCellGeometry::kCellSize, y1 = y0 + CCellGeometry::kCellSize;
    TraceGroundOutline(debug, heights, x0, y0, x1, y1, GRID_OUTLINE_CURSOR);
    CGridTraceText text(debug, kGridTraceTop);
    text.Line("Cell index: (%i,%i)", column, row);
    text.Line("Cell pos:   (%.0f,%.0f) (%.0f,%.0f)", static_cast<double>(x0), static_cast<double>(y0),
              static_cast<double>(x1), static_cast<double>(y1));
    const TLogicCell& cell = *Cell(column, row);
    // The three lists share the text block of the cell lines, so each starts below the last and
    // long lists push the later ones down.
    if (debug.Option(DBGOPT_GRID_ENTITIES))
    {
        TraceEntityList(text, "--- UNITS --------------", cell.units);
        TraceEntityList(text, "--- CONSTRUCTIONS ------", cell.constructions);
        TraceEntityList(text, "--- MINE FIELDS --------", cell.minefields);
    }
    if (!debug.Option(DBGOPT_GRID_ROADS))
        return;
    // Each road's number stands at its middle.
    const CDebugDrawMgr::CAnchored anchored(debug);
    for (const TRoadEdge* road : cell.roads)
    {
        // A road without both end nodes has neither a line nor a middle for its number.
        if (!road->a || !road->b)
            continue;
        const TVec3 a = TraceGroundPoint(heights, road->a->position.x, road->a->position.y);
        const TVec3 b = TraceGroundPoint(heights, road->b->position.x, road->b->position.y);
        debug.AddDebugLine3D(a, b, kGridTraceRoadColour);
        float sx = 0.0f, sy = 0.0f;
        // The middle is the average of the two ground points, height included: ends at 10 and 30
        // put the number at 20, whatever the ground does between them. When there is no graphics
        // manager or the projection fails, the number is left out but the road's line stays.
        if (g_pGraphicsMgr && g_pGraphicsMgr->WorldToScreenF(Vec3Scale(Vec3Add(a, b), 0.5f), sx, sy))
            debug.DebugText(static_cast<int32_t>(sx), static_cast<int32_t>(sy), kGridTraceRoadColour, "%d",
                            road->number);
    }
    // Nodes come after the roads and outside the screen test, so they are drawn even where no road
    // number could be placed.
    for (const TRoadNode* node : cell.roadNodes)
        debug.AddDebugCube3D(TraceGroundPoint(heights, node->position.x, node->position.y),
                             node->links.empty() ? kGridTraceNodeSize : kGridTraceLinkedNodeSize, kGridTraceNodeColour);
}

// --- the domination grid's page ---

void CDominationGrid::DrawCellInfo(CDebugDrawMgr& debug, const TVec3* cursorGround,
                                   const CTerrainHeights* heights) const
{
    int32_t column = 0, row = 0;
    // The emptiness test comes before the cell lookup, so a grid without cells draws nothing.
    if (!cursorGround || m_cells.empty() || !GetCellOfPos(cursorGround->x, cursorGround->y, column, row))
        return;
    const float x0 = m_origin.x + static_cast<float>(column) * kCellSize;
    const float y0 = m_origin.y + static_cast<float>(row) * kCellSize;
    // The far corner is computed from the next index rather than by adding a size to x0, so it is
    // the same expression the neighbouring cell uses for its near corner and the shared borders
    // agree exactly.
    const float x1 = m_origin.x + static_cast<float>(column + 1) * kCellSize;
    const float y1 = m_origin.y + static_cast<float>(row + 1) * kCellSize;
    TraceGroundOutline(debug, heights, x0, y0, x1, y1, GRID_OUTLINE_CURSOR);
    const TDominationCell& cell = *Cell(column, row);
    CGridTraceText text(debug, kGridTraceTop);
    text.Line("Cell index: (%i,%i)", column, row);
    text.Line("Cell pos:   (%.0f,%.0f) (%.0f,%.0f)", static_cast<double>(x0), static_cast<double>(y0),
              static_cast<double>(x1), static_cast<double>(y1));
    // Both strengths are read from the buffer `m_buffer` selects, so the two figures belong to the
    // same one.
    text.Line("ALLIES strength: %f", static_cast<double>(cell.alliedStrength[m_buffer]));
    text.Line("AXIS strength: %f", static_cast<double>(cell.axisStrength[m_buffer]));
}
