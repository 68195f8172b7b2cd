// Route search and routes: the greedy search against a literal sorted-list form of it on
// generated graphs, its bounds, ties and bridges, routes between road positions (same edge,
// neighbouring edges, four pairs, a dropped first edge, a gap), the route's length, start and
// next target, damaged saved routes, the logic grid's road point queries, and routes between
// the towns of the demo roads file.
#include "Game/Logistics/RouteSearch.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/PackFile.h"
#include "Game/CellFlagGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Route.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
struct TNodeSpec
{
    float x, y;
    const char* kind = "UNKNOWN";
};

// Loads a roads file of the given nodes and edges from memory.
int32_t LoadGraph(CRoadNetwork& network, const std::vector<TNodeSpec>& nodes,
                  const std::vector<std::pair<uint32_t, uint32_t>>& edges)
{
    std::vector<TRoadsFileNode> records;
    for (const TNodeSpec& node : nodes)
        records.push_back({{node.x, node.y, 0.0f}, "", node.kind});
    return LoadRoadsFromBytes(network, EncodeRoadsFile(1, records, edges), nullptr);
}

// Gives every edge a straight polyline of `points` points from A to B.
void StraightPolylines(CRoadNetwork& network, int points = 3)
{
    for (const auto& edge : network.Edges())
    {
        edge->points.clear();
        const TVec3 a = edge->a->position, b = edge->b->position;
        for (int i = 0; i < points; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(points - 1);
            edge->points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f});
        }
    }
}

float Dist(const TVec3& a, const TVec3& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The search as a sorted open list, step by step: take the last element, insert each neighbour
// before the first element whose priority is less than or equal to its own.
void LiteralSearch(CRoadNetwork& network, const TRectF& bounds, TRoadNode* start, TRoadNode* goal,
                   std::vector<TRoadNode*>& path, float& length)
{
    auto inside = [&](const TVec3& p) { return PointInRect(bounds, TVec2{p.x, p.y}); };
    auto dsq = [&](const TRoadNode* n)
    {
        const float dx = goal->position.x - n->position.x, dy = goal->position.y - n->position.y;
        return dx * dx + dy * dy;
    };
    path.clear();
    length = kNoRouteLength;
    bool found = false;
    if (!IsUnusableBridgeNode(*goal))
    {
        network.ResetSearchFlags();
        start->parent = nullptr;
        start->priority = dsq(start);
        std::vector<TRoadNode*> open{start};
        while (!open.empty())
        {
            TRoadNode* node = open.back();
            open.pop_back();
            if (!inside(node->position))
                continue;
            if (node == goal)
            {
                found = true;
                break;
            }
            if (IsUnusableBridgeNode(*node))
                continue;
            node->visited = 1;
            for (TRoadEdge* edge : node->edges)
            {
                TRoadNode* next = edge->Other(node);
                if (next->visited)
                    continue;
                const TVec3 middle = edge->points.empty()
                                         ? TVec3{(edge->a->position.x + edge->b->position.x) * 0.5f,
                                                 (edge->a->position.y + edge->b->position.y) * 0.5f, 0.0f}
                                         : edge->points[edge->points.size() / 2];
                if (!inside(middle))
                    continue;
                next->parent = node;
                next->priority = dsq(next);
                size_t at = 0;
                while (at < open.size() && open[at]->priority > next->priority)
                    ++at;
                open.insert(open.begin() + static_cast<std::ptrdiff_t>(at), next);
            }
        }
    }
    if (!found)
    {
        path = {start};
        return;
    }
    length = 0.0f;
    for (TRoadNode* node = goal; node != nullptr; node = node->parent)
    {
        if (!path.empty())
            length += Dist(node->position, path.front()->position);
        path.insert(path.begin(), node);
    }
}

const TRectF kWide{-100000.0f, -100000.0f, 400000.0f, 400000.0f};

class RouteSearch : public testing::Test
{
protected:
    RouteSearch() { g_pNodeRegistry = &registry; }
    ~RouteSearch() override { g_pNodeRegistry = nullptr; }

    TRoadNode* N(size_t i) const { return network.Nodes()[i].get(); }
    TRoadEdge* E(size_t i) const { return network.Edges()[i].get(); }
    std::vector<uint32_t> Numbers(const std::vector<TRoadNode*>& path) const
    {
        std::vector<uint32_t> out;
        for (const TRoadNode* node : path)
            out.push_back(static_cast<uint32_t>(node->number));
        return out;
    }
    // Places a standing bridge entity on node `i`.
    void StandBridge(size_t i)
    {
        bridges.push_back(std::make_unique<CEnt>());
        bridges.back()->kind = N(i)->kind;
        N(i)->entity = bridges.back().get();
    }

    CNodeRegistry registry;
    CRoadNetwork network;
    std::vector<std::unique_ptr<CEnt>> bridges;
};

// Random graphs on a coarse lattice (so equal distances to the goal are common), some edges
// without polylines, bounds that leave some nodes and edges out, and bridges of every state.
TEST_F(RouteSearch, EqualsTheSortedListFormOnGeneratedGraphs)
{
    std::mt19937 random(20260);
    int routesFound = 0;
    for (int graph = 0; graph < 40; ++graph)
    {
        CRoadNetwork generated;
        std::vector<TNodeSpec> nodes;
        std::vector<std::pair<uint32_t, uint32_t>> edges;
        const uint32_t count = 10 + random() % 40;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t kind = random() % 10;
            nodes.push_back({static_cast<float>(random() % 12) * 1000.0f, static_cast<float>(random() % 12) * 1000.0f,
                             kind == 0 ? "BRIDGE_LIGHT" : "UNKNOWN"});
        }
        for (uint32_t i = 1; i < count; ++i)
            edges.emplace_back(random() % i, i);
        for (uint32_t i = 0; i < count; ++i)
            edges.emplace_back(random() % count, random() % count);
        ASSERT_EQ(LoadGraph(generated, nodes, edges), 0);
        for (const auto& edge : generated.Edges())
            if (random() % 3 != 0)
            {
                const TVec3 a = edge->a->position, b = edge->b->position;
                const float bend = static_cast<float>(random() % 3000) - 1500.0f;
                edge->points = {a, {(a.x + b.x) * 0.5f + bend, (a.y + b.y) * 0.5f, 0.0f}, b};
            }
        std::vector<std::unique_ptr<CEnt>> standing;
        for (const auto& node : generated.Nodes())
            if (node->kind == ENT_BRIDGE_LIGHT && random() % 2 == 0)
            {
                standing.push_back(std::make_unique<CEnt>());
                standing.back()->kind = ENT_BRIDGE_LIGHT;
                standing.back()->dead = random() % 3 == 0 ? 1 : 0;
                node->entity = standing.back().get();
            }
        const TRectF bounds = graph % 2 == 0 ? kWide : TRectF{0.0f, 0.0f, 10000.0f, 11000.0f};
        for (int pair = 0; pair < 30; ++pair)
        {
            TRoadNode* start = generated.Nodes()[random() % count].get();
            TRoadNode* goal = generated.Nodes()[random() % count].get();
            std::vector<TRoadNode*> ours, literal;
            float ourLength = 0.0f, literalLength = 0.0f;
            FindRouteBetweenNodes(generated, bounds, start, goal, ours, &ourLength);
            LiteralSearch(generated, bounds, start, goal, literal, literalLength);
            ASSERT_EQ(ours, literal) << "graph " << graph << " pair " << pair;
            ASSERT_EQ(ourLength, literalLength);
            routesFound += ourLength < kNoRouteLength ? 1 : 0;
        }
    }
    EXPECT_GT(routesFound, 100) << "the graphs exercise found routes, not only failures";
}

TEST_F(RouteSearch, BetweenNodesKeepsToBoundsTiesAndBridges)
{
    // 0 (0,0) - 1 (1000,0) - 2 (2000,0); 0 - 3 (0,1000) - 2; 4 bridge (3000,0) joined to 2.
    ASSERT_EQ(LoadGraph(network, {{0, 0}, {1000, 1000}, {2000, 0}, {1000, -1000}, {3000, 0, "BRIDGE_HEAVY"}, {4000, 0}},
                        {{0, 1}, {0, 3}, {1, 2}, {3, 2}, {2, 4}, {4, 5}}),
              0);
    StraightPolylines(network);
    std::vector<TRoadNode*> path;
    float length = 0.0f;

    FindRouteBetweenNodes(network, kWide, N(1), N(1), path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{1}));
    EXPECT_EQ(length, 0.0f);
    FindRouteBetweenNodes(network, kWide, N(1), nullptr, path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{1}));
    EXPECT_EQ(length, kNoRouteLength);

    // 1 and 3 lie at the same distance from 2: the one queued first (by edge order, 1) wins.
    FindRouteBetweenNodes(network, kWide, N(0), N(2), path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(length, 2.0f * std::hypot(1000.0f, 1000.0f));

    // A bridge without entity, as goal, fails at once; as a way, it is never crossed.
    FindRouteBetweenNodes(network, kWide, N(2), N(4), path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{2}));
    EXPECT_EQ(length, kNoRouteLength);
    FindRouteBetweenNodes(network, kWide, N(0), N(5), path, &length);
    EXPECT_EQ(length, kNoRouteLength);
    StandBridge(4);
    FindRouteBetweenNodes(network, kWide, N(0), N(5), path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{0, 1, 2, 4, 5}));
    bridges.back()->dead = 1;
    FindRouteBetweenNodes(network, kWide, N(0), N(5), path, &length);
    EXPECT_EQ(length, kNoRouteLength);
    bridges.back()->dead = 0;

    // Bounds x in [0, 4000): node 5 on the right border is never reached; [0, ...) keeps 0.
    const TRectF bounds{0.0f, -2000.0f, 4000.0f, 4000.0f};
    FindRouteBetweenNodes(network, bounds, N(0), N(5), path, &length);
    EXPECT_EQ(length, kNoRouteLength);
    FindRouteBetweenNodes(network, bounds, N(0), N(4), path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{0, 1, 2, 4}));
    // Upper border y = 1000 excludes node 1: the way goes round by 3.
    FindRouteBetweenNodes(network, TRectF{0.0f, -2000.0f, 4000.0f, 3000.0f}, N(0), N(2), path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{0, 3, 2}));
}

TEST_F(RouteSearch, AnEdgeWhoseMiddleLiesOutsideIsNeverUsed)
{
    // Both ends of 0-1 lie inside; its polyline bows out above y = 2000.
    ASSERT_EQ(LoadGraph(network, {{0, 0}, {2000, 0}, {1000, -1000}}, {{0, 1}, {0, 2}, {2, 1}}), 0);
    StraightPolylines(network);
    const TRectF bounds{-10.0f, -2000.0f, 3000.0f, 4000.0f};
    E(0)->points = {{0, 0, 0}, {1000, 3000, 0}, {2000, 0, 0}};
    std::vector<TRoadNode*> path;
    float length = 0.0f;
    FindRouteBetweenNodes(network, bounds, N(0), N(1), path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{0, 2, 1}));
    // Not traced yet, the edge's middle is between its nodes, inside: it is used (and no point
    // of an empty polyline is read).
    E(0)->points.clear();
    FindRouteBetweenNodes(network, bounds, N(0), N(1), path, &length);
    EXPECT_EQ(Numbers(path), (std::vector<uint32_t>{0, 1}));
}

// A chain 0 - 1 - 2 - 3 - 4 along x with a bridge at 2 in some cases, each edge of 5 points.
class RoutePositions : public RouteSearch
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(LoadGraph(network, {{0, 0}, {1000, 0}, {2000, 0, "BRIDGE_LIGHT"}, {3000, 0}, {4000, 0}, {9000, 9000}},
                            {{0, 1}, {1, 2}, {2, 3}, {4, 3}, {5, 5}}),
                  0);
        StraightPolylines(network, 5);
        StandBridge(2);
    }
    TRoute Route(TRoadPos from, TRoadPos to, float& length)
    {
        TRoute route;
        FindRouteBetweenPositions(network, kWide, from, to, route, &length);
        return route;
    }
};

TEST_F(RoutePositions, SameAndNeighbouringEdgesAndBridgeEnds)
{
    float length = 0.0f;
    TRoute route = Route({E(0), 1}, {E(0), 3}, length);
    EXPECT_EQ(route.nodes, (std::vector<uint32_t>{0, 1}));
    EXPECT_FLOAT_EQ(length, 500.0f);
    EXPECT_EQ(route.flag, 1) << "one edge";
    route = Route({E(0), 3}, {E(0), 1}, length);
    EXPECT_EQ(route.nodes, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(route.directions, (std::vector<uint8_t>{0}));

    route = Route({E(0), 1}, {E(1), 2}, length);
    EXPECT_EQ(route.nodes, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(length, 750.0f + 500.0f);
    EXPECT_EQ(route.edges, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(route.flag, 0);

    // The goal at the bridge's end of its edge, or across it on the next edge, once it is down.
    bridges.back()->dead = 1;
    for (const auto& [from, to] : {std::pair<TRoadPos, TRoadPos>{{E(1), 1}, {E(1), 4}}, {{E(1), 1}, {E(2), 2}}})
    {
        route = Route(from, to, length);
        EXPECT_TRUE(route.edges.empty());
        EXPECT_EQ(route.flag, 1);
        EXPECT_EQ(length, kUnknownRouteLength);
    }
}

TEST_F(RoutePositions, FourPairsRefusalsAndTheDroppedFirstEdge)
{
    float length = 0.0f;
    // From the middle of 0-1 to the middle of 4-3: nodes 0..4, edges under both ends kept.
    TRoute route = Route({E(0), 2}, {E(3), 2}, length);
    EXPECT_EQ(route.nodes, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(route.directions, (std::vector<uint8_t>{1, 1, 1, 0}));
    EXPECT_FLOAT_EQ(length, 500.0f + 2000.0f + 500.0f);
    EXPECT_FLOAT_EQ(route.Length(network), 3000.0f);
    EXPECT_EQ(route.flag, 0);
    EXPECT_TRUE(route.StartsAt(*N(0), 2));
    EXPECT_FALSE(route.StartsAt(*N(0), 3));
    EXPECT_FALSE(route.StartsAt(*N(1), 2));

    // The start on node 1 (the last point of 0-1): the way back over 0-1 is dropped.
    route = Route({E(0), 4}, {E(3), 2}, length);
    EXPECT_EQ(route.nodes, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(route.startIndex, 0);
    EXPECT_EQ(route.flag, 1);
    EXPECT_FLOAT_EQ(route.Length(network), 2500.0f);

    // No way to the lone loop at 5: the first pair is kept, with both end distances.
    route = Route({E(0), 2}, {E(4), 0}, length);
    EXPECT_FLOAT_EQ(length, kNoRouteLength + 500.0f + 0.0f);
    EXPECT_EQ(route.nodes, (std::vector<uint32_t>{0}));
    EXPECT_TRUE(route.edges.empty());
    EXPECT_EQ(route.flag, 1);

    // Positions off their polyline or off the bounds give no route.
    const std::pair<TRoadPos, TRoadPos> refused[] = {
        {{E(0), 2}, {E(3), 5}}, {{E(0), -1}, {E(3), 2}}, {{nullptr, 0}, {E(3), 2}}, {{E(0), 2}, {nullptr, 0}}};
    for (const auto& [from, to] : refused)
    {
        route = Route(from, to, length);
        EXPECT_TRUE(route.nodes.empty());
        EXPECT_EQ(route.flag, 1);
        EXPECT_EQ(length, kUnknownRouteLength);
    }
    route.nodes = {9};
    FindRouteBetweenPositions(network, TRectF{0, -10, 3000, 20}, {E(0), 2}, {E(3), 2}, route, &length);
    EXPECT_TRUE(route.nodes.empty());
    EXPECT_EQ(length, kUnknownRouteLength);
}

TEST_F(RoutePositions, EdgesStopAtAGapAndTheNextTargetSkipsImpassableCells)
{
    TRoute route;
    route.BuildEdges({N(0), N(1), N(3), N(4)}, 1, 2);
    EXPECT_EQ(route.nodes, (std::vector<uint32_t>{0, 1, 3, 4}));
    EXPECT_EQ(route.edges, (std::vector<uint32_t>{0}));
    EXPECT_EQ(route.flag, 1);

    route.BuildEdges({N(0), N(1), N(2)}, 1, 3);
    TCellFlagGrid cells;
    cells.cellWidth = cells.cellHeight = 100.0f;
    cells.originX = cells.originY = -50.0f;
    EXPECT_FLOAT_EQ(route.NextTarget(network, cells).x, 750.0f) << "end index 3 on the first edge";
    // Points 750 and 1000 (cells 8 and 10) impassable: the index moves on into the next edge.
    cells.cells[8] = cells.cells[10] = TCellFlagGrid::kImpassableBit;
    EXPECT_FLOAT_EQ(route.NextTarget(network, cells).x, 1250.0f);
    EXPECT_EQ(route.nodes, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(route.endIndex, 1);
    cells.cells.assign(cells.cells.size(), TCellFlagGrid::kImpassableBit);
    const TVec3 none = route.NextTarget(network, cells);
    EXPECT_TRUE(route.edges.empty());
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);

    // A route put together with a direction short reads only the edges that have one.
    TRoute odd{{0, 1, 2}, {0, 1}, {1}, 0, 4, 0};
    EXPECT_FLOAT_EQ(odd.Length(network), 1000.0f);
    EXPECT_FLOAT_EQ(odd.NextTarget(network, cells).x, 0.0f);
}

// A saved route is taken only when it fits the network it is read for.
TEST_F(RoutePositions, DamagedSavedRoutesFailAndChangeNothing)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    TRoute good;
    good.BuildEdges({N(0), N(1), N(2)}, 1, 3);
    struct TCase
    {
        const char* what;
        std::function<void(TRoute&)> damage;
    } cases[] = {
        {"sound", [](TRoute&) {}},
        {"node number past the table", [](TRoute& r) { r.nodes[2] = 6; }},
        {"edge number past the table", [](TRoute& r) { r.edges[1] = 5; }},
        {"edge that does not join its nodes", [](TRoute& r) { r.edges[1] = 3; }},
        {"direction against the edge", [](TRoute& r) { r.directions[1] = 0; }},
        {"direction byte 2", [](TRoute& r) { r.directions[0] = 2; }},
        {"a direction short", [](TRoute& r) { r.directions.pop_back(); }},
        {"more edges than node pairs", [](TRoute& r) { r.nodes.pop_back(); }},
        {"start index off the polyline", [](TRoute& r) { r.startIndex = 5; }},
        {"negative end index", [](TRoute& r) { r.endIndex = -1; }},
    };
    for (const TCase& c : cases)
    {
        TRoute saved = good;
        c.damage(saved);
        {
            CSaveStream out;
            ASSERT_EQ(out.OpenWrite("R.DAT", nullptr, 0), 0);
            saved.Save(out);
            ASSERT_EQ(out.Close(), 0);
        }
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("R.DAT"), 0);
        TRoute back;
        const bool sound = std::string(c.what) == "sound";
        EXPECT_EQ(back.Load(in, &network), sound ? 0 : 1) << c.what;
        EXPECT_EQ(in.Failed(), !sound) << c.what;
        EXPECT_EQ(back, sound ? good : TRoute{}) << c.what;
    }
}

TEST_F(RoutePositions, TheGridFindsNodesAndTheNearestRoadPoint)
{
    CLogicGrid grid;
    grid.Init(TRectF{-5000.0f, -5000.0f, 20000.0f, 20000.0f});
    grid.FileRoadNodes(CRoadLogicSource(network));
    grid.FileRoads(CRoadLogicSource(network));
    std::vector<const TRoadNode*> found{N(5)};
    grid.FindRoadNodesInRadius(1500.0f, 0.0f, 500.0f, found);
    EXPECT_EQ(found, (std::vector<const TRoadNode*>{N(5), N(1), N(2)})) << "appended, border included";

    struct TCase
    {
        float x, y, radius;
        bool found;
        int edge, index;
    } cases[] = {
        {260.0f, 10.0f, 100.0f, true, 0, 1},    // nearest to point 1 (250)
        {380.0f, 10.0f, 100.0f, true, 0, 1},    // the middle of 250-500 is nearer than both points
        {1000.0f, 0.0f, 100.0f, true, 0, 4},    // node 1's point on both edges: the first visited
        {1000.0f, 100.0f, 100.0f, false, 0, 0}, // exactly at the radius: not within
    };
    for (const TCase& c : cases)
    {
        TRoadPos pos;
        float distanceSq = 0.0f;
        EXPECT_EQ(grid.FindNearestRoadPoint(c.x, c.y, c.radius, pos, &distanceSq), c.found) << c.x;
        if (c.found)
        {
            EXPECT_EQ(pos.edge, E(c.edge)) << c.x;
            EXPECT_EQ(pos.index, c.index) << c.x;
        }
        else
            EXPECT_EQ(distanceSq, c.radius * c.radius);
    }
}

// The demo map's roads: every pair of towns joined by a road route (its bridges standing).
TEST(DemoRoads, RoutesJoinEveryPairOfTowns)
{
    const std::string pack = TestSupport::RunDir() + "/DATA.PACK";
    if (!std::filesystem::exists(pack))
        GTEST_SKIP() << "no data build in " << TestSupport::RunDir();
    CPackFile file;
    ASSERT_EQ(file.Open(pack.c_str()), 0);
    CPackFile* previous = g_pPackFile;
    g_pPackFile = &file;
    CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    InitNameTables();
    {
        CRoadNetwork roads;
        ASSERT_EQ(roads.Load("Roads.DAT", nullptr), 0);
        std::vector<std::unique_ptr<CEnt>> standing;
        std::vector<TRoadNode*> towns;
        for (const auto& node : roads.Nodes())
        {
            if (node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY)
            {
                standing.push_back(std::make_unique<CEnt>());
                standing.back()->kind = node->kind;
                node->entity = standing.back().get();
            }
            if (node->kind == ENT_CITY || node->kind == ENT_TOWN)
                towns.push_back(node.get());
        }
        ASSERT_GE(towns.size(), 20u);
        // No playing area: the nodes' own extent, a little widened, stands for the map.
        TRectF bounds{roads.Nodes()[0]->position.x, roads.Nodes()[0]->position.y, 0.0f, 0.0f};
        for (const auto& node : roads.Nodes())
        {
            bounds.w = std::max(bounds.w, node->position.x - bounds.x);
            bounds.h = std::max(bounds.h, node->position.y - bounds.y);
            const float x = std::min(bounds.x, node->position.x), y = std::min(bounds.y, node->position.y);
            bounds.w += bounds.x - x;
            bounds.h += bounds.y - y;
            bounds.x = x;
            bounds.y = y;
        }
        bounds = {bounds.x - 1.0f, bounds.y - 1.0f, bounds.w + 2.0f, bounds.h + 2.0f};
        std::vector<TRoadNode*> path;
        for (size_t i = 0; i < towns.size(); ++i)
            for (size_t j = i + 1; j < towns.size(); ++j)
            {
                float length = 0.0f;
                FindRouteBetweenNodes(roads, bounds, towns[i], towns[j], path, &length);
                EXPECT_LT(length, kNoRouteLength) << towns[i]->number << " to " << towns[j]->number;
                EXPECT_EQ(path.back(), towns[j]);
            }
    }
    g_pNodeRegistry = nullptr;
    g_pPackFile = previous;
}
} // namespace
