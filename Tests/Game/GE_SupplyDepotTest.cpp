// Supply depots and parcels: the depot's name and Init, its ground's side deciding its owner,
// blocking and the ring it shares with settlements, its panel texts, and both kinds' saved
// blocks with their damaged forms.
#include "PlacesFixture.h"

#include "Game/DominationGrid.h"

#include <cstring>

using namespace PlacesTest;

namespace
{
// Drives depots and parcels in the fixture's world through Init, Update, GetInfoText and a save
// and load, and checks the state each step leaves. GroundOf replaces the world's grid with one of
// a single side, and a depot's next Update takes its side from there. Tests that expect a
// hand-over first give the depot a different side with SetFaction, so that Update has a change to
// act on. The save tests keep the bytes of one good save, then load altered copies into fresh
// objects, where LoadInto returns true for a failure.
class Depot : public PlacesFixture
{
protected:
    // A domination grid over the map whose every cell is `side`.
    void GroundOf(int32_t side)
    {
        world->dominationGrid = std::make_unique<CDominationGrid>();
        world->dominationGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f}, nullptr);
        for (int32_t column = 0; column < 40; ++column)
            for (int32_t row = 0; row < 40; ++row)
                world->dominationGrid->Cell(column, row)->side = side;
    }
};
} // namespace

TEST_F(Depot, TheNameIsAlwaysTheTranslatedDepotName)
{
    for (const char* keys : {"", ".NAME \"Old Mill\"", ".BOXSIZE 400.0"})
    {
        SCOPED_TRACE(keys);
        CEnt& entity = MakeEntity(ENT_SUPPLY_DEPOT, 5000.0f, 5000.0f, keys);
        // Set by hand after the entity is made, so the check below passes only if this Init call
        // overwrites the name. It must do so before giving up on the null block, since it returns
        // 1 here.
        entity.name = "Old Mill";
        ASSERT_EQ(entity.gameEntity->Init(&entity, nullptr, nullptr), 1) << "no block, no Init";
        EXPECT_EQ(entity.name, "Supply depot") << "even a failed Init names it";
    }
    CGE_SupplyDepot& depot = MakeDepot(5000.0f, 5000.0f, ".BOXSIZE 400.0");
    EXPECT_EQ(depot.owner->name, "Supply depot");
    EXPECT_FLOAT_EQ(depot.boxSize, 400.0f);
    EXPECT_FLOAT_EQ(depot.capacity, kDepotCapacity);
    EXPECT_FLOAT_EQ(depot.supplies, kDepotCapacity);
    // Without a .BOXSIZE key the box falls back to 1000.
    EXPECT_FLOAT_EQ(MakeDepot(5000.0f, 5000.0f).boxSize, 1000.0f);
}

TEST_F(Depot, ItTakesTheSideOfItsGroundSilently)
{
    StartSounds();
    world->date.hour = 9;
    CGE_SupplyDepot& depot = MakeDepot(5000.0f, 5000.0f);
    // The depot starts Allied on ground about to turn Axis, so the single Update below has to
    // carry out a hand-over.
    depot.SetFaction(SIDE_ALLIES);
    GroundOf(SIDE_AXIS);
    depot.Update();
    EXPECT_EQ(depot.side, SIDE_AXIS);
    EXPECT_EQ(depot.country, 1);
    EXPECT_FLOAT_EQ(depot.supplies, 0.0f) << "no road to an Axis base city";
    EXPECT_EQ(NewestMessage(), "");
    EXPECT_EQ(world->notices.Timer(NOTICE_CONQUER_AXIS), 0);
    EXPECT_TRUE(SoundsPlayed().empty());
}

TEST_F(Depot, OnNobodysGroundItTurnsNeutralAndStaysSo)
{
    CGE_SupplyDepot& depot = MakeDepot(5000.0f, 5000.0f);
    depot.SetFaction(SIDE_AXIS);
    GroundOf(SIDE_NEUTRAL);
    depot.Update();
    EXPECT_EQ(depot.side, SIDE_NEUTRAL);
    EXPECT_EQ(depot.country, 7);
    // 50 is a marker: a second hand-over would replace it, so its survival shows that Update
    // leaves the supplies alone while the side stays the same.
    depot.supplies = 50.0f;
    depot.Update();
    EXPECT_EQ(depot.side, SIDE_NEUTRAL);
    EXPECT_FLOAT_EQ(depot.supplies, 50.0f) << "the hand-over does not run again on the same ground";

    world->dominationGrid.reset();
    CGE_SupplyDepot& lone = MakeDepot(5000.0f, 5000.0f);
    lone.SetFaction(SIDE_ALLIES);
    lone.Update();
    EXPECT_EQ(lone.side, SIDE_NEUTRAL) << "without a domination grid every ground is nobody's";
}

TEST_F(Depot, ACapturedDepotOnTheRoadsKeepsAShareWhenABaseCityIsReached)
{
    // The share needs a producing base city of the new owner and roads held by that side between
    // it and the depot. Here the city stands at node 0 and the depot at node 1; without such a
    // link a captured depot drops to 0.
    CGE_City& base = MakeCity(ENT_CITY, 0, SIDE_ALLIES, "Arnhoven");
    base.producer = 1;
    base.producingSide = SIDE_ALLIES;
    CGE_SupplyDepot& depot = MakeDepot(Node(1).position.x, Node(1).position.y);
    depot.roadNode = &Node(1);
    depot.SetFaction(SIDE_AXIS);
    HoldRoads(SIDE_ALLIES, 5.0f);
    GroundOf(SIDE_ALLIES);
    depot.Update();
    EXPECT_EQ(depot.side, SIDE_ALLIES);
    EXPECT_FLOAT_EQ(depot.supplies, kDepotCapacity * kConqueredPercent * 0.01f);
}

TEST_F(Depot, ItBlocksAndRecordsHandOutsLikeASettlement)
{
    CGE_SupplyDepot& depot = MakeDepot(5000.0f, 5000.0f);
    // Ground and depot are both Allied before Update, so no hand-over disturbs the blocking and
    // the delivery record.
    GroundOf(SIDE_ALLIES);
    depot.SetFaction(SIDE_ALLIES);
    AddBattalion(SIDE_AXIS, 8000.0f, 5000.0f);
    world->gameTime = 1.0f;
    depot.AddDelivery(1, 8.0f);
    depot.Update();
    EXPECT_EQ(depot.blocked, 1);
    // The check ran at game time 1, so the next is due 3 later, at 4.
    EXPECT_FLOAT_EQ(depot.nextBlockCheck, 4.0f);
    EXPECT_FLOAT_EQ(depot.AverageAll(), 8.0f);
    // At an age of exactly kDeliverySeconds the hand-out has already left the ring, and the
    // average falls from 8 back to 0.
    world->gameTime = 1.0f + CGE_SupplyHolder::kDeliverySeconds;
    depot.Update();
    EXPECT_FLOAT_EQ(depot.AverageAll(), 0.0f);
}

TEST_F(Depot, ThePanelTextsAnswerSuppliesStateKindAndName)
{
    CGE_SupplyDepot& depot = MakeDepot(5000.0f, 5000.0f);
    depot.supplies = 150.0f;
    depot.producer = 1; // a depot never says whether it produces
    EXPECT_EQ(Info(depot, INFO_SUPPLIES_PERC), "0.500");
    EXPECT_EQ(Info(depot, INFO_SUPPLIES_DATA), "150/300");
    EXPECT_EQ(Info(depot, INFO_SUPPLIED_STR), "Not supplied");
    depot.suppliesHalted = 1;
    EXPECT_EQ(Info(depot, INFO_SUPPLIED_STR), "Supplies halted");
    // suppliesHalted is still 1 here, so this also shows that being supplied takes precedence over
    // being halted.
    depot.supplied = 1;
    EXPECT_EQ(Info(depot, INFO_SUPPLIED_STR), "Supplied");
    EXPECT_EQ(Info(depot, CGameEntity::INFO_ENTTYPE), "14");
    EXPECT_EQ(Info(depot, INFO_CITYNAME), "Supply depot");
    TInfoTextRequest health;
    health.item = CGameEntity::INFO_HEALTH_PERC;
    EXPECT_EQ(depot.GetInfoText(health), 0) << "a depot has no structure points";
}

TEST_F(Depot, TheSavedBlockComesBackAndADamagedOneFails)
{
    const size_t start = BlockStart();
    // The 29 bytes are 4 for the node, 4 for the box, 1 for blocked, 4 each for next check,
    // supplies and capacity, and 8 for the two words.
    const size_t nodeAt = start + 4;
    // node, box, blocked, next check, supplies, capacity, two words: 29 bytes to the ring.
    const size_t tailAt = nodeAt + 29;
    CGE_SupplyDepot& depot = MakeDepot(5000.0f, 5000.0f, ".BOXSIZE 400.0");
    depot.roadNode = &Node(2);
    depot.blocked = 1;
    depot.nextBlockCheck = 33.0f;
    depot.supplies = 99.0f;
    depot.savedWords[0] = 5;
    depot.savedWords[1] = 6;
    // Two hand-outs move the ring's head to 2 and average (4 + 2) / 2 = 3, which the loaded depot
    // must repeat.
    depot.AddDelivery(1, 4.0f);
    depot.AddDelivery(0, 2.0f);
    Save(depot);
    const std::vector<uint8_t> good = Bytes();

    CGE_SupplyDepot loaded;
    EXPECT_FALSE(LoadInto(loaded));
    EXPECT_EQ(loaded.roadNode, &Node(2));
    EXPECT_FLOAT_EQ(loaded.boxSize, 400.0f);
    EXPECT_EQ(loaded.blocked, 1);
    EXPECT_FLOAT_EQ(loaded.nextBlockCheck, 33.0f);
    EXPECT_FLOAT_EQ(loaded.supplies, 99.0f);
    EXPECT_FLOAT_EQ(loaded.capacity, kDepotCapacity);
    EXPECT_EQ(loaded.savedWords[0], 5u);
    EXPECT_EQ(loaded.savedWords[1], 6u);
    EXPECT_EQ(loaded.ringHead, 2);
    EXPECT_FLOAT_EQ(loaded.AverageAll(), 3.0f);
    EXPECT_FLOAT_EQ(loaded.AverageCounted(), 2.0f);

    // Proves that tailAt + 4 really is the ring's head. If the block's layout shifts, this stops
    // the test before the damages below hit the wrong fields. The copy goes through memcpy because
    // the offset need not be aligned.
    uint32_t savedHead = 0;
    std::memcpy(&savedHead, good.data() + tailAt + 4, 4);
    ASSERT_EQ(savedHead, 2u);
    // Each pair is an offset and the bad value written there: a node one above the saved 2, then
    // 25 in the ring's first word and 20 as its head. The traces show them as offsets 4, 33 and
    // 37.
    const std::pair<size_t, uint32_t> damages[] = {{nodeAt, 3}, {tailAt, 25}, {tailAt + 4, 20}};
    for (const auto& [at, value] : damages)
    {
        SCOPED_TRACE(at - start);
        // A fresh copy each time, so every load meets exactly one damage.
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        WriteBytes(bytes);
        CGE_SupplyDepot damaged;
        EXPECT_TRUE(LoadInto(damaged));
        // Node and supplies lie before the ring in the block, yet damage in the ring must clear
        // them too: a failed load leaves no half-filled depot.
        EXPECT_EQ(damaged.roadNode, nullptr);
        EXPECT_EQ(damaged.ringHead, 0);
        EXPECT_FLOAT_EQ(damaged.supplies, 0.0f);
    }
}

TEST_F(Depot, AParcelKeepsItsWordAcrossASave)
{
    CEnt& entity = MakeEntity(ENT_SUPPLY_PARCEL, 5000.0f, 5000.0f);
    auto& parcel = dynamic_cast<CGE_SupplyParcel&>(*entity.gameEntity);
    EXPECT_EQ(parcel.word, 0u);
    parcel.word = 1200;
    parcel.side = SIDE_AXIS;
    Save(parcel);
    const std::vector<uint8_t> good = Bytes();
    CGE_SupplyParcel loaded;
    EXPECT_FALSE(LoadInto(loaded));
    EXPECT_EQ(loaded.word, 1200u);
    EXPECT_EQ(loaded.side, SIDE_AXIS);

    // Dropping the last 6 bytes makes the data end early; the load must fail and leave the word at
    // 0, not 1200.
    WriteBytes(std::vector<uint8_t>(good.begin(), good.end() - 6));
    CGE_SupplyParcel cut;
    EXPECT_TRUE(LoadInto(cut));
    EXPECT_EQ(cut.word, 0u);
}
