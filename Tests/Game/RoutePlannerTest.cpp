// The route planner and the road point queries it relies on: road ends and picks, the nearest
// free road point with its fallback and tie order, the grid search's refusals and its paths
// (free of blocked cells, the heap giving the sorted list's paths), the route cost, and the
// orders planned for each kind of move on a small world of roads, a river and forests.
#include "Game/RoutePlanner.h"
#include "Game/Order.h"
#include "RouteWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using TestSupport::CRouteTestWorld;

// The masks nest: 0x58 holds the infantry's bit 0x40 plus 0x10 and 0x08, and 0x5C adds 0x04 to
// those. The garrison's mask has no bit at all, so the cases using it show what a search does when
// no cell flag can match.
constexpr uint8_t kInfantry = 0x40, kTank = 0x58, kArtillery = 0x5C, kGarrison = 0x00;

using TPairs = std::vector<std::pair<float, float>>;

// Turns points into pairs, which compare with == and print in a failure message, so a whole path
// fits into one EXPECT_EQ. The comparison is exact, without any tolerance.
TPairs Pairs(const TPointPath& path)
{
    TPairs out;
    for (const TVec2& p : path)
        out.emplace_back(p.x, p.y);
    return out;
}

// Every segment of the path is free for the mask.
bool PathIsFree(CTerrainAttrMap& cells, const TPointPath& path, uint8_t mask)
{
    // Segments run from point i - 1 to point i, so an empty path or a single point counts as free.
    // Tests that need a real path have to check its size themselves.
    for (size_t i = 1; i < path.size(); ++i)
        if (!cells.IsSegmentFree(path[i - 1], path[i], mask, false, nullptr))
            return false;
    return true;
}

// --- road queries ---

TEST(RoadQueries, RoadEndsAreJunctionsAsTheEndOfTheirFirstRoadAndPicksPreferThem)
{
    CRouteTestWorld w;
    ASSERT_EQ(w.loaded, 0);
    TRoadPos pos;
    // B is the junction; A (a dead end without links) is never a road end.
    EXPECT_FALSE(w.logicGrid.FindNearestRoadEnd(300.0f, 12300.0f, 1000.0f, pos));
    // The road's points lie 500 apart, so index 20 is at x = 10000 and B is exactly 400 from the
    // query. A radius of 1000 finds it, while a radius of 400 does not because the limit itself is
    // left out.
    ASSERT_TRUE(w.logicGrid.FindNearestRoadEnd(10400.0f, 12000.0f, 1000.0f, pos));
    EXPECT_EQ(pos.edge, w.Edge(0)) << "B's first road";
    EXPECT_EQ(pos.index, 20) << "B is that road's second node";
    EXPECT_FALSE(w.logicGrid.FindNearestRoadEnd(10400.0f, 12000.0f, 400.0f, pos)) << "strictly within";

    struct TCase
    {
        // B is 400 away. A radius of 300 reaches 450 for junctions and takes B; a radius of 200
        // reaches only 300, so the pick falls to the point at x = 10500, index 1 on the second
        // road.
        float radius;
        bool isEnd;
        int edge, index;
    } cases[] = {
        {300.0f, true, 0, 20}, // B within 1.5 radii wins over the road point under the click
        {200.0f, false, 1, 1}, // B beyond 1.5 radii: the nearest road point
    };
    for (const TCase& c : cases)
    {
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails the check.
        bool isEnd = !c.isEnd;
        ASSERT_TRUE(w.logicGrid.PickRoadNear(10400.0f, 12000.0f, c.radius, pos, &isEnd)) << c.radius;
        EXPECT_EQ(isEnd, c.isEnd) << c.radius;
        EXPECT_EQ(pos.edge, w.Edge(static_cast<size_t>(c.edge))) << c.radius;
        EXPECT_EQ(pos.index, c.index) << c.radius;
    }
}

// Candidates are tried by growing distance until one can be reached in a free line for the mask.
// The nearest candidate is reported as the fallback even when none can be reached, and no fallback
// is set only when there are no candidates at all.
TEST(RoadQueries, NearestFreeRoadPointTriesNearestFirstAndReportsTheNearestAsFallback)
{
    CRouteTestWorld w;
    struct TCase
    {
        const char* what;
        TVec2 at;
        uint8_t mask;
        bool found, fallbackSet;
        // Where `found` or `fallbackSet` is false, the matching zeros are fillers that the loop
        // does not compare. For the tie, x = 750 lies 250 from both index 1 (x = 500) and index 2
        // (x = 1000), and the later one is expected.
        int edge, index, fallbackEdge, fallbackIndex;
    } cases[] = {
        {"open ground", {9000.0f, 5000.0f}, kInfantry, true, true, 0, 18, 0, 18},
        {"beyond 10 km of every road", {100000.0f, 100000.0f}, kInfantry, false, false, 0, 0, 0, 0},
        {"every candidate behind the forest band", {5000.0f, 3000.0f}, kArtillery, false, true, 0, 0, 0, 10},
        {"the nearest behind a ford, the next free", {5050.0f, 11000.0f}, kTank, true, true, 0, 11, 0, 10},
        {"equal distances: the later candidate", {750.0f, 11000.0f}, kGarrison, true, true, 0, 2, 0, 2},
    };
    for (const TCase& c : cases)
    {
        TRoadPos out, fallback;
        // Preset to the wrong answer, so the search must write the flag on failure as well as on
        // success.
        bool fallbackSet = !c.fallbackSet;
        EXPECT_EQ(w.logicGrid.FindNearestFreeRoadPoint(c.at.x, c.at.y, out, c.mask, *w.cells, fallback, fallbackSet),
                  c.found)
            << c.what;
        EXPECT_EQ(fallbackSet, c.fallbackSet) << c.what;
        if (c.found)
        {
            EXPECT_EQ(out.edge, w.Edge(static_cast<size_t>(c.edge))) << c.what;
            EXPECT_EQ(out.index, c.index) << c.what;
        }
        if (c.fallbackSet)
        {
            EXPECT_EQ(fallback.edge, w.Edge(static_cast<size_t>(c.fallbackEdge))) << c.what;
            EXPECT_EQ(fallback.index, c.fallbackIndex) << c.what;
        }
    }
}

// The order the candidates were once put in: a bubble sort moving larger distances to the front,
// read from the back.
std::vector<TRoadCandidate> BubbleOrder(std::vector<TRoadCandidate> v)
{
    // The strict comparison leaves equal distances in their places, so they stay in input order
    // while the larger ones move forward. `pass` stays below the size, so the unsigned subtraction
    // cannot wrap, and an empty list skips both loops.
    for (size_t pass = 0; pass < v.size(); ++pass)
        for (size_t j = 0; j + 1 < v.size() - pass; ++j)
            if (v[j].distanceSq < v[j + 1].distanceSq)
                std::swap(v[j], v[j + 1]);
    // Reading from the back gives the smallest distance first and also turns ties round: distances
    // {3, 3} at indices 0 and 1 come out as 1, 0. A plain stable sort by distance would give 0, 1
    // and fail the test.
    return {v.rbegin(), v.rend()};
}

TEST(RoadQueries, CandidateOrderMatchesTheBubbleSortOnManyTies)
{
    // The fixed seed repeats the same lists on each run, so a reported trial number can be
    // reproduced.
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial)
    {
        // Lists have 0 to 59 entries, so the empty one can occur too. With only the distances 0 to
        // 7 to choose from, a list of nine or more must contain a tie.
        std::vector<TRoadCandidate> candidates(random() % 60);
        // The point index records the place in the input, which is what tells candidates of equal
        // distance apart in the comparison below.
        for (size_t i = 0; i < candidates.size(); ++i)
            candidates[i] = {nullptr, static_cast<int32_t>(i), static_cast<float>(random() % 8)};
        std::vector<TRoadCandidate> sorted = candidates;
        SortRoadCandidates(sorted);
        const std::vector<TRoadCandidate> expected = BubbleOrder(candidates);
        ASSERT_EQ(sorted.size(), expected.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(sorted[i].pointIndex, expected[i].pointIndex) << "trial " << trial << " at " << i;
    }
}

// --- grid search ---

TEST(GridPath, RefusesWithoutCellsABlockedEndOrAStartBeyondTheWindow)
{
    CRouteTestWorld w;
    CRoutePlanner planner;
    struct TCase
    {
        const char* what;
        TVec2 from, to;
        uint8_t mask;
        size_t points; // 0: none
    } cases[] = {
        {"straight and free", {2000.0f, 2000.0f}, {2500.0f, 2600.0f}, kInfantry, 2},
        {"start in the river", {10050.0f, 5000.0f}, {9000.0f, 5000.0f}, kInfantry, 0},
        {"goal in the river", {9000.0f, 5000.0f}, {10150.0f, 5000.0f}, kInfantry, 0},
        {"start more than the window from the goal", {2000.0f, 12500.0f}, {18000.0f, 12500.0f}, kInfantry, 0},
    };
    for (const TCase& c : cases)
    {
        // A refusal is an empty optional and counts as 0 points, which keeps it apart from the
        // free straight line, whose path is just its two ends.
        const std::optional<TPointPath> path = planner.FindGridPath(*w.cells, c.from, c.to, c.mask);
        EXPECT_EQ(path ? path->size() : 0u, c.points) << c.what;
    }
    EXPECT_EQ(planner.WindowCells(), 100);

    // A grid without a cell width has no cells to search, even for a free straight line.
    w.cells->grid.cellWidth = 0.0f;
    // This is the move that succeeded in the first case, now with the mask that has no bits, so a
    // blocked cell cannot be the reason for the refusal. The window size must also drop from 100
    // to 0 and not keep the earlier search's value.
    EXPECT_FALSE(planner.FindGridPath(*w.cells, {2000.0f, 2000.0f}, {2500.0f, 2600.0f}, kGarrison));
    EXPECT_EQ(planner.WindowCells(), 0);
}

TEST(GridPath, GoesAroundTheRiverByItsCrossingAndTheForestFromStartToGoal)
{
    CRouteTestWorld w;
    CRoutePlanner planner;
    struct TCase
    {
        const char* what;
        TVec2 from, to;
        uint8_t mask;
    } cases[] = {
        {"across the river by the road's crossing", {8000.0f, 11000.0f}, {12000.0f, 11000.0f}, kInfantry},
        {"round the deep forest", {2500.0f, 3500.0f}, {4400.0f, 3500.0f}, kTank},
    };
    for (const TCase& c : cases)
    {
        const std::optional<TPointPath> path = planner.FindGridPath(*w.cells, c.from, c.to, c.mask);
        ASSERT_TRUE(path) << c.what;
        // More than two points means that the path bends; a direct line would have only its ends.
        EXPECT_GT(path->size(), 2u) << c.what;
        // The ends must be the exact positions asked for, not points rounded to the grid.
        EXPECT_EQ(Pairs({path->front(), path->back()}), Pairs({c.from, c.to})) << c.what;
        EXPECT_TRUE(PathIsFree(*w.cells, *path, c.mask)) << c.what;
    }
}

TEST(GridPath, TheHeapFindsTheSortedListsPathsOnRandomGrids)
{
    std::mt19937 random(11);
    auto cells = std::make_unique<CTerrainAttrMap>();
    cells->grid.cellWidth = cells->grid.cellHeight = 100.0f;
    // Both planners serve all the trials, so anything left over from an earlier search that
    // affects a later one can show up as a difference.
    CRoutePlanner heap, list;
    list.SetOpenList(CRoutePlanner::EOpenList::SortedList);
    int found = 0;
    for (int trial = 0; trial < 60; ++trial)
    {
        // The share of blocked cells in percent, from 10 to 44, drawn anew for each trial.
        const uint32_t density = 10 + random() % 35;
        // Fills a block of 250 by 250 cells, 25000 units a side, which is larger than the
        // 15000-unit square the end points are drawn from.
        for (int32_t row = 900; row < 1150; ++row)
            for (int32_t column = 900; column < 1150; ++column)
                cells->grid.cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + static_cast<size_t>(column)] =
                    random() % 100 < density ? 0x40 : 0x01;
        for (int pair = 0; pair < 4; ++pair)
        {
            // Braced initialisation evaluates x before y, and the two declarators below run in
            // order, so the seed gives the same points with any compiler.
            const auto point = [&] {
                return TVec2{95000.0f + static_cast<float>(random() % 15000),
                             95000.0f + static_cast<float>(random() % 15000)};
            };
            const TVec2 from = point(), to = point();
            const std::optional<TPointPath> a = heap.FindGridPath(*cells, from, to, 0x40);
            const std::optional<TPointPath> b = list.FindGridPath(*cells, from, to, 0x40);
            ASSERT_EQ(a.has_value(), b.has_value()) << trial;
            // The counters are compared for failed searches too, so the two open lists must agree
            // on the work done and not only on the result.
            EXPECT_EQ(heap.OpenCount(), list.OpenCount()) << trial;
            EXPECT_EQ(heap.PathSteps(), list.PathSteps()) << trial;
            if (a)
            {
                EXPECT_EQ(Pairs(*a), Pairs(*b)) << trial;
                EXPECT_TRUE(PathIsFree(*cells, *a, 0x40)) << trial;
                // Two-point paths are left out, since a free straight line says nothing about the
                // order of the open list.
                found += a->size() > 2 ? 1 : 0;
            }
        }
    }
    // At least 21 of the 240 searches must bend round something, otherwise the comparison above
    // would prove little.
    EXPECT_GT(found, 20) << "the grids should make many searches find a way";
}

// --- costs and plans ---

TEST(RouteCost, LegsOverTheMeanSpeedRoadCostAndRoadUseForLegsThatAreNotTrivial)
{
    TRouteWorld world;
    // In the case with two legs this is charged twice: 100 / 10 + 50 + 100 / 10 + 2 * 120 = 310.
    // With a last leg of only 0.5 it is charged once: 10 + 50 + 0.05 + 120 = 180.05. The routes
    // without a last leg do not pay it, so 700 / 10 stays 70.
    world.roadUseCost = 120.0f;
    struct TCase
    {
        const char* what;
        float speed;
        TPlannedRoute route;
        float cost;
    } cases[] = {
        {"a straight leg", 10.0f, {{{0, 0}, {300, 0}, {300, 400}}, {}, 0.0f, {}}, 70.0f},
        {"no speed is taken as 1", 0.0f, {{{0, 0}, {300, 0}}, {}, 0.0f, {}}, 300.0f},
        {"a negative speed too", -4.0f, {{{0, 0}, {300, 0}}, {}, 0.0f, {}}, 300.0f},
        {"road use for both legs", 10.0f, {{{0, 0}, {100, 0}}, {}, 50.0f, {{0, 0}, {0, 100}}}, 310.0f},
        {"a trivial last leg pays none", 10.0f, {{{0, 0}, {100, 0}}, {}, 50.0f, {{0, 0}, {0.5f, 0}}}, 180.05f},
    };
    for (const TCase& c : cases)
    {
        world.meanSpeed = c.speed;
        // The tolerance absorbs float rounding, which an exact comparison with a sum such as
        // 180.05 might not survive.
        EXPECT_NEAR(CRoutePlanner::GetRouteCost(world, c.route), c.cost, 1e-3f) << c.what;
    }
}

using TOrderLine = std::tuple<uint32_t, float, float, uint8_t>; // command, x, y, road flag

// Plans one move and flattens its orders into tuples, so that a test can compare the whole list at
// once. The order objects belong to the local vector and are destroyed on return, hence the copied
// values.
std::vector<TOrderLine> Plan(CRouteTestWorld& w, CRoutePlanner& planner, TVec2 from, TVec2 to, uint8_t mask,
                             uint32_t code = CMD_MOVE)
{
    std::vector<std::unique_ptr<TOD_Command>> orders;
    // The destination comes before the start here, the reverse of this helper's own parameters.
    // The 42 is the entity number that each order has to carry.
    planner.PlanRoute(w.world, to, from, 42, mask, code, 0, orders);
    std::vector<TOrderLine> lines;
    for (const auto& order : orders)
    {
        EXPECT_EQ(order->entity, 42u);
        // Each leg follows the one before and is not cut again.
        EXPECT_EQ(order->append, 1);
        EXPECT_EQ(order->prepare, 0);
        lines.emplace_back(order->command, order->position[0], order->position[1], order->byRoad);
    }
    return lines;
}

TEST(PlanRoute, PlansStraightRoadAndRoadFollowMovesWithTheirOrders)
{
    CRouteTestWorld w;
    CRoutePlanner planner;
    struct TCase
    {
        const char* what;
        TVec2 from, to;
        uint8_t mask;
        uint32_t code;
        // The orders in the sequence they are given; an empty list means that nothing may be
        // planned. By road, the first order leads onto the road at (2000, 12000), the second
        // follows it to (18000, 12000), and the third leaves it with the flag 0. A mover already
        // on the road gets no order for reaching it.
        std::vector<TOrderLine> orders;
    } cases[] = {
        {"a short move in the open", {2000, 2000}, {2500, 2600}, kInfantry, CMD_MOVE, {{CMD_MOVE, 2500, 2600, 0}}},
        {"a destination in the river", {9000, 5000}, {10100, 5000}, kInfantry, CMD_MOVE, {}},
        {"a garrison never meets a blocked cell",
         {9100, 5000},
         {11000, 5000},
         kGarrison,
         CMD_MOVE,
         {{CMD_MOVE, 11000, 5000, 0}}},
        // With no road within reach of either end there is no road route, but the ground is open.
        {"a long open move with no road in reach goes straight",
         {100000, 100000},
         {103000, 100000},
         kInfantry,
         CMD_MOVE,
         {{CMD_MOVE, 103000, 100000, 0}}},
        {"a long open move near roads goes straight",
         {1000, 5000},
         {19000, 5000},
         kGarrison,
         CMD_MOVE,
         {{CMD_MOVE, 19000, 5000, 0}}},
        {"over the bridge by road",
         {2000, 12500},
         {18000, 12500},
         kInfantry,
         CMD_MOVE,
         {{CMD_MOVE, 2000, 12000, 1}, {CMD_MOVE, 18000, 12000, 1}, {CMD_MOVE, 18000, 12500, 0}}},
        {"sabotage: the last leg is a plain move",
         {2000, 12500},
         {18000, 12500},
         kInfantry,
         CMD_MOVE_SABOTAGE,
         {{CMD_MOVE_SABOTAGE, 2000, 12000, 1}, {CMD_MOVE_SABOTAGE, 18000, 12000, 1}, {CMD_MOVE, 18000, 12500, 0}}},
        {"flight stays flight",
         {2000, 12500},
         {18000, 12500},
         kInfantry,
         CMD_MOVE_FLEE,
         {{CMD_MOVE_FLEE, 2000, 12000, 1}, {CMD_MOVE_FLEE, 18000, 12000, 1}, {CMD_MOVE_FLEE, 18000, 12500, 0}}},
        {"following the road from beside it",
         {2000, 12200},
         {7000, 12000},
         kInfantry,
         CMD_MOVE,
         {{CMD_MOVE, 2000, 12000, 1}, {CMD_MOVE, 7000, 12000, 1}}},
        {"following the road from on it",
         {2000, 12000},
         {7000, 12000},
         kInfantry,
         CMD_MOVE,
         {{CMD_MOVE, 7000, 12000, 1}}},
        {"not a move", {2000, 2000}, {2500, 2600}, kInfantry, CMD_MINE, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Plan(w, planner, c.from, c.to, c.mask, c.code), c.orders) << c.what;
}

TEST(PlanRoute, AroundObstaclesEveryOrderIsReachedInAFreeLineAndTheLastIsTheDestination)
{
    // The world belongs to this test alone, so the wood marked below does not affect the other
    // plans.
    CRouteTestWorld w;
    // A wood far from every road, across the way of a move there.
    for (int32_t row = 1040; row < 1060; ++row)
        w.Mark(1015, row, FL_DEEP_FOREST);
    CRoutePlanner planner;
    struct TCase
    {
        const char* what;
        TVec2 from, to;
        uint8_t mask;
    } cases[] = {
        {"infantry across the river near the bridge", {8000, 11000}, {12000, 11000}, kInfantry},
        {"a tank round the deep forest", {2500, 3500}, {4400, 3500}, kTank},
        {"a tank round a wood with no road in reach", {100000, 105000}, {103500, 105000}, kTank},
    };
    for (const TCase& c : cases)
    {
        const std::vector<TOrderLine> orders = Plan(w, planner, c.from, c.to, c.mask);
        // One order would be a straight move, so at least two are needed to show a detour.
        ASSERT_GE(orders.size(), 2u) << c.what;
        // Orders hold only their targets. The start is put in front so that the first leg is
        // checked for blocked cells as well.
        TPointPath path{c.from};
        for (const TOrderLine& order : orders)
        {
            EXPECT_EQ(std::get<0>(order), CMD_MOVE) << c.what;
            EXPECT_EQ(std::get<3>(order), 0) << c.what << ": the grid route is cheaper than the road";
            path.push_back({std::get<1>(order), std::get<2>(order)});
        }
        EXPECT_EQ(Pairs({path.back()}), Pairs({c.to})) << c.what;
        EXPECT_TRUE(PathIsFree(*w.cells, path, c.mask)) << c.what;
    }
    // The infantry is not held up by the deep forest: one straight order.
    EXPECT_EQ(Plan(w, planner, {2500, 3500}, {4400, 3500}, kInfantry).size(), 1u);
}
} // namespace
