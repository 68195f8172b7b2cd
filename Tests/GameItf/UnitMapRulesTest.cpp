// The map input's rules apart from the panel: enemy sides, the orientation drag's threshold, the
// bombing range, the work positions beside a bridge's road point and the choice of the nearest
// reachable one by a free segment or by road.
#include "Game/Itf/UnitMapRules.h"

#include "Base/NameTables.h"
#include "Game/Logistics/RoadNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace
{
// A reach whose free segments and road distances the test sets by the candidate's x.
class CFakeReach final : public IWorkReach
{
public:
    // The maps are keyed by the candidate's exact x, so a test must use the same float literal in
    // both places. A candidate missing from the map counts as blocked; the count check comes first
    // because at() throws on a missing key.
    bool SegmentFree(const TVec2&, const TVec2& to) override { return free.count(to.x) != 0 && free.at(to.x); }
    // Counts every query, even one that finds no road, and answers -1 for a candidate without an
    // entry. The chooser must read that as "no road", not as the shortest distance.
    float RoadDistance(const TVec2&, const TVec2& to) override
    {
        ++roadQueries;
        return road.count(to.x) != 0 ? road.at(to.x) : -1.0f;
    }

    std::map<float, bool> free;
    std::map<float, float> road;
    int roadQueries = 0;
};

TEST(UnitMapRules, OnlyTheAlliesAndTheAxisAreEnemies)
{
    // Covers both orders of the enemy pair, equal sides, neutral on either side, and the values -1
    // and 3, which are no side and so have no enemies.
    const struct
    {
        int32_t a, b;
        bool enemies;
    } cases[] = {
        {SIDE_ALLIES, SIDE_AXIS, true},      {SIDE_AXIS, SIDE_ALLIES, true},   {SIDE_ALLIES, SIDE_ALLIES, false},
        {SIDE_AXIS, SIDE_AXIS, false},       {SIDE_NEUTRAL, SIDE_AXIS, false}, {SIDE_ALLIES, SIDE_NEUTRAL, false},
        {SIDE_NEUTRAL, SIDE_NEUTRAL, false}, {-1, SIDE_AXIS, false},           {SIDE_AXIS, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreEnemySides(c.a, c.b), c.enemies) << c.a << " vs " << c.b;
}

TEST(UnitMapRules, TheDragTurnsTheUnitFromTwentyPixels)
{
    const TPointI press{100, 100};
    // The last argument is the squared threshold, 20 * 20 = 400: a move of 19 gives 361 and stays
    // a click, a move of 20 gives 400 and already counts as a drag.
    EXPECT_FALSE(DragPastThreshold(press, {119, 100}, 400));
    EXPECT_TRUE(DragPastThreshold(press, {120, 100}, 400));
    // A negative offset counts like a positive one, because it is squared.
    EXPECT_TRUE(DragPastThreshold(press, {100, 80}, 400));
    EXPECT_TRUE(DragPastThreshold(press, {112, 116}, 400)) << "12-16-20: exactly twenty";
    // One pixel less than the case above: 144 + 225 = 369, below 400.
    EXPECT_FALSE(DragPastThreshold(press, {112, 115}, 400));
    EXPECT_FALSE(DragPastThreshold(press, press, 400));
}

TEST(UnitMapRules, BombingReachesFromTheMinimumToTheMaximumPlusTheBonus)
{
    const struct
    {
        float distance;
        bool inRange;
    } cases[] = {{599.0f, false}, {600.0f, true}, {12000.0f, true}, {12100.0f, true}, {12101.0f, false}};
    // Both limits are inclusive, and the bonus extends only the far one: 12000 + 100 = 12100 is
    // still in range, while the near limit stays at 600.
    for (const auto& c : cases)
        EXPECT_EQ(InBombingRange(c.distance, 600.0f, 12000.0f, 100.0f), c.inRange) << c.distance;
    // Every ordered comparison with NaN is false, so a check written as "neither too near nor too
    // far" would wrongly accept it.
    EXPECT_FALSE(InBombingRange(std::nanf(""), 0.0f, 100.0f, 0.0f));
}

TEST(UnitMapRules, TheOrientationArrowPointsFromThePressToThePointer)
{
    EXPECT_FLOAT_EQ(OrientationHeading({0.0f, 0.0f}, {10.0f, 0.0f}), 0.0f);
    // The pointer is 45 away here, but only the direction matters: the heading equals that of the
    // unit vector (0, 1), a quarter turn.
    EXPECT_FLOAT_EQ(OrientationHeading({5.0f, 5.0f}, {5.0f, 50.0f}), std::atan2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(OrientationHeading({5.0f, 5.0f}, {-5.0f, 5.0f}), std::atan2(0.0f, -1.0f));
}

TEST(UnitMapRules, WorkPositionsAreTheRoadPointsBesideTheBridgesPoint)
{
    TRoadEdge edge;
    edge.points = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}};
    // The points differ only in x, so comparing x alone identifies them and also checks their
    // order: the earlier neighbour comes first.
    const auto xs = [](const std::vector<TVec2>& points)
    {
        std::vector<float> out;
        for (const TVec2& p : points)
            out.push_back(p.x);
        return out;
    };
    EXPECT_EQ(xs(WorkCandidatesBeside(edge, 1)), (std::vector<float>{0.0f, 20.0f}));
    EXPECT_EQ(xs(WorkCandidatesBeside(edge, 0)), (std::vector<float>{10.0f})) << "one only at the road's start";
    EXPECT_EQ(xs(WorkCandidatesBeside(edge, 2)), (std::vector<float>{10.0f})) << "one only at the road's end";
    EXPECT_TRUE(WorkCandidatesBeside(edge, 3).empty());
    EXPECT_TRUE(WorkCandidatesBeside(edge, -1).empty());
    // A single remaining point has no neighbour on either side, so even a valid index yields
    // nothing.
    edge.points.resize(1);
    EXPECT_TRUE(WorkCandidatesBeside(edge, 0).empty());
}

// x and byRoad are compared only when found is true; in the other rows they are fillers.
struct TChoiceCase
{
    const char* name;
    std::map<float, bool> free;
    std::map<float, float> road;
    bool found;
    float x;
    uint8_t byRoad;
};

TEST(UnitMapRules, TheNearestReachableWorkPositionWins)
{
    // The unit stands at the origin; the candidates lie at x = 100 and x = 300 on the x axis.
    const std::vector<TChoiceCase> cases = {
        {"both free: the nearer", {{100.0f, true}, {300.0f, true}}, {}, true, 100.0f, 0},
        {"the nearer blocked and far by road: the farther straight",
         {{100.0f, false}, {300.0f, true}},
         {{100.0f, 900.0f}},
         true,
         300.0f,
         0},
        {"the nearer blocked, shorter by road than the other straight",
         {{100.0f, false}, {300.0f, true}},
         {{100.0f, 250.0f}},
         true,
         100.0f,
         1},
        {"both blocked: the shorter road", {}, {{100.0f, 5000.0f}, {300.0f, 4000.0f}}, true, 300.0f, 1},
        {"blocked without a road: none", {}, {}, false, 0.0f, 0},
        {"a road as long as the start distance counts as none", {}, {{100.0f, kNoWorkDistance}}, false, 0.0f, 0},
        {"a road just shorter than it is taken", {}, {{100.0f, 3999999.0f}}, true, 100.0f, 1},
    };
    // A blocked candidate competes with its road length against the other's straight distance: 900
    // loses to 300, but 250 beats it. A road must also be strictly shorter than kNoWorkDistance to
    // count.
    for (const TChoiceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new reach for each row keeps one row's entries from leaking into the next.
        CFakeReach reach;
        reach.free = c.free;
        reach.road = c.road;
        const TWorkPosition chosen = ChooseWorkPosition({0.0f, 0.0f}, {{100.0f, 0.0f}, {300.0f, 0.0f}}, reach);
        EXPECT_EQ(chosen.found != 0, c.found);
        if (c.found)
        {
            EXPECT_FLOAT_EQ(chosen.point.x, c.x);
            EXPECT_EQ(chosen.byRoad, c.byRoad);
        }
    }
}

TEST(UnitMapRules, AFreeSegmentNeedsNoRouteAndATieKeepsTheFirstCandidate)
{
    CFakeReach reach;
    // Both candidates are free and 100 away, so only a strictly shorter distance may replace the
    // one already chosen.
    reach.free = {{100.0f, true}, {-100.0f, true}};
    const TWorkPosition chosen = ChooseWorkPosition({0.0f, 0.0f}, {{-100.0f, 0.0f}, {100.0f, 0.0f}}, reach);
    EXPECT_FLOAT_EQ(chosen.point.x, -100.0f);
    EXPECT_FLOAT_EQ(chosen.distance, 100.0f);
    EXPECT_EQ(reach.roadQueries, 0);
}
} // namespace
