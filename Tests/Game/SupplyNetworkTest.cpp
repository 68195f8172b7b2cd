// The supply network's rules on small road fixtures: generation, spreading, the stamp counter,
// holder set-up and the serving of requests (nearest holders, radii, relays, priority, delivery).
#include "Game/DominationGrid.h"
#include "SupplyFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
using TestSupport::CSupplyWorld;

class SupplyNetwork : public testing::Test
{
protected:
    SupplyNetwork()
    {
        TSupplyParams& params = g_dataTables.supply;
        params.requestCheckCities = 3;
        params.requestRadius = 10000.0f;
        params.requestRadiusNonExcl = 10000.0f;
        params.requestFriendRadius = 3000.0f;
    }
    // The holders' supplies in node order (0 for nodes without one).
    std::vector<float> Supplies() const
    {
        std::vector<float> out;
        for (const auto& node : world.roads.Nodes())
            out.push_back(node->entity ? world.Holder(static_cast<size_t>(node->number)).supplies : 0.0f);
        return out;
    }

    CSupplyWorld world;
};

// --- generation ---

// A producer P with a full village A beyond it and an empty village B beyond A, and an empty
// village C on a branch of its own, farther from P than B.
class Generation : public SupplyNetwork
{
protected:
    Generation()
    {
        EXPECT_TRUE(world.Build(
            {{10000, 10000, "TOWN"}, {11000, 10000, "VILLAGE"}, {12000, 10000, "VILLAGE"}, {10000, 13000, "VILLAGE"}},
            {{0, 1}, {1, 2}, {0, 3}}));
        world.Produce(0, 150.0f);
        world.Holder(0).supplies = 90.0f;
        world.Holder(1).supplies = 100.0f;
        world.Setup();
    }
};

TEST_F(Generation, FillsItselfThenTheNearestHoldersThroughFullOnes)
{
    world.network.GenerateSupplies();
    // P takes 10, B (2 km by way of the full A) fills up, C (3 km) gets the last 40.
    EXPECT_EQ(Supplies(), (std::vector<float>{100.0f, 100.0f, 100.0f, 40.0f}));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(world.Holder(i).supplied, 1) << i;
    EXPECT_FLOAT_EQ(world.Node(2).gain, 100.0f);
    EXPECT_FLOAT_EQ(world.Node(3).gain, 40.0f);
    EXPECT_FLOAT_EQ(world.network.CitiesAcquired(), 150.0f);

    // The next generation remembers who was reached and passes through the full ones to C alone.
    world.Holder(3).supplies = 0.0f;
    world.network.GenerateSupplies();
    EXPECT_EQ(world.Holder(3).suppliesHalted, 1);
    EXPECT_FLOAT_EQ(world.Holder(3).supplies, 100.0f);
    EXPECT_FLOAT_EQ(world.network.CitiesAcquired(), 100.0f);
}

TEST_F(Generation, ACapturedProducerOrOneWithoutItsSidesRoadsKeepsItsSurplus)
{
    struct TCase
    {
        const char* what;
        int32_t producerSide; // the producer's side and its node's (it produces for the Allies)
        int32_t roadSide;     // the other nodes and every edge
        float producer;       // what the producer holds afterwards
    } cases[] = {
        {"captured: nothing at all", SIDE_AXIS, SIDE_AXIS, 90.0f},
        {"its roads held by the enemy: fills itself only", SIDE_ALLIES, SIDE_AXIS, 100.0f},
        {"its roads held by nobody: fills itself only", SIDE_ALLIES, SIDE_NEUTRAL, 100.0f},
    };
    for (const TCase& c : cases)
    {
        world.Holder(0).supplies = 90.0f;
        world.Holder(0).side = c.producerSide;
        world.Holder(2).supplies = world.Holder(3).supplies = 0.0f;
        world.SetSides(c.roadSide);
        world.Node(0).side = c.producerSide;
        world.network.GenerateSupplies();
        EXPECT_FLOAT_EQ(world.Holder(0).supplies, c.producer) << c.what;
        EXPECT_FLOAT_EQ(world.Holder(2).supplies, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(world.Holder(3).supplies, 0.0f) << c.what;
        EXPECT_EQ(world.Holder(2).supplied, 0) << c.what;
    }
}

// --- spreading ---

TEST_F(SupplyNetwork, SpreadingMarksTheRoadsTheLocalSideHoldsFromEveryProducer)
{
    // P - A - B in a row, and P - C; the edge to C is held by the enemy.
    ASSERT_TRUE(world.Build({{10000, 10000, "CITY"},
                             {11000, 10000, "VILLAGE"},
                             {12000, 10000, "VILLAGE"},
                             {10000, 12000, "UNKNOWN"},
                             {10000, 13000, "VILLAGE"}},
                            {{0, 1}, {1, 2}, {0, 3}, {3, 4}}));
    world.Produce(0, 10.0f, SIDE_AXIS); // the producer's own side plays no part
    world.Holder(0).side = SIDE_AXIS;
    world.Setup();
    world.roads.Edges()[3]->side = SIDE_AXIS;
    world.network.SpreadSupplyAlongRoads();
    std::vector<int32_t> edges;
    for (const auto& edge : world.roads.Edges())
        edges.push_back(edge->supplied);
    EXPECT_EQ(edges, (std::vector<int32_t>{1, 1, 0, 0}));
    for (const auto& connection : world.roads.Connections())
        EXPECT_EQ(connection->supplied != 0, connection->end != &world.Node(4) && connection->start != &world.Node(4));

    // Once the Axis holds everything, nothing is left marked for the Allies.
    world.SetSides(SIDE_AXIS);
    world.network.SpreadSupplyAlongRoads();
    for (const auto& edge : world.roads.Edges())
        EXPECT_EQ(edge->supplied, 0);
}

TEST_F(SupplyNetwork, TheStampCounterRestartsWithEveryStampClearedInsteadOfWrapping)
{
    ASSERT_TRUE(world.Build({{10000, 10000, "CITY"}, {11000, 10000, "VILLAGE"}}, {{0, 1}}));
    world.Produce(0, 10.0f);
    world.Setup();
    // A stale stamp of 1 left on a road edge would hide it from a counter that wrapped to 1.
    for (const auto& connection : world.roads.Connections())
        connection->supplyStamp = 1;
    world.network.SetStampCounter(std::numeric_limits<uint32_t>::max());
    world.network.SpreadSupplyAlongRoads();
    EXPECT_EQ(world.network.StampCounter(), 1u);
    EXPECT_EQ(world.roads.Edges()[0]->supplied, 1);
    world.network.GenerateSupplies();
    EXPECT_EQ(world.network.StampCounter(), 2u) << "generation counts on without wrapping at 255";
}

// --- holders ---

TEST_F(SupplyNetwork, InitListsHoldersAndGivesNeutralProducersTheDominatingSide)
{
    ASSERT_TRUE(world.Build(
        {{10000, 10000, "CITY"}, {11000, 10000, "VILLAGE"}, {12000, 10000, "SUPPLY_DEPOT"}, {13000, 10000, "UNKNOWN"}},
        {{0, 1}, {1, 2}, {2, 3}}));
    world.Produce(0, 10.0f);
    world.Holder(0).side = SIDE_NEUTRAL;
    world.Holder(1).side = SIDE_NEUTRAL;
    CDominationGrid domination; // nobody dominates anywhere: neutral producers become Allies
    domination.Init(CSupplyWorld::kMap, nullptr);
    TSupplyContext context = world.Context();
    context.domination = &domination;
    context.localSide = SIDE_AXIS;
    context.defaultSupplies = false;
    world.network.SetupGrid(context, CSupplyWorld::kMap);
    world.network.Init();
    EXPECT_EQ(world.network.Holders(),
              (std::vector<CEnt*>{world.Node(0).entity, world.Node(1).entity, world.Node(2).entity}));
    EXPECT_EQ(world.network.Producers(), std::vector<CEnt*>{world.Node(0).entity});
    EXPECT_EQ(world.network.ProducerNodes(), std::vector<TRoadNode*>{&world.Node(0)});
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(world.Holder(i).roadNode, &world.Node(i)) << i;
    EXPECT_EQ(world.Holder(0).side, SIDE_ALLIES);
    EXPECT_EQ(world.Holder(0).ownSide, 0);
    EXPECT_EQ(world.Holder(0).aiControlled, 1);
    EXPECT_EQ(world.Holder(1).side, SIDE_NEUTRAL) << "only producers take a side";
}

TEST_F(SupplyNetwork, TheNearestHolderLimitIsKeptWithinOneAndFiveHundred)
{
    ASSERT_TRUE(world.Build({{10000, 10000, "CITY"}}, {}));
    for (const auto& [asked, kept] : std::vector<std::pair<int32_t, int32_t>>{
             {3, 3}, {0, 1}, {-7, 1}, {500, 500}, {501, 500}, {std::numeric_limits<int32_t>::max(), 500}})
    {
        g_dataTables.supply.requestCheckCities = asked;
        world.Setup();
        EXPECT_EQ(world.network.RequestCheckCities(), kept) << asked;
    }
}

// --- requests ---

// Three Allied depots 1, 2 and 3 km east of a battalion, and an Axis one 500 m west of it.
class Requests : public SupplyNetwork
{
protected:
    Requests()
    {
        EXPECT_TRUE(world.Build({{21000, 20000, "SUPPLY_DEPOT"},
                                 {22000, 20000, "SUPPLY_DEPOT"},
                                 {23000, 20000, "SUPPLY_DEPOT"},
                                 {19500, 20000, "SUPPLY_DEPOT"}},
                                {}));
        world.Holder(3).side = SIDE_AXIS;
        for (size_t i = 0; i < 4; ++i)
            world.Holder(i).supplies = 100.0f;
        world.network.Init();
    }
    void Ask(CGE_Battalion& unit, float amount, float priority = 1.0f)
    {
        world.network.Request(unit.owner, amount, priority);
    }
};

TEST_F(Requests, TheNearestHoldersShareTheAmountThenTheFirstPassLeftoverIsTakenNearestFirst)
{
    struct TCase
    {
        const char* what;
        float held[3];
        float after[3];
    } cases[] = {
        {"a third, half of the rest, the rest", {100, 100, 100}, {100 - 10.0f / 3, 100 - 10.0f / 3, 100 - 10.0f / 3}},
        {"a short second holder leaves more to the third", {100, 1, 100}, {100 - 10.0f / 3, 0, 100 - 17.0f / 3}},
        {"the second pass takes the rest from the nearest", {100, 1, 2}, {93, 0, 0}},
    };
    for (const TCase& c : cases)
    {
        for (size_t i = 0; i < 3; ++i)
            world.Holder(i).supplies = c.held[i];
        CGE_Battalion& unit = world.Battalion(20000, 20000);
        Ask(unit, 10.0f);
        world.network.ServeRequests();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(world.Holder(i).supplies, c.after[i], 1e-4f) << c.what << " " << i;
        EXPECT_FLOAT_EQ(world.Holder(3).supplies, 100.0f) << "the enemy's depot is never drawn from";
        EXPECT_EQ(unit.deliveryPending, 1) << c.what;
        EXPECT_FLOAT_EQ(unit.deliveryAmount, 10.0f) << c.what;
        EXPECT_EQ(unit.suppliers.size(), 3u) << c.what;
        unit.owner->removed = 1;
    }
}

TEST_F(Requests, TheDeliveryComesAfterTheAverageDistanceTimesTheUnitsDelay)
{
    g_dataTables.supply.requestCheckCities = 1;
    world.Setup();
    struct TCase
    {
        float factor, expected;
    } cases[] = {
        // 2 km from the one depot it may use: 2 x ((3600 - 600) x (1 - factor) + 600).
        {0.0f, 7200.0f},
        {0.5f, 4200.0f},
        {1.0f, 1200.0f},
    };
    for (const TCase& c : cases)
    {
        world.Holder(0).supplies = 100.0f;
        CGE_Battalion& unit = world.Battalion(19000, 20000);
        unit.deliveryDelayMin = 600.0f;
        unit.deliveryDelayMax = 3600.0f;
        unit.deliveryDelayFactor = c.factor;
        unit.unansweredRequests = 4;
        Ask(unit, 30.0f);
        world.network.ServeRequests();
        EXPECT_FLOAT_EQ(unit.deliveryTime, world.now + c.expected) << c.factor;
        EXPECT_FLOAT_EQ(unit.deliveryAmount, 30.0f);
        EXPECT_EQ(unit.unansweredRequests, 0);
        unit.owner->removed = 1;
    }
}

TEST_F(Requests, ARequestNobodyAnswersOnlyCountsAsUnansweredAndRemovedUnitsAreLeftAlone)
{
    for (size_t i = 0; i < 3; ++i)
        world.Holder(i).supplies = 0.0f;
    CGE_Battalion& unit = world.Battalion(20000, 20000);
    Ask(unit, 10.0f);
    world.network.ServeRequests();
    EXPECT_EQ(unit.unansweredRequests, 1);
    EXPECT_EQ(unit.deliveryPending, 0);
    EXPECT_EQ(world.network.PendingRequests(), 0u);

    // One taken out of play before its request is served is not touched at all.
    world.Holder(0).supplies = 100.0f;
    Ask(unit, 10.0f);
    unit.owner->removed = 1;
    world.network.ServeRequests();
    EXPECT_EQ(unit.unansweredRequests, 1);
    EXPECT_FLOAT_EQ(world.Holder(0).supplies, 100.0f);
}

TEST_F(Requests, ARequestFromWhereNoHolderServesHandsOnNothingOfTheLastOne)
{
    CGE_Battalion& served = world.Battalion(20000, 20000);
    Ask(served, 10.0f);
    world.network.ServeRequests();
    ASSERT_EQ(served.deliveryPending, 1);
    float average[3];
    for (size_t i = 0; i < 3; ++i)
        average[i] = world.Holder(i).AverageAll();
    const float handedOut = world.network.HandedOut(SIDE_ALLIES, true);

    // From now on the side's supplies reach no cell: the next request finds no holder at all.
    world.network.SetupGrid(world.Context(), CSupplyWorld::kMap);
    CGE_Battalion& cut = world.Battalion(20000, 20000);
    Ask(cut, 10.0f);
    world.network.ServeRequests();
    EXPECT_EQ(cut.unansweredRequests, 1);
    EXPECT_EQ(cut.deliveryPending, 0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(world.Holder(i).AverageAll(), average[i]) << "no delivery recorded at holder " << i;
    EXPECT_FLOAT_EQ(world.network.HandedOut(SIDE_ALLIES, true), handedOut);
}

TEST_F(Requests, WhereBothSidesReachTheNarrowerSharedRadiusApplies)
{
    // Every cell reached by both sides: only holders within the shared radius count.
    g_dataTables.supply.requestRadiusNonExcl = 1500.0f;
    CGE_Battalion& unit = world.Battalion(20000, 20000);
    Ask(unit, 10.0f);
    world.network.ServeRequests();
    EXPECT_FLOAT_EQ(world.Holder(0).supplies, 90.0f);
    EXPECT_FLOAT_EQ(world.Holder(1).supplies, 100.0f);
    EXPECT_EQ(unit.suppliers, std::vector<CEnt*>{world.Node(0).entity});
}

TEST_F(Requests, LargerPrioritiesAreServedFirstAndTiesInTheOrderAsked)
{
    g_dataTables.supply.requestCheckCities = 1;
    world.Setup();
    world.Holder(0).supplies = 15.0f;
    world.Holder(1).supplies = world.Holder(2).supplies = 0.0f;
    CGE_Battalion& small = world.Battalion(20000, 20000);
    CGE_Battalion& firstLarge = world.Battalion(20000, 20100);
    CGE_Battalion& secondLarge = world.Battalion(20000, 19900);
    Ask(small, 10.0f, 100.0f);
    Ask(firstLarge, 10.0f, 500.0f);
    Ask(secondLarge, 10.0f, 500.0f);
    world.network.ServeRequests();
    EXPECT_FLOAT_EQ(firstLarge.deliveryAmount, 10.0f);
    EXPECT_FLOAT_EQ(secondLarge.deliveryAmount, 5.0f);
    EXPECT_EQ(small.deliveryPending, 0);
    EXPECT_EQ(small.unansweredRequests, 1);
}

// A battalion far from every holder draws through friendly battalions near it.
class Relays : public SupplyNetwork
{
protected:
    Relays()
    {
        g_dataTables.supply.requestRadius = g_dataTables.supply.requestRadiusNonExcl = 2000.0f;
        // Allied depots out of the requester's reach: by the friend 2 km east, by the enemy 2 km
        // west, by the friend of the friend 4 km north-east and by a friend 5 km south.
        EXPECT_TRUE(world.Build({{52500, 50000, "SUPPLY_DEPOT"},
                                 {47500, 50000, "SUPPLY_DEPOT"},
                                 {52000, 54000, "SUPPLY_DEPOT"},
                                 {50000, 44000, "SUPPLY_DEPOT"}},
                                {}));
        for (size_t i = 0; i < 4; ++i)
            world.Holder(i).supplies = 100.0f;
        world.network.Init();
    }
};

TEST_F(Relays, OnlyFriendsWithinReachRelayAndTheyDoNotRelayFurther)
{
    CGE_Battalion& unit = world.Battalion(50000, 50000);
    CGE_Battalion& relay = world.Battalion(52000, 50000);
    world.Battalion(48000, 50000, SIDE_AXIS);
    world.Battalion(52000, 52500); // near the friend, 3.2 km from the requester
    world.Battalion(50000, 45000); // 5 km away
    world.network.Request(unit.owner, 150.0f, 1.0f);
    world.network.ServeRequests();
    EXPECT_FLOAT_EQ(world.Holder(0).supplies, 0.0f) << "the friend's depot gives all it holds";
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(world.Holder(i).supplies, 100.0f) << i;
    EXPECT_EQ(unit.deliveryPending, 1);
    EXPECT_FLOAT_EQ(unit.deliveryAmount, 100.0f);
    EXPECT_EQ(unit.relays, std::vector<CEnt*>{relay.owner});
    EXPECT_EQ(unit.suppliers, std::vector<CEnt*>{world.Node(0).entity});
    EXPECT_FLOAT_EQ(world.network.HandedOut(SIDE_ALLIES, true), 100.0f);
    EXPECT_FLOAT_EQ(world.network.HandedOut(SIDE_ALLIES, false), 0.0f);
}
} // namespace
