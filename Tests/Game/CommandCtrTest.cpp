// The command queues: what each order does to the queue and to the brain, the points and
// headings read from it, the repairs after the map changed, the flags of the player's queue
// (their looks, the goal marker, highlight, their click areas and dragging) and the saved block
// with its kind.
#include "Game/Ent/Brain/CommandCtr.h"

#include "../World/RecordingWorldDevice.h"
#include "AspectFiles.h"
#include "BrainFixture.h"
#include "Game/Ent/Brain/CCC_UnitOpponent.h"
#include "Game/Ent/Brain/CCC_UnitPlayer.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Game.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "IdleLink.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "MapCamera.h"
#include "TopDownClickView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using BrainTest::BattalionStage;
using BrainTest::Cmd;

// A battalion's brain that notes the sequence numbers of the commands it starts.
class CQueueBrain final : public CBrain
{
public:
    // Starting a command only notes it. The unit does not move and nothing is taken from the
    // queue, so a test sees the queue's own doing alone.
    void StartCommand(const TOD_Command& command) override { started.push_back(command.sequence); }
    CEnt* LeadingGroup() const override { return group; }

    std::vector<uint32_t> started;
    // Borrowed from the test; null means that orders go to the unit itself and not to a group.
    CEnt* group = nullptr;
};

// A pointer whose cursor stands over one ground point, or over no ground.
class CGroundPointer final : public IMapPointer
{
public:
    // The object puts itself in as the map pointer in use and takes itself out when it goes.
    // Copying is forbidden because the end of a copy would take out the original as well.
    CGroundPointer() { UseMapPointer(this); }
    ~CGroundPointer() override { UseMapPointer(nullptr); }
    CGroundPointer(const CGroundPointer&) = delete;
    CGroundPointer& operator=(const CGroundPointer&) = delete;

    TPointI Cursor() const override { return {}; }
    // The cursor position is ignored: a test moves `ground` itself, and the height is 0.
    bool Ground(const TPointI&, TVec3& out) const override
    {
        out = {ground.x, ground.y, 0.0f};
        return onGround;
    }
    bool RoadAt(const TPointI&, TRoadPos&) const override { return false; }

    TVec2 ground;
    bool onGround = true;
};

// Makes a game the running one while it lives.
struct TRunningGame
{
    // The old pointer is kept and put back, not just set to null. Declare this after the game it
    // is given, so that it goes first and g_pGame does not point at a destroyed game.
    explicit TRunningGame(CGame& game) : previous(g_pGame) { g_pGame = &game; }
    ~TRunningGame() { g_pGame = previous; }
    CGame* previous;
};

// The queue's sequence numbers from head to tail. Repeated numbers are kept, so the result shows
// both the order and the count.
std::vector<uint32_t> Sequences(const CCommandCtr& queue)
{
    std::vector<uint32_t> out;
    for (const auto& command : queue.Commands())
        out.push_back(command->sequence);
    return out;
}

// An Allied battalion at (100, 200) whose brain is a recording battalion brain.
class CommandQueue : public BattalionStage
{
protected:
    void SetUp() override
    {
        BattalionStage::SetUp();
        // The brain is a member of the fixture and points at the unit, but the unit is not told
        // about it. The queues of these tests hang on this brain and report their starts to it.
        brain.owner = unit;
        brain.typeCode = BRAIN_BATTALION;
    }
    // A queue of the kind holding the given commands appended in turn; the brain forgets them.
    std::unique_ptr<CCommandCtr> Queue(const std::vector<TOD_Command>& commands,
                                       ECommandCtrKind kind = COMMANDCTR_PLAIN)
    {
        // The commands go in through AddCommand, so they meet the same rules as real orders: one
        // that clears the queue or bypasses it would not end up in it.
        std::unique_ptr<CCommandCtr> queue = CreateCommandCtr(brain, kind);
        for (const TOD_Command& command : commands)
            queue->AddCommand(command);
        // The first command appended to an empty queue starts at once. Forgetting that start
        // leaves `started` with only what the test does next.
        brain.started.clear();
        return queue;
    }

    CQueueBrain brain;
};

// One order given to a prepared queue, with the sequences that should remain queued and those that
// should have reached the brain.
struct TAddCase
{
    const char* name;
    std::vector<uint32_t> before; // codes of the queued commands, sequences 1, 2, ...
    uint32_t code;                // the new order, sequence 100
    uint8_t append;
    std::vector<uint32_t> after;
    std::vector<uint32_t> started;
};

TEST_F(CommandQueue, EachOrderClearsReplacesJoinsOrBypassesTheQueue)
{
    // The queue and the starts are checked apart because an order can reach the brain without ever
    // standing in the queue. A STOP without append leaves the queue empty and starts 100, while an
    // appended STOP on a filled queue stays there as 100 and starts nothing.
    const std::vector<TAddCase> cases = {
        {"an appended move waits in line", {CMD_MOVE}, CMD_MOVE, 1, {1, 100}, {}},
        {"a move without append replaces the queue and starts", {CMD_MOVE, CMD_HOLD}, CMD_MOVE, 0, {100}, {100}},
        {"an appended move on an empty queue starts", {}, CMD_MOVE, 1, {100}, {100}},
        {"an appended STOP clears and stays alone, unstarted", {CMD_MOVE, CMD_MOVE}, CMD_STOP, 1, {100}, {}},
        {"a STOP clears and goes to the brain", {CMD_MOVE, CMD_MOVE}, CMD_STOP, 0, {}, {100}},
        {"an appended STOP on an empty queue goes to the brain", {}, CMD_STOP, 1, {}, {100}},
        {"FLEE clears", {CMD_MOVE}, CMD_FLEE, 0, {}, {100}},
        {"INST_HOLD clears", {CMD_MOVE}, CMD_INST_HOLD, 0, {}, {100}},
        {"INST_FORTIFY clears", {CMD_MOVE}, CMD_INST_FORTIFY, 0, {}, {100}},
        {"artillery bombing clears", {CMD_MOVE}, CMD_STARTARTILLERYBOMBING, 0, {}, {100}},
        {"an order that does not queue bypasses it", {CMD_MOVE, CMD_HOLD}, CMD_GROUP_UNGROUP, 0, {1, 2}, {100}},
    };
    for (const TAddCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TOD_Command> before;
        // Sequences count from 1 and the points lie 10 apart, so the number 100 of the new order
        // cannot be confused with a queued one.
        for (size_t i = 0; i < c.before.size(); ++i)
            before.push_back(Cmd(static_cast<uint32_t>(i + 1), c.before[i], 10.0f * static_cast<float>(i), 0.0f));
        std::unique_ptr<CCommandCtr> queue = Queue(before);
        queue->AddCommand(Cmd(100, c.code, 5.0f, 5.0f, c.append));
        EXPECT_EQ(Sequences(*queue), c.after);
        EXPECT_EQ(brain.started, c.started);
    }
}

TEST_F(CommandQueue, RemovalsAndTheHeadsStartSayWhetherThereWasACommand)
{
    // On an empty queue these calls report false, and StartHead does not reach the brain.
    std::unique_ptr<CCommandCtr> queue = Queue({});
    EXPECT_FALSE(queue->PopHead());
    EXPECT_FALSE(queue->PopTail());
    EXPECT_FALSE(queue->Clear());
    EXPECT_FALSE(queue->StartHead());
    EXPECT_TRUE(brain.started.empty());

    queue = Queue({Cmd(1, CMD_MOVE), Cmd(2, CMD_HOLD), Cmd(3, CMD_MOVE)});
    // Removing the head does not start the command behind it: `started` holds a single 2 further
    // down, and that comes from StartHead. Whoever pops a finished command has to start the next
    // one.
    EXPECT_TRUE(queue->PopHead());
    EXPECT_TRUE(queue->PopTail());
    EXPECT_EQ(Sequences(*queue), std::vector<uint32_t>{2});
    EXPECT_TRUE(queue->StartHead());
    EXPECT_EQ(brain.started, std::vector<uint32_t>{2});
    EXPECT_TRUE(queue->Clear());
    EXPECT_EQ(queue->Count(), 0u);
}

TEST_F(CommandQueue, TargetAndFinalHeadingComeFromTheLastPointThatDiffers)
{
    // With nothing queued, the target falls back to the unit's position and the final heading to
    // the heading it has now.
    unit->heading = 1.25f;
    std::unique_ptr<CCommandCtr> queue = Queue({});
    EXPECT_FLOAT_EQ(queue->GetTargetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(queue->GetTargetPosition().y, 200.0f);
    EXPECT_FLOAT_EQ(queue->GetFinalHeading(), 1.25f);

    // The hold stands on the second move's goal, so that step has no direction. The step before it
    // runs from (100, 300) to (200, 300), straight along x, which is heading 0.
    queue =
        Queue({Cmd(1, CMD_MOVE, 100.0f, 300.0f), Cmd(2, CMD_MOVE, 200.0f, 300.0f), Cmd(3, CMD_HOLD, 200.0f, 300.0f)});
    EXPECT_FLOAT_EQ(queue->GetTargetPosition().x, 200.0f);
    EXPECT_NEAR(queue->GetFinalHeading(), 0.0f, 1e-6f) << "from the second move, not the hold at its point";

    // Both commands share one point, so the search goes back to the unit at (100, 200). From there
    // the way leads along y, giving atan2(100, 0), a quarter turn.
    queue = Queue({Cmd(1, CMD_MOVE, 100.0f, 300.0f), Cmd(2, CMD_HOLD, 100.0f, 300.0f)});
    EXPECT_NEAR(queue->GetFinalHeading(), std::atan2(100.0f, 0.0f), 1e-6f) << "from the unit";
}

TEST_F(CommandQueue, OnlyAMoveKindWithARouteAtTheHeadIsARoadMove)
{
    struct TCase
    {
        uint32_t code;
        bool route;
        bool roadMove;
    } cases[] = {{CMD_MOVE, true, true},        {CMD_MOVE_FLEE, true, true}, {CMD_MOVE_SABOTAGE, true, true},
                 {CMD_MOVE_REPAIR, true, true}, {CMD_MOVE, false, false},    {CMD_ATTACK, false, false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The code alone does not decide: CMD_MOVE appears both with a route and without one, and
        // only the first is a road move.
        TOD_Command command = Cmd(1, c.code);
        if (c.route)
            command.route = std::make_unique<TRoute>();
        // The braces copy the command into the vector, so the route has to survive copying for the
        // road cases to hold.
        EXPECT_EQ(Queue({command})->HeadIsRoadMove(), c.roadMove);
    }
    EXPECT_FALSE(Queue({})->HeadIsRoadMove());
}

TEST_F(CommandQueue, RefreshPointsFollowsTargetsAndCarriesPointsForward)
{
    CEnt* target = Place("K_BATTALION", 700.0f, 800.0f, SIDE_AXIS);
    ASSERT_NE(target, nullptr);
    TOD_Command attack = Cmd(2, CMD_ATTACK, 1.0f, 1.0f);
    attack.target = static_cast<uint32_t>(target->Id());
    // No entity has the id 99999, which stands for a target that has gone since the order was
    // given.
    TOD_Command goneTarget = Cmd(5, CMD_UNMINE, 7.0f, 7.0f);
    goneTarget.target = 99999;
    std::unique_ptr<CCommandCtr> queue =
        Queue({Cmd(1, CMD_HOLD, 3.0f, 3.0f), attack, Cmd(3, CMD_MOVE, 300.0f, 400.0f),
               Cmd(4, CMD_ORIENTATE, 9.0f, 9.0f), goneTarget, Cmd(6, CMD_FORTIFY, 1.0f, 2.0f)});
    queue->RefreshPoints();
    // The hold at the head takes the unit's place (100, 200) and the attack its target's (700,
    // 800). The move keeps its own point, and the order to turn takes over that (300, 400). The
    // command whose target is gone keeps (7, 7), which the fortify behind it then takes over.
    const std::vector<TVec2> expected = {{100, 200}, {700, 800}, {300, 400}, {300, 400}, {7, 7}, {7, 7}};
    size_t i = 0;
    for (const auto& command : queue->Commands())
    {
        SCOPED_TRACE(command->sequence);
        EXPECT_FLOAT_EQ(command->position[0], expected[i].x);
        EXPECT_FLOAT_EQ(command->position[1], expected[i].y);
        ++i;
    }
}

TEST_F(CommandQueue, ASequencesLastCommandTakesThePointAndOnlyTheHeadRestarts)
{
    std::unique_ptr<CCommandCtr> queue =
        Queue({Cmd(1, CMD_MOVE, 1.0f, 1.0f), Cmd(7, CMD_MOVE, 2.0f, 2.0f), Cmd(7, CMD_MOVE, 3.0f, 3.0f)});
    // Two commands carry the sequence 7; the later one gets the point, and the check on the middle
    // command shows that the earlier one stays at 2.
    queue->SetPointOfSequence(7, {50.0f, 60.0f});
    EXPECT_FLOAT_EQ(queue->Commands().back()->position[0], 50.0f);
    EXPECT_FLOAT_EQ((*std::next(queue->Commands().begin()))->position[0], 2.0f);
    EXPECT_TRUE(brain.started.empty());
    // The unit is already carrying out the head, so the head must be started again to make it go
    // to the new point. A command further back needs no start, since it reads its point when its
    // turn comes.
    queue->SetPointOfSequence(1, {70.0f, 80.0f});
    EXPECT_FLOAT_EQ(queue->Commands().front()->position[1], 80.0f);
    EXPECT_EQ(brain.started, std::vector<uint32_t>{1});
    // A sequence that is not in the queue is ignored: nothing is started, so the count stays at 1.
    queue->SetPointOfSequence(42, {0.0f, 0.0f});
    EXPECT_EQ(brain.started.size(), 1u);
}

// A road move over nodes 10 .. 13 by edges 0 .. 2.
TOD_Command RoadMove(uint32_t sequence)
{
    // Four nodes are joined by three edges with one direction per edge; keep the lists in step
    // when changing the route.
    TOD_Command command = Cmd(sequence, CMD_MOVE, 900.0f, 900.0f);
    command.route = std::make_unique<TRoute>();
    command.route->nodes = {10, 11, 12, 13};
    command.route->edges = {0, 1, 2};
    command.route->directions = {1, 1, 1};
    command.route->endIndex = 4;
    return command;
}

TEST_F(CommandQueue, AFallenBridgeCutsRoutesBeforeItOrStopsTheUnitAboutToCrossIt)
{
    std::unique_ptr<CCommandCtr> queue = Queue({RoadMove(1), Cmd(2, CMD_HOLD), RoadMove(3)});
    // The argument is a node of the route. Both road moves are cut so that they end at node 12,
    // losing the edge from 12 to 13, and the hold between them stays.
    queue->CutRoutesAtBridge(12);
    ASSERT_EQ(queue->Count(), 3u);
    for (const auto& command : queue->Commands())
        if (command->route)
        {
            EXPECT_EQ(command->route->edges, (std::vector<uint32_t>{0, 1}));
            EXPECT_EQ(command->route->nodes, (std::vector<uint32_t>{10, 11, 12}));
        }
    queue->CutRoutesAtBridge(77);
    EXPECT_EQ(queue->Commands().front()->route->edges.size(), 2u) << "a bridge off the route changes nothing";

    queue = Queue({RoadMove(1), RoadMove(2)});
    // Here the unit is driving the head's route. The motor has its own copy, so cutting the
    // queue's route alone would not stop the unit.
    unit->motor->state = MOTOR_ROUTE;
    unit->motor->route = *queue->Commands().front()->route;
    // With one edge passed the unit is on its way from node 11 to node 12, so the bridge comes
    // next. There is nothing left to shorten: the queue is emptied, the second move included, and
    // the motor stops.
    unit->motor->edgesPassed = 1;
    queue->CutRoutesAtBridge(12);
    EXPECT_EQ(queue->Count(), 0u);
    EXPECT_EQ(unit->motor->state, MOTOR_IDLE);

    queue = Queue({RoadMove(1)});
    // Node 10 is where the route begins, so no edge remains. The command itself stays without a
    // route, and its goal changes from x 900 to 100, where the unit stands.
    queue->CutRoutesAtBridge(10);
    ASSERT_EQ(queue->Count(), 1u);
    EXPECT_EQ(queue->Commands().front()->route, nullptr) << "nothing of the route lies before the bridge";
    EXPECT_FLOAT_EQ(queue->Commands().front()->position[0], 100.0f);
}

// Cells of 10 x 10 from the origin; a wall of impassable cells at x 500 .. 510.
class BlockedMoves : public CommandQueue
{
protected:
    void SetUp() override
    {
        CommandQueue::SetUp();
        m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
        TCellFlagGrid& grid = m_world->terrainAttr->grid;
        grid.cellWidth = grid.cellHeight = 10.0f;
        // 200 rows of 10 make a wall from y 0 to 2000, so moves along y 200 cross it far from
        // either end. Column 50 begins at x 500.
        for (int32_t row = 0; row < 200; ++row)
            grid.cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + 50] = kImpassableFlag;
    }
};

TEST_F(BlockedMoves, TheFirstBlockedStraightMoveEndsFiftyBeforeTheWallAndLaterCommandsGo)
{
    // The first leg, from the unit at x 100 to 300, is free. The second, from 300 to 900, meets
    // the wall at 500 and is pulled back by 50 to 450. The hold behind it goes, since it was meant
    // for a place the unit no longer reaches.
    std::unique_ptr<CCommandCtr> queue =
        Queue({Cmd(1, CMD_MOVE, 300.0f, 200.0f), Cmd(2, CMD_MOVE, 900.0f, 200.0f), Cmd(3, CMD_HOLD, 900.0f, 200.0f)});
    queue->PullBackBlockedMove();
    EXPECT_EQ(Sequences(*queue), (std::vector<uint32_t>{1, 2}));
    EXPECT_NEAR(queue->Commands().back()->position[0], 450.0f, 1e-3f);
    EXPECT_NEAR(queue->Commands().back()->position[1], 200.0f, 1e-3f);
    EXPECT_EQ(brain.started, std::vector<uint32_t>{1}) << "the head restarts";

    // From x 460 the wall is 40 away, so the point 50 before it, at 450, would lie behind the
    // unit. The move is dropped instead of sending the unit backwards.
    unit->position = {460.0f, 200.0f, 0.0f};
    // The motor is put in motion first, so that the idle state below shows it was really stopped.
    unit->motor->state = MOTOR_WALK;
    queue = Queue({Cmd(1, CMD_MOVE, 900.0f, 200.0f)});
    queue->PullBackBlockedMove();
    EXPECT_EQ(queue->Count(), 0u) << "a unit already at the wall stops";
    EXPECT_EQ(unit->motor->state, MOTOR_IDLE);

    unit->position = {100.0f, 200.0f, 0.0f};
    queue = Queue({Cmd(1, CMD_MOVE, 300.0f, 200.0f)});
    queue->PullBackBlockedMove();
    EXPECT_FLOAT_EQ(queue->Commands().front()->position[0], 300.0f) << "a free move is left alone";
}

TEST(CommandCodes, QueuedAndFlaggedCommandsAreTheListedCodes)
{
    // The codes are written as numbers, so a change in the numbering of the commands shows up
    // here. The flagged codes are the queued ones without 20, 23 and 25: those three wait in the
    // queue but show nothing on the map.
    const std::vector<uint32_t> queued = {2, 3, 4, 5, 6, 7, 8, 10, 11, 20, 22, 23, 24, 25, 26, 31, 32, 33};
    const std::vector<uint32_t> flagged = {2, 3, 4, 5, 6, 7, 8, 10, 11, 22, 24, 26, 31, 32, 33};
    for (uint32_t code = 0; code < 45; ++code)
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsQueuedCommand(code), std::find(queued.begin(), queued.end(), code) != queued.end());
        EXPECT_EQ(IsFlaggedCommand(code), std::find(flagged.begin(), flagged.end(), code) != flagged.end());
    }
}

// The kind is asked for through both the function that chooses it and the creation without a given
// kind, which must agree.
TEST_F(CommandQueue, TheKindFollowsTheBrainTheUnitTypeAndTheSide)
{
    EXPECT_EQ(CommandCtrKindFor(brain, SIDE_ALLIES), COMMANDCTR_PLAYER);
    EXPECT_EQ(CommandCtrKindFor(brain, SIDE_AXIS), COMMANDCTR_OPPONENT);
    EXPECT_EQ(CreateCommandCtr(brain)->Kind(), COMMANDCTR_PLAYER) << "the set-up's side is the Allies";
    auto& battalion = static_cast<CGE_Battalion&>(*unit->gameEntity);
    const int32_t arm = battalion.armIndex;
    battalion.armIndex = 12;
    EXPECT_EQ(CommandCtrKindFor(brain, SIDE_ALLIES), COMMANDCTR_PLAIN);
    // The arm is put back before the brain's type changes; otherwise the last check would get a
    // plain queue from the arm and prove nothing about the type.
    battalion.armIndex = arm;
    brain.typeCode = BRAIN_SUPPLY_PARCEL;
    EXPECT_EQ(CommandCtrKindFor(brain, SIDE_ALLIES), COMMANDCTR_PLAIN);
}

// A command and the flag it should show. `firstByte` goes into the command's `forced` field, and
// `banner` is null for looks without a picture.
struct TLookCase
{
    uint32_t code;
    bool route;
    uint8_t firstByte;
    EFlagVisual visual;
    uint32_t colour;
    const char* banner;
};

TEST(FlagLooks, EachFlaggedCommandHasItsVisualAndColour)
{
    const TLookCase cases[] = {
        {CMD_ATTACK, false, 0, FLAG_MOVE_LINE, 0x4C721900u, nullptr},
        {CMD_ASSAULT, false, 0, FLAG_MOVE_LINE, 0x4CE54C00u, nullptr},
        {CMD_MOVE, false, 0, FLAG_MOVE_LINE, 0x4C339900u, nullptr},
        {CMD_MOVE, false, 1, FLAG_MOVE_LINE, 0x4C196600u, nullptr},
        {CMD_MOVE, true, 0, FLAG_ROAD_ARROW, 0xFF2020C8u, nullptr},
        {CMD_MINE, false, 0, FLAG_MOVE_LINE, 0x4C333399u, nullptr},
        {CMD_UNMINE, false, 0, FLAG_MOVE_LINE, 0x4C666699u, nullptr},
        {CMD_HOLD, false, 0, FLAG_BANNER, 0, "MINIFLAG_YELLOW"},
        {CMD_FORTIFY, false, 0, FLAG_BANNER, 0, "MINIFLAG_RED"},
        {CMD_COVER_UNIT, false, 0, FLAG_BANNER, 0, "MINIFLAG_RED"},
        {CMD_MOVE_SABOTAGE, true, 0, FLAG_ROAD_ARROW, 0xFF6060C8u, nullptr},
        {CMD_MOVE_REPAIR, false, 0, FLAG_MOVE_LINE, 0x4C00CC33u, nullptr},
        {CMD_ORIENTATE, false, 0, FLAG_DIR_ARROW, 0x4C7F7FFFu, nullptr},
    };
    for (const TLookCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << (c.route ? " by road" : ""));
        // CMD_MOVE alone has three looks: one colour for a plain move, another for a forced one,
        // and a road arrow once it has a route. The choice therefore needs the whole command and
        // not just its code.
        TOD_Command command = Cmd(1, c.code);
        command.forced = c.firstByte;
        if (c.route)
            command.route = std::make_unique<TRoute>();
        const TFlagLook look = FlagLookOf(command);
        EXPECT_EQ(look.visual, c.visual);
        // A road arrow keeps its colour in a field of its own, so the expected value is compared
        // with the one that belongs to the visual.
        EXPECT_EQ(look.visual == FLAG_ROAD_ARROW ? look.roadColour : look.colour, c.colour);
        // Two null pointers count as equal here, which covers the looks without a banner.
        EXPECT_STREQ(look.banner, c.banner);
    }
}

// The player's queue with a graphic world on the recording device and an interface input manager.
class PlayerFlags : public CommandQueue
{
protected:
    void SetUp() override
    {
        CommandQueue::SetUp();
        // The global manager is exchanged before the queue exists, because the flags enter their
        // click areas into whichever manager is current.
        m_previousInput = g_pItfInputMgr;
        g_pItfInputMgr = &input;
        TestSupport::InitMapCamera(camera, m_setup);
        graphics = std::make_unique<CGRWorld>(device, camera, m_setup);
        ASSERT_EQ(graphics->Init(), 0);
        queue = Queue({}, COMMANDCTR_PLAYER);
        // A typed view of the object that `queue` owns; the cast is sound because the queue was
        // made as the player's kind. It must not be used once `queue` is reset.
        player = static_cast<CCC_UnitPlayer*>(queue.get());
    }
    void TearDown() override
    {
        // The order matters. The queue goes first, while the graphic world with its flags' visuals
        // and the input manager with their click areas are still there. Then the graphic world
        // goes, and only then is the old manager put back.
        queue.reset();
        graphics.reset();
        g_pItfInputMgr = m_previousInput;
        CommandQueue::TearDown();
    }
    // Counts the area visuals alive in the graphic world; the goal marker is one of these.
    uint32_t Markers() const { return graphics->LiveCount(VT_AREA); }
    // The queue hears an event of a type and key on one of its areas, as the input manager sends it.
    void Input(int32_t type, CClickArea* area = nullptr, int32_t key = KEY_BUTTON_1)
    {
        // Event, data and message live on the stack, so they are valid only during this call. The
        // message goes straight to the queue without the input manager, so a test can send any
        // event for any area.
        TItfEvent event;
        event.type = type;
        event.key = key;
        TItfInputData data{&event, area};
        TNodeMsg msg;
        msg.scope = MSGSC_INTERFACE;
        msg.kind = MSG_INPUT_EVENT;
        msg.data = &data;
        player->ReceiveMessage(&msg);
    }
    // The index counts flags and not commands, since a command without a flag leaves no gap. A bad
    // index throws instead of reading past the end.
    CClickArea* AreaOf(size_t flag) const { return player->Flags().at(flag).area; }

    CItfInputMgr input;
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    std::unique_ptr<CGRWorld> graphics;
    std::unique_ptr<CCommandCtr> queue;
    CCC_UnitPlayer* player = nullptr;

private:
    CItfInputMgr* m_previousInput = nullptr;
};

TEST_F(PlayerFlags, FlagsFollowTheQueueAndAHoldShowsItsBannerWhereTheMoveEnds)
{
    player->AddCommand(Cmd(1, CMD_MOVE, 500.0f, 600.0f));
    player->AddCommand(Cmd(2, CMD_HOLD, 0.0f, 0.0f));
    // This command is queued but shows nothing, so three commands give two flags and the flags'
    // indexes do not have to match the queue's.
    player->AddCommand(Cmd(3, CMD_MOVE_FLEE, 1.0f, 1.0f));
    ASSERT_EQ(player->Flags().size(), 2u) << "a fleeing move has no flag";
    EXPECT_EQ(player->Flags()[0].type, FLAG_MOVE_LINE);
    ASSERT_NE(player->Flags()[0].visual, nullptr);
    EXPECT_EQ(player->Flags()[0].visual->typeCode, VT_MOVEARROW);
    EXPECT_EQ(static_cast<CVI_MoveArrow*>(player->Flags()[0].visual)->colour, 0x4C339900u);
    EXPECT_EQ(player->Flags()[1].type, FLAG_BANNER);
    EXPECT_EQ(player->Flags()[1].command->sequence, 2u);

    // The pointer is taken before the removal because the flag is gone afterwards. The visual is
    // only marked dead at that point and can still be read.
    CVisual* line = player->Flags()[0].visual;
    EXPECT_TRUE(player->PopHead());
    EXPECT_EQ(line->dead, 1) << "the head's flag goes with it";
    EXPECT_EQ(player->Flags().size(), 1u);
    player->AddCommand(Cmd(4, CMD_STOP, 0.0f, 0.0f, 0));
    EXPECT_TRUE(player->Flags().empty());
}

TEST_F(PlayerFlags, OnlyTheFirstStraightMoveOfAnEmptyQueueMarksItsGoal)
{
    player->AddCommand(Cmd(1, CMD_MOVE, 500.0f, 600.0f));
    EXPECT_EQ(Markers(), 1u);
    player->AddCommand(Cmd(2, CMD_MOVE, 700.0f, 600.0f));
    EXPECT_EQ(Markers(), 1u) << "an appended move shows none";
    // Without append this move replaces the queue and becomes its only command, just as the first
    // one was. What keeps the marker away is therefore `byRoad`; the one still counted belongs to
    // the first move.
    TOD_Command byRoad = Cmd(3, CMD_MOVE, 700.0f, 600.0f, 0);
    byRoad.byRoad = 1;
    player->AddCommand(byRoad);
    EXPECT_EQ(Markers(), 1u) << "the second byte suppresses the marker";
}

TEST_F(PlayerFlags, HighlightSetsSizeAndAlphaOnlyWhenItChangesOrIsForced)
{
    player->AddCommand(Cmd(1, CMD_MOVE, 500.0f, 600.0f));
    auto* line = static_cast<CVI_MoveArrow*>(player->Flags()[0].visual);
    // A flag starts out without highlight, at alpha 0.3 and width 60; the highlight raises these
    // to 0.5 and 100.
    EXPECT_FLOAT_EQ(line->alpha, 0.3f);
    EXPECT_FLOAT_EQ(line->width, 60.0f);
    player->SetHighlight(true, false);
    EXPECT_FLOAT_EQ(line->alpha, 0.5f);
    EXPECT_FLOAT_EQ(line->width, 100.0f);
    // A width that no highlight state uses shows whether the next call writes anything. The forced
    // call afterwards must restore 100 although the state stays the same.
    line->width = 1.0f;
    player->SetHighlight(true, false);
    EXPECT_FLOAT_EQ(line->width, 1.0f) << "unchanged: nothing done";
    player->SetHighlight(true, true);
    EXPECT_FLOAT_EQ(line->width, 100.0f);
}

TEST_F(PlayerFlags, LinesAndBannersCarryAClickAreaThatComesGoesAndHidesWithTheirFlag)
{
    // The game's aspects give the banner its picture.
    ASSERT_TRUE(TestSupport::WriteShippedAspects());
    TestSupport::CIdleLink link;
    // The objects go in reverse order, so `running` puts the old game pointer back before `game`
    // is destroyed.
    CGame game(m_setup, link);
    const TRunningGame running(game);
    ASSERT_EQ(game.StartAspects(), 0);
    // One command for each look in turn, and a ranged attack to show that lines other than moves
    // can be picked too. The cases below follow this order.
    player->AddCommand(Cmd(1, CMD_MOVE, 500.0f, 600.0f));
    player->AddCommand(Cmd(2, CMD_HOLD));
    player->AddCommand(RoadMove(3));
    player->AddCommand(Cmd(4, CMD_ORIENTATE));
    player->AddCommand(Cmd(5, CMD_ATTACK_RANGE, 700.0f, 600.0f));
    ASSERT_EQ(player->Flags().size(), 5u);
    struct TAreaCase
    {
        int32_t type; // -1: no area
        int32_t dragButton;
    };
    const TAreaCase cases[] = {
        {CA_3D_TRIANGLE, KEY_BUTTON_1}, // a move line: picked by its head, dragged by the first button
        {CA_3D_BILLBOARD, -1},          // a banner: picked by its picture
        {-1, 0},                        // a road arrow
        {-1, 0},                        // a direction arrow
        {CA_3D_TRIANGLE, KEY_BUTTON_1}, // any move line
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(testing::Message() << "flag " << i);
        const CClickArea* area = AreaOf(i);
        if (cases[i].type < 0)
        {
            EXPECT_EQ(area, nullptr);
            continue;
        }
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetType(), cases[i].type);
        EXPECT_EQ(area->dragButton, cases[i].dragButton);
        EXPECT_EQ(area->OwnerKind(), CA_OWNER_WORLD);
        EXPECT_EQ(area->OwnerId(), player->Id()) << "the queue hears its flags' input";
        EXPECT_EQ(static_cast<const CClickArea3D*>(area)->Visual(), player->Flags()[i].visual);
        EXPECT_FALSE(area->Enabled()) << "a hidden queue's flags take no clicks";
    }
    EXPECT_EQ(input.AreaCount(), 3u);

    // The areas exist all along; showing the queue only enables them. Hiding it disables them
    // again without removing any.
    player->SetVisible(true);
    EXPECT_TRUE(AreaOf(0)->Enabled());
    EXPECT_TRUE(AreaOf(1)->Enabled());
    EXPECT_EQ(input.FrameAreaCount(), 3u);
    player->SetVisible(false);
    EXPECT_FALSE(AreaOf(4)->Enabled());

    // The pointer is kept from before the removal. The area is first only marked as deleted and
    // leaves the manager at its next Update, so `line` must not be touched after that call.
    CClickArea* line = AreaOf(0);
    EXPECT_TRUE(player->PopHead());
    EXPECT_EQ(line->deleted, 1) << "the head's area goes with its flag";
    input.Update();
    EXPECT_EQ(input.AreaCount(), 2u);
    // An order to stop without append clears the queue, and the two remaining areas go from the
    // manager at the next Update.
    player->AddCommand(Cmd(6, CMD_STOP, 0.0f, 0.0f, 0));
    input.Update();
    EXPECT_EQ(input.AreaCount(), 0u) << "a cleared queue leaves no area";

    player->AddCommand(Cmd(7, CMD_MOVE, 500.0f, 600.0f));
    // The queue is destroyed with its flag still standing, so its destructor has to give up the
    // area. `player` points at nothing valid from here on.
    queue.reset();
    input.Update();
    EXPECT_EQ(input.AreaCount(), 0u) << "nor does a queue that goes";
}

TEST_F(PlayerFlags, AMoveLinesAreaFollowsItsHeadWhereverTheGoalGoes)
{
    const TestSupport::CTopDownClickView view; // one pixel a map unit
    player->SetVisible(true);
    player->AddCommand(Cmd(1, CMD_MOVE, 1100.0f, 200.0f));
    auto* line = static_cast<CVI_MoveArrow*>(player->Flags()[0].visual);
    CClickArea* area = AreaOf(0);
    // The area is tested against the head's shape as last prepared for drawing, so this call must
    // come before the clicks are tried.
    line->PrepareRender();
    // The unit stands at (100, 200): the head points east at (1100, 200).
    EXPECT_TRUE(area->ContainsPoint({1080, 200}));
    EXPECT_FALSE(area->ContainsPoint({600, 200})) << "the line's body is not its head";

    // The new goal takes several steps to reach the area: this call changes the command, Update
    // hands the point to the line, and PrepareRender works out the head's new place.
    player->SetPointOfSequence(1, {100.0f, 1200.0f});
    player->Update();
    line->PrepareRender();
    EXPECT_TRUE(area->ContainsPoint({100, 1180})) << "the area follows the head to the new goal";
    EXPECT_FALSE(area->ContainsPoint({1080, 200}));

    // Another frame number makes the head look as if it was last prepared at some other time. The
    // same point that was hit just before must now miss, so a line out of view cannot catch
    // clicks.
    line->lastPreparedFrame = 5;
    EXPECT_FALSE(area->ContainsPoint({100, 1180})) << "a head not drawn last frame is not hit";
}

TEST_F(PlayerFlags, DraggingAMoveLineFollowsTheGroundAndLettingGoSubmitsTheNewGoal)
{
    TestSupport::CIdleLink link;
    CGame game(m_setup, link);
    const TRunningGame running(game);
    CGroundPointer pointer;
    player->AddCommand(Cmd(1, CMD_MOVE, 500.0f, 600.0f));
    player->AddCommand(Cmd(2, CMD_MOVE, 900.0f, 600.0f));
    player->AddCommand(Cmd(3, CMD_HOLD));
    // The pointer already stands over ground, so a drag event could move something if the queue
    // did not first ask for a started drag.
    pointer.ground = {1.0f, 1.0f};
    Input(UIE_MOUSE_DRAG);
    EXPECT_EQ(player->Dragged(), nullptr) << "no drag without a start";
    Input(UIE_MOUSE_START_DRAG, AreaOf(2));
    EXPECT_EQ(player->Dragged(), nullptr) << "a banner is not dragged";
    Input(UIE_MOUSE_START_DRAG, AreaOf(0));
    ASSERT_NE(player->Dragged(), nullptr);
    EXPECT_EQ(player->Dragged()->sequence, 1u);
    pointer.ground = {550.0f, 650.0f};
    Input(UIE_MOUSE_DRAG);
    EXPECT_FLOAT_EQ(player->DragPoint().x, 550.0f);
    pointer.onGround = false;
    Input(UIE_MOUSE_DRAG);
    EXPECT_FLOAT_EQ(player->DragPoint().y, 650.0f) << "off the ground the flag stays where it was";
    // Update carries the drag point into the lines. The command still holds its old goal
    // meanwhile, so the second line has to begin at the dragged point and not at the first
    // command's position.
    player->Update();
    auto* second = static_cast<CVI_MoveArrow*>(player->Flags()[1].visual);
    second->PrepareRender();
    EXPECT_FLOAT_EQ(second->Start().x, 550.0f) << "the next line starts where the dragged one ends";
    EXPECT_EQ(game.PendingOrders(), 0u);

    Input(UIE_MOUSE_FINAL_DRAG);
    ASSERT_EQ(game.PendingOrders(), 1u) << "letting go submits the changed move";
    // The order waits in the game's list and has not been carried out. It names the move by its
    // sequence number in `moveOption`, so the receiver can find it whatever its place in the
    // queue.
    const auto& order = dynamic_cast<const TOD_Command&>(*game.PendingOrderList().front());
    EXPECT_EQ(order.command, static_cast<uint32_t>(CMD_MODIFY_MOVE_COMM));
    EXPECT_EQ(order.entity, static_cast<uint32_t>(unit->Id()));
    EXPECT_EQ(order.moveOption, 1u) << "it names the dragged move";
    EXPECT_FLOAT_EQ(order.position[0], 550.0f);
    EXPECT_FLOAT_EQ(order.position[1], 650.0f);
    EXPECT_EQ(player->Dragged(), nullptr);
    Input(UIE_MOUSE_FINAL_DRAG);
    EXPECT_EQ(game.PendingOrders(), 1u) << "nothing more without a drag";
    EXPECT_FLOAT_EQ(player->Commands().front()->position[0], 500.0f) << "the order, not the drag, moves the goal";

    // A unit that leads its group's formation is moved through its group.
    CEnt* group = Place("K_BATTALION", 0.0f, 0.0f);
    // With a leading group set, the order must carry the group's id in place of the unit's.
    // Starting and letting go without a drag between them is enough to submit it.
    brain.group = group;
    Input(UIE_MOUSE_START_DRAG, AreaOf(1));
    Input(UIE_MOUSE_FINAL_DRAG);
    ASSERT_EQ(game.PendingOrders(), 2u);
    EXPECT_EQ(dynamic_cast<const TOD_Command&>(*game.PendingOrderList().back()).entity,
              static_cast<uint32_t>(group->Id()));
    brain.group = nullptr;

    // The hold is removed so that the road move comes directly behind move 2. A road arrow follows
    // fixed roads and could not follow if the point where it begins were dragged away.
    EXPECT_TRUE(player->PopTail());
    player->AddCommand(RoadMove(4));
    Input(UIE_MOUSE_START_DRAG, AreaOf(1));
    EXPECT_EQ(player->Dragged(), nullptr) << "a move followed by a road arrow is not dragged";
    // With the road move gone, the same start on the same flag succeeds, so it was the road move
    // that prevented it.
    EXPECT_TRUE(player->PopTail());
    Input(UIE_MOUSE_START_DRAG, AreaOf(1));
    ASSERT_NE(player->Dragged(), nullptr);
    // This removes the very command that is being dragged. The drag has to end with it, or
    // Dragged() would return a command that no longer exists.
    EXPECT_TRUE(player->PopTail());
    EXPECT_EQ(player->Dragged(), nullptr) << "a removed flag is let go";
}

TEST_F(CommandQueue, TheOpponentsArrowIsMadeOnlyWithAGraphicWorldAndTheQueueStillWorks)
{
    // This fixture makes no graphic world, so the queue has nowhere to put its arrow and must do
    // without one in the calls below.
    std::unique_ptr<CCommandCtr> queue = Queue({Cmd(1, CMD_MOVE, 5.0f, 5.0f)}, COMMANDCTR_OPPONENT);
    auto* opponent = static_cast<CCC_UnitOpponent*>(queue.get());
    EXPECT_EQ(opponent->Arrow(), nullptr);
    EXPECT_FLOAT_EQ(opponent->lastPosition.x, 100.0f);
    opponent->SetVisible(true);
    // The queue compares the unit's place with the one it noted last. The step from 100 to 150
    // counts as moving in the first Update, which notes 150; the second finds no change and resets
    // the flag.
    unit->position.x = 150.0f;
    opponent->Update();
    EXPECT_EQ(opponent->moving, 1);
    opponent->Update();
    EXPECT_EQ(opponent->moving, 0);
    EXPECT_EQ(queue->Count(), 1u);
}
} // namespace
