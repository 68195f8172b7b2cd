// The computer's air planning on a small map: the three scores of candidate targets (as a
// table, distances counted as at least 1), and the planner's choices: no paratrooper mission
// from an airfield without paratroopers, the first of tied targets, nothing in fog or from 16:00,
// and a fruitless decision trying again 3240 s later.
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"

#include "Base/Random.h"
#include "EntFixture.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_City.h"
#include "Game/WeatherMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using EntTest::EntFixture;

// Places one airfield in a small world and drives the planning of its first air group by hand,
// without ticking the world. A test adds settlements and battalions, may choose the coming random
// draws with SeedFor, then calls a score method or PlanMission and reads the mission fields of
// m_group. The score tables and the simulation generator are global, so SetUp keeps a copy of the
// tables and TearDown puts it back. A started mission changes the group's state, target and
// planning time, so tests that loop over several missions reset these fields between rounds.
constexpr float kHomeX = 50000.0f, kHomeY = 50000.0f;
// Large enough that a planning time 20000 s in the past is still positive.
constexpr float kNow = 100000.0f;

class AirPlanner : public EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        // Both scripts must be on disk before the airfield is placed, because its air groups are
        // already there when Place returns.
        WriteScript("AirGroup_USA", "AIRGROUP", "");
        WriteScript("AirGroup_GER", "AIRGROUP", "");
        m_saved = g_dataTables;
        // Three different values, so a score that read the wrong kind of settlement would show:
        // the town case below expects a factor of 4, not 10 or 1.
        g_dataTables.misc.scoreCity = 10.0f;
        g_dataTables.misc.scoreTown = 4.0f;
        g_dataTables.misc.scoreVillage = 1.0f;
        g_dataTables.misc.planesPerParatrooper = 6;
        g_dataTables.misc.bombsPerBomber = 4;
        g_dataTables.misc.suppliesPerTransporter = 500;
        g_dataTables.supply.requestRadius = 5000.0f;
        // With the weather off the sky counts as clear, so together with the hour 10 set below a
        // mission may start unless a test changes one of the two.
        m_setup.dev.useWeather = 0;
        m_world->strategicBrain = std::make_unique<CStrategicBrain>();
        m_world->gameTime = kNow;
        m_world->date.hour = 10;
        m_airfield = Place("K_AIRFIELD", kHomeX, kHomeY);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointers set below without checking them.
        ASSERT_NE(m_airfield, nullptr);
        m_pools = &dynamic_cast<CGE_Airfield&>(*m_airfield->gameEntity);
        m_pools->fighters = m_pools->fightersRemaining = 40;
        m_pools->bombers = m_pools->bombersRemaining = 40;
        m_pools->transporters = m_pools->transportersRemaining = 40;
        m_pools->bombsCapacity = 1000;
        m_pools->suppliesCapacity = 100000;
        CEnt* group = dynamic_cast<CBR_Airfield&>(*m_airfield->brain).AirGroup(0);
        ASSERT_NE(group, nullptr);
        m_group = &dynamic_cast<CBR_AirGroup&>(*group->brain);
        // Longer ago than the planner's wait of about 10800 s (see the last test), so the first
        // PlanMission call is due at once.
        m_group->lastPlanningTime = kNow - 20000.0f;
    }
    void TearDown() override
    {
        // The tables are global; left changed, they would leak into whatever test runs next in the
        // same process.
        g_dataTables = m_saved;
        EntFixture::TearDown();
    }

    // A settlement of `side` holding `supplies` of `capacity` (the side set after placing, which
    // gives every fixture entity the Allied country).
    CEnt* Settlement(const char* script, float x, float y, int32_t side, float supplies = 0.0f, float capacity = 100.0f)
    {
        CEnt* place = Place(script, x, y, side);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_NE(place, nullptr);
        auto& holder = dynamic_cast<CGE_City&>(*place->gameEntity);
        holder.side = side;
        holder.supplies = supplies;
        holder.capacity = capacity;
        // The side has changed since placing, so the entity is handed to the grid again before
        // anything searches the grid by side.
        m_world->logicGrid->UpdateEntity(*place);
        return place;
    }
    // A battalion of `side` holding `supplies` of its full load.
    CEnt* Battalion(float x, float y, int32_t side, float supplies = CGE_Battalion::kFullCapacity)
    {
        CEnt* unit = Place("K_BATTALION", x, y, side);
        EXPECT_NE(unit, nullptr);
        unit->gameEntity->side = side;
        dynamic_cast<CGE_Battalion&>(*unit->gameEntity).supplies = supplies;
        m_world->logicGrid->UpdateEntity(*unit);
        return unit;
    }
    // Seeds the simulation generator so its first two draws pass `first` and `second`.
    static void SeedFor(const std::function<bool(float, float)>& wanted)
    {
        // Tries seeds 1, 2, 3 and so on, and gives the simulation generator the first one that
        // fits; the same seed then repeats the probe's draws. There is no upper limit, so `wanted`
        // must be a condition that some seed can meet. Call it after all placing and directly
        // before PlanMission, so that no other draw comes in between.
        for (uint32_t seed = 1;; ++seed)
        {
            CRandom probe(seed);
            const float a = probe.Next01();
            const float b = probe.Next01();
            if (wanted(a, b))
            {
                SimRandom().Seed(seed);
                return;
            }
        }
    }

    TDataTables m_saved;
    // These three point into entities owned by the world and are valid only while the airfield and
    // its group exist.
    CEnt* m_airfield = nullptr;
    CGE_Airfield* m_pools = nullptr;
    CBR_AirGroup* m_group = nullptr;
};

TEST_F(AirPlanner, TheScoresOfCandidateTargets)
{
    // Enemy battalions: one with two comrades within 1000, one alone under the group.
    CEnt* cluster = Battalion(kHomeX + 20000.0f, kHomeY, SIDE_AXIS);
    Battalion(kHomeX + 20500.0f, kHomeY, SIDE_AXIS);
    Battalion(kHomeX + 20000.0f, kHomeY + 900.0f, SIDE_AXIS);
    // Distance 0 is counted as 1, which gives 1/1 = 1 instead of a division by zero.
    CEnt* overhead = Battalion(kHomeX, kHomeY, SIDE_AXIS);
    // An Allied city short of supplies with two hungry battalions and one outside the radius.
    CEnt* hungry = Settlement("K_CITY", kHomeX - 20000.0f, kHomeY, SIDE_ALLIES, 50.0f);
    Battalion(kHomeX - 21000.0f, kHomeY, SIDE_ALLIES, 4000.0f);
    Battalion(kHomeX - 20000.0f, kHomeY + 3000.0f, SIDE_ALLIES, 9000.0f);
    Battalion(kHomeX - 20000.0f, kHomeY - 6000.0f, SIDE_ALLIES, 0.0f);
    CEnt* full = Settlement("K_TOWN", kHomeX - 20000.0f, kHomeY + 20000.0f, SIDE_ALLIES, 100.0f);
    // An Axis town held by one battalion, an Axis village without any, an Allied village held by two.
    CEnt* axisTown = Settlement("K_TOWN", kHomeX, kHomeY + 30000.0f, SIDE_AXIS);
    Battalion(kHomeX + 1000.0f, kHomeY + 30000.0f, SIDE_AXIS);
    CEnt* emptyVillage = Settlement("K_VILLAGE", kHomeX, kHomeY - 30000.0f, SIDE_AXIS);
    // Reinforcing divides by the distance instead: (25 * 2 + 5) / 28284 is about 0.0019, so here
    // the nearer village is worth more. The last argument of ScoreParatrooperTarget chooses
    // between the two: 1 for taking an enemy place, 0 for reinforcing an own one.
    CEnt* ownVillage = Settlement("K_VILLAGE", kHomeX + 20000.0f, kHomeY - 20000.0f, SIDE_ALLIES);
    Battalion(kHomeX + 20000.0f, kHomeY - 19000.0f, SIDE_ALLIES);
    Battalion(kHomeX + 21000.0f, kHomeY - 20000.0f, SIDE_ALLIES);
    const float ownVillageDistance = std::hypot(20000.0f, 20000.0f);

    // The scores are lambdas so that each is worked out inside the loop, under its own trace. A
    // score of -1 marks a target that must not be chosen.
    const struct
    {
        const char* name;
        std::function<float()> score;
        float expected;
    } cases[] = {
        {"attack on a cluster", [&] { return m_group->ScoreAttackTarget(*cluster); }, 2.0f + 1.0f / 20000.0f},
        {"attack right under the group", [&] { return m_group->ScoreAttackTarget(*overhead); }, 1.0f},
        {"supplies for two battalions", [&] { return m_group->ScoreSupplyTarget(*hungry); }, 6000.0f + 1000.0f},
        {"supplies to a full town", [&] { return m_group->ScoreSupplyTarget(*full); }, -1.0f},
        {"supplies to the enemy", [&] { return m_group->ScoreSupplyTarget(*axisTown); }, -1.0f},
        {"supplies to a battalion", [&] { return m_group->ScoreSupplyTarget(*cluster); }, -1.0f},
        {"paratroopers on an enemy town", [&] { return m_group->ScoreParatrooperTarget(*axisTown, 1); },
         5.0f * 4.0f * 30000.0f},
        {"paratroopers on an empty village", [&] { return m_group->ScoreParatrooperTarget(*emptyVillage, 1); }, -1.0f},
        {"paratroopers on an own village", [&] { return m_group->ScoreParatrooperTarget(*ownVillage, 1); }, -1.0f},
        {"reinforcing an own village", [&] { return m_group->ScoreParatrooperTarget(*ownVillage, 0); },
         (25.0f * 2.0f + 5.0f) / ownVillageDistance},
        {"reinforcing an enemy town", [&] { return m_group->ScoreParatrooperTarget(*axisTown, 0); }, -1.0f},
        {"paratroopers on a battalion", [&] { return m_group->ScoreParatrooperTarget(*cluster, 1); }, -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.score(), c.expected);
    }

    // Set only after the table has run, since its cases expect no limit. The area ends at x =
    // 45000, which leaves out the town at 50000 and keeps the city at 30000.
    m_setup.battle.playingAreaPresent = 1;
    m_setup.battle.playingArea = TRectF{0.0f, 0.0f, kHomeX - 5000.0f, 100000.0f};
    EXPECT_EQ(m_group->ScoreParatrooperTarget(*axisTown, 1), -1.0f) << "outside the playing area";
    EXPECT_EQ(m_group->ScoreSupplyTarget(*hungry), 7000.0f) << "inside it";
}

TEST_F(AirPlanner, AnAirfieldWithoutParatroopersNeverStartsAParatrooperMission)
{
    Settlement("K_TOWN", kHomeX, kHomeY + 30000.0f, SIDE_AXIS);
    const CEnt* defender = Battalion(kHomeX + 1000.0f, kHomeY + 30000.0f, SIDE_AXIS);
    for (int32_t paratroopers : {0, 2})
    {
        SCOPED_TRACE(paratroopers);
        m_pools->paratroopers = paratroopers;
        // A first draw above 0.9 leads to a paratrooper mission when there are paratroopers; with
        // none, the same draw must end in an attack.
        SeedFor([](float first, float) { return first > 0.9f; });
        m_group->lastPlanningTime = kNow - 20000.0f;
        m_group->targetSet = 0;
        m_group->PlanMission();
        EXPECT_EQ(m_group->targetSet, 1);
        EXPECT_EQ(m_group->mission,
                  paratroopers > 0 ? CBR_AirGroup::MISSION_PARATROOPERS : CBR_AirGroup::MISSION_ATTACK);
        // The town stands at x = 50000 and its defender at 51000, so the x alone tells which of
        // the two was chosen.
        const float expectedX = paratroopers > 0 ? kHomeX : defender->position.x;
        EXPECT_EQ(m_group->missionTarget[0], expectedX);
        // Brings the group back to base by hand, so that the second round can start a mission too.
        m_group->state = CBR_AirGroup::ST_IN_BASE_READY;
        m_group->mission = CBR_AirGroup::MISSION_ATTACK;
    }
}

TEST_F(AirPlanner, TiedTargetsKeepTheFirstFound)
{
    // All three stand exactly 10000 away and more than 1000 from each other, so each scores
    // 1/10000 without a comrade bonus.
    Battalion(kHomeX + 10000.0f, kHomeY, SIDE_AXIS);
    Battalion(kHomeX - 10000.0f, kHomeY, SIDE_AXIS);
    Battalion(kHomeX, kHomeY + 10000.0f, SIDE_AXIS);
    std::vector<CEnt*> order;
    // The grid's own order is the reference, so the test does not depend on how the grid sorts its
    // cells. The radius of 400000 covers every battalion placed here.
    m_world->logicGrid->FindUnitsInRadius(nullptr, 400000.0f, ENT_BATTALION, SIDE_AXIS, true, kHomeX, kHomeY, order);
    ASSERT_EQ(order.size(), 3u);
    // These two draws lead to an attack mission, the kind whose targets are tied here.
    SeedFor([](float first, float second) { return first <= 0.9f && second <= 0.8f; });
    m_group->PlanMission();
    EXPECT_EQ(m_group->mission, CBR_AirGroup::MISSION_ATTACK);
    ASSERT_EQ(m_group->targetSet, 1);
    EXPECT_EQ(m_group->missionTarget[0], order[0]->position.x);
    EXPECT_EQ(m_group->missionTarget[1], order[0]->position.y);
}

TEST_F(AirPlanner, NoMissionStartsInFogOrFromSixteenHours)
{
    Battalion(kHomeX + 10000.0f, kHomeY, SIDE_AXIS);
    const struct
    {
        const char* name;
        uint8_t weatherOn;
        uint32_t hour;
        bool starts;
    } cases[] = {
        {"clear at 10:00", 0, 10, true},  {"clear at 15:00", 0, 15, true},  {"fog at 10:00", 1, 10, false},
        {"clear at 16:00", 0, 16, false}, {"clear at 23:00", 0, 23, false},
    };
    // The schedule holds nothing but fog. The clear cases come from switching the weather off,
    // which leaves the hour as the only thing that can stop them.
    m_world->weather = std::make_unique<CWeatherMgr>();
    ASSERT_EQ(m_world->weather->InitFromText("[ .ENTRY { .TIME \"1944/12/20 - 00:00\" .WEATHER FOG } ]"), 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_setup.dev.useWeather = c.weatherOn;
        TDate date;
        ASSERT_EQ(date.Parse("1944/12/20 - 00:00"), 0);
        date.hour = c.hour;
        m_world->date = date;
        m_world->weather->Update({date});
        m_group->lastPlanningTime = kNow - 20000.0f;
        m_group->targetSet = 0;
        m_group->PlanMission();
        EXPECT_EQ(m_group->targetSet, c.starts ? 1 : 0);
        // A refused start leaves the planning time alone, so the decision stays due and can be
        // taken as soon as flying is possible.
        EXPECT_EQ(m_group->lastPlanningTime, c.starts ? kNow : kNow - 20000.0f);
        m_group->state = CBR_AirGroup::ST_IN_BASE_READY;
    }
}

TEST_F(AirPlanner, ADecisionWithoutTargetsTriesAgainAfter3240Seconds)
{
    // Accepts any draws, so this simply fixes the seed at 1 and makes the run repeatable.
    SeedFor([](float, float) { return true; });
    m_group->PlanMission();
    EXPECT_EQ(m_group->targetSet, 0);
    // Planning is due about 10800 s after this time. Setting it 7560 s back leaves 10800 - 7560 =
    // 3240 s to wait.
    EXPECT_FLOAT_EQ(m_group->lastPlanningTime, kNow - 7560.0f);

    // From here on there is a target, so only the waiting time can hold the mission back: 3239 +
    // 7560 = 10799 s is too short, 3241 + 7560 = 10801 s is enough.
    Battalion(kHomeX + 10000.0f, kHomeY, SIDE_AXIS);
    m_world->gameTime = kNow + 3239.0f;
    m_group->PlanMission();
    EXPECT_EQ(m_group->targetSet, 0) << "too soon";
    m_world->gameTime = kNow + 3241.0f;
    m_group->PlanMission();
    EXPECT_EQ(m_group->targetSet, 1);
    EXPECT_EQ(m_group->lastPlanningTime, kNow + 3241.0f);
}
} // namespace
