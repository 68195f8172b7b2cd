// The game entities of groups, bridges, bunkers, minefields, airfields, air groups and scouts:
// a group sums up its members (only those that march with it count for speed and firepower), a
// division or regiment is seen while one of its battalions is, a regiment names its formation ("<INVALID>" outside the
// table), a bridge's deck lies level between its ends and follows the side of its ground, a minefield's density stays
// within 0..1 and a field cleared to nothing leaves play once, an airfield never has more paratroopers than its side
// has left and never fewer than none, and every kind's saved block comes back whole while a damaged one fails the load
// without harm.
#include "EntFixture.h"

#include "Game/DominationGrid.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/GE_AirGroup.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/GE_Bridge.h"
#include "Game/Ent/GE_Bunker.h"
#include "Game/Ent/GE_Explorer.h"
#include "Game/Ent/GE_Group.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/FortressList.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"
#include "Interface/DeployGraphLayout.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using EntTest::EntFixture;

// A member whose numbers the test sets.
class CFakeMember final : public CGameEntity
{
public:
    explicit CFakeMember(CEnt* ownerEnt) : CGameEntity(ownerEnt) {}
    float GetSpeed() const override { return speed; }
    // The test sees through this what the group does with a member's effectiveness: it comes back
    // as the mean over the members, while firepower from GetValueB() comes back as a sum.
    float GetValueA() const override { return effectiveness; }
    float GetValueB() const override { return firepower; }
    uint32_t GetTerrainMask() const override { return mask; }

    float speed = 0.0f, effectiveness = 0.0f, firepower = 0.0f;
    uint32_t mask = 0;
};

// The group brain as the group sees it.
class CFakeGroupBrain final : public IGroupBrainLink
{
public:
    // The list is handed over as the test wrote it, null entries and destroyed units included, so
    // that skipping them is left to the group under test.
    void ListMembers(std::vector<CEnt*>& out) const override { out = members; }
    int32_t FormationIndex() const override { return formation; }
    float DeploymentDistance() const override { return distance; }
    // The address of the brain's own graph goes out, not a copy, so a test can compare pointers to
    // see that the group passes it on untouched.
    const TItfDeployGraph* DeploymentGraph() const override { return &graph; }

    std::vector<CEnt*> members;
    // The index is deliberately unchecked here: tests set 7, -1 or 1000 to see how the group deals
    // with values outside its table.
    int32_t formation = -1;
    float distance = 0.0f;
    TItfDeployGraph graph;
};

// A brain that reports a fixed state value.
class CStateBrain final : public CBrain
{
public:
    explicit CStateBrain(int32_t value) : m_value(value) {}
    // The tests use 0 for a brain at rest and 2 for a busy one.
    int32_t StateValue() const override { return m_value; }

private:
    int32_t m_value;
};

class OtherEnts : public EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        // Each entry is KEY;Text closed by CRLF. BATTALION and BATTALIONS are separate keys
        // because the count text switches between them: "1 Battalion", but "3 Battalions". The key
        // of the column formation is AHEAD, so the expected text "Column" comes from that entry.
        m_strings.ParseTranslatedStrings("DIVISION;Division\r\nREGIMENT;Regiment\r\nBATTALION;Battalion\r\n"
                                         "BATTALIONS;Battalions\r\nVANGUARD;Vanguard\r\nDEFENSE;Defence\r\n"
                                         "OFFENSE;Offence\r\nAHEAD;Column\r\nSQUARE;Square\r\nSUPPORT;Support\r\n"
                                         "CUSTOM;Custom\r\n");
    }

    // A member of `kind` with its numbers; a battalion stands to its group in formation `mode`.
    CEnt* Member(int32_t kind, float speed, float effectiveness, float firepower, uint32_t mask,
                 int32_t mode = FORMATION_REGIMENT, int32_t unitType = -1)
    {
        // The kind's name gives the script name, so ENT_REGIMENT places "K_REGIMENT". A failed
        // placing gives null, which the callers that need a real unit assert on.
        CEnt* member = Place(std::string("K_") + EntKindName(kind));
        if (!member)
            return nullptr;
        auto fake = std::make_unique<CFakeMember>(member);
        fake->speed = speed;
        fake->effectiveness = effectiveness;
        fake->firepower = firepower;
        fake->mask = mask;
        fake->unitType = unitType;
        // The fake replaces the rules that placing made, but the entity keeps its brain. That
        // matters for the next step, since the formation mode is read from the battalion's brain
        // and not from its rules. For a member whose brain is no CBR_Battalion, `mode` is silently
        // ignored.
        member->gameEntity = std::move(fake);
        if (auto* brain = dynamic_cast<CBR_Battalion*>(member->brain.get()))
            brain->state.formationMode = mode;
        return member;
    }

    // A group entity of `kind` whose members come from `brain`.
    CGE_Group& Group(int32_t kind, const CFakeGroupBrain& brain)
    {
        CEnt* group = Place(std::string("K_") + EntKindName(kind));
        EXPECT_NE(group, nullptr);
        // The cast is to a reference, so an entity whose rules are no CGE_Group throws here
        // instead of giving a null that fails later.
        auto& rules = dynamic_cast<CGE_Group&>(*group->gameEntity);
        // The group keeps the address and reads the brain anew at each question: tests change the
        // brain's formation afterwards and expect a new answer. The brain must therefore outlive
        // the questions put to the group.
        rules.SetBrainLink(&brain);
        return rules;
    }

    static std::string Ask(const CGameEntity& entity, int32_t item, int32_t* answered = nullptr)
    {
        TInfoTextRequest request;
        request.item = item;
        // The text is returned even when the entity reports 0 for "not answered". Tests rely on
        // this, because some kinds fill in a default text and still decline; pass `answered` to
        // tell the two apart.
        const int32_t result = entity.GetInfoText(request);
        if (answered)
            *answered = result;
        return request.text;
    }
};

TEST_F(OtherEnts, TheFactoryMakesEachKindsClass)
{
    struct TCase
    {
        int32_t kind;
        // The lambdas return the cast pointer, which std::function turns into a bool: null,
        // whether from a wrong class or from a factory that made nothing, counts as false.
        std::function<bool(const CGameEntity*)> is;
    } cases[] = {
        {ENT_GROUP, [](auto* e) { return dynamic_cast<const CGE_Group*>(e); }},
        {ENT_DIVISION, [](auto* e) { return dynamic_cast<const CGE_Group*>(e); }},
        {ENT_REGIMENT, [](auto* e) { return dynamic_cast<const CGE_Group*>(e); }},
        {ENT_BRIDGE_LIGHT, [](auto* e) { return dynamic_cast<const CGE_Bridge*>(e); }},
        {ENT_BRIDGE_HEAVY, [](auto* e) { return dynamic_cast<const CGE_Bridge*>(e); }},
        {ENT_AIRFIELD, [](auto* e) { return dynamic_cast<const CGE_Airfield*>(e); }},
        {ENT_BUNKER, [](auto* e) { return dynamic_cast<const CGE_Bunker*>(e); }},
        {ENT_MINEFIELD, [](auto* e) { return dynamic_cast<const CGE_Minefield*>(e); }},
        {ENT_AIRGROUP, [](auto* e) { return dynamic_cast<const CGE_AirGroup*>(e); }},
        {ENT_EXPLORER, [](auto* e) { return dynamic_cast<const CGE_Explorer*>(e); }},
    };
    for (const TCase& c : cases)
    {
        const std::unique_ptr<CGameEntity> made = CGameEntity::Create(c.kind);
        EXPECT_TRUE(c.is(made.get())) << EntKindName(c.kind);
    }
}

TEST_F(OtherEnts, AGroupSumsUpItsMembersAndOnlyMarchingOnesHoldItBack)
{
    struct TMemberSpec
    {
        int32_t kind;
        float speed, effectiveness, firepower;
        uint32_t mask;
        // The mode decides whether a battalion marches with the group. It reaches a battalion's
        // brain only, so the FORMATION_INDEPENDENT given to the regiment member below has no
        // effect and that member still counts.
        int32_t mode;
    };
    struct TCase
    {
        const char* name;
        std::vector<TMemberSpec> members;
        // Speed is the lowest and firepower the sum over those that march along; effectiveness is
        // the mean over every member. In the third case speed is min(5, 3) = 3, the independent
        // battalion's 1 being ignored, firepower is 10 + 2 = 12, and effectiveness is (0.9 + 0.6 +
        // 0.3) / 3 = 0.6. With members of whom none marches, speed stays at the largest float, the
        // start of the search for a minimum; with no members at all it is 0.
        float speed, effectiveness, firepower;
        // The mask joins the bits of the members that march along: 0x40 | 0x04 = 0x44 in the third
        // case, where the independent battalion's 0x08 stays out, and 0x40 | 0x08 = 0x48 in the
        // fourth.
        uint32_t mask;
    } cases[] = {
        {"NoMembers", {}, 0.0f, 0.0f, 0.0f, 0},
        {"NoMemberCounts",
         {{ENT_BATTALION, 4.0f, 0.5f, 30.0f, 0x40, FORMATION_INDEPENDENT},
          {ENT_BATTALION, 6.0f, 1.0f, 50.0f, 0x08, FORMATION_DETACHED}},
         3.4028235e38f,
         0.75f,
         0.0f,
         0},
        {"MarchingBattalionsAndAnotherKindCount",
         {{ENT_BATTALION, 5.0f, 0.9f, 10.0f, 0x40, FORMATION_REGIMENT},
          {ENT_REGIMENT, 3.0f, 0.6f, 2.0f, 0x04, FORMATION_INDEPENDENT},
          {ENT_BATTALION, 1.0f, 0.3f, 100.0f, 0x08, FORMATION_INDEPENDENT}},
         3.0f,
         0.6f,
         12.0f,
         0x44},
        // A battalion in a group's formation walks at the group's speed: it holds the group back.
        {"BattalionsInAGroupsFormationCount",
         {{ENT_BATTALION, 7.0f, 1.0f, 4.0f, 0x40, FORMATION_OTHER_GROUP},
          {ENT_BATTALION, 2.0f, 0.5f, 6.0f, 0x08, FORMATION_OTHER_GROUP}},
         2.0f,
         0.75f,
         10.0f,
         0x48},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeGroupBrain brain;
        for (const TMemberSpec& m : c.members)
            brain.members.push_back(Member(m.kind, m.speed, m.effectiveness, m.firepower, m.mask, m.mode));
        const CGE_Group& group = Group(ENT_REGIMENT, brain);
        // Exact comparison fits here because the lowest speed is one of the given numbers
        // unchanged, while the mean and the sum below may carry rounding.
        EXPECT_EQ(group.GetSpeed(), c.speed);
        EXPECT_FLOAT_EQ(group.GetValueA(), c.effectiveness);
        EXPECT_FLOAT_EQ(group.GetValueB(), c.firepower);
        EXPECT_EQ(group.GetTerrainMask(), c.mask);
    }
}

// The walk under a group meets its members first, then the units placed under it, going down
// through a regiment's own members; a battalion met twice (under two parents, or both a member
// and a child) is listed once, and a destroyed one not at all.
TEST_F(OtherEnts, AGroupListsEachBattalionUnderItOnceMembersFirst)
{
    CEnt* a = Member(ENT_BATTALION, 1.0f, 1.0f, 1.0f, 0);
    CEnt* b = Member(ENT_BATTALION, 1.0f, 1.0f, 1.0f, 0);
    CEnt* c = Member(ENT_BATTALION, 1.0f, 1.0f, 1.0f, 0);
    CEnt* d = Member(ENT_BATTALION, 1.0f, 1.0f, 1.0f, 0);
    CEnt* gone = Member(ENT_BATTALION, 1.0f, 1.0f, 1.0f, 0);
    ASSERT_TRUE(a && b && c && d && gone);
    gone->gameEntity->destroyed = 1;
    CFakeGroupBrain regimentBrain;
    // The null in the middle checks that the walk steps over an empty entry and still reaches b
    // behind it.
    regimentBrain.members = {c, nullptr, b};
    CEnt* regiment = Group(ENT_REGIMENT, regimentBrain).owner;
    CFakeGroupBrain divisionBrain;
    divisionBrain.members = {a, regiment, b, gone};
    CGE_Group& division = Group(ENT_DIVISION, divisionBrain);
    // Of these children only d is new; a and the regiment were already met as members and `gone`
    // is destroyed. Without this list d would not be found at all.
    division.owner->childIds = {d->Id(), a->Id(), gone->Id(), regiment->Id()};

    // The walk goes a, then into the regiment for c and b, then meets b again and `gone`, which
    // add nothing, and last the children, which add d. The order is part of the result: b stands
    // after c because the regiment precedes it among the members.
    EXPECT_EQ(division.Battalions(), (std::vector<const CEnt*>{a, c, b, d}));
    // Members() gives the brain's list as it is: the regiment stays one entry and the destroyed
    // battalion stays in. Leaving out the destroyed is the work of Battalions().
    EXPECT_EQ(division.Members(), (std::vector<CEnt*>{a, regiment, b, gone}));
    EXPECT_EQ(Group(ENT_REGIMENT, regimentBrain).Battalions(), (std::vector<const CEnt*>{c, b}));
}

TEST_F(OtherEnts, WithoutABrainTheGroupsMembersAreItsLivingChildren)
{
    // No SetBrainLink() call follows, so the group has to find its members through the child ids
    // that the nested script gave it.
    CEnt* regiment = Unit("{ .UNIT \"K_REGIMENT\" .CHILDS ( { .UNIT \"K_BATTALION\" .POS ( 100.0 200.0 ) } "
                          "{ .UNIT \"K_BATTALION\" .POS ( 300.0 200.0 ) } { .UNIT \"K_BATTALION\" .POS ( 500.0 "
                          "200.0 ) } ) }");
    ASSERT_NE(regiment, nullptr);
    const auto& group = dynamic_cast<const CGE_Group&>(*regiment->gameEntity);
    EXPECT_EQ(group.Members().size(), 3u);
    EXPECT_EQ(Ask(group, INFO_NUM_BATTALIONS), "3 Battalions");

    // A child deleted from the world is no member any more.
    const int32_t goneId = regiment->childIds[1];
    // Erasing the entry destroys the entity but leaves its id in the regiment's childIds. The
    // group must look each id up in the world and drop those that lead nowhere, or the count would
    // stay at 3.
    m_world->entities.remove_if([&](const std::unique_ptr<CEnt>& e) { return e->Id() == goneId; });
    EXPECT_EQ(group.Members().size(), 2u);
    // Index 2 still names the third battalion, because the id of the one removed before was not
    // taken out of the list. One living child remains, so the text changes to the singular.
    m_world->entities.remove_if([&](const std::unique_ptr<CEnt>& e) { return e->Id() == regiment->childIds[2]; });
    EXPECT_EQ(Ask(group, INFO_NUM_BATTALIONS), "1 Battalion");
}

// A division and its regiment are seen exactly while one of their battalions in play is: an
// enemy's hide under the fog of war with their units and show with them; without the fog, and for
// the player's own, their looks never hide.
TEST_F(OtherEnts, ADivisionAndItsRegimentAreSeenWhileOneOfTheirBattalionsIs)
{
    struct TCase
    {
        const char* faction;
        uint8_t fog;
        // This covers the looks alone. Whether the group counts as unspotted follows its
        // battalions in all three cases; the looks hide only for the enemy under the fog.
        uint8_t hiddenWhileUnseen;
    } cases[] = {{"Axis", 1, 1}, {"Axis", 0, 0}, {"Allies", 1, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.faction) + (c.fog ? " under the fog of war" : " without it"));
        m_setup.profile.enemyFog = c.fog;
        const std::string faction = std::string(".FACTION \"") + c.faction + "\"";
        // The side is part of the script, so the three scripts are written anew for each case
        // before the units are made from them.
        WriteScript("S_DIVISION", "DIVISION", faction);
        WriteScript("S_REGIMENT", "REGIMENT", faction);
        WriteScript("S_BATTALION", "BATTALION", faction);
        CEnt* division = Unit("{ .UNIT \"S_DIVISION\" .CHILDS ( { .UNIT \"S_REGIMENT\" .CHILDS ( { .UNIT "
                              "\"S_BATTALION\" .POS ( 100.0 200.0 ) } { .UNIT \"S_BATTALION\" .POS ( 300.0 200.0 ) "
                              "} ) } ) }");
        ASSERT_NE(division, nullptr);
        ASSERT_EQ(division->childIds.size(), 1u);
        CEnt* regiment = ById(division->childIds[0]);
        ASSERT_NE(regiment, nullptr);
        ASSERT_EQ(regiment->childIds.size(), 2u);
        CGameEntity& first = *ById(regiment->childIds[0])->gameEntity;
        CGameEntity& second = *ById(regiment->childIds[1])->gameEntity;
        // The order runs from the bottom up: battalions first, then the regiment, then the
        // division. A change in a battalion's sighting is therefore already settled when the
        // groups above are updated, and one tick is enough for the checks below.
        const auto tick = [&]
        {
            first.Update();
            second.Update();
            regiment->gameEntity->Update();
            division->gameEntity->Update();
        };
        const auto expectSeen = [&](bool seen, const char* when)
        {
            for (const CEnt* group : {division, regiment})
            {
                // `unspotted` is compared in every case, also where nothing is hidden. For the
                // Allied division, for example, it is 1 at the start although Hidden() stays
                // false.
                EXPECT_EQ(group->gameEntity->unspotted, seen ? 0 : 1) << EntKindName(group->kind) << ", " << when;
                EXPECT_EQ(group->reprCtr->Hidden(), !seen && c.hiddenWhileUnseen)
                    << EntKindName(group->kind) << ", " << when;
            }
        };
        tick();
        expectSeen(false, "no battalion seen");
        // After this call the battalion counts as seen, which is the state the next tick has to
        // carry up to both groups.
        second.ResetDiscovery();
        tick();
        expectSeen(true, "one battalion seen");
        // Its sighting is still fresh at this point, so the groups can go unseen again only if a
        // destroyed battalion is left out of the check.
        second.destroyed = 1;
        tick();
        expectSeen(false, "the seen battalion destroyed");
        first.ResetDiscovery();
        tick();
        expectSeen(true, "the other one seen");
        // Setting the time to zero stands for a sighting that has run out. The other battalion is
        // already destroyed, so nothing else keeps the groups in view.
        first.spottedTime = 0.0f;
        tick();
        expectSeen(false, "its sighting ran out");
    }
}

TEST_F(OtherEnts, TheCountsForScoreBytePassesToEveryMember)
{
    CFakeGroupBrain brain;
    // One member is independent and one marches with the regiment. Both must get the byte, unlike
    // speed and firepower, where an independent battalion is passed over.
    brain.members = {Member(ENT_BATTALION, 1, 1, 1, 0, FORMATION_INDEPENDENT), Member(ENT_BATTALION, 1, 1, 1, 0)};
    CGE_Group& group = Group(ENT_GROUP, brain);
    group.SetFlag22(1);
    EXPECT_EQ(group.flag22, 1);
    for (const CEnt* member : brain.members)
        EXPECT_EQ(member->gameEntity->flag22, 1);
}

TEST_F(OtherEnts, ARegimentNamesItsFormationAndAnIndexOutsideTheTableIsInvalid)
{
    struct TCase
    {
        int32_t formation;
        const char* name;
        // Formation 6 has a name but none of the asked items, so, like the indices outside the
        // table, it must leave all six at "0".
        int32_t deployItem; // the DEPLOY_* item that is on, or -1
    } cases[] = {
        {0, "Vanguard", INFO_DEPLOY_VANGUARD},
        {1, "Defence", INFO_DEPLOY_DEFENSE},
        {2, "Offence", INFO_DEPLOY_OFFENSIVE},
        {3, "Column", INFO_DEPLOY_COLUMN},
        {4, "Square", INFO_DEPLOY_SQUARE},
        {5, "Support", INFO_DEPLOY_SUPPORT},
        {6, "Custom", -1},
        {7, "<INVALID>", -1},
        {-1, "<INVALID>", -1},
        {1000, "<INVALID>", -1},
    };
    // Each item is asked in each case, so the test also catches two items being on together, not
    // just the expected one being off.
    const int32_t deployItems[] = {INFO_DEPLOY_SQUARE,   INFO_DEPLOY_COLUMN,    INFO_DEPLOY_DEFENSE,
                                   INFO_DEPLOY_VANGUARD, INFO_DEPLOY_OFFENSIVE, INFO_DEPLOY_SUPPORT};
    CFakeGroupBrain brain;
    const CGE_Group& regiment = Group(ENT_REGIMENT, brain);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.formation);
        // The same regiment serves for all cases; changing the brain is enough, since the group
        // reads the formation at the time of the question.
        brain.formation = c.formation;
        int32_t answered = 0;
        EXPECT_EQ(Ask(regiment, INFO_DEPLOYMENT, &answered), c.name);
        // An index outside the table still counts as answered: "<INVALID>" is a proper reply and
        // not a refusal.
        EXPECT_EQ(answered, 1);
        // The raw number is passed through without a range check, so index 1000 reads "1000" here
        // while its name is "<INVALID>".
        EXPECT_EQ(Ask(regiment, INFO_DEPLOY_TYPE), std::to_string(c.formation));
        for (int32_t item : deployItems)
            EXPECT_EQ(Ask(regiment, item), item == c.deployItem ? "1" : "0") << item;
    }
}

TEST_F(OtherEnts, OnlyRegimentsAnswerTheFormationItems)
{
    CFakeGroupBrain brain;
    // The other kinds get the same brain with a real formation, distance and graph, so their
    // refusal below comes from their kind and not from missing data.
    brain.formation = FORMATION_SQUARE;
    brain.distance = 250.0f;
    const CGE_Group& regiment = Group(ENT_REGIMENT, brain);
    for (int32_t kind : {ENT_GROUP, ENT_DIVISION})
    {
        SCOPED_TRACE(EntKindName(kind));
        const CGE_Group& other = Group(kind, brain);
        int32_t answered = -1;
        Ask(other, INFO_DEPLOYMENT, &answered);
        EXPECT_EQ(answered, 0);
        // The text holds a default although the result is 0: "1.000" and not the brain's 250. A
        // caller must go by the result, since the text alone looks like an answer. The type below
        // does the same with "-1".
        EXPECT_EQ(Ask(other, INFO_DEPLOY_DIST, &answered), "1.000");
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(Ask(other, INFO_DEPLOY_TYPE, &answered), "-1");
        EXPECT_EQ(answered, 0);
        // The brain does stand in the square formation, so the "0" shows that a group or division
        // does not consult it for this item.
        EXPECT_EQ(Ask(other, INFO_DEPLOY_SQUARE), "0");
        TInfoTextRequest graph;
        graph.item = INFO_DEPLOY_GRAPH;
        EXPECT_EQ(other.GetInfoText(graph), 0);
    }
    EXPECT_EQ(Ask(regiment, INFO_DEPLOY_DIST), "250.000");
    TInfoTextRequest graph;
    graph.item = INFO_DEPLOY_GRAPH;
    EXPECT_EQ(regiment.GetInfoText(graph), 1);
    // The graph comes back as a pointer to the brain's own object, so it is valid just as long as
    // that brain lives.
    EXPECT_EQ(graph.deployGraph, &brain.graph);
}

TEST_F(OtherEnts, GroupsAndRegimentsTellWhichArmsTheirBattalionsBring)
{
    struct TCase
    {
        int32_t kind;
        // These are the unit types of the member battalions. One battalion is enough to raise a
        // flag: {3, 3} raises none, {0, 3} raises artillery, and {0, 2, 6} raises all three at
        // once. The flags are independent of each other.
        std::vector<int32_t> types;
        const char* artillery;
        const char* tanks;
        const char* engineers;
    } cases[] = {
        {ENT_REGIMENT, {3, 3}, "0", "0", "0"}, {ENT_REGIMENT, {0, 3}, "1", "0", "0"},
        {ENT_GROUP, {8}, "0", "1", "0"},       {ENT_GROUP, {10, 2}, "0", "1", "1"},
        {ENT_REGIMENT, {9, 6}, "0", "1", "0"}, {ENT_DIVISION, {0, 2, 6}, "1", "1", "1"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << EntKindName(c.kind) << " " << c.types.size());
        CFakeGroupBrain brain;
        for (int32_t type : c.types)
            brain.members.push_back(Member(ENT_BATTALION, 1, 1, 1, 0, FORMATION_REGIMENT, type));
        const CGE_Group& group = Group(c.kind, brain);
        EXPECT_EQ(Ask(group, INFO_CHILDSHAVE_ARTILLERY), c.artillery);
        EXPECT_EQ(Ask(group, INFO_CHILDSHAVE_TANKS), c.tanks);
        EXPECT_EQ(Ask(group, INFO_CHILDSHAVE_ENGINEERS), c.engineers);
    }
}

class OtherEntsOnGround : public OtherEnts
{
protected:
    void SetUp() override
    {
        OtherEnts::SetUp();
        // The map is not handed to anyone, yet a bridge takes its height from the ground when it
        // is initialised. The map must therefore be complete before the first bridge is made, with
        // the tiles created before they are filled.
        m_map = std::make_unique<CTerrainMap>();
        m_map->CreateTiles();
        // Two tiles of different heights meet at x = 50000: a bridge across the seam has one end
        // on each.
        m_map->Tile(0, 0)->Fill(100.0f);
        m_map->Tile(1, 0)->Fill(300.0f);
    }
    void TearDown() override
    {
        // The map goes before the base fixture is taken down, the reverse of the order in SetUp().
        m_map.reset();
        OtherEnts::TearDown();
    }
    CEnt* Bridge(const char* script, float x, float y, float angle)
    {
        auto entity = std::make_unique<CEnt>();
        // Init() runs before the world gets the entity, so a bridge that fails to initialise is
        // freed on return and never appears in the world's list.
        if (entity->Init(script, angle, SIDE_NEUTRAL, 8, x, y) != 0)
            return nullptr;
        m_world->entities.push_back(std::move(entity));
        // The world owns the bridge; the returned pointer is for looking at it and must not be
        // deleted.
        return m_world->entities.back().get();
    }

    std::unique_ptr<CTerrainMap> m_map;
};

TEST_F(OtherEntsOnGround, ABridgesDeckLiesBetweenItsEndsAndALightOneSitsLower)
{
    const float x = 50000.0f, y = 20000.0f;
    // At angle 0 the bridge runs along x, so its ends lie 175 to each side of the seam, one on
    // each tile. If they read the plain fill heights of 100 and 300, the deck lies at 200 and the
    // light bridge at 165.
    const float ends = (m_map->GroundHeightAt(x - 175.0f, y) + m_map->GroundHeightAt(x + 175.0f, y)) * 0.5f;
    // If the ground in the middle had the same height as the mean of the ends, the test could not
    // tell the two ways of finding the deck's height apart, so it stops here in that case.
    ASSERT_NE(ends, m_map->GroundHeightAt(x, y));
    CEnt* heavy = Bridge("K_BRIDGE_HEAVY", x, y, 0.0f);
    CEnt* light = Bridge("K_BRIDGE_LIGHT", x, y, 0.0f);
    ASSERT_NE(heavy, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(heavy->position.z, ends);
    EXPECT_FLOAT_EQ(light->position.z, heavy->position.z - 35.0f);
    // Turned across the seam's direction, both ends stand on the same tile.
    CEnt* along = Bridge("K_BRIDGE_HEAVY", 40000.0f, y, 1.5707964f);
    // The angle is a quarter turn rounded to a float, so the ends do not lie on the line exactly;
    // the small tolerance allows for that.
    EXPECT_NEAR(along->position.z, m_map->GroundHeightAt(40000.0f, y), 0.01f);
    EXPECT_EQ(heavy->gameEntity->integrity, 200.0f);
    EXPECT_EQ(heavy->gameEntity->maxIntegrity, 200.0f);
}

TEST_F(OtherEnts, BridgesBunkersAndScoutsCanBeUsedWhileStandingAndAtRest)
{
    struct TCase
    {
        const char* name;
        uint8_t destroyed;
        // A missing brain counts as being at rest, so it is a case of its own and not the same as
        // a brain with state 0.
        int32_t brainState; // -1: no brain
        bool usable;
    } cases[] = {
        {"StandingNoBrain", 0, -1, true},
        {"StandingAtRest", 0, 0, true},
        {"StandingBusy", 0, 2, false},
        {"Destroyed", 1, 0, false},
    };
    for (const char* script : {"K_BRIDGE_LIGHT", "K_BRIDGE_HEAVY", "K_BUNKER", "K_EXPLORER"})
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << script << " " << c.name);
            CEnt* entity = Place(script);
            ASSERT_NE(entity, nullptr);
            // Placing may have given the entity a brain of its own; it is dropped first so that
            // the -1 case really runs without one.
            entity->brain.reset();
            if (c.brainState >= 0)
                entity->brain = std::make_unique<CStateBrain>(c.brainState);
            entity->gameEntity->destroyed = c.destroyed;
            // Go by the result and not by the name: IsDestroyed() gives true for one of these
            // entities when it stands and its brain is absent or at rest, and false when it is
            // busy or destroyed.
            EXPECT_EQ(entity->gameEntity->IsDestroyed(), c.usable);
        }
}

TEST_F(OtherEnts, ABridgeTakesTheSideAndCountryOfTheGroundItStandsOn)
{
    // The grid has to be in the world before the bridge's Update(), which looks up the side of the
    // ground there.
    m_world->dominationGrid = std::make_unique<CDominationGrid>();
    m_world->dominationGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f}, nullptr);
    CEnt* bridge = Place("K_BRIDGE_HEAVY", 1000.0f, 2000.0f, SIDE_ALLIES);
    ASSERT_NE(bridge, nullptr);
    bridge->gameEntity->SetFaction(SIDE_ALLIES);
    // The value 7 differs from the country the cell shows, so taking over the cell's country would
    // be noticed at once.
    bridge->gameEntity->country = 7;
    int32_t column = 0, row = 0;
    ASSERT_TRUE(m_world->dominationGrid->GetCellOfPos(1000.0f, 2000.0f, column, row));
    TDominationCell& cell = *m_world->dominationGrid->Cell(column, row);

    // The cell already shows another country here. The bridge must still keep its 7, because a
    // change of side is what makes it take the country over.
    cell.side = SIDE_ALLIES;
    cell.shownCountry = 1;
    bridge->gameEntity->Update();
    EXPECT_EQ(bridge->gameEntity->country, 7); // same side: nothing changes

    cell.side = SIDE_AXIS;
    bridge->gameEntity->Update();
    EXPECT_EQ(bridge->gameEntity->side, SIDE_AXIS);
    EXPECT_EQ(bridge->gameEntity->country, 1);
    // The cell's shown country was still 1 from before, so side and country change together; the
    // mark for the local side has to be cleared in the same step.
    EXPECT_EQ(bridge->gameEntity->ownSide, 0);
}

TEST_F(OtherEnts, ABunkerRaisesItsFortressZoneAndStandsAtFullIntegrity)
{
    // The list must exist before the bunkers are placed, because each adds its zone while being
    // placed.
    m_world->fortressZones = std::make_unique<CFortressList>(m_world->logicGrid.get());
    WriteScript("B_FORT", "BUNKER", ".FORTRESS_VAL 40.0 .FORTRESS_RAD 600.0");
    CEnt* plain = Place("K_BUNKER", 20000.0f, 20000.0f);
    CEnt* bunker = Place("B_FORT", 5000.0f, 6000.0f);
    ASSERT_NE(bunker, nullptr);
    const auto& rules = dynamic_cast<const CGE_Bunker&>(*bunker->gameEntity);
    ASSERT_EQ(m_world->fortressZones->Count(), 2u);
    // The indices follow the order of placing: the plain bunker came first and holds 0, the
    // scripted one holds 1. The index is how a bunker finds its own zone again.
    EXPECT_EQ(dynamic_cast<const CGE_Bunker&>(*plain->gameEntity).zoneIndex, 0);
    EXPECT_EQ(rules.zoneIndex, 1);
    const TFortressZone& zone = m_world->fortressZones->Zone(1);
    EXPECT_EQ(zone.x, 5000.0f);
    EXPECT_EQ(zone.radius, 600.0f);
    EXPECT_EQ(zone.value, 40.0f);
    // The point lies 300 from the bunker, half of the radius of 600, and still has the full 40:
    // the value does not fall off on the way out to there.
    EXPECT_FLOAT_EQ(m_world->fortressZones->GetValueAt({5300.0f, 6000.0f}), 40.0f);
    EXPECT_EQ(rules.integrity, 200.0f);
    // The share is integrity over its maximum, so a new bunker at 200 of 200 reads "1.000".
    EXPECT_EQ(Ask(rules, CGameEntity::INFO_HEALTH_PERC), "1.000");
    EXPECT_EQ(Ask(rules, CGameEntity::INFO_STATE), "0");
}

TEST_F(OtherEnts, AMinefieldsDensityStaysWithinZeroAndOneAndEmptyItLeavesPlayOnce)
{
    struct TCase
    {
        // The value is cut to the range before it is judged: 1.5 is kept as 1, and -0.2 becomes 0
        // and so takes the field out of play just as an exact 0 does.
        float value;
        float density;
        bool destroyed;
    } cases[] = {
        {1.5f, 1.0f, false}, {0.4f, 0.4f, false}, {1.0f, 1.0f, false}, {-0.2f, 0.0f, true}, {0.0f, 0.0f, true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        CEnt* entity = Place("K_MINEFIELD");
        ASSERT_NE(entity, nullptr);
        m_log.clear();
        // The recording brain goes in after placing and after the log was cleared, so the log
        // holds what SetDensity() causes and nothing from the setup.
        entity->brain = std::make_unique<EntTest::CRecordingBrain>(m_log);
        auto& field = dynamic_cast<CGE_Minefield&>(*entity->gameEntity);
        field.SetDensity(c.value);
        EXPECT_EQ(field.density, c.density);
        EXPECT_EQ(field.destroyed, c.destroyed ? 1 : 0);
        // The same value again: a field already out of play must not send its brain out a second
        // time, while a living field sends nothing in either call.
        field.SetDensity(c.value);
        const auto outs = std::count(m_log.begin(), m_log.end(), "brain out");
        EXPECT_EQ(outs, c.destroyed ? 1 : 0);
    }
}

TEST_F(OtherEnts, AMinefieldsColourFollowsItsDensityAndSide)
{
    CEnt* own = Place("K_MINEFIELD", 1000.0f, 1000.0f, SIDE_ALLIES);
    CEnt* enemy = Place("K_MINEFIELD", 3000.0f, 1000.0f, SIDE_AXIS);
    for (CEnt* entity : {own, enemy})
        dynamic_cast<CGE_Minefield&>(*entity->gameEntity).SetDensity(1.0f);
    // Alpha 0.2 (51), red the density, green half of it on the local side's own fields.
    EXPECT_EQ(dynamic_cast<CGE_Minefield&>(*own->gameEntity).colour, 0x33FF7F00u);
    // An enemy field has no green at all. On the own one it is 0.5 * 255 = 127.5, cut and not
    // rounded to 127, hence 0x7F.
    EXPECT_EQ(dynamic_cast<CGE_Minefield&>(*enemy->gameEntity).colour, 0x33FF0000u);
}

TEST_F(OtherEnts, TheMapsMineFieldsTakeTheirRecordsDensity)
{
    // The second record lies outside the range: 1.7 must come in as 1, so the limit holds for
    // densities from the map too and not just for later changes.
    for (const auto& [recorded, density] : {std::pair{0.6f, 0.6f}, std::pair{1.7f, 1.0f}})
    {
        SCOPED_TRACE(recorded);
        const size_t before = m_world->entities.size();
        TMapObjectEntity object;
        object.script = "K_MINEFIELD";
        object.side = SIDE_AXIS;
        object.position = {4000.0f, 4000.0f};
        object.recordSide = SIDE_AXIS;
        object.density = recorded;
        ASSERT_EQ(m_world->CreateMapObject(object), 0);
        // Checking for exactly one new entity makes sure that the last one in the list, read
        // below, is the field just made.
        ASSERT_EQ(m_world->entities.size(), before + 1);
        const auto& field = dynamic_cast<const CGE_Minefield&>(*m_world->entities.back()->gameEntity);
        EXPECT_EQ(field.density, density);
        EXPECT_EQ(field.side, SIDE_AXIS);
    }
}

TEST_F(OtherEnts, AnAirfieldNeverHoldsMoreParatroopersThanItsSideHasLeftNorFewerThanNone)
{
    struct TCase
    {
        const char* name;
        int32_t sideTotal;
        uint32_t used;
        int32_t own;
        // The result is min(own, max(0, total - used)): 5 - 3 leaves 2, while an own count of 2
        // stays 2 although 4 are left. With 9 used of 5 the result must be 0; `used` is unsigned,
        // so a plain unsigned difference would wrap to a huge number.
        int32_t after;
    } cases[] = {
        {"NoneUsed", 5, 0, 5, 5},
        {"SomeUsed", 5, 3, 5, 2},
        {"AllUsed", 5, 5, 5, 0},
        {"MoreUsedThanTheSideHad", 5, 9, 5, 0},
        {"OwnCountBelowWhatIsLeft", 5, 1, 2, 2},
    };
    // The air groups the airfield's brain makes.
    WriteScript("AirGroup_GER", "AIRGROUP", "");
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The battle's data must be set before the airfield is placed, since the field takes its
        // counts from it then. The total for the side stands in fourth place.
        m_setup.battle.airfields[SIDE_AXIS] = TAirfieldData{3, 2, 4, c.sideTotal, 8, 900};
        // The count of used paratroopers belongs to the world and would carry over from the case
        // before, so it is cleared before the next airfield is made.
        m_world->paratroopers[SIDE_AXIS] = 0;
        CEnt* entity = Place("K_AIRFIELD", 1000.0f, 1000.0f, SIDE_AXIS);
        ASSERT_NE(entity, nullptr);
        auto& field = dynamic_cast<CGE_Airfield&>(*entity->gameEntity);
        EXPECT_EQ(field.fighters, 3);
        EXPECT_EQ(field.bombers, 2); // its air groups take their default load from what remains
        EXPECT_EQ(field.transporters, 4);
        EXPECT_EQ(field.suppliesCapacity, 900);
        EXPECT_EQ(field.paratroopers, c.sideTotal);
        EXPECT_EQ(field.areaRadius, 2500.0f);
        // The own count and the number used are changed only after the starting values were
        // checked; Update() then has to bring the two together.
        field.paratroopers = c.own;
        m_world->paratroopers[SIDE_AXIS] = c.used;
        field.Update();
        EXPECT_EQ(field.paratroopers, c.after);
    }
}

TEST_F(OtherEnts, InfoRequestsReachEachKindsAnswersThroughItsEntity)
{
    CEnt* field = Place("K_MINEFIELD");
    dynamic_cast<CGE_Minefield&>(*field->gameEntity).SetDensity(0.25f);
    TInfoTextRequest density;
    density.item = INFO_DENSITY;
    // The request travels as the message's payload and the entity writes its answer into it, so
    // `density` must stay alive until the call returns, and the text is read from it afterwards.
    SendNodeMessage(field->Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &density);
    EXPECT_STREQ(density.text, "0.250");
    // Its panel names it and shows the density as its strength.
    field->name = "Minefield";
    int32_t answered = -1;
    EXPECT_EQ(Ask(*field->gameEntity, CGameEntity::INFO_NAME, &answered), "Minefield");
    EXPECT_EQ(answered, 1);
    // A minefield has no health to show; the same item that gives integrity for a bridge gives the
    // density here.
    EXPECT_EQ(Ask(*field->gameEntity, CGameEntity::INFO_HEALTH_PERC), "0.250");

    CEnt* bridge = Place("K_BRIDGE_LIGHT");
    // With a full integrity of 200 this makes 50 / 200 = 0.25.
    bridge->gameEntity->integrity = 50.0f;
    TInfoTextRequest health;
    health.item = CGameEntity::INFO_HEALTH_PERC;
    SendNodeMessage(bridge->Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &health);
    EXPECT_STREQ(health.text, "0.250");
    EXPECT_EQ(Ask(*bridge->gameEntity, CGameEntity::INFO_ENTTYPE), "8");

    // The panel reads the same answers by the screens' data ids.
    ASSERT_NE(bridge->itfCtr, nullptr);
    // This is the third way to the same figure: the screen's data name is turned into an id, and
    // the answer comes back as a float instead of text.
    TItfMsgData request = MakeItfDataRequest(FindDataId("HEALTH_PERC"));
    bridge->itfCtr->AnswerDataRequest(request);
    EXPECT_EQ(request.data.answered, 1);
    EXPECT_FLOAT_EQ(request.data.value.f, 0.25f);

    CEnt* scout = Place("K_EXPLORER");
    auto& scoutRules = dynamic_cast<CGE_Explorer&>(*scout->gameEntity);
    scoutRules.maxHealth = 80.0f;
    scoutRules.health = 20.0f;
    EXPECT_EQ(Ask(scoutRules, CGameEntity::INFO_HEALTH_PERC), "0.250");
    EXPECT_EQ(scoutRules.GetSpeed(), 1.0f);
    // A maximum of zero must read as no health; the guard keeps the share from being divided by
    // zero.
    scoutRules.maxHealth = 0.0f;
    EXPECT_EQ(Ask(scoutRules, CGameEntity::INFO_HEALTH_PERC), "0.000");
}

// Save and load of each kind's block.
class OtherEntSaves : public OtherEnts
{
protected:
    void SaveBlock(CGameEntity& entity)
    {
        // The file has to be closed before Bytes() reads it. ASSERT_* returns from this function
        // alone, so a failure here is recorded but does not stop the calling test by itself.
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("S.DAT", nullptr, 0), 0);
        entity.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    static std::vector<uint8_t> Bytes()
    {
        std::vector<uint8_t> bytes;
        FILE* f = std::fopen("SAVED_GAMES/S.DAT", "rb");
        // `c` is an int so that a byte of 0xFF is not taken for EOF. If the file could not be
        // opened the loop does not start and the result is empty.
        for (int c; f && (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        if (f)
            std::fclose(f);
        return bytes;
    }
    static void WriteBytes(const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen("SAVED_GAMES/S.DAT", "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Loads the saved block into `entity`; whether the stream failed.
    static bool LoadInto(CGameEntity& entity)
    {
        CSaveStream in;
        // A file that cannot be opened counts as a failed load. Otherwise the verdict is the
        // stream's, asked after Load(), because that is where an entity reports a damaged block.
        if (in.OpenRead("S.DAT") != 0)
            return true;
        entity.Load(in);
        return in.Failed();
    }
    // Where a kind's own block starts: after the header and the base block.
    size_t OwnBlockStart()
    {
        // A plain CGameEntity writes the header and the base block and nothing more, so the size
        // of its file is the offset at which a derived kind's own data begins. This holds as long
        // as the base block's size does not depend on its contents.
        CGameEntity plain;
        SaveBlock(plain);
        return Bytes().size();
    }

    // One kind: how to fill it with values a load must bring back, and how to check them.
    struct TKind
    {
        int32_t kind;
        // The values differ from those of a new entity, such as 0.35 against a minefield's 1.0.
        // With equal values a load that read nothing would pass the check.
        std::function<void(CGameEntity&)> fill;
        std::function<void(const CGameEntity&)> check;
    };
    static std::vector<TKind> Kinds()
    {
        return {
            {ENT_BRIDGE_HEAVY, [](CGameEntity& e) { e.integrity = 120.0f; },
             [](const CGameEntity& e) { EXPECT_EQ(e.integrity, 120.0f); }},
            {ENT_BUNKER,
             [](CGameEntity& e)
             {
                 auto& b = dynamic_cast<CGE_Bunker&>(e);
                 b.zoneIndex = 3;
                 b.fortressValue = 40.0f;
             },
             [](const CGameEntity& e)
             {
                 const auto& b = dynamic_cast<const CGE_Bunker&>(e);
                 EXPECT_EQ(b.zoneIndex, 3);
                 EXPECT_EQ(b.fortressValue, 40.0f);
             }},
            {ENT_MINEFIELD,
             [](CGameEntity& e)
             {
                 auto& m = dynamic_cast<CGE_Minefield&>(e);
                 m.density = 0.35f;
                 m.fieldRadius = 500.0f;
             },
             [](const CGameEntity& e)
             {
                 const auto& m = dynamic_cast<const CGE_Minefield&>(e);
                 EXPECT_EQ(m.density, 0.35f);
                 EXPECT_EQ(m.fieldRadius, 500.0f);
             }},
            {ENT_AIRFIELD,
             [](CGameEntity& e)
             {
                 auto& a = dynamic_cast<CGE_Airfield&>(e);
                 a.areaRadius = 2400.0f;
                 // The nine counts are all different, 1 to 9, so two fields swapped between saving
                 // and loading would show. The check lists them in the same order and expects i +
                 // 1.
                 a.fighters = 1, a.bombers = 2, a.transporters = 3;
                 a.fightersRemaining = 4, a.bombersRemaining = 5, a.transportersRemaining = 6;
                 a.bombsCapacity = 7, a.suppliesCapacity = 8, a.paratroopers = 9;
             },
             [](const CGameEntity& e)
             {
                 const auto& a = dynamic_cast<const CGE_Airfield&>(e);
                 EXPECT_EQ(a.areaRadius, 2400.0f);
                 const int32_t counts[] = {a.fighters,          a.bombers,          a.transporters,
                                           a.fightersRemaining, a.bombersRemaining, a.transportersRemaining,
                                           a.bombsCapacity,     a.suppliesCapacity, a.paratroopers};
                 for (int32_t i = 0; i < 9; ++i)
                     EXPECT_EQ(counts[i], i + 1);
             }},
            {ENT_AIRGROUP, [](CGameEntity& e) { dynamic_cast<CGE_AirGroup&>(e).kept = 0xDEADBEEFu; },
             [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_AirGroup&>(e).kept, 0xDEADBEEFu); }},
            {ENT_EXPLORER,
             [](CGameEntity& e)
             {
                 auto& x = dynamic_cast<CGE_Explorer&>(e);
                 x.maxHealth = 80.0f;
                 x.health = 30.0f;
                 x.kept = 17;
             },
             [](const CGameEntity& e)
             {
                 const auto& x = dynamic_cast<const CGE_Explorer&>(e);
                 EXPECT_EQ(x.maxHealth, 80.0f);
                 EXPECT_EQ(x.health, 30.0f);
                 EXPECT_EQ(x.kept, 17u);
             }},
            {ENT_REGIMENT, [](CGameEntity& e) { e.values[2] = 5.0f; },
             [](const CGameEntity& e) { EXPECT_EQ(e.values[2], 5.0f); }},
        };
    }

    // The folder must be declared before the working folder, whose initialiser uses its path.
    // Members are destroyed in reverse, so the working folder is left before the temporary one
    // goes.
    TestSupport::CTempFolder m_saveFolder;
    TestSupport::CScopedWorkingFolder m_saveWorking{m_saveFolder.Path()};
};

TEST_F(OtherEntSaves, EveryKindsBlockComesBackAndSavesTheSameBytesAgain)
{
    for (const TKind& k : Kinds())
    {
        SCOPED_TRACE(EntKindName(k.kind));
        std::unique_ptr<CGameEntity> saved = CGameEntity::Create(k.kind);
        saved->side = SIDE_AXIS;
        saved->country = 1;
        k.fill(*saved);
        SaveBlock(*saved);
        const std::vector<uint8_t> first = Bytes();
        std::unique_ptr<CGameEntity> loaded = CGameEntity::Create(k.kind);
        EXPECT_FALSE(LoadInto(*loaded));
        EXPECT_EQ(loaded->side, SIDE_AXIS);
        k.check(*loaded);
        SaveBlock(*loaded);
        // Comparing the second save with the first also covers fields that no check looks at, such
        // as the country set above.
        EXPECT_EQ(Bytes(), first);
    }
}

TEST_F(OtherEntSaves, ACutBlockFailsTheLoadAtEveryLength)
{
    const size_t start = OwnBlockStart();
    for (const TKind& k : Kinds())
    {
        SCOPED_TRACE(EntKindName(k.kind));
        std::unique_ptr<CGameEntity> saved = CGameEntity::Create(k.kind);
        k.fill(*saved);
        SaveBlock(*saved);
        const std::vector<uint8_t> good = Bytes();
        // The cuts start where the kind's own data begins and end one byte short of the whole, so
        // the base block is always complete and it is the kind's own reading that has to notice
        // the end.
        for (size_t length = start; length < good.size(); ++length)
        {
            WriteBytes(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
            // A new entity for each length keeps values read in one attempt from affecting the
            // next.
            std::unique_ptr<CGameEntity> loaded = CGameEntity::Create(k.kind);
            EXPECT_TRUE(LoadInto(*loaded)) << length;
        }
    }
}

TEST_F(OtherEntSaves, ImpossibleValuesFailTheLoadAndKeepTheEntityAsItWas)
{
    // Each value replaces the u32 at `offset` bytes into the kind's own block (after its marker).
    struct TDamage
    {
        const char* name;
        int32_t kind;
        // The marker takes bytes 0 to 3, so the first field is at 4. In an airfield the radius is
        // at 4 and the nine counts begin at 8, which puts the paratroopers, the ninth, at 8 + 8 *
        // 4 = 40.
        size_t offset;
        // The floats are given as bit patterns: 0xC0000000 is -2.0, 0x7F800000 is infinity and
        // 0x7FC00000 is a NaN. For the integers 0xFFFFFFF0 is -16. NaN needs cases of its own,
        // since it makes every ordered comparison false and slips through a test for "too small or
        // too large".
        uint32_t value;
        // The expected value is that of a newly made entity and not the one filled in for saving:
        // a density of 1.0, for example, and not 0.35.
        std::function<void(const CGameEntity&)> check;
    } damages[] = {
        {"DensityAboveOne", ENT_MINEFIELD, 4, 0x40000000u /* 2.0 */,
         [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_Minefield&>(e).density, 1.0f); }},
        {"DensityNaN", ENT_MINEFIELD, 4, 0x7FC00000u,
         [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_Minefield&>(e).density, 1.0f); }},
        {"NegativeRadius", ENT_MINEFIELD, 8, 0xC0000000u,
         [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_Minefield&>(e).fieldRadius, 0.0f); }},
        {"NegativeParatroopers", ENT_AIRFIELD, 40, 0xFFFFFFF0u,
         [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_Airfield&>(e).paratroopers, 0); }},
        {"InfiniteAreaRadius", ENT_AIRFIELD, 4, 0x7F800000u,
         [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_Airfield&>(e).areaRadius, 2500.0f); }},
        {"BunkerValueNaN", ENT_BUNKER, 8, 0x7FC00000u,
         [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_Bunker&>(e).fortressValue, 0.0f); }},
        {"ZoneIndexBelowNone", ENT_BUNKER, 4, 0xFFFFFFF0u,
         [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_Bunker&>(e).zoneIndex, -1); }},
        {"ScoutHealthNaN", ENT_EXPLORER, 8, 0x7FC00000u,
         [](const CGameEntity& e) { EXPECT_EQ(dynamic_cast<const CGE_Explorer&>(e).health, 0.0f); }},
    };
    const size_t start = OwnBlockStart();
    for (const TDamage& d : damages)
    {
        SCOPED_TRACE(d.name);
        std::unique_ptr<CGameEntity> saved = CGameEntity::Create(d.kind);
        // The rest of the block holds good values, so a failed load can be put down to the one
        // field that was replaced.
        for (const TKind& k : Kinds())
            if (k.kind == d.kind)
                k.fill(*saved);
        SaveBlock(*saved);
        std::vector<uint8_t> bytes = Bytes();
        // This guards the copy below: all four bytes must lie within the saved file, or the offset
        // in the table no longer fits the block.
        ASSERT_LE(start + d.offset + 4, bytes.size());
        std::memcpy(bytes.data() + start + d.offset, &d.value, 4);
        WriteBytes(bytes);
        std::unique_ptr<CGameEntity> loaded = CGameEntity::Create(d.kind);
        EXPECT_TRUE(LoadInto(*loaded));
        d.check(*loaded);
    }
}
} // namespace
