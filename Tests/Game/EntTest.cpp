// The entity object: components by kind from its script, message routing, the update order,
// moves, naming and numbering of a battle file's units, the officer's pick, removal, the saved
// section with every component mix, and the name tables.
#include "Base/Checksum.h"
#include "Base/Dtb.h"
#include "Base/PackFile.h"
#include "Base/Random.h"
#include "EntFixture.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
using namespace EntTest;

// One kind's expectation: a flag is true where that component pointer must be non-null after Init
// and false where it must be null, so an unexpected component fails the test just as a missing one
// does.
struct TKindCase
{
    int32_t kind;
    bool motor, gameEntity, looks, vision;
};

TEST_F(EntFixture, EveryKindGetsItsComponentsFromItsScript)
{
    // K_ scripts carry the same blocks for all kinds, so a component absent here is withheld by
    // the kind and not by the script. A crossroad, for instance, has a MOTOR block in its script
    // and still gets no motor. The rows are written by hand, so a new kind needs its own row.
    const TKindCase cases[] = {
        {ENT_UNKNOWN, false, false, false, false},    {ENT_GROUP, false, true, true, false},
        {ENT_DIVISION, false, true, true, false},     {ENT_REGIMENT, false, true, true, false},
        {ENT_BATTALION, true, true, true, true},      {ENT_CITY, false, true, true, false},
        {ENT_TOWN, false, true, true, false},         {ENT_VILLAGE, false, true, true, false},
        {ENT_BRIDGE_LIGHT, false, true, true, false}, {ENT_BRIDGE_HEAVY, false, true, true, false},
        {ENT_CROSSROAD, false, false, false, false},  {ENT_HEADQUARTER, false, false, false, false},
        {ENT_BASE, false, false, false, false},       {ENT_ARSENAL, false, false, false, false},
        {ENT_SUPPLY_DEPOT, false, true, true, false}, {ENT_AIRFIELD, false, true, true, false},
        {ENT_BUNKER, false, true, true, false},       {ENT_MINEFIELD, false, true, true, false},
        {ENT_AIRGROUP, true, true, true, true},       {ENT_SUPPLY_PARCEL, false, true, true, false},
        {ENT_EXPLORER, true, true, true, true},
    };
    for (const TKindCase& c : cases)
    {
        SCOPED_TRACE(EntKindName(c.kind));
        CEnt* entity = Place(std::string("K_") + EntKindName(c.kind));
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->kind, c.kind);
        EXPECT_EQ(entity->motor != nullptr, c.motor);
        EXPECT_EQ(entity->gameEntity != nullptr, c.gameEntity);
        EXPECT_EQ(entity->reprCtr != nullptr, c.looks);
        EXPECT_EQ(entity->vision != nullptr, c.vision);
        EXPECT_EQ(entity->position.x, 1000.0f);
        if (entity->gameEntity)
            EXPECT_EQ(entity->gameEntity->owner, entity);
        // A depot is always named by its translated kind (here untranslated: the key).
        if (c.kind == ENT_SUPPLY_DEPOT)
            EXPECT_EQ(entity->name, "SUPPLY_DEPOT");
        else if (!IsUnitKind(c.kind))
            EXPECT_EQ(entity->name, "Unknown name");
    }
}

TEST_F(EntFixture, KindsGivenASideTakeIt)
{
    // Divisions, regiments, airfields, minefields and explorers take the caller's side; a city
    // keeps its script's.
    WriteScript("AxisCity", "CITY", ".FACTION \"Axis\" .COUNTRY \"GER\"");
    EXPECT_EQ(Place("K_AIRFIELD", 0, 0, SIDE_AXIS)->gameEntity->side, SIDE_AXIS);
    // 7 is the country that Place hands to Init. The minefield's script names no country, so the
    // caller's value stays.
    EXPECT_EQ(Place("K_MINEFIELD", 0, 0, SIDE_AXIS)->gameEntity->country, 7);
    // Caller and script disagree on purpose: Place passes Allies and country 7, the script says
    // Axis and GER. The expected side SIDE_AXIS and country 1 can therefore only have come from
    // the script.
    CEnt* city = Place("AxisCity", 0, 0, SIDE_ALLIES);
    EXPECT_EQ(city->gameEntity->side, SIDE_AXIS);
    EXPECT_EQ(city->gameEntity->country, 1);
    EXPECT_EQ(city->gameEntity->ownSide, 0);
}

TEST_F(EntFixture, CreationFailsOnAMissingScriptBlockOrBadKey)
{
    WriteScript("NoVision", "BATTALION", "", false);
    // The valid SIZE_FACTOR follows the bad faction so that its absence from the result shows
    // where reading stopped.
    WriteScript("BadFaction", "CITY", ".FACTION \"Martians\" .SIZE_FACTOR 300.0");
    WriteScript("BadCountry", "CITY", ".COUNTRY \"Atlantis\"");
    WriteScript("Sized", "CITY", ".MAGNITUDE \"huge\" .SIZE_FACTOR 300.0");
    EXPECT_EQ(Place("NotThere"), nullptr);
    EXPECT_EQ(Place("NoVision"), nullptr);
    // Place destroys an entity whose Init failed, so this one is held locally to let the
    // half-built state be looked at afterwards.
    CEnt bad;
    EXPECT_NE(bad.Init("BadFaction", 0.0f, 0, 7, 0.0f, 0.0f), 0);
    // The failed Init read no further than the faction.
    ASSERT_NE(bad.gameEntity, nullptr);
    EXPECT_EQ(bad.gameEntity->sizeFactor, 0.0f);
    EXPECT_EQ(Place("BadCountry"), nullptr);
    // An unknown magnitude word is no error, unlike an unknown faction or country: it falls back
    // to 1. The size factor of 300 also becomes the circle's radius and turns the circle on, while
    // K_CITY, which has no factor, keeps it off.
    CEnt* sized = Place("Sized");
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->gameEntity->magnitude, 1);
    EXPECT_EQ(sized->gameEntity->showCircle, 1);
    EXPECT_EQ(sized->gameEntity->circleRadius, 300.0f);
    EXPECT_EQ(Place("K_CITY")->gameEntity->showCircle, 0);
}

// A panel that writes the class of every message it hears into the log.
class CRecordingPanel final : public CEntItfCtr
{
public:
    explicit CRecordingPanel(TLog& log) : CEntItfCtr(EIC_UNIT), m_log(log) {}
    bool HandleMessage(TNodeMsg& msg) override
    {
        m_log.push_back("panel message " + std::to_string(msg.scope));
        return true;
    }

private:
    // Held by reference, so the log must outlive the panel. The panel belongs to an entity in the
    // fixture's world, and TearDown destroys that world while m_log still exists.
    TLog& m_log;
};

TEST_F(EntFixture, MessagesGoWhereTheirClassSays)
{
    CEnt* entity = Place("K_BATTALION");
    entity->brain = std::make_unique<CRecordingBrain>(m_log);
    entity->gameEntity = std::make_unique<CRecordingGameEntity>(m_log, entity);
    entity->itfCtr = std::make_unique<CRecordingPanel>(m_log);
    // Class 0 goes to the brain and then the panel, 1 to the brain, 2 to the panel, 3 to the game
    // entity and then the brain. 4 and -1 reach none of the three fakes. The brain and the panel
    // log the class, while the game entity logs the message's second word, which is why its entry
    // reads 7.
    for (int32_t scope : {0, 1, 2, 3, 4, -1})
        SendNodeMessage(entity->Id(), scope, MSG_SEENBYENEMY, -1, nullptr);
    EXPECT_EQ(m_log, (TLog{"brain message 0", "panel message 0", "brain message 1", "panel message 2",
                           "game entity event 7", "brain message 3"}));
    // With the panel disabled, class 0 reaches the brain alone and class 2 nobody.
    m_log.clear();
    entity->panelEnabled = 0;
    for (int32_t scope : {0, 2})
        SendNodeMessage(entity->Id(), scope, MSG_SEENBYENEMY, -1, nullptr);
    EXPECT_EQ(m_log, TLog{"brain message 0"});
}

TEST_F(EntFixture, AnInfoRequestOfClassThreeIsAnswered)
{
    CEnt* entity = Place("K_CITY");
    entity->name = "Valmont";
    TInfoTextRequest request;
    // The request lives on this stack frame and is filled in through the pointer sent along. The
    // text is checked straight after the call, so the delivery has to be finished when
    // SendNodeMessage returns.
    SendNodeMessage(entity->Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &request);
    EXPECT_STREQ(request.text, "Valmont");
    EXPECT_EQ(request.valid, 1);
    struct TItem
    {
        int32_t item;
        const char* text;
        int32_t value;
    };
    // The city was placed Allied with country 7, yet items 9 and 10 report SIDE_NEUTRAL and 8. Its
    // script names neither key, and a city does not take the caller's values.
    for (const TItem& c : {TItem{11, "UNK", 0}, TItem{12, "---", 0}, TItem{9, "", SIDE_NEUTRAL}, TItem{10, "", 8}})
    {
        TInfoTextRequest asked;
        asked.item = c.item;
        EXPECT_EQ(entity->gameEntity->GetInfoText(asked), 1);
        EXPECT_STREQ(asked.text, c.text);
        EXPECT_EQ(asked.value, c.value);
    }
    TInfoTextRequest other;
    // An item the game entity has no answer for returns 0 instead of 1, which is how a caller
    // tells the two apart.
    other.item = 40;
    EXPECT_EQ(entity->gameEntity->GetInfoText(other), 0);
}

TEST_F(EntFixture, UpdateRunsTheComponentsInOrderAndNothingOnceDestroyed)
{
    CEnt* entity = Place("K_BATTALION");
    // The real vision is taken out because no recording fake exists for it, which leaves the three
    // components whose order the log can show.
    entity->vision.reset();
    entity->brain = std::make_unique<CRecordingBrain>(m_log);
    entity->motor = std::make_unique<CRecordingMotor>(m_log);
    entity->gameEntity = std::make_unique<CRecordingGameEntity>(m_log, entity);
    entity->position = {5.0f, 6.0f, 7.0f};
    entity->Update();
    EXPECT_EQ(m_log, (TLog{"brain", "motor", "game entity"}));
    EXPECT_EQ(entity->previousPosition.y, 6.0f);

    m_log.clear();
    // This flag skips the game entity alone. The destroyed flag below silences the brain and the
    // motor as well, although it is kept on the game entity.
    entity->updateGameEntity = 0;
    entity->Update();
    EXPECT_EQ(m_log, (TLog{"brain", "motor"}));

    m_log.clear();
    entity->gameEntity->destroyed = 1;
    entity->Update();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(EntFixture, EveryMoveReplacesSyncsAndRefiles)
{
    CEnt* entity = Place("K_BATTALION");
    CEnt* other = Place("K_CITY", 4000.0f, 6000.0f);
    entity->motor = std::make_unique<CRecordingMotor>(m_log);
    // Read after Place and compared as a difference, because placing the entity may already have
    // counted. The five moves below must add exactly five.
    const uint32_t placements = entity->reprCtr->placements;
    entity->SetPosition({30000.0f, 40000.0f, 0.0f});
    EXPECT_TRUE(entity->cellRange.filed);
    // A copy, since the next move overwrites the entity's own range.
    const TEntCellRange far = entity->cellRange;
    entity->SetPositionOnGround(1000.0f, 2000.0f);
    EXPECT_LT(entity->cellRange.firstColumn, far.firstColumn);
    EXPECT_LT(entity->cellRange.firstRow, far.firstRow);
    entity->FaceEntity(*other);
    // The entity stands at (1000, 2000) and the other at (4000, 6000), so the offset is (3000,
    // 4000) and the heading atan2(4000, 3000), about 0.927 radians. Headings are thus measured
    // from the positive x axis towards positive y. The point (0, 2000) below lies straight along
    // negative x and gives pi.
    EXPECT_NEAR(entity->heading, std::atan2(4000.0f, 3000.0f), 1e-6f);
    entity->FacePoint(0.0f, 2000.0f);
    EXPECT_NEAR(entity->heading, 3.14159265f, 1e-6f);
    entity->SetAngle(0.5f);
    EXPECT_EQ(entity->heading, 0.5f);
    // The recording motor logs just its syncs here, as Update is not called: one each for
    // SetPosition, SetPositionOnGround, FaceEntity, FacePoint and SetAngle. A turn on the spot
    // syncs the motor just as a move does.
    EXPECT_EQ(m_log.size(), 5u);
    EXPECT_EQ(entity->reprCtr->placements, placements + 5);
}

TEST_F(EntFixture, ABattleFileTreeIsNumberedAndNamedFromTheTop)
{
    std::string regiments;
    for (int i = 0; i < 4; ++i)
        regiments += "{ .UNIT \"K_REGIMENT\" .CHILDS ( { .UNIT \"K_BATTALION\" .POS ( 100.0 200.0 ) } ) }";
    CEnt* division = Unit("{ .UNIT \"K_DIVISION\" .CHILDS ( " + regiments + " ) }");
    ASSERT_NE(division, nullptr);
    // A division's country is the caller's default until its script names one: unknown.
    EXPECT_EQ(division->ordinalText, "1st");
    EXPECT_EQ(division->shortName, "1st DIV");
    EXPECT_EQ(division->name, "1st Division UNK");
    ASSERT_EQ(division->childIds.size(), 4u);
    // A child's number is its parent's times ten plus its place among the children, counted from
    // one. The first division is 1, its regiments are 11 to 14, and the battalion of the first
    // regiment is 11 * 10 + 1 = 111. This relies on the numbering being reset in SetUp.
    const char* expected[] = {"11th", "12th", "13th", "14th"};
    for (size_t i = 0; i < 4; ++i)
    {
        const CEnt* regiment = ById(division->childIds[i]);
        ASSERT_NE(regiment, nullptr);
        EXPECT_EQ(regiment->ordinalText, expected[i]);
        EXPECT_EQ(regiment->shortName, std::string(expected[i]) + " REG");
        const CEnt* battalion = ById(regiment->childIds[0]);
        EXPECT_EQ(battalion->ordinal, regiment->ordinal * 10 + 1);
        EXPECT_EQ(battalion->position.x, 100.0f);
    }
    // The children joined the world's list before their parent.
    EXPECT_EQ(m_world->entities.size(), 9u);
    // One division, four regiments and four battalions make nine, so units of all three levels
    // share this one counter.
    EXPECT_EQ(g_entCounters.unitCounter, 9u);
}

TEST_F(EntFixture, AShortTextIsBothTheShortNameAndTheOrdinalText)
{
    CEnt* unit = Unit("{ .UNIT \"K_BATTALION\" .SHORT \"HQ\" .NAME \"Guard\" .OFFICER \"Maj. X\" "
                      ".SCRIPT_ID 7 .POS ( 10.0 20.0 ) .ANGLE 90.0 }");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->shortName, "HQ");
    EXPECT_EQ(unit->ordinalText, "HQ");
    // SHORT replaces the ordinal's text but not the number, which is still given out as for an
    // unnamed unit.
    EXPECT_EQ(unit->ordinal, 1);
    EXPECT_EQ(unit->name, "Guard");
    EXPECT_EQ(unit->officer, "Maj. X");
    EXPECT_EQ(unit->scriptId, 7);
    // Battle files give angles in degrees and the entity keeps radians: 90 becomes about 1.5708.
    EXPECT_NEAR(unit->heading, 1.5707963f, 1e-6f);
    EXPECT_EQ(unit->homePosition.x, 10.0f);
    EXPECT_EQ(unit->motor->standPoint[1], 20.0f);
}

TEST_F(EntFixture, ABattalionTakesItsDeployedPlaceElseItsPos)
{
    // The entry's leading 1 selects the second unit made, as units are counted from 0. The order
    // of the two Unit calls therefore matters: the first finds no entry and stays at its POS, the
    // second moves to (500, 600).
    m_setup.battle.deployments.push_back({1, DEPLOY_MOVED, 8, 500, 600});
    CEnt* first = Unit("{ .UNIT \"K_BATTALION\" .POS ( 1.0 2.0 ) }");
    CEnt* second = Unit("{ .UNIT \"K_BATTALION\" .POS ( 1.0 2.0 ) }");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->position.x, 1.0f);
    EXPECT_EQ(second->position.x, 500.0f);
    EXPECT_EQ(second->position.y, 600.0f);
    // Without a deployment a battalion needs its POS.
    EXPECT_EQ(Unit("{ .UNIT \"K_BATTALION\" }"), nullptr);
}

TEST_F(EntFixture, AFailingChildStopsItsParentAndKeepsTheChildrenBefore)
{
    // The middle child names a script that does not exist. The valid third child is there to show
    // that reading the list stops at the failure instead of skipping over it.
    EXPECT_EQ(Unit("{ .UNIT \"K_REGIMENT\" .CHILDS ( { .UNIT \"K_BATTALION\" .POS ( 1.0 2.0 ) } "
                   "{ .UNIT \"Missing\" } { .UNIT \"K_BATTALION\" .POS ( 1.0 2.0 ) } ) }"),
              nullptr);
    // Unit also returns null when the text does not parse, but then leaves this result at 0. A
    // non-zero value proves that Init itself failed.
    EXPECT_NE(m_lastResult, 0);
    // The two are the first battalion and the regiment itself, which Unit adds to the world even
    // when Init fails.
    EXPECT_EQ(m_world->entities.size(), 2u);
}

TEST_F(EntFixture, TheOfficerIsPickedBySeedAndUnknownWithoutAList)
{
    WriteScript("UsaBattalion", "BATTALION", ".COUNTRY \"USA\"");
    WriteScript("GerBattalion", "BATTALION", ".COUNTRY \"GER\"");
    WriteScript("GbBattalion", "BATTALION", ".COUNTRY \"GB\"");
    CEnt* usa = Place("UsaBattalion");
    ASSERT_NE(usa, nullptr);
    // Repeats the pick independently: a generator seeded with the entity's id, its first number
    // taken modulo the list's length. The names must match the USA list, in the same order, that
    // SetUp writes to Officers.DTB.
    CRandom pick(static_cast<uint32_t>(usa->Id()));
    const char* names[] = {"A One", "B Two", "C Three"};
    EXPECT_EQ(usa->officer, std::string("Maj. ") + names[pick.Next() % 3]);
    // The pick does not depend on what the generator held before.
    SimRandom().Seed(12345);
    const std::string first = usa->officer;
    usa->ChooseOfficerName();
    EXPECT_EQ(usa->officer, first);
    // GER's list is empty; GB has no block.
    EXPECT_EQ(Place("GerBattalion")->officer, "Unknown officer");
    EXPECT_EQ(Place("GbBattalion")->officer, "Unknown officer");
    // The path is relative to the fixture's temporary working folder. The change shows at the next
    // pick because the list is read from the file again for it.
    std::remove("DATA/WORLD/Officers.DTB");
    usa->ChooseOfficerName();
    EXPECT_EQ(usa->officer, "Unknown officer");
}

TEST_F(EntFixture, CommandsBecomeOrdersUntilABadItem)
{
    CEnt* unit = Place("K_BATTALION");
    auto brain = std::make_unique<CRecordingBrain>(m_log);
    // The unit owns the brain after the move, so this plain pointer is valid only while the unit
    // keeps that brain.
    CRecordingBrain* orders = brain.get();
    unit->brain = std::move(brain);
    CDtbReader reader;
    // The list is read as pairs of a name and its argument. MOVE takes its point, INST_HOLD
    // accepts a text and leaves the position at zero, and the unknown DANCE ends the reading, so
    // the last MOVE never becomes an order.
    ASSERT_EQ(reader.ParseText("[ .COMMANDS ( \"MOVE\" ( 30.0 40.0 ) \"INST_HOLD\" \"x\" \"DANCE\" ( 1.0 1.0 ) "
                               "\"MOVE\" ( 5.0 5.0 ) ) ]"),
              0);
    // The sequence is a global that runs on between tests, so the orders are checked relative to
    // its value here.
    const uint32_t before = g_orderSequence;
    unit->InitCommands(FindDtbChild(reader.Root(), "COMMANDS", nullptr, false));
    ASSERT_EQ(orders->orders.size(), 2u);
    EXPECT_EQ(orders->orders[0].command, static_cast<uint32_t>(CMD_MOVE));
    EXPECT_EQ(orders->orders[0].position[0], 30.0f);
    EXPECT_EQ(orders->orders[0].entity, static_cast<uint32_t>(unit->Id()));
    EXPECT_EQ(orders->orders[0].sequence, before + 1);
    EXPECT_EQ(orders->orders[0].append, 1);
    EXPECT_EQ(orders->orders[1].command, static_cast<uint32_t>(CMD_INST_HOLD));
    EXPECT_EQ(orders->orders[1].position[1], 0.0f);
}

// Records the node messages it receives.
class CWatcher final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override { kinds.push_back(msg->kind); }
    std::vector<int32_t> kinds;
};

TEST_F(EntFixture, RemovalKeepsTheEntityOrMakesItACorpse)
{
    CWatcher watcher;
    // The world knows its watchers by node id and not by pointer.
    m_world->watchers.push_back(watcher.Id());
    CEnt* kept = Place("K_BATTALION");
    kept->brain = std::make_unique<CRecordingBrain>(m_log);
    // With 1 the entity is marked removed but stays filed in the logic grid. There is no corpse,
    // and the watchers hear nothing. With 0, below, it is the reverse: the mark stays clear, the
    // entity leaves the grid, joins the corpse list, and the watchers are told once.
    kept->RemoveFromWorld(1);
    EXPECT_EQ(kept->removed, 1);
    EXPECT_TRUE(kept->cellRange.filed);
    EXPECT_TRUE(m_world->corpses->Corpses().empty());
    EXPECT_EQ(m_log, TLog{"brain out"});
    EXPECT_TRUE(watcher.kinds.empty());

    CEnt* corpse = Place("K_BATTALION");
    corpse->RemoveFromWorld(0);
    EXPECT_EQ(corpse->removed, 0);
    EXPECT_FALSE(corpse->cellRange.filed);
    ASSERT_EQ(m_world->corpses->Corpses().size(), 1u);
    EXPECT_EQ(m_world->corpses->Corpses()[0].entity, corpse);
    EXPECT_EQ(corpse->reprCtr->deadState, 1.0f);
    EXPECT_EQ(watcher.kinds, std::vector<int32_t>{MSG_NOTIF_UNITS_HIERARCHY_CHANGED});
}

TEST_F(EntFixture, DamageEqualToIntegrityDestroysAndNegativeDamageHeals)
{
    CEnt* entity = Place("K_BUNKER");
    CGameEntity& rules = *entity->gameEntity;
    rules.maxIntegrity = 200.0f;
    rules.integrity = 150.0f;
    // Healing stops at the maximum: 150 + 100 would be 250 but gives 200. The next hit of exactly
    // 200 then leaves 0, which already counts as destroyed.
    rules.ApplyDamage(-100.0f);
    EXPECT_EQ(rules.integrity, 200.0f);
    rules.ApplyDamage(200.0f);
    EXPECT_EQ(rules.integrity, 0.0f);
    EXPECT_EQ(rules.destroyed, 1);
    EXPECT_EQ(m_world->corpses->Corpses().size(), 1u);
    // Once destroyed, damage changes the integrity only.
    rules.ApplyDamage(-50.0f);
    rules.ApplyDamage(60.0f);
    EXPECT_EQ(m_world->corpses->Corpses().size(), 1u);
    // Destroy keeps the entity listed.
    CEnt* bridge = Place("K_BRIDGE_HEAVY");
    EXPECT_TRUE(bridge->gameEntity->IsDestroyed());
    // The 1 has the same meaning as for RemoveFromWorld: the bridge is marked removed and the
    // single corpse is still the bunker's.
    bridge->gameEntity->Destroy(1);
    EXPECT_EQ(bridge->removed, 1);
    EXPECT_FALSE(bridge->gameEntity->IsDestroyed());
    EXPECT_EQ(m_world->corpses->Corpses().size(), 1u);
}

TEST_F(EntFixture, AnEnemyStaysSpottedUntilItsTimeRunsOutThenLeavesTheSelection)
{
    WriteScript("AxisBattalion", "BATTALION", ".FACTION \"Axis\"");
    // Place passes the Allied side, but the script's faction makes the battalion Axis and so an
    // enemy of the local side. It therefore starts out unspotted and hidden.
    CEnt* enemy = Place("AxisBattalion");
    CGameEntity& rules = *enemy->gameEntity;
    EXPECT_EQ(rules.unspotted, 1);
    EXPECT_EQ(enemy->reprCtr->shownHidden, 1);
    rules.ResetDiscovery();
    EXPECT_EQ(rules.unspotted, 0);
    EXPECT_EQ(rules.spottedTime, CGameEntity::kSpottedSeconds);
    EXPECT_EQ(enemy->reprCtr->shownHidden, 0);
    enemy->selected = 1;
    rules.Update();
    EXPECT_EQ(rules.unspotted, 0);
    EXPECT_EQ(enemy->selected, 1);
    // Setting the time to zero by hand spares running Update for the whole spotted period. The
    // same Update that finds it run out hides the entity and drops it from the selection.
    rules.spottedTime = 0.0f;
    rules.Update();
    EXPECT_EQ(rules.unspotted, 1);
    EXPECT_EQ(enemy->reprCtr->shownHidden, 1);
    EXPECT_EQ(enemy->selected, 0);
    // Places and bridges are never unspotted.
    for (const char* script : {"K_CITY", "K_BRIDGE_LIGHT", "K_SUPPLY_DEPOT"})
    {
        CEnt* place = Place(script, 0, 0, SIDE_AXIS);
        // Side and flag are set directly, because a city ignores the side given to Place and the
        // flag has to be up for Update to have something to clear.
        place->gameEntity->side = SIDE_AXIS;
        place->gameEntity->unspotted = 1;
        place->gameEntity->Update();
        EXPECT_EQ(place->gameEntity->unspotted, 0) << script;
    }
}

// Saves an entity into SAVED_GAMES/E.DAT and loads it into a new one; the load's result.
int32_t RoundTrip(const CEnt& saved, CEnt& loaded)
{
    {
        // The inner block ends the writer before the reader opens the same file. Close is called
        // explicitly because its result has to be checked.
        CSaveStream out;
        if (out.OpenWrite("E.DAT", "test", 0) != 0)
            return -1;
        saved.Save(out);
        if (out.Close() != 0)
            return -1;
    }
    CSaveStream in;
    if (in.OpenRead("E.DAT") != 0)
        return -1;
    // Stream failures return -1, while Load reports a refused section as 1. The tests that expect
    // a refusal compare with exactly 1, so a file problem cannot pass for one.
    return loaded.Load(in);
}

TEST_F(EntFixture, EveryComponentMixSavesAndLoadsWithDestroyedAndRemovedKept)
{
    // The kinds cover different component mixes: all four for a battalion, explorer and air group,
    // a game entity and looks for a city and division, none for a crossroad.
    for (int32_t kind : {ENT_BATTALION, ENT_CITY, ENT_CROSSROAD, ENT_EXPLORER, ENT_AIRGROUP, ENT_DIVISION})
    {
        SCOPED_TRACE(EntKindName(kind));
        CEnt* entity = Place(std::string("K_") + EntKindName(kind), 1234.5f, 678.25f);
        // The values set here differ from what Place leaves behind, so a field that was not saved
        // shows up. They are exact in binary, which is why the checks can compare floats for
        // equality.
        entity->heading = 1.25f;
        entity->pairA[1] = 3.0f;
        entity->pairB[0] = -4.0f;
        entity->officer = "Col. Y";
        entity->removed = 1;
        if (entity->gameEntity)
        {
            entity->gameEntity->destroyed = 1;
            entity->gameEntity->magnitude = 2;
            entity->gameEntity->values[3] = 9.5f;
            entity->gameEntity->side = SIDE_AXIS;
        }
        CEnt loaded;
        ASSERT_EQ(RoundTrip(*entity, loaded), 0);
        EXPECT_EQ(loaded.kind, kind);
        EXPECT_EQ(loaded.scriptName, entity->scriptName);
        EXPECT_EQ(loaded.name, entity->name);
        EXPECT_EQ(loaded.officer, "Col. Y");
        EXPECT_EQ(loaded.ordinal, entity->ordinal);
        EXPECT_EQ(loaded.ordinalText, entity->ordinalText);
        EXPECT_EQ(loaded.shortName, entity->shortName);
        EXPECT_EQ(loaded.position.x, 1234.5f);
        EXPECT_EQ(loaded.heading, 1.25f);
        EXPECT_EQ(loaded.pairA[1], 3.0f);
        EXPECT_EQ(loaded.pairB[0], -4.0f);
        EXPECT_EQ(loaded.removed, 1);
        EXPECT_EQ(loaded.motor != nullptr, entity->motor != nullptr);
        EXPECT_EQ(loaded.vision != nullptr, entity->vision != nullptr);
        EXPECT_EQ(loaded.reprCtr != nullptr, entity->reprCtr != nullptr);
        ASSERT_EQ(loaded.gameEntity != nullptr, entity->gameEntity != nullptr);
        if (loaded.gameEntity)
        {
            // The owner must point at the new entity; the saved one's address would leave the
            // component tied to the wrong object.
            EXPECT_EQ(loaded.gameEntity->owner, &loaded);
            EXPECT_EQ(loaded.gameEntity->destroyed, 1);
            EXPECT_EQ(loaded.gameEntity->magnitude, 2);
            EXPECT_EQ(loaded.gameEntity->values[3], 9.5f);
            EXPECT_EQ(loaded.gameEntity->side, SIDE_AXIS);
        }
    }
}

TEST_F(EntFixture, ALoadRefusesAKindOrComponentNoEntityCanHave)
{
    CEnt* crossroad = Place("K_CROSSROAD");
    crossroad->kind = 40;
    CEnt loaded;
    EXPECT_EQ(RoundTrip(*crossroad, loaded), 1);
    // A crossroad with a game entity: the factory gives none for it.
    CEnt* city = Place("K_CITY");
    // Changing the kind after creation leaves the city's game entity in place, so the saved
    // section claims a component that its kind cannot have.
    city->kind = ENT_CROSSROAD;
    EXPECT_EQ(RoundTrip(*city, loaded), 1);
    // The kind is put back first so that the country is the one thing left to refuse.
    city->kind = ENT_CITY;
    city->gameEntity->country = 99;
    EXPECT_EQ(RoundTrip(*city, loaded), 1);
}

TEST_F(EntFixture, TheChecksumLeavesGroupSlotsAtTheirId)
{
    CEnt* entity = Place("K_BATTALION");
    TChecksum full, slot, moved;
    entity->SyncChecksum(full);
    // With the flag set, the sum equals that of a single word, the entity's id, so a group slot's
    // position has no influence on it. Without the flag, moving by one unit already changes the
    // sum.
    entity->SyncChecksum(slot, true);
    entity->position.x += 1.0f;
    entity->SyncChecksum(moved);
    TChecksum id;
    AddChecksumWord(id, static_cast<uint32_t>(entity->Id()));
    EXPECT_EQ(slot.sum, id.sum);
    EXPECT_NE(full.sum, slot.sum);
    EXPECT_NE(full.sum, moved.sum);
}

TEST_F(EntFixture, DebugTextAndCountsSayWhatWasMade)
{
    // Creation counts are global, so the check further down expects this value plus one.
    const uint32_t battalions = g_entCounters.created[ENT_BATTALION];
    // A kind name outside the table does not fail Init: the entity is made with kind -1 and
    // counted under <INVALID>.
    WriteScript("Odd", "SPACESHIP", "");
    CEnt* odd = Place("Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->kind, -1);
    CEnt* entity = Place("K_BATTALION", 1.5f, 2.0f);
    entity->RemoveFromWorld(0);
    char text[CEnt::kDebugTextSize];
    entity->GetDebugText(text, sizeof(text));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // text after the opening of the bracket is left unchecked.
    EXPECT_EQ(std::string(text).rfind("Type: BATTALION\r\nName: 1st Battalion UNK\r\nPos:(  1.50,  2.00,  0.00 ) "
                                      "Ang:0.0000 (0.0",
                                      0),
              0u)
        << text;
    FILE* out = std::tmpfile();
    DumpEntityCounts(out);
    std::rewind(out);
    std::string dump(4096, '\0');
    dump.resize(std::fread(dump.data(), 1, dump.size(), out));
    std::fclose(out);
    EXPECT_EQ(dump.rfind("--- Number of ents ---\nUNKNOWN: ", 0), 0u);
    // Counts are of creations: the removed battalion still counts.
    EXPECT_NE(dump.find("BATTALION: " + std::to_string(battalions + 1) + "\n"), std::string::npos);
    EXPECT_NE(dump.find("<INVALID>: " + std::to_string(g_entCounters.createdUnknown) + "\n"), std::string::npos);
    // One heading, 21 kinds and the <INVALID> line make 23. A new kind raises this number.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 23);
}

TEST_F(EntFixture, EveryShippedScriptMakesAnEntity)
{
    CPackFile pack;
    const std::string path = TestSupport::RunDir() + "/DATA.PACK";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no data build in " << TestSupport::RunDir();
    ASSERT_EQ(pack.Open(path.c_str()), 0) << pack.LastError();
    CPackFile* previous = g_pPackFile;
    g_pPackFile = &pack;
    // The trailing x takes the place of a file name; the lookup returns the folder that would hold
    // it.
    const TPackFolder* folder = pack.FindPackPath("DATA/SCRIPTS/ENTS/x");
    ASSERT_NE(folder, nullptr);
    int32_t battalions = 0;
    for (uint32_t i = 0; i < folder->fileCount; ++i)
    {
        std::string script = pack.Files()[folder->firstFile + i].name;
        // Init takes a script's name without its extension, so the part from the last dot on is
        // cut off.
        script.resize(script.rfind('.'));
        CEnt* entity = Place(script, 1000.0f, 2000.0f, SIDE_AXIS);
        ASSERT_NE(entity, nullptr) << script;
        EXPECT_NE(entity->gameEntity, nullptr) << script;
        if (entity->kind == ENT_BATTALION)
        {
            ++battalions;
            EXPECT_GE(entity->gameEntity->unitType, 0) << script;
            EXPECT_GT(entity->gameEntity->sizeFactor, 0.0f) << script;
            EXPECT_NE(entity->officer.find("Maj. "), std::string::npos) << script;
        }
    }
    g_pPackFile = previous;
    // The shipped data holds three battalion scripts per unit type. With 13 types, for example,
    // that would be 39 battalions, and the next line would ask for at least 59 files in all.
    EXPECT_EQ(battalions, kUnitTypeCount * 3);
    EXPECT_GE(folder->fileCount, static_cast<uint32_t>(kUnitTypeCount * 3 + 20));
}

TEST(EntNames, TablesFindNamesInAnyCase)
{
    // These tests run without the fixture, so the tables have to be set up here.
    InitNameTables();
    EXPECT_EQ(WeaponTypeFromName("gun_155"), 0);
    EXPECT_EQ(WeaponTypeFromName("Mine"), 10);
    EXPECT_EQ(WeaponTypeFromName("LASER"), -1);
    EXPECT_EQ(FormationFromName("square"), FORMATION_SQUARE);
    EXPECT_EQ(FormationFromName("CUSTOM"), FORMATION_CUSTOM);
    EXPECT_EQ(FormationFromName("WEDGE"), -1);
    EXPECT_EQ(UnitTypeFromName("engineer"), 2);
    EXPECT_EQ(UnitTypeFromName("Garrison"), 12);
    EXPECT_EQ(UnitTypeFromName("Cavalry"), -1);
    EXPECT_TRUE(NameKeyEquals(UnitTypeName(2), MakeNameKey("Engineer")));
    EXPECT_TRUE(NameKeyEquals(UnitTypeName(13), MakeNameKey("<INVALID>")));
    EXPECT_STREQ(FormationDisplayName(7), "<INVALID>");
    EXPECT_STREQ(FormationDisplayName(-1), "<INVALID>");
    EXPECT_EQ(SideFromNameNoCase("axis"), SIDE_AXIS);
    EXPECT_EQ(MagnitudeFromName("high"), 2);
    // A missing magnitude gives the middle value 1, where the other lookups answer -1 for a name
    // they do not know.
    EXPECT_EQ(MagnitudeFromName(nullptr), 1);
}

// A formation, a slot in it and the level of the units, with the offset expected from
// GetFormationSlotOffset.
struct TSlotCase
{
    int32_t formation, slot, level;
    TVec2 offset;
};

TEST(EntNames, FormationSlotsStandWhereTheTableSaysAndNowhereBeyond)
{
    // The first five rows are real slots and the rest must give zero. Slot 0 has no offset, and a
    // battalion's slots end at 3, a regiment's at 2 and a division's at 1. A group has none, and
    // neither CUSTOM nor -1 has a table. Zero is thus also the answer for bad input, so a caller
    // cannot tell it from slot 0.
    const TSlotCase cases[] = {
        {FORMATION_VANGUARD, 1, ENT_BATTALION, {-275.0f, 0.0f}},
        {FORMATION_DEFENSE, 3, ENT_BATTALION, {-137.5f, 275.0f}},
        {FORMATION_AHEAD, 2, ENT_REGIMENT, {0.0f, 175.0f}},
        {FORMATION_SQUARE, 1, ENT_DIVISION, {0.0f, 250.0f}},
        {FORMATION_SUPPORT, 1, ENT_REGIMENT, {275.0f, -137.5f}},
        {FORMATION_OFFENSE, 0, ENT_BATTALION, {0.0f, 0.0f}},
        {FORMATION_OFFENSE, 4, ENT_BATTALION, {0.0f, 0.0f}},
        {FORMATION_OFFENSE, 3, ENT_REGIMENT, {0.0f, 0.0f}},
        {FORMATION_OFFENSE, 2, ENT_DIVISION, {0.0f, 0.0f}},
        {FORMATION_OFFENSE, 1, ENT_GROUP, {0.0f, 0.0f}},
        {FORMATION_CUSTOM, 1, ENT_BATTALION, {0.0f, 0.0f}},
        {-1, 1, ENT_BATTALION, {0.0f, 0.0f}},
    };
    for (const TSlotCase& c : cases)
    {
        const TVec2 offset = GetFormationSlotOffset(c.formation, c.slot, c.level);
        EXPECT_EQ(offset.x, c.offset.x) << c.formation << " " << c.slot << " " << c.level;
        EXPECT_EQ(offset.y, c.offset.y) << c.formation << " " << c.slot << " " << c.level;
    }
}
} // namespace
