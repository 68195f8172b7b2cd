// A battalion's moves with legs on a small river world: the route planner cuts them into legs
// that the unit queues and walks, around the river by its one crossing or along the road over it;
// a move that has no way to its point is dropped and leaves the unit as it was; a regiment's
// attack over the river takes the legs of its route first.
#include "BattalionBrainWorld.h"

#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadsFileFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace BattalionBrainTest;

namespace
{
// A river (impassable cells) down column 1000 of the attribute grid, open only at row 1000, where
// a straight road runs across it from column 955 to 1045 through a node on the crossing.
class BattalionRiver : public BattalionWorld
{
protected:
    static constexpr int32_t kRiver = 1000;
    static constexpr int32_t kCrossing = 1000;
    static constexpr int32_t kRoadReach = 45;

    BattalionRiver()
    {
        for (int32_t row = 0; row < TCellFlagGrid::kSize; ++row)
            if (row != kCrossing)
                Grid().cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + kRiver] |= FL_NOTRANS;
        std::vector<TRoadsFileNode> nodes = {{{X(kRiver - kRoadReach), Y(kCrossing), 0.0f}, "West", "CROSSROAD"},
                                             {{X(kRiver), Y(kCrossing), 0.0f}, "Ford", "CROSSROAD"},
                                             {{X(kRiver + kRoadReach), Y(kCrossing), 0.0f}, "East", "CROSSROAD"}};
        w.world.roads = std::make_unique<CRoadNetwork>();
        LoadRoadsFromBytes(*w.world.roads, EncodeRoadsFile(1, nodes, {{0, 1}, {1, 2}}), nullptr);
        // One road point a cell.
        for (const auto& edge : w.world.roads->Edges())
        {
            edge->points.clear();
            const TVec3 a = edge->a->position, b = edge->b->position;
            for (int32_t i = 0; i <= kRoadReach; ++i)
            {
                const float f = static_cast<float>(i) / static_cast<float>(kRoadReach);
                edge->points.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, 0.0f});
            }
        }
        const CRoadLogicSource source(*w.world.roads);
        w.world.logicGrid->FileRoadNodes(source);
        w.world.logicGrid->FileRoads(source);
    }

    TCellFlagGrid& Grid() { return w.world.terrainAttr->grid; }
    // The centre of a column or a row of the attribute grid.
    float X(int32_t column) { return Grid().originX + (static_cast<float>(column) + 0.5f) * Grid().cellWidth; }
    float Y(int32_t row) { return Grid().originY + (static_cast<float>(row) + 0.5f) * Grid().cellHeight; }

    // A player's move with legs, appended as the unit panel gives it.
    static std::unique_ptr<TOD_Command> Move(CEnt& unit, uint32_t code, float x, float y)
    {
        auto move = std::make_unique<TOD_Command>();
        move->sequence = ++g_orderSequence;
        move->command = code;
        move->entity = static_cast<uint32_t>(unit.Id());
        move->position[0] = x;
        move->position[1] = y;
        move->forced = code == CMD_MOVE ? 1 : 0;
        move->append = 1;
        move->prepare = 1;
        return move;
    }
    // The unit's queued commands, head first.
    static std::vector<const TOD_Command*> Queue(CEnt& unit)
    {
        std::vector<const TOD_Command*> queue;
        for (const std::unique_ptr<TOD_Command>& command : Brain(unit).commandCtr->Commands())
            queue.push_back(command.get());
        return queue;
    }
    // Whether the unit's movement may walk straight from `a` to `b`.
    bool Free(CEnt& unit, const TVec2& a, const TVec2& b)
    {
        return w.world.terrainAttr->IsSegmentFree(a, b, static_cast<uint8_t>(Ge(unit).GetTerrainMask()), false,
                                                  nullptr);
    }
    // Every leg of the queue that does not follow a road route is walkable straight from the end
    // of the one before, starting at `from`; none is to be cut again.
    void ExpectWalkableLegs(CEnt& unit, TVec2 from)
    {
        for (const TOD_Command* leg : Queue(unit))
        {
            const TVec2 to{leg->position[0], leg->position[1]};
            if (!leg->route)
                EXPECT_TRUE(Free(unit, from, to)) << "a straight leg to " << to.x << " " << to.y;
            EXPECT_EQ(leg->prepare, 0);
            from = to;
        }
    }
    static float Distance(const CEnt& e, float x, float y) { return std::hypot(e.position.x - x, e.position.y - y); }
};

TEST_F(BattalionRiver, AMoveAcrossTheRiverGoesRoundByTheCrossingLegByLegAndArrives)
{
    // Joining the road costs so much that the way round by the grid wins.
    g_dataTables.misc.pathfinderCostRoadUse = 1.0e6f;
    CEnt& unit = Unit(X(kRiver - 8), Y(kCrossing + 8));
    const TVec2 start{unit.position.x, unit.position.y};
    const float gx = X(kRiver + 8), gy = Y(kCrossing + 8);
    ASSERT_FALSE(Free(unit, start, {gx, gy}));
    Order(unit, *Move(unit, CMD_MOVE, gx, gy));

    const std::vector<const TOD_Command*> queue = Queue(unit);
    ASSERT_GT(queue.size(), 1u);
    for (const TOD_Command* leg : queue)
    {
        EXPECT_EQ(leg->command, CMD_MOVE);
        EXPECT_EQ(leg->byRoad, 0);
        EXPECT_EQ(leg->forced, 1);
    }
    EXPECT_FLOAT_EQ(queue.back()->position[0], gx);
    EXPECT_FLOAT_EQ(queue.back()->position[1], gy);
    ExpectWalkableLegs(unit, start);
    // Each leg has its own number, so that a dragged flag moves that leg alone.
    for (size_t i = 1; i < queue.size(); ++i)
        EXPECT_GT(queue[i]->sequence, queue[i - 1]->sequence);
    EXPECT_EQ(State(unit), BST_MOVE);

    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 400));
    EXPECT_LT(Distance(unit, gx, gy), 1.0f);
    EXPECT_EQ(Brain(unit).commandCtr->Count(), 0u);
}

// A group's members whose straight way to their places crosses the river still take a move, which
// their own planner takes round by the crossing; an attack, which is not planned, passes them by.
TEST_F(BattalionRiver, AGroupsMoveOverTheRiverReachesEveryMemberAndEachGoesRound)
{
    g_dataTables.misc.pathfinderCostRoadUse = 1.0e6f;
    TCommandParams& params = g_dataTables.command;
    params.maxSeparationGroup = params.maxSeparationAttackGroup = 600.0f;
    params.minSeparationGroup = params.minSeparationAttackGroup = 250.0f;
    CEnt& a = Unit(X(kRiver - 8), Y(kCrossing + 6));
    CEnt& b = Unit(X(kRiver - 8), Y(kCrossing + 12));
    CEnt& group = GroupEntity(ENT_GROUP, a.position.x, a.position.y);
    TOD_Command pick;
    pick.sequence = ++g_orderSequence;
    pick.command = CMD_SET_MULTISEL;
    pick.entity = static_cast<uint32_t>(group.Id());
    pick.ids = {static_cast<uint32_t>(a.Id()), static_cast<uint32_t>(b.Id())};
    group.brain->ReceiveOrder(pick);

    const float gx = X(kRiver + 8), gy = Y(kCrossing + 9);
    std::unique_ptr<TOD_Command> attack = Move(group, CMD_ATTACK_NOT_PURSUE, gx, gy);
    group.brain->ReceiveOrder(*attack);
    for (CEnt* unit : {&a, &b})
        EXPECT_EQ(Brain(*unit).commandCtr->Count(), 0u) << "no straight way: the attack passes it by";

    group.brain->ReceiveOrder(*Move(group, CMD_MOVE, gx, gy));
    for (CEnt* unit : {&a, &b})
    {
        SCOPED_TRACE(unit->Id());
        ASSERT_GT(Queue(*unit).size(), 1u) << "legs round by the crossing";
        ExpectWalkableLegs(*unit, {unit->position.x, unit->position.y});
        const TOD_Command& last = *Queue(*unit).back();
        EXPECT_GT(last.position[0], X(kRiver)) << "its place is over the river";
        EXPECT_LT(std::hypot(last.position[0] - gx, last.position[1] - gy), 601.0f);
    }
    for (CEnt* unit : {&a, &b})
    {
        ASSERT_TRUE(TickUntil(*unit, BST_IDLE, 600));
        EXPECT_GT(unit->position.x, X(kRiver)) << "it crossed";
    }
}

TEST_F(BattalionRiver, ALongMoveTakesTheRoadOverTheRiverAndWalksOffItToItsPoint)
{
    // Beyond the grid search's reach: only the road crosses.
    CEnt& unit = Unit(X(kRiver - 35), Y(kCrossing + 10));
    const float gx = X(kRiver + 35), gy = Y(kCrossing + 10);
    Order(unit, *Move(unit, CMD_MOVE, gx, gy));
    ASSERT_GT(70, w.world.groupRoutes.WindowCells());

    const std::vector<const TOD_Command*> queue = Queue(unit);
    ASSERT_EQ(queue.size(), 3u);
    // Onto the road, along it over the river, and off it to the point.
    EXPECT_EQ(queue[0]->byRoad, 1);
    EXPECT_EQ(queue[1]->byRoad, 1);
    EXPECT_EQ(queue[2]->byRoad, 0);
    ASSERT_TRUE(queue[1]->route);
    EXPECT_FLOAT_EQ(queue[1]->position[1], Y(kCrossing));
    EXPECT_GT(queue[1]->position[0], X(kRiver));
    EXPECT_FLOAT_EQ(queue[2]->position[0], gx);
    EXPECT_FLOAT_EQ(queue[2]->position[1], gy);
    ExpectWalkableLegs(unit, {unit.position.x, unit.position.y});

    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 1000));
    EXPECT_LT(Distance(unit, gx, gy), 1.0f);
}

TEST_F(BattalionRiver, AnAppendedMoveIsPlannedFromWhereTheQueueEnds)
{
    g_dataTables.misc.pathfinderCostRoadUse = 1.0e6f;
    CEnt& unit = Unit(X(kRiver - 8), Y(kCrossing + 8));
    const float qx = X(kRiver + 8), qy = Y(kCrossing + 8);
    Order(unit, *Move(unit, CMD_MOVE, qx, qy));
    const size_t legs = Queue(unit).size();
    // Straight on from the far bank: one leg more, not another way round from where the unit
    // stands.
    const float rx = X(kRiver + 8), ry = Y(kCrossing + 12);
    Order(unit, *Move(unit, CMD_MOVE, rx, ry));
    ASSERT_EQ(Queue(unit).size(), legs + 1);
    EXPECT_FLOAT_EQ(Queue(unit)[legs - 1]->position[0], qx);
    EXPECT_FLOAT_EQ(Queue(unit).back()->position[0], rx);
    EXPECT_FLOAT_EQ(Queue(unit).back()->position[1], ry);
    EXPECT_EQ(Queue(unit).back()->append, 1);

    ASSERT_TRUE(TickUntil(unit, BST_IDLE, 400));
    EXPECT_LT(Distance(unit, rx, ry), 1.0f);
}

TEST_F(BattalionRiver, AMoveToTheRiverIsDroppedAndTheUnitCarriesOnAsItWas)
{
    struct TCase
    {
        const char* name;
        bool inFormation;
    } cases[] = {{"a unit on its own", false}, {"a unit in its regiment's formation", true}};
    partners.joinable = true;
    int32_t row = kCrossing + 20;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row += 20;
        CEnt& unit = Unit(X(kRiver - 8), Y(row));
        if (c.inFormation)
        {
            CEnt& regiment = w.Add(ENT_REGIMENT, unit.position.x, unit.position.y);
            ASSERT_TRUE(Brain(unit).JoinGroup(regiment));
        }
        // A short walk north along the bank, under way (for a unit in formation, its group's).
        TOD_Command walk;
        walk.sequence = ++g_orderSequence;
        walk.command = CMD_MOVE;
        walk.entity = static_cast<uint32_t>(c.inFormation ? Brain(unit).FormationGroup()->Id() : unit.Id());
        walk.position[0] = X(kRiver - 8);
        walk.position[1] = Y(row + 5);
        walk.prepare = 0;
        Order(unit, walk);
        Tick();
        const int32_t mode = Brain(unit).state.formationMode;
        EXPECT_EQ(mode, c.inFormation ? FORMATION_REGIMENT : FORMATION_INDEPENDENT);
        ClearMessages(unit);
        ASSERT_EQ(State(unit), BST_MOVE);
        const uint32_t numbered = g_orderSequence;

        Order(unit, *Move(unit, CMD_MOVE, X(kRiver), Y(row)));
        EXPECT_EQ(State(unit), BST_MOVE);
        ASSERT_EQ(Brain(unit).commandCtr->Count(), 1u);
        EXPECT_FLOAT_EQ(Queue(unit).front()->position[1], Y(row + 5));
        EXPECT_EQ(Brain(unit).state.formationMode, mode);
        EXPECT_TRUE(Messages(unit).empty());
        EXPECT_EQ(g_orderSequence, numbered + 1) << "no leg was numbered";
    }
}

TEST_F(BattalionRiver, ASabotageOverTheRiverWalksItsLegsThenWorksOnArrival)
{
    g_dataTables.misc.pathfinderCostRoadUse = 1.0e6f;
    struct TCase
    {
        const char* name;
        uint32_t move, work;
        int32_t state;
        bool intoTheRiver; // the walk aims at the river beside the target
    } cases[] = {{"sabotage", CMD_MOVE_SABOTAGE, CMD_SABOTAGE, BST_SABOTAGING, false},
                 {"repair", CMD_MOVE_REPAIR, CMD_REPAIR, BST_REPAIRING, false},
                 {"sabotage from the bank", CMD_MOVE_SABOTAGE, CMD_SABOTAGE, BST_SABOTAGING, true}};
    // One on each side of the crossing.
    int32_t row = kCrossing + 8;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row = c.intoTheRiver ? kCrossing + 16 : 2 * kCrossing - row;
        CEnt& unit = Unit(X(kRiver - 8), Y(row));
        const float gx = X(c.intoTheRiver ? kRiver : kRiver + 8), gy = Y(row);
        CEnt& bridge = Place(ENT_BRIDGE_LIGHT, gx + 500.0f, gy);
        bridge.gameEntity->integrity = 40.0f;
        // The unit panel's pair: the walk with legs, then the work, both appended.
        Order(unit, *Move(unit, c.move, gx, gy));
        std::unique_ptr<TOD_Command> work = Move(unit, c.work, bridge.position.x, gy);
        work->target = static_cast<uint32_t>(bridge.Id());
        Order(unit, *work);

        const std::vector<const TOD_Command*> queue = Queue(unit);
        ASSERT_GE(queue.size(), 2u);
        for (size_t i = 0; i + 1 < queue.size(); ++i)
            EXPECT_EQ(queue[i]->command, c.move) << i;
        EXPECT_EQ(queue.back()->command, c.work);
        EXPECT_EQ(State(unit), c.move == CMD_MOVE_SABOTAGE ? BST_MOVE_SABOTAGE : BST_MOVE_REPAIR);

        ASSERT_TRUE(TickUntil(unit, c.state, 400));
        // Where the walk ends: its point, or the free ground next to the river cell it aimed at.
        EXPECT_LT(Distance(unit, gx, gy), c.intoTheRiver ? 1.5f * Grid().cellWidth : 1.0f);
    }
}

// A regiment's attack whose straight way crosses the river goes round as its move would: each
// member queues the legs of the regiment's route to where the enemy lies in the open, then the
// attack, and the leader crosses before it goes for the enemy. With the crossing closed and no
// road over the river there is no route: the attack is dropped, and the brain log says so.
TEST_F(BattalionRiver, ARegimentsAttackOverTheRiverGoesRoundByTheCrossingAndThenAttacks)
{
    g_dataTables.misc.pathfinderCostRoadUse = 1.0e6f;
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    BrainLog().Open("BrainLog.txt");
    for (const bool crossing : {true, false})
    {
        SCOPED_TRACE(crossing ? "with its crossing" : "without a crossing");
        const int32_t row = crossing ? kCrossing + 8 : kCrossing + 40;
        if (!crossing)
        {
            Grid().cells[static_cast<size_t>(kCrossing) * TCellFlagGrid::kSize + kRiver] |= FL_NOTRANS;
            w.world.roads.reset();
        }
        CEnt& leader = Unit(X(kRiver - 8), Y(row));
        CEnt& second = Unit(X(kRiver - 8), Y(row + 1));
        CEnt& regiment = GroupEntity(ENT_REGIMENT, leader.position.x, leader.position.y);
        regiment.name = "Rifle Regiment";
        static_cast<CBR_Group&>(*regiment.brain).AdoptChildren({leader.Id(), second.Id()});
        CEnt& enemy = w.Add(ENT_BATTALION, X(kRiver + 8), Y(row), SIDE_AXIS);
        enemy.name = "Grenadiers";
        const TVec2 at{enemy.position.x, enemy.position.y};
        const TVec2 start{leader.position.x, leader.position.y};
        ASSERT_FALSE(Free(leader, start, at));

        std::unique_ptr<TOD_Command> attack = Move(regiment, CMD_ATTACK_NOT_PURSUE, at.x, at.y);
        attack->target = static_cast<uint32_t>(enemy.Id());
        attack->append = 0;
        regiment.brain->ReceiveOrder(*attack);
        if (!crossing)
        {
            for (CEnt* unit : {&leader, &second})
                EXPECT_EQ(Brain(*unit).commandCtr->Count(), 0u);
            continue;
        }
        for (CEnt* unit : {&leader, &second})
        {
            SCOPED_TRACE(unit->Id());
            const std::vector<const TOD_Command*> queue = Queue(*unit);
            ASSERT_GE(queue.size(), 2u);
            for (size_t i = 0; i + 1 < queue.size(); ++i)
            {
                EXPECT_EQ(queue[i]->command, CMD_MOVE) << i;
                EXPECT_EQ(queue[i]->sequence, attack->sequence) << "the legs carry the attack's number";
            }
            EXPECT_EQ(queue.back()->command, CMD_ATTACK_NOT_PURSUE);
            EXPECT_EQ(queue.back()->target, static_cast<uint32_t>(enemy.Id()));
        }
        const std::vector<const TOD_Command*> queue = Queue(leader);
        TVec2 end = start;
        for (size_t i = 0; i + 1 < queue.size(); ++i)
        {
            const TVec2 to{queue[i]->position[0], queue[i]->position[1]};
            EXPECT_TRUE(queue[i]->route || Free(leader, end, to)) << "a straight leg to " << to.x << " " << to.y;
            end = to;
        }
        EXPECT_GT(end.x, X(kRiver)) << "the legs cross the river";
        EXPECT_TRUE(Free(leader, end, at)) << "the attack walks straight from where the legs end";

        ASSERT_TRUE(TickUntil(leader, BST_MOVE_ATTACK, 400));
        EXPECT_GT(leader.position.x, X(kRiver)) << "it crossed before it went for the enemy";
    }
    BrainLog().Close();
    const std::string log = TestSupport::ReadFile(folder.Path() + "/OUTPUT/BrainLog.txt");
    char line[160];
    std::snprintf(line, sizeof line,
                  "Rifle Regiment ATTACK_NOT_PURSUE on Grenadiers dropped: no route from %.0f %.0f to %.0f %.0f\n",
                  static_cast<double>(X(kRiver - 8)), static_cast<double>(Y(kCrossing + 40)),
                  static_cast<double>(X(kRiver + 8)), static_cast<double>(Y(kCrossing + 40)));
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
}
} // namespace
