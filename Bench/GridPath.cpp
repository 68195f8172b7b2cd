// Speed of the route planner's grid search: FindGridPath between pairs of points whose straight
// line is blocked, on windows of the battle's attribute grid (TerrainAttr.DAT from the run
// folder's DATA.PACK, infantry's and tanks' masks; skipped with a message without it) and on a
// random grid, beside Boost.Graph's astar_search over the same window of free cells (the same
// step cost and the same estimate). Found-or-not and the step counts must agree (tie-breaks may
// pick other paths of the same length); the summary prints the disagreements and time ratios.
// Also the heap beside the sorted open list it reproduces, and ordering 5,000 road candidates
// beside the bubble sort they were once ordered with.
#include "Base/DataFile.h"
#include "Base/NameTables.h"
#include "Base/PackFile.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/RoutePlanner.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using TBoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                          boost::property<boost::edge_weight_t, float>>;
using TBoostVertex = boost::graph_traits<TBoostGraph>::vertex_descriptor;

// Thrown by the goal visitor to leave Boost's search, which has no early exit of its own; it
// carries nothing because the path is read from the caller's parent array.
struct TFoundGoal
{
};

// Stops the search when the goal is taken from the queue, not when it is first discovered. By then
// its parent link is final, because the estimate never drops by more than one between neighbours
// while a step costs 0.95 of a cell width.
class CGoalVisitor : public boost::default_astar_visitor
{
public:
    explicit CGoalVisitor(TBoostVertex goal) : m_goal(goal) {}
    void examine_vertex(TBoostVertex v, const TBoostGraph&)
    {
        if (v == m_goal)
            throw TFoundGoal{};
    }

private:
    TBoostVertex m_goal;
};

// The window around one pair's goal as a Boost graph: a vertex per window cell, an edge between
// side neighbours whose cells are both free, weighted with the planner's step cost.
struct TWindowGraph
{
    TBoostGraph graph;
    // Half-width of the window in cells: the window spans 2r + 1 cells each way and is centred on
    // the goal, not on the start.
    int32_t r = 0;
    TBoostVertex start = 0, goal = 0;
    std::vector<float> estimate; // distance to the goal in cells, per vertex
};

struct TPair
{
    // World positions, as the planner takes them; the window holds the same pair as graph
    // vertices.
    TVec2 from, to;
    TWindowGraph window;
};

// One grid with its pairs and the outcome of comparing both searches on them. The cases are
// function statics, since the benchmark library may call a benchmark function several times and
// the graphs are costly to build.
struct TCase
{
    std::unique_ptr<CTerrainAttrMap> cells = std::make_unique<CTerrainAttrMap>();
    // A cell is blocked when it has any of these bits. The default serves the random grid; Terrain
    // sets its own.
    uint8_t mask = 0x40;
    std::vector<TPair> pairs;
    // Why the case can't run, empty when it can. Once set it also stops Terrain from trying to
    // load again.
    std::string missing;
    // Counted once while the pairs are made, outside the timed loops.
    int disagreements = 0;
    int found = 0;
};

// Boost's search on a window: the steps of the path found, -1 when none.
int32_t AStarSteps(const TWindowGraph& w)
{
    // Declared outside the try block so that the parent links outlive the exception that ends a
    // successful search.
    std::vector<TBoostVertex> parents(boost::num_vertices(w.graph));
    std::vector<float> distances(boost::num_vertices(w.graph));
    try
    {
        // The estimate is in cells but a step costs metres, so it stays far below the true cost
        // and the path found is a shortest one. With 100 m cells, a goal three cells away in a
        // straight line is estimated at 3 against a real cost of 285.
        boost::astar_search(
            w.graph, w.start, [&](TBoostVertex v) { return w.estimate[v]; },
            boost::predecessor_map(parents.data()).distance_map(distances.data()).visitor(CGoalVisitor(w.goal)));
    }
    catch (const TFoundGoal&)
    {
        // Walks the parent links back from the goal, counting edges rather than cells; a start in
        // the goal's own cell gives 0.
        int32_t steps = 0;
        for (TBoostVertex v = w.goal; v != w.start; v = parents[v])
            ++steps;
        return steps;
    }
    // Reached when the queue ran empty without meeting the goal.
    return -1;
}

TWindowGraph MakeWindow(const CTerrainAttrMap& cells, const TVec2& from, const TVec2& to, uint8_t mask, int32_t r)
{
    TWindowGraph w;
    w.r = r;
    const int32_t width = 2 * r + 1;
    const TPointI goal = cells.grid.WorldToCell(to.x, to.y), start = cells.grid.WorldToCell(from.x, from.y);
    w.graph = TBoostGraph(static_cast<size_t>(width * width));
    // Row by row from the corner at (-r, -r). With r = 2 the width is 5, so (-2, -2) is vertex 0,
    // the goal at (0, 0) is 12 and (2, 2) is 24.
    const auto index = [&](int32_t dx, int32_t dy) { return static_cast<TBoostVertex>((dy + r) * width + dx + r); };
    const auto free = [&](int32_t dx, int32_t dy) {
        return (cells.grid.GetCellByte({goal.x + dx, goal.y + dy}) & mask) == 0;
    };
    const float step = cells.grid.cellWidth * 0.95f;
    w.estimate.resize(static_cast<size_t>(width * width));
    for (int32_t dy = -r; dy <= r; ++dy)
        for (int32_t dx = -r; dx <= r; ++dx)
        {
            // Set before the blocked test, so the array has a value for each vertex. Blocked cells
            // stay in the graph without edges, which keeps the index formula valid.
            w.estimate[index(dx, dy)] = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (!free(dx, dy))
                continue;
            // Looking only towards +x and +y adds each undirected edge once. The bound matters: at
            // dx = r the next index would be the first cell of the following row.
            if (dx < r && free(dx + 1, dy))
                boost::add_edge(index(dx, dy), index(dx + 1, dy), step, w.graph);
            if (dy < r && free(dx, dy + 1))
                boost::add_edge(index(dx, dy), index(dx, dy + 1), step, w.graph);
        }
    w.goal = index(0, 0);
    w.start = index(start.x - goal.x, start.y - goal.y);
    return w;
}

// Pairs within the window of each other whose straight line is blocked and whose ends are free.
void MakePairs(TCase& c, std::mt19937& random, const TRectF& area, int count)
{
    CRoutePlanner planner;
    planner.Init(c.cells->grid.cellWidth);
    const int32_t r = planner.WindowCells();
    // The 0.9 leaves a margin so that the start falls inside the goal's window. With r = 20 and
    // 100 m cells, an offset is at most 1,800 m, or 18 cells, on each axis.
    const float reach = static_cast<float>(r) * c.cells->grid.cellWidth * 0.9f;
    std::uniform_real_distribution<float> x(area.x, area.x + area.w), y(area.y, area.y + area.h);
    std::uniform_real_distribution<float> offset(-reach, reach);
    // The number of draws is bounded, 8,000 for 40 pairs, so a grid with few blocked lines yields
    // fewer pairs instead of looping forever.
    for (int tries = 0; tries < count * 200 && static_cast<int>(c.pairs.size()) < count; ++tries)
    {
        const TVec2 from{x(random), y(random)};
        const TVec2 to{from.x + offset(random), from.y + offset(random)};
        // A blocked end would be a vertex without edges, and a free straight line needs no search,
        // so both kinds are drawn again.
        if ((c.cells->grid.GetByteAt(from.x, from.y) & c.mask) || (c.cells->grid.GetByteAt(to.x, to.y) & c.mask) ||
            c.cells->IsSegmentFree(from, to, c.mask, false, nullptr))
            continue;
        c.pairs.push_back({from, to, MakeWindow(*c.cells, from, to, c.mask, r)});
    }
    for (const TPair& pair : c.pairs)
    {
        const bool ours = planner.FindGridPath(*c.cells, pair.from, pair.to, c.mask).has_value();
        const int32_t steps = AStarSteps(pair.window);
        c.found += ours ? 1 : 0;
        // Two failed searches agree: false against -1 >= 0. Step counts are compared only when the
        // planner found a path, and PathSteps is read before the next pair's search replaces it.
        if (ours != (steps >= 0) || (ours && planner.PathSteps() != steps))
            ++c.disagreements;
    }
}

TCase& Terrain(uint8_t mask)
{
    // One case per mask, each built on its first request; any mask other than 0x40 gets the second
    // one.
    static TCase infantry, tanks;
    TCase& c = mask == 0x40 ? infantry : tanks;
    if (!c.pairs.empty() || !c.missing.empty())
        return c;
    c.mask = mask;
    InitNameTables();
    // Static because g_pPackFile keeps pointing at it after this call. The second mask then finds
    // the pack already open.
    static CPackFile pack;
    if (!g_pPackFile)
    {
        if (!std::filesystem::exists("DATA.PACK") || pack.Open("DATA.PACK") != 0)
        {
            c.missing = "no DATA.PACK in the run folder";
            return c;
        }
        g_pPackFile = &pack;
    }
    TDataFile file;
    // Sized before the read, since ReadDataFile fills exactly this many bytes in place.
    std::vector<uint8_t> bytes(kTerrainAttrBytes);
    if (OpenDataFileInDir(file, kTerrainAttrFolder, kTerrainAttrFileName) != 0 ||
        ReadDataFile(file, bytes.size(), bytes.data()) != 0)
    {
        c.missing = "no TerrainAttr.DAT in DATA.PACK";
        return c;
    }
    CloseDataFile(file);
    c.cells->grid.cells = std::move(bytes);
    c.cells->grid.cellWidth = c.cells->grid.cellHeight = 400000.0f / TCellFlagGrid::kSize;
    // Seeded with the mask: the pairs are the same in each run but differ between infantry and
    // tanks.
    std::mt19937 random(mask);
    // Starting points keep 20 km from the edges of the 400 km map.
    MakePairs(c, random, {20000.0f, 20000.0f, 360000.0f, 360000.0f}, 40);
    return c;
}

TCase& RandomGrid()
{
    static TCase c;
    if (!c.pairs.empty())
        return c;
    std::mt19937 random(2048);
    c.cells->grid.cellWidth = c.cells->grid.cellHeight = 100.0f;
    // About 30 % of the cells get the bit that the default mask blocks; 0x01 lies outside that
    // mask and counts as free. The fixed seed and this order of draws, cells first and then pairs,
    // make the case repeatable.
    for (uint8_t& cell : c.cells->grid.cells)
        cell = random() % 100 < 30 ? 0x40 : 0x01;
    MakePairs(c, random, {20000.0f, 20000.0f, 160000.0f, 160000.0f}, 40);
    return c;
}

// Times the planner over all pairs of a case, so one iteration is up to 40 searches, as in
// RunAStar. The case is an argument and is therefore built before timing starts.
void RunOurs(benchmark::State& state, TCase& c, CRoutePlanner::EOpenList kind)
{
    if (!c.missing.empty() || c.pairs.empty())
    {
        state.SkipWithError(c.missing.empty() ? "no pairs" : c.missing.c_str());
        return;
    }
    CRoutePlanner planner;
    planner.SetOpenList(kind);
    for (auto _ : state)
        for (const TPair& pair : c.pairs)
            benchmark::DoNotOptimize(planner.FindGridPath(*c.cells, pair.from, pair.to, c.mask));
}

// The graphs are already built, so the time covers the search and its two working arrays but not
// the conversion of the grid, which favours Boost.
void RunAStar(benchmark::State& state, TCase& c)
{
    if (!c.missing.empty() || c.pairs.empty())
    {
        state.SkipWithError(c.missing.empty() ? "no pairs" : c.missing.c_str());
        return;
    }
    for (auto _ : state)
        for (const TPair& pair : c.pairs)
            benchmark::DoNotOptimize(AStarSteps(pair.window));
}

void OursTerrainInfantry(benchmark::State& s)
{
    RunOurs(s, Terrain(0x40), CRoutePlanner::EOpenList::Heap);
}
void AStarTerrainInfantry(benchmark::State& s)
{
    RunAStar(s, Terrain(0x40));
}
void OursTerrainTanks(benchmark::State& s)
{
    RunOurs(s, Terrain(0x58), CRoutePlanner::EOpenList::Heap);
}
void AStarTerrainTanks(benchmark::State& s)
{
    RunAStar(s, Terrain(0x58));
}
void OursRandom(benchmark::State& s)
{
    RunOurs(s, RandomGrid(), CRoutePlanner::EOpenList::Heap);
}
void AStarRandom(benchmark::State& s)
{
    RunAStar(s, RandomGrid());
}
void SortedListRandom(benchmark::State& s)
{
    RunOurs(s, RandomGrid(), CRoutePlanner::EOpenList::SortedList);
}
void SortedListTerrainTanks(benchmark::State& s)
{
    RunOurs(s, Terrain(0x58), CRoutePlanner::EOpenList::SortedList);
}

// The fixed seed gives both sorts the same input. 5,000 entries share 2,000 possible distances, so
// ties are plentiful.
std::vector<TRoadCandidate> Candidates()
{
    std::mt19937 random(5000);
    std::vector<TRoadCandidate> v(5000);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = {nullptr, static_cast<int32_t>(i), static_cast<float>(random() % 2000) * 50.0f};
    return v;
}

void SortCandidates(benchmark::State& state)
{
    const std::vector<TRoadCandidate> input = Candidates();
    for (auto _ : state)
    {
        // Each iteration needs a fresh unsorted copy; both sorts pay for it alike.
        std::vector<TRoadCandidate> v = input;
        SortRoadCandidates(v);
        benchmark::DoNotOptimize(v.data());
    }
}

void BubbleCandidates(benchmark::State& state)
{
    const std::vector<TRoadCandidate> input = Candidates();
    for (auto _ : state)
    {
        std::vector<TRoadCandidate> v = input;
        // Sorts farthest first: each pass carries the smallest remaining distance to the end, so
        // the next can stop one earlier. The strict comparison leaves equal distances in their
        // input order.
        for (size_t pass = 0; pass < v.size(); ++pass)
            for (size_t j = 0; j + 1 < v.size() - pass; ++j)
                if (v[j].distanceSq < v[j + 1].distanceSq)
                    std::swap(v[j], v[j + 1]);
        benchmark::DoNotOptimize(v.data());
    }
}

// The function names registered here are the keys main looks up for its ratios, so renaming one
// means changing it there too.
BENCHMARK(OursTerrainInfantry)->Unit(benchmark::kMillisecond);
BENCHMARK(AStarTerrainInfantry)->Unit(benchmark::kMillisecond);
BENCHMARK(OursTerrainTanks)->Unit(benchmark::kMillisecond);
BENCHMARK(AStarTerrainTanks)->Unit(benchmark::kMillisecond);
BENCHMARK(OursRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(AStarRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(SortedListRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(SortedListTerrainTanks)->Unit(benchmark::kMillisecond);
BENCHMARK(SortCandidates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BubbleCandidates)->Unit(benchmark::kMicrosecond);

void Agreement(const char* name, const TCase& c)
{
    if (!c.missing.empty())
        std::printf("%s: %s\n", name, c.missing.c_str());
    else
        std::printf("%s: %zu blocked pairs, %d found, %d disagreements with A* on found-or-not or steps\n", name,
                    c.pairs.size(), c.found, c.disagreements);
}
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            // Asking for the cases again returns those the benchmarks used, or builds them now if
            // a filter left those benchmarks out.
            Agreement("TerrainAttr.DAT, infantry", Terrain(0x40));
            Agreement("TerrainAttr.DAT, tanks", Terrain(0x58));
            Agreement("random grid", RandomGrid());
            // In each ratio the planner's own benchmark is named first and the reference second.
            std::printf("A* over ours (goal >= 1.0): terrain infantry %.2fx, terrain tanks %.2fx, random %.2fx\n",
                        TimeRatio(reporter, "OursTerrainInfantry", "AStarTerrainInfantry"),
                        TimeRatio(reporter, "OursTerrainTanks", "AStarTerrainTanks"),
                        TimeRatio(reporter, "OursRandom", "AStarRandom"));
            std::printf("sorted list over heap (goal >= 5): random %.2fx, terrain tanks %.2fx\n",
                        TimeRatio(reporter, "OursRandom", "SortedListRandom"),
                        TimeRatio(reporter, "OursTerrainTanks", "SortedListTerrainTanks"));
            std::printf("bubble sort over ours, 5,000 candidates (goal >= 50): %.2fx\n",
                        TimeRatio(reporter, "SortCandidates", "BubbleCandidates"));
        });
}
