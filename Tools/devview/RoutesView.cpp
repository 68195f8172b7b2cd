/*
 * Builds a small map in memory, has the route planner plan four moves on it, and turns the answers
 * into flat quads and lines. Init drives it all: PlanScene builds a CRoutesScene and returns plain
 * copies of areas, roads and legs, so the scene can be gone by the time anything is drawn. Map
 * positions reach the screen through MapPlace and ToScreen, which tests can call as well. The
 * visuals are made once and stay until the view is destroyed.
 */
#include "RoutesView.h"

#include "Game/DataTables.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/RoutePlanner.h"
#include "Graphics/Device3D.h"
#include "Graphics/Font.h"
#include "Graphics/Visual2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// Numbered from the ground up to the text; the thin grid path has its own layer, one below the
// legs smoothed from it.
enum : int32_t
{
    LAYER_GROUND = 0,
    LAYER_AREA = 1,
    LAYER_ROAD = 2,
    LAYER_GRID = 3,
    LAYER_LEG = 4,
    LAYER_UNIT = 5,
    LAYER_TEXT = 8,
};

constexpr float kCell = 100.0f;
// The part of the map shown.
constexpr TRectF kShown{0.0f, 1000.0f, 20000.0f, 16000.0f};
// The header strip is kept free above the map for the title, and the margin at the sides and
// below.
constexpr int32_t kHeaderHeight = 44, kMargin = 16;

// The scene's areas, in map units (whole cells), with their attribute bits.
struct TAreaBits
{
    TRectF rect;
    uint8_t bits;
    uint32_t colour;
};
// Each rectangle is x, y, width, height. The two river pieces leave y 12000 to 12100 open, a
// single row of cells, and the road along y 12000 crosses there.
const TAreaBits kAreas[] = {
    {{10000.0f, 0.0f, 200.0f, 12000.0f}, FL_NOTRANS, RoutesView::kRiver},
    {{10000.0f, 12100.0f, 200.0f, 192700.0f}, FL_NOTRANS, RoutesView::kRiver},
    {{3000.0f, 3000.0f, 1000.0f, 1000.0f}, FL_DEEP_FOREST, RoutesView::kDeepForest},
    {{0.0f, 6000.0f, 10000.0f, 200.0f}, FL_FOREST, RoutesView::kForest},
    {{5000.0f, 11400.0f, 100.0f, 300.0f}, FL_RIVER_TRANS, RoutesView::kFord},
};

// The scene's units: who moves from where to where.
struct TUnitMove
{
    const char* name;
    // Goes unchanged to FindBestRoute and, for drawing, to FindGridPath; both need the same value
    // for the cell path to belong to the planned leg.
    uint8_t mask;
    TVec2 from, to;
};
const TUnitMove kMoves[] = {
    {"infantry across the river", 0x40, {8000.0f, 10500.0f}, {12000.0f, 10500.0f}},
    {"tank round the deep forest", 0x58, {2500.0f, 3500.0f}, {4400.0f, 3500.0f}},
    {"artillery to the road", 0x5C, {2000.0f, 13500.0f}, {18000.0f, 13000.0f}},
    {"garrison straight over", 0x00, {14000.0f, 4000.0f}, {6000.0f, 5000.0f}},
};

// The scene's map: the attribute grid with the areas, the roads and the logic grid over them.
class CRoutesScene
{
public:
    // Fills the cells first, then the roads, then the logic grid over the roads, and last ties
    // them together in world. That struct points into this very object, so the scene must stay in
    // place while a planner uses it.
    CRoutesScene()
    {
        cells = std::make_unique<CTerrainAttrMap>();
        cells->grid.cellWidth = cells->grid.cellHeight = kCell;
        for (const TAreaBits& area : kAreas)
        {
            // Turns the rectangle into half-open cell ranges: the deep forest, 3000 to 4000 both
            // ways, covers columns and rows 30 to 39. The upper ends are capped at the grid's size
            // so that a long area cannot write past it.
            const int32_t c0 = static_cast<int32_t>(area.rect.x / kCell),
                          r0 = static_cast<int32_t>(area.rect.y / kCell);
            const int32_t c1 =
                std::min(static_cast<int32_t>((area.rect.x + area.rect.w) / kCell), TCellFlagGrid::kSize);
            const int32_t r1 =
                std::min(static_cast<int32_t>((area.rect.y + area.rect.h) / kCell), TCellFlagGrid::kSize);
            // Bits are OR-ed in, so where areas overlap a cell would carry the bits of both.
            for (int32_t row = r0; row < r1; ++row)
                for (int32_t column = c0; column < c1; ++column)
                    cells->grid.cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + static_cast<size_t>(column)] |=
                        area.bits;
        }
        // The roads go through the roads file's own encoding and loader, with edges given as pairs
        // of node indices. Node 1 is the junction of the T, at the gap in the river.
        const std::vector<TRoadsFileNode> nodes{{{0.0f, 12000.0f, 0.0f}, "", "UNKNOWN"},
                                                {{10000.0f, 12000.0f, 0.0f}, "", "UNKNOWN"},
                                                {{20000.0f, 12000.0f, 0.0f}, "", "UNKNOWN"},
                                                {{10000.0f, 20000.0f, 0.0f}, "", "UNKNOWN"}};
        LoadRoadsFromBytes(network, EncodeRoadsFile(1, nodes, {{0, 1}, {1, 2}, {1, 3}}), nullptr);
        for (const auto& edge : network.Edges())
        {
            // Replaces the edge's points with 21 evenly spaced ones on a straight line, 500 units
            // apart on the 10000-unit arms and 400 on the 8000-unit one. This is done before the
            // roads are filed in the logic grid.
            edge->points.clear();
            const TVec3 a = edge->a->position, b = edge->b->position;
            for (int i = 0; i <= 20; ++i)
            {
                const float t = static_cast<float>(i) / 20.0f;
                edge->points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f});
            }
        }
        // The logic grid and the road bounds cover the same square as the attribute cells.
        const float side = kCell * TCellFlagGrid::kSize;
        logicGrid.Init(TRectF{0.0f, 0.0f, side, side});
        logicGrid.FileRoadNodes(CRoadLogicSource(network));
        logicGrid.FileRoads(CRoadLogicSource(network));
        world.cells = cells.get();
        world.logicGrid = &logicGrid;
        world.roads = &network;
        world.roadBounds = {0.0f, 0.0f, side, side};
        // The speed and road cost are taken when the scene is built, and the cost comes from the
        // global data tables, so the chosen routes can change with those tables.
        world.meanSpeed = MeanArmSpeed();
        world.roadUseCost = g_dataTables.misc.pathfinderCostRoadUse;
    }

    std::unique_ptr<CTerrainAttrMap> cells;
    CRoadNetwork network;
    CLogicGrid logicGrid;
    TRouteWorld world;
};

// The number is used directly as an index and is not checked, so it must come from a route planned
// on this same network.
TVec2 NodePosition(const CRoadNetwork& network, uint32_t number)
{
    const TVec3& p = network.Nodes()[number]->position;
    return {p.x, p.y};
}

// A planned leg as drawn: a straight leg, or the grid search's cell path and its smoothing.
void AddLeg(CRoutePlanner& planner, CTerrainAttrMap& cells, uint8_t mask, const TPointPath& leg,
            std::vector<RoutesView::TDrawnLeg>& out)
{
    // Fewer than two points make no line, so an empty leg adds nothing.
    if (leg.size() < 2)
        return;
    if (leg.size() == 2)
    {
        out.push_back({RoutesView::LEG_STRAIGHT, leg});
        return;
    }
    // The same search again gives the path before smoothing.
    if (planner.FindGridPath(cells, leg.front(), leg.back(), mask))
        out.push_back({RoutesView::LEG_GRID, TPointPath(planner.LastRawPath().rbegin(), planner.LastRawPath().rend())});
    // Added even when the repeated search finds nothing, so the planned leg is still drawn.
    out.push_back({RoutesView::LEG_SMOOTHED, leg});
}
} // namespace

namespace RoutesView
{
// Both output lists are emptied before they are filled. The result has one entry for each move, in
// the order of kMoves; a move without a route stays in it with found false and no legs.
std::vector<TUnitRoute> PlanScene(std::vector<TArea>& areas, std::vector<std::vector<TVec2>>& roads)
{
    CRoutesScene scene;
    areas.clear();
    for (const TAreaBits& area : kAreas)
        areas.push_back({area.rect, area.colour});
    roads.clear();
    for (const auto& edge : scene.network.Edges())
    {
        roads.emplace_back();
        for (const TVec3& p : edge->points)
            roads.back().push_back({p.x, p.y});
    }
    CRoutePlanner planner;
    std::vector<TUnitRoute> routes;
    for (const TUnitMove& move : kMoves)
    {
        TUnitRoute unit{move.name, move.mask, move.from, move.to, false, {}};
        const std::optional<TPlannedRoute> route = planner.FindBestRoute(scene.world, move.from, move.to, move.mask);
        if (route)
        {
            unit.found = true;
            AddLeg(planner, *scene.cells, move.mask, route->firstLeg, unit.legs);
            // The road part is anchored on the ends of the two other legs, so both must have
            // points.
            if (!route->road.nodes.empty() && !route->firstLeg.empty() && !route->lastLeg.empty())
            {
                // Along the road from where the first leg ends, by the route's inner nodes, to
                // where the last leg starts.
                TDrawnLeg road{LEG_ROAD, {route->firstLeg.back()}};
                // Leaves out the first and last node, since the legs meet the road at their own
                // points. With three nodes just the middle one is added; with one or two the road
                // part is a single line between the legs.
                for (size_t i = 1; i + 1 < route->road.nodes.size(); ++i)
                    road.points.push_back(NodePosition(scene.network, route->road.nodes[i]));
                road.points.push_back(route->lastLeg.front());
                unit.legs.push_back(std::move(road));
            }
            AddLeg(planner, *scene.cells, move.mask, route->lastLeg, unit.legs);
        }
        routes.push_back(std::move(unit));
    }
    return routes;
}

// One scale serves both axes, so square cells stay square; the tighter direction decides it. At
// 1280 x 720 the room is 720 - 44 - 16 = 660 pixels for 16000 units, against 1248 for 20000, so
// height wins and the map is about 825 pixels wide, centred.
TScreenRect MapPlace(int32_t width, int32_t height)
{
    const int32_t room = height - kHeaderHeight - kMargin;
    const float scale =
        std::min(static_cast<float>(room) / kShown.h, static_cast<float>(width - 2 * kMargin) / kShown.w);
    const int32_t w = static_cast<int32_t>(kShown.w * scale), h = static_cast<int32_t>(kShown.h * scale);
    return {(width - w) / 2, kHeaderHeight, w, h};
}

// Flips y, because map y grows upwards and screen y downwards: y 17000 lands on the top edge of
// place and y 1000 on the bottom. Nothing is clipped, so a position outside the shown part gives a
// pixel outside place.
TPointI ToScreen(const TScreenRect& place, const TVec2& position)
{
    const float sx = static_cast<float>(place.w) / kShown.w, sy = static_cast<float>(place.h) / kShown.h;
    return {place.x + static_cast<int32_t>(std::lround((position.x - kShown.x) * sx)),
            place.y + static_cast<int32_t>(std::lround((kShown.y + kShown.h - position.y) * sy))};
}
} // namespace RoutesView

// Each visual's deleter holds the draw-block manager, so the view has to be destroyed before that
// manager.
CRoutesView::~CRoutesView()
{
    m_visuals.clear();
}

void CRoutesView::AddFill(const TScreenRect& place, uint32_t colour, int32_t layer)
{
    CV2D_NoTexQuad* quad = Keep(m_manager->CreateNoTexQuad(layer, nullptr));
    if (!quad)
        return;
    quad->SetColor(colour);
    quad->SetPosition(place.x, place.y);
    quad->SetSizeWH(place.w, place.h);
}

// Thickens the line by repeating each segment shifted sideways and again shifted up and down, so
// that both steep and flat segments gain width. Needs m_place to be set; fewer than two points add
// no segments.
void CRoutesView::AddPolyline(const std::vector<TVec2>& points, uint32_t colour, int32_t thickness, int32_t layer)
{
    CV2D_Lines* lines = Keep(m_manager->CreateLines(layer, nullptr));
    if (!lines)
        return;
    // The range of shifts: thickness 1 gives just 0, 3 gives -1 to 1, and 4 gives -1 to 2.
    const int32_t low = -(thickness - 1) / 2, high = thickness / 2;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const TPointI a = RoutesView::ToScreen(m_place, points[i - 1]), b = RoutesView::ToScreen(m_place, points[i]);
        for (int32_t d = low; d <= high; ++d)
        {
            lines->AddLine(colour, a.x + d, a.y, b.x + d, b.y);
            lines->AddLine(colour, a.x, a.y + d, b.x, b.y + d);
        }
    }
}

int CRoutesView::Init()
{
    // Without a device a 1280 x 720 picture is assumed, so the planning and its printed lines work
    // without a screen.
    const int32_t width = g_pDevice3D ? g_pDevice3D->BackBufferWidth() : 1280;
    const int32_t height = g_pDevice3D ? g_pDevice3D->BackBufferHeight() : 720;
    m_place = RoutesView::MapPlace(width, height);
    std::vector<RoutesView::TArea> areas;
    std::vector<std::vector<TVec2>> roads;
    const std::vector<RoutesView::TUnitRoute> routes = RoutesView::PlanScene(areas, roads);
    for (const RoutesView::TUnitRoute& unit : routes)
        std::printf("routes: %s: %s, %zu legs\n", unit.name.c_str(), unit.found ? "planned" : "no route",
                    unit.legs.size());
    // Set before the first visual is made, because Keep copies this pointer into each deleter.
    // Having no manager is not an error: the routes are already printed.
    m_manager = g_pDrawBlockMgr;
    if (!m_manager)
        return 0;
    AddFill({0, 0, width, height}, 0xFF12161Bu, LAYER_GROUND);
    AddFill(m_place, RoutesView::kGround, LAYER_GROUND);
    for (const RoutesView::TArea& area : areas)
    {
        // Clipped to the part of the map shown.
        const float x0 = std::max(area.rect.x, kShown.x), y0 = std::max(area.rect.y, kShown.y);
        const float x1 = std::min(area.rect.x + area.rect.w, kShown.x + kShown.w);
        const float y1 = std::min(area.rect.y + area.rect.h, kShown.y + kShown.h);
        if (x1 <= x0 || y1 <= y0)
            continue;
        // With y flipped, the top left corner on the screen comes from the smallest x and the
        // largest y. A size of at least one pixel keeps a narrow area visible on a small screen.
        const TPointI a = RoutesView::ToScreen(m_place, {x0, y1}), b = RoutesView::ToScreen(m_place, {x1, y0});
        AddFill({a.x, a.y, std::max(b.x - a.x, 1), std::max(b.y - a.y, 1)}, area.colour, LAYER_AREA);
    }
    for (const std::vector<TVec2>& road : roads)
        AddPolyline(road, RoutesView::kRoad, 3, LAYER_ROAD);
    for (const RoutesView::TUnitRoute& unit : routes)
    {
        // The cell path is one pixel wide and the other legs three, so the steps and their
        // smoothing can be told apart.
        for (const RoutesView::TDrawnLeg& leg : unit.legs)
            AddPolyline(leg.points, RoutesView::kLegColours[leg.kind], leg.kind == RoutesView::LEG_GRID ? 1 : 3,
                        leg.kind == RoutesView::LEG_GRID ? LAYER_GRID : LAYER_LEG);
        for (const TVec2& end : {unit.from, unit.to})
        {
            const TPointI p = RoutesView::ToScreen(m_place, end);
            // Nine pixels from p - 4 to p + 4 put the mark's centre on the position. Moves without
            // a route get their marks too.
            AddFill({p.x - 4, p.y - 4, 9, 9}, RoutesView::kText, LAYER_UNIT);
        }
    }
    const int32_t font = FindFontByName("FNT_MONO12");
    CV2D_Text* title = Keep(m_manager->CreateText(font, LAYER_TEXT, nullptr));
    if (title)
    {
        title->SetColor(RoutesView::kText);
        const CFont* face = m_manager->Font(font);
        // Adds the font's ascent to the 12 pixels from the top, or 0 when the font is not found.
        title->SetPosition(kMargin, 12 + (face ? face->MaxAscent() : 0));
        title->SetText("Routes: white straight, yellow grid cells, orange smoothed, red road   \xB7   velmarra-devview "
                       "--view routes");
    }
    return 0;
}
