// Settlements: Init by kind with their fortress zones, the ring of hand-outs and its averages,
// blocking, the change of owner with its share of supplies, message, notice and sound, the panel
// texts, and the saved block with its damaged forms.
#include "PlacesFixture.h"

#include <cstring>

using namespace PlacesTest;

namespace
{
// Exercises settlements through the fixture's small world: a test places one with MakeEntity or
// MakeCity, changes the road node, game clock, units or hand-outs around it, runs Update or one
// step directly, and reads the public fields back. Ownership flows from the road node to the
// settlement on Update, so tests set the node's side first and then tick. Hand-outs live in a
// circular buffer whose head slot stays free, which lets an equal tail and head mean empty. The
// save tests write a settlement to bytes, load it into a bare object, and check that a rejected
// block changes none of the fields they look at.
class City : public PlacesFixture
{
};
} // namespace

TEST_F(City, TheFactoryMakesSettlementsDepotsAndParcels)
{
    // Create returns a smart pointer that dies at the end of the statement, so the cast result may
    // be compared here but must not be kept.
    for (int32_t kind : {ENT_CITY, ENT_TOWN, ENT_VILLAGE})
        EXPECT_NE(dynamic_cast<CGE_City*>(CGameEntity::Create(kind).get()), nullptr) << kind;
    EXPECT_NE(dynamic_cast<CGE_SupplyDepot*>(CGameEntity::Create(ENT_SUPPLY_DEPOT).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGE_SupplyParcel*>(CGameEntity::Create(ENT_SUPPLY_PARCEL).get()), nullptr);
}

TEST_F(City, InitSetsHealthCapacitySuppliesAndTheFortressZoneByKind)
{
    struct TCase
    {
        int32_t kind;
        int32_t health;
        float capacity;
        float spare;
    } cases[] = {{ENT_CITY, 200, kCityCapacity, 250.0f},
                 {ENT_TOWN, 100, kTownCapacity, 50.0f},
                 {ENT_VILLAGE, 50, kVillageCapacity, 10.0f}};
    // All three kinds go to the same spot with the same zone settings, so the differences in
    // health, capacity and spare come from the kind alone.
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CEnt& entity = MakeEntity(c.kind, 5000.0f, 6000.0f, ".BOXSIZE 700.0 .FORTRESS_VAL 20.0 .FORTRESS_RAD 800.0");
        const auto& city = dynamic_cast<const CGE_City&>(*entity.gameEntity);
        EXPECT_EQ(city.maxHealth, c.health);
        EXPECT_EQ(city.health, c.health);
        EXPECT_FLOAT_EQ(city.capacity, c.capacity);
        EXPECT_FLOAT_EQ(city.supplies, c.capacity) << "a settlement starts full while supplies are used";
        EXPECT_FLOAT_EQ(city.GetValue(4), c.spare);
        EXPECT_FLOAT_EQ(city.boxSize, 700.0f);
        EXPECT_FLOAT_EQ(city.fortressRadius, 800.0f);
        // A zone index of 0 or more means that Init registered a zone; -1 stands for none, as the
        // next test shows.
        ASSERT_GE(city.fortressZone, 0);
    }
    // Three settlements have each registered a zone of 20 over this point by now, and the value
    // read is 20, not 60: overlapping zones do not add up.
    EXPECT_FLOAT_EQ(world->fortressZones->GetValueAt({5000.0f, 6000.0f}), 20.0f);

    const CEnt& plain = MakeEntity(ENT_TOWN, 5000.0f, 6000.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<const CGE_City&>(*plain.gameEntity).boxSize, 1000.0f) << "the default box";
}

TEST_F(City, OutsideThePlayingAreaOrWithoutSuppliesASettlementProducesNothing)
{
    setup.battle.playingAreaPresent = 1;
    setup.battle.playingArea = {0.0f, 0.0f, 20000.0f, 20000.0f};
    // At x = 30000 the town lies past the area's edge at 20000. Its fortress settings are valid,
    // so the missing zone comes from the position and not from the parameters.
    const auto& outside = dynamic_cast<const CGE_City&>(
        *MakeEntity(ENT_TOWN, 30000.0f, 5000.0f, ".FORTRESS_VAL 20.0 .FORTRESS_RAD 800.0").gameEntity);
    EXPECT_FLOAT_EQ(outside.supplies, 0.0f);
    EXPECT_EQ(outside.fortressZone, -1);
    const auto& inside = dynamic_cast<const CGE_City&>(*MakeEntity(ENT_TOWN, 5000.0f, 5000.0f).gameEntity);
    EXPECT_FLOAT_EQ(inside.supplies, kTownCapacity);
    // The playing area is still set and this town lies inside it, so the switch alone accounts for
    // the zero supplies.
    setup.dev.useSupplies = 0;
    const auto& unused = dynamic_cast<const CGE_City&>(*MakeEntity(ENT_TOWN, 5000.0f, 5000.0f).gameEntity);
    EXPECT_FLOAT_EQ(unused.supplies, 0.0f);
}

TEST_F(City, TwentyHandOutsKeepTheLastNineteen)
{
    CGE_City& city = MakeCity(ENT_TOWN, 1, SIDE_ALLIES, "Bellmark");
    // The ring has 20 slots and one is kept free, so the twentieth hand-out pushes out the first.
    // Odd amounts are passed with flag 1 and even ones with 0.
    for (int32_t i = 1; i <= 20; ++i)
        city.AddDelivery(i % 2, static_cast<float>(i));
    // The oldest (1) is gone: 2..20 remain, the odd ones counted.
    EXPECT_FLOAT_EQ(city.AverageAll(), (210.0f - 1.0f) / 19.0f);
    // The counted sum is divided by all 19 live records, not by the 9 odd ones: 99 / 19 is about
    // 5.21, while the plain average is 209 / 19 = 11.
    EXPECT_FLOAT_EQ(city.AverageCounted(), (3 + 5 + 7 + 9 + 11 + 13 + 15 + 17 + 19) / 19.0f);
    EXPECT_EQ(city.ring[city.ringHead].active, 0) << "the head's record stays free";
    int32_t live = 0;
    for (const TSupplyDelivery& record : city.ring)
        live += record.active;
    EXPECT_EQ(live, 19);
}

TEST_F(City, AveragesAreZeroWithoutHandOutsAndFollowTheLiveOnes)
{
    CGE_City& city = MakeCity(ENT_TOWN, 1, SIDE_ALLIES, "Bellmark");
    EXPECT_FLOAT_EQ(city.AverageAll(), 0.0f);
    EXPECT_FLOAT_EQ(city.AverageCounted(), 0.0f);
    city.AddDelivery(1, 30.0f);
    city.AddDelivery(0, 10.0f);
    // Plain average: (30 + 10) / 2 = 20. The counted one drops the 10 from the sum but keeps its
    // record in the divisor: 30 / 2 = 15.
    EXPECT_FLOAT_EQ(city.AverageAll(), 20.0f);
    EXPECT_FLOAT_EQ(city.AverageCounted(), 15.0f) << "counted amounts over every walked record";
}

TEST_F(City, HandOutsExpireWhenGameTimeReachesTheirExpiry)
{
    CGE_City& city = MakeCity(ENT_TOWN, 1, SIDE_ALLIES, "Bellmark");
    // The clock has to be set before each AddDelivery, because the expiry follows from the game
    // time at the hand-out. The two records therefore run out 100 seconds apart.
    world->gameTime = 100.0f;
    city.AddDelivery(1, 30.0f);
    world->gameTime = 200.0f;
    city.AddDelivery(1, 10.0f);
    // Half a second before the first expiry both records count, (30 + 10) / 2 = 20; at the exact
    // expiry the 30 drops out and 10 is left.
    city.ExpireDeliveries(100.0f + CGE_SupplyHolder::kDeliverySeconds - 0.5f);
    EXPECT_FLOAT_EQ(city.AverageAll(), 20.0f);
    city.ExpireDeliveries(100.0f + CGE_SupplyHolder::kDeliverySeconds);
    EXPECT_FLOAT_EQ(city.AverageAll(), 10.0f) << "at its expiry, not after";
    city.ExpireDeliveries(1.0e6f);
    EXPECT_FLOAT_EQ(city.AverageAll(), 0.0f);
    // Equal indexes mark the ring as empty once the last record has run out.
    EXPECT_EQ(city.ringTail, city.ringHead);
}

// The radius is inclusive: 3000.0 blocks and 3000.5 does not. A single own battalion in range
// lifts the block even when an enemy stands closer, and neutral units neither block nor help.
TEST_F(City, BlockingCountsBattalionsOfOtherRealSidesWithinThreeThousand)
{
    struct TCase
    {
        const char* name;
        std::vector<std::pair<int32_t, float>> units; // side, distance east of the town
        uint8_t blocked;
    } cases[] = {
        {"AnEnemyExactlyAtTheRadius", {{SIDE_AXIS, 3000.0f}}, 1},
        {"AnEnemyJustBeyond", {{SIDE_AXIS, 3000.5f}}, 0},
        {"AnEnemyAndAnOwnUnit", {{SIDE_AXIS, 1000.0f}, {SIDE_ALLIES, 2500.0f}}, 0},
        {"ANeutralUnit", {{SIDE_NEUTRAL, 1000.0f}}, 0},
        {"NoUnits", {}, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGE_City& city = MakeCity(ENT_TOWN, 1, SIDE_ALLIES, "Bellmark");
        for (const auto& [unitSide, distance] : c.units)
            AddBattalion(unitSide, Node(1).position.x + distance, Node(1).position.y);
        city.CheckBlocked();
        EXPECT_EQ(city.blocked, c.blocked);
        // The world is shared by all cases, so battalions are taken off the grid here; otherwise
        // an enemy from one case would still be found by the next case's check.
        for (const std::unique_ptr<CEnt>& entity : world->entities)
            if (entity->kind == ENT_BATTALION)
                world->logicGrid->RemoveEntity(*entity);
    }
}

TEST_F(City, TheUpdateChecksBlockingEveryThreeGameSeconds)
{
    CGE_City& city = MakeCity(ENT_TOWN, 1, SIDE_ALLIES, "Bellmark");
    world->gameTime = 10.0f;
    // The first update checks at once and sets the next check to 10 + 3 = 13. The enemy arriving
    // afterwards goes unnoticed at 12.9 and is seen at exactly 13.0.
    city.Update();
    EXPECT_FLOAT_EQ(city.nextBlockCheck, 13.0f);
    AddBattalion(SIDE_AXIS, Node(1).position.x + 100.0f, Node(1).position.y);
    world->gameTime = 12.9f;
    city.Update();
    EXPECT_EQ(city.blocked, 0) << "not checked yet";
    world->gameTime = 13.0f;
    city.Update();
    EXPECT_EQ(city.blocked, 1);
}

// Each case breaks one condition of the first: the road's side, the base city's side, or the
// town's former owner. The town is made full, so the expected share can be written as a percentage
// of its capacity.
TEST_F(City, ATakenSettlementKeepsAShareOnlyWhileItsRoadsReachABaseCityOfTheNewOwner)
{
    struct TCase
    {
        const char* name;
        bool baseCityHeld; // the base city is still the Allies'
        int32_t roadSide;  // the side holding the edge between them
        bool wasNeutral;   // the town was nobody's before
        float expected;
    } cases[] = {
        {"ReachedAlongAlliedRoads", true, SIDE_ALLIES, false, kTownCapacity * kConqueredPercent * 0.01f},
        {"TheRoadHeldByTheAxis", true, SIDE_AXIS, false, 0.0f},
        {"TheBaseCityLost", false, SIDE_ALLIES, false, 0.0f},
        {"ANeutralTownNeverInherits", true, SIDE_ALLIES, true, 0.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Settlements of the previous case must go first, or an old base city could still serve as
        // the source of supplies.
        world->entities.clear();
        CGE_City& base = MakeCity(ENT_CITY, 0, SIDE_ALLIES, "Arnhoven");
        base.producer = 1;
        base.producingSide = SIDE_ALLIES;
        CGE_City& town = MakeCity(ENT_TOWN, 1, c.wasNeutral ? SIDE_NEUTRAL : SIDE_AXIS, "Bellmark");
        HoldRoads(SIDE_ALLIES, world->gameTime + 1.0f);
        // The case's own sides are written after HoldRoads, so that call cannot overwrite them.
        // The base city's side is set along with its node's so that the two agree.
        Node(0).side = c.baseCityHeld ? SIDE_ALLIES : SIDE_AXIS;
        base.SetFaction(Node(0).side);
        world->roads->Edges()[0]->side = c.roadSide;
        // The town still has its old side while its node is now Allied; this tick notices the
        // difference and carries out the change of owner.
        town.Update();
        EXPECT_EQ(town.side, SIDE_ALLIES);
        EXPECT_FLOAT_EQ(town.supplies, c.expected);
    }
}

TEST_F(City, TheNewOwnerSetsTheCountryAndTheOwnFlag)
{
    CGE_City& town = MakeCity(ENT_TOWN, 1, SIDE_ALLIES, "Bellmark");
    town.country = 3;
    town.ChangeOwner(SIDE_AXIS);
    EXPECT_EQ(town.side, SIDE_AXIS);
    EXPECT_EQ(town.country, 1);
    // The flag compares the new owner with the local side, which is the Allies in this fixture: 0
    // under the Axis, 1 under the Allies.
    EXPECT_EQ(town.ownSide, 0);
    town.ChangeOwner(SIDE_ALLIES);
    EXPECT_EQ(town.country, 7);
    EXPECT_EQ(town.ownSide, 1);
    town.ChangeOwner(SIDE_NEUTRAL);
    EXPECT_EQ(town.country, 7) << "every side but the Axis flies country 7";
}

// Times 5:59 and 6:00 sit on both sides of the limit. Only the message depends on the hour; the
// notice and the sound come in both cases.
TEST_F(City, AChangeInTheFirstHourShowsTheNoticeAndSoundButPostsNoMessage)
{
    StartSounds();
    CGE_City& town = MakeCity(ENT_TOWN, 1, SIDE_AXIS, "Bellmark");
    world->date.hour = 5;
    world->date.minute = 59;
    town.ChangeOwner(SIDE_ALLIES);
    EXPECT_EQ(NewestMessage(), "");
    EXPECT_GT(world->notices.Timer(NOTICE_CONQUER_ALLIES), 0);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"won"});

    world->date.hour = 6;
    world->date.minute = 0;
    town.ChangeOwner(SIDE_AXIS);
    EXPECT_NE(NewestMessage().find("Bellmark has been conquered"), std::string::npos) << NewestMessage();
    EXPECT_GT(world->notices.Timer(NOTICE_CONQUER_AXIS), 0);
    // The list of sounds accumulates over the test, so the earlier "won" is still in front of the
    // new "lost".
    EXPECT_EQ(SoundsPlayed(), (std::vector<std::string>{"won", "lost"})) << "the local side lost it";
}

TEST_F(City, OwnersChangeOnlyWhenTheNodesSideDiffers)
{
    StartSounds();
    CGE_City& town = MakeCity(ENT_TOWN, 1, SIDE_NEUTRAL, "Bellmark");
    // At 9 o'clock messages are no longer held back, so an empty message below really means that
    // no change of owner took place.
    world->date.hour = 9;
    for (int32_t tick = 0; tick < 5; ++tick)
        town.Update();
    EXPECT_EQ(town.side, SIDE_NEUTRAL);
    EXPECT_EQ(NewestMessage(), "") << "a neutral place on a neutral node is left alone";
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_FLOAT_EQ(town.supplies, kTownCapacity);

    // The first update takes over the node's side; the second finds both sides equal and does
    // nothing, which is why one sound is counted.
    Node(1).side = SIDE_AXIS;
    town.Update();
    town.Update();
    EXPECT_EQ(town.side, SIDE_AXIS);
    EXPECT_EQ(SoundsPlayed().size(), 1u) << "one change, one sound";

    CGE_City& loose = MakeCity(ENT_VILLAGE, 2, SIDE_AXIS, "Caldry");
    // Without a node there is no side to compare with, so the Allied node 2 has no effect and the
    // village keeps its owner.
    loose.roadNode = nullptr;
    Node(2).side = SIDE_ALLIES;
    loose.Update();
    EXPECT_EQ(loose.side, SIDE_AXIS) << "no node, no ownership step";
}

TEST_F(City, EachTickAHeldSettlementScoresForItsSide)
{
    CGE_City& town = MakeCity(ENT_TOWN, 1, SIDE_AXIS, "Bellmark");
    town.Update();
    EXPECT_FLOAT_EQ(world->goals->Score().sides[SIDE_AXIS].cityScore, 20.0f);
    // A neutral place adds to neither side: the Axis stays at the 20 from the town's single tick,
    // and the Allies stay at 0.
    CGE_City& neutral = MakeCity(ENT_VILLAGE, 2, SIDE_NEUTRAL, "Caldry");
    neutral.Update();
    EXPECT_FLOAT_EQ(world->goals->Score().sides[SIDE_AXIS].cityScore, 20.0f);
    EXPECT_FLOAT_EQ(world->goals->Score().sides[SIDE_ALLIES].cityScore, 0.0f);
}

TEST_F(City, ThePanelTextsAnswerSuppliesStateKindNameAndHealth)
{
    CGE_City& town = MakeCity(ENT_TOWN, 1, SIDE_ALLIES, "Bellmark");
    town.supplies = 125.7f;
    town.health = 25;
    // 125.7 / 500 = 0.2514, shown with three decimals. The data text cuts the fraction off, giving
    // 125 and not 126.
    EXPECT_EQ(Info(town, INFO_SUPPLIES_PERC), "0.251");
    EXPECT_EQ(Info(town, INFO_SUPPLIES_DATA), "125/500");
    EXPECT_STREQ(town.dataText, "125/500");
    EXPECT_EQ(Info(town, CGameEntity::INFO_ENTTYPE), "6");
    EXPECT_EQ(Info(town, INFO_CITYNAME), "Bellmark");
    EXPECT_EQ(Info(town, CGameEntity::INFO_HEALTH_PERC), "0.250");

    struct TCase
    {
        uint8_t producer;
        int32_t producingSide;
        uint8_t supplied, halted;
        const char* text;
    } cases[] = {{1, SIDE_ALLIES, 0, 0, "Producing"},
                 {1, SIDE_AXIS, 1, 0, "Production halted"},
                 {0, 0, 1, 1, "Supplied"},
                 {0, 0, 0, 1, "Supplies halted"},
                 {0, 0, 0, 0, "Not supplied"}};
    for (const TCase& c : cases)
    {
        town.producer = c.producer;
        town.producingSide = c.producingSide;
        town.supplied = c.supplied;
        town.suppliesHalted = c.halted;
        EXPECT_EQ(Info(town, INFO_SUPPLIED_STR), c.text);
    }
    // With both divisors at zero the shares must come out as 0.000 and not as the result of a
    // division by zero.
    town.capacity = 0.0f;
    town.maxHealth = 0;
    EXPECT_EQ(Info(town, INFO_SUPPLIES_PERC), "0.000") << "no capacity, no share";
    EXPECT_EQ(Info(town, CGameEntity::INFO_HEALTH_PERC), "0.000");
    EXPECT_EQ(Info(town, CGameEntity::INFO_SIDE), "") << "the base's items still answer";
}

// Adds nothing to City; the separate class gives the save tests a suite name of their own, so they
// can be filtered and run apart.
class CitySave : public City
{
};

TEST_F(CitySave, EveryFieldComesBackWithItsRoadNode)
{
    CGE_City& town = MakeCity(ENT_TOWN, 2, SIDE_AXIS, "Bellmark", ".FORTRESS_VAL 20.0 .FORTRESS_RAD 800.0");
    town.health = 44;
    town.savedWord = 0xABCD;
    town.producingSide = SIDE_AXIS;
    town.producer = 1;
    town.blocked = 1;
    town.nextBlockCheck = 77.0f;
    town.savedWordB = 9;
    town.supplies = 321.0f;
    town.productionPerGeneration = 12.5f;
    town.savedFloat = 2.25f;
    world->gameTime = 40.0f;
    // 23 hand-outs wrap the 20-slot ring: the head ends at 3 and the tail at 4, with amounts 4 to
    // 22 live. The load thus has to restore a ring whose tail lies after its head.
    for (int32_t i = 0; i < 23; ++i)
        town.AddDelivery(i % 3 == 0, static_cast<float>(i));
    Save(town);
    const std::vector<uint8_t> first = Bytes();

    CEnt entity;
    entity.kind = ENT_TOWN;
    CGE_City loaded;
    loaded.owner = &entity;
    // The load returns true on failure, so false here means success.
    EXPECT_FALSE(LoadInto(loaded));
    EXPECT_EQ(loaded.roadNode, &Node(2));
    EXPECT_EQ(loaded.side, SIDE_AXIS);
    EXPECT_EQ(loaded.maxHealth, 100);
    EXPECT_EQ(loaded.health, 44);
    EXPECT_EQ(loaded.savedWord, 0xABCDu);
    EXPECT_EQ(loaded.fortressZone, town.fortressZone);
    EXPECT_FLOAT_EQ(loaded.fortressRadius, 800.0f);
    EXPECT_FLOAT_EQ(loaded.boxSize, 1000.0f);
    EXPECT_EQ(loaded.producingSide, SIDE_AXIS);
    EXPECT_EQ(loaded.producer, 1);
    EXPECT_EQ(loaded.blocked, 1);
    EXPECT_FLOAT_EQ(loaded.nextBlockCheck, 77.0f);
    EXPECT_EQ(loaded.savedWordB, 9u);
    EXPECT_FLOAT_EQ(loaded.supplies, 321.0f);
    EXPECT_FLOAT_EQ(loaded.capacity, kTownCapacity);
    EXPECT_FLOAT_EQ(loaded.productionPerGeneration, 12.5f);
    EXPECT_FLOAT_EQ(loaded.savedFloat, 2.25f);
    EXPECT_EQ(loaded.ringTail, town.ringTail);
    EXPECT_EQ(loaded.ringHead, town.ringHead);
    EXPECT_FLOAT_EQ(loaded.AverageAll(), town.AverageAll());
    EXPECT_FLOAT_EQ(loaded.AverageCounted(), town.AverageCounted());

    Save(loaded);
    // Comparing whole blocks also catches a field that is saved but not checked by name above.
    EXPECT_EQ(Bytes(), first) << "save, load, save: the same bytes";
}

TEST_F(CitySave, ADamagedBlockFailsTheLoadAndKeepsTheSettlement)
{
    const size_t start = BlockStart();
    // After the block's marker: the node index; the ring's tail follows the 58 bytes of fields.
    const size_t nodeAt = start + 4;
    const size_t tailAt = start + 4 + 58;
    CGE_City& town = MakeCity(ENT_TOWN, 1, SIDE_AXIS, "Bellmark");
    town.AddDelivery(1, 5.0f);
    Save(town);
    const std::vector<uint8_t> good = Bytes();
    uint32_t savedNode = 0, savedHead = 0;
    std::memcpy(&savedNode, good.data() + nodeAt, 4);
    std::memcpy(&savedHead, good.data() + tailAt + 4, 4);
    // These checks guard the offsets: node 1 and a head of 1 after one hand-out must be found
    // where expected, or the test stops before it damages the wrong bytes.
    ASSERT_EQ(savedNode, 1u);
    ASSERT_EQ(savedHead, 1u);

    struct TDamage
    {
        const char* name;
        size_t at;
        // The valid values end just below the damaged ones: nodes run from 0 to 2 and ring slots
        // from 0 to 19. The supplies lie 16 bytes before the ring's tail, and the last pattern is
        // a float NaN.
        uint32_t value;
    } damages[] = {{"ANodePastTheTable", nodeAt, 3},
                   {"AHugeNodeIndex", nodeAt, 0x7FFFFFFFu},
                   {"ATailOutsideTheRing", tailAt, 20},
                   {"AHeadOutsideTheRing", tailAt + 4, 0xFFFFFFFFu},
                   {"SuppliesThatAreNoNumber", tailAt - 16, 0x7FC00000u}};
    for (const TDamage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + damage.at, &damage.value, 4);
        WriteBytes(bytes);
        CGE_City loaded;
        // The 7 is a marker that differs from any health in the block. The node and ring checks
        // below show that a bad value late in the block also leaves the earlier fields unapplied.
        loaded.health = 7;
        EXPECT_TRUE(LoadInto(loaded));
        EXPECT_EQ(loaded.health, 7) << "nothing taken from a damaged block";
        EXPECT_EQ(loaded.roadNode, nullptr);
        EXPECT_EQ(loaded.ringHead, 0);
    }

    // The cut falls right before the ring's tail, so all 58 field bytes are present and only the
    // ring is missing; still, the node is not taken over.
    WriteBytes(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(tailAt)));
    CGE_City cut;
    EXPECT_TRUE(LoadInto(cut)) << "a short block";
    EXPECT_EQ(cut.roadNode, nullptr);
}

TEST_F(CitySave, ASettlementWithoutARoadNodeLoadsWithoutOne)
{
    CGE_City& town = MakeCity(ENT_TOWN, 1, SIDE_AXIS, "Bellmark");
    // Having no node is a valid state that survives a save and load, unlike an index past the
    // table, which fails the load.
    town.roadNode = nullptr;
    Save(town);
    CGE_City loaded;
    EXPECT_FALSE(LoadInto(loaded));
    EXPECT_EQ(loaded.roadNode, nullptr);
}
