// The group brain on the battalion suites' flat running world: formations and ranks, the slot
// rule, independence at the command radius, multiselection ids, REUNIFY, a change of leader,
// member death and orders passed on by code; the battle file's armies joining their groups, and
// a division's explorer on the entity suites' stage.
#include "Game/Ent/Brain/BR_Group.h"

#include "../Graphics/DrawBlockRecorder.h"
#include "Base/FrameClock.h"
#include "BattalionBrainWorld.h"
#include "BrainFixture.h"
#include "EntFixture.h"
#include "Game/Ent/Brain/BR_Explorer.h"
#include "Game/Ent/GE_Explorer.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"

#include <cmath>

using namespace BattalionBrainTest;

namespace
{
// Distance at which a regiment's battalion counts as out of command. The tests place units at
// exactly this distance, which still counts as inside, and 1 beyond it, which does not, so a
// change of this value moves both sides of the boundary together.
constexpr float kRegimentRadius = 5000.0f;
constexpr float kGroupRadius = 25000.0f;

// Unit types of the rank table.
constexpr int32_t kArtilleryType = 0;
// These numbers index the arms table and are not ranks themselves: the rank test below expects the
// order tank (6), artillery (0), infantry (3), engineer (2).
constexpr int32_t kEngineerType = 2;
constexpr int32_t kInfantryType = 3;
constexpr int32_t kTankType = 6;

// Builds groups and battalions in the running battalion world with command distances known in
// advance. The expected points in the tests are worked out by hand from the distances set here, so
// changing one of them means recomputing the tests that use it.
class GroupWorld : public BattalionWorld
{
protected:
    GroupWorld()
    {
        // Writes straight into the global data tables, so the values must be in place before a
        // test creates its first group.
        TCommandParams& c = g_dataTables.command;
        c.commandRadiusRegiment = kRegimentRadius;
        c.commandRadiusDivision = 12000.0f;
        c.commandRadiusGroup = kGroupRadius;
        // Slot distances of a plain group. The slot checks repeat them as literals: 6000 and 2500
        // for a move, 4000 and 1500 for an attack without pursuit.
        c.maxSeparationGroup = 6000.0f;
        c.minSeparationGroup = 2500.0f;
        c.maxSeparationAttackGroup = 4000.0f;
        c.minSeparationAttackGroup = 1500.0f;
        c.maxSeparationDivision = 3000.0f;
        // Spacing of a division's regiments; the division's road move expects its two regiments
        // exactly 1200 apart because of it.
        c.minSeparationDivision = 1200.0f;
        // Every arm walks as the test infantry does, so that the rank table has types to order.
        for (TArmParams& arm : g_dataTables.arms)
            if (&arm != &g_dataTables.arms[kInfantry])
                arm = g_dataTables.arms[kInfantry];
    }

    // A group entity of the kind with its group brain; its own rules make its members' slowest
    // speed the speed they march at in formation.
    CEnt& Group(int32_t kind, float x, float y, int32_t side = SIDE_ALLIES) { return GroupEntity(kind, x, y, side); }
    // A battalion of a unit type whose brain asks the real group answers.
    CEnt& Member(float x, float y, int32_t unitType = kInfantryType, int32_t side = SIDE_ALLIES)
    {
        // The unit is first made as ordinary test infantry and only then given the wanted type.
        // Both the index and the pointer into the arms table have to change, or the unit would
        // answer with one type and use the figures of another. Setting the partners connects its
        // brain to the group code under test.
        CEnt& e = Unit(x, y, kInfantry, side);
        Ge(e).armIndex = unitType;
        Ge(e).arm = &g_dataTables.arms[unitType];
        Brain(e).SetPartners(BattalionPartners());
        return e;
    }
    // A regiment at (50000, 50000) whose battalions of the types stand 100 apart along x.
    CEnt& Regiment(std::initializer_list<int32_t> types, std::vector<CEnt*>& members)
    {
        // The members vector keeps the order in which the types were listed, while the group sorts
        // its own list by rank. The two agree only when the types are listed from highest rank to
        // lowest, as in {tank, infantry, engineer}; tests that use units[i] as the i-th place
        // depend on that.
        CEnt& regiment = Group(ENT_REGIMENT, 50000.0f, 50000.0f);
        std::vector<int32_t> ids;
        float x = 50000.0f;
        for (int32_t type : types)
        {
            CEnt& unit = Member(x, 50000.0f, type);
            x += 100.0f;
            members.push_back(&unit);
            ids.push_back(unit.Id());
        }
        // The battalions are handed over together after they all exist, because the group takes
        // ids and has to be able to find the entities behind them.
        G(regiment).AdoptChildren(ids);
        return regiment;
    }
    // An unchecked cast: it may be used only on an entity made by Group(), since a battalion's
    // brain is another type and the result would be undefined.
    static CBR_Group& G(CEnt& e) { return static_cast<CBR_Group&>(*e.brain); }
    static std::vector<int32_t> Ids(std::initializer_list<const CEnt*> entities)
    {
        std::vector<int32_t> ids;
        for (const CEnt* e : entities)
            ids.push_back(e->Id());
        return ids;
    }
    // Fills in what an order needs in common; a test adds its own extras afterwards, such as
    // target, ids, byRoad or the deployment points. Orders that need no place, such as REUNIFY,
    // leave the position at the default (0, 0).
    static TOD_Command GroupOrder(const CEnt& group, uint32_t code, float x = 0.0f, float y = 0.0f)
    {
        TOD_Command command;
        // Each order built here takes a fresh number from the shared counter, so two orders built
        // in one test never carry the same sequence.
        command.sequence = ++g_orderSequence;
        command.command = code;
        command.entity = static_cast<uint32_t>(group.Id());
        command.position[0] = x;
        command.position[1] = y;
        command.prepare = 0;
        return command;
    }
    // Looks at the first order waiting in a unit's queue, or gives null when the queue is empty.
    // The queue keeps ownership, so the pointer must not be held across a tick or a new order,
    // which can remove the command behind it.
    static const TOD_Command* Head(CEnt& unit)
    {
        const auto& commands = Brain(unit).commandCtr->Commands();
        return commands.empty() ? nullptr : commands.front().get();
    }
};
} // namespace

// Checks the bare table before any heading is applied: x runs forward and y to the side, so a
// negative x is behind the leader. The second of three in VANGUARD is (-1, -0.5) times a spacing
// of 275, which gives (-275, -137.5).
TEST(GroupFormation, TheTableGivesEachMemberItsOffsetTimesTheSpacing)
{
    struct TCase
    {
        int32_t formation;
        // Number of members in the formation, then the member's place in it, where 0 is the
        // leader. The same place can have another offset when the count changes, so both are
        // needed.
        size_t count, k;
        TVec2 expected;
    } cases[] = {
        {FORMATION_VANGUARD, 4, 2, {-275.0f, -275.0f}},
        {FORMATION_VANGUARD, 3, 1, {-275.0f, -137.5f}},
        {FORMATION_DEFENSE, 2, 1, {-137.5f, 0.0f}},
        {FORMATION_OFFENSE, 4, 3, {0.0f, -137.5f}},
        {FORMATION_AHEAD, 4, 3, {0.0f, -350.0f}},
        {FORMATION_SQUARE, 3, 2, {-250.0f, 0.0f}},
        {FORMATION_SUPPORT, 4, 1, {275.0f, 0.0f}},
        {FORMATION_SUPPORT, 3, 2, {275.0f, 137.5f}},
        // The leader, a lone member and formations outside the table stand on the group's point.
        {FORMATION_VANGUARD, 4, 0, {0.0f, 0.0f}},
        {FORMATION_VANGUARD, 1, 0, {0.0f, 0.0f}},
        {FORMATION_CUSTOM, 3, 1, {0.0f, 0.0f}},
        {-1, 3, 1, {0.0f, 0.0f}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.formation << " " << c.count << " " << c.k);
        const TVec2 got = CBR_Group::TableOffset(c.formation, c.count, c.k);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
    }
}

// A member keeps its direction from the group while its distance is held between the two limits.
// At 9000 east it is brought in to 6000 east of the target, at 100 south it goes out to 2500
// south, and the offset (3000, 4000) has length 5000, which lies between them and is copied as it
// is.
TEST(GroupFormation, TheSlotRuleHoldsAMemberBetweenTheSeparations)
{
    const TVec2 group{1000.0f, 1000.0f};
    const TVec2 target{5000.0f, 5000.0f};
    struct TCase
    {
        const char* name;
        TVec2 member;
        TVec2 expected;
    } cases[] = {
        {"beyond the maximum: pulled in to it", {1000.0f + 9000.0f, 1000.0f}, {5000.0f + 6000.0f, 5000.0f}},
        {"within the minimum: pushed out to it", {1000.0f, 1000.0f - 100.0f}, {5000.0f, 5000.0f - 2500.0f}},
        {"between them: kept", {1000.0f + 3000.0f, 1000.0f + 4000.0f}, {5000.0f + 3000.0f, 5000.0f + 4000.0f}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The arguments are the target, the member's place, the group's place, the member's id,
        // the maximum and the minimum. The id matters only when member and group coincide and
        // there is no direction to keep.
        const TVec2 got = CBR_Group::SlotPoint(target, c.member, group, 7, 6000.0f, 2500.0f);
        EXPECT_NEAR(got.x, c.expected.x, 0.01f);
        EXPECT_NEAR(got.y, c.expected.y, 0.01f);
    }
    // Two members on the group's very point go out on bearings of their own ids.
    const TVec2 first = CBR_Group::SlotPoint(target, group, group, 10, 6000.0f, 2500.0f);
    // With member and group on one point the offset has length zero and gives no bearing. Taking
    // the bearing from the id keeps the members of a stacked group from all being sent to a single
    // spot, and gives the same answer each time for the same id.
    const TVec2 second = CBR_Group::SlotPoint(target, group, group, 11, 6000.0f, 2500.0f);
    for (const TVec2& p : {first, second})
        EXPECT_NEAR(std::hypot(p.x - target.x, p.y - target.y), 2500.0f, 0.05f);
    const float a = std::atan2(first.y - target.y, first.x - target.x);
    const float b = std::atan2(second.y - target.y, second.x - target.x);
    // The remainder brings the difference of the two angles back into the range from -pi to pi, so
    // the check also holds when one bearing lies just before the cut of atan2 and the other just
    // after it.
    EXPECT_NEAR(std::remainder(b - a, 2.0f * 3.14159265f), 0.172264f, 1e-4f);
}

// The list is sorted by rank on joining and the sort is stable: infantry, artillery, engineer,
// tank becomes tank, artillery, infantry, engineer, or indexes {3, 1, 0, 2}. Leadership follows
// from place 0 and is stored in the members' own state as well, so list and flags have to be kept
// in step.
TEST_F(GroupWorld, MembersStandByRankAndTheFirstLeads)
{
    struct TCase
    {
        const char* name;
        std::initializer_list<int32_t> joining;
        std::vector<int32_t> order; // indexes into `joining`
    } cases[] = {
        {"higher ranks move forward", {kInfantryType, kArtilleryType, kEngineerType, kTankType}, {3, 1, 0, 2}},
        {"equal ranks keep their arrival", {kInfantryType, kInfantryType, kTankType}, {2, 0, 1}},
        {"a lone member leads", {kEngineerType}, {0}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CEnt*> units;
        CEnt& regiment = Regiment(c.joining, units);
        std::vector<int32_t> expected;
        for (int32_t i : c.order)
            expected.push_back(units[static_cast<size_t>(i)]->Id());
        EXPECT_EQ(G(regiment).MemberIds(), expected);
        for (CEnt* unit : units)
        {
            // Exactly the unit at the front may carry the flag; checking the others for 0 catches
            // a leader that was displaced by a higher rank but kept its mark.
            const bool leads = unit->Id() == expected.front();
            EXPECT_EQ(Brain(*unit).state.ledByGroup, leads ? 1 : 0);
            EXPECT_EQ(Brain(*unit).state.group, &regiment);
            EXPECT_EQ(Brain(*unit).state.homeGroup, &regiment);
            EXPECT_EQ(Brain(*unit).state.formationMode, FORMATION_REGIMENT);
        }
    }
}

// LeadingGroup answers with the regiment for the unit at the front of a regiment's formation and
// with null for followers and for the first unit of a multiselection. After the release the answer
// changes sides at once, without a tick between.
TEST_F(GroupWorld, OnlyTheLeaderOfARegimentsFormationHasItsMovesChangedThroughTheRegiment)
{
    std::vector<CEnt*> units;
    CEnt& regiment = Regiment({kTankType, kInfantryType}, units);
    EXPECT_EQ(Brain(*units[0]).LeadingGroup(), &regiment);
    EXPECT_EQ(Brain(*units[1]).LeadingGroup(), nullptr) << "a member that follows is moved alone";
    // A multiselection's first member walks in a formation of another kind.
    CEnt& group = Group(ENT_GROUP, 1000.0f, 1000.0f);
    CEnt& a = Member(1000.0f, 1000.0f);
    TOD_Command order = GroupOrder(group, CMD_CREATE_MULTISEL);
    order.ids = {static_cast<uint32_t>(a.Id())};
    G(group).ReceiveOrder(order);
    ASSERT_EQ(G(group).MemberIds(), Ids({&a}));
    EXPECT_EQ(Brain(a).LeadingGroup(), nullptr);
    // A released leader leads no more.
    EXPECT_TRUE(BattalionPartners().ReleaseFromGroup(Brain(*units[0])));
    EXPECT_EQ(Brain(*units[0]).LeadingGroup(), nullptr);
    EXPECT_EQ(Brain(*units[1]).LeadingGroup(), &regiment);
}

TEST_F(GroupWorld, AFormationPlacesEachMemberAroundTheLeaderAlongItsHeading)
{
    std::vector<CEnt*> units;
    // Listed in rank order, so units[1] is place 1 and units[3] is place 3 in the formation.
    CEnt& regiment = Regiment({kTankType, kArtilleryType, kInfantryType, kEngineerType}, units);
    G(regiment).SetFormation(FORMATION_VANGUARD);
    EXPECT_FLOAT_EQ(G(regiment).DeploymentDistance(), 275.0f);
    // Facing along x: the offsets stand as in the table.
    const TVec2 back = G(regiment).FormationOffset(*units[1]);
    EXPECT_NEAR(back.x, -275.0f, 0.01f);
    EXPECT_NEAR(back.y, 0.0f, 0.01f);
    EXPECT_EQ(G(regiment).FormationOffset(*units[0]).x, 0.0f);

    // A move north turns the formation: "behind" is now south.
    Tick();
    // The goal is taken from the regiment's present position with only y changed, so the heading
    // is due north whatever the tick did to the position. A quarter turn maps (x, y) to (-y, x),
    // which takes the offset (-275, 0) to (0, -275).
    G(regiment).ReceiveOrder(GroupOrder(regiment, CMD_MOVE, regiment.position.x, regiment.position.y + 3000.0f));
    const TVec2 turned = G(regiment).FormationOffset(*units[1]);
    EXPECT_NEAR(turned.x, 0.0f, 0.01f);
    EXPECT_NEAR(turned.y, -275.0f, 0.01f);

    // SQUARE then re-sets every offset; an index outside the table changes nothing.
    G(regiment).SetFormation(FORMATION_SQUARE);
    // Given straight after a valid formation, so that the check below can tell an ignored index
    // from one that resets the formation to some default.
    G(regiment).SetFormation(9);
    EXPECT_EQ(G(regiment).FormationIndex(), FORMATION_SQUARE);
    // The last member's (-1, 1) turned north.
    EXPECT_NEAR(G(regiment).FormationOffset(*units[3]).x, -250.0f, 0.01f);
    // The quarter turn from the move north still applies to the new formation: (-250, 250) becomes
    // (-250, -250). Setting a formation must therefore use the current heading and not start again
    // from the x axis.
    EXPECT_NEAR(G(regiment).FormationOffset(*units[3]).y, -250.0f, 0.01f);
}

// The regiment turns one order into a different goal for each battalion: the goal itself for the
// leader, and the goal plus the turned offset for the others. The move runs along x, so the
// VANGUARD offsets (-275, -137.5) and (-275, 137.5) are added unturned.
TEST_F(GroupWorld, AMoveOfTheRegimentSendsEveryBattalionToItsPlaceInTheFormation)
{
    std::vector<CEnt*> units;
    CEnt& regiment = Regiment({kTankType, kInfantryType, kInfantryType}, units);
    G(regiment).SetFormation(FORMATION_VANGUARD);
    Tick();
    // Read after the tick and used for the goal as well, so that the move has no sideways part
    // that would turn the formation.
    const float y = regiment.position.y;
    // A move of under 2000 over open ground: the route planner's one straight leg.
    G(regiment).ReceiveOrder(GroupOrder(regiment, CMD_MOVE, 51500.0f, y));
    const TVec2 expected[] = {{51500.0f, y}, {51500.0f - 275.0f, y - 137.5f}, {51500.0f - 275.0f, y + 137.5f}};
    for (size_t i = 0; i < units.size(); ++i)
    {
        SCOPED_TRACE(i);
        const TOD_Command* head = Head(*units[i]);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->command, CMD_MOVE);
        EXPECT_NEAR(head->position[0], expected[i].x, 0.5f);
        EXPECT_NEAR(head->position[1], expected[i].y, 0.5f);
    }
    // Time enough to march the 1500 and settle. The tolerance of 60 is for where a unit stops, and
    // is small beside the 137.5 that separates the places, so a unit in the wrong place still
    // fails.
    Tick(120);
    for (size_t i = 0; i < units.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(units[i]->position.x, expected[i].x, 60.0f);
        EXPECT_NEAR(units[i]->position.y, expected[i].y, 60.0f);
    }
    EXPECT_NEAR(regiment.position.x, 51500.0f, 60.0f);
}

// A plain group spreads its members over slots for a move or an attack without pursuit, but passes
// a mining order on with its point untouched; a regiment does the same with an assault. In each
// case the code itself arrives unchanged at the head of the member's queue.
TEST_F(GroupWorld, OrdersByCodeReachTheMembersAsTheCodeAsks)
{
    struct TCase
    {
        const char* name;
        int32_t kind;
        uint32_t code;
        bool slotted; // each member at its own slot point, not the order's point
    } cases[] = {
        {"a group's move: slots", ENT_GROUP, CMD_MOVE, true},
        {"a group's attack without pursuit: slots", ENT_GROUP, CMD_ATTACK_NOT_PURSUE, true},
        {"a group's mining: unchanged", ENT_GROUP, CMD_MINE, false},
        {"a regiment's assault: unchanged", ENT_REGIMENT, CMD_ASSAULT, false},
    };
    float y = 20000.0f;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has a row of its own, at y = 40000, 60000, 80000 and 100000, because the units
        // of earlier cases stay in the world.
        y += 20000.0f;
        CEnt& group = Group(c.kind, 20000.0f, y);
        CEnt& a = Member(20000.0f, y);
        CEnt& b = Member(20000.0f, y + 3000.0f);
        G(group).AdoptChildren(Ids({&a, &b}));
        if (c.kind == ENT_GROUP)
            for (CEnt* unit : {&a, &b})
                ASSERT_TRUE(G(group).AddMember(*unit));
        Tick();
        G(group).ReceiveOrder(GroupOrder(group, c.code, 30000.0f, y));
        for (CEnt* unit : {&a, &b})
        {
            const TOD_Command* head = Head(*unit);
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->command, c.code);
            if (c.slotted)
            {
                // The expected slot is computed from where unit and group stand now. That equals
                // what the order saw only because no tick runs between ReceiveOrder and this
                // check.
                const TVec2 slot = CBR_Group::SlotPoint(
                    {30000.0f, y}, {unit->position.x, unit->position.y}, {group.position.x, group.position.y},
                    static_cast<uint32_t>(unit->Id()), c.code == CMD_MOVE ? 6000.0f : 4000.0f,
                    c.code == CMD_MOVE ? 2500.0f : 1500.0f);
                EXPECT_NEAR(head->position[0], slot.x, 0.5f);
                EXPECT_NEAR(head->position[1], slot.y, 0.5f);
            }
            else
            {
                // Compared exactly, since a point that is passed on unchanged goes through no
                // arithmetic.
                EXPECT_FLOAT_EQ(head->position[0], 30000.0f);
                EXPECT_FLOAT_EQ(head->position[1], y);
            }
        }
    }
    // A group without members drops the order.
    CEnt& empty = Group(ENT_GROUP, 1000.0f, 1000.0f);
    // With no members there is nobody to pass the order to; the call has to return without
    // touching a first member.
    G(empty).ReceiveOrder(GroupOrder(empty, CMD_MOVE, 2000.0f, 1000.0f));
    EXPECT_TRUE(G(empty).MemberIds().empty());
}

// The limit is inclusive: a battalion exactly 5000 from the regiment stays, one at 5001 is moved
// to the independents at the next tick. It loses its current group and formation mode but keeps
// its home group, which is what links it to the regiment it strayed from.
TEST_F(GroupWorld, AMemberOneBeyondTheRadiusGoesIndependentButNeverTheLast)
{
    CEnt& regiment = Group(ENT_REGIMENT, 50000.0f, 50000.0f);
    // The highest rank of the three, so it leads and the regiment's place is measured from (50000,
    // 50000), where it stands.
    CEnt& leader = Member(50000.0f, 50000.0f, kTankType);
    CEnt& inside = Member(50000.0f + kRegimentRadius, 50000.0f);
    CEnt& beyond = Member(50000.0f, 50000.0f + kRegimentRadius + 1.0f);
    G(regiment).AdoptChildren(Ids({&leader, &inside, &beyond}));
    Tick();
    EXPECT_EQ(G(regiment).MemberIds(), Ids({&leader, &inside}));
    EXPECT_EQ(G(regiment).IndependentIds(), Ids({&beyond}));
    EXPECT_EQ(Brain(beyond).state.group, nullptr);
    EXPECT_EQ(Brain(beyond).state.formationMode, FORMATION_INDEPENDENT);
    EXPECT_EQ(Brain(beyond).state.homeGroup, &regiment);
    EXPECT_TRUE(G(regiment).HasActiveUnits());

    // A division stands at the mean of its regiments: of two regiments both beyond its radius the
    // first goes, the last stays.
    CEnt& division = Group(ENT_DIVISION, 20000.0f, 0.0f);
    CEnt& west = Group(ENT_REGIMENT, 0.0f, 0.0f);
    CEnt& east = Group(ENT_REGIMENT, 40000.0f, 0.0f);
    for (CEnt* regiment : {&west, &east})
        ASSERT_TRUE(G(division).AddMember(*regiment));
    // The mean of x = 0 and x = 40000 is 20000, so each regiment is 20000 away against a radius of
    // 12000. Once the first has gone the second is the last member, and a last member is kept
    // however far off it was measured.
    G(division).Update();
    EXPECT_EQ(G(division).MemberIds(), Ids({&east}));
    EXPECT_EQ(G(division).IndependentIds(), Ids({&west}));
}

// The group world with a recording draw-block manager as the program's, for the texts over units;
// the units' looks go before the manager that made their texts, and the real-time clock goes back.
class GroupLooks : public GroupWorld
{
protected:
    GroupLooks()
        : m_blocks(
              m_recorder, [](int32_t) -> const CFont* { return nullptr; }, nullptr)
    {
        // Has to be set before a test gives units their looks, since the texts over them are made
        // through the manager this global points to.
        g_pDrawBlockMgr = &m_blocks;
    }
    ~GroupLooks() override
    {
        // The world belongs to the base class and is destroyed after this class's members, so
        // looks left in place would outlive m_blocks and their texts would reach for a manager
        // that is gone. Entities that never got looks are unaffected, as resetting an empty
        // pointer does nothing.
        for (const std::unique_ptr<CEnt>& entity : w.world.entities)
            entity->reprCtr.reset();
        g_pDrawBlockMgr = m_previous;
        g_frameClock.totalSeconds = m_clockBefore;
    }
    // Gives the units looks of their own.
    static void GiveLooks(const std::vector<CEnt*>& units)
    {
        for (CEnt* unit : units)
            unit->reprCtr = std::make_unique<CReprCtr>(unit);
    }

private:
    // Declared before m_blocks, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the device outlives the manager.
    GraphicsTest::CRecordingDevice m_recorder;
    CDrawBlockMgr m_blocks;
    // Takes the old pointer while the members are initialised, before the constructor body
    // replaces the global; assigning it in the body after that line would save the wrong manager.
    CDrawBlockMgr* m_previous = g_pDrawBlockMgr;
    // The real-time clock, which a test may move on.
    float m_clockBefore = g_frameClock.totalSeconds;
};

// A unit of the player's side that strays beyond its regiment's command radius has the words
// over it, in translucent red, so the player sees which one went; the enemy's strays unmarked.
TEST_F(GroupLooks, TheIndependentTextStandsOverThePlayersStrayOnly)
{
    const int32_t own = LocalSide();
    // The player's side is asked for and not assumed, so the test works whichever side is local.
    const int32_t enemy = own == SIDE_ALLIES ? SIDE_AXIS : SIDE_ALLIES;
    struct TCase
    {
        int32_t side;
        bool marked;
    } cases[] = {{own, true}, {enemy, false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.side);
        CEnt& regiment = Group(ENT_REGIMENT, 50000.0f, 50000.0f, c.side);
        CEnt& leader = Member(50000.0f, 50000.0f, kInfantryType, c.side);
        CEnt& beyond = Member(50000.0f, 50000.0f + kRegimentRadius + 1.0f, kInfantryType, c.side);
        GiveLooks({&leader, &beyond});
        G(regiment).AdoptChildren(Ids({&leader, &beyond}));
        Tick();
        // Establishes that the unit really left in both cases. Without it a missing text for the
        // enemy could just as well mean that nothing strayed.
        ASSERT_EQ(G(regiment).IndependentIds(), Ids({&beyond}));
        EXPECT_EQ(leader.reprCtr->FloatingText(), nullptr) << "the unit that stayed";
        const CV2D_Text* text = beyond.reprCtr->FloatingText();
        ASSERT_EQ(text != nullptr, c.marked);
        if (text)
        {
            EXPECT_EQ(text->Text(), "A unit left its group's command range");
            // The top byte is the opacity, 0x80 or about half, followed by full red and no green
            // or blue.
            EXPECT_EQ(text->Color(), 0x80FF0000u);
        }
    }
}

// Several of the player's units out of range at once (a battle's opening) are counted on one
// line over the latest of them, and the others keep no words that would print over each other;
// a stray that comes after the gathering's time has its own words again.
TEST_F(GroupLooks, StraysThatComeTogetherAreCountedOnOneLine)
{
    const int32_t own = LocalSide();
    CEnt& regiment = Group(ENT_REGIMENT, 50000.0f, 50000.0f, own);
    CEnt& leader = Member(50000.0f, 50000.0f, kInfantryType, own);
    CEnt& north = Member(50000.0f, 50000.0f + kRegimentRadius + 1.0f, kInfantryType, own);
    CEnt& south = Member(50000.0f, 50000.0f - kRegimentRadius - 1.0f, kInfantryType, own);
    // Starts on the regiment's point, so it stays a member through the first tick and can stray
    // later, on its own.
    CEnt& late = Member(50000.0f, 50000.0f, kInfantryType, own);
    GiveLooks({&leader, &north, &south, &late});
    G(regiment).AdoptChildren(Ids({&leader, &north, &south, &late}));
    Tick();
    ASSERT_EQ(G(regiment).IndependentIds(), Ids({&north, &south}));
    EXPECT_EQ(w.world.strayWarnings.Gathered(), 2);
    EXPECT_EQ(north.reprCtr->FloatingText(), nullptr) << "the first stray";
    ASSERT_NE(south.reprCtr->FloatingText(), nullptr) << "the latest stray";
    EXPECT_EQ(south.reprCtr->FloatingText()->Text(), "2 units left their groups' command range");

    // The gathering is timed by the real-time clock and not by ticks, so the clock is pushed one
    // second beyond its end by hand; the destructor puts it back for the tests that follow.
    g_frameClock.totalSeconds += CStrayWarnings::kGatherSeconds + 1.0f;
    late.position.y = 50000.0f + kRegimentRadius + 1.0f;
    Tick();
    ASSERT_EQ(G(regiment).IndependentIds(), Ids({&north, &south, &late}));
    // The count starts again and does not go on to 3, even though three units are independent by
    // now. The wording returns to the singular with it.
    EXPECT_EQ(w.world.strayWarnings.Gathered(), 1);
    ASSERT_NE(late.reprCtr->FloatingText(), nullptr);
    EXPECT_EQ(late.reprCtr->FloatingText()->Text(), "A unit left its group's command range");
}

// Both battalions stray at first, at 5100 and at 10000. Only the nearer is then brought to 1000
// from the regiment, so the one order has a unit to take back and a unit to leave out. The return
// takes effect when the order is received, with no tick in between.
TEST_F(GroupWorld, ReunifyTakesBackTheIndependentsWithinTheRadius)
{
    CEnt& regiment = Group(ENT_REGIMENT, 50000.0f, 50000.0f);
    CEnt& leader = Member(50000.0f, 50000.0f, kTankType);
    CEnt& near = Member(50000.0f, 50000.0f + kRegimentRadius + 100.0f);
    CEnt& far = Member(50000.0f, 50000.0f - 2.0f * kRegimentRadius);
    G(regiment).AdoptChildren(Ids({&leader, &near, &far}));
    Tick();
    ASSERT_EQ(G(regiment).IndependentIds().size(), 2u);
    // Moves the unit directly and keeps its height; no tick follows before the order, so the
    // regiment has to measure the distance when REUNIFY arrives.
    near.SetPosition({50000.0f, 50000.0f + 1000.0f, near.position.z});
    G(regiment).ReceiveOrder(GroupOrder(regiment, CMD_REUNIFY));
    EXPECT_EQ(G(regiment).MemberIds(), Ids({&leader, &near}));
    EXPECT_EQ(G(regiment).IndependentIds(), Ids({&far}));
    EXPECT_EQ(Brain(near).state.group, &regiment);
    EXPECT_EQ(Brain(near).state.formationMode, FORMATION_REGIMENT);
    EXPECT_EQ(Brain(near).FormationGroup(), &regiment);
    EXPECT_EQ(Brain(far).state.group, nullptr);
}

// The cases run in order on one regiment: the first two must leave the list alone, or the third
// would start from another order. The swap exchanges just two places, turning {0, 1, 2} into {2,
// 1, 0}. The list is not sorted by rank afterwards, so an engineer may lead a tank.
TEST_F(GroupWorld, AChangeOfLeaderSwapsOnlyAMemberThatIsNotLeading)
{
    std::vector<CEnt*> units;
    CEnt& regiment = Regiment({kTankType, kInfantryType, kEngineerType}, units);
    CEnt& stranger = Member(50000.0f, 50500.0f);
    struct TCase
    {
        const char* name;
        int32_t id;
        std::vector<int32_t> members;
    } cases[] = {
        {"a stranger changes nothing", stranger.Id(), Ids({units[0], units[1], units[2]})},
        {"the leader itself changes nothing", units[0]->Id(), Ids({units[0], units[1], units[2]})},
        {"a member swaps with the leader", units[2]->Id(), Ids({units[2], units[1], units[0]})},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TOD_Command order = GroupOrder(regiment, CMD_CHANGE_COMMANDER);
        order.target = static_cast<uint32_t>(c.id);
        G(regiment).ReceiveOrder(order);
        EXPECT_EQ(G(regiment).MemberIds(), c.members);
        for (CEnt* unit : units)
            EXPECT_EQ(Brain(*unit).state.ledByGroup, unit->Id() == c.members.front() ? 1 : 0);
    }
}

// A dead member's place is filled by the last one instead of moving the rest up: {a, b, last}
// becomes {last, b} when a dies. For a leader this means that the last member takes over the lead.
// What happens when the list runs empty depends on the kind of group and on whether it has
// independents.
TEST_F(GroupWorld, AMemberThatDiesLeavesItsPlaceToTheLastAndAnEmptiedGroupEnds)
{
    struct TCase
    {
        const char* name;
        int32_t kind;
        bool withIndependent;
        bool groupEnds;
    } cases[] = {
        {"a regiment takes its independent back", ENT_REGIMENT, true, false},
        {"a regiment without independents leaves play", ENT_REGIMENT, false, true},
        {"a plain group stays", ENT_GROUP, false, false},
    };
    float y = 10000.0f;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        y += 20000.0f;
        CEnt& group = Group(c.kind, 50000.0f, y);
        CEnt& a = Member(50000.0f, y, kTankType);
        CEnt& b = Member(50100.0f, y);
        CEnt& last = Member(50200.0f, y);
        std::vector<int32_t> ids = Ids({&a, &b, &last});
        CEnt* loose = nullptr;
        if (c.withIndependent)
        {
            // 5010 from the leader, just far enough for the update below to make it independent.
            loose = &Member(50000.0f, y + kRegimentRadius + 10.0f);
            ids.push_back(loose->Id());
        }
        for (int32_t id : ids)
            ASSERT_TRUE(G(group).AddMember(*FindEntityById(static_cast<uint32_t>(id))));
        // Called directly in place of a world tick, so that only this group is updated.
        G(group).Update();
        EXPECT_EQ(G(group).IndependentIds().size(), loose ? 1u : 0u);
        // The leader dies: the last member takes its place.
        G(group).MemberDied(a);
        EXPECT_EQ(G(group).MemberIds(), Ids({&last, &b}));
        G(group).MemberDied(b);
        G(group).MemberDied(last);
        // Leaving play means both marks together, one on the game entity and one on the entity
        // itself. A group that lives on must have neither.
        EXPECT_EQ(group.gameEntity->destroyed != 0, c.groupEnds);
        EXPECT_EQ(group.removed != 0, c.groupEnds);
        EXPECT_EQ(G(group).MemberIds(), loose ? Ids({loose}) : std::vector<int32_t>{});
        EXPECT_TRUE(G(group).IndependentIds().empty());
    }
}

// Here nobody tells the group about the death: it has to notice the destroyed flag by itself while
// updating. It refills from its independents before it judges itself empty, so the regiment
// outlives its leader and ends only when the battalion it took back has died too.
TEST_F(GroupWorld, ADeadMemberIsDroppedAtTheNextTickAndTheIndependentComesBack)
{
    CEnt& regiment = Group(ENT_REGIMENT, 50000.0f, 50000.0f);
    CEnt& leader = Member(50000.0f, 50000.0f, kTankType);
    CEnt& away = Member(50000.0f, 50000.0f + kRegimentRadius + 10.0f);
    G(regiment).AdoptChildren(Ids({&leader, &away}));
    Tick();
    ASSERT_EQ(G(regiment).IndependentIds(), Ids({&away}));
    leader.gameEntity->destroyed = 1;
    Tick();
    // The emptied regiment takes its independent back, which now leads.
    EXPECT_EQ(G(regiment).MemberIds(), Ids({&away}));
    EXPECT_TRUE(G(regiment).IndependentIds().empty());
    EXPECT_EQ(Brain(away).state.group, &regiment);
    EXPECT_EQ(Brain(away).state.ledByGroup, 1);
    EXPECT_EQ(regiment.gameEntity->destroyed, 0);
    away.gameEntity->destroyed = 1;
    Tick();
    EXPECT_EQ(regiment.gameEntity->destroyed, 1);
}

// The selection's SET_MULTISEL and a stored group's CREATE_MULTISEL both fill the members with
// the same checks; the group then stands at its members' centre, follows them, and a MOVE given
// to it reaches each of them as its own order.
TEST_F(GroupWorld, AMultiselectionTakesOnlyBattalionsOfItsSideOnceEachAndStandsAmongThem)
{
    for (const uint32_t code : {CMD_SET_MULTISEL, CMD_CREATE_MULTISEL})
    {
        SCOPED_TRACE(code);
        // Starts far from the picked units, so a group that failed to move to its members' centre
        // would show at once.
        CEnt& group = Group(ENT_GROUP, 0.0f, 0.0f);
        CEnt& a = Member(1000.0f, 1000.0f);
        CEnt& b = Member(1400.0f, 1600.0f);
        CEnt& enemy = Member(1400.0f, 1000.0f, kInfantryType, SIDE_AXIS);
        CEnt& regiment = Group(ENT_REGIMENT, 1000.0f, 1000.0f);
        TOD_Command order = GroupOrder(group, code);
        order.ids = {static_cast<uint32_t>(a.Id()),
                     static_cast<uint32_t>(enemy.Id()),
                     static_cast<uint32_t>(group.Id()),
                     static_cast<uint32_t>(a.Id()),
                     static_cast<uint32_t>(regiment.Id()),
                     999999u,
                     0xFFFFFFFFu,
                     static_cast<uint32_t>(b.Id())};
        G(group).ReceiveOrder(order);
        EXPECT_EQ(G(group).MemberIds(), Ids({&a, &b}));
        EXPECT_NEAR(group.position.x, 1200.0f, 0.5f) << "at once at the members' centre";
        EXPECT_NEAR(group.position.y, 1300.0f, 0.5f);
        // The members are the player's picks: none is bound to the group's formation.
        EXPECT_NE(Brain(a).state.group, &group);

        // The members stand 200 and 300 off the centre, a distance of about 361, so their slots
        // are pushed out to 2500 from the goal. That puts them at about 18613 and 21387 in x, both
        // well past the 15000 checked below.
        G(group).ReceiveOrder(GroupOrder(group, CMD_MOVE, 20000.0f, 20000.0f));
        for (CEnt* unit : {&a, &b})
        {
            const TOD_Command* head = Head(*unit);
            ASSERT_NE(head, nullptr) << unit->Id();
            EXPECT_EQ(head->command, CMD_MOVE);
            EXPECT_GT(head->position[0], 15000.0f);
        }
        // Copied by value, because the group's position changes during the ticks that follow.
        const TVec2 before{group.position.x, group.position.y};
        for (int i = 0; i < 80; ++i)
            Tick();
        // The group updates before its members: it stands a tick's march behind them.
        EXPECT_NEAR(group.position.x, (a.position.x + b.position.x) / 2.0f, 150.0f) << "it follows them";
        EXPECT_NEAR(group.position.y, (a.position.y + b.position.y) / 2.0f, 150.0f);
        EXPECT_GT(group.position.x, before.x + 50.0f) << "they march";

        // A second list replaces the first.
        order.ids = {static_cast<uint32_t>(b.Id())};
        // The same order with another list: the ids are replaced as a whole and not added, so a is
        // no longer a member.
        G(group).ReceiveOrder(order);
        EXPECT_EQ(G(group).MemberIds(), Ids({&b}));
    }
}

// Battalions reach their group through this interface and never see the group class. The steps
// build on each other, so their order matters: the release swaps the two members, after which
// units[0] can leave and units[1], now alone, cannot.
TEST_F(GroupWorld, TheBattalionsAskTheirGroupForPlaceIndexAndRelease)
{
    std::vector<CEnt*> units;
    CEnt& regiment = Regiment({kTankType, kInfantryType}, units);
    G(regiment).SetFormation(FORMATION_DEFENSE);
    IBattalionPartners& partners = BattalionPartners();
    EXPECT_EQ(partners.MemberIndex(Brain(*units[1])), 1);
    EXPECT_NEAR(partners.FormationOffset(Brain(*units[1])).x, -137.5f, 0.01f);
    // The group stands for its nearest battalion as a target.
    CEnt& enemy = Member(50150.0f, 50000.0f, kInfantryType, SIDE_AXIS);
    // The units stand at x = 50000 and 50100 and the enemy at 50150, so their distances are 150
    // and 50 and the second is chosen.
    EXPECT_EQ(partners.BattalionOf(regiment, Brain(enemy)), units[1]);
    // A leader given its own order hands the lead on.
    EXPECT_TRUE(partners.ReleaseFromGroup(Brain(*units[0])));
    // Released does not mean removed: the old leader stays in the list and changes places with the
    // new one.
    EXPECT_EQ(G(regiment).MemberIds(), Ids({units[1], units[0]}));
    EXPECT_EQ(Brain(*units[1]).state.ledByGroup, 1);
    EXPECT_EQ(Brain(*units[0]).state.ledByGroup, 0);
    // Leaving needs two members; joining needs the radius.
    EXPECT_TRUE(Brain(*units[0]).LeaveGroup());
    EXPECT_FALSE(Brain(*units[1]).LeaveGroup());
    CEnt& far = Member(50000.0f + 2.0f * kRegimentRadius, 50000.0f);
    Tick();
    EXPECT_FALSE(Brain(far).JoinGroup(regiment));
    // This battalion left a moment ago and still stands near the regiment, so it passes the radius
    // check that refuses the one 10000 away.
    EXPECT_TRUE(Brain(*units[0]).JoinGroup(regiment));
    EXPECT_EQ(G(regiment).MemberIds().size(), 2u);
}

// --- saves -----------------------------------------------------------------------------------

namespace
{
// Written directly after the brain's record and handed to the loading helper together with the
// file name, so both sides have to use the same value.
constexpr uint32_t kSentinel = 0x5A5A1234u;
}

class GroupSave : public GroupWorld
{
protected:
    // Writes one brain and the closing word to a save file of its own. A failed ASSERT here ends
    // only this function and not the calling test, which would then go on and read a missing or
    // incomplete file.
    void SaveBrain(CBrain& brain)
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("G.DAT", "test", SIDE_ALLIES), 0);
        brain.Save(out);
        out.WriteU32(kSentinel);
        ASSERT_EQ(out.Close(), 0);
    }
    // The path is relative, so this finds the file only while m_cwd keeps the working folder
    // inside the temporary one.
    std::string Bytes() const { return TestSupport::ReadFile("SAVED_GAMES/G.DAT"); }
    void Write(const std::string& bytes) const { m_folder.Write("SAVED_GAMES/G.DAT", bytes); }

    // Has to stay above m_cwd, which is built from its path and, being destroyed in reverse order,
    // is gone before the folder is.
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
};

// Saves a regiment that has members, an independent, a custom formation and a flee point, and
// loads it into a fresh brain. Each of these has to come from the record, since the new brain
// starts with none of them.
TEST_F(GroupSave, ARegimentComesBackWithItsMembersAndCustomOffsets)
{
    std::vector<CEnt*> units;
    CEnt& regiment = Regiment({kTankType, kInfantryType, kEngineerType}, units);
    CEnt& away = Member(90000.0f, 90000.0f);
    // AddMember accepts a unit far beyond the radius; the tick that follows then makes it
    // independent, which gives the record something in its second list.
    ASSERT_TRUE(G(regiment).AddMember(away));
    Tick();
    TOD_Command custom = GroupOrder(regiment, CMD_DEPLOYMENT);
    custom.deployKind = FORMATION_CUSTOM;
    // Four pairs of x and y, one for each place. The regiment has three members, so the last pair
    // (120, 0) belongs to nobody.
    const float points[8] = {0.0f, 0.0f, -300.0f, 50.0f, -300.0f, -50.0f, 120.0f, 0.0f};
    std::copy(std::begin(points), std::end(points), custom.deployPoints);
    G(regiment).ReceiveOrder(custom);
    G(regiment).ReceiveOrder(GroupOrder(regiment, CMD_MODIFY_FLEE_POS, 40000.0f, 40000.0f));
    SaveBrain(G(regiment));

    CBR_Group loaded;
    // The owner is not set by the load here: the brain is told beforehand which entity it belongs
    // to.
    loaded.owner = &regiment;
    ASSERT_TRUE(BrainTest::LoadSavedBrain(loaded, "G.DAT", kSentinel));
    EXPECT_EQ(loaded.Level(), CBR_Group::LEVEL_REGIMENT);
    EXPECT_EQ(loaded.MemberIds(), G(regiment).MemberIds());
    EXPECT_EQ(loaded.IndependentIds(), Ids({&away}));
    EXPECT_EQ(loaded.FormationIndex(), FORMATION_CUSTOM);
    // 300 is the largest single coordinate among the points, not a distance; the length of (-300,
    // 50) would be about 304.
    EXPECT_FLOAT_EQ(loaded.CustomScale(), 300.0f);
    EXPECT_FLOAT_EQ(loaded.Slots()[2].custom.y, -50.0f);
    EXPECT_FLOAT_EQ(loaded.CommandRadiusSq(), kRegimentRadius * kRegimentRadius);
    EXPECT_TRUE(loaded.FleeTargetSet());
    EXPECT_FLOAT_EQ(loaded.FleePoint().x, 40000.0f);
}

// Overwrites one word of a sound record at a time. Bad values in the structure must fail the load
// and leave the brain without members, while an id that matches no entity is merely skipped and
// the rest of the record is still used.
TEST_F(GroupSave, ADamagedRecordFailsAndLeavesTheBrainAsItWas)
{
    std::vector<CEnt*> units;
    CEnt& regiment = Regiment({kTankType, kInfantryType}, units);
    SaveBrain(G(regiment));
    const std::string sound = Bytes();
    // Header 16, base section 9 (no queue... the group has none here), then marker and level.
    const size_t header = 16;
    const size_t base = 9;
    // Byte offsets into the file: 16 + 9 + 4 puts the level at 29, the formation 12 further at 41,
    // the member count after five words at 49 and the first member's id at 53. Any change to the
    // saved layout ahead of these fields shifts them all and must be followed here.
    const size_t levelAt = header + base + 4;
    const size_t memberCountAt = levelAt + 4 + 4 + 4 + 4 + 4;
    struct TCase
    {
        const char* name;
        size_t at;
        uint32_t word;
        bool fails;
    } cases[] = {
        {"a level outside 0..2", levelAt, 7u, true},
        {"a formation outside -1..6", levelAt + 12, 40u, true},
        {"a member count beyond the bytes left", memberCountAt, 0x10000000u, true},
        {"a member naming no entity is dropped", memberCountAt + 4, 123456u, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so the damage of one does not carry over into the next.
        std::string bytes = sound;
        ASSERT_LT(c.at + 4, bytes.size());
        for (size_t i = 0; i < 4; ++i)
            bytes[c.at + i] = static_cast<char>(c.word >> (8 * i));
        Write(bytes);
        CBR_Group loaded;
        loaded.owner = &regiment;
        loaded.Attach(&regiment, 0);
        const bool sound2 = BrainTest::LoadSavedBrain(loaded, "G.DAT", kSentinel);
        EXPECT_EQ(!sound2, c.fails);
        if (c.fails)
            EXPECT_TRUE(loaded.MemberIds().empty());
        else
            EXPECT_EQ(loaded.MemberIds(), Ids({units[1]}));
    }
}

// --- the battle file's armies and the explorer, on the entity suites' stage --------------------

class GroupEntities : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        // The base sets up first, then the tables are copied before the radii are changed; the
        // copy must hold the values from before this class touched them.
        EntFixture::SetUp();
        m_saved = std::make_unique<TDataTables>(g_dataTables);
        g_dataTables.command.commandRadiusRegiment = 5000.0f;
        g_dataTables.command.commandRadiusDivision = 12000.0f;
        WriteScript("Explorer", "EXPLORER", "");
    }
    void TearDown() override
    {
        // The tables go back before the base is torn down, the reverse of the order in SetUp, so
        // later tests do not run with these radii.
        g_dataTables = *m_saved;
        EntFixture::TearDown();
    }
    // The checked cast throws std::bad_cast if an entity from the battle file was given a brain of
    // another kind, which fails the test there instead of reading a wrong object.
    static CBR_Group& G(CEnt& e) { return dynamic_cast<CBR_Group&>(*e.brain); }
    std::unique_ptr<TDataTables> m_saved;
};

// One battle file line with nested children has to yield links in both directions: each group
// lists its members in the order of its children, and each regiment names the division as its
// parent and its home.
TEST_F(GroupEntities, ADivisionOfTheBattleFileHoldsItsRegimentsAndTheyTheirBattalions)
{
    CEnt* division = Unit("{ .UNIT \"K_DIVISION\" .CHILDS ( "
                          "{ .UNIT \"K_REGIMENT\" .DEPLOYMENT DEFENSE "
                          ".CHILDS ( { .UNIT \"K_BATTALION\" .POS ( 100.0 200.0 ) } "
                          "{ .UNIT \"K_BATTALION\" .POS ( 300.0 200.0 ) } ) } "
                          "{ .UNIT \"K_REGIMENT\" .CHILDS ( { .UNIT \"K_BATTALION\" .POS ( 900.0 200.0 ) } ) } ) }");
    ASSERT_NE(division, nullptr);
    ASSERT_EQ(G(*division).MemberIds(), division->childIds);
    EXPECT_EQ(G(*division).Level(), CBR_Group::LEVEL_DIVISION);
    EXPECT_TRUE(G(*division).MayDeployExplorer());
    // The battle file names the first regiment's formation; the second's is chosen from its battalions.
    const int32_t formations[] = {FORMATION_DEFENSE, FORMATION_VANGUARD};
    for (size_t i = 0; i < division->childIds.size(); ++i)
    {
        const int32_t id = division->childIds[i];
        CEnt* regiment = ById(id);
        ASSERT_NE(regiment, nullptr);
        EXPECT_EQ(G(*regiment).ParentId(), division->Id());
        EXPECT_EQ(G(*regiment).HomeDivisionId(), division->Id());
        EXPECT_EQ(G(*regiment).MemberIds().size(), regiment->childIds.size());
        EXPECT_EQ(G(*regiment).FormationIndex(), formations[i]);
        // Membership is held twice, by the brain and by the entity's rules; this compares the
        // second copy with the children too.
        const auto& rules = dynamic_cast<const CGE_Group&>(*regiment->gameEntity);
        EXPECT_EQ(rules.Members().size(), regiment->childIds.size());
    }
    // The first regiment stands on its leader; the division at the mean of its regiments.
    CEnt* first = ById(division->childIds[0]);
    EXPECT_FLOAT_EQ(first->position.x, 100.0f);
    // The regiments stand on their leaders at 100 and 900, and (100 + 900) / 2 = 500. A mean over
    // the three battalions at 100, 300 and 900 would give about 433 instead.
    EXPECT_FLOAT_EQ(division->position.x, 500.0f);
}

// Route points are gathered by their own orders, then the deployment turns them into the scout's
// route and clears them. Sending a scout also blocks the next one until it reports back or is
// cancelled.
TEST_F(GroupEntities, ADivisionSendsOneExplorerAtATime)
{
    CEnt* division = Place("K_DIVISION", 1000.0f, 1000.0f);
    ASSERT_NE(division, nullptr);
    CBR_Group& brain = G(*division);
    TOD_Command point;
    point.command = CMD_EXPLORER_SETROUTEPOINT;
    point.position[0] = 5000.0f;
    point.position[1] = 1000.0f;
    brain.ReceiveOrder(point);
    // One order makes two points, because the division puts its own place in front of the first
    // one it is given.
    ASSERT_EQ(brain.RoutePoints().size(), 2u) << "the group's place first";
    const size_t before = m_world->entities.size();
    TOD_Command deploy;
    deploy.command = CMD_DEPLOYEXPLORER;
    brain.ReceiveOrder(deploy);
    ASSERT_EQ(m_world->entities.size(), before + 1);
    // A new entity is added at the end of the world's list, so the last one is the scout just
    // created.
    CEnt& scout = *m_world->entities.back();
    EXPECT_EQ(scout.kind, ENT_EXPLORER);
    EXPECT_EQ(dynamic_cast<CGE_Explorer&>(*scout.gameEntity).kept, static_cast<uint32_t>(division->Id()));
    const auto& route = dynamic_cast<CBR_Explorer&>(*scout.brain).Route();
    // Out and home again: (1000, 1000), (5000, 1000) and back to x = 1000, the return leg being
    // added on deployment.
    ASSERT_EQ(route.size(), 3u);
    EXPECT_FLOAT_EQ(route[1].x, 5000.0f);
    EXPECT_FLOAT_EQ(route[2].x, 1000.0f);
    EXPECT_TRUE(brain.RoutePoints().empty());
    EXPECT_FALSE(brain.MayDeployExplorer());

    // While it is out no second one goes; its return, or a cancel, allows the next.
    brain.ReceiveOrder(point);
    brain.ReceiveOrder(deploy);
    // The count has not changed since the first scout, so the second deployment was refused even
    // though a route point was waiting.
    EXPECT_EQ(m_world->entities.size(), before + 1);
    const int32_t back[4] = {1, CBR_Group::kExplorerBackMessage, 0, -1};
    brain.ReceiveMessage(back);
    EXPECT_TRUE(brain.MayDeployExplorer());
    // No further route point is given before this; the one set while the first scout was out comes
    // before the refused deployment.
    brain.ReceiveOrder(deploy);
    EXPECT_EQ(m_world->entities.size(), before + 2);
    TOD_Command cancel;
    cancel.command = CMD_CANCELEXPLORER;
    brain.ReceiveOrder(cancel);
    EXPECT_TRUE(brain.MayDeployExplorer());
}

// The record shows the formation as offsets around the leader: table values for a standard
// formation, and the ordered points as they were given for a custom one. It is fetched again after
// the order, as the first pointer should not be relied on once the formation has changed. A group
// without members has no record at all.
TEST_F(GroupWorld, TheDeploymentRecordHoldsEachMembersPlaceAroundTheLeader)
{
    std::vector<CEnt*> units;
    CEnt& regiment = Regiment({kTankType, kInfantryType, kEngineerType}, units);
    G(regiment).SetFormation(FORMATION_VANGUARD);
    const TItfDeployGraph* record = G(regiment).DeploymentGraph();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->formation, FORMATION_VANGUARD);
    ASSERT_EQ(record->count, 3);
    const TVec2 vanguard[] = {{0.0f, 0.0f}, {-275.0f, -137.5f}, {-275.0f, 137.5f}};
    for (int32_t k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(record->slots[k].x, vanguard[k].x) << k;
        EXPECT_FLOAT_EQ(record->slots[k].y, vanguard[k].y) << k;
    }

    TOD_Command custom = GroupOrder(regiment, CMD_DEPLOYMENT);
    custom.deployKind = FORMATION_CUSTOM;
    const float points[8] = {0.0f, 0.0f, -300.0f, 50.0f, -300.0f, -50.0f, 0.0f, 0.0f};
    std::copy(std::begin(points), std::end(points), custom.deployPoints);
    G(regiment).ReceiveOrder(custom);
    record = G(regiment).DeploymentGraph();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->formation, FORMATION_CUSTOM);
    EXPECT_FLOAT_EQ(record->slots[2].x, -300.0f);
    EXPECT_FLOAT_EQ(record->slots[2].y, -50.0f);

    CEnt& empty = Group(ENT_REGIMENT, 1000.0f, 1000.0f);
    EXPECT_EQ(G(empty).DeploymentGraph(), nullptr);
}

namespace
{
// A straight road along y = 50000 from x 40000 through a bend at 60000 to a dead end at 80000,
// a point every 100, filed in the logic grid.
class GroupRoad : public GroupWorld
{
protected:
    // Loads a small network through the real file format, then replaces the points of its edges so
    // that the distances in the tests come out in round numbers.
    GroupRoad()
    {
        std::vector<TRoadsFileNode> nodes = {{{40000.0f, kRoadY, 0.0f}, "West", "CROSSROAD"},
                                             {{60000.0f, kRoadY, 0.0f}, "Bend", "CROSSROAD"},
                                             {{80000.0f, kRoadY, 0.0f}, "East", "CROSSROAD"}};
        w.world.roads = std::make_unique<CRoadNetwork>();
        LoadRoadsFromBytes(*w.world.roads, EncodeRoadsFile(1, nodes, {{0, 1}, {1, 2}}), nullptr);
        for (const auto& edge : w.world.roads->Edges())
        {
            // Fills each edge from its a end to its b end, both included, which is 201 points for
            // 20000. The loop only runs if a lies west of b, as it does with the edges {0, 1} and
            // {1, 2}.
            edge->points.clear();
            for (float x = edge->a->position.x; x <= edge->b->position.x; x += 100.0f)
                edge->points.push_back({x, kRoadY, 0.0f});
        }
        // The filing comes last, because the grid has to be given the new points and not those
        // made by the loader.
        const CRoadLogicSource source(*w.world.roads);
        w.world.logicGrid->FileRoadNodes(source);
        w.world.logicGrid->FileRoads(source);
    }

    static constexpr float kRoadY = 50000.0f;
};
} // namespace

// The column is laid along the road around its point nearest the goal, with the leader at the far
// end. Three members at 2500 need 5000 of road: around 62000 that gives 64500, 62000 and 59500.
// Near the dead end only 75200 to 80000 is left, so the spacing shrinks to 4800 / 2 = 2400.
TEST_F(GroupRoad, ARoadMoveLinesTheMembersUpAlongTheRoadThroughTheGoal)
{
    struct TCase
    {
        const char* name;
        float x, y;      // the order's goal
        float column[3]; // each member's goal on the road, leader first
    } cases[] = {
        // The stretch runs 3800 each way through the road point nearest the goal; the column,
        // 2500 apart, stands in its middle with the leader at the end away from the group.
        {"through a bend", 62000.0f, 50200.0f, {64500.0f, 62000.0f, 59500.0f}},
        // The dead end cuts the stretch to 4800: the members close up to fit it.
        {"up to a dead end", 79000.0f, 50000.0f, {80000.0f, 77600.0f, 75200.0f}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEnt& group = Group(ENT_GROUP, 60000.0f, 47000.0f);
        CEnt* units[] = {&Member(60000.0f, 47000.0f), &Member(60300.0f, 47000.0f), &Member(59700.0f, 47000.0f)};
        for (CEnt* unit : units)
            ASSERT_TRUE(G(group).AddMember(*unit));
        TOD_Command order = GroupOrder(group, CMD_MOVE, c.x, c.y);
        order.byRoad = 1;
        G(group).ReceiveOrder(order);
        for (size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            const TOD_Command* head = Head(*units[i]);
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->command, CMD_MOVE);
            EXPECT_TRUE(head->route) << "each member goes by road";
            EXPECT_FLOAT_EQ(head->position[0], c.column[i]);
            EXPECT_FLOAT_EQ(head->position[1], kRoadY);
        }
        // The entities are taken out of the grid before they are freed, so it keeps no trace of
        // them and the next case starts with an empty field. The references and pointers to them
        // are dead after the clear.
        for (CEnt* e : {&group, units[0], units[1], units[2]})
            w.world.logicGrid->RemoveEntity(*e);
        w.world.entities.clear();
    }
}

// The same column one level up: the members are regiments, each passing the order on, so the goal
// is read from their brains and not from a battalion's queue. Around 70000 the road from 68800 to
// 71200 is used, and the column of 1200 in its middle ends at 70600 and 69400.
TEST_F(GroupRoad, ADivisionsRoadMoveSpacesItsRegimentsByTheDivisionsSeparation)
{
    CEnt& division = Group(ENT_DIVISION, 60000.0f, 45000.0f);
    std::vector<int32_t> regiments;
    for (float x : {59000.0f, 61000.0f})
    {
        CEnt& regiment = Group(ENT_REGIMENT, x, 45000.0f);
        // One battalion for each regiment, enough for it to accept a move and have a target to
        // report.
        G(regiment).AdoptChildren(Ids({&Member(x, 45000.0f)}));
        regiments.push_back(regiment.Id());
    }
    G(division).AdoptChildren(regiments);
    ASSERT_EQ(G(division).Members().size(), 2u);
    TOD_Command order = GroupOrder(division, CMD_MOVE, 70000.0f, 50000.0f);
    order.byRoad = 1;
    G(division).ReceiveOrder(order);
    // 2 x 1200 - 1 of road: 1200 each way through the goal, the column 1200 long in its middle.
    const float column[] = {70600.0f, 69400.0f};
    const std::vector<CEnt*> members = G(division).Members();
    for (size_t i = 0; i < members.size(); ++i)
    {
        SCOPED_TRACE(i);
        TVec2 goal;
        ASSERT_TRUE(G(*members[i]).GetTargetPosition(goal));
        EXPECT_NEAR(goal.x, column[i], 0.5f);
        EXPECT_NEAR(goal.y, kRoadY, 0.5f);
    }
}

// The goal is 20000 from the road, so a move by road falls back to the ordinary slot rule instead
// of being dropped or sent on a long detour.
TEST_F(GroupRoad, ARoadMoveFarFromAnyRoadSendsTheMembersToTheirSlots)
{
    CEnt& group = Group(ENT_GROUP, 60000.0f, 30000.0f);
    CEnt& a = Member(60000.0f, 30000.0f);
    CEnt& b = Member(60000.0f, 33000.0f);
    for (CEnt* unit : {&a, &b})
        ASSERT_TRUE(G(group).AddMember(*unit));
    TOD_Command order = GroupOrder(group, CMD_MOVE, 62000.0f, 30000.0f);
    order.byRoad = 1;
    G(group).ReceiveOrder(order);
    for (CEnt* unit : {&a, &b})
    {
        const TOD_Command* head = Head(*unit);
        ASSERT_NE(head, nullptr);
        const TVec2 slot = CBR_Group::SlotPoint({62000.0f, 30000.0f}, {unit->position.x, unit->position.y},
                                                {group.position.x, group.position.y}, static_cast<uint32_t>(unit->Id()),
                                                6000.0f, 2500.0f);
        EXPECT_NEAR(head->position[0], slot.x, 0.5f);
        EXPECT_NEAR(head->position[1], slot.y, 0.5f);
    }
}

TEST_F(GroupWorld, AGroupOnGroundItMayNotEnterMovesOffWithItsMembers)
{
    std::vector<CEnt*> units;
    CEnt& regiment = Regiment({kTankType}, units);
    CEnt& unit = *units[0];
    // The bits stand for ground this unit may not enter. A cell is closed to it if it shares any
    // of these bits, so writing the whole mask closes the cell for certain.
    const auto mask = static_cast<uint8_t>(unit.gameEntity->GetTerrainMask());
    ASSERT_NE(mask, 0) << "the test arm may not enter some ground";
    // Cells of 100 x 100 from the origin; the cell under the regiment and its battalion is closed.
    w.world.terrainAttr = std::make_unique<CTerrainAttrMap>();
    TCellFlagGrid& grid = w.world.terrainAttr->grid;
    grid.cellWidth = grid.cellHeight = 100.0f;
    // Cells count from the origin, so x = 50000 with cells 100 wide falls in column 500. The cells
    // are stored row by row, which is why the index is row times the grid size plus column.
    const auto column = static_cast<size_t>(unit.position.x / 100.0f);
    const auto row = static_cast<size_t>(unit.position.y / 100.0f);
    ASSERT_LT(row, size_t{TCellFlagGrid::kSize});
    ASSERT_LT(column, size_t{TCellFlagGrid::kSize});
    grid.cells[row * TCellFlagGrid::kSize + column] = mask;
    Tick();
    // The group looks at the ground under itself and its members in this call, so the closed cell
    // has to be in place before it.
    G(regiment).AfterCreation();
    for (const CEnt* e : {&regiment, &unit})
    {
        EXPECT_EQ(grid.GetByteAt(e->position.x, e->position.y) & mask, 0) << e->kind;
        // A neighbouring cell of 100 lies within 200 of the old place, so a search that jumped
        // further than needed would fail.
        EXPECT_LT(std::hypot(e->position.x - 50000.0f, e->position.y - 50000.0f), 200.0f) << "the next free cell";
    }
}

// A release searches the members after the leader for the first one not detached and swaps it to
// the front. With units[1] detached the lead goes to units[2]. With both detached there is nobody
// to take over, so the release is refused and the list stays as it was.
TEST_F(GroupWorld, AReleasedLeaderHandsTheLeadToTheFirstMemberStillInFormation)
{
    struct TCase
    {
        const char* name;
        bool detached[2]; // the second and third members
        bool released;
        size_t newLeader; // index into the members as they joined
    } cases[] = {
        {"the next member leads", {false, false}, true, 1},
        {"a detached member is passed over", {true, false}, true, 2},
        {"with every other member detached the leader keeps the lead", {true, true}, false, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CEnt*> units;
        CEnt& regiment = Regiment({kTankType, kInfantryType, kEngineerType}, units);
        for (size_t i = 0; i < 2; ++i)
            if (c.detached[i])
                Brain(*units[i + 1]).state.formationMode = FORMATION_DETACHED;
        EXPECT_EQ(BattalionPartners().ReleaseFromGroup(Brain(*units[0])), c.released);
        EXPECT_EQ(G(regiment).MemberIds().front(), units[c.newLeader]->Id());
        for (size_t i = 0; i < units.size(); ++i)
            EXPECT_EQ(Brain(*units[i]).state.ledByGroup, i == c.newLeader ? 1 : 0) << i;
    }
}
