/*
 * Loads the map and its roads, starts a world over them, and lays the road network on the ground
 * as debug lines, with text labels and bridge squares. Init does the loading and builds the lines
 * and labels once; Update then moves the labels to where the camera puts them, and Render draws
 * the world. Labels and route edges are held as plain pointers into the road network, so Exit
 * drops them before the network goes.
 */
#include "RoadmapView.h"

#include "Base/FrameClock.h"
#include "Base/ProgramOptions.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RouteSearch.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Camera.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWATerrain.h"

#include <cstdio>
#include <strings.h>

namespace
{
// Straight down from high over the map's centre, a little south so the whole map lies ahead.
constexpr TVec3 kEye{200000.0f, 150000.0f, 420000.0f};
constexpr float kLookNorth = 1.5707964f;
// In radians, about 77 degrees below the horizon, so the view keeps a slight tilt northwards.
constexpr float kPitch = -1.35f;
constexpr float kLift = 60.0f; // road lines stand this far above the ground
constexpr uint32_t kRoadColour = 0xFF5A1E14u;
constexpr uint32_t kBridgeColour = 0xFF1E3CA0u;
constexpr uint32_t kRouteColour = 0xFFFFD000u;
// The route is drawn as parallel lines this far apart, over this width.
constexpr float kRouteStep = 150.0f;
// Seven strands 150 apart span 900 units, from -450 to +450 around the road.
constexpr int32_t kRouteStrands = 7;
constexpr int32_t kLabelFont = 0;
constexpr int32_t kLabelLayer = 8;
constexpr uint32_t kLabelColour = 0xFF202020u;
} // namespace

CRoadmapView::CRoadmapView(RoadmapView::TRouteAsked route) : m_route(std::move(route))
{
}

// Runs the same teardown as leaving the mode. Exit empties its lists and zeroes its line handles,
// so a second pass finds no label or line to delete again.
CRoadmapView::~CRoadmapView()
{
    Exit();
}

int CRoadmapView::Init()
{
    m_map = LoadViewMap();
    if (!m_map)
        return 1;
    m_roads = LoadViewRoads();
    if (!m_roads)
        return 1;
    // A misspelt place ends the run here, before the world is started. An empty name is allowed
    // and means that no route was asked.
    for (const std::string* name : {&m_route.from, &m_route.to})
        if (!name->empty() && !FindPlace(*name))
        {
            std::fprintf(stderr, "velmarra-devview: no place named %s on the roads\n", name->c_str());
            return 1;
        }
    m_roads->InitRoadNetwork(m_map.get(), false);
    // A non-zero result from the stage is handed on as the view's own result.
    if (const int result = m_stage.Start(m_map.get()))
        return result;
    g_pGraphicsMgr->Camera()->SetFromAngles(kEye, kLookNorth, kPitch);
    // The attribute map under the roads: where units may go, and how fast.
    if (auto* terrain = dynamic_cast<CGWA_Terrain*>(m_stage.World()->FindAddOn(ADDON_TERRAIN)))
        terrain->attributeView = 1;
    MakeRoadLines();
    MakeRouteLines();
    return 0;
}

// Needs both places; with one missing, or without the debug draw manager, no search is made and no
// route line is printed. Init must have set up the road network first, because the search runs on
// its nodes and edges.
void CRoadmapView::MakeRouteLines()
{
    TRoadNode* from = m_route.from.empty() ? nullptr : FindPlace(m_route.from);
    TRoadNode* to = m_route.to.empty() ? nullptr : FindPlace(m_route.to);
    if (!from || !to || !g_pDebugDrawMgr)
        return;
    // The view's bridges all stand.
    m_bridges = StandViewBridges(*m_roads);
    std::vector<TRoadNode*> path;
    float length = 0.0f;
    FindRouteBetweenNodes(*m_roads, RouteSearchBounds(*m_roads, m_map->Rect()), from, to, path, &length);
    std::printf("route %s %s %d nodes %.0f m\n", m_route.from.c_str(), m_route.to.c_str(),
                static_cast<int>(path.size()), static_cast<double>(length));
    std::vector<TVec3> points;
    std::vector<uint32_t> pairs;
    // The path holds nodes only, so each neighbouring pair is turned back into the edge that joins
    // it. Writing k + 1 < size, not k < size - 1, keeps an empty path from wrapping round.
    for (size_t k = 0; k + 1 < path.size(); ++k)
        for (const TRoadEdge* edge : path[k]->edges)
        {
            if (edge->Other(path[k]) != path[k + 1])
                continue;
            // Kept so that PrintScreenPlaces can report the middle of each edge drawn here.
            m_routeEdges.push_back(edge);
            for (int32_t strand = 0; strand < kRouteStrands; ++strand)
            {
                // Centres the strands on the road: strand 0 gives (0 - 3) * 150 = -450, strand 3
                // gives 0 and strand 6 gives 450.
                const float offset = (static_cast<float>(strand) - 0.5f * (kRouteStrands - 1)) * kRouteStep;
                for (size_t i = 0; i + 1 < edge->points.size(); ++i)
                    for (size_t end : {i, i + 1})
                    {
                        const TVec3& p = edge->points[end];
                        // The index is taken before the point is added, so it names the point
                        // pushed next. Both ends of each segment are stored: an edge of three
                        // points gives four per strand, 28 for all seven.
                        pairs.push_back(static_cast<uint32_t>(points.size()));
                        points.push_back({p.x + offset, p.y + offset, p.z + 2.0f * kLift});
                    }
            }
            // One edge for each pair of nodes is enough; a second one joining the same two would
            // otherwise be drawn too.
            break;
        }
    m_routeLines = g_pDebugDrawMgr->CreateLineObject(std::move(points), std::move(pairs), kRouteColour);
}

// Walks the nodes in order and returns the first match. The range test relies on the place kinds
// lying together between ENT_CITY and ENT_VILLAGE, so a new kind put between them would be found
// here as well.
TRoadNode* CRoadmapView::FindPlace(const std::string& name) const
{
    for (const std::unique_ptr<TRoadNode>& node : m_roads->Nodes())
        if (node->kind >= ENT_CITY && node->kind <= ENT_VILLAGE && strcasecmp(node->name.text, name.c_str()) == 0)
            return node.get();
    return nullptr;
}

// Builds one line object for the whole network, using the same pairs of point indices as the
// route. Without the debug draw manager it returns before the labels too.
void CRoadmapView::MakeRoadLines()
{
    if (!g_pDebugDrawMgr)
        return;
    std::vector<TVec3> points;
    std::vector<uint32_t> pairs;
    for (const std::unique_ptr<TRoadEdge>& edge : m_roads->Edges())
        for (size_t k = 0; k + 1 < edge->points.size(); ++k)
        {
            for (size_t end : {k, k + 1})
            {
                const TVec3& p = edge->points[end];
                pairs.push_back(static_cast<uint32_t>(points.size()));
                points.push_back({p.x, p.y, p.z + kLift});
            }
        }
    m_lines = g_pDebugDrawMgr->CreateLineObject(std::move(points), std::move(pairs), kRoadColour);
    // The labels of the cities and towns, and a mark on every bridge.
    for (const std::unique_ptr<TRoadNode>& node : m_roads->Nodes())
    {
        // Villages get no label, though FindPlace accepts them as ends of a route.
        if ((node->kind == ENT_CITY || node->kind == ENT_TOWN) && g_pDrawBlockMgr)
        {
            CV2D_Text* text = g_pDrawBlockMgr->CreateText(kLabelFont, kLabelLayer, nullptr);
            text->SetText(node->name.text);
            text->SetColor(kLabelColour);
            m_labels.emplace_back(node.get(), text);
        }
    }
}

// Runs in each Update, since screen places depend on the camera. A label whose node cannot be
// projected is hidden and not moved, as x and y then hold no useful place. The bridge squares are
// added anew each time, unlike the road lines, which are made once and kept by handle.
void CRoadmapView::PlaceLabels()
{
    for (auto& [node, text] : m_labels)
    {
        int32_t x = 0, y = 0;
        const bool ahead = g_pGraphicsMgr->WorldToScreen(node->position, x, y);
        text->SetVisible(ahead);
        if (ahead)
            text->SetPosition(x + 4, y - 14);
    }
    if (g_pDebugDrawMgr)
        for (const std::unique_ptr<TRoadNode>& node : m_roads->Nodes())
            if (node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY)
                g_pDebugDrawMgr->AddDebugSquare3D({node->position.x, node->position.y, node->position.z + kLift},
                                                  1200.0f, kBridgeColour);
}

void CRoadmapView::Update()
{
    if (CGRWorld* world = m_stage.World())
    {
        PlaceLabels();
        world->Update();
    }
}

void CRoadmapView::Render()
{
    if (!m_stage.World())
        return;
    m_stage.World()->Render();
    // A quitAfterFrames of 0 means the run is not counted, so nothing is printed.
    if (g_programOptions.quitAfterFrames != 0 && g_frameClock.frameNumber == g_programOptions.quitAfterFrames)
        PrintScreenPlaces();
}

void CRoadmapView::PrintScreenPlaces() const
{
    // The middle point of every tenth traced edge, and the asked places.
    int32_t k = 0;
    for (const std::unique_ptr<TRoadEdge>& edge : m_roads->Edges())
    {
        // The counter moves on before the length test, so edges 0, 10, 20 and so on are looked at;
        // one with fewer than three points is skipped and its turn is not given to the next edge.
        if (k++ % 10 != 0 || edge->points.size() < 3)
            continue;
        const TVec3& p = edge->points[edge->points.size() / 2];
        int32_t x = 0, y = 0;
        if (g_pGraphicsMgr->WorldToScreen({p.x, p.y, p.z + kLift}, x, y))
            std::printf("road %d %d\n", x, y);
    }
    for (const TRoadEdge* edge : m_routeEdges)
        if (!edge->points.empty())
        {
            // Uses the height of the route lines, where the middle strand has no sideways offset,
            // so the printed pixel falls on a drawn line.
            const TVec3& p = edge->points[edge->points.size() / 2];
            int32_t x = 0, y = 0;
            if (g_pGraphicsMgr->WorldToScreen({p.x, p.y, p.z + 2.0f * kLift}, x, y))
                std::printf("routepoint %d %d\n", x, y);
        }
    for (const std::string* name : {&m_route.from, &m_route.to})
        if (const TRoadNode* node = name->empty() ? nullptr : FindPlace(*name))
        {
            int32_t x = 0, y = 0;
            if (g_pGraphicsMgr->WorldToScreen(node->position, x, y))
                std::printf("place %s %d %d\n", name->c_str(), x, y);
        }
    std::fflush(stdout);
}

void CRoadmapView::Exit()
{
    if (g_pDrawBlockMgr)
        for (auto& label : m_labels)
            g_pDrawBlockMgr->DeleteVisual(label.second);
    m_labels.clear();
    for (int32_t* lines : {&m_lines, &m_routeLines})
    {
        if (*lines && g_pDebugDrawMgr)
            g_pDebugDrawMgr->DeleteLineObject(*lines);
        *lines = 0;
    }
    m_routeEdges.clear();
    m_stage.Release();
    // The stage was started on the map and the bridges were made for the road nodes, so the stage
    // goes before the map and the roads before the bridges.
    m_roads.reset();
    m_bridges.clear();
    m_map.reset();
}
