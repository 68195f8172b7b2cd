// The strategic brain's decisions on a flat world of hand-made entities: the scores of targets
// worked out by hand, ties kept by the scan's order, garrisons and battles without a playing area,
// a MOVE that turns into FORTIFY near the unit, the destination drawn from the ids alone, the
// engineers' choice of the bridges to blow or repair, the strategic factor from the point totals
// and the time left, the towns' re-valuation, and the table checks that keep scores finite.
#include "Base/Random.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/GE_Bridge.h"
#include "Game/GoalsMgr.h"
#include "Game/Order.h"
#include "StrategicWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace StrategicTest;

TEST(StrategicScore, MatchesTheScoresWorkedOutByHand)
{
    // Every row: preferred factor 5, weights 1, condition threshold 0.5, category weight 1. A fresh
    // unit (condition 1) scores B = 0.9; worth W = (25 + 200) x 0.01 = 2.25; the mood at factor 5
    // is A = 1.3. The unit is id 0 and the candidate id 1: the id term is 0.5.
    struct TCase
    {
        const char* name;
        int32_t kind, side;
        float dx, factor;
        std::pair<int32_t, int32_t> everywhere;
        float expected;
    } cases[] = {
        // 100 x Tl 4 x H 6 x Ef 1 x B 0.9 x D 15000/17500 x A 1.3 x W 2.25 x 0.5.
        {"an enemy battalion 10 km away", ENT_BATTALION, SIDE_AXIS, 10000.0f, 5.0f, {0, 0}, 2707.7143f},
        {"an own battalion counts a tenth", ENT_BATTALION, SIDE_ALLIES, 10000.0f, 5.0f, {0, 0}, 270.77143f},
        // Level with the unit (|dy| < 10000) and the mood above 4: x 15.
        {"an enemy town ahead", ENT_TOWN, SIDE_AXIS, 10000.0f, 5.0f, {0, 0}, 40615.714f},
        // 15 km behind the Allies' front (x smaller): x 5 more; H 5, D 15000/22500.
        {"an enemy town far behind", ENT_TOWN, SIDE_AXIS, -15000.0f, 5.0f, {0, 0}, 131625.0f},
        // Mood 3: A = 7/9 + 0.3 and no town multipliers.
        {"an enemy town in a defensive mood", ENT_TOWN, SIDE_AXIS, 10000.0f, 3.0f, {0, 0}, 2244.8571f},
        // Axis strength 3 in every cell: (27 + 2) x 50 and the line all Axis (Tl 3.5).
        {"an enemy battalion among its own", ENT_BATTALION, SIDE_AXIS, 10000.0f, 5.0f, {0, 3}, 34354.125f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StrategicWorld s;
        s.strengths.everywhere = c.everywhere;
        s.brain.SetStrategicFactor(SIDE_ALLIES, c.factor);
        CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
        CEnt& target = s.Add(c.kind, StrategicWorld::kX + c.dx, StrategicWorld::kY, c.side);
        ASSERT_EQ(unit.Id(), 0);
        ASSERT_EQ(target.Id(), 1);
        EXPECT_NEAR(s.brain.Score(unit, target), c.expected, c.expected * 1e-4f);
    }
}

TEST(StrategicScore, TheIdsWeighTheScoreByAQuarterStep)
{
    StrategicWorld s;
    CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
    std::vector<CEnt*> targets;
    for (int i = 0; i < 11; ++i)
        targets.push_back(&s.Add(ENT_BATTALION, StrategicWorld::kX + 10000.0f, StrategicWorld::kY, SIDE_AXIS));
    // Ids 1..4 give (0 + 0) mod 3, 5..9 give 1, 10 and 11 give 2.
    const float base = s.brain.Score(unit, *targets[0]);
    EXPECT_FLOAT_EQ(s.brain.Score(unit, *targets[4]) / base, 1.5f);
    EXPECT_FLOAT_EQ(s.brain.Score(unit, *targets[9]) / base, 2.0f);
}

TEST(StrategicScore, EngineersWorkOnAStandingBridgeBehindAHoldingSideAndOnABridgeDownInAnAdvance)
{
    // An Allied engineer (its rear lies east, toward larger x) on ground all its own side's. Over
    // many draws about one in twenty lets a check through; the score of those is 10000 times
    // the others'.
    struct TCase
    {
        const char* name;
        bool standing;
        float dx, factor;
        int64_t rear; // of 10 over the whole area
        bool works;
    } cases[] = {
        {"a standing bridge behind a holding side", true, 5000.0f, 3.0f, 0, true},
        {"a standing bridge ahead", true, -5000.0f, 3.0f, 0, false},
        {"a standing bridge while the side attacks", true, 5000.0f, 7.0f, 0, false},
        {"a standing bridge with the side's strength behind it", true, 5000.0f, 3.0f, 5, false},
        {"a standing bridge out of reach", true, 23000.0f, 3.0f, 0, false},
        {"a bridge down in an advance", false, -5000.0f, 7.0f, 0, true},
        {"a bridge down while the side holds", false, 5000.0f, 3.0f, 0, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StrategicWorld s;
        s.strengths.everywhere = {5, 0};
        s.strengths.whole = 10;
        s.strengths.rear = c.rear;
        s.brain.SetStrategicFactor(SIDE_ALLIES, c.factor);
        CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
        CMotorWorld::Ge(unit).unitType = 2;
        CEnt& bridge = s.Add(ENT_BRIDGE_LIGHT, StrategicWorld::kX + c.dx, StrategicWorld::kY, SIDE_AXIS);
        auto rules = std::make_unique<CGE_Bridge>();
        rules->owner = &bridge;
        rules->side = SIDE_AXIS;
        rules->destroyed = c.standing ? 0 : 1;
        bridge.gameEntity = std::move(rules);
        std::vector<float> scores;
        SimRandom().Seed(1);
        for (int i = 0; i < 400; ++i)
            scores.push_back(s.brain.Score(unit, bridge));
        const float plain = *std::min_element(scores.begin(), scores.end());
        ASSERT_GT(plain, 0.0f);
        const auto worked = std::count_if(scores.begin(), scores.end(), [&](float v) { return v > plain * 5000.0f; });
        if (c.works)
        {
            EXPECT_GT(worked, 5);
            EXPECT_LT(worked, 40);
        }
        else
            EXPECT_EQ(worked, 0);
    }
}

TEST(StrategicChoice, TiesKeepTheFirstMetAndConstructionsComeBeforeUnits)
{
    StrategicWorld s;
    // Mood 4: enemy units and enemy towns score alike (no town multipliers).
    s.brain.SetStrategicFactor(SIDE_ALLIES, 4.0f);
    CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
    // Both on one spot: the one filed first in the cell's list is met first.
    CEnt& first = s.Add(ENT_BATTALION, StrategicWorld::kX + 10000.0f, StrategicWorld::kY + 1000.0f, SIDE_AXIS);
    CEnt& second = s.Add(ENT_BATTALION, StrategicWorld::kX + 10000.0f, StrategicWorld::kY + 1000.0f, SIDE_AXIS);
    ASSERT_FLOAT_EQ(s.brain.Score(unit, first), s.brain.Score(unit, second));
    s.brain.ChooseTarget(unit);
    ASSERT_EQ(StrategicWorld::Orders(unit).size(), 1u);
    EXPECT_EQ(StrategicWorld::Orders(unit)[0].target, static_cast<uint32_t>(first.Id()));

    // A town of the same score in the same cell, added later, is met first: constructions are
    // scanned before units.
    StrategicWorld t;
    t.brain.SetStrategicFactor(SIDE_ALLIES, 4.0f);
    CEnt& u = t.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
    t.Add(ENT_BATTALION, StrategicWorld::kX + 10000.0f, StrategicWorld::kY, SIDE_AXIS);
    CEnt& town = t.Add(ENT_TOWN, StrategicWorld::kX + 10000.0f, StrategicWorld::kY, SIDE_AXIS);
    t.brain.ChooseTarget(u);
    ASSERT_EQ(StrategicWorld::Orders(u).size(), 1u);
    EXPECT_EQ(StrategicWorld::Orders(u)[0].target, static_cast<uint32_t>(town.Id()));
}

TEST(StrategicChoice, AnAttackIsOneNumberedOrderAtTheTargetAndTheDelayGrowsWithDistance)
{
    StrategicWorld s;
    CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
    CEnt& target = s.Add(ENT_BATTALION, StrategicWorld::kX + 10000.0f, StrategicWorld::kY, SIDE_AXIS);
    const uint32_t sequence = g_orderSequence;
    s.w.world.tick = 40;
    const float delay = s.brain.ChooseTarget(unit);
    ASSERT_EQ(StrategicWorld::Orders(unit).size(), 1u);
    const TOD_Command& attack = StrategicWorld::Orders(unit)[0];
    EXPECT_EQ(attack.command, CMD_ATTACK_NOT_PURSUE);
    EXPECT_EQ(attack.target, static_cast<uint32_t>(target.Id()));
    EXPECT_FLOAT_EQ(attack.position[0], target.position.x);
    EXPECT_EQ(attack.sequence, sequence + 1);
    EXPECT_EQ(attack.append, 0);
    EXPECT_EQ(s.brain.ordersByCode[CMD_ATTACK_NOT_PURSUE], 1u);
    // 600 s of base delay over (10000 + 5000) x 0.0001, times 0.8 .. 1.5, from the draw the tick
    // and the unit's id seed.
    CRandom draws((0u * 117u + 40u * 133u + 7457u) % 23456u);
    const float expected = (0.8f + static_cast<float>(draws.Next()) * 2.1362956e-05f) * 15000.0f * 600.0f * 0.0001f;
    EXPECT_FLOAT_EQ(delay, expected);
    // The same decision again, by a brain that forgot the first (which it would now shun), gives
    // the same delay, whatever was drawn in between.
    SimRandom().Next();
    s.brain.Decisions().Clear();
    EXPECT_FLOAT_EQ(s.brain.ChooseTarget(unit), expected);
}

TEST(StrategicChoice, UnitsThatCannotDecideWaitWithoutOrders)
{
    struct TCase
    {
        const char* name;
        bool playingArea;
        int32_t unitType;
        bool passive;
        bool enemy;
        float delay;
    } cases[] = {
        {"a garrison never acts", true, 12, false, true, 10000.0f},
        {"no playing area: nothing is a candidate", false, -1, false, true, 3000.0f},
        {"a passive computer orders nothing", true, -1, true, true, 3000.0f},
        {"nothing within reach", true, -1, false, false, 3000.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StrategicWorld s(c.playingArea);
        s.brain.passive = c.passive;
        CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
        CMotorWorld::Ge(unit).unitType = c.unitType;
        // Beyond 55 km only when there is to be nothing in reach.
        s.Add(ENT_BATTALION, StrategicWorld::kX + (c.enemy ? 10000.0f : 120000.0f), StrategicWorld::kY, SIDE_AXIS);
        EXPECT_FLOAT_EQ(s.brain.ChooseTarget(unit), c.delay);
        EXPECT_TRUE(StrategicWorld::Orders(unit).empty());
    }
}

TEST(StrategicChoice, OwnTownsAreChosenOnlyByTheHoldingSide)
{
    for (const int32_t offensive : {SIDE_ALLIES, SIDE_AXIS})
    {
        SCOPED_TRACE(offensive);
        StrategicWorld s;
        s.w.setup.battle.offensiveSide = offensive;
        s.w.world.goals = std::make_unique<CGoalsMgr>(s.w.setup);
        CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
        // Near enough for a straight move without a road.
        CEnt& own = s.Add(ENT_TOWN, StrategicWorld::kX + 1500.0f, StrategicWorld::kY, SIDE_ALLIES);
        CEnt& far = s.Add(ENT_TOWN, StrategicWorld::kX + 200000.0f, StrategicWorld::kY, SIDE_AXIS);
        // Even points: the offensive side holds.
        s.w.world.goals->AddCityScore(own);
        s.w.world.goals->AddCityScore(far);
        s.brain.UpdateStrategicFactor();
        ASSERT_EQ(s.brain.HoldingSide(), offensive);
        s.brain.ChooseTarget(unit);
        EXPECT_EQ(StrategicWorld::Orders(unit).empty(), offensive != SIDE_ALLIES);
        s.w.world.goals.reset();
    }
}

TEST(StrategicMove, ADestinationWithinTheFortifyDistanceFortifies)
{
    // Where the MOVE's draw lands depends only on the ids: find it with the unit far away, then
    // stand the unit beside it.
    TVec2 drawn;
    {
        StrategicWorld s;
        CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
        CEnt& own = s.Add(ENT_BATTALION, StrategicWorld::kX + 10000.0f, StrategicWorld::kY, SIDE_ALLIES);
        bool fortify = true;
        // The target's cells all the unit's side: the drawn point is the destination.
        s.strengths.everywhere = {10, 0};
        drawn = s.brain.MoveDestination(unit, own, fortify);
        EXPECT_FALSE(fortify);
        EXPECT_LE(std::hypot(drawn.x - own.position.x, drawn.y - own.position.y), 225.0f * std::sqrt(2.0f));
    }
    struct TCase
    {
        float offset; // from the drawn point, along x
        uint32_t order;
    } cases[] = {{0.0f, CMD_FORTIFY}, {15.0f, CMD_FORTIFY}, {16.0f, CMD_MOVE}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.offset);
        StrategicWorld s;
        CEnt& unit = s.Add(ENT_BATTALION, drawn.x + c.offset, drawn.y, SIDE_ALLIES);
        s.Add(ENT_BATTALION, StrategicWorld::kX + 10000.0f, StrategicWorld::kY, SIDE_ALLIES);
        s.strengths.everywhere = {10, 0};
        s.brain.ChooseTarget(unit);
        ASSERT_EQ(StrategicWorld::Orders(unit).size(), 1u);
        EXPECT_EQ(StrategicWorld::Orders(unit)[0].command, c.order);
        if (c.order == CMD_MOVE)
        {
            EXPECT_FLOAT_EQ(StrategicWorld::Orders(unit)[0].position[0], drawn.x);
            // The planner's straight leg takes no road; the brain's option byte forces the march.
            EXPECT_EQ(StrategicWorld::Orders(unit)[0].byRoad, 0);
            EXPECT_EQ(StrategicWorld::Orders(unit)[0].forced, 1);
        }
    }
}

TEST(StrategicMove, EqualIdsGiveEqualDestinationsWhereverTheUnitStands)
{
    auto destination = [](float unitX, int32_t extraEntities)
    {
        StrategicWorld s;
        s.strengths.everywhere = {10, 0};
        for (int i = 0; i < extraEntities; ++i)
            s.Add(ENT_VILLAGE, 300000.0f, 300000.0f, SIDE_NEUTRAL);
        CEnt& unit = s.Add(ENT_BATTALION, unitX, StrategicWorld::kY, SIDE_ALLIES);
        CEnt& target = s.Add(ENT_TOWN, StrategicWorld::kX + 10000.0f, StrategicWorld::kY, SIDE_ALLIES);
        for (int i = 0; i < 7; ++i)
            SimRandom().Next();
        bool fortify = false;
        return s.brain.MoveDestination(unit, target, fortify);
    };
    const TVec2 a = destination(StrategicWorld::kX, 0);
    const TVec2 b = destination(StrategicWorld::kX - 30000.0f, 0);
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    // Other ids draw another point.
    const TVec2 c = destination(StrategicWorld::kX, 3);
    EXPECT_TRUE(a.x != c.x || a.y != c.y);
}

TEST(StrategicMove, AnUnsafeTargetIsApproachedBesideItAndStagedOnTheWay)
{
    StrategicWorld s;
    // The target's cells all the enemy's: the destination leaves the drawn point for the
    // diagonal beside the target, then a staging point toward the unit.
    s.strengths.everywhere = {0, 10};
    CEnt& unit = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
    CEnt& target = s.Add(ENT_TOWN, StrategicWorld::kX + 30000.0f, StrategicWorld::kY, SIDE_ALLIES);
    bool fortify = true;
    const TVec2 p = s.brain.MoveDestination(unit, target, fortify);
    EXPECT_FALSE(fortify);
    // The threat along the line is 0: g = 0.2 - 0.12 = 0.08 of a 4500 step toward the unit.
    const float back = 0.08f * 4500.0f;
    EXPECT_NEAR(p.x, target.position.x + 125.0f - back, 0.08f * 500.0f + 1.0f);
    EXPECT_NEAR(p.y, target.position.y + 125.0f, 0.08f * 500.0f + 1.0f);
}

TEST(StrategicFactor, FollowsThePointTotalsAndTheTimeLeft)
{
    struct TCase
    {
        const char* name;
        float q1, q2;
        int32_t offensive;
        bool hasEnd;
        int32_t secondsToEnd;
        float allies, axis;
        int32_t holding;
    } cases[] = {
        {"even points: both a little defensive", 0.0f, 0.0f, SIDE_AXIS, false, 0, 4.25f, 4.25f, SIDE_AXIS},
        // d0 = 100 over (0 + 200) x 0.65 ... with |Q1| = 100: 300 x 0.65 = 195.
        {"the Allies ahead, the Axis attacking", 100.0f, 0.0f, SIDE_AXIS, false, 0, 3.7371795f, 6.2628205f,
         SIDE_ALLIES},
        {"the Allies ahead and attacking", 100.0f, 0.0f, SIDE_ALLIES, false, 0, 6.2628205f, 3.7371795f, SIDE_AXIS},
        {"far behind and far ahead stay within 1 .. 9", 0.0f, 1000.0f, SIDE_AXIS, false, 0, 9.0f, 1.0f, SIDE_AXIS},
        {"one period left: 1 lower", 0.0f, 0.0f, SIDE_AXIS, true, 259200 + 5, 3.25f, 3.25f, SIDE_AXIS},
        {"the last period: 1.5 lower", 0.0f, 0.0f, SIDE_AXIS, true, 3600, 2.75f, 2.75f, SIDE_AXIS},
        {"three periods left: no pressure", 0.0f, 0.0f, SIDE_AXIS, true, 3 * 259200, 4.25f, 4.25f, SIDE_AXIS},
        {"past the end: at most 1.5", 0.0f, 0.0f, SIDE_AXIS, true, -300000, 2.75f, 2.75f, SIDE_AXIS},
        {"no offensive side: nobody holds", 0.0f, 0.0f, SIDE_NEUTRAL, false, 0, 4.25f, 4.25f, SIDE_NEUTRAL},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TStrategicMood mood =
            CStrategicBrain::ComputeMood(c.q1, c.q2, c.offensive, c.hasEnd ? &c.secondsToEnd : nullptr);
        EXPECT_NEAR(mood.factor[SIDE_ALLIES], c.allies, 1e-4f);
        EXPECT_NEAR(mood.factor[SIDE_AXIS], c.axis, 1e-4f);
        EXPECT_EQ(mood.holdingSide, c.holding);
    }
}

TEST(StrategicFactor, WaitsForThePointTotalsAndInitResetsItsState)
{
    StrategicWorld s;
    s.w.world.goals = std::make_unique<CGoalsMgr>(s.w.setup);
    // Nothing counted yet (a battle before its first tick, a game just loaded): nothing changes.
    s.brain.SetStrategicFactor(SIDE_ALLIES, 7.0f);
    s.brain.UpdateStrategicFactor();
    EXPECT_EQ(s.brain.StrategicFactor(SIDE_ALLIES), 7.0f);
    EXPECT_EQ(s.brain.HoldingSide(), SIDE_NEUTRAL);
    s.w.world.goals->AddCityScore(s.Add(ENT_TOWN, 50000.0f, 50000.0f, SIDE_AXIS));
    s.brain.UpdateStrategicFactor();
    ASSERT_EQ(s.brain.HoldingSide(), SIDE_AXIS);
    ASSERT_GT(s.brain.NextRevaluationTime(), 0.0f);
    EXPECT_EQ(s.brain.InitFromText(Tables(Block("BRAIN_ALLIES"), Block("BRAIN_AXIS")), 0.0f), 0);
    EXPECT_EQ(s.brain.StrategicFactor(SIDE_ALLIES), 0.0f);
    EXPECT_EQ(s.brain.StrategicFactor(SIDE_AXIS), 0.0f);
    EXPECT_EQ(s.brain.NextRevaluationTime(), 0.0f);
    EXPECT_EQ(s.brain.HoldingSide(), SIDE_NEUTRAL);
    s.w.world.goals.reset();
}

TEST(StrategicRevaluation, DrawsEveryPlacesWorthFromTheTickInListOrder)
{
    StrategicWorld s;
    s.w.world.goals = std::make_unique<CGoalsMgr>(s.w.setup);
    s.w.world.tick = 77;
    s.w.world.gameTime = 500.0f;
    CEnt& held = s.Add(ENT_CITY, 50000.0f, 50000.0f, SIDE_AXIS);
    s.Add(ENT_BATTALION, 60000.0f, 50000.0f, SIDE_AXIS);
    CEnt& other = s.Add(ENT_VILLAGE, 70000.0f, 50000.0f, SIDE_ALLIES);
    for (CEnt* place : {&held, &other})
        for (int32_t i = 0; i < 4; ++i)
            place->gameEntity->SetValue(i, 10.0f * static_cast<float>(i + 1));
    SimRandom().Seed(12345);
    s.w.world.goals->AddCityScore(held);
    s.brain.UpdateStrategicFactor();
    ASSERT_EQ(s.brain.HoldingSide(), SIDE_AXIS);

    CRandom draws(77);
    const float next = 500.0f + 7200.0f + static_cast<float>(draws.Next()) * 2.2888882e-05f * 28800.0f;
    EXPECT_FLOAT_EQ(s.brain.NextRevaluationTime(), next);
    float r[6];
    for (float& value : r)
        value = static_cast<float>(draws.Next()) * 3.2349617e-05f + 0.6f;
    // The held Axis city: fourth x r1 + second x r3; the Allied village: fourth x r1 + third x r2.
    EXPECT_FLOAT_EQ(held.gameEntity->GetValue(4), 40.0f * r[0] + 20.0f * r[2]);
    EXPECT_FLOAT_EQ(other.gameEntity->GetValue(4), 40.0f * r[3] + 30.0f * r[4]);

    // Before the next time nothing is drawn again.
    const float worth = held.gameEntity->GetValue(4);
    s.w.world.gameTime = next - 1.0f;
    s.brain.UpdateStrategicFactor();
    EXPECT_FLOAT_EQ(held.gameEntity->GetValue(4), worth);
    s.w.world.goals.reset();
}

TEST(StrategicTables, RowsThatWouldMakeScoresInfiniteOrNegativeFailNamingBlockAndRow)
{
    struct TCase
    {
        const char* name;
        const char* distanceScale;
        const char* distanceWeight;
        bool fails;
    } cases[] = {
        {"a distance scale of 0", "0", "1", true},
        {"a negative distance scale", "-2", "1", true},
        {"a negative distance weight", "1", "-0.5", true},
        {"a distance weight of 0 is allowed", "1", "0", false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CStrategicBrain brain;
        std::vector<std::string> rows(kStrategicRows, Row("MOVE"));
        rows[3] = Row("MOVE", c.distanceScale, c.distanceWeight);
        const int result = brain.InitFromText(Tables(Block("BRAIN_ALLIES"), Block("BRAIN_AXIS", rows)), 0.0f);
        EXPECT_EQ(result, c.fails ? 1 : 0);
        if (c.fails)
            EXPECT_NE(brain.LastError().find("BRAIN_AXIS row 4"), std::string::npos) << brain.LastError();
    }
}

TEST(StrategicTables, ASideWithoutItsBlockMakesNoDecisions)
{
    StrategicWorld s;
    ASSERT_EQ(s.brain.InitFromText(Tables("", Block("BRAIN_AXIS")), 0.0f), 0);
    EXPECT_FALSE(s.brain.HasTable(SIDE_ALLIES));
    EXPECT_TRUE(s.brain.HasTable(SIDE_AXIS));
    CEnt& allied = s.Add(ENT_BATTALION, StrategicWorld::kX, StrategicWorld::kY, SIDE_ALLIES);
    CEnt& axis = s.Add(ENT_BATTALION, StrategicWorld::kX + 10000.0f, StrategicWorld::kY, SIDE_AXIS);
    EXPECT_FLOAT_EQ(s.brain.ChooseTarget(allied), 3000.0f);
    EXPECT_TRUE(StrategicWorld::Orders(allied).empty());
    s.brain.ChooseTarget(axis);
    EXPECT_EQ(StrategicWorld::Orders(axis).size(), 1u);
}
} // namespace
