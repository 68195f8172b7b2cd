// The road network's supply depots along its long connections (how many a connection gets by its
// length, on which of its nodes, never on a node that has a kind already, one set per pair of
// places, only inside the playing area) and the connection search's playing-area rule: a
// settlement in play follows its roads out of the area and back, and no path starts or ends outside.
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"

#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kDepotMinLength = 15000.0f;
constexpr float kDepotNewDist = 10000.0f;

// A node on the x axis (or off it), of a kind.
struct TDepotNodeSpec
{
    float x, y;
    const char* kind;
};

// A working folder of its own for the roads file, and a depot maker that keeps what it made.
class RoadDepots : public testing::Test
{
protected:
    RoadDepots() : cwd(folder.Path())
    {
        g_pNodeRegistry = &registry;
        InitNameTables();
    }
    ~RoadDepots() override { g_pNodeRegistry = nullptr; }

    // Loads a road through the nodes in order (each joined to the next).
    void LoadChain(const std::vector<TDepotNodeSpec>& nodes, const TRectF* area = nullptr)
    {
        std::vector<TRoadsFileNode> records;
        std::vector<std::pair<uint32_t, uint32_t>> edges;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            records.push_back({{nodes[i].x, nodes[i].y, 0.0f}, "n" + std::to_string(i), nodes[i].kind, 0, 0});
            if (i > 0)
                edges.emplace_back(static_cast<uint32_t>(i - 1), static_cast<uint32_t>(i));
        }
        const std::vector<uint8_t> bytes = EncodeRoadsFile(5, records, edges);
        folder.Write("DATA/WORLD/Depots.RDS", std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(network.Load("Depots.RDS", area), 0);
    }
    TRoadDepotRule Rule()
    {
        TRoadDepotRule rule;
        rule.minLength = kDepotMinLength;
        rule.newDepotDist = kDepotNewDist;
        rule.make = [this](const TRoadNode&)
        {
            made.push_back(std::make_unique<CEnt>());
            return made.back().get();
        };
        return rule;
    }
    // The x of every depot node, in node order.
    std::vector<float> DepotXs() const
    {
        std::vector<float> xs;
        for (const auto& node : network.Nodes())
            if (node->kind == ENT_SUPPLY_DEPOT && node->entity)
                xs.push_back(node->position.x);
        return xs;
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd;
    CNodeRegistry registry;
    CRoadNetwork network;
    std::vector<std::unique_ptr<CEnt>> made;
};

TEST_F(RoadDepots, ALongConnectionGetsDepotsAtEvenFractionsOnItsNearestPlainNodes)
{
    struct TCase
    {
        const char* what;
        float length;                        // from the city at x 0 to the town at x = length
        std::vector<TDepotNodeSpec> between; // the nodes between them
        std::vector<float> depots;
    } cases[] = {
        {"just under the least length", 14999.0f, {{7499.5f, 0, "UNKNOWN"}}, {}},
        {"exactly the least length: one, at the middle",
         15000.0f,
         {{5000, 0, "UNKNOWN"}, {7000, 0, "UNKNOWN"}, {7500, 0, "UNKNOWN"}, {10000, 0, "UNKNOWN"}},
         {7500.0f}},
        {"twice: (30000 - 15000) / 10000 + 1 = 2, at a third and two thirds",
         30000.0f,
         {{10000, 0, "UNKNOWN"}, {12000, 0, "UNKNOWN"}, {20000, 0, "UNKNOWN"}},
         {10000.0f, 20000.0f}},
        {"just short of a second depot: still 1, at the node nearest the middle",
         24999.0f,
         {{8500, 0, "UNKNOWN"}, {12500, 0, "UNKNOWN"}},
         {12500.0f}},
        {"the least length plus a depot distance: 2, the nearest nodes to 8333 and 16667",
         25000.0f,
         {{8000, 0, "UNKNOWN"}, {8500, 0, "UNKNOWN"}, {16500, 0, "UNKNOWN"}, {17000, 0, "UNKNOWN"}},
         {8500.0f, 16500.0f}},
        {"three times: 4, at fifths",
         45000.0f,
         {{9000, 0, "UNKNOWN"},
          {18000, 0, "UNKNOWN"},
          {27000, 0, "UNKNOWN"},
          {36000, 0, "UNKNOWN"},
          {40000, 0, "UNKNOWN"}},
         {9000.0f, 18000.0f, 27000.0f, 36000.0f}},
        {"the nearest node has a kind: no depot, not the next nearest either",
         15000.0f,
         {{5000, 0, "UNKNOWN"}, {7500, 0, "BRIDGE_LIGHT"}, {10000, 0, "UNKNOWN"}},
         {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<TDepotNodeSpec> nodes{{0, 0, "CITY"}};
        nodes.insert(nodes.end(), c.between.begin(), c.between.end());
        nodes.push_back({c.length, 0, "TOWN"});
        LoadChain(nodes);
        network.BuildConnections();
        ASSERT_EQ(network.Connections().size(), 2u) << "city to town and town to city";
        EXPECT_EQ(network.CreateSupplyDepots(Rule()), static_cast<int32_t>(c.depots.size()));
        EXPECT_EQ(DepotXs(), c.depots);
        ASSERT_EQ(network.Connections().size(), 1u) << "the pair's second connection is dropped";
        EXPECT_EQ(network.Nodes().front()->connections.size(), 1u);
        EXPECT_TRUE(network.Nodes().back()->connections.empty());
    }
}

TEST_F(RoadDepots, TheInitialisedNetworkConnectsItsPlacesThroughTheNewDepots)
{
    LoadChain({{0, 0, "CITY"}, {7500, 0, "UNKNOWN"}, {15000, 0, "TOWN"}});
    network.SetDepotRule(Rule());
    ASSERT_EQ(network.InitRoadNetwork(nullptr, false), 0);
    ASSERT_EQ(made.size(), 1u);
    const TRoadNode& depot = *network.Nodes()[1];
    EXPECT_EQ(depot.kind, ENT_SUPPLY_DEPOT);
    EXPECT_EQ(depot.entity, made.front().get());
    EXPECT_TRUE(depot.IsRoadDepot());
    EXPECT_FALSE(network.Nodes()[0]->IsRoadDepot());
    const TRoadNode& city = *network.Nodes()[0];
    ASSERT_EQ(city.connections.size(), 1u);
    EXPECT_EQ(city.connections[0]->end, &depot) << "the depot is an end point now";
    EXPECT_EQ(depot.connections.size(), 2u) << "the depot reaches both places";
    EXPECT_FLOAT_EQ(city.connections[0]->length, 7500.0f);
}

// Whether the depots' placing made one or none, every pair of places is joined both ways once the
// network is initialised, so supplies travel each road in both directions.
TEST_F(RoadDepots, TheInitialisedNetworkJoinsEveryPairOfPlacesBothWaysWithOrWithoutNewDepots)
{
    struct TCase
    {
        const char* what;
        float length;
        size_t depots;
    } cases[] = {{"too short for a depot", 12000.0f, 0}, {"long enough for one", 15000.0f, 1}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        made.clear();
        LoadChain({{0, 0, "CITY"}, {c.length / 2.0f, 0, "UNKNOWN"}, {c.length, 0, "TOWN"}});
        network.SetDepotRule(Rule());
        ASSERT_EQ(network.InitRoadNetwork(nullptr, false), 0);
        EXPECT_EQ(made.size(), c.depots);
        const TRoadNode& city = *network.Nodes().front();
        const TRoadNode& town = *network.Nodes().back();
        ASSERT_EQ(city.connections.size(), 1u) << "the city reaches its neighbour";
        ASSERT_EQ(town.connections.size(), 1u) << "and the town reaches back";
        EXPECT_EQ(town.connections[0]->end, c.depots ? network.Nodes()[1].get() : &city);
        EXPECT_EQ(network.Connections().size(), 2u * (c.depots + 1));
    }
}

// The area holds the town and the village; the city and the bend west of the town stand west of
// it, and the bend between the town and the village north of it: the road leaves the area between
// the two places and comes back.
class RoadDepotsBorder : public RoadDepots
{
protected:
    static constexpr TRectF kArea{10000.0f, -5000.0f, 40000.0f, 10000.0f};
    enum : size_t
    {
        kCity,
        kWestBend,
        kTown,
        kNorthBend,
        kVillage
    };

    void LoadAcrossTheBorder()
    {
        LoadChain(
            {{0, 0, "CITY"}, {5000, 0, "UNKNOWN"}, {20000, 0, "TOWN"}, {25000, 8000, "UNKNOWN"}, {30000, 0, "VILLAGE"}},
            &kArea);
        for (size_t place : {kCity, kTown})
        {
            places[place].gameEntity = std::make_unique<CGameEntity>(&places[place]);
            network.Nodes()[place]->entity = &places[place];
        }
    }
    // The end nodes of a node's connections, in order.
    std::vector<const TRoadNode*> Ends(size_t node) const
    {
        std::vector<const TRoadNode*> ends;
        for (const TRoadConnection* connection : network.Nodes()[node]->connections)
            ends.push_back(connection->end);
        return ends;
    }

    CEnt places[kVillage + 1];
};

TEST_F(RoadDepotsBorder, ASettlementInPlayFollowsItsRoadOutOfTheAreaAndBackButNeverToAPlaceOutsideIt)
{
    LoadAcrossTheBorder();
    const TRoadNode* village = network.Nodes()[kVillage].get();
    struct TCase
    {
        const char* what;
        uint8_t cityInArea, townInArea;
        std::vector<const TRoadNode*> townEnds;
    } cases[] = {
        {"the town in play reaches the village over the bend outside, not the city outside", 0, 1, {village}},
        {"without the flag the town's search stays inside the area: nothing", 0, 0, {}},
        {"a city outside the area joins nothing, whatever its flag says", 1, 1, {village}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        places[kCity].gameEntity->inPlayingArea = c.cityInArea;
        places[kTown].gameEntity->inPlayingArea = c.townInArea;
        network.BuildConnections();
        EXPECT_EQ(Ends(kTown), c.townEnds);
        EXPECT_TRUE(Ends(kCity).empty()) << "an outside start gives nothing";
        EXPECT_TRUE(Ends(kVillage).empty()) << "the village has no entity in play: its search stays inside";
        EXPECT_TRUE(Ends(kWestBend).empty() && Ends(kNorthBend).empty());
        for (const auto& connection : network.Connections())
            EXPECT_TRUE(network.NodeInside(*connection->end)) << "no connection ends outside the area";
    }
    ASSERT_EQ(network.Nodes()[kTown]->connections.size(), 1u);
    const TRoadConnection& road = *network.Nodes()[kTown]->connections[0];
    EXPECT_EQ(road.edges.size(), 2u) << "town to bend to village";
    EXPECT_NEAR(road.length, 2.0f * std::hypot(5000.0f, 8000.0f), 0.5f);
}

TEST_F(RoadDepotsBorder, ADepotWhoseNearestNodeLiesOutsideTheAreaIsNotMade)
{
    // Town and village 15000 apart, the road between them bending 6000 north over the area's
    // border (y 5000): the bend is the node nearest the middle, and it lies outside.
    LoadChain({{10000, 0, "TOWN"}, {17500, 6000, "UNKNOWN"}, {25000, 0, "VILLAGE"}}, &kArea);
    places[kTown].gameEntity = std::make_unique<CGameEntity>(&places[kTown]);
    places[kTown].gameEntity->inPlayingArea = 1;
    network.Nodes()[0]->entity = &places[kTown];
    network.SetDepotRule(Rule());
    ASSERT_EQ(network.InitRoadNetwork(nullptr, false), 0);
    ASSERT_EQ(Ends(0).size(), 1u) << "the town reaches the village over the bend";
    EXPECT_GE(network.Nodes()[0]->connections[0]->length, kDepotMinLength);
    EXPECT_TRUE(made.empty()) << "a depot there could be neither reached nor held";
    EXPECT_EQ(network.Nodes()[1]->kind, ENT_UNKNOWN);
}
} // namespace
