// Speed of the road route search: FindRouteBetweenNodes over every pair of cities and towns of
// the demo roads file (from the run folder's DATA.PACK, its bridges standing; skipped with a
// message without it) and over 200 node pairs of a generated 10,000-node road graph, beside
// Boost.Graph's A* search on the same graphs (edges weighted by their nodes' straight distance,
// the straight distance to the goal as its estimate). The greedy search is not a shortest-path
// search: the summary prints the time ratios and, beside them, the summed lengths of our routes
// and of A*'s shortest ones.
#include "Game/Logistics/RouteSearch.h"
#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/PackFile.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = 100; // the generated graph: a 100 x 100 lattice, 10,000 nodes
constexpr float kSpacing = 2000.0f;
const TRectF kBounds{-1.0e7f, -1.0e7f, 2.0e7f, 2.0e7f};

float Dist(const TRoadNode& a, const TRoadNode& b)
{
    return std::hypot(b.position.x - a.position.x, b.position.y - a.position.y);
}

// The road graph as Boost.Graph holds it: node numbers as vertices, straight lengths as weights.
using TBoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                          boost::property<boost::edge_weight_t, float>>;
using TBoostVertex = boost::graph_traits<TBoostGraph>::vertex_descriptor;

TBoostGraph BoostGraphOf(const CRoadNetwork& network)
{
    TBoostGraph graph(network.Nodes().size());
    for (const std::unique_ptr<TRoadEdge>& edge : network.Edges())
        boost::add_edge(edge->a->number, edge->b->number, Dist(*edge->a, *edge->b), graph);
    return graph;
}

// A*'s estimate: the straight distance to the goal.
class CStraightToGoal : public boost::astar_heuristic<TBoostGraph, float>
{
public:
    CStraightToGoal(const CRoadNetwork& network, const TRoadNode& goal) : m_network(network), m_goal(goal) {}
    float operator()(TBoostVertex v) const { return Dist(*m_network.Nodes()[v], m_goal); }

private:
    const CRoadNetwork& m_network;
    const TRoadNode& m_goal;
};

// Boost.Graph ends an A* search early only by throwing from its visitor: this is its signal that
// the goal was taken from the open list.
struct TGoalReached
{
};
class CStopAtGoal : public boost::default_astar_visitor
{
public:
    explicit CStopAtGoal(TBoostVertex goal) : m_goal(goal) {}
    void examine_vertex(TBoostVertex v, const TBoostGraph&) const
    {
        if (v == m_goal)
            throw TGoalReached{};
    }

private:
    TBoostVertex m_goal;
};

// The shortest route's length from start to goal by Boost's A*; kNoRouteLength without one.
float BoostAStar(const TBoostGraph& graph, const CRoadNetwork& network, const TRoadNode& start, const TRoadNode& goal,
                 std::vector<float>& distance)
{
    distance.assign(network.Nodes().size(), std::numeric_limits<float>::infinity());
    try
    {
        boost::astar_search(graph, start.number, CStraightToGoal(network, goal),
                            boost::visitor(CStopAtGoal(goal.number))
                                .distance_map(boost::make_iterator_property_map(
                                    distance.begin(), boost::get(boost::vertex_index, graph))));
    }
    catch (const TGoalReached&)
    {
        return distance[goal.number];
    }
    return kNoRouteLength;
}

struct TGraph
{
    CRoadNetwork network;
    TBoostGraph boostGraph;
    std::vector<std::pair<TRoadNode*, TRoadNode*>> pairs;
    std::vector<std::unique_ptr<CEnt>> bridges;
    std::string missing; // why the graph is not there, when it is not
    double ours = 0.0, shortest = 0.0;

    // Sums both searches' lengths over the pairs that have a route.
    void Measure()
    {
        boostGraph = BoostGraphOf(network);
        std::vector<TRoadNode*> path;
        std::vector<float> best;
        for (const auto& [a, b] : pairs)
        {
            float length = 0.0f;
            FindRouteBetweenNodes(network, kBounds, a, b, path, &length);
            const float minimum = BoostAStar(boostGraph, network, *a, *b, best);
            if (length < kNoRouteLength && minimum < kNoRouteLength)
            {
                ours += length;
                shortest += minimum;
            }
        }
    }
};

void BuildDemo(TGraph& g)
{
    static CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    InitNameTables();
    static CPackFile pack;
    if (!std::filesystem::exists("DATA.PACK") || pack.Open("DATA.PACK") != 0)
    {
        g.missing = "no DATA.PACK in the run folder";
        return;
    }
    g_pPackFile = &pack;
    if (g.network.Load("Roads.DAT", nullptr) != 0 || g.network.Nodes().empty())
        g.missing = "no roads in DATA.PACK";
    std::vector<TRoadNode*> towns;
    for (const auto& node : g.network.Nodes())
    {
        if (node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY)
        {
            g.bridges.push_back(std::make_unique<CEnt>());
            g.bridges.back()->kind = node->kind;
            node->entity = g.bridges.back().get();
        }
        if (node->kind == ENT_CITY || node->kind == ENT_TOWN)
            towns.push_back(node.get());
    }
    for (size_t i = 0; i < towns.size(); ++i)
        for (size_t j = i + 1; j < towns.size(); ++j)
            g.pairs.emplace_back(towns[i], towns[j]);
    g.Measure();
}

// A jittered lattice with most of its sides and some diagonals as roads.
void BuildGenerated(TGraph& g)
{
    InitNameTables();
    std::mt19937 random(10000);
    std::uniform_real_distribution<float> jitter(-600.0f, 600.0f);
    std::vector<TRoadsFileNode> nodes(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i)
    {
        const float x = static_cast<float>(i % kSide) * kSpacing + jitter(random);
        const float y = static_cast<float>(i / kSide) * kSpacing + jitter(random);
        nodes[static_cast<size_t>(i)].position = {x, y, 0.0f};
    }
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    for (uint32_t i = 0; i < kSide * kSide; ++i)
    {
        const uint32_t x = i % kSide, y = i / kSide;
        if (x + 1 < kSide && random() % 5 != 0)
            edges.emplace_back(i, i + 1);
        if (y + 1 < kSide && random() % 5 != 0)
            edges.emplace_back(i, i + kSide);
        if (x + 1 < kSide && y + 1 < kSide && random() % 6 == 0)
            edges.emplace_back(i, i + kSide + 1);
    }
    LoadRoadsFromBytes(g.network, EncodeRoadsFile(1, nodes, edges), nullptr);
    const auto& loaded = g.network.Nodes();
    for (int i = 0; i < 200; ++i)
        g.pairs.emplace_back(loaded[random() % loaded.size()].get(), loaded[random() % loaded.size()].get());
    g.Measure();
}

// The graphs, built once on first use.
template <void (*TBuild)(TGraph&)> TGraph& Built()
{
    static TGraph graph;
    static const bool built = (TBuild(graph), true);
    (void)built;
    return graph;
}
TGraph& Demo()
{
    return Built<BuildDemo>();
}
TGraph& Generated()
{
    return Built<BuildGenerated>();
}

void Ours(benchmark::State& state, TGraph& graph)
{
    if (!graph.missing.empty())
    {
        state.SkipWithError(graph.missing.c_str());
        return;
    }
    std::vector<TRoadNode*> path;
    for (auto _ : state)
        for (const auto& [a, b] : graph.pairs)
        {
            float length = 0.0f;
            FindRouteBetweenNodes(graph.network, kBounds, a, b, path, &length);
            benchmark::DoNotOptimize(length);
        }
    state.counters["pairs"] = static_cast<double>(graph.pairs.size());
}

void BoostAStarSearch(benchmark::State& state, TGraph& graph)
{
    if (!graph.missing.empty())
    {
        state.SkipWithError(graph.missing.c_str());
        return;
    }
    std::vector<float> best;
    for (auto _ : state)
        for (const auto& [a, b] : graph.pairs)
            benchmark::DoNotOptimize(BoostAStar(graph.boostGraph, graph.network, *a, *b, best));
    state.counters["pairs"] = static_cast<double>(graph.pairs.size());
}

void OursDemo(benchmark::State& state)
{
    Ours(state, Demo());
}
void AStarDemo(benchmark::State& state)
{
    BoostAStarSearch(state, Demo());
}
void OursGenerated(benchmark::State& state)
{
    Ours(state, Generated());
}
void AStarGenerated(benchmark::State& state)
{
    BoostAStarSearch(state, Generated());
}
BENCHMARK(OursDemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(AStarDemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursGenerated)->Unit(benchmark::kMicrosecond);
BENCHMARK(AStarGenerated)->Unit(benchmark::kMicrosecond);

void Summarise(const CRatioReporter& reporter, const char* name, const char* ours, const char* astar,
               const TGraph& graph)
{
    if (!graph.missing.empty())
    {
        std::printf("%s: skipped (%s).\n", name, graph.missing.c_str());
        return;
    }
    std::printf("%s: %zu pairs; our search takes %.2f times Boost's A* time (goal: at most 1.0); "
                "route lengths: ours %.0f vs A*'s shortest %.0f (%.3f).\n",
                name, graph.pairs.size(), TimeRatio(reporter, astar, ours), graph.ours, graph.shortest,
                graph.shortest > 0.0 ? graph.ours / graph.shortest : 0.0);
}
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(argc, argv,
                                   [](const CRatioReporter& reporter)
                                   {
                                       Summarise(reporter, "demo roads", "OursDemo", "AStarDemo", Demo());
                                       Summarise(reporter, "generated 10,000 nodes", "OursGenerated", "AStarGenerated",
                                                 Generated());
                                   });
}
