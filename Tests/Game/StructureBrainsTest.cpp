// The brains of bridges, bunkers and minefields: the three states of a structure with its charge,
// countdown, fall and repair; the strategic brain's ledger of the sides that blew and repaired a
// bridge; a bridge's fall killing what stands within 150 and its explosions drawn from the game
// time; a bunker's zone off and back on; a minefield sparing engineers, catching up missed
// intervals, thinning to nothing and leaving play; their saved records.
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Bridge.h"
#include "Game/Ent/Brain/BR_Bunker.h"
#include "Game/Ent/Brain/BR_Minefield.h"
#include "Game/Ent/Brain/BattalionPartners.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/Repr/Repr_Bar.h"

#include "EntFixture.h"
#include "Game/DataTables.h"
#include "Game/Ent/GE_Bunker.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/FortressList.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using EntTest::EntFixture;

// The interval between two sweeps of a minefield, in seconds of game time. SetUp writes it into
// the cadence of weapon row kMineRow, where minefields take it from.
constexpr float kMineInterval = 30.0f;
constexpr int32_t kMineRow = 10;

class StructureBrains : public EntFixture
{
protected:
    // The base fixture goes first because the zone list below is built on the world's logic grid.
    void SetUp() override
    {
        EntFixture::SetUp();
        // The data tables are global, so the row's own value is kept here and put back in
        // TearDown; otherwise the change would reach tests run later in the same process.
        m_savedInterval = g_dataTables.weapons[kMineRow].cadence;
        g_dataTables.weapons[kMineRow].cadence = kMineInterval;
        WriteScript("K_ENGINEER", "BATTALION", ".ARM \"Engineer\"");
        // The radius of 500 is what the minefield tests place their battalions by: 400 from the
        // centre is inside, 600 is outside.
        WriteScript("K_FIELD", "MINEFIELD", ".RADIUS 500.0");
        WriteScript("K_ZONED_BUNKER", "BUNKER", ".FORTRESS_VAL 0.6 .FORTRESS_RAD 400.0");
        // Has to exist before a test places K_ZONED_BUNKER, which is expected to hold an index
        // into this list once placed.
        m_world->fortressZones = std::make_unique<CFortressList>(m_world->logicGrid.get());
    }
    void TearDown() override
    {
        g_dataTables.weapons[kMineRow].cadence = m_savedInterval;
        EntFixture::TearDown();
    }
    // A cast to a reference throws std::bad_cast when the entity has another kind of brain, so a
    // wrong script ends the test instead of going on with a null pointer.
    static CBR_Structure& Structure(CEnt& entity) { return dynamic_cast<CBR_Structure&>(*entity.brain); }
    static CBR_Minefield& Mines(CEnt& entity) { return dynamic_cast<CBR_Minefield&>(*entity.brain); }
    static CGE_Minefield& Field(CEnt& entity) { return dynamic_cast<CGE_Minefield&>(*entity.gameEntity); }
    // Only moves the clock. Nothing falls, sweeps or changes state until the test calls Update on
    // the brain. The clock may also be set back, as tests that loop over several cases do.
    void At(float seconds) const { m_world->gameTime = seconds; }
    static bool Gone(const CEnt& entity) { return entity.gameEntity->destroyed != 0; }
    // A battalion of a fixture script standing at (x, y) for `side`.
    CEnt* Unit(const std::string& script, float x, float y, int32_t side)
    {
        CEnt* unit = Place(script, x, y, side);
        // A failed placement is handed on as null, so callers have to check the result before
        // using it.
        if (unit)
            unit->gameEntity->SetFaction(side);
        return unit;
    }

private:
    float m_savedInterval = 0.0f;
};

TEST(CountdownBar, TheFractionIsTheShareOfTheCountdownStillToRun)
{
    struct TCase
    {
        float firing, start, now, fraction;
    };
    // The fraction is (firing - now) / (firing - start): for 200, 100 and 150 that is 50 / 100 =
    // 0.5. It is not clamped, so 50 seconds past the firing time gives -0.5. A start of 0 means no
    // countdown and gives 0, where the formula would give 0.25, and an empty span gives 0 instead
    // of a division by zero.
    const TCase cases[] = {
        {200.0f, 100.0f, 100.0f, 1.0f},  {200.0f, 100.0f, 150.0f, 0.5f}, {200.0f, 100.0f, 200.0f, 0.0f},
        {200.0f, 100.0f, 250.0f, -0.5f}, {200.0f, 0.0f, 150.0f, 0.0f},   {100.0f, 100.0f, 100.0f, 0.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firing << " " << c.start << " " << c.now);
        EXPECT_FLOAT_EQ(CRepr_Bar::GetTimeFraction(c.firing, c.start, c.now), c.fraction);
    }
}

// Bridges of both kinds and the bunker run through the same cycle, intact, destroyed, repairing,
// intact, and each step takes an Update to be noticed.
TEST_F(StructureBrains, AStructureFallsWhenItsChargeFiresAndStandsAgainWhenRepaired)
{
    for (const char* script : {"K_BRIDGE_LIGHT", "K_BRIDGE_HEAVY", "K_BUNKER"})
    {
        SCOPED_TRACE(script);
        CEnt* structure = Place(script);
        ASSERT_NE(structure, nullptr);
        CBR_Structure& brain = Structure(*structure);
        CGameEntity& entity = *structure->gameEntity;
        EXPECT_EQ(brain.state, STRUCTURE_INTACT);
        EXPECT_EQ(brain.mapIcon, CBR_Structure::kIconIntact);
        EXPECT_EQ(brain.animation, "IDLE");

        At(100.0f);
        // Arm takes the start of the countdown and the time it fires. Halfway between the two, at
        // 150, the bar stands at 0.5.
        ASSERT_TRUE(brain.Arm(100.0f, 200.0f));
        At(150.0f);
        brain.Update();
        EXPECT_EQ(brain.state, STRUCTURE_INTACT) << "the charge has not gone off yet";
        EXPECT_TRUE(brain.countdownShown);
        EXPECT_FLOAT_EQ(brain.CountdownFraction(150.0f), 0.5f);

        // Exactly the firing time: the charge goes off at its time, not only after it.
        At(200.0f);
        brain.Update();
        EXPECT_EQ(brain.state, STRUCTURE_DESTROYED);
        EXPECT_EQ(brain.mapIcon, CBR_Structure::kIconDestroyed);
        EXPECT_EQ(brain.animation, "DEAD");
        EXPECT_EQ(brain.armed, 0);
        EXPECT_FALSE(brain.countdownShown);
        EXPECT_FLOAT_EQ(entity.integrity, CBR_Structure::kFallenIntegrity);
        EXPECT_EQ(brain.explosions.size(), static_cast<size_t>(CBR_Structure::kExplosions));
        EXPECT_NE(brain.StateValue(), 0) << "a fallen structure cannot be used";
        EXPECT_FALSE(brain.Arm(210.0f, 300.0f)) << "nothing standing is left to blow up";

        // An Update right after the fall must not count the integrity left at kFallenIntegrity as
        // repair work.
        brain.Update();
        EXPECT_EQ(brain.state, STRUCTURE_DESTROYED) << "no repair work yet";
        // Negative damage is repair. A first 50 is enough to move the structure to repairing, but
        // not to make it whole.
        entity.ApplyDamage(-50.0f);
        brain.Update();
        EXPECT_EQ(brain.state, STRUCTURE_REPAIRING);
        EXPECT_EQ(brain.mapIcon, CBR_Structure::kIconRepairing);
        // At least enough to reach full integrity whatever was repaired before. The state still
        // changes only with the Update that follows.
        entity.ApplyDamage(-entity.maxIntegrity);
        brain.Update();
        EXPECT_EQ(brain.state, STRUCTURE_INTACT);
        EXPECT_EQ(brain.mapIcon, CBR_Structure::kIconIntact);
        EXPECT_EQ(brain.animation, "IDLE");
    }
}

TEST_F(StructureBrains, ASabotageArmsTheStructureAndTheBridgeSaysItIsDown)
{
    CEnt* bridge = Place("K_BRIDGE_LIGHT");
    CEnt* town = Place("K_TOWN");
    ASSERT_TRUE(bridge && town);
    EXPECT_FALSE(bridge->brain->IsDown());
    BattalionPartners().ArmSabotage(*bridge, 40.0f, 340.0f);
    // The town has no structure brain to arm. The call is made all the same, to show that a
    // sabotage on such a target passes without harm.
    BattalionPartners().ArmSabotage(*town, 40.0f, 340.0f);
    const CBR_Structure& brain = Structure(*bridge);
    EXPECT_EQ(brain.armed, 1);
    EXPECT_FLOAT_EQ(brain.chargeStart, 40.0f);
    EXPECT_FLOAT_EQ(brain.firingTime, 340.0f);
    // No Update has run, so the bridge still stands; a laid charge alone is enough for IsDown to
    // answer true.
    EXPECT_TRUE(bridge->brain->IsDown());
}

TEST_F(StructureBrains, TheStrategicLedgerKeepsTheSideThatBlewABridgeAndTheSideThatRepairedIt)
{
    // The ledger belongs to the world's strategic brain, so one has to be in place before the
    // charge is laid.
    m_world->strategicBrain = std::make_unique<CStrategicBrain>();
    const CBridgeLedger& ledger = m_world->strategicBrain->Bridges();
    CEnt* bridge = Place("K_BRIDGE_LIGHT", 5000.0f, 5000.0f);
    // Both engineer battalions stand 600 from the bridge, well beyond the 150 within which its
    // fall would take them down too.
    CEnt* axis = Unit("K_ENGINEER", 5600.0f, 5000.0f, SIDE_AXIS);
    CEnt* allies = Unit("K_ENGINEER", 4400.0f, 5000.0f, SIDE_ALLIES);
    ASSERT_TRUE(bridge && axis && allies);
    CBR_Battalion* saboteur = AsBattalionBrain(axis->brain.get());
    CBR_Battalion* repairer = AsBattalionBrain(allies->brain.get());
    ASSERT_TRUE(saboteur && repairer);

    // The Axis engineers lay the charge; it goes off after they have left.
    saboteur->state.state = BST_SABOTAGING;
    // ArmSabotage is given no side. The ledger learns it from the battalion that is sabotaging
    // this very bridge, so both state and target must be set before the call.
    saboteur->state.target = bridge->Id();
    BattalionPartners().ArmSabotage(*bridge, 0.0f, 10.0f);
    EXPECT_EQ(ledger.Record(bridge->Id()).chargedBy, SIDE_AXIS);
    // Idle before the charge fires: from here on no battalion points to the Axis, and the side can
    // only come from what the ledger noted when the charge was laid.
    saboteur->state.state = BST_IDLE;
    At(10.0f);
    bridge->brain->Update();
    ASSERT_EQ(Structure(*bridge).state, STRUCTURE_DESTROYED);
    EXPECT_EQ(ledger.Record(bridge->Id()).blownBy, SIDE_AXIS);
    EXPECT_FLOAT_EQ(ledger.Record(bridge->Id()).blownAt, 10.0f);

    // The Allied engineers begin the repair; the bridge stands again after their work is done.
    repairer->state.state = BST_REPAIRING;
    // As with the charge, the side is found through the battalion repairing this bridge, at the
    // Update that takes the bridge from destroyed to repairing.
    repairer->state.target = bridge->Id();
    bridge->gameEntity->ApplyDamage(-50.0f);
    At(20.0f);
    bridge->brain->Update();
    ASSERT_EQ(Structure(*bridge).state, STRUCTURE_REPAIRING);
    // Idle before the last Update, so the side of the finished repair has to be the one noted at
    // its beginning.
    repairer->state.state = BST_IDLE;
    bridge->gameEntity->ApplyDamage(-bridge->gameEntity->maxIntegrity);
    At(30.0f);
    bridge->brain->Update();
    ASSERT_EQ(Structure(*bridge).state, STRUCTURE_INTACT);
    EXPECT_EQ(ledger.Record(bridge->Id()).repairedBy, SIDE_ALLIES);
    EXPECT_FLOAT_EQ(ledger.Record(bridge->Id()).repairedAt, 30.0f);
    EXPECT_EQ(ledger.Record(bridge->Id()).blownBy, SIDE_AXIS);
}

TEST_F(StructureBrains, ABridgeTakesDownEveryBattalionWithin150OfItOfAnySide)
{
    CEnt* bridge = Place("K_BRIDGE_HEAVY", 5000.0f, 5000.0f);
    ASSERT_NE(bridge, nullptr);
    struct TCase
    {
        float dx;
        int32_t side;
        const char* script;
        bool falls;
    };
    // The cases close in on the limit from both sides, 149 falls and 151 stays, and mix the sides.
    // The engineers at 149 go down as well: unlike a minefield, a falling bridge does not spare
    // them.
    const TCase cases[] = {
        {0.0f, SIDE_ALLIES, "K_BATTALION", true},    {100.0f, SIDE_AXIS, "K_BATTALION", true},
        {149.0f, SIDE_ALLIES, "K_ENGINEER", true},   {151.0f, SIDE_AXIS, "K_BATTALION", false},
        {400.0f, SIDE_ALLIES, "K_BATTALION", false},
    };
    std::vector<CEnt*> units;
    for (const TCase& c : cases)
        units.push_back(Unit(c.script, 5000.0f + c.dx, 5000.0f, c.side));
    // Only 50 from the bridge, so distance cannot be what saves it.
    CEnt* town = Place("K_TOWN", 5050.0f, 5000.0f);
    ASSERT_NE(town, nullptr);
    Structure(*bridge).Arm(0.0f, 10.0f);
    At(10.0f);
    bridge->brain->Update();
    // The units were added in the order of the cases, so one index serves both lists.
    for (size_t i = 0; i < units.size(); ++i)
    {
        SCOPED_TRACE(cases[i].dx);
        ASSERT_NE(units[i], nullptr);
        EXPECT_EQ(Gone(*units[i]), cases[i].falls);
    }
    EXPECT_FALSE(Gone(*town)) << "only battalions go down with the bridge";
}

TEST_F(StructureBrains, TheExplosionsOfAFallLandOnPointsDrawnFromTheGameTime)
{
    // Places a new bridge on the same spot for each call, lets its charge fire exactly at the
    // given time and returns a copy of the points, so only the time differs between the calls.
    auto fall = [this](float at)
    {
        CEnt* bridge = Place("K_BRIDGE_LIGHT", 8000.0f, 8000.0f);
        Structure(*bridge).Arm(0.0f, at);
        At(at);
        bridge->brain->Update();
        return Structure(*bridge).explosions;
    };
    const std::vector<TVec3> first = fall(3600.0f);
    // A fifth of a second later the points are still the same, so they do not hang on the exact
    // fraction of the game time.
    const std::vector<TVec3> again = fall(3600.2f);
    const std::vector<TVec3> later = fall(7200.0f);
    ASSERT_EQ(first.size(), again.size());
    bool differs = false;
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i].x, again[i].x);
        EXPECT_EQ(first[i].y, again[i].y);
        EXPECT_EQ(first[i].z, again[i].z);
        EXPECT_LE(std::fabs(first[i].x - 8000.0f), CBR_Structure::kExplosionSpread);
        EXPECT_LE(std::fabs(first[i].y - 8000.0f), CBR_Structure::kExplosionSpread);
        // One differing x among all the points is enough; single points may coincide by chance.
        differs = differs || first[i].x != later[i].x;
    }
    EXPECT_TRUE(differs) << "another game time draws other points";
}

TEST_F(StructureBrains, ABunkersZoneIsOffWhileItIsDownAndBackWhenRepaired)
{
    CEnt* bunker = Place("K_ZONED_BUNKER", 3000.0f, 3000.0f);
    ASSERT_NE(bunker, nullptr);
    const auto& rules = dynamic_cast<const CGE_Bunker&>(*bunker->gameEntity);
    ASSERT_GE(rules.zoneIndex, 0);
    // Held by reference, so the checks below see the zone's value change in the list itself.
    const TFortressZone& zone = m_world->fortressZones->Zone(static_cast<size_t>(rules.zoneIndex));
    EXPECT_FLOAT_EQ(zone.value, 0.6f);

    Structure(*bunker).Arm(0.0f, 5.0f);
    At(5.0f);
    bunker->brain->Update();
    // The zone is not taken out of the list; its value is set to 0, and the repair has to bring
    // back the 0.6 of the script.
    EXPECT_FLOAT_EQ(zone.value, 0.0f);
    bunker->gameEntity->ApplyDamage(-bunker->gameEntity->maxIntegrity);
    // Two Updates are needed although the repair is complete at once: the first goes from
    // destroyed to repairing, the second from repairing to intact.
    bunker->brain->Update();
    bunker->brain->Update();
    EXPECT_EQ(Structure(*bunker).state, STRUCTURE_INTACT);
    EXPECT_FLOAT_EQ(zone.value, 0.6f);

    // Neither index names a zone: -1 is below the list and 999 beyond its end. Fall and repair
    // have to go through without touching any entry.
    for (int32_t zoneIndex : {-1, 999})
    {
        SCOPED_TRACE(zoneIndex);
        CEnt* bare = Place("K_BUNKER", 9000.0f, 9000.0f);
        ASSERT_NE(bare, nullptr);
        dynamic_cast<CGE_Bunker&>(*bare->gameEntity).zoneIndex = zoneIndex;
        Structure(*bare).Arm(0.0f, 5.0f);
        // The clock still stands at 5 from the first bunker, which is the firing time here, so a
        // single Update brings this one down.
        bare->brain->Update();
        EXPECT_EQ(Structure(*bare).state, STRUCTURE_DESTROYED) << "a bunker without a zone falls all the same";
        bare->gameEntity->ApplyDamage(-bare->gameEntity->maxIntegrity);
        bare->brain->Update();
        bare->brain->Update();
        EXPECT_EQ(Structure(*bare).state, STRUCTURE_INTACT);
        EXPECT_FLOAT_EQ(zone.value, 0.6f) << "and leaves the other zones alone";
    }
}

TEST_F(StructureBrains, AMinefieldHitsEveryBattalionInsideButEngineers)
{
    CEnt* field = Place("K_FIELD", 20000.0f, 20000.0f, SIDE_AXIS);
    CEnt* friendInside = Unit("K_BATTALION", 20100.0f, 20000.0f, SIDE_AXIS);
    CEnt* enemyInside = Unit("K_BATTALION", 20000.0f, 20400.0f, SIDE_ALLIES);
    CEnt* engineer = Unit("K_ENGINEER", 20000.0f, 19900.0f, SIDE_ALLIES);
    CEnt* outside = Unit("K_BATTALION", 20000.0f, 20600.0f, SIDE_ALLIES);
    ASSERT_TRUE(field && friendInside && enemyInside && engineer && outside);
    // The tally may already hold earlier hits, so the tests compare the difference and not the
    // count itself.
    const uint32_t hits = StructureTally().mineHits;
    At(1.0f);
    field->brain->Update();
    EXPECT_EQ(StructureTally().mineHits - hits, 2u) << "both battalions inside, of either side; no engineer";
    EXPECT_FLOAT_EQ(Field(*field).density, 1.0f - 2 * CBR_Minefield::kDensityPerHit);
    // The engineers are among the three in range. They are passed over when the hits are dealt,
    // not when the units are gathered.
    EXPECT_EQ(Mines(*field).unitsInRange.size(), 3u);
    EXPECT_FLOAT_EQ(Mines(*field).nextHitTime, 1.0f + kMineInterval);

    // Exactly the next hit time, 31, and nothing happens. A charge fires at its time, but a sweep
    // waits until the time has passed.
    At(1.0f + kMineInterval);
    field->brain->Update();
    EXPECT_EQ(StructureTally().mineHits - hits, 2u) << "the next sweep is due only strictly after its time";
}

TEST_F(StructureBrains, MissedIntervalsAreSweptInOneUpdateOneSweepAnInterval)
{
    struct TCase
    {
        float interval;
        float elapsed;
        uint32_t sweeps;
    };
    // The first Update at 10 sweeps and sets the next time to 40. An elapsed 15 gives 25, too
    // early; 45 gives 55, past 40 only; 105 gives 115, past 40, 70 and 100, so three sweeps. An
    // interval of 0 or less could never catch up, so it has to end after one sweep.
    const TCase cases[] = {
        {kMineInterval, 0.5f * kMineInterval, 0},
        {kMineInterval, 1.5f * kMineInterval, 1},
        {kMineInterval, 3.5f * kMineInterval, 3},
        {0.0f, 100.0f, 1},
        {-5.0f, 100.0f, 1},
    };
    float x = 30000.0f;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.elapsed);
        // Set before the field is placed and left changed by the loop; TearDown puts the row's own
        // value back.
        g_dataTables.weapons[kMineRow].cadence = c.interval;
        // Moves each case 5000 along, ten times the field's radius, so battalions of earlier cases
        // stay out of range and one sweep means one hit.
        x += 5000.0f;
        CEnt* field = Place("K_FIELD", x, 40000.0f);
        ASSERT_NE(Unit("K_BATTALION", x, 40100.0f, SIDE_AXIS), nullptr);
        At(10.0f);
        field->brain->Update();
        // Read after the first Update, so the sweep at 10 is not counted.
        const uint32_t before = StructureTally().mineHits;
        At(10.0f + c.elapsed);
        field->brain->Update();
        EXPECT_EQ(StructureTally().mineHits - before, c.sweeps);
        Field(*field).Destroy(1);
    }
}

TEST_F(StructureBrains, AFieldThinnedToNothingLeavesPlayAndNeverFiresAgain)
{
    CEnt* field = Place("K_FIELD", 60000.0f, 60000.0f);
    ASSERT_NE(field, nullptr);
    for (float dx : {0.0f, 50.0f, 100.0f})
        ASSERT_NE(Unit("K_BATTALION", 60000.0f + dx, 60000.0f, SIDE_AXIS), nullptr);
    // So thin that the three hits of a single sweep use it up. All three battalions are hit even
    // so, because the field leaves play only after its sweep.
    Field(*field).SetDensity(0.0015f);
    const uint32_t before = StructureTally().mineHits;
    At(1.0f);
    field->brain->Update();
    EXPECT_EQ(StructureTally().mineHits - before, 3u) << "the sweep that empties the field finishes";
    EXPECT_EQ(Mines(*field).exhausted, 1);
    EXPECT_TRUE(Gone(*field));
    // Far beyond the next interval, so it is the exhausted field, not the waiting time, that
    // prevents further hits.
    At(1000.0f);
    field->brain->Update();
    EXPECT_EQ(StructureTally().mineHits - before, 3u);
}

TEST_F(StructureBrains, MessageSevenHidesTheFieldAgain)
{
    CEnt* field = Place("K_FIELD", 0.0f, 0.0f, SIDE_AXIS);
    ASSERT_NE(field, nullptr);
    // Set to 0 first, so the kSpottedSeconds found afterwards must have been written by the
    // message.
    field->gameEntity->spottedTime = 0.0f;
    const int32_t message[4] = {MSGSC_BRAIN, MSG_SEENBYENEMY, -1, field->Id()};
    field->brain->ReceiveMessage(message);
    EXPECT_FLOAT_EQ(field->gameEntity->spottedTime, CGameEntity::kSpottedSeconds);
}

TEST_F(StructureBrains, SavedRecordsComeBackAndDamagedOnesFailTheStream)
{
    CEnt* bridge = Place("K_BRIDGE_LIGHT");
    CEnt* bunker = Place("K_BUNKER");
    CEnt* field = Place("K_FIELD");
    ASSERT_TRUE(bridge && bunker && field);
    Structure(*bridge).Arm(10.0f, 99.5f);
    Structure(*bunker).Arm(20.0f, 77.25f);
    Mines(*field).nextHitTime = 123.5f;
    Mines(*field).exhausted = 1;
    {
        // The inner block ends the writing stream before the same file is opened for reading.
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("S.DAT", nullptr, SIDE_ALLIES), 0);
        bridge->brain->Save(out);
        bunker->brain->Save(out);
        field->brain->Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    // Bare brains without an entity: everything checked below comes from the record. They must
    // load in the order they were saved, since the records follow one another in a single stream.
    CBR_Bridge bridgeBack;
    CBR_Bunker bunkerBack;
    CBR_Minefield fieldBack;
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("S.DAT"), 0);
    bridgeBack.Load(in);
    bunkerBack.Load(in);
    fieldBack.Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(bridgeBack.armed, 1);
    EXPECT_FLOAT_EQ(bridgeBack.firingTime, 99.5f);
    // The bridge was armed at 10, yet its start comes back as 0, which the countdown bar takes as
    // nothing to show. The firing time is kept, so the charge is still live.
    EXPECT_FLOAT_EQ(bridgeBack.chargeStart, 0.0f) << "a loaded bridge shows no countdown";
    EXPECT_EQ(bunkerBack.armed, 1);
    EXPECT_FLOAT_EQ(bunkerBack.chargeStart, 20.0f) << "a bunker keeps its countdown";
    EXPECT_FLOAT_EQ(bunkerBack.firingTime, 77.25f);
    EXPECT_EQ(fieldBack.exhausted, 1);
    EXPECT_FLOAT_EQ(fieldBack.nextHitTime, 123.5f);

    struct TDamage
    {
        const char* what;
        uint32_t state;
        float time;
    };
    // Each case spoils one value. The two with a bad time carry state 0, so that the state cannot
    // be the cause of the failure.
    const TDamage damages[] = {{"state 3", 3, 1.0f}, {"time no number", 0, NAN}, {"time infinite", 0, INFINITY}};
    for (const TDamage& d : damages)
    {
        SCOPED_TRACE(d.what);
        {
            CSaveStream out;
            ASSERT_EQ(out.OpenWrite("Bad.DAT", nullptr, SIDE_ALLIES), 0);
            // Builds a bridge's record by hand: the base brain's part comes first, then state,
            // time and one byte between two markers. A change to the bridge's saved layout has to
            // be made here as well.
            CBrain().Save(out);
            out.WriteMarker();
            out.WriteU32(d.state);
            out.WriteF32(d.time);
            out.WriteU8(0);
            out.WriteMarker();
            ASSERT_EQ(out.Close(), 0);
        }
        CBR_Bridge damaged;
        // A state other than the intact one a structure starts in, so a load that reset or
        // overwrote it before failing would show.
        damaged.state = STRUCTURE_REPAIRING;
        CSaveStream bad;
        ASSERT_EQ(bad.OpenRead("Bad.DAT"), 0);
        damaged.Load(bad);
        EXPECT_TRUE(bad.Failed());
        EXPECT_EQ(damaged.state, STRUCTURE_REPAIRING) << "kept as it was";
    }
}
} // namespace
