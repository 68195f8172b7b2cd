// The motor: speed and acceleration, the start delay and kept speed, exact landing, the ground
// and terrain a step may enter, side steps around friends, stops for enemies, the stop's
// relocation and its hand-off to the brain (never recursing), the stand point, a road route
// walked along its polylines to its end index, the motors' log, and the air group's flight.
#include "Game/Ent/Motor.h"

#include "Base/Date.h"
#include "Base/Dtb.h"
#include "Base/Node.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/MO_AirGroup.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/SaveStream.h"
#include "MotorWorld.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace MotorTest;

using TCalls = std::vector<std::string>;

// A battalion at (x, y) walking at `speed` units a second without acceleration.
CEnt& Walker(CMotorWorld& w, float x, float y, float speed, int32_t side = SIDE_ALLIES)
{
    CEnt& unit = w.Add(ENT_BATTALION, x, y, side);
    CMotorWorld::Ge(unit).speed = speed;
    unit.motor->acceleration = 0.0f;
    return unit;
}

TEST(Motor, CreateGivesTheKindsMotorsAndTheSetUpTheirStart)
{
    std::unique_ptr<CMotor> ground = CreateMotor(MOTOR_GROUND);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->kind, MOTOR_GROUND);
    EXPECT_EQ(ground->acceleration, 0.0f) << "no acceleration before the set-up";
    std::unique_ptr<CMotor> air = CreateMotor(MOTOR_AIRGROUP);
    ASSERT_NE(dynamic_cast<CMO_AirGroup*>(air.get()), nullptr);
    EXPECT_EQ(air->kind, MOTOR_AIRGROUP);
    for (int32_t kind : {2, -1, 255})
        EXPECT_EQ(CreateMotor(kind), nullptr) << kind;

    CEnt explorer;
    explorer.kind = ENT_EXPLORER;
    TDtbNode block;
    EXPECT_EQ(ground->Attach(&explorer, nullptr, nullptr), 1) << "a missing MOTOR block fails";
    EXPECT_EQ(ground->Attach(&explorer, &block, nullptr), 0);
    EXPECT_EQ(ground->owner, &explorer);
    EXPECT_EQ(ground->AfterInit(), 0);
    EXPECT_FLOAT_EQ(ground->acceleration, 1.0f / 129.6f);
    EXPECT_EQ(ground->isExplorer, 1);
    EXPECT_EQ(ground->modelRepr, nullptr) << "the container holds no model yet";
}

TEST(Motor, SpeedFollowsTheDesiredSpeedByTheAccelerationEachTick)
{
    constexpr float a = CMotor::kAcceleration;
    constexpr float dt = CMotorWorld::kStep;
    struct TCase
    {
        float speed, desired, acceleration;
        uint8_t skip;
        float expected;
    } cases[] = {
        {0.0f, 10.0f, a, 0, 0.0f + dt * a}, {10.0f, 2.0f, a, 0, 10.0f - dt * a},
        {2.0001f, 2.0f, a, 0, 2.0f}, // not below the desired speed
        {1.9999f, 2.0f, a, 0, 2.0f}, // nor above it
        {3.0f, 7.0f, 0.0f, 0, 7.0f}, // no acceleration: at once
        {3.0f, 7.0f, a, 1, 7.0f},    // skipped once
    };
    for (const TCase& c : cases)
    {
        CMotorWorld w;
        CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
        CMotor& motor = *unit.motor;
        motor.WalkLogged(true, 90000.0f, 50000.0f);
        motor.speed = c.speed;
        motor.acceleration = c.acceleration;
        motor.skipAcceleration = c.skip;
        CMotorWorld::Ge(unit).speed = c.desired;
        w.Tick();
        EXPECT_FLOAT_EQ(motor.speed, c.expected) << c.speed << " -> " << c.desired;
        EXPECT_EQ(motor.skipAcceleration, 0);
        EXPECT_EQ(motor.desiredSpeed, c.desired);
    }
}

TEST(Motor, ADroppingDesiredSpeedTakesTheAccelerationOffEveryTickUntilReached)
{
    CMotorWorld w;
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CMotor& motor = *unit.motor;
    motor.WalkLogged(true, 90000.0f, 50000.0f);
    const float drop = CMotorWorld::kStep * CMotor::kAcceleration;
    motor.speed = 2.0f;
    const float target = 2.0f - 3.5f * drop;
    CMotorWorld::Ge(unit).speed = target;
    float expected = 2.0f;
    for (int tick = 0; tick < 5; ++tick)
    {
        w.Tick();
        expected = std::fmax(expected - drop, target);
        EXPECT_FLOAT_EQ(motor.speed, expected) << tick;
    }
    EXPECT_EQ(motor.speed, target);
}

TEST(Motor, AnIdleMotorStandsWithoutSpeed)
{
    CMotorWorld w;
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 9.0f);
    unit.motor->odometer = 5.0f;
    w.Tick();
    EXPECT_EQ(unit.motor->speed, 0.0f);
    EXPECT_EQ(unit.motor->odometer, 0.0f);
    EXPECT_EQ(unit.position.x, 50000.0f);
}

TEST(Motor, AStepThatOvershootsLandsExactlyOnItsTarget)
{
    // 100 units a second: 5 units a tick.
    struct TCase
    {
        float dx, dy;
        int ticks;
    } cases[] = {
        {3.0f, 0.0f, 1},      {-2.0f, 2.5f, 1}, {0.0f, -4.999f, 1},
        {0.000001f, 0.0f, 1}, {12.0f, 0.0f, 3}, {-7.0f, -7.0f, 2},
    };
    for (const TCase& c : cases)
    {
        CMotorWorld w;
        CEnt& unit = Walker(w, 50000.0f, 50000.0f, 100.0f);
        const float tx = 50000.0f + c.dx, ty = 50000.0f + c.dy;
        unit.motor->WalkLogged(true, tx, ty);
        w.Tick(c.ticks - 1);
        EXPECT_EQ(unit.motor->state, MOTOR_WALK) << c.dx << "," << c.dy << ": not there a tick early";
        w.Tick();
        EXPECT_EQ(unit.position.x, tx) << c.dx << "," << c.dy;
        EXPECT_EQ(unit.position.y, ty) << c.dx << "," << c.dy;
        EXPECT_EQ(unit.position.z, w.Ground(tx, ty));
        EXPECT_EQ(unit.motor->state, MOTOR_IDLE);
        EXPECT_EQ(CMotorWorld::Model(unit).played, (TCalls{"WALK", "IDLE"}));
    }
}

TEST(Motor, AStraightStepNeverEntersForbiddenGroundOrLeavesTheMap)
{
    struct TCase
    {
        const char* what;
        int32_t kind;
        float x;
        uint8_t cell;
        bool moves;
    } cases[] = {
        {"a cell of the battalion's mask", ENT_BATTALION, 50000.0f, 0x08, false},
        {"a cell of other flags", ENT_BATTALION, 50000.0f, 0x04, true},
        {"an explorer goes anywhere", ENT_EXPLORER, 50000.0f, 0x08, true},
        {"off the map", ENT_BATTALION, 2.0f, 0x00, false},
    };
    for (const TCase& c : cases)
    {
        CMotorWorld w;
        CEnt& unit = w.Add(c.kind, c.x, 50000.0f);
        CMotorWorld::Ge(unit).speed = 100.0f;
        CMotorWorld::Ge(unit).mask = 0x08;
        unit.motor->acceleration = 0.0f;
        w.SetCell(c.x + 5.0f, 50000.0f, c.cell);
        unit.motor->WalkLogged(true, c.x - 1000.0f * (c.x < 10.0f ? 1.0f : -1.0f), 50000.0f);
        w.Tick();
        EXPECT_EQ(unit.position.x != c.x, c.moves) << c.what;
        EXPECT_EQ(unit.motor->state, c.moves ? MOTOR_WALK : MOTOR_IDLE) << c.what << ": a step that cannot go arrives";
    }
}

TEST(Motor, AWalkerSideStepsFriendsInItsWayThatFollowNoRoute)
{
    // The walker goes east at 5 units a tick from (50000, 50000); its next point is (50005, 50000).
    const float p = 0.4472136f, q = 0.8944272f;
    struct TCase
    {
        const char* what;
        std::vector<TVec2> friends;
        float targetX;
        bool onRoute;
        int32_t kind;
        TVec2 expected;
        uint8_t avoiding;
    } cases[] = {
        {"straight ahead: turns left", {{50100.0f, 50000.0f}}, 60000.0f, false, ENT_BATTALION, {50000.0f, 50005.0f}, 1},
        {"ahead on the left: turns right",
         {{50100.0f, 50050.0f}},
         60000.0f,
         false,
         ENT_BATTALION,
         {50000.0f + 5.0f * p, 50000.0f - 5.0f * q},
         1},
        {"both sides: straight on",
         {{50100.0f, 50050.0f}, {50100.0f, 49950.0f}},
         60000.0f,
         false,
         ENT_BATTALION,
         {50005.0f, 50000.0f},
         1},
        {"behind: ignored", {{49900.0f, 50000.0f}}, 60000.0f, false, ENT_BATTALION, {50005.0f, 50000.0f}, 0},
        {"on a route: ignored", {{50100.0f, 50000.0f}}, 60000.0f, true, ENT_BATTALION, {50005.0f, 50000.0f}, 0},
        {"near the target: no side step",
         {{50100.0f, 50000.0f}},
         50250.0f,
         false,
         ENT_BATTALION,
         {50005.0f, 50000.0f},
         0},
        {"not a battalion: ignored", {{50100.0f, 50000.0f}}, 60000.0f, false, ENT_REGIMENT, {50005.0f, 50000.0f}, 0},
    };
    for (const TCase& c : cases)
    {
        CMotorWorld w;
        CEnt& walker = Walker(w, 50000.0f, 50000.0f, 100.0f);
        for (const TVec2& f : c.friends)
        {
            CEnt& other = w.Add(c.kind, f.x, f.y);
            if (other.motor)
                other.motor->onRoute = c.onRoute ? 1 : 0;
        }
        walker.motor->WalkLogged(true, c.targetX, 50000.0f);
        w.Tick();
        EXPECT_NEAR(walker.position.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(walker.position.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_EQ(walker.motor->avoiding, c.avoiding) << c.what;
        EXPECT_EQ(walker.heading, 0.0f) << c.what << ": it faces where it walks, not its side step";
    }
}

TEST(Motor, AnEnemyWithinTheCollisionRadiusStopsTheStepAndTellsTheBrain)
{
    // Enemies are sought around the next point (50005, 50000): 300 units, 120 for the computer.
    struct TCase
    {
        const char* what;
        int32_t walkerSide;
        uint8_t computer;
        int32_t otherSide;
        float dy;
        bool destroyed;
        bool blocked;
    } cases[] = {
        {"an enemy within 300", SIDE_ALLIES, 0, SIDE_AXIS, 250.0f, false, true},
        {"an enemy beyond 300", SIDE_ALLIES, 0, SIDE_AXIS, 350.0f, false, false},
        {"an enemy of the Allies", SIDE_AXIS, 0, SIDE_ALLIES, 250.0f, false, true},
        {"the computer looks within 120", SIDE_ALLIES, 1, SIDE_AXIS, 250.0f, false, false},
        {"and is stopped within it", SIDE_ALLIES, 1, SIDE_AXIS, 100.0f, false, true},
        {"a friend", SIDE_ALLIES, 0, SIDE_ALLIES, 250.0f, false, false},
        {"a destroyed enemy", SIDE_ALLIES, 0, SIDE_AXIS, 250.0f, true, false},
        {"a neutral meets every side", SIDE_NEUTRAL, 0, SIDE_ALLIES, 250.0f, false, true},
    };
    for (const TCase& c : cases)
    {
        CMotorWorld w;
        CEnt& walker = Walker(w, 50000.0f, 50000.0f, 100.0f, c.walkerSide);
        walker.gameEntity->aiControlled = c.computer;
        CRecordingBrain& brain = CMotorWorld::GiveBrain(walker);
        CEnt& other = w.Add(ENT_BATTALION, 50005.0f, 50000.0f + c.dy, c.otherSide);
        other.gameEntity->destroyed = c.destroyed ? 1 : 0;
        walker.motor->WalkLogged(true, 60000.0f, 50000.0f);
        brain.calls.clear();
        w.Tick();
        EXPECT_EQ(walker.position.x == 50000.0f, c.blocked) << c.what;
        EXPECT_EQ(brain.calls, c.blocked ? TCalls{"blocked"} : TCalls{}) << c.what;
        EXPECT_EQ(walker.motor->state, c.blocked ? MOTOR_IDLE : MOTOR_WALK) << c.what;
    }
}

TEST(Motor, AStopRestsOnTheStandPointOrTheFirstFreeOfEightPointsAroundTheUnit)
{
    // The unit stands at P = (50100, 50100), in a cell of its own; the eight points lie 200
    // away at 0, 45, ..., 315 degrees, each in another cell.
    const float px = 50100.0f, py = 50100.0f;
    const float d = 200.0f, s = 141.42136f;
    const TVec2 ring[8] = {{px + d, py}, {px + s, py + s}, {px, py + d}, {px - s, py + s},
                           {px - d, py}, {px - s, py - s}, {px, py - d}, {px + s, py - s}};
    struct TCase
    {
        const char* what;
        TVec2 standPoint;
        bool standPointImpassable;
        int blockedPoints;
        TVec2 expected;
    } cases[] = {
        {"a free stand point near by", {50150.0f, 50100.0f}, false, 0, {50150.0f, 50100.0f}},
        {"an impassable stand point", {50150.0f, 50100.0f}, true, 2, ring[2]},
        {"all eight blocked: the stand point", {50150.0f, 50100.0f}, true, 8, {50150.0f, 50100.0f}},
        {"a stand point too far", {50400.0f, 50100.0f}, false, 0, ring[0]},
    };
    for (const TCase& c : cases)
        for (uint32_t mask : {0u, 0x40u})
        {
            CMotorWorld w;
            CEnt& unit = w.Add(ENT_BATTALION, px, py);
            CMotorWorld::Ge(unit).mask = mask;
            unit.motor->SetStandPoint(c.standPoint.x, c.standPoint.y);
            if (c.standPointImpassable)
                w.SetCell(c.standPoint.x, c.standPoint.y, TCellFlagGrid::kImpassableBit);
            for (int k = 0; k < c.blockedPoints; ++k)
                w.SetCell(ring[k].x, ring[k].y, TCellFlagGrid::kImpassableBit);
            unit.motor->WalkLogged(true, 60000.0f, 50000.0f);
            unit.motor->onRoute = 1;
            unit.motor->Stop();
            EXPECT_NEAR(unit.position.x, c.expected.x, 1e-2f) << c.what << ", mask " << mask;
            EXPECT_NEAR(unit.position.y, c.expected.y, 1e-2f) << c.what << ", mask " << mask;
            EXPECT_EQ(unit.position.z, w.Ground(unit.position.x, unit.position.y));
            EXPECT_EQ(unit.motor->moveTarget[0], unit.position.x) << c.what;
            EXPECT_EQ(unit.motor->moveTarget[1], unit.position.y) << c.what;
            EXPECT_EQ(unit.motor->state, MOTOR_IDLE);
            EXPECT_EQ(unit.motor->onRoute, 0);
        }
}

// The stop's geometry in which a second relocation would show: the unit stands in a forest
// that its mask forbids at P, its last free stand point S lies 300 west, and the forest goes on
// east, so each relocation moves it 200 further east.
struct TForestStop
{
    static constexpr float kPx = 50100.0f, kPy = 50100.0f;

    explicit TForestStop(CMotorWorld& w, int32_t kind = ENT_BATTALION) : unit(w.Add(kind, kPx, kPy))
    {
        CMotorWorld::Ge(unit).mask = 0x08;
        for (float x : {kPx, kPx + 200.0f, kPx + 400.0f, kPx + 600.0f})
            w.SetCell(x, kPy, 0x08);
        unit.motor->SyncPosition();
        unit.motor->SetStandPoint(kPx - 300.0f, kPy);
    }
    CEnt& unit;
};

TEST(Motor, TheMotorsStopAndTheBrainsStopNeverCallEachOtherRoundAgain)
{
    struct TCase
    {
        const char* what;
        EBrainStop stop;
    } cases[] = {
        {"a brain that stops moving", BRAIN_STOPS_MOVING},
        {"a brain that calls the motor's stop", BRAIN_STOPS_MOTOR},
        {"a brain that leaves the motor", BRAIN_LEAVES_MOTOR},
    };
    for (const TCase& c : cases)
    {
        CMotorWorld w;
        TForestStop forest(w);
        CRecordingBrain& brain = CMotorWorld::GiveBrain(forest.unit);
        brain.stop = c.stop;
        forest.unit.motor->WalkLogged(true, 60000.0f, 50100.0f);
        brain.calls.clear();
        CMotorWorld::Model(forest.unit).played.clear();
        forest.unit.motor->Stop();
        EXPECT_EQ(brain.calls, (TCalls{"stop", "clear"})) << c.what;
        EXPECT_EQ(forest.unit.position.x, TForestStop::kPx + 200.0f) << c.what << ": relocated once";
        EXPECT_EQ(forest.unit.motor->state, MOTOR_IDLE) << c.what;
        EXPECT_EQ(CMotorWorld::Model(forest.unit).played, TCalls{"IDLE"}) << c.what;
    }
}

TEST(Motor, AStopEnteredFromTheBrainRelocatesAndIdlesWithoutCallingItBack)
{
    {
        CMotorWorld w;
        TForestStop forest(w);
        CRecordingBrain& brain = CMotorWorld::GiveBrain(forest.unit);
        forest.unit.motor->WalkLogged(true, 60000.0f, 50100.0f);
        brain.calls.clear();
        brain.Stop();
        EXPECT_EQ(brain.calls, TCalls{"stop"});
        EXPECT_EQ(forest.unit.position.x, TForestStop::kPx + 200.0f);
        EXPECT_EQ(forest.unit.motor->state, MOTOR_IDLE);
    }
    CMotorWorld w;
    TForestStop explorer(w, ENT_EXPLORER);
    CRecordingBrain& brain = CMotorWorld::GiveBrain(explorer.unit);
    explorer.unit.motor->WalkLogged(true, 60000.0f, 50100.0f);
    explorer.unit.motor->Stop();
    EXPECT_TRUE(brain.calls.empty()) << "only a battalion's brain is asked";
    EXPECT_EQ(explorer.unit.motor->state, MOTOR_IDLE);
}

TEST(Motor, ThePositionSyncKeepsTheLastFreeStandPointAndStopsAStraightWalkOffIt)
{
    struct TCase
    {
        const char* what;
        int32_t kind;
        int32_t state;
        float toX;
        float expectedX;
        TVec2 standPoint;
    } cases[] = {
        {"onto free ground: a new stand point", ENT_BATTALION, MOTOR_IDLE, 49900.0f, 49900.0f, {49900.0f, 50100.0f}},
        {"into the forest: back to the stand point",
         ENT_BATTALION,
         MOTOR_IDLE,
         50250.0f,
         50100.0f,
         {50100.0f, 50100.0f}},
        {"into the forest on a route: stays", ENT_BATTALION, MOTOR_ROUTE, 50250.0f, 50250.0f, {50100.0f, 50100.0f}},
        {"an explorer keeps no stand point", ENT_EXPLORER, MOTOR_IDLE, 50250.0f, 50250.0f, {50100.0f, 50100.0f}},
        // Far into the forest: the first free of the eight points is forest again; the stop's
        // own placement does not stop again.
        {"deep into the forest", ENT_BATTALION, MOTOR_IDLE, 50700.0f, 50900.0f, {50100.0f, 50100.0f}},
    };
    for (const TCase& c : cases)
    {
        CMotorWorld w;
        CEnt& unit = w.Add(c.kind, 50100.0f, 50100.0f);
        CMotorWorld::Ge(unit).mask = 0x08;
        for (float x = 50250.0f; x < 51500.0f; x += 150.0f)
            w.SetCell(x, 50100.0f, 0x08);
        unit.motor->state = c.state;
        unit.position.x = c.toX;
        unit.motor->SyncPosition();
        EXPECT_EQ(unit.position.x, c.expectedX) << c.what;
        EXPECT_EQ(unit.motor->standPoint[0], c.standPoint.x) << c.what;
        EXPECT_EQ(unit.motor->standPoint[1], c.standPoint.y) << c.what;
    }
}

TEST(Motor, AnUnforcedWalkFromForbiddenGroundStopsAndTheWalkGoesToTheLog)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    CMotorWorld w;
    ASSERT_EQ(w.world.motorLog.Open(), 0);
    TForestStop forest(w);
    CRecordingBrain& brain = CMotorWorld::GiveBrain(forest.unit);
    forest.unit.name = "1st Bn";
    ASSERT_EQ(forest.unit.motor->standPointFree, 0);
    forest.unit.motor->WalkLogged(false, 60000.0f, 50100.0f);
    EXPECT_EQ(forest.unit.motor->state, MOTOR_IDLE) << "stopped instead";
    EXPECT_EQ(brain.calls, (TCalls{"stop", "clear"}));

    CEnt& walker = w.Add(ENT_BATTALION, 70000.0f, 70000.0f);
    walker.name = "2nd Bn";
    walker.motor->keepSpeed = 1;
    walker.motor->WalkLogged(false, 1234.5f, -42.0f);
    EXPECT_EQ(walker.motor->state, MOTOR_WALK);
    EXPECT_EQ(walker.motor->keepSpeed, 0);
    EXPECT_EQ(walker.motor->skipAcceleration, 1) << "a kept speed is taken at once";
    walker.motor->WalkLogged(true, std::nanf(""), 0.0f);
    EXPECT_EQ(walker.motor->state, MOTOR_IDLE) << "a point that is not a number is not walked to";
    w.world.motorLog.Close();
    const std::string log = TestSupport::ReadFile(folder.Path() + "/OUTPUT/MotorLog.txt");
    EXPECT_NE(log.find("2nd Bn ( 1234.50, -42.00 )\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("1st Bn"), std::string::npos) << "the stopped unit walked nowhere";
}

TEST(Motor, TheWorldOpensTheMotorsLogWhenTheSetUpAsksForIt)
{
    struct TCase
    {
        uint8_t motorFile, onlyInMultiplayer, online;
        bool open;
    } cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {1, 1, 0, false}, {1, 1, 1, true}};
    for (const TCase& c : cases)
    {
        TestSupport::CTempFolder folder;
        TestSupport::CScopedWorkingFolder working(folder.Path());
        CSetup setup;
        setup.logs.motorFile = c.motorFile;
        setup.logs.onlyInMultiplayer = c.onlyInMultiplayer;
        setup.battle.online = c.online;
        CGameWorld world(setup);
        TDate date;
        date.SetDefault();
        world.Populate(date);
        EXPECT_EQ(world.motorLog.IsOpen(), c.open) << int(c.motorFile) << int(c.onlyInMultiplayer) << int(c.online);
    }
}

// A road of three nodes: west (50000, 50000), a light bridge east of it (51000, 50000) and a
// node north of the bridge (51000, 51000); edge 0 runs west to bridge, edge 1 north node to
// bridge, each a straight polyline of five points.
class MotorRoute : public testing::Test
{
protected:
    MotorRoute()
    {
        std::vector<TRoadsFileNode> nodes = {{{50000.0f, 50000.0f, 0.0f}, "West", "CROSSROAD"},
                                             {{51000.0f, 50000.0f, 0.0f}, "Bridge", "BRIDGE_LIGHT"},
                                             {{51000.0f, 51000.0f, 0.0f}, "North", "CROSSROAD"}};
        w.world.roads = std::make_unique<CRoadNetwork>();
        LoadRoadsFromBytes(*w.world.roads, EncodeRoadsFile(1, nodes, {{0, 1}, {2, 1}}), nullptr);
        for (const auto& edge : w.world.roads->Edges())
        {
            const TVec3 a = edge->a->position, b = edge->b->position;
            for (int i = 0; i < 5; ++i)
            {
                const float f = static_cast<float>(i) * 0.25f;
                edge->points.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, 0.0f});
            }
        }
        w.world.roads->Nodes()[1]->entity = &bridge;
    }

    // West to north: from point 1 of edge 0 to point 2 of edge 1.
    TRoute WestToNorth() const
    {
        const auto& n = w.world.roads->Nodes();
        TRoute route;
        route.BuildEdges({n[0].get(), n[1].get(), n[2].get()}, 1, 2);
        return route;
    }

    // The registry the bridge and the units take their ids from.
    struct TRegistry
    {
        TRegistry() { g_pNodeRegistry = &registry; }
        ~TRegistry() { g_pNodeRegistry = nullptr; }
        CNodeRegistry registry;
    } registry;
    CMotorWorld w;
    CEnt bridge;
};

TEST_F(MotorRoute, AUnitWalksTheRoutesPolylinePointByPointToItsEndIndex)
{
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 1.0e6f);
    CRecordingBrain& brain = CMotorWorld::GiveBrain(unit);
    CMotor& motor = *unit.motor;
    const TRoute route = WestToNorth();
    ASSERT_EQ(route.edges.size(), 2u);
    ASSERT_EQ(route.directions, (std::vector<uint8_t>{1, 0}));
    motor.StartRoute(route);
    EXPECT_EQ(motor.state, MOTOR_ROUTE);
    EXPECT_EQ(motor.onRoute, 1);
    EXPECT_EQ(motor.route, route);
    EXPECT_EQ(motor.moveTarget[0], 50250.0f);
    EXPECT_EQ(motor.bridgeId, 0) << "edge 0 is entered at the west node";
    EXPECT_EQ(brain.calls, TCalls{"clear"});
    // Edge 0 forward up to (not onto) its last point, then edge 1 backward from its last point
    // down to its end index 2.
    const TVec2 expected[] = {{50250.0f, 50000.0f}, {50500.0f, 50000.0f}, {50750.0f, 50000.0f},
                              {51000.0f, 50000.0f}, {51000.0f, 50250.0f}, {51000.0f, 50500.0f}};
    const int32_t bridgeOnEdge[] = {0, 0, bridge.Id(), bridge.Id(), bridge.Id(), 0};
    float walked = 0.0f;
    for (size_t k = 0; k < std::size(expected); ++k)
    {
        ASSERT_EQ(motor.state, MOTOR_ROUTE) << k;
        w.Tick();
        EXPECT_EQ(unit.position.x, expected[k].x) << k;
        EXPECT_EQ(unit.position.y, expected[k].y) << k;
        EXPECT_EQ(motor.bridgeId, bridgeOnEdge[k]) << k << ": the bridge at edge 1's entry";
        walked += 250.0f;
        if (motor.state == MOTOR_ROUTE)
            EXPECT_EQ(motor.odometer, walked) << k;
    }
    EXPECT_EQ(motor.state, MOTOR_IDLE) << "past the end index";
    EXPECT_EQ(motor.pointsPassed, 6);
    EXPECT_EQ(motor.edgesPassed, 1);
    EXPECT_EQ(motor.edgeIndex, 2);
    EXPECT_EQ(motor.odometer, 0.0f);
    EXPECT_EQ(motor.onRoute, 0) << "a unit at the end of its route is side-stepped again";
    EXPECT_EQ(CMotorWorld::Model(unit).played, (TCalls{"WALK", "IDLE"}));
    w.Tick();
    EXPECT_EQ(unit.position.y, 50500.0f);
}

TEST_F(MotorRoute, EdgesWithoutPolylinePointsArePassedAtOnce)
{
    w.world.roads->Edges()[1]->points.clear();
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 1.0e6f);
    unit.motor->StartRoute(WestToNorth());
    w.Tick(3);
    EXPECT_EQ(unit.position.x, 50750.0f);
    EXPECT_EQ(unit.motor->state, MOTOR_IDLE) << "edge 1 holds no point: nothing left to walk";
    EXPECT_EQ(unit.motor->edgeIndex, 2);
}

TEST_F(MotorRoute, ARouteThatCannotStartLeavesTheMotorAsItWas)
{
    struct TCase
    {
        const char* what;
        void (*spoil)(TRoute&);
    } cases[] = {
        {"no edges", [](TRoute& r) { r.Clear(); }},
        {"an edge the network does not hold", [](TRoute& r) { r.edges[0] = 99; }},
        {"a start off the first polyline", [](TRoute& r) { r.startIndex = 5; }},
        {"no directions", [](TRoute& r) { r.directions.clear(); }},
    };
    for (const TCase& c : cases)
    {
        CEnt& unit = Walker(w, 50000.0f, 50000.0f, 10.0f);
        unit.motor->WalkLogged(true, 52000.0f, 50000.0f);
        TRoute route = WestToNorth();
        c.spoil(route);
        unit.motor->StartRoute(route);
        EXPECT_EQ(unit.motor->state, MOTOR_WALK) << c.what;
        EXPECT_EQ(unit.motor->moveTarget[0], 52000.0f) << c.what;
        EXPECT_TRUE(unit.motor->route.Empty()) << c.what;
    }
}

TEST_F(MotorRoute, ARouteFromStandstillWaitsItsStartDelayAndAKeptSpeedDoesNot)
{
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CMotorWorld::Ge(unit).speed = 5.0f;
    CMotor& motor = *unit.motor;
    motor.startDelay = 2.0f;
    w.world.gameTime = 100.0f;
    motor.StartRoute(WestToNorth());
    EXPECT_EQ(motor.waiting, 1);
    EXPECT_EQ(motor.waitUntil, 102.0f);
    for (float t : {100.05f, 101.0f, 101.95f})
    {
        w.world.gameTime = t;
        motor.Update();
        EXPECT_EQ(motor.speed, 0.0f) << t;
        EXPECT_EQ(unit.position.x, 50000.0f) << t;
    }
    w.world.gameTime = 102.05f;
    motor.Update();
    EXPECT_FLOAT_EQ(motor.speed, CMotorWorld::kStep * CMotor::kAcceleration) << "from standstill";

    // Going on from a running move: the new speed at once, no delay.
    motor.keepSpeed = 1;
    motor.speed = 3.0f;
    motor.StartRoute(WestToNorth());
    EXPECT_EQ(motor.waiting, 0);
    EXPECT_EQ(motor.keepSpeed, 0);
    EXPECT_EQ(motor.skipAcceleration, 1);
    const float before = unit.position.x;
    w.world.gameTime = 102.1f;
    motor.Update();
    EXPECT_EQ(motor.speed, 5.0f);
    EXPECT_FLOAT_EQ(unit.position.x, before + 5.0f * CMotorWorld::kStep);
}

TEST_F(MotorRoute, AnEnemyOnTheRouteStopsTheUnitWhereItIsAndTheRouteGoesNoFurther)
{
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 1.0e6f);
    CRecordingBrain& brain = CMotorWorld::GiveBrain(unit);
    brain.stopWhenBlocked = true;
    w.Add(ENT_BATTALION, 50300.0f, 50000.0f, SIDE_AXIS);
    unit.motor->StartRoute(WestToNorth());
    brain.calls.clear();
    w.Tick();
    EXPECT_EQ(brain.calls, (TCalls{"blocked", "stop"}));
    EXPECT_EQ(unit.motor->state, MOTOR_IDLE);
    EXPECT_EQ(unit.position.x, 50000.0f);
    EXPECT_EQ(unit.motor->moveTarget[0], 50000.0f) << "the resting point, not the next point of the route";
    EXPECT_EQ(unit.motor->pointsPassed, 0);
}

TEST_F(MotorRoute, ABattalionInFormationWalksAtItsGroupsSpeed)
{
    CEnt& group = w.Add(ENT_REGIMENT, 40000.0f, 40000.0f);
    CMotorWorld::Ge(group).speed = 4.0f;
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CMotorWorld::Ge(unit).speed = 9.0f;
    CRecordingBrain& brain = CMotorWorld::GiveBrain(unit);
    EXPECT_EQ(unit.motor->DesiredSpeed(), 9.0f);
    brain.group = &group;
    EXPECT_EQ(unit.motor->DesiredSpeed(), 4.0f);
}

// --- saved sections ---

// A saved game's bytes in a folder of its own: the sections under test follow the header.
class CSavedSection
{
public:
    CSavedSection() : m_header(Save([](CSaveStream&) {}).size()) {}

    // Saves a game holding what `write` writes; its bytes.
    template <typename TWrite> std::string Save(TWrite write)
    {
        CSaveStream out;
        EXPECT_EQ(out.OpenWrite("S.DAT", nullptr, 0), 0);
        write(out);
        EXPECT_EQ(out.Close(), 0);
        return TestSupport::ReadFile(Path());
    }
    // Replaces the saved game's bytes.
    void Write(const std::string& bytes) const
    {
        FILE* f = std::fopen(Path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Opens the saved game for reading.
    void Open(CSaveStream& in) const { ASSERT_EQ(in.OpenRead("S.DAT"), 0); }
    size_t Header() const { return m_header; }

private:
    std::string Path() const { return m_folder.Path() + "/SAVED_GAMES/S.DAT"; }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_working{m_folder.Path()};
    size_t m_header;
};

template <typename T> void PutLE(std::string& bytes, size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Every field that a load restores, equal in both motors.
void ExpectSameFields(const CMotor& a, const CMotor& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.state, b.state);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(a.position[i], b.position[i]);
        EXPECT_EQ(a.lastMark[i], b.lastMark[i]);
        EXPECT_EQ(a.standPoint[i], b.standPoint[i]);
        EXPECT_EQ(a.moveTarget[i], b.moveTarget[i]);
    }
    EXPECT_EQ(a.standPointFree, b.standPointFree);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.desiredSpeed, b.desiredSpeed);
    EXPECT_EQ(a.velocity.x, b.velocity.x);
    EXPECT_EQ(a.velocity.y, b.velocity.y);
    EXPECT_EQ(a.acceleration, b.acceleration);
    EXPECT_EQ(a.keepSpeed, b.keepSpeed);
    EXPECT_EQ(a.skipAcceleration, b.skipAcceleration);
    EXPECT_EQ(a.avoiding, b.avoiding);
    EXPECT_EQ(a.onRoute, b.onRoute);
    EXPECT_EQ(a.odometer, b.odometer);
    EXPECT_EQ(a.route, b.route);
    EXPECT_EQ(a.edgeIndex, b.edgeIndex);
    EXPECT_EQ(a.pointIndex, b.pointIndex);
    EXPECT_EQ(a.step, b.step);
    EXPECT_EQ(a.endIndex, b.endIndex);
    EXPECT_EQ(a.pointsPassed, b.pointsPassed);
    EXPECT_EQ(a.isExplorer, b.isExplorer);
    EXPECT_EQ(a.startDelay, b.startDelay);
    EXPECT_EQ(a.waitUntil, b.waitUntil);
    EXPECT_EQ(a.waiting, b.waiting);
    EXPECT_EQ(a.edgesPassed, b.edgesPassed);
    EXPECT_EQ(a.edgeChanged, b.edgeChanged);
}

TEST_F(MotorRoute, AMotorOnItsRouteLoadsAsSavedAndWalksOnTheSameWay)
{
    CSavedSection saved;
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 300.0f);
    unit.motor->startDelay = 1.5f;
    unit.motor->keepSpeed = 1;
    unit.motor->StartRoute(WestToNorth());
    w.Tick(80);
    ASSERT_EQ(unit.motor->edgeIndex, 1) << "on the bridge's edge";
    ASSERT_EQ(unit.motor->edgesPassed, 1) << "a falling bridge tells by this count that the unit is over it";
    ASSERT_EQ(unit.motor->bridgeId, bridge.Id());
    saved.Save([&](CSaveStream& out) { SaveMotorSection(out, unit.motor.get()); });

    CEnt& copy = Walker(w, 0.0f, 0.0f, 300.0f);
    copy.position = unit.position;
    CSaveStream in;
    saved.Open(in);
    copy.motor = LoadMotorSection(in, &copy);
    ASSERT_FALSE(in.Failed());
    ASSERT_NE(copy.motor, nullptr);
    EXPECT_EQ(copy.motor->owner, &copy);
    ExpectSameFields(*copy.motor, *unit.motor);
    EXPECT_EQ(copy.motor->bridgeId, bridge.Id()) << "found again from the edge walked";
    EXPECT_EQ(copy.motor->modelRepr, nullptr) << "the model link is taken again";
    for (int tick = 0; tick < 40; ++tick)
    {
        w.Tick();
        ASSERT_EQ(copy.position.x, unit.position.x) << tick;
        ASSERT_EQ(copy.position.y, unit.position.y) << tick;
    }
}

// A save of the layout before the edges passed were kept: the section ends without them, and the
// motor counts every edge before the one it walks as passed.
TEST_F(MotorRoute, AMotorOfTheEarlierLayoutCountsTheEdgesBeforeItsOwnAsPassed)
{
    CSavedSection saved;
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 300.0f);
    unit.motor->StartRoute(WestToNorth());
    w.Tick(80);
    ASSERT_EQ(unit.motor->edgeIndex, 1);
    std::string bytes = saved.Save([&](CSaveStream& out) { SaveMotorSection(out, unit.motor.get()); });
    // The count (u32) and the flag (u8) stand before the closing marker.
    bytes.erase(bytes.size() - 9, 5);
    saved.Write(bytes);

    CEnt& copy = Walker(w, 0.0f, 0.0f, 300.0f);
    CSaveStream in;
    saved.Open(in);
    in.version = kOldestSaveLayoutVersion;
    copy.motor = LoadMotorSection(in, &copy);
    ASSERT_FALSE(in.Failed());
    ASSERT_NE(copy.motor, nullptr);
    EXPECT_EQ(copy.motor->edgesPassed, 1);
    EXPECT_EQ(copy.motor->edgeChanged, 0);
    EXPECT_EQ(copy.motor->pointIndex, unit.motor->pointIndex) << "the fields before read in place";
    EXPECT_EQ(copy.motor->waiting, unit.motor->waiting);
}

TEST(MotorSection, AnAirGroupInFlightLoadsAsSavedAndLandsWithTheOther)
{
    CSavedSection saved;
    CMotorWorld w;
    CEnt& group = w.Add(ENT_AIRGROUP, 30000.0f, 30000.0f);
    auto& air = static_cast<CMO_AirGroup&>(*group.motor);
    w.world.gameTime = 10.0f;
    air.FlyTo(32000.0f, 30000.0f);
    w.Tick(100);
    saved.Save([&](CSaveStream& out) { SaveMotorSection(out, &air); });

    CEnt& copy = w.Add(ENT_AIRGROUP, 0.0f, 0.0f);
    CSaveStream in;
    saved.Open(in);
    copy.motor = LoadMotorSection(in, &copy);
    ASSERT_FALSE(in.Failed());
    auto* loaded = dynamic_cast<CMO_AirGroup*>(copy.motor.get());
    ASSERT_NE(loaded, nullptr);
    ExpectSameFields(*loaded, air);
    EXPECT_EQ(loaded->flightState, FLIGHT_FLYING);
    EXPECT_EQ(loaded->startTime, air.startTime);
    EXPECT_EQ(loaded->arrivalTime, air.arrivalTime);
    EXPECT_EQ(loaded->startPoint[0], air.startPoint[0]);
    EXPECT_EQ(loaded->flightTarget[0], 32000.0f);
    w.Tick(600);
    EXPECT_EQ(loaded->flightState, FLIGHT_ARRIVED);
    EXPECT_EQ(copy.position.x, group.position.x);
    EXPECT_EQ(copy.position.z, group.position.z);
}

TEST(MotorSection, AnAbsentMotorLoadsAsNone)
{
    CSavedSection saved;
    saved.Save([](CSaveStream& out) { SaveMotorSection(out, nullptr); });
    CSaveStream in;
    saved.Open(in);
    EXPECT_EQ(LoadMotorSection(in, nullptr), nullptr);
    EXPECT_FALSE(in.Failed());
}

TEST_F(MotorRoute, ADamagedMotorSectionSetsTheErrorAndGivesNoMotor)
{
    CSavedSection saved;
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 1.0e6f);
    unit.motor->StartRoute(WestToNorth());
    w.Tick(4);
    ASSERT_EQ(unit.motor->step, -1);
    const std::string good = saved.Save([&](CSaveStream& out) { SaveMotorSection(out, unit.motor.get()); });
    const size_t h = saved.Header(), n = good.size();
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct TCase
    {
        const char* what;
        size_t at;
        std::function<void(std::string&, size_t)> spoil;
    } cases[] = {
        {"a present flag of 2", h, [](std::string& b, size_t at) { b[at] = 2; }},
        {"an unknown kind", h + 1, [](std::string& b, size_t at) { PutLE<uint32_t>(b, at, 7); }},
        {"a state past the route", h + 9, [](std::string& b, size_t at) { PutLE<uint32_t>(b, at, 3); }},
        {"a position that is no number", h + 13, [&](std::string& b, size_t at) { PutLE(b, at, nan); }},
        {"an endless speed", h + 38, [&](std::string& b, size_t at) { PutLE(b, at, inf); }},
        {"a route edge the network lacks", h + 102, [](std::string& b, size_t at) { PutLE<uint32_t>(b, at, 99); }},
        {"an edge index past the route", n - 39, [](std::string& b, size_t at) { PutLE<int32_t>(b, at, 2); }},
        {"a point off the polyline", n - 35, [](std::string& b, size_t at) { PutLE<int32_t>(b, at, 5); }},
        {"a step of 2", n - 31, [](std::string& b, size_t at) { PutLE<int32_t>(b, at, 2); }},
        {"a step against the edge", n - 31, [](std::string& b, size_t at) { PutLE<int32_t>(b, at, 1); }},
        {"a wait that never ends", n - 14, [&](std::string& b, size_t at) { PutLE(b, at, inf); }},
        {"more edges passed than reached", n - 9, [](std::string& b, size_t at) { PutLE<int32_t>(b, at, 7); }},
        {"edges passed below none", n - 9, [](std::string& b, size_t at) { PutLE<int32_t>(b, at, -1); }},
        {"an edge-change flag of 2", n - 5, [](std::string& b, size_t at) { b[at] = 2; }},
    };
    {
        // The spoilt fields lie where the cases say.
        std::string check = good;
        ASSERT_EQ(check[h], 1);
        uint32_t edge0 = 0;
        std::memcpy(&edge0, check.data() + h + 102, 4);
        ASSERT_EQ(edge0, unit.motor->route.edges[0]);
        int32_t step = 0;
        std::memcpy(&step, check.data() + n - 31, 4);
        ASSERT_EQ(step, -1);
        int32_t passed = -1;
        std::memcpy(&passed, check.data() + n - 9, 4);
        ASSERT_EQ(passed, unit.motor->edgesPassed);
    }
    for (const TCase& c : cases)
    {
        std::string bytes = good;
        c.spoil(bytes, c.at);
        saved.Write(bytes);
        CSaveStream in;
        saved.Open(in);
        EXPECT_EQ(LoadMotorSection(in, &unit), nullptr) << c.what;
        EXPECT_TRUE(in.Failed()) << c.what;
    }
    for (size_t cut = h + 1; cut < n; ++cut)
    {
        saved.Write(good.substr(0, cut));
        CSaveStream in;
        saved.Open(in);
        EXPECT_EQ(LoadMotorSection(in, &unit), nullptr) << cut;
        EXPECT_TRUE(in.Failed()) << cut;
    }
}

TEST_F(MotorRoute, AMotorReadingADamagedSectionKeepsItsOwnRouteWhole)
{
    CSavedSection saved;
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 1.0e6f);
    unit.motor->StartRoute(WestToNorth());
    w.Tick(4);
    const std::string good = saved.Save([&](CSaveStream& out) { SaveMotorSection(out, unit.motor.get()); });
    CEnt& other = Walker(w, 60000.0f, 60000.0f, 10.0f);
    TRoute own = WestToNorth();
    own.startIndex = 0;
    other.motor->StartRoute(own);
    // Cut inside the route's lists, then after them.
    for (size_t cut : {saved.Header() + 100, saved.Header() + 120, good.size() - 10})
    {
        saved.Write(good.substr(0, cut));
        CSaveStream in;
        saved.Open(in);
        in.ReadU8();
        in.ReadU32();
        other.motor->Load(in);
        EXPECT_TRUE(in.Failed()) << cut;
        EXPECT_EQ(other.motor->route, own) << cut;
        EXPECT_EQ(other.motor->pointIndex, 0) << cut;
        EXPECT_EQ(other.motor->moveTarget[0], 50000.0f) << cut;
    }
}

TEST(Motor, TheDeveloperDrawingShowsABattalionsTargetAndCircles)
{
    CDebugDrawMgr debug;
    g_pDebugDrawMgr = &debug;
    CMotorWorld w;
    CEnt& unit = Walker(w, 50000.0f, 50000.0f, 100.0f);
    CEnt& explorer = w.Add(ENT_EXPLORER, 60000.0f, 60000.0f);
    explorer.motor->DebugDraw();
    EXPECT_TRUE(debug.Lines3D().empty()) << "battalions only";
    unit.motor->DebugDraw();
    EXPECT_EQ(debug.Lines3D().size(), 40u) << "two circles of 20 lines while standing";
    debug.ClearFrame();
    w.Add(ENT_BATTALION, 50100.0f, 50000.0f);
    unit.motor->WalkLogged(true, 60000.0f, 50000.0f);
    w.Tick();
    ASSERT_EQ(unit.motor->avoiding, 1);
    unit.motor->DebugDraw();
    ASSERT_EQ(debug.Lines3D().size(), 41u);
    EXPECT_EQ(debug.Lines3D()[0].colour, CMotor::kDebugWalkColour);
    EXPECT_EQ(debug.Lines3D()[1].colour, CMotor::kDebugAvoidColour);
    EXPECT_EQ(debug.Lines3D()[21].colour, CMotor::kDebugEnemyColour);
    g_pDebugDrawMgr = nullptr;
}

TEST(MotorAirGroup, AFlightOf1000UnitsTakes16GameSecondsAt4500AboveTheGround)
{
    CMotorWorld w;
    CEnt& group = w.Add(ENT_AIRGROUP, 19800.0f, 19800.0f);
    auto& air = static_cast<CMO_AirGroup&>(*group.motor);
    w.world.gameTime = 100.0f;
    air.FlyTo(20400.0f, 20600.0f);
    EXPECT_EQ(air.flightState, FLIGHT_FLYING);
    EXPECT_FLOAT_EQ(air.arrivalTime, 116.0f);
    EXPECT_FLOAT_EQ(group.heading, std::atan2(800.0f, 600.0f));
    struct TStep
    {
        float time;
        float f;
        int32_t state;
    } steps[] = {{104.0f, 0.25f, FLIGHT_FLYING},
                 {108.0f, 0.5f, FLIGHT_FLYING},
                 {115.9f, 0.99375f, FLIGHT_FLYING},
                 {116.0f, 1.0f, FLIGHT_ARRIVED},
                 {130.0f, 1.0f, FLIGHT_ARRIVED}};
    for (const TStep& s : steps)
    {
        w.world.gameTime = s.time;
        air.Update();
        EXPECT_EQ(air.flightState, s.state) << s.time;
        EXPECT_NEAR(group.position.x, 19800.0f + 600.0f * s.f, 0.01f) << s.time;
        EXPECT_NEAR(group.position.y, 19800.0f + 800.0f * s.f, 0.01f) << s.time;
        EXPECT_EQ(group.position.z, w.Ground(group.position.x, group.position.y) + 4500.0f) << s.time;
    }
    EXPECT_EQ(w.world.logicGrid->GetCell(20400.0f, 20600.0f)->others, std::vector<CEnt*>{&group})
        << "re-filed where it flew";
    EXPECT_TRUE(w.world.logicGrid->GetCell(19800.0f, 19800.0f)->others.empty());

    air.FlyTo(group.position.x, group.position.y);
    EXPECT_EQ(air.flightState, FLIGHT_ARRIVED) << "a flight of no length arrives at once";
}

TEST(MotorAirGroup, AThousandGroupsFlyTheirThousandUnitsInSixteenSeconds)
{
    CMotorWorld w;
    std::vector<CEnt*> groups;
    for (int i = 0; i < 1000; ++i)
    {
        const float x = 10000.0f + 300.0f * static_cast<float>(i % 100), y = 10000.0f + 3000.0f * (i / 100);
        CEnt& group = w.Add(ENT_AIRGROUP, x, y);
        const float angle = 0.0062831853f * static_cast<float>(i);
        static_cast<CMO_AirGroup&>(*group.motor).FlyTo(x + 1000.0f * std::cos(angle), y + 1000.0f * std::sin(angle));
        groups.push_back(&group);
    }
    w.Tick(319);
    for (CEnt* group : groups)
        EXPECT_EQ(static_cast<CMO_AirGroup&>(*group->motor).flightState, FLIGHT_FLYING);
    w.Tick(2);
    for (CEnt* group : groups)
    {
        const auto& air = static_cast<CMO_AirGroup&>(*group->motor);
        EXPECT_EQ(air.flightState, FLIGHT_ARRIVED);
        EXPECT_EQ(group->position.x, air.flightTarget[0]);
        EXPECT_EQ(group->position.y, air.flightTarget[1]);
    }
}
} // namespace
