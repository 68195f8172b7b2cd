// The air group's brain on a small world: an Allied airfield with known pools, clear or rainy
// weather, a clock the tests move. Pools and cargo, launch times, the flight through every state,
// losses, drops, the panel's orders and answers, and the saved section (mid-flight and damaged).
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Brain/BR_Battalion.h"

#include "Base/Checksum.h"
#include "EntFixture.h"
#include "Game/DataTables.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_SupplyParcel.h"
#include "Game/Ent/MO_AirGroup.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/ProjectileMgr.h"
#include "Game/SaveStream.h"
#include "Game/WeatherMgr.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "OrderRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using EntTest::EntFixture;

// The airfield stands here and its group starts here, so distances in the tests are counted from
// this point; a target at x = 30000 is 20000 away.
constexpr float kHomeX = 10000.0f, kHomeY = 10000.0f;

class AirGroupWorld : public EntFixture
{
protected:
    void SetUp() override
    {
        // The scripts must be written before Place() below, as placing the airfield makes its
        // groups from them.
        EntFixture::SetUp();
        for (const char* script : {"AirGroup_USA", "AirGroup_GER"})
            WriteScript(script, "AIRGROUP", "");
        WriteScript("SupplyParcel", "SUPPLY_PARCEL", "");
        for (const char* script :
             {"Batallion_Paratrooper_USA", "Batallion_Paratrooper_GER", "Batallion_Paratrooper_GB"})
            WriteScript(script, "BATTALION", "");
        // These two strings give the names checked later: "Group 1" for the first group and
        // "Paratroopers" for a landed battalion.
        m_strings.ParseTranslatedStrings("GROUP;Group\r\nPARATROOPER_UNIT;Paratroopers\r\n");
        // The parameters are global and outlive the test. The whole set is copied here and put
        // back in TearDown().
        m_misc = g_dataTables.misc;
        TMiscParams& misc = g_dataTables.misc;
        // The figures are small so that loads can be worked out by hand: 18 bombers take 72 bombs,
        // 4 transporters take 4000 supplies, and 7 transporters hold two whole loads of three
        // planes.
        misc.bombsPerBomber = 4;
        misc.suppliesPerTransporter = 1000;
        misc.planesPerParatrooper = 3;
        misc.airgroupBombingRadius = 800.0f;
        misc.paratroopersInitialEffectiveness = 0.8f;
        misc.paratroopersInitialSupplies = 0.5f;
        // Ten o'clock lies within the launch hours and the weather is clear, so an attack ordered
        // without any change leaves at the next tick.
        SetClock("1944/12/20 - 10:00");
        SetWeather("CLEAR");
        airfield = Place("K_AIRFIELD", kHomeX, kHomeY);
        // A failed ASSERT in SetUp() keeps the test body from running, so the tests can use these
        // pointers without checking them.
        ASSERT_NE(airfield, nullptr);
        pools = dynamic_cast<CGE_Airfield*>(airfield->gameEntity.get());
        ASSERT_NE(pools, nullptr);
        // The pools exceed what one group can hold (36 planes), so a test that wants a shortage
        // sets its own smaller figure.
        pools->fightersRemaining = 30;
        pools->bombersRemaining = 30;
        pools->transportersRemaining = 40;
        pools->bombsCapacity = 1000;
        pools->suppliesCapacity = 100000;
        pools->paratroopers = 40;
        groupEnt = dynamic_cast<CBR_Airfield&>(*airfield->brain).AirGroup(0);
        ASSERT_NE(groupEnt, nullptr);
        group = dynamic_cast<CBR_AirGroup*>(groupEnt->brain.get());
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override
    {
        // Restored before the base class takes the world down, so the next test finds the table as
        // this one did.
        g_dataTables.misc = m_misc;
        EntFixture::TearDown();
    }

    void SetClock(const char* date) { ASSERT_EQ(m_world->date.Parse(date), 0); }
    void SetWeather(const char* weather)
    {
        // The single entry starts long before the dates used here, so its weather holds for the
        // whole test. Update() is called at once because the state must be right before the first
        // tick.
        m_world->weather = std::make_unique<CWeatherMgr>();
        ASSERT_EQ(m_world->weather->InitFromText(std::string("[ .ENTRY { .TIME \"1944/01/01 - 00:00\" .WEATHER ") +
                                                 weather + " } ]"),
                  0);
        m_world->weather->Update({m_world->date});
    }
    // Moves the clock by `seconds` in ticks of `step`, updating the group each tick.
    void Run(float seconds, float step = 10.0f)
    {
        // Time passes in whole ticks, so the end can overshoot: 25 seconds in steps of 10 make
        // three ticks, or 30 seconds.
        for (float done = 0.0f; done < seconds; done += step)
        {
            m_world->gameStep = step;
            // gameTime and the calendar date are separate clocks and must move together: launch
            // and landing times are held in gameTime, while the launch hour is read from the date.
            // Normalize() carries the seconds into hours and days.
            m_world->gameTime += step;
            m_world->date.secondsOfDay += step;
            m_world->date.Normalize();
            m_world->weather->Update({m_world->date});
            // The group is updated after the clock and the weather, so it sees the new time.
            // Nothing else in the world ticks here.
            groupEnt->Update();
        }
    }
    // Runs until the group reaches `state`; false after `limit` game seconds.
    bool RunUntil(int32_t state, float limit = 20000.0f, float step = 10.0f)
    {
        for (float done = 0.0f; done < limit; done += step)
        {
            // The state is looked at before each tick, so a state already reached costs no time.
            // The last look after the loop covers a change made by the final tick.
            if (group->state == state)
                return true;
            Run(step, step);
        }
        return group->state == state;
    }
    // Hands the order straight to the brain without the order queue. The id inside the order plays
    // no part in that, which is why many tests pass 0.
    void Order(std::unique_ptr<TOD_Command> order) { group->ReceiveOrder(*order); }
    std::unique_ptr<TOD_Command> AirAttack(float x, float y)
    {
        std::unique_ptr<TOD_Command> order = NewCmd(static_cast<uint32_t>(groupEnt->Id()), CMD_AIR_ATTACK);
        order->position[0] = x;
        order->position[1] = y;
        return order;
    }
    // The pointers belong to the world and are good for as long as it keeps the entities.
    std::vector<CEnt*> EntitiesOf(int32_t kind) const
    {
        std::vector<CEnt*> found;
        for (const std::unique_ptr<CEnt>& entity : m_world->entities)
            if (entity->kind == kind)
                found.push_back(entity.get());
        return found;
    }
    // Asks the group for a data id as the sub-panel does.
    TItfMsgData Ask(const char* dataId) const
    {
        TItfMsgData data = MakeItfDataRequest(FindDataId(dataId));
        // The group writes its answer into data through the pointer; a widget asks in the same
        // way, with an element id as the parameter.
        SendNodeMessage(groupEnt->Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, 1, &data);
        return data;
    }
    // The group's mission status as the brain holds it and as the sub-panel's status line and
    // picture read it (their data id STATE).
    void ExpectStatus(int32_t status) const
    {
        EXPECT_EQ(group->missionStatus, status);
        const TItfMsgData answer = Ask("STATE");
        EXPECT_EQ(answer.data.answered, 1);
        EXPECT_EQ(answer.data.value.i, status) << "the panel's status";
    }

    // These pointers own nothing: the world keeps the entities, and each entity keeps its brain
    // and game data.
    CEnt* airfield = nullptr;
    CGE_Airfield* pools = nullptr;
    CEnt* groupEnt = nullptr;
    CBR_AirGroup* group = nullptr;
    TMiscParams m_misc{};
};

TEST_F(AirGroupWorld, BombersAreLimitedByTheRoomAndTheBombsAndTakeTheirBombsAlong)
{
    const struct
    {
        const char* name;
        int32_t fighters, bombs, request;
        // The number of bombers is the smallest of the request, the free places and the loads of
        // bombs. First row: 36 - 18 = 18 places, so 18 bombers and 72 bombs. Second row: 41 bombs
        // are 10 loads of 4, so 40 go on board and 1 stays behind.
        int32_t bombers, onBoard;
    } cases[] = {
        {"20 bombers beside 18 fighters give 18", 18, 1000, 20, 18, 72},
        {"short bombs give fewer", 0, 41, 20, 10, 40},
        {"no bombs give none", 0, 3, 5, 0, 0},
        {"a group that is full takes none", 36, 1000, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Giving back more planes than the group holds empties it, which clears the case before.
        // This must come before the pools are set, because released planes and bombs go back into
        // them.
        group->ReleasePlanes(CBR_AirGroup::PLANE_FIGHTER, 36);
        group->ReleasePlanes(CBR_AirGroup::PLANE_BOMBER, 36);
        pools->fightersRemaining = 40;
        pools->bombersRemaining = 30;
        pools->bombsCapacity = c.bombs;
        // The fighters go in first because they take up the places that the bombers are then
        // measured against.
        group->AssignPlanes(CBR_AirGroup::PLANE_FIGHTER, c.fighters);
        ASSERT_EQ(group->fighters, c.fighters);
        group->AssignPlanes(CBR_AirGroup::PLANE_BOMBER, c.request);
        EXPECT_EQ(group->bombers, c.bombers);
        EXPECT_EQ(group->bombsOnBoard, c.onBoard);
        // What is on board has left the pool, so the two together must stay at the case's figure.
        EXPECT_EQ(pools->bombsCapacity, c.bombs - c.onBoard);
        EXPECT_EQ(pools->bombersRemaining, 30 - c.bombers);
        EXPECT_LE(group->fighters + group->bombers, CBR_AirGroup::kMaxPlanes);
    }
    group->ReleasePlanes(CBR_AirGroup::PLANE_BOMBER, 36);
    EXPECT_EQ(group->bombsOnBoard, 0);
    EXPECT_EQ(pools->bombsCapacity, 1000) << "released bombers bring their bombs back";
}

TEST_F(AirGroupWorld, TransportersCarrySuppliesOrWholeParatrooperLoads)
{
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_SUPPLIES));
    EXPECT_EQ(group->bombers + group->fighters, 0) << "a change of mission gives the attack load back";
    pools->suppliesCapacity = 3500;
    // Ten planes are asked for, but 3500 supplies hold three full loads of 1000. The request is
    // cut to 3 and the odd 500 stay in the pool.
    group->AssignPlanes(CBR_AirGroup::PLANE_TRANSPORTER, 10);
    EXPECT_EQ(group->transporters, 3) << "three loads of supplies fill three planes";
    EXPECT_EQ(group->suppliesOnBoard, 3000);
    EXPECT_EQ(pools->suppliesCapacity, 500);

    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_PARATROOPERS));
    // The change of mission brings the 3000 on board back to the 500 that were left.
    EXPECT_EQ(pools->suppliesCapacity, 3500);
    EXPECT_EQ(group->transporters, 0);
    // 41 is more than the 40 planes in the pool, and such a request is turned down as a whole.
    // That differs from a shortage of cargo, which cuts the number.
    group->AssignPlanes(CBR_AirGroup::PLANE_TRANSPORTER, 41);
    EXPECT_EQ(group->transporters, 0) << "more than remain is refused";
    group->AssignPlanes(CBR_AirGroup::PLANE_TRANSPORTER, 7);
    EXPECT_EQ(group->transporters, 7);
    // Seven planes at three to a load give 7 / 3 = 2 whole loads. The seventh plane is assigned
    // all the same, and 40 - 2 = 38 remain.
    EXPECT_EQ(group->paratroopersOnBoard, 2);
    EXPECT_EQ(pools->paratroopers, 38);
    group->ReleasePlanes(CBR_AirGroup::PLANE_TRANSPORTER, 7);
    EXPECT_EQ(pools->paratroopers, 40);
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueTransporters, 2));
    ASSERT_EQ(group->transporters, 2);
    // Two planes are fewer than the three a load needs, so they are assigned with nothing on
    // board.
    EXPECT_EQ(group->paratroopersOnBoard, 0) << "two planes carry no whole load";
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_SUPPLIES));
    EXPECT_EQ(pools->transportersRemaining, 40) << "a mission change gives every plane back";
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_PARATROOPERS));
    // The pool is emptied after the mission is set, so nothing can be given back to it before the
    // request.
    pools->paratroopers = 0;
    group->AssignPlanes(CBR_AirGroup::PLANE_TRANSPORTER, 3);
    EXPECT_EQ(group->transporters, 0) << "no paratroopers, no planes";
}

TEST_F(AirGroupWorld, LaunchTimesFallBetweenFiveAndSeventeenHours)
{
    const struct
    {
        const char* now;
        // The expected wait is counted from the clock time to the next hour at which a launch is
        // allowed: from 18:30 to 05:00 is 10.5 hours, while 16:59 is still early enough to leave
        // at once.
        float wait;
    } cases[] = {
        {"1944/12/20 - 18:30", 10.5f * 3600.0f}, // the next day at 05:00
        {"1944/12/20 - 03:00", 2.0f * 3600.0f},  // the same day at 05:00
        {"1944/12/20 - 10:00", 0.0f},            // at once
        {"1944/12/20 - 16:59", 0.0f},
    };
    // The group needs planes first, since one without planes takes no target.
    group->FillDefault();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.now);
        // This moves the calendar and leaves gameTime alone, so the difference below is the wait
        // itself.
        SetClock(c.now);
        Order(AirAttack(20000.0f, 10000.0f));
        EXPECT_EQ(group->launchTime - m_world->gameTime, c.wait);
    }
    SetClock("1944/12/20 - 10:00");
    Order(NewCmdToggleValue(0, CBR_AirGroup::kValuePeriodic, 0));
    // The launch hour starts at 5, and three steps up make it 8.
    for (int i = 0; i < 3; ++i)
        Order(NewCmdIncValue(0, CBR_AirGroup::kValueLaunchHour));
    EXPECT_EQ(group->dailyLaunchDate.hour, 8u);
    // It is 10:00 and the launch is at 08:00, so the wait is 24 - 2 = 22 hours. Changing the hour
    // works the launch time out again without a new attack order.
    EXPECT_EQ(group->launchTime - m_world->gameTime, 22.0f * 3600.0f) << "08:00 has passed: tomorrow";
}

TEST_F(AirGroupWorld, ADailyLaunchFliesAgainTheNextDayAtItsHour)
{
    SetClock("1944/12/20 - 09:00");
    group->FillDefault();
    Order(NewCmdToggleValue(0, CBR_AirGroup::kValuePeriodic, 0));
    // Five steps from 5 make the launch hour 10, one hour after the clock's 09:00.
    for (int i = 0; i < 5; ++i)
        Order(NewCmdIncValue(0, CBR_AirGroup::kValueLaunchHour));
    Order(AirAttack(20000.0f, 10000.0f));
    EXPECT_EQ(group->launchTime - m_world->gameTime, 3600.0f);
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_GOING_TO_TARGET, 4000.0f));
    EXPECT_EQ(m_world->date.hour, 10u);
    // The group has to be home and refuelled before the second launch can be waited for; otherwise
    // the first flight would satisfy the next line.
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_IN_BASE_READY, 10000.0f));
    // The wait is nearly a day, so the limit is 30 hours, and ticks of a minute keep the number of
    // updates down.
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_GOING_TO_TARGET, 30.0f * 3600.0f, 60.0f));
    EXPECT_EQ(m_world->date.day, 21u);
    EXPECT_EQ(m_world->date.hour, 10u);
}

TEST_F(AirGroupWorld, InRainTheGroupIsGroundedAndShowsNoCountdownUntilItClears)
{
    group->FillDefault();
    SetWeather("RAIN");
    Order(AirAttack(20000.0f, 10000.0f));
    // Sixty ticks pass in the rain. The order is kept all this time and is carried out once the
    // sky clears.
    Run(600.0f);
    EXPECT_EQ(group->state, CBR_AirGroup::ST_IN_BASE_READY);
    ExpectStatus(CBR_AirGroup::STATUS_GROUNDED);
    EXPECT_STREQ(Ask("REMAININGTIME_HOURS").data.value.text, "--");
    EXPECT_STREQ(Ask("REMAININGTIME_MINS").data.value.text, "--");

    SetWeather("CLEAR");
    // One tick is enough: the launch time has long passed and rain was the only thing holding the
    // group.
    Run(10.0f);
    EXPECT_EQ(group->state, CBR_AirGroup::ST_GOING_TO_TARGET);
}

TEST_F(AirGroupWorld, WithTheWeatherSwitchedOffTheGroupFliesInRain)
{
    group->FillDefault();
    SetWeather("RAIN");
    // The world's weather is still rain. With the switch off, CurrentWeather() answers clear, and
    // that answer is what lets the group go.
    m_setup.dev.useWeather = 0;
    Order(AirAttack(20000.0f, 10000.0f));
    Run(10.0f);
    EXPECT_EQ(group->state, CBR_AirGroup::ST_GOING_TO_TARGET);
    EXPECT_EQ(CBR_AirGroup::CurrentWeather(), WEATHER_CLEAR);
}

TEST_F(AirGroupWorld, AnAttackWalksThroughEveryStateAndComesHome)
{
    group->FillDefault();
    // The default load is an even split of the 36 places. The counts are asserted because the bomb
    // sums further down depend on them.
    ASSERT_EQ(group->bombers, 18);
    ASSERT_EQ(group->fighters, 18);
    Order(AirAttack(30000.0f, 10000.0f));
    Run(10.0f);
    ASSERT_EQ(group->state, CBR_AirGroup::ST_GOING_TO_TARGET);
    ExpectStatus(CBR_AirGroup::STATUS_FLYING_OUT);
    // The order was for one flight, and launching uses it up.
    EXPECT_EQ(group->oneShotArmed, 0);
    EXPECT_EQ(group->Planes()->PlaneCount(), 36);
    EXPECT_EQ(group->bombersAtLaunch, 18);

    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_BOMBING));
    ExpectStatus(CBR_AirGroup::STATUS_BOMBING);
    // The bombs leave the group's count on arrival, before they fall; bombsDropped counts those
    // that have fallen.
    EXPECT_EQ(group->bombsOnBoard, 0);
    EXPECT_NEAR(groupEnt->position.x, 30000.0f, 1.0f);
    // A long tick over the target lets sticks fall before the planes turn home; each bomb is a
    // shot of weapon 11 at the ground around the target.
    m_folder.Write("DATA/SCRIPTS/PROJECTILES/PROJ_BOMB_BLAST.DTB",
                   "[\r\n    .PROJECTILE { .INSTANT YES }\r\n    .FX { }\r\n]\r\n");
    m_world->projectiles = std::make_unique<CProjectileMgr>();
    // One tick of 60 seconds, not six of 10, so that the bombs due in that time fall in a single
    // update.
    Run(60.0f, 60.0f);
    EXPECT_GT(group->bombsDropped, 0u);
    // The manager was made just above, so its count starts at zero. It can only match bombsDropped
    // if each bomb became one shot for the group's side.
    EXPECT_EQ(m_world->projectiles->shotsBySide[SIDE_ALLIES], group->bombsDropped);
    for (const std::unique_ptr<TProjectile>& bomb : m_world->projectiles->Projectiles())
    {
        EXPECT_EQ(bomb->shot.weapon, CBR_AirGroup::kBombWeapon);
        EXPECT_EQ(bomb->shot.shooterId, static_cast<uint32_t>(groupEnt->Id()));
        EXPECT_TRUE(bomb->shot.IsAreaShot());
        EXPECT_EQ(bomb->shot.to[2], 0.0f);
        // The bound is 16 bombing radii, or 12800, so it catches stray positions and does not test
        // the pattern itself.
        EXPECT_LT(std::hypot(bomb->shot.to[0] - 30000.0f, bomb->shot.to[1] - 10000.0f), 16.0f * 800.0f);
    }

    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_RETURNING_TO_BASE));
    ExpectStatus(CBR_AirGroup::STATUS_RETURNING);
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_IN_BASE_REFUELING));
    EXPECT_NEAR(groupEnt->position.x, kHomeX, 1.0f);
    ExpectStatus(CBR_AirGroup::STATUS_REFUELING);
    EXPECT_EQ(group->refuelEndTime, m_world->gameTime + CBR_AirGroup::kRefuelSeconds);

    // Taken while the group refuels, when its spent load is gone and the new one has not been
    // drawn, so the difference later is one load: 18 × 4 = 72.
    const int32_t bombsLeft = pools->bombsCapacity;
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_IN_BASE_READY, 4000.0f));
    ExpectStatus(CBR_AirGroup::STATUS_READY);
    EXPECT_EQ(group->bombers, 18) << "the default load is taken again";
    EXPECT_EQ(pools->bombsCapacity, bombsLeft - 72) << "spent bombs do not come back";
    // 30 - 18 = 12, which holds only if every bomber came home from this short flight.
    EXPECT_EQ(pools->bombersRemaining, 12);
    EXPECT_EQ(group->targetSet, 1) << "the fighters stayed: the target is kept";
}

TEST_F(AirGroupWorld, FightersInFlightAlertTheEnemyBattalionsInView)
{
    // One battalion stands 500 to the east and the other 500 to the west, both well inside the
    // sight set below. Only their sides differ, so distance cannot explain the result.
    CEnt* enemy = Place("K_BATTALION", kHomeX + 500.0f, kHomeY, SIDE_AXIS);
    CEnt* own = Place("K_BATTALION", kHomeX - 500.0f, kHomeY, SIDE_ALLIES);
    ASSERT_TRUE(enemy && own);
    enemy->gameEntity->SetFaction(SIDE_AXIS);
    own->gameEntity->SetFaction(SIDE_ALLIES);
    ASSERT_NE(groupEnt->vision, nullptr);
    group->FillDefault();
    Order(AirAttack(30000.0f, 10000.0f));
    Run(10.0f);
    ASSERT_EQ(group->state, CBR_AirGroup::ST_GOING_TO_TARGET);
    // The launch tick has already raised one alert and set the time of the next, which is why the
    // test calls AlertEnemies() itself.
    EXPECT_EQ(group->nextAlertTime, m_world->gameTime + CBR_AirGroup::kAlertSeconds);
    // The group's sight as the weather and the hour would give it.
    groupEnt->vision->radius = 3000.0f;
    group->AlertEnemies();
    EXPECT_EQ(dynamic_cast<CGE_Battalion&>(*enemy->gameEntity).spottedPulse, 1);
    EXPECT_EQ(dynamic_cast<CGE_Battalion&>(*own->gameEntity).spottedPulse, 0);
}

TEST_F(AirGroupWorld, LossesGrowWithDistanceAndSpareTheLastFighter)
{
    const struct
    {
        const char* name;
        int32_t fighters, bombers;
        int32_t fightersLeft, bombersLeft;
    } cases[] = {
        {"one fighter alone never falls", 1, 0, 1, 0},
        {"a fighter and a bomber: the bomber falls, then N is 1", 1, 1, 1, 0},
        {"two fighters: one falls, then N is 1", 2, 0, 1, 0},
    };
    CBR_Airfield& home = dynamic_cast<CBR_Airfield&>(*airfield->brain);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        group->fighters = c.fighters;
        group->bombers = c.bombers;
        // The plane records are made anew from the same counts, since a loss has to take a plane
        // from both.
        group->Planes()->CreatePlanes(c.fighters, c.bombers, 0);
        // Losses add up on the airfield, so they are cleared to let each case be compared with its
        // own start.
        home.shotDown[0] = home.shotDown[1] = 0;
        // At 900000 from home the chance of a loss is high enough that the repeated tests take
        // every plane that can fall.
        groupEnt->SetPosition({kHomeX + 900000.0f, kHomeY, 4500.0f});
        // The clock of the losses is set to now and the time then moved on by an hour. With 120
        // seconds between tests, one call of UpdateLosses() has about thirty tests to catch up on.
        group->nextLossTime = m_world->gameTime;
        m_world->gameTime += 3600.0f;
        group->UpdateLosses();
        EXPECT_EQ(group->fighters, c.fightersLeft);
        EXPECT_EQ(group->bombers, c.bombersLeft);
        EXPECT_EQ(home.shotDown[0], c.fighters - c.fightersLeft);
        EXPECT_EQ(home.shotDown[1], c.bombers - c.bombersLeft);
        // The records must lose the same planes as the counts, or the view would show more planes
        // than the group has.
        EXPECT_EQ(group->Planes()->TypeCount(0) + group->Planes()->TypeCount(1), c.fightersLeft + c.bombersLeft);
    }

    // Near home the test seldom passes: a full group over its own airfield loses nothing.
    group->fighters = group->bombers = 18;
    group->Planes()->CreatePlanes(18, 18, 0);
    groupEnt->SetPosition({kHomeX, kHomeY, 4500.0f});
    group->nextLossTime = m_world->gameTime;
    m_world->gameTime += 3600.0f;
    group->UpdateLosses();
    EXPECT_EQ(group->fighters + group->bombers, 36);
    // The call has to catch up completely: a time still in the past would make the next call
    // repeat tests.
    EXPECT_GE(group->nextLossTime, m_world->gameTime);
}

TEST_F(AirGroupWorld, FourTransportersDropTwelveCratesAndOneParcel)
{
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_SUPPLIES));
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueTransporters, 4));
    // Four loads of 1000 supplies.
    ASSERT_EQ(group->suppliesOnBoard, 4000);
    Order(AirAttack(20000.0f, 10000.0f));
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_BOMBING));
    ExpectStatus(CBR_AirGroup::STATUS_DROPPING_SUPPLIES);
    // The whole load becomes one parcel entity on arrival. The crates are records in the group for
    // show, three to a plane.
    const std::vector<CEnt*> parcels = EntitiesOf(ENT_SUPPLY_PARCEL);
    ASSERT_EQ(parcels.size(), 1u);
    EXPECT_EQ(dynamic_cast<CGE_SupplyParcel&>(*parcels[0]->gameEntity).word, 4000u);
    EXPECT_EQ(parcels[0]->gameEntity->side, SIDE_ALLIES);
    EXPECT_EQ(group->suppliesOnBoard, 0);
    ASSERT_EQ(group->fallingDrops.size(), 12u);
    const CRepr_AirGroup& planes = *group->Planes();
    for (const TFallingDrop& crate : group->fallingDrops)
    {
        EXPECT_EQ(crate.kind, TFallingDrop::KIND_CRATE);
        // Each crate must match one of the planes in x and lie 120 below it in z; which plane it
        // is does not matter.
        bool underAPlane = false;
        for (int32_t i = 0; i < planes.PlaneCount(); ++i)
        {
            const TVec3& plane = planes.Plane(i).position;
            underAPlane = underAPlane || (crate.start.x == plane.x && crate.start.z == plane.z - 120.0f);
        }
        EXPECT_TRUE(underAPlane) << "a crate starts 120 below a transporter";
        // Only the distance over the ground counts, as a crate ends far below where it starts.
        const float r = std::hypot(crate.end.x - group->dropCentre.x, crate.end.y - group->dropCentre.y);
        EXPECT_LT(r, 1500.0f);
    }
    EXPECT_EQ(group->dropPhase, CBR_AirGroup::DROP_SUPPLIES);
    // The crates land over 400 s around the drop time: halfway only those still in the air are
    // held, and once all are down none is.
    std::vector<float> landings;
    for (const TFallingDrop& crate : group->fallingDrops)
        landings.push_back(crate.endTime);
    // The crates are not held in the order they land, so the times are sorted to find the sixth.
    std::sort(landings.begin(), landings.end());
    // This goes just past the sixth landing of twelve, so at most six can be left. Ticks of one
    // second keep the overshoot small enough that the later crates are still in the air.
    Run(landings[5] - m_world->gameTime + 1.0f, 1.0f);
    EXPECT_LE(group->fallingDrops.size(), 6u);
    EXPECT_GE(group->fallingDrops.size(), 1u);
    for (const TFallingDrop& crate : group->fallingDrops)
    {
        EXPECT_EQ(crate.kind, TFallingDrop::KIND_CRATE);
        EXPECT_GT(crate.endTime, m_world->gameTime) << "a landed crate is no longer held";
    }
    // A tick beyond the last landing is needed, because the group clears the records and ends the
    // drop phase in its own update.
    Run(landings.back() - m_world->gameTime + 10.0f);
    EXPECT_EQ(group->dropPhase, CBR_AirGroup::DROP_NONE);
    EXPECT_TRUE(group->fallingDrops.empty());
}

TEST_F(AirGroupWorld, WithNoTransporterAliveCratesStartAtTheGroup)
{
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_SUPPLIES));
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueTransporters, 2));
    Order(AirAttack(20000.0f, 10000.0f));
    Run(10.0f);
    ASSERT_EQ(group->state, CBR_AirGroup::ST_GOING_TO_TARGET);
    // The plane records go while the group's count of transporters stays at 2, so the drop still
    // takes place and makes 2 × 3 = 6 crates.
    for (int32_t i = 0; i < group->Planes()->PlaneCount(); ++i)
        group->Planes()->RemovePlane(i, nullptr);
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_BOMBING));
    ASSERT_EQ(group->fallingDrops.size(), 6u);
    for (const TFallingDrop& crate : group->fallingDrops)
    {
        // With no plane to start under, the centre of the drop stands in, at the same 120 below.
        EXPECT_EQ(crate.start.x, group->dropCentre.x);
        EXPECT_EQ(crate.start.z, group->dropCentre.z - 120.0f);
    }
}

TEST_F(AirGroupWorld, SevenTransportersLandThreeBattalionsOnFreeGround)
{
    // Forest everywhere but one column of cells east of the drop: the draws find no free point
    // and the nearest free cell is taken.
    m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
    TCellFlagGrid& grid = m_world->terrainAttr->grid;
    grid.cellWidth = grid.cellHeight = 50.0f;
    std::fill(grid.cells.begin(), grid.cells.end(), static_cast<uint8_t>(FL_FOREST));
    // The drop is at x = 20000, which is column 400 in cells of 50. The free column is 420, so it
    // begins at x = 21000, a thousand units to the east.
    const int32_t freeColumn = static_cast<int32_t>(20000.0f / 50.0f) + 20;
    for (int32_t row = 0; row < TCellFlagGrid::kSize; ++row)
        grid.cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + static_cast<size_t>(freeColumn)] = 0;

    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_PARATROOPERS));
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueTransporters, 7));
    ASSERT_EQ(group->transporters, 7);
    Order(AirAttack(20000.0f, 10000.0f));
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_BOMBING));
    ExpectStatus(CBR_AirGroup::STATUS_DROPPING_PARATROOPERS);
    // Three battalions come from seven planes, although the same seven take two from the
    // airfield's pool. The two figures are worked out separately.
    EXPECT_EQ(group->unitsToLand, 3);
    ASSERT_EQ(group->fallingDrops.size(), 72u);
    for (const TFallingDrop& man : group->fallingDrops)
    {
        EXPECT_GE(man.alpha, 0.6f);
        EXPECT_LE(man.alpha, 1.0f);
        // The bound is per axis, and the men are scattered round the centre of the drop, not round
        // the places where the battalions will stand.
        EXPECT_LE(std::abs(man.end.x - group->dropCentre.x), 350.0f);
    }
    // The battalions are made when the drop time comes, so the run ends one tick past it.
    Run(group->dropTime - m_world->gameTime + 10.0f);
    // The battalions are made in the air: they come down under their parachutes before they fight,
    // and the group holds them as still falling.
    ASSERT_EQ(group->fallingUnitIds.size(), 3u);
    EXPECT_TRUE(group->landedUnitIds.empty());
    EXPECT_TRUE(group->DropInTheAir());
    std::vector<CEnt*> units;
    // The group holds ids, not pointers, so each one has to be looked up in the world.
    for (int32_t id : group->fallingUnitIds)
    {
        CEnt* unit = ById(id);
        ASSERT_NE(unit, nullptr);
        units.push_back(unit);
        EXPECT_EQ(unit->scriptName, "Batallion_Paratrooper_USA");
        EXPECT_EQ(unit->name, "Paratroopers");
        EXPECT_EQ(unit->gameEntity->side, SIDE_ALLIES);
        // The draws near the target all hit forest, so a point without it shows that the fallback
        // to the nearest free cell was taken.
        EXPECT_EQ(grid.GetByteAt(unit->position.x, unit->position.y) & FL_FOREST, 0);
        const auto& battalion = dynamic_cast<const CGE_Battalion&>(*unit->gameEntity);
        EXPECT_FLOAT_EQ(battalion.effectiveness, 0.8f);
        // The share of 0.5 set in SetUp() gives 5000, so a full battalion has 10000.
        EXPECT_FLOAT_EQ(battalion.supplies, 5000.0f);
        const auto& brain = dynamic_cast<const CBR_Battalion&>(*unit->brain);
        EXPECT_EQ(brain.state.state, BST_FALLING);
        ASSERT_FALSE(brain.state.fallingPieces.empty());
        // Each piece starts at the same height above its own landing point, whatever the ground
        // there.
        for (const TFallingPiece& piece : brain.state.fallingPieces)
            EXPECT_FLOAT_EQ(piece.position.z - piece.end.z, CBR_Battalion::kFallHeight);
        EXPECT_TRUE(brain.IsParatrooperKind()) << "led by the paratroopers' own brain";
    }
    // The slowest piece is down kFallHeight / 2.25 game seconds later: each unit lands where it
    // was made, idle, and the group learns of it; the drop is complete with the last one.
    const float fall = CBR_Battalion::kFallHeight * CBR_Battalion::kSlowestFall / 2.25f;
    for (float done = 0.0f; done < fall + 10.0f; done += 5.0f)
    {
        m_world->gameStep = 5.0f;
        m_world->gameTime += 5.0f;
        // Only the battalions are updated here, not the group. The move from fallingUnitIds to
        // landedUnitIds must therefore come from the units reporting their landing.
        for (CEnt* unit : units)
            unit->brain->Update();
    }
    EXPECT_TRUE(group->fallingUnitIds.empty());
    EXPECT_FALSE(group->DropInTheAir());
    ASSERT_EQ(group->landedUnitIds.size(), 3u);
    for (CEnt* unit : units)
    {
        const auto& brain = dynamic_cast<const CBR_Battalion&>(*unit->brain);
        EXPECT_EQ(brain.state.state, BST_IDLE);
        EXPECT_TRUE(brain.state.fallingPieces.empty());
        // The link to the group is cleared on landing, so a battalion on the ground no longer
        // points at a brain that may go away.
        EXPECT_EQ(brain.state.droppedBy, nullptr);
        EXPECT_FLOAT_EQ(unit->position.x, brain.state.landingPoint.x);
        // The fall may cost effectiveness but must not raise it above the starting 0.8.
        EXPECT_LE(dynamic_cast<const CGE_Battalion&>(*unit->gameEntity).effectiveness, 0.8f);
    }
}

TEST_F(AirGroupWorld, ValueOrdersStepAndWrapTheLaunchHourAndSetCounts)
{
    const struct
    {
        int32_t from;
        bool up;
        uint32_t to;
    } hours[] = {{16, true, 5}, {5, false, 16}, {9, true, 10}};
    for (const auto& h : hours)
    {
        // The starting hour is written directly, so each row tests one step.
        group->dailyLaunchDate.hour = static_cast<uint32_t>(h.from);
        Order(h.up ? NewCmdIncValue(0, CBR_AirGroup::kValueLaunchHour)
                   : NewCmdDecValue(0, CBR_AirGroup::kValueLaunchHour));
        EXPECT_EQ(group->dailyLaunchDate.hour, h.to) << h.from;
    }
    // The last row left the hour at 10. The panel gets its time as text, with two digits for the
    // minutes.
    EXPECT_STREQ(Ask("LAUNCHTIME_HOURS").data.value.text, "10");
    EXPECT_STREQ(Ask("LAUNCHTIME_MINS").data.value.text, "00");

    Order(NewCmdSetValue(0, CBR_AirGroup::kValueFighters, 5));
    // Five set and one added give the 6 asked for below.
    Order(NewCmdIncValue(0, CBR_AirGroup::kValueFighters));
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueBombers, 3));
    EXPECT_EQ(Ask("NUMFIGHTERS_ASSIGNED").data.value.i, 6);
    EXPECT_EQ(Ask("NUMBOMBERS_ASSIGNED").data.value.i, 3);
    // Three bombers at four bombs each make 12, and the airfield's total has fallen by the same
    // number.
    EXPECT_EQ(Ask("AIRGROUPBOMBS").data.value.i, 12);
    EXPECT_EQ(Ask("TOTALBOMBS").data.value.i, 1000 - 12);
    EXPECT_STREQ(Ask("GROUP_NAME").data.value.text, "Group 1");
    Order(NewCmdToggleValue(0, CBR_AirGroup::kValueCyclic, 0));
    EXPECT_EQ(Ask("CYCLICLAUNCH").data.value.i, 1);
    EXPECT_EQ(Ask("PERIODICLAUNCH").data.value.i, 0);

    Order(AirAttack(20000.0f, 10000.0f));
    Run(10.0f);
    ASSERT_EQ(group->state, CBR_AirGroup::ST_GOING_TO_TARGET);
    // Both orders are legal on the ground, so it is the flight that makes the group ignore them.
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueFighters, 0));
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_SUPPLIES));
    EXPECT_EQ(group->fighters, 6) << "counts change only on the ground";
    EXPECT_EQ(group->mission, CBR_AirGroup::MISSION_ATTACK) << "no mission change in flight";
}

TEST_F(AirGroupWorld, PanelCommandsBecomeValueOrders)
{
    TestSupport::COrderRecorder recorder(m_setup);
    // This order goes straight to the brain and does not pass through the recorder, so the count
    // of submitted orders still starts at zero.
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_PARATROOPERS));
    const struct
    {
        const char* command;
        int32_t transportersLeft;
        int32_t code;
        // For FIGHTERS_MAX the answer is 30, the airfield's whole pool, as that is below the 36
        // places. In the transporter rows 20 planes hold 6 whole loads of three, or 18, and 50
        // planes are cut to the 36 a group can hold.
        uint32_t index, value;
    } cases[] = {
        {"TIME_UP", 20, CMD_INC_VALUE, 6, 0},
        {"TOGGLE_CYCLIC", 20, CMD_TOGGLE_VALUE, 2, 0},
        {"FIGHTERS_MAX", 20, CMD_COMM_SET_VALUE, 3, 30},
        {"BOMBERS_MIN", 20, CMD_COMM_SET_VALUE, 4, 0},
        // 40 paratroopers fill 120 planes: cut to the loads within 20 planes, then within 36.
        {"TRANSPORTERS_MAX", 20, CMD_COMM_SET_VALUE, 5, 18},
        {"TRANSPORTERS_MAX", 50, CMD_COMM_SET_VALUE, 5, 36},
        {"TRANSPORTERS_DOWN", 20, CMD_DEC_VALUE, 5, 0},
    };
    size_t submitted = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Set before each command because the brain works out the largest number when the command
        // arrives.
        pools->transportersRemaining = c.transportersLeft;
        TItfMsgData data;
        data.command = FindItfCommand(c.command);
        SendNodeMessage(groupEnt->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
        const std::vector<TOD_Command>& sent = recorder.Flush();
        // The recorder keeps the earlier orders too, so the list grows by one per command and the
        // newest is at the end. A command that submits two orders, or none, fails here.
        ASSERT_EQ(sent.size(), ++submitted);
        const TOD_Command& order = sent.back();
        EXPECT_EQ(order.command, c.code);
        EXPECT_EQ(order.entity, static_cast<uint32_t>(groupEnt->Id()));
        EXPECT_EQ(order.valueIndex, c.index);
        // Step and toggle orders say what to change by their index alone, so a value is compared
        // just for the orders that set one.
        if (c.code == CMD_COMM_SET_VALUE)
            EXPECT_EQ(order.value, c.value);
    }
    EXPECT_EQ(group->fighters, 0) << "a panel command changes nothing until its order runs";
}

// A node standing for the sub-panel block: notes each interface command with its item name.
class CRecordingBlock final : public CNode
{
public:
    // The unnamed namespace keeps this class apart from the one of the same name in
    // AirBrainsTest.cpp, so the two can be linked into one program.
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->kind == MSG_INTERFACE && msg->data)
        {
            const TItfMsgData& data = *static_cast<TItfMsgData*>(msg->data);
            received.emplace_back(data.command, NameKeyText(data.name));
        }
    }
    std::vector<std::pair<int32_t, std::string>> received;
};

TEST_F(AirGroupWorld, TheLaunchButtonFollowsThePlanesWhileTheAirfieldIsSelectedAlone)
{
    CRecordingBlock block;
    group->SetPanelBlock(block.Id());
    CMultiSelection selection(SIDE_ALLIES);
    // Puts the global selection back whichever way the test is left, a failed ASSERT included. It
    // is declared after selection and so is destroyed before it, which means the global does not
    // point at a dead object.
    struct TSelectionScope
    {
        CMultiSelection* previous = g_pMultiSelection;
        ~TSelectionScope() { g_pMultiSelection = previous; }
    } scope;
    // This must come after scope is made, because scope reads the old pointer when it is
    // constructed.
    g_pMultiSelection = &selection;
    const std::pair<int32_t, std::string> on{ITFCMD_ACTIVATE, "___BUTTON_LAUNCH_ATTACK"};
    const std::pair<int32_t, std::string> off{ITFCMD_DEACTIVATE, "___BUTTON_LAUNCH_ATTACK"};

    block.received.clear();
    group->AssignPlanes(CBR_AirGroup::PLANE_BOMBER, 2);
    EXPECT_TRUE(block.received.empty()) << "nothing while the airfield is not selected";

    selection.SelectEntity(airfield);
    // Cleared again after selecting, so what is recorded next comes from the change of planes
    // alone.
    block.received.clear();
    group->AssignPlanes(CBR_AirGroup::PLANE_BOMBER, 1);
    ASSERT_FALSE(block.received.empty());
    // A change of planes can send several commands. The last one decides what the button shows, so
    // only that one is compared.
    EXPECT_EQ(block.received.back(), on);
    block.received.clear();
    // All three bombers go back, and without planes there is nothing to launch.
    group->ReleasePlanes(CBR_AirGroup::PLANE_BOMBER, 3);
    ASSERT_FALSE(block.received.empty());
    EXPECT_EQ(block.received.back(), off);
    block.received.clear();
    Run(10.0f);
    ASSERT_FALSE(block.received.empty()) << "the tick refreshes the button";
    EXPECT_EQ(block.received.back(), off);
}

// The target ring brightens for a daily launch set while the airfield's panel is open, and dims
// again when the daily launch is switched off or set without the airfield selected.
TEST_F(AirGroupWorld, TheTargetRingBrightensForADailyLaunchSetFromTheSelectedAirfield)
{
    CMultiSelection selection(SIDE_ALLIES);
    struct TSelectionScope
    {
        CMultiSelection* previous = g_pMultiSelection;
        ~TSelectionScope() { g_pMultiSelection = previous; }
    } scope;
    g_pMultiSelection = &selection;
    EXPECT_FLOAT_EQ(group->targetRingAlpha, 0.18f);
    // The ring is set at the moment of the toggle. The daily launch is therefore switched off, the
    // airfield selected, and the launch switched on again to get the brighter value.
    group->TogglePeriodic();
    EXPECT_FLOAT_EQ(group->targetRingAlpha, 0.18f) << "periodic, but the airfield is not selected";
    group->TogglePeriodic();
    selection.SelectEntity(airfield);
    group->TogglePeriodic();
    EXPECT_FLOAT_EQ(group->targetRingAlpha, 0.25f);
    group->TogglePeriodic();
    EXPECT_FLOAT_EQ(group->targetRingAlpha, 0.18f);
}

// Writes the group's section to `file`.
void SaveSection(CBR_AirGroup& group, const char* file)
{
    // The function returns nothing so that ASSERT can be used in it; a failure leaves this helper
    // but not the test that called it.
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite(file, nullptr, SIDE_ALLIES), 0);
    group.Save(out);
    ASSERT_EQ(out.Close(), 0);
}

// Loads `file` into `into`; whether the stream failed.
bool LoadFails(CBR_AirGroup& into, const char* file)
{
    CSaveStream in;
    // A file that cannot be opened counts as a failed load, so callers that expect success notice
    // it too.
    if (in.OpenRead(file) != 0)
        return true;
    into.Load(in);
    return in.Failed();
}

TEST_F(AirGroupWorld, AGroupSavedInFlightFliesOnAfterTheLoad)
{
    group->FillDefault();
    Order(NewCmdToggleValue(0, CBR_AirGroup::kValueCyclic, 0));
    Order(AirAttack(30000.0f, 10000.0f));
    // Ten ticks: the first launches the group, and the rest carry it part of the way to a target
    // it has not reached.
    Run(100.0f);
    ASSERT_EQ(group->state, CBR_AirGroup::ST_GOING_TO_TARGET);
    SaveSection(*group, "Flight.DAT");

    // The copy has no owner and AfterLoad() is not called on it, so what it holds came from the
    // section itself.
    CBR_AirGroup copy;
    ASSERT_FALSE(LoadFails(copy, "Flight.DAT"));
    EXPECT_EQ(copy.state, group->state);
    EXPECT_EQ(copy.missionStatus, group->missionStatus);
    EXPECT_EQ(copy.homeAirfieldId, airfield->Id());
    EXPECT_EQ(copy.bombers, 18);
    EXPECT_EQ(copy.fighters, 18);
    EXPECT_EQ(copy.bombersAtLaunch, 18);
    EXPECT_EQ(copy.cyclic, 1);
    EXPECT_EQ(copy.targetSet, 1);
    EXPECT_EQ(copy.arrivalTime, group->arrivalTime);
    EXPECT_EQ(copy.nextLossTime, group->nextLossTime) << "the loss clock is saved";
    EXPECT_EQ(copy.flightTarget[0], 30000.0f);
    EXPECT_STREQ(copy.groupName, "Group 1");
    EXPECT_STREQ(copy.arrivalText, group->arrivalText);
    EXPECT_EQ(copy.lastPlanningTime, group->lastPlanningTime);
    // The launch hour was not changed in this test, so it must still be the starting 5.
    EXPECT_EQ(copy.dailyLaunchDate.hour, 5u);
    for (int32_t i = 0; i < CBR_AirGroup::kMarkerCount; ++i)
        EXPECT_EQ(copy.markerVisible[i], group->markerVisible[i]) << i;

    // The loaded brain takes the entity's place and flies on to the target and home.
    {
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("Flight.DAT"), 0);
        // Loading into the live brain overwrites its fields, while its entity, motor and airfield
        // stay the ones already in the world.
        group->Load(in);
        ASSERT_FALSE(in.Failed());
    }
    // Needed before flying on: it looks up the group's number and makes the plane records again
    // from the loaded counts, 18 + 18 = 36.
    group->AfterLoad();
    EXPECT_EQ(group->groupNumber, 0);
    EXPECT_EQ(group->Planes()->PlaneCount(), 36) << "the planes come back from the counts";
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_BOMBING));
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_IN_BASE_REFUELING));
}

// Saved while its crates fall, a group loaded at the saved time holds the same crates where they
// were, and they land as the ones that went on did. A saved game of the layout before the records
// were kept (the same section without their count) loads without any.
TEST_F(AirGroupWorld, CratesSavedInTheirFallFallOnAfterTheLoad)
{
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueMission, CBR_AirGroup::MISSION_SUPPLIES));
    Order(NewCmdSetValue(0, CBR_AirGroup::kValueTransporters, 4));
    Order(AirAttack(20000.0f, 10000.0f));
    ASSERT_TRUE(RunUntil(CBR_AirGroup::ST_BOMBING));
    // Long enough for the crates to have moved from their start, yet before the first one lands,
    // which the next line makes sure of.
    Run(30.0f);
    ASSERT_EQ(group->fallingDrops.size(), 12u);
    const float savedTime = m_world->gameTime;
    // A copy, because the group's own list empties as the crates land.
    const std::vector<TFallingDrop> falling = group->fallingDrops;
    SaveSection(*group, "Crates.DAT");
    float lastLanding = savedTime;
    for (const TFallingDrop& crate : falling)
        lastLanding = std::max(lastLanding, crate.endTime);
    Run(lastLanding - savedTime + 10.0f);
    ASSERT_TRUE(group->fallingDrops.empty()) << "the crates of the group that went on are down";

    // Only gameTime goes back, as the crates' start and end times are counted in it. Left at the
    // later time, the loaded crates would all be overdue at the first tick.
    m_world->gameTime = savedTime;
    {
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("Crates.DAT"), 0);
        group->Load(in);
        ASSERT_FALSE(in.Failed());
    }
    group->AfterLoad();
    ASSERT_EQ(group->fallingDrops.size(), falling.size());
    for (size_t i = 0; i < falling.size(); ++i)
    {
        const TFallingDrop& was = falling[i];
        const TFallingDrop& is = group->fallingDrops[i];
        EXPECT_EQ(is.kind, was.kind) << i;
        EXPECT_EQ(is.startTime, was.startTime) << i;
        EXPECT_EQ(is.endTime, was.endTime) << i;
        EXPECT_EQ(is.alpha, was.alpha) << i;
        // Compared exactly and not to a tolerance, since the values are stored and read back
        // without any calculation.
        for (const auto& [loaded, saved] :
             {std::pair{is.start, was.start}, std::pair{is.end, was.end}, std::pair{is.position, was.position}})
        {
            EXPECT_EQ(loaded.x, saved.x) << i;
            EXPECT_EQ(loaded.y, saved.y) << i;
            EXPECT_EQ(loaded.z, saved.z) << i;
        }
    }
    Run(lastLanding - savedTime + 10.0f);
    EXPECT_TRUE(group->fallingDrops.empty()) << "the loaded crates land";

    // The earlier layout: the record count (the u32 before the closing marker) is not there.
    SaveSection(*group, "Old.DAT");
    const std::string oldPath = m_folder.Path() + "/SAVED_GAMES/Old.DAT";
    std::string bytes;
    {
        std::ifstream in(oldPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GE(bytes.size(), 8u);
    // The file ends with the record count and the closing marker, four bytes each. Erasing four
    // bytes from eight before the end takes out the count and keeps the marker. The list was empty
    // when this was saved, so no records follow the count.
    bytes.erase(bytes.size() - 8, 4);
    {
        std::ofstream out(oldPath, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The list is filled on purpose: it must be empty after the load, so Load() has to clear it
    // even when the section says nothing about it.
    group->fallingDrops = falling;
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("Old.DAT"), 0);
    // The file was written in the current layout, so the older number is set by hand after opening
    // and before Load(), which goes by it when it decides whether to expect the count.
    in.version = 4;
    group->Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_TRUE(group->fallingDrops.empty());
    EXPECT_EQ(group->mission, CBR_AirGroup::MISSION_SUPPLIES);
}

// A flight as the game keeps it: the world's clock and the group's place, and in `file` the
// sections of its motor, its brain and its plane records.
struct TSavedFlight
{
    // These values stand outside the saved sections, so LoadFlight() has to put them back itself.
    float gameTime = 0.0f;
    TDate date;
    TVec3 position;
    float heading = 0.0f;
};

class AirGroupFlight : public AirGroupWorld
{
protected:
    // Checks with EXPECT because ASSERT cannot be used in a function that returns a value.
    TSavedFlight SaveFlight(const char* file)
    {
        CSaveStream out;
        EXPECT_EQ(out.OpenWrite(file, nullptr, SIDE_ALLIES), 0);
        groupEnt->motor->Save(out);
        group->Save(out);
        group->Planes()->Save(out);
        EXPECT_EQ(out.Close(), 0);
        // The braces fill TSavedFlight in the order of its members, so a new member there has to
        // be added here in the same place.
        return {m_world->gameTime, m_world->date, groupEnt->position, groupEnt->heading};
    }
    // Puts the clock and the group back as `saved` had them and reads `file` into the group, in
    // the game's order: motor, brain, its after-load step, then the plane records.
    void LoadFlight(const TSavedFlight& saved, const char* file)
    {
        // The clock goes back before anything is loaded, because AfterLoad() can set the next loss
        // test from the current time.
        m_world->gameTime = saved.gameTime;
        m_world->date = saved.date;
        groupEnt->SetPosition(saved.position);
        groupEnt->heading = saved.heading;
        CSaveStream in;
        ASSERT_EQ(in.OpenRead(file), 0);
        // The motor's saved data begins with a value that its Load() does not read, so it is taken
        // here to leave the stream at the right place.
        in.ReadU32();
        groupEnt->motor->Load(in);
        group->Load(in);
        group->AfterLoad();
        // Last, because AfterLoad() makes the plane records anew from the counts. Read earlier,
        // the saved records would be replaced.
        group->Planes()->Load(in);
        ASSERT_FALSE(in.Failed());
    }
    // Ticks the group every 10 s until it has landed: per tick its state, place and planes, and
    // the planes its airfield has lost since the first tick.
    std::vector<std::string> FlyUntilLanded()
    {
        const CBR_Airfield& home = dynamic_cast<const CBR_Airfield&>(*airfield->brain);
        // The airfield's losses are not put back by LoadFlight(), so they are counted from the
        // start of this flight. Otherwise a second flight would differ from the first by the
        // planes lost before.
        const int32_t fightersLost = home.shotDown[0], bombersLost = home.shotDown[1];
        std::vector<std::string> ticks;
        // The limit of 5000 ticks ends the loop if the group does not get home.
        for (int tick = 0; tick < 5000 && group->state != CBR_AirGroup::ST_IN_BASE_REFUELING; ++tick)
        {
            Run(10.0f);
            char line[160];
            // One line of text per tick lets two flights be compared as lists, and a difference
            // shows the time at which they part. Places are rounded to two decimals.
            std::snprintf(line, sizeof line, "%.0f state %d at %.2f %.2f fighters %d bombers %d lost %d %d",
                          static_cast<double>(m_world->gameTime), group->state,
                          static_cast<double>(groupEnt->position.x), static_cast<double>(groupEnt->position.y),
                          group->fighters, group->bombers, home.shotDown[0] - fightersLost,
                          home.shotDown[1] - bombersLost);
            ticks.emplace_back(line);
        }
        return ticks;
    }
    // A full attack load launched at a target 200 km east, late in a long battle (the loss tests
    // since the battle began would be thousands), flown `seconds` out.
    void FlyOut(float seconds)
    {
        // With a test every 120 seconds, 400000 seconds hold more than 3300 of them, so counting
        // from the start of the battle would be plain to see.
        m_world->gameTime = 400000.0f;
        group->FillDefault();
        Order(AirAttack(kHomeX + 200000.0f, kHomeY));
        Run(seconds);
        ASSERT_EQ(group->state, CBR_AirGroup::ST_GOING_TO_TARGET);
    }
};

// Saved on its way out and loaded, a flight loses the same planes at the same ticks, out and
// home, as the flight that went on.
TEST_F(AirGroupFlight, ALoadedFlightLosesPlanesOnTheScheduleOfTheOneThatWentOn)
{
    FlyOut(1000.0f);
    const TSavedFlight saved = SaveFlight("Flight.DAT");
    const int32_t planesAtSave = group->fighters + group->bombers;
    // The original flight is flown to its end first and in the same world, so everything its
    // losses depend on must come back with LoadFlight() for the second to match.
    const std::vector<std::string> wentOn = FlyUntilLanded();
    ASSERT_FALSE(wentOn.empty());
    // If nothing were lost after the save, the two lists would agree without testing the schedule.
    ASSERT_LT(group->fighters + group->bombers, planesAtSave) << "the flight lost planes after the save";

    LoadFlight(saved, "Flight.DAT");
    EXPECT_EQ(group->fighters + group->bombers, planesAtSave);
    EXPECT_EQ(FlyUntilLanded(), wentOn);
}

// An older save holds 0 where the loss clock now is: the loaded flight takes its next loss test
// 120 s after the load, not every test since the battle began at once.
TEST_F(AirGroupFlight, AnOlderSaveWithoutALossClockTakesNoBurstOfLosses)
{
    FlyOut(3000.0f);
    // Zero is written into the field before saving, which gives a file like the older ones.
    group->nextLossTime = 0.0f;
    const TSavedFlight saved = SaveFlight("Old.DAT");
    const int32_t fighters = group->fighters, bombers = group->bombers;
    LoadFlight(saved, "Old.DAT");
    EXPECT_EQ(group->nextLossTime, saved.gameTime + CBR_AirGroup::kLossTestSeconds);
    // Eleven ticks end 10 seconds short of the next test at 120, so no plane may be missing.
    Run(110.0f);
    EXPECT_EQ(group->fighters, fighters);
    EXPECT_EQ(group->bombers, bombers);

    // On the ground the clock is not used: a 0 stays.
    CBR_AirGroup grounded;
    // A group that has just been made is on the ground, so its clock is 0 when saved. It is loaded
    // back into the same object.
    SaveSection(grounded, "Ground.DAT");
    ASSERT_FALSE(LoadFails(grounded, "Ground.DAT"));
    EXPECT_EQ(grounded.nextLossTime, 0.0f);
}

// The sync checksum sees the group's planes and what they carry, and nothing a peer keeps for its
// own view (the panel, the markers, the arrival text), which two peers need not share. Each change
// is made on top of the ones before it.
TEST_F(AirGroupWorld, TheSyncChecksumSeesThePlanesAndTheCargo)
{
    const auto sum = [this]
    {
        // Each sum starts from a new accumulator, and it is taken through the entity, so it covers
        // what the entity adds as well as its brain.
        TChecksum acc;
        groupEnt->SyncChecksum(acc);
        return acc.sum;
    };
    group->FillDefault();
    const struct
    {
        const char* name;
        // Lambdas without a capture turn into plain function pointers, which keeps the table a
        // simple array; the group comes in as the argument.
        void (*change)(CBR_AirGroup&);
        bool seen;
    } cases[] = {
        {"a fighter lost", [](CBR_AirGroup& g) { --g.fighters; }, true},
        {"a bomber lost", [](CBR_AirGroup& g) { --g.bombers; }, true},
        {"a bomber become a fighter", [](CBR_AirGroup& g) { ++g.fighters, --g.bombers; }, true},
        {"bombs dropped", [](CBR_AirGroup& g) { g.bombsOnBoard -= 4; }, true},
        {"a transporter more", [](CBR_AirGroup& g) { ++g.transporters; }, true},
        {"supplies loaded", [](CBR_AirGroup& g) { g.suppliesOnBoard = 1000; }, true},
        {"paratroopers loaded", [](CBR_AirGroup& g) { g.paratroopersOnBoard = 1; }, true},
        {"the panel linked", [](CBR_AirGroup& g) { g.panelBlockId = 77; }, false},
        {"the markers shown", [](CBR_AirGroup& g) { g.markersShown = 1, g.markerVisible[0] = 1; }, false},
        {"another arrival text", [](CBR_AirGroup& g) { std::strcpy(g.arrivalText, "01:02"); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sum is taken anew before each change because the changes pile up. The bomber that
        // becomes a fighter leaves the total number of planes as it was, so the checksum has to
        // count the two types separately.
        const uint32_t before = sum();
        c.change(*group);
        EXPECT_EQ(sum() != before, c.seen);
    }

    // Loss tests that take no plane leave the sum; one that takes a plane changes it.
    group->fighters = group->bombers = 18;
    group->transporters = 0;
    group->Planes()->CreatePlanes(18, 18, 0);
    // The counts and plane records were put back in step just above, as the rows of the table had
    // changed the counts alone.
    const uint32_t full = sum();
    group->nextLossTime = m_world->gameTime;
    // 600 seconds bring about five loss tests due.
    m_world->gameTime += 600.0f;
    group->UpdateLosses();
    ASSERT_EQ(group->fighters + group->bombers, 36) << "over its own airfield the group loses nothing";
    EXPECT_EQ(sum(), full);
    groupEnt->SetPosition({kHomeX + 900000.0f, kHomeY, 4500.0f});
    // Taken after the move, so that the new position is already in it and a difference can only
    // come from the losses.
    const uint32_t far = sum();
    m_world->gameTime += 600.0f;
    group->UpdateLosses();
    ASSERT_LT(group->fighters + group->bombers, 36);
    EXPECT_NE(sum(), far);
}

TEST_F(AirGroupWorld, DamagedSectionsFailTheLoad)
{
    // A real entity of the wrong kind, for the case in which the home's id exists but names no
    // airfield.
    CEnt* battalion = Place("K_BATTALION");
    ASSERT_NE(battalion, nullptr);
    const struct
    {
        const char* name;
        // Each function spoils one thing in an otherwise valid brain. Most need just the group;
        // the id of the battalion is there for the case of the wrong home.
        void (*damage)(CBR_AirGroup&, int32_t battalionId);
    } cases[] = {
        {"over 36 planes",
         [](CBR_AirGroup& g, int32_t)
         {
             // 20 + 17 = 37, one more than the group can hold, although each number alone would
             // fit.
             g.fighters = 20;
             g.bombers = 17;
         }},
        {"a state out of range", [](CBR_AirGroup& g, int32_t) { g.state = 5; }},
        {"a mission out of range", [](CBR_AirGroup& g, int32_t) { g.mission = 3; }},
        {"a status out of range", [](CBR_AirGroup& g, int32_t) { g.missionStatus = 8; }},
        {"a drop phase out of range", [](CBR_AirGroup& g, int32_t) { g.dropPhase = 2; }},
        {"a negative cargo", [](CBR_AirGroup& g, int32_t) { g.bombsOnBoard = -1; }},
        {"a launch hour out of range", [](CBR_AirGroup& g, int32_t) { g.dailyLaunchDate.hour = 20; }},
        {"a home that is no airfield", [](CBR_AirGroup& g, int32_t id) { g.homeAirfieldId = id; }},
        {"a home that is nothing", [](CBR_AirGroup& g, int32_t) { g.homeAirfieldId = 999999; }},
        {"a target that is no number", [](CBR_AirGroup& g, int32_t) { g.missionTarget[0] = std::nanf(""); }},
        {"a falling record landed",
         [](CBR_AirGroup& g, int32_t) { g.fallingDrops.emplace_back().kind = TFallingDrop::KIND_LANDED; }},
        {"a falling record's alpha above 1",
         [](CBR_AirGroup& g, int32_t) { g.fallingDrops.emplace_back().alpha = 1.5f; }},
        {"a falling record's end that is no number",
         [](CBR_AirGroup& g, int32_t) { g.fallingDrops.emplace_back().end.x = std::nanf(""); }},
        {"more falling records than a drop makes",
         [](CBR_AirGroup& g, int32_t) { g.fallingDrops.resize(CBR_AirGroup::kMaxFallingDrops + 1); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBR_AirGroup damaged;
        // A valid home is set before the damage, since a missing one fails the load by itself and
        // would hide what the case is about.
        damaged.homeAirfieldId = airfield->Id();
        c.damage(damaged, battalion->Id());
        // The damaged values are written as they stand, so it is the loading side that has to
        // refuse them.
        SaveSection(damaged, "Bad.DAT");
        CBR_AirGroup loaded;
        EXPECT_TRUE(LoadFails(loaded, "Bad.DAT"));
        // A failed load must still leave the brain within its limits: no more than 36 planes and
        // no falling records.
        EXPECT_LE(loaded.fighters + loaded.bombers + loaded.transporters, CBR_AirGroup::kMaxPlanes);
        EXPECT_TRUE(loaded.fallingDrops.empty());
    }

    // A text longer than its field: the group name's bytes replaced by a longer name.
    CBR_AirGroup named;
    // An unusual name of 11 letters, so that its bytes can be found in the file by a search.
    std::strcpy(named.groupName, "GROUPNAMEXX");
    SaveSection(named, "Name.DAT");
    const std::string path = m_folder.Path() + "/SAVED_GAMES/Name.DAT";
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = bytes.find("GROUPNAMEXX");
    ASSERT_NE(at, std::string::npos);
    // The length of the text stands in the four bytes before it, so there must be room for them.
    ASSERT_GE(at, 4u);
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at - 4, 4);
    const std::string longName(60, 'N');
    // Only the difference is applied, so anything the stored length counts beyond the 11 letters
    // is kept: 11 becomes 60, and 12 would become 61.
    length = length - 11 + 60;
    std::memcpy(bytes.data() + at - 4, &length, 4);
    // The length and the bytes are changed together. The text is then whole as far as the stream
    // can tell, and the load has to fail because 60 letters do not fit the field.
    bytes.replace(at, 11, longName);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    CBR_AirGroup loaded;
    EXPECT_TRUE(LoadFails(loaded, "Name.DAT"));
}
} // namespace
