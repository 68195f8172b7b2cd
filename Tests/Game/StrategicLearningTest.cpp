// What the strategic brain learns from its decisions, on the strategic suites' flat world: a
// decision that comes back to a target while nothing changed shuns it for two hours and the next
// best is taken, an order its unit drops at once shuns its target and the next is tried (three
// orders at most), moving again to its own unit beside it is holding and no stall, an attack a
// battalion cannot walk straight goes round by the crossing first, an engineer leaves alone a
// bridge its own side blew or lately repaired while its reason stands, and the brain log says why
// a target was shunned and why no attack or bridge work was ordered.
#include "Base/Random.h"
#include "Game/Ent/Brain/BridgeLedger.h"
#include "Game/Ent/GE_Bridge.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "StrategicWorld.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace StrategicTest;

constexpr float kX = StrategicWorld::kX, kY = StrategicWorld::kY;

uint32_t IdOf(const CEnt& entity)
{
    return static_cast<uint32_t>(entity.Id());
}

// An Allied engineer (unit type 2) that queues its orders, at (kX, kY).
CEnt& Engineer(StrategicWorld& s)
{
    CEnt& unit = s.Add(ENT_BATTALION, kX, kY, SIDE_ALLIES, true);
    CMotorWorld::Ge(unit).unitType = 2;
    return unit;
}

// A light bridge with its own rules, standing or down.
CEnt& Bridge(StrategicWorld& s, float x, float y, bool standing)
{
    CEnt& bridge = s.Add(ENT_BRIDGE_LIGHT, x, y, SIDE_AXIS);
    auto rules = std::make_unique<CGE_Bridge>();
    rules->owner = &bridge;
    rules->side = SIDE_AXIS;
    rules->destroyed = standing ? 0 : 1;
    bridge.gameEntity = std::move(rules);
    return bridge;
}

// Closes a column of the attribute grid (the cells holding x) to units that may not cross
// FL_NOTRANS, but for the cell holding `gapY` when asked.
void River(StrategicWorld& s, float x, const float* gapY)
{
    const TCellFlagGrid& grid = s.w.world.terrainAttr->grid;
    for (int32_t row = 0; row < TCellFlagGrid::kSize; ++row)
    {
        const float y = grid.originY + (static_cast<float>(row) + 0.5f) * grid.cellHeight;
        if (!gapY || grid.WorldToCell(x, y).y != grid.WorldToCell(x, *gapY).y)
            s.w.SetCell(x, y, FL_PLAIN | FL_NOTRANS);
    }
}

bool Free(StrategicWorld& s, const TVec2& a, const TVec2& b)
{
    return s.w.world.terrainAttr->IsSegmentFree(a, b, FL_NOTRANS, false, nullptr);
}

TEST(StrategicLearning, ADecisionThatAchievedNothingShunsItsTargetForTwoHoursAndTheNextBestIsTaken)
{
    struct TCase
    {
        const char* name;
        float moved; // by the unit between the two decisions
        bool shuns;
    } cases[] = {
        {"the unit stood where it was", 0.0f, true},
        {"the unit moved 299 m", 299.0f, true},
        {"the unit moved 300 m", 300.0f, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StrategicWorld s;
        CEnt& unit = s.Add(ENT_BATTALION, kX, kY, SIDE_ALLIES, true);
        CEnt& near = s.Add(ENT_BATTALION, kX + 10000.0f, kY, SIDE_AXIS);
        CEnt& far = s.Add(ENT_BATTALION, kX + 20000.0f, kY, SIDE_AXIS);
        s.brain.ChooseTarget(unit);
        ASSERT_EQ(StrategicWorld::Orders(unit).size(), 1u);
        ASSERT_EQ(StrategicWorld::Orders(unit).back().target, IdOf(near));

        StrategicWorld::MoveTo(s.w, unit, kX, kY + c.moved);
        s.w.world.gameTime = 600.0f;
        s.brain.ChooseTarget(unit);
        ASSERT_EQ(StrategicWorld::Orders(unit).size(), 2u);
        EXPECT_EQ(StrategicWorld::Orders(unit).back().target, IdOf(c.shuns ? far : near));
        EXPECT_EQ(s.brain.Decisions().Shuns(unit.Id(), near.Id(), 600.0f + 7199.0f), c.shuns);
        EXPECT_FALSE(s.brain.Decisions().Shuns(unit.Id(), near.Id(), 600.0f + 7200.0f)) << "two hours at most";
        if (!c.shuns)
            continue;
        // Before the two hours are out the unit keeps away from it; then it may choose it again.
        s.w.world.gameTime = 600.0f + 7199.0f;
        s.brain.Decisions().Clear();
        s.brain.Decisions().Shun(unit.Id(), near.Id(), 600.0f + 7200.0f);
        s.brain.ChooseTarget(unit);
        EXPECT_EQ(StrategicWorld::Orders(unit).back().target, IdOf(far));
        s.w.world.gameTime = 600.0f + 7200.0f;
        s.brain.ChooseTarget(unit);
        EXPECT_EQ(StrategicWorld::Orders(unit).back().target, IdOf(near));
    }
}

TEST(StrategicLearning, AnOrderDroppedAtOnceShunsItsTargetAndTheNextIsTriedThreeOrdersAtMost)
{
    struct TCase
    {
        const char* name;
        size_t refused;    // the first so many targets, nearest first
        size_t handed;     // orders handed in the one decision
        size_t shunned;    // targets shunned
        size_t lastTarget; // index of the decision kept
    } cases[] = {
        {"the nearest dropped: the next takes it", 1, 2, 1, 1},
        {"every one dropped: three orders, then it waits", 4, 3, 3, 2},
        {"none dropped: one order", 0, 1, 0, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StrategicWorld s;
        CEnt& unit = s.Add(ENT_BATTALION, kX, kY, SIDE_ALLIES, true);
        std::vector<CEnt*> enemies;
        for (float km : {10.0f, 20.0f, 30.0f, 50.0f})
            enemies.push_back(&s.Add(ENT_BATTALION, kX + km * 1000.0f, kY, SIDE_AXIS));
        for (size_t k = 0; k < c.refused; ++k)
            StrategicWorld::Log(unit).refused.insert(IdOf(*enemies[k]));
        s.brain.ChooseTarget(unit);
        const std::vector<TOD_Command>& orders = StrategicWorld::Orders(unit);
        ASSERT_EQ(orders.size(), c.handed);
        for (size_t k = 0; k < orders.size(); ++k)
        {
            EXPECT_EQ(orders[k].target, IdOf(*enemies[k])) << "nearest first";
            EXPECT_EQ(s.brain.Decisions().Shuns(unit.Id(), enemies[k]->Id(), 0.0f), k < c.shunned) << k;
        }
        EXPECT_FALSE(s.brain.Decisions().Shuns(unit.Id(), enemies.back()->Id(), 0.0f)) << "never tried";
        ASSERT_NE(s.brain.Decisions().Last(unit.Id()), nullptr);
        EXPECT_EQ(s.brain.Decisions().Last(unit.Id())->target, enemies[c.lastTarget]->Id());
    }
}

TEST(StrategicLearning, MovingAgainToItsOwnUnitBesideItIsHoldingItNotAStall)
{
    struct TCase
    {
        const char* name;
        float distance; // from the unit to its own
        bool holds;
    } cases[] = {
        {"its own unit 400 m away", 400.0f, true},
        {"its own unit 2000 m away", 2000.0f, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StrategicWorld s;
        CEnt& unit = s.Add(ENT_BATTALION, kX, kY, SIDE_ALLIES, true);
        CEnt& own = s.Add(ENT_BATTALION, kX + c.distance, kY, SIDE_ALLIES);
        s.brain.ChooseTarget(unit);
        const size_t first = StrategicWorld::Orders(unit).size();
        ASSERT_GE(first, 1u);
        EXPECT_EQ(StrategicWorld::Orders(unit).front().command, CMD_MOVE);
        s.w.world.gameTime = 600.0f;
        s.brain.ChooseTarget(unit);
        EXPECT_EQ(StrategicWorld::Orders(unit).size() > first, c.holds);
        EXPECT_EQ(s.brain.Decisions().Shuns(unit.Id(), own.Id(), 600.0f), !c.holds);
    }
}

TEST(StrategicLearning, ABattalionThatCannotAttackStraightGoesRoundByTheCrossingAndThenAttacks)
{
    const float riverX = kX + 4000.0f, crossingY = kY + 3000.0f;
    for (const bool crossing : {true, false})
    {
        SCOPED_TRACE(crossing ? "a river with a crossing" : "a river without one");
        StrategicWorld s;
        River(s, riverX, crossing ? &crossingY : nullptr);
        CEnt& unit = s.Add(ENT_BATTALION, kX, kY, SIDE_ALLIES, true);
        CMotorWorld::Ge(unit).mask = FL_NOTRANS;
        CEnt& enemy = s.Add(ENT_BATTALION, kX + 8000.0f, kY, SIDE_AXIS);
        const TVec2 at{enemy.position.x, enemy.position.y};
        ASSERT_FALSE(Free(s, {kX, kY}, at));
        s.brain.ChooseTarget(unit);
        const std::vector<TOD_Command>& orders = StrategicWorld::Orders(unit);
        if (!crossing)
        {
            EXPECT_TRUE(orders.empty()) << "no route: nothing to hand";
            EXPECT_TRUE(s.brain.Decisions().Shuns(unit.Id(), enemy.Id(), 0.0f));
            continue;
        }
        ASSERT_GE(orders.size(), 2u);
        TVec2 from{kX, kY};
        for (size_t k = 0; k + 1 < orders.size(); ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(orders[k].command, CMD_MOVE);
            EXPECT_EQ(orders[k].append, k == 0 ? 0 : 1) << "the first leg replaces what the unit does";
            const TVec2 to{orders[k].position[0], orders[k].position[1]};
            EXPECT_TRUE(Free(s, from, to)) << "each leg walks straight";
            from = to;
        }
        const TOD_Command& attack = orders.back();
        EXPECT_EQ(attack.command, CMD_ATTACK_NOT_PURSUE);
        EXPECT_EQ(attack.target, IdOf(enemy));
        EXPECT_EQ(attack.append, 1) << "the attack waits for the legs";
        EXPECT_GT(from.x, riverX) << "over the river";
        EXPECT_TRUE(Free(s, from, at)) << "the attack walks straight from where the legs end";
        EXPECT_FALSE(s.brain.Decisions().Shuns(unit.Id(), enemy.Id(), 0.0f));
    }
}

TEST(StrategicLearning, AnEngineerLeavesABridgeItsSideBlewOrLatelyRepairedWhileItsReasonStands)
{
    // The engineers' score of EngineersWorkOnAStandingBridgeBehindAHoldingSide...: over many draws
    // a few of them let a check through, worth 10000 times the others.
    constexpr float kNow = 20000.0f;
    struct TCase
    {
        const char* name;
        bool standing;
        int32_t blownBy, repairedBy;
        float repairedAgo, dx, factor;
        bool plain, worked, refused; // which scores show up
    } cases[] = {
        {"down, its side blew it and holds", false, SIDE_ALLIES, -1, 0.0f, -5000.0f, 5.0f, false, false, true},
        {"down, its side blew it and attacks", false, SIDE_ALLIES, -1, 0.0f, -5000.0f, 7.0f, true, true, false},
        {"down, the other side blew it", false, SIDE_AXIS, -1, 0.0f, -5000.0f, 5.0f, true, false, false},
        {"standing, its side repaired it an hour ago", true, -1, SIDE_ALLIES, 3600.0f, -5000.0f, 5.0f, false, false,
         true},
        {"standing, its side repaired it five hours ago", true, -1, SIDE_ALLIES, 18000.0f, -5000.0f, 5.0f, true, false,
         false},
        {"standing, the other side repaired it an hour ago", true, -1, SIDE_AXIS, 3600.0f, -5000.0f, 5.0f, true, false,
         false},
        // Behind a holding side with none of its strength behind: the reason to blow it holds.
        {"standing, its side repaired it an hour ago and retreats", true, -1, SIDE_ALLIES, 3600.0f, 5000.0f, 3.0f,
         false, true, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StrategicWorld s;
        s.strengths.everywhere = {5, 0};
        s.strengths.whole = 10;
        s.brain.SetStrategicFactor(SIDE_ALLIES, c.factor);
        s.w.world.gameTime = kNow;
        CEnt& unit = Engineer(s);
        CEnt& bridge = Bridge(s, kX + c.dx, kY, c.standing);
        // The plain score, before the ledger knows anything: the least of many draws.
        SimRandom().Seed(2);
        float plainScore = s.brain.Score(unit, bridge);
        for (int i = 0; i < 100; ++i)
            plainScore = std::min(plainScore, s.brain.Score(unit, bridge));
        ASSERT_GT(plainScore, 0.0f);
        CBridgeLedger& ledger = s.brain.Bridges();
        if (c.blownBy >= 0)
        {
            ledger.ChargeLaid(bridge.Id(), c.blownBy);
            ledger.Fell(bridge.Id(), 1000.0f);
        }
        if (c.repairedBy >= 0)
        {
            ledger.RepairBegun(bridge.Id(), c.repairedBy);
            ledger.Repaired(bridge.Id(), kNow - c.repairedAgo);
        }
        std::vector<float> scores;
        SimRandom().Seed(1);
        for (int i = 0; i < 400; ++i)
            scores.push_back(s.brain.Score(unit, bridge));
        const auto zero = std::count(scores.begin(), scores.end(), 0.0f);
        const auto worked =
            std::count_if(scores.begin(), scores.end(), [&](float v) { return v > plainScore * 5000.0f; });
        const auto plain = static_cast<long>(scores.size()) - zero - worked;
        EXPECT_EQ(zero > 0, c.refused);
        EXPECT_EQ(plain > 0, c.plain);
        EXPECT_EQ(worked > 5, c.worked);
        // Left alone every time, it is no target: the engineer is given nothing to do there.
        if (c.refused && !c.worked)
        {
            EXPECT_FLOAT_EQ(s.brain.ChooseTarget(unit), CStrategicBrain::kNoTargetDelay);
            EXPECT_TRUE(StrategicWorld::Orders(unit).empty());
        }
    }
}

// A straight road along y = kY + 8000 from kX - 10000 to kX + 10000, a point every 100, filed in
// the logic grid.
void Road(StrategicWorld& s)
{
    const float y = kY + 8000.0f;
    std::vector<TRoadsFileNode> nodes = {{{kX - 10000.0f, y, 0.0f}, "West", "CROSSROAD"},
                                         {{kX + 10000.0f, y, 0.0f}, "East", "CROSSROAD"}};
    s.w.world.roads = std::make_unique<CRoadNetwork>();
    LoadRoadsFromBytes(*s.w.world.roads, EncodeRoadsFile(1, nodes, {{0, 1}}), nullptr);
    for (const auto& edge : s.w.world.roads->Edges())
    {
        edge->points.clear();
        for (float x = edge->a->position.x; x <= edge->b->position.x; x += 100.0f)
            edge->points.push_back({x, y, 0.0f});
    }
    const CRoadLogicSource source(*s.w.world.roads);
    s.w.world.logicGrid->FileRoadNodes(source);
    s.w.world.logicGrid->FileRoads(source);
}

// The brain log's lines, written into a folder of the test's own.
class StrategicLog : public testing::Test
{
protected:
    StrategicLog() { BrainLog().Open("BrainLog.txt"); }
    ~StrategicLog() override { BrainLog().Close(); }
    std::string Lines()
    {
        BrainLog().Close();
        return TestSupport::ReadFile(folder.Path() + "/OUTPUT/BrainLog.txt");
    }
    static bool Has(const std::string& lines, const std::string& line) { return lines.find(line) != std::string::npos; }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
};

TEST_F(StrategicLog, SaysWhyATargetIsShunnedAndWhatWasChosenFromWhere)
{
    StrategicWorld s;
    CEnt& unit = s.Add(ENT_BATTALION, kX, kY, SIDE_ALLIES, true);
    unit.name = "Able Company";
    CEnt& baker = s.Add(ENT_BATTALION, kX + 10000.0f, kY, SIDE_AXIS);
    baker.name = "Baker";
    s.Add(ENT_BATTALION, kX + 20000.0f, kY, SIDE_AXIS).name = "Charlie";
    StrategicWorld::Log(unit).refused.insert(IdOf(baker));
    s.brain.ChooseTarget(unit);
    s.w.world.gameTime = 600.0f;
    s.brain.ChooseTarget(unit);
    const std::string lines = Lines();
    const std::string who = std::to_string(unit.Id()) + " Able Company ";
    EXPECT_TRUE(Has(lines, "0.00 " + who +
                               "SHUN Baker (enemy unit) at 10000 m until 7200 s: ATTACK dropped at once, "
                               "nothing queued\n"))
        << lines;
    EXPECT_TRUE(Has(lines, "0.00 " + who +
                               "TARGET Charlie (enemy unit) at 20000 m from 100000 100000: ATTACK, next decision in"))
        << lines;
    EXPECT_TRUE(Has(lines, "600.00 " + who +
                               "SHUN Charlie (enemy unit) at 20000 m until 7800 s: ATTACK again and nothing changed "
                               "since 0 s (it moved 0 m)\n"))
        << lines;
}

TEST_F(StrategicLog, SaysWhyNoAttackOrBridgeWorkWasOrdered)
{
    {
        SCOPED_TRACE("an attack over a river without a crossing");
        StrategicWorld s;
        River(s, kX + 4000.0f, nullptr);
        CEnt& unit = s.Add(ENT_BATTALION, kX, kY, SIDE_ALLIES, true);
        unit.name = "Able Company";
        CMotorWorld::Ge(unit).mask = FL_NOTRANS;
        s.Add(ENT_BATTALION, kX + 8000.0f, kY, SIDE_AXIS).name = "Dog";
        s.brain.ChooseTarget(unit);
    }
    {
        SCOPED_TRACE("a bridge without a road");
        StrategicWorld s;
        Engineer(s).name = "Pioneers";
        Bridge(s, kX + 5000.0f, kY, true).name = "Lisonne Bridge";
        s.brain.ChooseTarget(*s.w.world.entities.front());
    }
    {
        SCOPED_TRACE("a bridge whose road the engineer cannot reach");
        StrategicWorld s;
        Road(s);
        // A wall between the engineer and the road, which lies farther than a unit goes to a road.
        const TCellFlagGrid& grid = s.w.world.terrainAttr->grid;
        for (int32_t column = 0; column < TCellFlagGrid::kSize; ++column)
            s.w.SetCell(grid.originX + (static_cast<float>(column) + 0.5f) * grid.cellWidth, kY + 4000.0f,
                        FL_PLAIN | FL_NOTRANS);
        CEnt& unit = Engineer(s);
        unit.name = "Sappers";
        CMotorWorld::Ge(unit).mask = FL_NOTRANS;
        Bridge(s, kX, kY + 8000.0f, true).name = "Morvelle Bridge";
        s.brain.ChooseTarget(unit);
    }
    const std::string lines = Lines();
    EXPECT_TRUE(Has(lines, "Able Company ATTACK_NOT_PURSUE on Dog dropped: no route from 100000 100000 to 108000 "
                           "100000\n"))
        << lines;
    EXPECT_TRUE(Has(lines, "Able Company SHUN Dog (enemy unit) at 8000 m until 7200 s: ATTACK dropped at once"))
        << lines;
    EXPECT_TRUE(Has(lines, "Pioneers BRIDGE Lisonne Bridge: no road point within 350 m of 105000 100000 to work "
                           "from: no sabotage\n"))
        << lines;
    EXPECT_TRUE(Has(lines, "Pioneers SHUN Lisonne Bridge (enemy bridge) at 5000 m until 7200 s: MOVE_SABOTAGE "
                           "dropped at once"))
        << lines;
    EXPECT_TRUE(Has(lines, "Sappers BRIDGE Morvelle Bridge: no work place reached from 100000 100000 straight or by "
                           "road among the 2 road points beside 100000 108000 (99900 108000, 100100 108000): no "
                           "sabotage\n"))
        << lines;
}
} // namespace
