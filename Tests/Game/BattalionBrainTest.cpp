// The battalion brain's orders and states, played as order scripts on a flat running world: what
// each order makes of the unit's state, motor and queue, and what it writes to the unit's log.
#include "../World/RecordingWorldDevice.h"
#include "Base/Color.h"
#include "BattalionBrainWorld.h"
#include "BrainFixture.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "MapCamera.h"

#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/ShotDesc.h"

#include <cmath>

using namespace BattalionBrainTest;
using BrainTest::BattalionStage;

namespace
{
using Keys = std::vector<std::string>;

// Measures in the ground plane only: height is left out, so a unit on uneven ground still counts
// as arrived when its x and y match.
float Distance(const CEnt& e, float x, float y)
{
    return std::hypot(e.position.x - x, e.position.y - y);
}
} // namespace

// Each case gives one move of 1000 along x and follows it from the order to arrival. The state,
// activity and forced flag are checked before any tick has run, so the order itself must set them,
// not the next update.
TEST_F(BattalionWorld, AStraightMoveWalksToItsPointAndEndsIdleWithItsMessage)
{
    struct TCase
    {
        const char* name;
        uint8_t forced;
        uint8_t legs;
        const char* key;
    } cases[] = {{"plain", 0, 0, "UNITMSG_MOVING"},
                 {"forced", 1, 0, "UNITMSG_MOVING_FORCED"},
                 {"with legs: a short move in the open is one straight leg", 0, 1, "UNITMSG_MOVING"}};
    // The units of earlier cases stay in the world, so each case gets a row of its own, 5000 from
    // the last.
    float y = 50000.0f;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        y += 5000.0f;
        CEnt& unit = Unit(50000.0f, y);
        std::unique_ptr<TOD_Command> move = NewCmdMove(static_cast<uint32_t>(unit.Id()), 51000.0f, y, c.forced, 0);
        // The leg flag is set on the finished command because NewCmdMove has no argument for it
        // here. It must be set before Order hands the command over.
        move->prepare = c.legs;
        Order(unit, *move);
        EXPECT_EQ(State(unit), BST_MOVE);
        EXPECT_EQ(Brain(unit).state.activity, ACT_MOVE);
        EXPECT_EQ(Brain(unit).state.forcedMove, c.forced);
        // A move stays in the queue while it is being walked and leaves it on arrival, so the
        // count is 1 here and 0 once the unit is idle.
        EXPECT_EQ(Brain(unit).commandCtr->Count(), 1u);
        // This is an assertion because the distance, the empty queue and the message list below
        // mean nothing for a unit that is still walking.
        ASSERT_TRUE(TickUntil(unit, BST_IDLE));
        EXPECT_LT(Distance(unit, 51000.0f, y), 1.0f);
        EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
        // The list must match exactly, so arriving adds no message of its own.
        EXPECT_EQ(Messages(unit), Keys{c.key});
    }
}

// A straight road along y = 50000 from x 50000 to 60000 through a node at 55000, each edge five
// points, filed in the logic grid.
class BattalionRoad : public BattalionWorld
{
protected:
    // The network is built in the constructor, so the roads and the grid are ready before a test
    // body adds its first unit.
    BattalionRoad()
    {
        std::vector<TRoadsFileNode> nodes = {{{50000.0f, 50000.0f, 0.0f}, "West", "CROSSROAD"},
                                             {{55000.0f, 50000.0f, 0.0f}, "Middle", "CROSSROAD"},
                                             {{60000.0f, 50000.0f, 0.0f}, "East", "CROSSROAD"}};
        w.world.roads = std::make_unique<CRoadNetwork>();
        // The nodes pass through the road file's encoder and loader instead of being put into the
        // network by hand. The pairs are indices into the node list: West to Middle, then Middle
        // to East.
        LoadRoadsFromBytes(*w.world.roads, EncodeRoadsFile(1, nodes, {{0, 1}, {1, 2}}), nullptr);
        // The loaded points are replaced so that the course of the road is known exactly, whatever
        // the loader made of edges that were given without points.
        for (const auto& edge : w.world.roads->Edges())
        {
            edge->points.clear();
            const TVec3 a = edge->a->position, b = edge->b->position;
            for (int i = 0; i < 5; ++i)
            {
                // The fraction runs 0, 0.25, 0.5, 0.75, 1, so both end nodes are among the points.
                // The first edge gets x 50000, 51250, 52500, 53750 and 55000.
                const float f = static_cast<float>(i) * 0.25f;
                edge->points.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, 0.0f});
            }
        }
        // The grid is filled last, once the edges have their final points, so that what it files
        // agrees with the road the units will walk.
        const CRoadLogicSource source(*w.world.roads);
        w.world.logicGrid->FileRoadNodes(source);
        w.world.logicGrid->FileRoads(source);
    }
};

// The goal lies 300 beside the eastern node. The order is rewritten as it is queued: its position
// becomes the road point (60000, 50000), and the unit ends there, not at the point that was asked
// for.
TEST_F(BattalionRoad, ARoadMoveFollowsTheRouteToTheRoadPointNearestItsGoal)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    // The last argument asks for a road move; the straight move test passes 0 in the same place.
    Order(unit, *NewCmdMove(static_cast<uint32_t>(unit.Id()), 60000.0f, 50300.0f, 0, 1));
    ASSERT_EQ(Brain(unit).commandCtr->Count(), 1u);
    // This refers to the command inside the queue, so it may be read only until the ticking below,
    // which ends the move and empties the queue.
    const TOD_Command& queued = *Brain(unit).commandCtr->Commands().front();
    ASSERT_TRUE(queued.route);
    EXPECT_FLOAT_EQ(queued.position[0], 60000.0f);
    EXPECT_FLOAT_EQ(queued.position[1], 50000.0f);
    EXPECT_EQ(unit.motor->state, MOTOR_ROUTE);
    // A unit outside a column keeps no distance from the end of its route, so the arrival distance
    // is zero.
    EXPECT_EQ(Brain(unit).state.arrivalDistanceSq, 0.0f);
    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 400));
    EXPECT_LT(Distance(unit, 60000.0f, 50000.0f), 1.0f);
    EXPECT_EQ(Messages(unit), Keys{"UNITMSG_MOVING"});
}

// The place in the column becomes an arrival distance of 75 per place, kept squared in the state:
// place 1 gives 75 and 5625, place 2 gives 150 and 22500.
TEST_F(BattalionRoad, AColumnsUnitsStopSeventyFivePerPlaceBehindTheRoadMovesEnd)
{
    for (int32_t index : {1, 2})
    {
        SCOPED_TRACE(index);
        // The partners answer for the group, so the member's place has to be set before the order
        // that reads it.
        partners.memberIndex = index;
        // A unit of a regiment that its group leads and keeps.
        partners.release = false;
        CEnt& unit = Unit(50000.0f, 50000.0f);
        // The formation is written straight into the state; no group entity exists in this test.
        Brain(unit).state.formationMode = FORMATION_REGIMENT;
        Brain(unit).state.ledByGroup = 1;
        Order(unit, *NewCmdMove(static_cast<uint32_t>(unit.Id()), 60000.0f, 50000.0f, 0, 1));
        const float spacing = 75.0f * static_cast<float>(index);
        EXPECT_FLOAT_EQ(Brain(unit).state.arrivalDistanceSq, spacing * spacing);
        // A unit led by its group keeps its formation on a road move. An order of its own would
        // detach it, as the test of a unit in formation shows.
        EXPECT_EQ(Brain(unit).state.formationMode, FORMATION_REGIMENT);
        ASSERT_TRUE(TickUntil(unit, BST_IDLE, 400));
        const float short_ = Distance(unit, 60000.0f, 50000.0f);
        EXPECT_LE(short_, spacing);
        // The unit stops on the first step that brings it within the spacing, so it can overshoot
        // by less than one tick's way. Both bounds together pin the stop to that step.
        EXPECT_GT(short_, spacing - kSpeed);
        // The second place starts from the same spot, so the first unit has to go. It leaves the
        // grid before the list that owns it is cleared, or the grid would keep an entry for a
        // destroyed entity.
        w.world.logicGrid->RemoveEntity(unit);
        w.world.entities.clear();
    }
}

// Follows a hold from its order through the digging to the finished position. Unlike a move, a
// hold leaves the queue at once and lives on in the state, so the count is 0 while the unit is
// still holding.
TEST_F(BattalionWorld, AHoldTakesHoldTimeAndLogsHoldOnceASecondHoldChangesNothing)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Order(unit, CMD_HOLD);
    EXPECT_EQ(State(unit), BST_HOLDING);
    EXPECT_EQ(Brain(unit).state.holdLevel, HOLD_HELD);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
    Tick(5);
    EXPECT_NEAR(Brain(unit).state.holdProgress, 0.5f, 1.0e-5f);
    // While the unit digs, its cover grows with the progress towards 0.4: half done gives 0.2. The
    // finished hold is worth 0.5, so the last step is a jump and not the end of the slope.
    EXPECT_NEAR(Ge(unit).ownProtection, 0.4f * 0.5f, 1.0e-5f);
    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 20));
    // Ticking well past the end shows that progress stops at 1 and that the closing message is
    // logged a single time.
    Tick(20);
    EXPECT_FLOAT_EQ(Brain(unit).state.holdProgress, 1.0f);
    EXPECT_FLOAT_EQ(Ge(unit).ownProtection, 0.5f);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_HOLDING", "UNITMSG_HOLD"}));

    // The unit already holds, so the repeated order changes neither state nor queue nor log.
    Order(unit, CMD_HOLD);
    Tick();
    EXPECT_EQ(State(unit), BST_IDLE);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_HOLDING", "UNITMSG_HOLD"}));
}

// Runs the same script for both kinds of cover: dig in, march 600 away, stop. Level, progress and
// protection must all fall to zero once the unit moves, and stay there after it stops.
TEST_F(BattalionWorld, AHoldOrFortificationEndsWhenTheUnitMarchesOffAndItsCoverStaysBehind)
{
    float y = 50000.0f;
    for (const uint32_t code : {CMD_HOLD, CMD_FORTIFY})
    {
        CEnt& unit = Unit(50000.0f, y);
        Order(unit, code);
        ASSERT_TRUE(TickUntil(unit, BST_IDLE, 40));
        Tick();
        // Without cover to lose, the zero checks after the march would pass for a unit that never
        // dug in.
        ASSERT_GT(Ge(unit).ownProtection, 0.0f);
        Order(unit, CMD_MOVE, 50600.0f, y);
        Tick();
        EXPECT_EQ(Brain(unit).state.holdLevel, HOLD_NONE) << code;
        EXPECT_EQ(Brain(unit).state.holdProgress, 0.0f) << code;
        EXPECT_EQ(Ge(unit).ownProtection, 0.0f) << code;
        ASSERT_TRUE(TickUntil(unit, BST_IDLE, 40));
        // Where it stops it has dug nothing: no interrupted hold resumes.
        Tick(30);
        EXPECT_EQ(State(unit), BST_IDLE) << code;
        EXPECT_EQ(Ge(unit).ownProtection, 0.0f) << code;
        y += 10000.0f;
    }
}

// The hold is given up after three ticks. Fortifying starts from zero and takes over none of its
// progress, and the finished hold's message is missing from the log because that hold was never
// completed.
TEST_F(BattalionWorld, HoldThenFortifyReplacesTheHoldWithFortifying)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Order(unit, CMD_HOLD);
    Tick(3);
    Order(unit, CMD_FORTIFY);
    EXPECT_EQ(State(unit), BST_FORTIFYING);
    EXPECT_EQ(Brain(unit).state.holdLevel, HOLD_FORTIFIED);
    EXPECT_FLOAT_EQ(Brain(unit).state.holdProgress, 0.0f);
    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 30));
    Tick();
    EXPECT_EQ(Brain(unit).state.holdLevel, HOLD_FORTIFIED);
    // A finished fortification protects with 0.8, against 0.5 for a finished hold.
    EXPECT_FLOAT_EQ(Ge(unit).ownProtection, 0.8f);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_HOLDING", "UNITMSG_FORTIFYING", "UNITMSG_FORTIFIED"}));
}

// A bridge order keeps the unit in place and stays at the head of the queue while the work goes
// on. The move that follows takes its place, so the count remains 1 and the head is now the move.
TEST_F(BattalionWorld, AStationaryCommandAtTheHeadGivesWayToAnyNewOrder)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Order(unit, *NewCmdBuildBridge(static_cast<uint32_t>(unit.Id()), 50100.0f, 50000.0f, 50600.0f, 50000.0f));
    ASSERT_EQ(Brain(unit).commandCtr->Count(), 1u);
    // The trailing 1 is the same argument the stop test gives its second move. Even so, the move
    // does not wait behind the bridge.
    Order(unit, CMD_MOVE, 50500.0f, 50000.0f, 0, 1);
    ASSERT_EQ(Brain(unit).commandCtr->Count(), 1u);
    EXPECT_EQ(Brain(unit).commandCtr->Commands().front()->command, CMD_MOVE);
    EXPECT_EQ(State(unit), BST_MOVE);
}

// The enemy stands 3000 away, beyond the reach of 1050, so the unit first has to close in. The
// test follows the change from chasing to fighting, and then what is left of the order when the
// target is destroyed.
TEST_F(BattalionWorld, AnAttackWithPursuitChasesItsTargetAndFightsItInReach)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    CEnt& enemy = Unit(53000.0f, 50000.0f, kInfantry, SIDE_AXIS);
    Order(unit, CMD_ATTACK, 53000.0f, 50000.0f, static_cast<uint32_t>(enemy.Id()));
    EXPECT_EQ(State(unit), BST_MOVE_AUTOATTACK);
    // The order only sets the chasing state; the motor is checked after a tick, when the brain has
    // updated. An attack without pursuit is expected to walk at once.
    Tick();
    EXPECT_EQ(unit.motor->state, MOTOR_WALK);
    ASSERT_TRUE(TickUntil(unit, BST_AUTOATTACK, 40));
    EXPECT_LE(Distance(unit, 53000.0f, 50000.0f), 1050.0f);
    // Coming into reach ends the walk: the unit fights standing and does not go on to the ordered
    // point.
    EXPECT_EQ(unit.motor->state, MOTOR_IDLE);
    EXPECT_EQ(Brain(unit).state.activity, ACT_ATTACK);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_GOING_TO_ATTACK", "UNITMSG_ATTACKING"}));

    // The target dies: the attack ends and does not start again.
    Ge(enemy).destroyed = 1;
    // Several ticks are run, so a brain that took up the dead target again would be caught in the
    // checks below.
    Tick(3);
    EXPECT_EQ(State(unit), BST_IDLE);
    // A target of -1 stands for none.
    EXPECT_EQ(Brain(unit).state.target, -1);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_GOING_TO_ATTACK", "UNITMSG_ATTACKING"}));
}

// Both orders walk at once towards the ordered point and switch to their fighting state when the
// enemy, 2000 away at the start, comes within reach. They differ in how close that is: 250 for an
// assault and 1050 for an attack.
TEST_F(BattalionWorld, AnAttackWithoutPursuitWalksToItsPointAndFightsWhatComesInReach)
{
    struct TCase
    {
        const char* name;
        uint32_t code;
        int32_t fighting;
        const char* going;
        const char* fight;
    } cases[] = {
        {"attack", CMD_ATTACK_NOT_PURSUE, BST_ATTACK, "UNITMSG_GOING_TO_ATTACK", "UNITMSG_ATTACKING"},
        {"assault", CMD_ASSAULT, BST_ASSAULT, "UNITMSG_GOING_TO_ASSAULT", "UNITMSG_ASSAULTING"},
    };
    float y = 50000.0f;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        y += 10000.0f;
        CEnt& unit = Unit(50000.0f, y);
        CEnt& enemy = Unit(52000.0f, y, kInfantry, SIDE_AXIS);
        Order(unit, c.code, 52000.0f, y, static_cast<uint32_t>(enemy.Id()));
        // This flag sets these orders apart from CMD_ATTACK, which follows its target.
        EXPECT_EQ(Brain(unit).state.noPursuit, 1);
        EXPECT_EQ(unit.motor->state, MOTOR_WALK);
        ASSERT_TRUE(TickUntil(unit, c.fighting, 30));
        // An assault closes to its assault range, an attack fights from its range.
        const float reach = c.code == CMD_ASSAULT ? 250.0f : 1050.0f;
        EXPECT_LE(Distance(unit, 52000.0f, y), reach);
        // The unit must have stopped on the first step within reach: closer than the reach by no
        // more than one tick's way, with 1 to spare for rounding.
        EXPECT_GT(Distance(unit, 52000.0f, y), reach - kSpeed - 1.0f);
        EXPECT_EQ(Messages(unit), (Keys{c.going, c.fight}));
    }
}

// The order is given the target's position, but the queue receives the point to fire from. A
// target 800 away is within 870, so the gun fires from where it stands; one 3000 away is
// approached along the line to it, up to x 52130.
TEST_F(BattalionWorld, ARangedAttackFiresFromItsPointOrFromExactlyTheFiringDistance)
{
    // Reach 1000 + 50; firing distance 1050 - (105 + 50 + 25) = 870.
    constexpr float kFiring = 870.0f;
    struct TCase
    {
        const char* name;
        float targetX;
        float pointX;
    } cases[] = {{"within the firing distance", 50800.0f, 50000.0f}, {"beyond it", 53000.0f, 53000.0f - kFiring}};
    float y = 50000.0f;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        y += 10000.0f;
        CEnt& gun = Unit(50000.0f, y, kArtillery);
        CEnt& enemy = Unit(c.targetX, y, kInfantry, SIDE_AXIS);
        Order(gun, CMD_ATTACK_RANGE, c.targetX, y, static_cast<uint32_t>(enemy.Id()));
        ASSERT_EQ(Brain(gun).commandCtr->Count(), 1u);
        // Read before any tick, since the reference is good only while the command stays in the
        // queue.
        const TOD_Command& queued = *Brain(gun).commandCtr->Commands().front();
        EXPECT_FLOAT_EQ(queued.position[0], c.pointX);
        EXPECT_FLOAT_EQ(queued.position[1], y);
        // The expected distance is the smaller of 870 and the gun's own starting distance: 800 in
        // the first case and 870 in the second.
        EXPECT_NEAR(std::hypot(queued.position[0] - c.targetX, queued.position[1] - y),
                    std::min(kFiring, c.targetX - 50000.0f), 0.01f);
        ASSERT_TRUE(TickUntil(gun, BST_ATTACK_RANGE, 40));
        EXPECT_EQ(Messages(gun), (Keys{"UNITMSG_GOING_TO_ATTACK", "UNITMSG_ATTACKING"}));
    }
}

// Three separate reasons to refuse the order, each of which must leave an empty queue, an idle
// unit and an empty log.
TEST_F(BattalionWorld, ARangedAttackIsDroppedSilentlyWhenItCannotBeFired)
{
    CEnt& gun = Unit(50000.0f, 50000.0f, kArtillery);
    CEnt& enemy = Unit(53000.0f, 50000.0f, kInfantry, SIDE_AXIS);
    CEnt& infantry = Unit(50000.0f, 60000.0f);
    struct TCase
    {
        const char* name;
        CEnt* unit;
        uint32_t target;
    } cases[] = {{"a firing point on ground nobody enters", &gun, static_cast<uint32_t>(enemy.Id())},
                 {"a target that is gone", &gun, 999999u},
                 {"a unit that is not artillery and has no contact", &infantry, static_cast<uint32_t>(enemy.Id())}};
    // This cell holds the point the first case would fire from: 53000 - 870 = 52130, on the line
    // between gun and target. The target's own cell stays open.
    w.SetCell(53000.0f - 870.0f, 50000.0f, kImpassableFlag);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The gun serves two cases in turn. That works only because a dropped order leaves nothing
        // behind: a message from the first would make the second fail.
        Order(*c.unit, CMD_ATTACK_RANGE, 53000.0f, 50000.0f, c.target);
        EXPECT_EQ(Brain(*c.unit).commandCtr->Count(), 0u);
        EXPECT_EQ(State(*c.unit), BST_IDLE);
        EXPECT_TRUE(Messages(*c.unit).empty());
    }
}

// Mining has three stages: walking 300 to the point, laying, and reporting. Without supplies the
// field is still created, but it stays at a density of 0.0001 and the report names the lack of
// supplies instead of success.
TEST_F(BattalionWorld, MiningWalksLaysTheFieldWhileSuppliesLastAndReports)
{
    struct TCase
    {
        const char* name;
        float supplies;
        Keys messages;
        float density;
    } cases[] = {
        {"with supplies", 5000.0f, {"UNITMSG_GOING_TO_MINE", "UNITMSG_PLANTING_MINE", "UNITMSG_MINES_PLANTED"}, 1.0f},
        {"without", 0.0f, {"UNITMSG_GOING_TO_MINE", "UNITMSG_PLANTING_MINE", "UNITMSG_OUT_OF_SUPPLIES"}, 0.0001f},
    };
    float y = 50000.0f;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        y += 10000.0f;
        CEnt& unit = Unit(50000.0f, y);
        Ge(unit).supplies = c.supplies;
        // The partners count fields over the whole test, so each case compares with the count it
        // started from.
        const int32_t laid = partners.fieldsLaid;
        Order(unit, CMD_MINE, 50300.0f, y);
        EXPECT_EQ(State(unit), BST_MOVE_PLANTMINE);
        ASSERT_TRUE(TickUntil(unit, BST_PLANTMINE, 10));
        ASSERT_TRUE(TickUntil(unit, BST_IDLE, 200));
        EXPECT_EQ(partners.fieldsLaid, laid + 1);
        // The last entry of the map is the one with the highest id, which is taken to be the field
        // just laid.
        EXPECT_FLOAT_EQ(partners.densities.rbegin()->second, c.density);
        EXPECT_EQ(Messages(unit), c.messages);
        EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
    }
}

// Clears a field that exists, then repeats the order on the same field. The first run walks,
// clears and destroys it; the second finds it destroyed and ends at once with another message.
TEST_F(BattalionWorld, ClearingAMinefieldEmptiesAndDestroysItOrFindsItGone)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    CEnt& field = w.Add(ENT_MINEFIELD, 50400.0f, 50000.0f, SIDE_AXIS);
    partners.densities[field.Id()] = 0.05f;
    // The order carries no useful position: the point is 0, 0, and the unit finds its way by the
    // field's id.
    Order(unit, CMD_UNMINE, 0.0f, 0.0f, static_cast<uint32_t>(field.Id()));
    EXPECT_EQ(State(unit), BST_MOVE_REMOVEMINE);
    ASSERT_TRUE(TickUntil(unit, BST_REMOVEMINE, 10));
    // The starting density is stored when clearing begins, not when the order is given.
    EXPECT_FLOAT_EQ(Brain(unit).state.minefieldDensityAtStart, 0.05f);
    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 20));
    EXPECT_EQ(partners.densities[field.Id()], 0.0f);
    EXPECT_TRUE(field.gameEntity->destroyed);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_GOING_TO_UNMINE", "UNITMSG_REMOVING_MINES", "UNITMSG_MINES_REMOVED"}));

    // The log only grows, so it is emptied to let the second order be judged by its own message.
    ClearMessages(unit);
    Order(unit, CMD_UNMINE, 0.0f, 0.0f, static_cast<uint32_t>(field.Id()));
    EXPECT_EQ(State(unit), BST_IDLE);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
    EXPECT_EQ(Messages(unit), Keys{"UNITMSG_MINES_DISSAPEARED"});
}

// The range limit is inclusive: at 1000 the work starts and the immediate cost is paid at once,
// while at 1000.5 the unit stays idle and pays nothing. Sabotage takes 100 x 2 and leaves 4800;
// repair takes 50 x 2 and leaves 4900.
TEST_F(BattalionWorld, SabotageAndRepairStartAtExactlyAThousandAndNotBeyond)
{
    g_dataTables.misc.costSabotageImmediateBridge = 100.0f;
    g_dataTables.misc.costRepairImmediateBridge = 50.0f;
    struct TCase
    {
        const char* name;
        uint32_t code;
        float distance;
        int32_t state;
        float suppliesLeft;
    } cases[] = {
        {"sabotage at 1000", CMD_SABOTAGE, 1000.0f, BST_SABOTAGING, 5000.0f - 100.0f * 2.0f},
        {"sabotage beyond", CMD_SABOTAGE, 1000.5f, BST_IDLE, 5000.0f},
        {"repair at 1000", CMD_REPAIR, 1000.0f, BST_REPAIRING, 5000.0f - 50.0f * 2.0f},
        {"repair beyond", CMD_REPAIR, 1000.5f, BST_IDLE, 5000.0f},
    };
    float y = 50000.0f;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        y += 10000.0f;
        CEnt& unit = Unit(50000.0f, y);
        CEnt& bridge = Place(ENT_BRIDGE_LIGHT, 50000.0f + c.distance, y);
        // The bridge has to be damaged, because a repair of something whole ends with a message of
        // its own.
        bridge.gameEntity->integrity = 40.0f;
        Order(unit, c.code, bridge.position.x, y, static_cast<uint32_t>(bridge.Id()));
        EXPECT_EQ(State(unit), c.state);
        EXPECT_FLOAT_EQ(Ge(unit).supplies, c.suppliesLeft);
        // The log does not tell the cases apart: the message is written even when the target is
        // too far and no work begins. State, supplies and queue show the difference.
        EXPECT_EQ(Messages(unit), Keys{c.code == CMD_SABOTAGE ? "UNITMSG_SABOTAGING" : "UNITMSG_REPAIRING"});
        EXPECT_EQ(Brain(unit).commandCtr->Count(), c.state == BST_IDLE ? 0u : 1u);
    }
}

// Sabotage is measured by time and repair by the target's condition. Sabotage is half done after
// five ticks and arms the target when it ends; a repair of a bunker at 50 of 100 reports one half
// before any tick has run.
TEST_F(BattalionWorld, ASabotageArmsItsTargetAndARepairMakesItWhole)
{
    CEnt& saboteur = Unit(50000.0f, 50000.0f);
    CEnt& bridge = Place(ENT_BRIDGE_LIGHT, 50500.0f, 50000.0f);
    Order(saboteur, CMD_SABOTAGE, 50500.0f, 50000.0f, static_cast<uint32_t>(bridge.Id()));
    Tick(5);
    EXPECT_FLOAT_EQ(Brain(saboteur).GetTaskProgress(), 0.5f);
    ASSERT_TRUE(TickUntil(saboteur, BST_IDLE, 10));
    ASSERT_EQ(partners.armed.size(), 1u);
    EXPECT_EQ(partners.armed[0].id, bridge.Id());
    // The charge is set to go off 60 after the moment of arming, so the end of the work does not
    // itself destroy the bridge.
    EXPECT_FLOAT_EQ(partners.armed[0].destructTime, partners.armed[0].now + 60.0f);
    EXPECT_EQ(Messages(saboteur), (Keys{"UNITMSG_SABOTAGING", "UNITMSG_SABOTAGE_DONE"}));

    CEnt& engineer = Unit(50000.0f, 60000.0f);
    CEnt& broken = Place(ENT_BUNKER, 50500.0f, 60000.0f);
    broken.gameEntity->integrity = 50.0f;
    Order(engineer, CMD_REPAIR, 50500.0f, 60000.0f, static_cast<uint32_t>(broken.Id()));
    EXPECT_FLOAT_EQ(Brain(engineer).GetTaskProgress(), 0.5f);
    ASSERT_TRUE(TickUntil(engineer, BST_IDLE, 10));
    EXPECT_FLOAT_EQ(broken.gameEntity->integrity, 100.0f);
    EXPECT_EQ(Messages(engineer), (Keys{"UNITMSG_REPAIRING", "UNITMSG_REPAIRS_DONE"}));

    ClearMessages(engineer);
    // The bunker is now at 100, so the order is refused before it starts and the usual repairing
    // message is absent.
    Order(engineer, CMD_REPAIR, 50500.0f, 60000.0f, static_cast<uint32_t>(broken.Id()));
    EXPECT_EQ(Messages(engineer), Keys{"UNITMSG_ALREADY_REPAIRED"});
    // The id belongs to no entity. The log is not cleared in between, so the message is expected
    // behind the previous one.
    Order(engineer, CMD_SABOTAGE, 50500.0f, 60000.0f, 999999u);
    EXPECT_EQ(Messages(engineer), (Keys{"UNITMSG_ALREADY_REPAIRED", "UNITMSG_TARGET_DISSAPEARED"}));
    EXPECT_EQ(State(engineer), BST_IDLE);
}

// The finished bridge stays bound to its builder: its id, 7 here, is kept in the state while the
// unit remains. Marching off releases it to the partners once and sets the kept id back to -1.
TEST_F(BattalionWorld, ABridgeIsBuiltKeptAndReleasedWhenTheUnitWalksAway)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Order(unit, *NewCmdBuildBridge(static_cast<uint32_t>(unit.Id()), 50100.0f, 50000.0f, 50600.0f, 50000.0f));
    EXPECT_EQ(State(unit), BST_BUILDING_BRIDGE);
    Tick(5);
    EXPECT_FLOAT_EQ(Brain(unit).GetTaskProgress(), 0.5f);
    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 10));
    EXPECT_EQ(Brain(unit).state.keptBridge, 7);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_BUILDING_BRIDGE", "UNITMSG_BRIDGE_DONE"}));

    Order(unit, CMD_MOVE, 50000.0f, 53000.0f);
    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 40));
    EXPECT_EQ(partners.released, std::vector<int32_t>{7});
    EXPECT_EQ(Brain(unit).state.keptBridge, -1);
}

// Fleeing is paid for with effectiveness: 0.8 falls to 0.5, a price of 0.3. A unit at 0.2 cannot
// pay, so it stays idle, keeps its 0.2 and logs only the refusal.
TEST_F(BattalionWorld, AFleeCostsEfficiencyAndRunsAwayOrCannotBeAfforded)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Tick();
    Ge(unit).effectiveness = 0.8f;
    Order(unit, CMD_FLEE);
    EXPECT_EQ(State(unit), BST_FLEE);
    EXPECT_FLOAT_EQ(Ge(unit).effectiveness, 0.5f);
    ASSERT_EQ(Brain(unit).commandCtr->Count(), 1u);
    // The flee order itself is not what gets queued. The brain works out where to run and queues a
    // move of its own kind to that point.
    EXPECT_EQ(Brain(unit).commandCtr->Commands().front()->command, CMD_MOVE_FLEE);
    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 60));
    // No threat and no way behind: an Allied unit runs towards smaller y.
    EXPECT_LT(Distance(unit, 50000.0f, 47000.0f), 1.0f);
    EXPECT_EQ(Messages(unit), Keys{"UNITMSG_FLEEING"});

    ClearMessages(unit);
    Ge(unit).effectiveness = 0.2f;
    Order(unit, CMD_FLEE);
    EXPECT_EQ(State(unit), BST_IDLE);
    EXPECT_FLOAT_EQ(Ge(unit).effectiveness, 0.2f);
    EXPECT_EQ(Messages(unit), Keys{"UNITMSG_CANT_FLEE"});
}

// A stop clears everything, the move being walked and the one given after it, and halts the motor.
// A stop for a unit that is already idle adds no message.
TEST_F(BattalionWorld, StopEndsAMoveAndIsSilentWhenIdle)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Order(unit, CMD_MOVE, 52000.0f, 50000.0f);
    Order(unit, CMD_MOVE, 52000.0f, 52000.0f, 0, 1);
    Tick(3);
    Order(unit, CMD_STOP);
    EXPECT_EQ(State(unit), BST_IDLE);
    EXPECT_EQ(unit.motor->state, MOTOR_IDLE);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
    // The destination is pulled back to where the unit stands, so no old goal remains in the
    // state.
    EXPECT_FLOAT_EQ(Brain(unit).state.destination.x, unit.position.x);
    Order(unit, CMD_STOP);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_MOVING", "UNITMSG_STOPPED"}));
}

// Here the stop begins at the motor and not with an order. The brain has to hear of it and end its
// move, and since ending a move stops the motor too, the single message shows that the two do not
// set each other off again.
TEST_F(BattalionWorld, TheMotorsOwnStopReachesTheBrainOnceAndStopsTheUnit)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Order(unit, CMD_MOVE, 52000.0f, 50000.0f);
    Tick();
    unit.motor->Stop();
    EXPECT_EQ(State(unit), BST_IDLE);
    EXPECT_EQ(unit.motor->state, MOTOR_IDLE);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_MOVING", "UNITMSG_STOPPED"}));
}

// The turn is complete as soon as the order is given, with no tick. The destination heading is set
// along with the unit's own, so the two agree.
TEST_F(BattalionWorld, OrientateTurnsTheUnitAndLeavesNothingQueued)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Order(unit, *NewCmdOrientate(static_cast<uint32_t>(unit.Id()), 1.25f));
    EXPECT_EQ(State(unit), BST_IDLE);
    EXPECT_FLOAT_EQ(unit.heading, 1.25f);
    EXPECT_FLOAT_EQ(Brain(unit).state.headingAtDestination, 1.25f);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
    EXPECT_EQ(Messages(unit), Keys{"UNITMSG_ORIENTATION_SET"});
}

TEST_F(BattalionWorld, CoverWatchesTheCoveredUnitUntilItIsGone)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    CEnt& friendUnit = Unit(50300.0f, 50000.0f);
    // The id is copied now because the friend is destroyed below, after which the reference to it
    // must not be used.
    const int32_t friendId = friendUnit.Id();
    Order(unit, CMD_COVER_UNIT, 0.0f, 0.0f, static_cast<uint32_t>(friendId));
    EXPECT_EQ(State(unit), BST_COVERING);
    EXPECT_EQ(Brain(unit).state.activity, ACT_COVERING);
    // Covering has no end of its own: after more ticks the unit still covers, and only the loss of
    // the friend ends it.
    Tick(3);
    EXPECT_EQ(State(unit), BST_COVERING);
    // The covered unit leaves the world (and the registry) for good.
    w.world.logicGrid->RemoveEntity(friendUnit);
    // Removing the owning pointer destroys the entity. It was taken out of the grid first, so no
    // entry is left pointing to it.
    w.world.entities.remove_if([friendId](const std::unique_ptr<CEnt>& e) { return e->Id() == friendId; });
    Tick();
    EXPECT_EQ(State(unit), BST_IDLE);
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_COVERING_UNIT", "UNITMSG_ALLY_DEAD"}));
}

// SetState is called directly, without orders or ticks, so any change in supplies comes from the
// change of activity alone. The first cost column is paid once on entering the activity; the
// second becomes the running consumption rate.
TEST_F(BattalionWorld, StateChangesChargeTheNewActivitysSuppliesOnlyWhenTheyShould)
{
    g_dataTables.suppliesCosts[ACT_MOVE][0] = 10.0f;
    g_dataTables.suppliesCosts[ACT_MOVE][1] = 0.5f;
    // Repair and sabotage get a price so that their unchanged supplies prove something: SetState
    // leaves these two alone, and ChargeTaskCost bills them when the work on a target starts.
    g_dataTables.suppliesCosts[ACT_REPAIR][0] = 10.0f;
    g_dataTables.suppliesCosts[ACT_SABOTAGE][0] = 10.0f;
    struct TCase
    {
        const char* name;
        uint8_t costsOn;
        int32_t men, maxMen;
        int32_t fromActivity, toActivity;
        float supplies, rate;
    } cases[] = {
        // a = 2, r = 600 / 1000: 5000 - 2 x 10 x 0.6 and 0.5 x 2 x 0.6.
        {"a new activity", 1, 600, 1000, ACT_NONE, ACT_MOVE, 5000.0f - 12.0f, 0.6f},
        {"costs switched off", 0, 600, 1000, ACT_NONE, ACT_MOVE, 5000.0f, 0.0f},
        {"the same activity", 1, 600, 1000, ACT_MOVE, ACT_MOVE, 5000.0f, 0.0f},
        {"repair charges at its start", 1, 600, 1000, ACT_NONE, ACT_REPAIR, 5000.0f, 0.0f},
        {"sabotage charges at its start", 1, 600, 1000, ACT_NONE, ACT_SABOTAGE, 5000.0f, 0.0f},
        {"no full strength: a share of 0", 1, 600, 0, ACT_NONE, ACT_MOVE, 5000.0f, 0.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        w.setup.profile.suppliesUsed = c.costsOn;
        CEnt& unit = Unit(50000.0f, 50000.0f);
        Ge(unit).men = c.men;
        Ge(unit).maxMen = c.maxMen;
        // The earlier activity is written straight into the state, since reaching it through
        // SetState could already charge for it.
        Brain(unit).state.activity = c.fromActivity;
        Brain(unit).SetState(BST_MOVE, c.toActivity);
        EXPECT_FLOAT_EQ(Ge(unit).supplies, c.supplies);
        // A change that charges nothing must also leave the rate at 0. With a full strength of 0
        // the share counts as 0, which avoids a division by zero.
        EXPECT_FLOAT_EQ(Ge(unit).consumptionRate, c.rate);
        EXPECT_EQ(Brain(unit).state.previousState, BST_IDLE);
        EXPECT_EQ(Brain(unit).state.activity, c.toActivity);
    }
}

// Covers two limits. A charge larger than the stock empties it and goes no further: 10000 x 2
// against 5000 leaves 0. A task's cost for a unit without a full strength comes to nothing.
TEST_F(BattalionWorld, SuppliesNeverFallBelowZeroAndTaskCostsNeedAFullStrength)
{
    g_dataTables.suppliesCosts[ACT_MOVE][0] = 10000.0f;
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Brain(unit).SetState(BST_MOVE, ACT_MOVE);
    EXPECT_FLOAT_EQ(Ge(unit).supplies, 0.0f);

    g_dataTables.misc.costSabotageImmediateBunker = 100.0f;
    g_dataTables.misc.costSabotageContinuousBunker = 3.0f;
    CEnt& bunker = Place(ENT_BUNKER, 50100.0f, 50000.0f);
    CEnt& saboteur = Unit(50000.0f, 60000.0f);
    Brain(saboteur).SetState(BST_SABOTAGING, ACT_SABOTAGE);
    // The task's cost depends on the kind of target, here a bunker: 100 x 2 is taken at once and 3
    // x 2 becomes the rate.
    Brain(saboteur).ChargeTaskCost(bunker);
    EXPECT_FLOAT_EQ(Ge(saboteur).supplies, 5000.0f - 200.0f);
    EXPECT_FLOAT_EQ(Ge(saboteur).consumptionRate, 6.0f);
    Ge(saboteur).maxMen = 0;
    Brain(saboteur).ChargeTaskCost(bunker);
    EXPECT_FLOAT_EQ(Ge(saboteur).supplies, 5000.0f - 200.0f);
    // The second call replaces the rate and does not add to it, so the old 6 falls to 0 while the
    // supplies already paid stay paid.
    EXPECT_FLOAT_EQ(Ge(saboteur).consumptionRate, 0.0f);
}

TEST_F(BattalionWorld, AWeaponsNextShotIsRaisedToTheTicksStartAndFiresOnlyThatTicksShots)
{
    struct TCase
    {
        const char* name;
        float interval;
        float next[2]; // after the first and the second tick, from the tick's time
    } cases[] = {
        {"an interval of 2: one shot, then none", 2.0f, {1.0f, 2.0f}},
        {"an interval of 0.3: the first tick's four shots, then three", 0.3f, {0.2f, 0.1f}},
        {"no interval: one shot a tick", 0.0f, {1.0f, 1.0f}},
        {"a negative interval: one shot a tick", -1.0f, {1.0f, 1.0f}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_dataTables.weapons[0].cadence = c.interval;
        CEnt& unit = Unit(50000.0f, 50000.0f);
        // The timer starts far in the past. If it were not raised to the start of the tick, a
        // short interval would make up for all that time with a huge number of shots.
        Brain(unit).state.weaponTimers[0] = -1.0e6f;
        Order(unit, CMD_ATTACKANY_STATIONARY);
        EXPECT_EQ(Messages(unit), Keys{"UNITMSG_DEFENDING_POS"});
        for (float next : c.next)
        {
            Tick();
            EXPECT_NEAR(Brain(unit).state.weaponTimers[0], w.world.gameTime + next, 0.001f);
        }
    }
}

// The first tick asks at once and sets the next question 5 later. Four more ticks pass in silence,
// and the fifth brings the second question.
TEST_F(BattalionWorld, AComputerUnitAsksTheStrategicBrainOnlyAfterItsDelay)
{
    partners.decisionDelay = 5.0f;
    CEnt& unit = Unit(50000.0f, 50000.0f);
    // The strategic brain is consulted for units under computer control, so the flag is set before
    // the first tick.
    Ge(unit).aiControlled = 1;
    Tick();
    EXPECT_EQ(partners.decisions, 1);
    Tick(4);
    EXPECT_EQ(partners.decisions, 1);
    Tick();
    EXPECT_EQ(partners.decisions, 2);
    EXPECT_FLOAT_EQ(Brain(unit).state.nextDecisionTime, w.world.gameTime + 5.0f);
}

// With an idle time of 5, the unit is still idle after four ticks and holding after six. No order
// is given, yet the log shows the same message as for an ordered hold.
TEST_F(BattalionWorld, AnIdleUnitHoldsByItselfAfterItsIdleTime)
{
    g_dataTables.misc.idleTimeToHold = 5.0f;
    CEnt& unit = Unit(50000.0f, 50000.0f);
    // The garrison idles just as long but must not dig in by itself, so it serves as the
    // counterexample.
    CEnt& garrison = Unit(60000.0f, 50000.0f, CGE_Battalion::kGarrisonArm);
    Tick(4);
    EXPECT_EQ(State(unit), BST_IDLE);
    Tick(2);
    EXPECT_EQ(State(unit), BST_HOLDING);
    EXPECT_EQ(State(garrison), BST_IDLE);
    EXPECT_EQ(Messages(unit), Keys{"UNITMSG_HOLDING"});
}

// The bombing has to work without graphics: state, activity and destination are set as usual, and
// the marker is simply null.
TEST_F(BattalionWorld, AnArtilleryBombingPlacesItsFireMarkerOnlyWithAGraphicWorld)
{
    CEnt& gun = Unit(50000.0f, 50000.0f, kArtillery);
    Order(gun, CMD_STARTARTILLERYBOMBING, 52000.0f, 50000.0f);
    EXPECT_EQ(State(gun), BST_ATTACK_FIXEDPOS);
    EXPECT_EQ(Brain(gun).state.activity, ACT_BOMBING);
    EXPECT_FLOAT_EQ(Brain(gun).state.destination.x, 52000.0f);
    EXPECT_EQ(Brain(gun).FireMarker(), nullptr);
    EXPECT_EQ(Messages(gun), Keys{"UNITMSG_BOMBING"});
    Order(gun, CMD_STOP);
    EXPECT_EQ(State(gun), BST_IDLE);
}

// Follows one marker through a bombing, a stop and a second bombing. The stop hides it and does
// not destroy it, and the next bombing moves the same object, so no second area is created.
TEST_F(BattalionWorld, TheFireMarkerLiesOnTheBombedPointBrightOrDimAndGoesWithTheBombing)
{
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    TestSupport::InitMapCamera(camera, w.setup);
    // The brain is never handed this world. That it exists and is initialised before the order is
    // enough for the marker to appear, in contrast to the test without graphics.
    CGRWorld graphics(device, camera, w.setup);
    ASSERT_EQ(graphics.Init(), 0);
    CEnt& gun = Unit(50000.0f, 50000.0f, kArtillery);
    Order(gun, CMD_STARTARTILLERYBOMBING, 52000.0f, 50000.0f);
    // The brain returns the marker as a more general type. The cast is unchecked and relies on the
    // fire marker being an area.
    auto* marker = static_cast<CVI_Area*>(Brain(gun).FireMarker());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->visible, 1);
    EXPECT_FLOAT_EQ(marker->position.x, 52000.0f);
    EXPECT_EQ(marker->colour, PackColorARGB(0.7f, 0.9f, 0.9f, 0.9f));
    Brain(gun).SetFireMarkerHighlight(false);
    EXPECT_EQ(marker->colour, PackColorARGB(0.5f, 0.7f, 0.7f, 0.7f));

    Order(gun, CMD_STOP);
    EXPECT_EQ(marker->visible, 0);
    Order(gun, CMD_STARTARTILLERYBOMBING, 50000.0f, 53000.0f);
    EXPECT_EQ(Brain(gun).FireMarker(), marker);
    EXPECT_EQ(marker->visible, 1);
    EXPECT_FLOAT_EQ(marker->position.y, 53000.0f);
    // The marker was dimmed before the stop, so this shows that a new bombing starts bright again
    // and does not inherit the dimmed colour.
    EXPECT_EQ(marker->colour, PackColorARGB(0.7f, 0.9f, 0.9f, 0.9f));
    EXPECT_EQ(graphics.LiveCount(VT_AREA), 1u);
}

TEST_F(BattalionWorld, EveryUnitMessageKeyHasItsEnglishText)
{
    // Maps each text to the key that first used it, so that a repeated text can be reported with
    // both keys.
    std::map<std::string, std::string> seen;
    for (const std::string& key : UnitMessageKeys())
    {
        const char* text = TranslateString(MakeNameKey(key.c_str()), nullptr);
        ASSERT_NE(text, nullptr) << key;
        EXPECT_GT(std::string(text).size(), 0u) << key;
        // Inserting fails when the text is already present, which means two keys would look the
        // same to the player.
        EXPECT_TRUE(seen.emplace(text, key).second) << key << " shares its text with " << seen[text];
    }
    // The number is fixed on purpose: adding or removing a message key has to be followed here.
    EXPECT_EQ(UnitMessageKeys().size(), 43u);
}

// An order of its own takes the unit out of the formation but does not end its membership, as the
// group's next order brings it back. The marker style follows: 16 in the formation and 28 when
// detached.
TEST_F(BattalionWorld, AUnitInFormationIsDetachedByItsOwnOrderAndRejoinsOnItsGroupsNext)
{
    partners.joinable = true;
    CEnt& regiment = w.Add(ENT_REGIMENT, 50000.0f, 50000.0f);
    CEnt& unit = Unit(50000.0f, 50000.0f);
    ASSERT_TRUE(Brain(unit).JoinGroup(regiment));
    EXPECT_EQ(Brain(unit).state.formationMode, FORMATION_REGIMENT);
    EXPECT_EQ(Brain(unit).FormationGroup(), &regiment);
    EXPECT_EQ(Brain(unit).MarkerStyle(), 16);

    Order(unit, CMD_MOVE, 51000.0f, 50000.0f);
    EXPECT_EQ(Brain(unit).state.formationMode, FORMATION_DETACHED);
    EXPECT_EQ(Brain(unit).MarkerStyle(), 28);
    EXPECT_EQ(State(unit), BST_MOVE);

    // The group hands its own order on to its battalion.
    TOD_Command forGroup;
    forGroup.sequence = ++g_orderSequence;
    forGroup.command = CMD_MOVE;
    // The command names the regiment and not the unit it is given to. This is what marks it as the
    // group's order, while an order under the unit's own id detaches it.
    forGroup.entity = static_cast<uint32_t>(regiment.Id());
    forGroup.position[0] = 50000.0f;
    forGroup.position[1] = 52000.0f;
    forGroup.prepare = 0;
    // The offset is the unit's place relative to the group's point. It must be set before the
    // order, which adds it: 50000 + 100 = 50100.
    partners.offset = {100.0f, 0.0f};
    Order(unit, forGroup);
    EXPECT_EQ(Brain(unit).state.formationMode, FORMATION_REGIMENT);
    ASSERT_EQ(Brain(unit).commandCtr->Count(), 1u);
    // In its formation the unit takes its own place beside the group's point.
    EXPECT_FLOAT_EQ(Brain(unit).commandCtr->Commands().front()->position[0], 50100.0f);
    // The stop in the middle comes from the group's order, which ends the unit's own move before
    // the new one begins.
    EXPECT_EQ(Messages(unit), (Keys{"UNITMSG_MOVING", "UNITMSG_STOPPED", "UNITMSG_MOVING"}));
}

// One command both joins and leaves, depending on whether the unit is in the group already. The
// group's answer decides the message, and a refusal leaves the formation mode as it was.
TEST_F(BattalionWorld, GroupingAndUngroupingReportWhetherTheGroupTookOrLetTheUnitGo)
{
    struct TCase
    {
        const char* name;
        bool inGroup, groupAgrees;
        const char* key;
        int32_t mode;
    } cases[] = {
        {"join", false, true, "UNITMSG_GROUPED", FORMATION_REGIMENT},
        {"join refused", false, false, "UNITMSG_CANT_GROUP", FORMATION_INDEPENDENT},
        {"leave", true, true, "UNITMSG_UNGROUPED", FORMATION_INDEPENDENT},
        {"leave refused", true, false, "UNITMSG_CANT_UNGROUP", FORMATION_REGIMENT},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEnt& regiment = w.Add(ENT_REGIMENT, 50000.0f, 50000.0f);
        CEnt& unit = Unit(50000.0f, 50000.0f);
        // Joining is allowed first, so that the cases starting inside the group can be set up. The
        // answer under test replaces it only afterwards.
        partners.joinable = true;
        if (c.inGroup)
            ASSERT_TRUE(Brain(unit).JoinGroup(regiment));
        partners.joinable = partners.leavable = c.groupAgrees;
        Order(unit, CMD_GROUP_UNGROUP, 0.0f, 0.0f, static_cast<uint32_t>(regiment.Id()));
        EXPECT_EQ(Messages(unit), Keys{c.key});
        EXPECT_EQ(Brain(unit).state.formationMode, c.mode);
    }
}

// The view's switch of each marker style hides the markers of that style's units alone, at once:
// the local side's units in a formation (16), its independent ones (28) and the enemy's (50). A
// unit whose style changes takes its new style's switch at once.
TEST_F(BattalionWorld, EachMarkerStyleSwitchHidesOnlyItsOwnUnitsMarkers)
{
    CVisualizationMgr view(w.setup);
    // This hook carries a change in the view to the units' markers. The checks after each switch
    // refresh nothing themselves, so without it the markers would keep their old visibility.
    view.Hooks().refreshMarkers = [this] { w.world.RefreshQueueMarkers(); };
    partners.joinable = partners.leavable = true;
    CEnt& regiment = w.Add(ENT_REGIMENT, 50000.0f, 50000.0f);
    CEnt& formed = Unit(50000.0f, 50000.0f);
    ASSERT_TRUE(Brain(formed).JoinGroup(regiment));
    CEnt& alone = Unit(52000.0f, 50000.0f);
    CEnt& enemy = Unit(60000.0f, 50000.0f, kInfantry, SIDE_AXIS);
    const std::pair<CEnt*, int> units[] = {
        {&formed, kMarkerStyleFormed}, {&alone, kMarkerStyleIndependent}, {&enemy, kMarkerStyleOther}};
    for (const auto& [unit, style] : units)
    {
        ASSERT_EQ(Brain(*unit).MarkerStyle(), style);
        Brain(*unit).RefreshMarkers();
        // Until the view has worked out its criteria once, the markers stay hidden, even with the
        // switches untouched.
        EXPECT_EQ(Brain(*unit).commandCtr->visible, 0) << style << ": no criteria yet";
    }
    view.UpdateVisCriteria(1.0f);
    for (const auto& [unit, style] : units)
        EXPECT_EQ(Brain(*unit).commandCtr->visible, 1) << style;

    // Switches off one style at a time and checks all three units, so a switch that also hid
    // another style's markers would be caught. It is turned on again before the next round.
    for (const auto& [hiddenUnit, hiddenStyle] : units)
    {
        SCOPED_TRACE(hiddenStyle);
        view.SetMarkerStyleSwitch(hiddenStyle, false);
        for (const auto& [unit, style] : units)
            EXPECT_EQ(Brain(*unit).commandCtr->visible, unit == hiddenUnit ? 0 : 1) << style;
        view.SetMarkerStyleSwitch(hiddenStyle, true);
        EXPECT_EQ(Brain(*hiddenUnit).commandCtr->visible, 1);
    }

    // The formation style stays off from here on, so joining and leaving alone must change what
    // the new unit shows, with no refresh by the test in between.
    view.SetMarkerStyleSwitch(kMarkerStyleFormed, false);
    CEnt& joining = Unit(54000.0f, 50000.0f);
    Brain(joining).RefreshMarkers();
    EXPECT_EQ(Brain(joining).commandCtr->visible, 1);
    ASSERT_TRUE(Brain(joining).JoinGroup(regiment));
    EXPECT_EQ(Brain(joining).commandCtr->visible, 0) << "in the formation it takes the hidden style";
    ASSERT_TRUE(Brain(joining).LeaveGroup());
    EXPECT_EQ(Brain(joining).commandCtr->visible, 1);
}

// A dead unit, one taken off the map or one the view does not show (hidden by the fog of war) has
// no markers, whatever its style and its style's switch.
TEST_F(BattalionWorld, TheQueuesMarkersShowOnlyForALiveUnitThatIsShown)
{
    // No refresh hook is set in this test, so each change below is followed by a refresh of the
    // unit's markers.
    CVisualizationMgr view(w.setup);
    view.UpdateVisCriteria(1.0f);
    partners.joinable = true;
    CEnt& regiment = w.Add(ENT_REGIMENT, 50000.0f, 50000.0f);
    float x = 50000.0f;
    for (const int32_t side : {SIDE_ALLIES, SIDE_AXIS})
        for (const bool formed : {false, true})
        {
            x += 2000.0f;
            CEnt& unit = Unit(x, 50000.0f, kInfantry, side);
            if (formed)
            {
                ASSERT_TRUE(Brain(unit).JoinGroup(regiment));
            }
            SCOPED_TRACE(Brain(unit).MarkerStyle());
            Brain(unit).RefreshMarkers();
            EXPECT_EQ(Brain(unit).commandCtr->visible, 1);
            // Each of the three reasons is tested alone: the flag is set, checked and put back
            // before the next. Death comes last and is not undone.
            unit.reprCtr->shownHidden = 1;
            Brain(unit).RefreshMarkers();
            EXPECT_EQ(Brain(unit).commandCtr->visible, 0) << "hidden";
            unit.reprCtr->shownHidden = 0;
            unit.removed = 1;
            Brain(unit).RefreshMarkers();
            EXPECT_EQ(Brain(unit).commandCtr->visible, 0) << "taken off the map";
            unit.removed = 0;
            Ge(unit).destroyed = 1;
            Brain(unit).RefreshMarkers();
            EXPECT_EQ(Brain(unit).commandCtr->visible, 0) << "dead";
        }
}

// Under the fog of war an enemy's direction arrow shows from the moment it is seen until it is
// lost from sight again.
TEST_F(BattalionWorld, AnEnemysMarkersShowWhileItIsSeenAndHideWhenItIsLost)
{
    CVisualizationMgr view(w.setup);
    view.UpdateVisCriteria(1.0f);
    // Fog is switched on before the enemy is created, so that the enemy starts out hidden.
    w.setup.profile.enemyFog = 1;
    CEnt& enemy = Unit(60000.0f, 50000.0f, kInfantry, SIDE_AXIS);
    // The qualified call runs the base class's version and skips any override in the battalion.
    // The same is done for Update below.
    Ge(enemy).CGameEntity::AfterInit();
    ASSERT_EQ(enemy.reprCtr->shownHidden, 1);
    Brain(enemy).RefreshMarkers();
    EXPECT_EQ(Brain(enemy).commandCtr->visible, 0);
    Ge(enemy).ResetDiscovery();
    // The test does not refresh the markers here: being discovered has to do that itself. The same
    // holds when the enemy is lost again.
    EXPECT_EQ(Brain(enemy).commandCtr->visible, 1) << "seen";
    // Setting the last sighting back to 0 makes it old enough for the update to lose the unit,
    // without ticking through the whole delay.
    Ge(enemy).spottedTime = 0.0f;
    Ge(enemy).CGameEntity::Update();
    ASSERT_EQ(enemy.reprCtr->shownHidden, 1);
    EXPECT_EQ(Brain(enemy).commandCtr->visible, 0) << "lost from sight";
}

// The same report from the motor has two outcomes. A moving unit gives up its order and becomes
// idle; a fleeing one keeps its state, although its motor has stopped as well.
TEST_F(BattalionWorld, AMotorBlockedByAnEnemyStopsTheUnitAndAFleeingOneKeepsFleeing)
{
    CEnt& unit = Unit(50000.0f, 50000.0f);
    Order(unit, CMD_MOVE, 52000.0f, 50000.0f);
    Brain(unit).OnMotorBlocked();
    EXPECT_EQ(State(unit), BST_IDLE);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);

    Tick();
    Order(unit, CMD_FLEE);
    ASSERT_EQ(State(unit), BST_FLEE);
    Brain(unit).OnMotorBlocked();
    EXPECT_EQ(State(unit), BST_FLEE);
    EXPECT_EQ(unit.motor->state, MOTOR_IDLE);
}

// Checks the links made when a battalion is built from a script: the brain knows its game entity,
// owns a command queue and starts idle. Its destination and heading are those of the unit itself,
// so it has nowhere to go at the start.
TEST_F(BattalionStage, ABattalionBuiltFromItsScriptRunsItsBrainFromItsOwnPlace)
{
    // The entity holds its brain under a general type. The checked cast also proves that the
    // script built a battalion's brain, and the assertion guards each later use of the pointer.
    auto* brain = dynamic_cast<CBR_Battalion*>(unit->brain.get());
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->Unit(), unit->gameEntity.get());
    ASSERT_NE(brain->commandCtr, nullptr);
    EXPECT_EQ(brain->state.state, BST_IDLE);
    EXPECT_FLOAT_EQ(brain->state.destination.x, 100.0f);
    EXPECT_FLOAT_EQ(brain->state.destination.y, 200.0f);
    EXPECT_FLOAT_EQ(brain->state.headingAtDestination, unit->heading);
    // The game entity reaches the brain through the link the brain installed: a shot names
    // its shooter as the unit's threat.
    TShotDesc shot;
    shot.shooterId = 77;
    // The shot is given to the game entity, not to the brain, so the shooter's id can reach the
    // brain's state only through the link between the two.
    static_cast<CGE_Battalion&>(*unit->gameEntity).TakeFire(shot);
    EXPECT_EQ(brain->state.threatSource, 77);
}
