// The road network: the roads file (kinds, crossroads, names, countries, the playing area's
// borders, the road key, damaged files refused whole), the junction links, the connections and
// their holding side, the traced polylines (a fixed trace with its bridge ends, the cap, the
// tracer's own generator) and their cache (stale or damaged caches traced again), the road
// queries, the side update and the saved node state.
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadSegmentIndex.h"
#include "Game/Logistics/RoadsFileFormat.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Random.h"
#include "Game/Ent/Ent.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/SaveStream.h"
#include "Graphics/World/GWARoads.h"
#include "Graphics/World/TerrainHeights.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// One node of a test's roads file. Its place in the list is the index that the edge pairs use, and
// its height is written as 0.
struct TNodeSpec
{
    float x, y;
    const char* name;
    const char* kind;
    uint32_t country = 0;
};

// The bytes of a roads file (every node's kept word 77).
std::string RoadsFile(uint32_t stamp, const std::vector<TNodeSpec>& nodes,
                      const std::vector<std::pair<uint32_t, uint32_t>>& edges)
{
    std::vector<TRoadsFileNode> records;
    for (const TNodeSpec& node : nodes)
        records.push_back({{node.x, node.y, 0.0f}, node.name, node.kind, 77, node.country});
    const std::vector<uint8_t> bytes = EncodeRoadsFile(stamp, records, edges);
    // The iterator pair carries zero bytes across, so the string holds the whole binary file and a
    // test can cut it with substr or patch a word in place.
    return {bytes.begin(), bytes.end()};
}

// A working folder of its own with DATA/WORLD/ files written by the test.
class RoadNetwork : public testing::Test
{
protected:
    // The folder is declared before cwd, so it exists when its path is taken. The registry and the
    // name tables are ready before a test loads a network or makes an entity.
    RoadNetwork() : cwd(folder.Path())
    {
        g_pNodeRegistry = &registry;
        InitNameTables();
    }
    // Runs before this class's members are destroyed, so the global pointer is cleared while the
    // registry still exists. A derived fixture's members, such as the bridge of Connections, go
    // earlier still, with the registry set.
    ~RoadNetwork() override { g_pNodeRegistry = nullptr; }

    void Write(const std::string& name, const std::string& bytes) { folder.Write("DATA/WORLD/" + name, bytes); }
    // Writes the roads file and loads it.
    int32_t Load(const std::string& bytes, const TRectF* area = nullptr)
    {
        // The fixed name lets a test open the same roads in a second CRoadNetwork.
        Write("Test.RDS", bytes);
        return network.Load("Test.RDS", area);
    }
    const TRoadNode& Node(size_t i) const { return *network.Nodes()[i]; }
    // Not const, unlike Node, because tests lay points and sides on the edges by hand. The index
    // is the edge's place in the file and is not checked.
    TRoadEdge& Edge(size_t i) const { return *network.Edges()[i]; }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd;
    CNodeRegistry registry;
    CRoadNetwork network;
};

// Ground with a ridge of hills across x, so the tracer has something to steer round.
class CRollingGround final : public CTerrainHeights
{
public:
    TRectF Rect() const override { return {0.0f, 0.0f, 400000.0f, 400000.0f}; }
    int32_t Columns() const override { return 8; }
    int32_t Rows() const override { return 8; }
    // Heights lie between -40 and 40, repeating about every 2094 along x and 3142 along y. They
    // depend on the position and wallAt alone, so a trace over this ground can be compared with
    // stored numbers.
    float GroundHeightAt(float x, float y) const override
    {
        // With wallAt at 5000 the band runs from 4900 to 5100, its borders not included. Zero, the
        // default, means no wall.
        if (wallAt > 0.0f && std::abs(x - wallAt) < 100.0f)
            return 5000.0f;
        return 40.0f * std::sin(x * 0.003f) * std::cos(y * 0.002f);
    }
    float LowestHeightAround(float x, float y, int32_t) const override { return GroundHeightAt(x, y); }
    float TileSampleHeight(int32_t, int32_t, int32_t, int32_t) const override { return 0.0f; }

    float wallAt = 0.0f; // a wall no road climbs, 200 wide, when positive
};

// Nodes 0 and 1 both have four edges, but node 1 names a kind, so it stays a city while node 0
// turns into a crossroad. Node 2 has two edges, to 0 and to 5.
TEST_F(RoadNetwork, ReadsKindsCrossroadsNamesAndCountries)
{
    const std::string longName(32, 'q'); // no terminating zero in its field
    ASSERT_EQ(Load(RoadsFile(9,
                             {{0, 0, "hub", "UNKNOWN"},
                              {1000, 0, "Paris", "city", 0},
                              {0, 1000, "bend", "UNKNOWN"},
                              {-1000, 0, longName.c_str(), "Castle", 1},
                              {0, -1000, "Big", "CITY", 9},
                              {2000, 0, "e1", "UNKNOWN"},
                              {2000, 1000, "e2", "UNKNOWN"},
                              {2000, -1000, "e3", "UNKNOWN"}},
                             {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 5}})),
              0);
    struct TCase
    {
        size_t node;
        int32_t kind;
        const char* name;
        int32_t countrySide;
    } cases[] = {
        {0, ENT_CROSSROAD, "HUB", 0}, // three or more edges and no kind
        {1, ENT_CITY, "PARIS", 0},    // a named kind stays, any case
        {2, ENT_UNKNOWN, "BEND", 0},  // two edges: a plain point
        {3, -1, nullptr, 1},          // a kind name that matches none; Germany is Axis
        {4, ENT_CITY, "BIG", -1},     // country 9 is beyond the table
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(Node(c.node).kind, c.kind) << c.node;
        EXPECT_EQ(Node(c.node).countrySide, c.countrySide) << c.node;
        EXPECT_EQ(Node(c.node).number, static_cast<int32_t>(c.node));
        EXPECT_EQ(Node(c.node).kept, 77u);
        if (c.name)
            EXPECT_EQ(NameKeyText(Node(c.node).name), c.name);
    }
    EXPECT_EQ(NameKeyText(Node(3).name), std::string(31, 'Q')) << "a name without a zero reads 31 characters";
    EXPECT_EQ(network.Stamp(), 9u);
    // The cache's name comes from the roads file's: the extension goes and Ex.DAT is put on.
    EXPECT_EQ(network.CachePath(), "DATA/WORLD/TestEx.DAT");
    EXPECT_EQ(Node(0).edges.size(), 4u);
    // Edge 4 is the pair {1, 5}: the first index of a pair becomes end a.
    EXPECT_EQ(Edge(4).a, &Node(1));
}

// The key is a plain sum in 32 bits, so adding 0xFFFFFFFF for the kind -1 takes one away. The
// first file gives 1000 + 2 + 6 - 1 + 1 + 0 + 1 = 1009: stamp, node count, two kinds, edge count,
// two indices.
TEST_F(RoadNetwork, TheRoadKeySumsStampCountsPositionBytesKindsAndIndices)
{
    ASSERT_EQ(Load(RoadsFile(1000, {{0, 0, "a", "TOWN"}, {0, 0, "b", "nothing"}}, {{0, 1}})), 0);
    // Positions of zero add no bytes; TOWN is 6, an unknown kind -1.
    EXPECT_EQ(network.RoadKey(), 1000u + 2u + 6u + 0xFFFFFFFFu + 1u + 0u + 1u);
    ASSERT_EQ(Load(RoadsFile(1000, {{1.0f, 0, "a", "TOWN"}, {0, 0, "b", "nothing"}}, {{0, 1}})), 0);
    // The bytes 0x80 and 0x3F add 128 + 63 = 191 to the 1009 of the first file, which makes 1200.
    EXPECT_EQ(network.RoadKey(), 1000u + 2u + 6u + 0xFFFFFFFFu + 1u + 1u + 0x80u + 0x3Fu) << "1.0f is 00 00 80 3F";
}

TEST_F(RoadNetwork, ThePlayingAreaHoldsItsNearBordersAndNotItsFarOnes)
{
    // The rectangle is a corner and a size, not two corners: it runs from 1000 to 2000 on both
    // axes.
    const TRectF area{1000.0f, 1000.0f, 1000.0f, 1000.0f};
    struct TCase
    {
        float x, y;
        uint8_t inside;
    } cases[] = {
        {1000.0f, 1500.0f, 1}, // left border
        {1500.0f, 1000.0f, 1}, // lower border
        {2000.0f, 1500.0f, 0}, // right border
        {1500.0f, 2000.0f, 0}, // upper border
        {999.9f, 1500.0f, 0},
    };
    for (const TCase& c : cases)
    {
        // The middle node is the one on trial. Edge 0 joins it to a node inside and edge 1 to a
        // node outside, so one load shows both flags: inside needs both ends in the area, touches
        // needs one.
        ASSERT_EQ(
            Load(RoadsFile(1,
                           {{1500, 1500, "in", "UNKNOWN"}, {c.x, c.y, "n", "UNKNOWN"}, {5000, 5000, "out", "UNKNOWN"}},
                           {{0, 1}, {1, 2}}),
                 &area),
            0);
        EXPECT_EQ(Edge(0).inside, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(Edge(0).touches, 1);
        EXPECT_EQ(Edge(1).inside, 0);
        EXPECT_EQ(Edge(1).touches, c.inside);
        ASSERT_EQ(Load(RoadsFile(
                      1, {{1500, 1500, "in", "UNKNOWN"}, {c.x, c.y, "n", "UNKNOWN"}, {5000, 5000, "out", "UNKNOWN"}},
                      {{0, 1}, {1, 2}})),
                  0);
        EXPECT_EQ(Edge(1).inside, 1) << "without a playing area every edge is inside";
    }
}

// A damaged file and what to expect of it. The reason is the end of the error text for a roads
// file; the cache tests leave it empty and do not look at it.
struct TDamage
{
    const char* name;
    std::string bytes;
    const char* reason;
};

// The offsets patched below: the node count is at 4, the nodes start at 8 with 84 bytes each, and
// the edge count follows them. With two nodes that count lies at 176 and the two indices of edge 0
// at 180 and 184.
TEST_F(RoadNetwork, ADamagedFileIsRefusedByNameAndLeavesTheNetworkEmpty)
{
    const std::string good = RoadsFile(1, {{0, 0, "a", "UNKNOWN"}, {10, 0, "b", "UNKNOWN"}}, {{0, 1}});
    std::string nodesBeyond = good;
    // 2^30 nodes of 84 bytes come to 21 times 2^32, which is 0 in 32-bit arithmetic, so a size
    // check that multiplied in 32 bits would let this count through.
    WriteU32LE(reinterpret_cast<uint8_t*>(&nodesBeyond[4]), 0x40000000u);
    std::string edgesBeyond = good;
    WriteU32LE(reinterpret_cast<uint8_t*>(&edgesBeyond[8 + 2 * 84]), 2);
    std::string badIndex = good;
    // The second index of edge 0 becomes 2, while two nodes allow 0 and 1.
    WriteU32LE(reinterpret_cast<uint8_t*>(&badIndex[12 + 2 * 84 + 4]), 2);
    // Cut inside its second node, the file is 132 bytes long where two nodes need 176, so it is
    // reported as a node count too great and not as a bad node.
    const TDamage cases[] = {
        {"short head", good.substr(0, 6), "its head is short"},
        {"node count beyond the file", nodesBeyond, "its node count is beyond the file"},
        {"last node cut", good.substr(0, 8 + 84 + 40), "its node count is beyond the file"},
        {"edge count missing", good.substr(0, 8 + 2 * 84 + 2), "its edge count is missing"},
        {"edge count beyond the file", edgesBeyond, "its edge count is beyond the file"},
        {"edge index beyond the nodes", badIndex, "edge 0 names a node it does not hold"},
    };
    for (const TDamage& c : cases)
    {
        // A good file is loaded first, so the empty lists and the zero key below show that the
        // failed load cleared the network, not that nothing had been there.
        ASSERT_EQ(Load(good), 0);
        EXPECT_EQ(Load(c.bytes), 1) << c.name;
        EXPECT_EQ(network.LastError(), std::string("the roads file DATA/WORLD/Test.RDS is damaged: ") + c.reason)
            << c.name;
        EXPECT_TRUE(network.Nodes().empty()) << c.name;
        EXPECT_TRUE(network.Edges().empty()) << c.name;
        EXPECT_EQ(network.RoadKey(), 0u) << c.name;
    }
}

// No file, an empty file and an empty name all mean no roads and give 0, while the six-byte file
// of the test above is damage and gives 1.
TEST_F(RoadNetwork, AMissingOrEmptyFileLeavesAnEmptyNetworkWithoutFailing)
{
    EXPECT_EQ(network.Load("None.RDS", nullptr), 0);
    EXPECT_TRUE(network.Nodes().empty());
    EXPECT_EQ(Load(""), 0);
    EXPECT_TRUE(network.Nodes().empty());
    EXPECT_EQ(network.Load("", nullptr), 0);
    EXPECT_EQ(network.InitRoadNetwork(nullptr, false), 0);
}

// Junctions 0 and 3 joined through the bends 1 and 2; each junction has two dead ends.
const std::vector<TNodeSpec> kTwoJunctions = {{0, 0, "j0", "UNKNOWN"},       {1000, 0, "b1", "UNKNOWN"},
                                              {2000, 0, "b2", "UNKNOWN"},    {3000, 0, "j3", "UNKNOWN"},
                                              {0, 1000, "d4", "UNKNOWN"},    {0, -1000, "d5", "UNKNOWN"},
                                              {3000, 1000, "d6", "UNKNOWN"}, {3000, -1000, "d7", "UNKNOWN"}};
// The pairs {2, 1} and {7, 3} run against a walk that starts at junctions 0 and 3, so following a
// road must not depend on which end of an edge is written first.
const std::vector<std::pair<uint32_t, uint32_t>> kTwoJunctionEdges = {{0, 1}, {2, 1}, {2, 3}, {0, 4},
                                                                      {0, 5}, {3, 6}, {7, 3}};

TEST_F(RoadNetwork, LinksJoinJunctionsThroughBendsAndAreSharedByBothEnds)
{
    ASSERT_EQ(Load(RoadsFile(1, kTwoJunctions, kTwoJunctionEdges)), 0);
    ASSERT_EQ(Node(0).links.size(), 3u);
    ASSERT_EQ(Node(3).links.size(), 3u);
    const TRoadLink* across = Node(0).links[0];
    EXPECT_EQ(across->start, &Node(0));
    EXPECT_EQ(across->end, &Node(3));
    ASSERT_EQ(across->edges.size(), 3u);
    EXPECT_EQ(across->edges[0], &Edge(0));
    EXPECT_EQ(across->edges[1], &Edge(1));
    EXPECT_EQ(across->edges[2], &Edge(2));
    EXPECT_EQ(Node(3).links[0], across) << "the far junction lists the same link";
    EXPECT_EQ(Node(0).links[1]->end, &Node(4)) << "a dead end ends a link";
    // The road across counts once, and the four dead ends make the rest.
    EXPECT_EQ(network.Links().size(), 5u);
    EXPECT_TRUE(Node(1).links.empty());
}

TEST_F(RoadNetwork, TwoRoadsBetweenTheSameJunctionsAreTwoLinks)
{
    // 0 and 3 are joined by 0-1-3 and by 0-2-3, and each has a dead end.
    ASSERT_EQ(Load(RoadsFile(1,
                             {{0, 0, "j0", "UNKNOWN"},
                              {1, 1, "t", "UNKNOWN"},
                              {1, -1, "u", "UNKNOWN"},
                              {2, 0, "j3", "UNKNOWN"},
                              {-1, 0, "d", "UNKNOWN"},
                              {3, 0, "e", "UNKNOWN"}},
                             {{0, 1}, {1, 3}, {0, 2}, {2, 3}, {0, 4}, {3, 5}})),
              0);
    // Both roads have the same two ends, so a link looked up from node 3 by its ends alone would
    // give the road through 1 twice. The edges are what tells them apart.
    ASSERT_EQ(Node(3).links.size(), 3u);
    EXPECT_EQ(Node(3).links[0], Node(0).links[0]) << "the road through 1, not the first link back";
    EXPECT_EQ(Node(3).links[1], Node(0).links[1]) << "the road through 2";
    EXPECT_EQ(network.Links().size(), 4u);
}

// Sets the entities' kinds and the nodes' sides of a path city - bend - bridge - bend - town.
class Connections : public RoadNetwork
{
protected:
    Connections()
    {
        // EXPECT and not ASSERT, because googletest's fatal checks cannot be used in a
        // constructor.
        EXPECT_EQ(Load(RoadsFile(1,
                                 {{0, 0, "c", "CITY"},
                                  {1000, 0, "b", "UNKNOWN"},
                                  {2000, 0, "br", "BRIDGE_LIGHT"},
                                  {3000, 0, "b", "UNKNOWN"},
                                  {4000, 0, "t", "TOWN"},
                                  {5000, 0, "v", "VILLAGE"}},
                                 {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}})),
                  0);
        // Whether the bridge is down is read from its game entity, so the fixture hangs one on
        // node 2. The fixture keeps ownership; the node holds a plain pointer.
        bridge.kind = ENT_BRIDGE_LIGHT;
        bridge.gameEntity = std::make_unique<CGameEntity>(&bridge);
        network.Nodes()[2]->entity = &bridge;
        network.BuildConnections();
        // With side 0 on all nodes and edges the whole road is held by one side, so a test sees
        // the effect of the values it changes and nothing else.
        for (const auto& node : network.Nodes())
            node->side = 0;
        for (const auto& edge : network.Edges())
            edge->side = 0;
    }
    // The city has this one connection. If the search found none, at() throws and the test fails
    // instead of reading past the end.
    TRoadConnection& CityToTown() const { return *Node(0).connections.at(0); }

    CEnt bridge;
};

// A search ends at the first settlement it meets on a road. City to town, town to village, town to
// city and village to town make the four connections counted below.
TEST_F(Connections, ReachTheNearestSettlementsOnly)
{
    ASSERT_EQ(Node(0).connections.size(), 1u) << "the town stops the search before the village";
    EXPECT_EQ(CityToTown().end, &Node(4));
    EXPECT_EQ(CityToTown().edges.size(), 4u);
    EXPECT_FLOAT_EQ(CityToTown().length, 4000.0f);
    ASSERT_EQ(Node(4).connections.size(), 2u) << "nearest by edges first";
    EXPECT_EQ(Node(4).connections[0]->end, &Node(5));
    EXPECT_EQ(Node(4).connections[1]->end, &Node(0));
    EXPECT_TRUE(Node(2).connections.empty()) << "a bridge is no end point";
    EXPECT_EQ(network.Connections().size(), 4u);
}

// A connection has a side when its ends and its edges share it and its bridge stands; otherwise it
// gives 2. The cases upset one of these at a time and put the others back.
TEST_F(Connections, BreakOnlyAtABridgeThatIsDown)
{
    struct TCase
    {
        const char* what;
        uint8_t destroyed;
        int32_t townSide;
        int32_t edgeSide;
        int32_t expected;
    } cases[] = {
        {"held throughout, bridge standing", 0, 0, 0, 0},
        {"bridge destroyed", 1, 0, 0, 2},
        {"the ends differ", 0, 1, 0, 2},
        {"an edge held by no one", 0, 0, 2, 2},
    };
    float now = 10.0f;
    for (const TCase& c : cases)
    {
        bridge.gameEntity->destroyed = c.destroyed;
        network.Nodes()[4]->side = c.townSide;
        Edge(3).side = c.edgeSide;
        // Side keeps its answer for one game time, so without this step the second case would get
        // the 0 of the first.
        now += 1.0f;
        EXPECT_EQ(CityToTown().Side(now), c.expected) << c.what;
    }
    bridge.gameEntity->destroyed = 0;
    EXPECT_EQ(CityToTown().Side(now), 2) << "kept for the same game time";
}

// A straight road of 3 points per edge: 0 -(e0)- 1 -(e1)- 2, and a junction at 2 with two more.
class Queries : public RoadNetwork
{
protected:
    Queries()
    {
        // Edge 1 is written as {2, 1}, so its points run from c back to b while those of edge 0
        // run from a to b. A walk from a to c has to read edge 1 backward.
        EXPECT_EQ(Load(RoadsFile(1,
                                 {{10000, 10000, "a", "UNKNOWN"},
                                  {12000, 10000, "b", "UNKNOWN"},
                                  {14000, 10000, "c", "UNKNOWN"},
                                  {14000, 12000, "d", "UNKNOWN"},
                                  {14000, 8000, "e", "UNKNOWN"}},
                                 {{0, 1}, {2, 1}, {2, 3}, {2, 4}})),
                  0);
        // The points are laid by hand instead of traced, so the lengths are exact: edge 0 gets x
        // 10000, 11000 and 12000.
        for (const auto& edge : network.Edges())
        {
            const TVec3 a = edge->a->position;
            const TVec3 b = edge->b->position;
            edge->points = {a, {(a.x + b.x) / 2, (a.y + b.y) / 2, 0.0f}, b};
        }
        grid.Init(TRectF{0.0f, 0.0f, 50000.0f, 50000.0f});
        // Filed once the points are laid. The road-distance search takes this grid; the other
        // queries here ask the network alone.
        grid.FileRoads(CRoadLogicSource(network));
    }

    CLogicGrid grid;
};

// The points close to the road lie exactly 100 from it: north of edge 0, west of its dead end, and
// east of the road from c to d. A radius of 101 or 150 finds them and one of 100 does not.
TEST_F(Queries, ARoadIsNearStrictlyWithinTheRadius)
{
    struct TCase
    {
        float x, y, radius;
        bool near;
    } cases[] = {
        {11000, 10100, 150, true}, {11000, 10100, 100, false}, {9900, 10000, 101, true},
        {9900, 10000, 100, false}, {14100, 11000, 150, true},  {30000, 30000, 1000, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(network.IsRoadNear(c.x, c.y, c.radius), c.near) << c.x << "," << c.y << " r " << c.radius;
}

// A segment is found however far its ends lie from the question, and coordinates that are not
// finite or far apart neither break the filing nor give an answer.
TEST(RoadSegmentIndex, FindsASegmentFromAnyPointAlongItAndRefusesWhatIsNotFinite)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const CRoadSegmentIndex roads({{{0.0f, 0.0f}, {20000.0f, 0.0f}}, {{5000.0f, 9000.0f}, {5000.0f, 9500.0f}}});
    // The first two segments lie 6.0e38 apart, more than a float can hold, so subtracting their
    // coordinates gives infinity. The third has an end that is not a number.
    const CRoadSegmentIndex far(
        {{{-3.0e38f, 0.0f}, {-3.0e38f, 10.0f}}, {{3.0e38f, 0.0f}, {3.0e38f, 10.0f}}, {{nan, 1.0f}, {2.0f, 2.0f}}});
    const CRoadSegmentIndex empty({{{inf, 0.0f}, {1.0f, 1.0f}}, {{3.0f, 3.0f}}});
    struct TCase
    {
        const CRoadSegmentIndex& index;
        float x, y, radius;
        bool near;
    } cases[] = {
        {roads, 10000, 99, 100, true}, {roads, 10000, 100, 100, false}, {roads, 10000, -99, 100, true},
        {roads, 20099, 0, 100, true},  {roads, 5000, 8950, 60, true},   {roads, 5000, 4000, 3000, false},
        {roads, 10000, 0, 0, false},   {roads, nan, 0, 100, false},     {roads, 10000, 0, nan, false},
        {far, 3.0e38f, 5, 20, true},   {far, 0, 5, 20, false},          {empty, 1, 1, 1000, false},
    };
    // Radius 0 finds nothing even on the road, since a distance of 0 is not below it. The point at
    // 20099 is 99 past the end of the first road, so the ends count as well as the line between
    // them.
    for (const TCase& c : cases)
        EXPECT_EQ(c.index.AnyWithin(c.x, c.y, c.radius), c.near) << c.x << "," << c.y << " r " << c.radius;
    EXPECT_TRUE(empty.Empty()) << "a segment with an infinite end and a lone point file nothing";
}

// The points come out from the rear to the front in all three modes, also when the walk goes
// backward. The bend's point, shared by two edges, is listed once: the whole road gives 3 + 3 - 1
// = 5.
TEST_F(Queries, AStretchCrossesBendsAndStopsAtJunctions)
{
    struct TCase
    {
        int32_t mode;
        float length;
        float firstX, lastX;
        size_t points;
    } cases[] = {
        {0, 2000, 11000, 13000, 3}, // half each way from b, across the bend
        {1, 2000, 12000, 14000, 3}, // ahead: from b toward c
        {2, 2000, 10000, 12000, 3}, // behind: from a to b
        {1, 9000, 12000, 14000, 3}, // the junction at c ends the walk
        {0, 9000, 10000, 14000, 5}, // the dead end at a, the junction at c
    };
    // b is point 2 of e0 (a to b); ahead is toward c.
    for (const TCase& c : cases)
    {
        // The start is an edge and the index of a point on it; index 2 is b, the last point of
        // edge 0. Mode 0 splits the length, so 2000 reaches 1000 each way, to 11000 and 13000.
        const std::vector<TVec3>& points = network.CollectRoadStretch({&Edge(0), 2}, c.length, c.mode);
        ASSERT_EQ(points.size(), c.points) << c.mode << " " << c.length;
        EXPECT_EQ(points.front().x, c.firstX) << c.mode << " " << c.length;
        EXPECT_EQ(points.back().x, c.lastX) << c.mode << " " << c.length;
    }
}

TEST_F(Queries, EdgesWithinARoadDistanceFollowTheRoadFromTheNearestPoint)
{
    std::vector<TRoadReach> reached;
    // The question lies 200 off the road, and that distance is not charged: 3500 less the 1000 to
    // b leaves 2500, not 2300.
    network.CollectEdgesWithinRoadDistance(grid, 11000, 10200, 3500.0f, reached);
    // From the middle of e0: a lies 1000 behind (a dead end), b 1000 ahead; from b, e1 (2000
    // long) leads to c with 500 left, which its two other edges get.
    ASSERT_EQ(reached.size(), 3u);
    EXPECT_EQ(reached[0].edge, &Edge(1));
    // The node is the end by which the walk enters the edge, and remaining is the distance left
    // there.
    EXPECT_EQ(reached[0].node, &Node(1));
    EXPECT_FLOAT_EQ(reached[0].remaining, 2500.0f);
    EXPECT_EQ(reached[1].edge, &Edge(2));
    EXPECT_EQ(reached[1].node, &Node(2));
    EXPECT_FLOAT_EQ(reached[1].remaining, 500.0f);
    EXPECT_EQ(reached[2].edge, &Edge(3));
    // 1500 less 1000 leaves 500 at b, short of the 2000 of edge 1: the edge is listed as entered,
    // but nothing beyond c. The call refills the list and does not add to it.
    network.CollectEdgesWithinRoadDistance(grid, 11000, 10200, 1500.0f, reached);
    EXPECT_EQ(reached.size(), 1u) << "e1 is longer than what is left at b";
    network.CollectEdgesWithinRoadDistance(grid, 30000, 30000, 2500.0f, reached);
    EXPECT_TRUE(reached.empty()) << "no road within 350";
}

TEST_F(Queries, SideEdgesAreTheRoadHeldByTheStartNodesSide)
{
    // Edge 2 has no side and leads to node 3 of side 1, while edge 3 leaves the same junction with
    // side 0. The walk must leave out the one branch and still take the other.
    const int32_t nodeSides[] = {0, 0, 0, 1, 0};
    const int32_t edgeSides[] = {0, 0, 2, 0};
    for (size_t i = 0; i < 5; ++i)
        network.Nodes()[i]->side = nodeSides[i];
    for (size_t i = 0; i < 4; ++i)
        Edge(i).side = edgeSides[i];
    // The list begins with edge 2, which is not in the answer, to show that old entries are
    // dropped.
    std::vector<TRoadEdge*> out{&Edge(2)};
    network.CollectSideEdges(network.Nodes()[0].get(), out);
    EXPECT_EQ(out, (std::vector<TRoadEdge*>{&Edge(0), &Edge(1), &Edge(3)}));
}

// Feeds UpdateNodeSides a fixed map that ignores y. A cell gives its side, the strengths of side 0
// and side 1, and its number. The split at 13000 falls between b at 12000 and c at 14000, so edge
// 1 alone has its ends in both halves.
class CQuarteredDomination final : public CRoadDominationSource
{
public:
    // Allies west of x = 13000, Axis east of it; the Axis cell east holds Allied strength too.
    TRoadDominationCell CellAt(float x, float) const override
    {
        if (x < 13000.0f)
            return {0, {5, 0}, 3};
        return {1, {contested ? 2 : 0, 4}, 4};
    }
    bool contested = false;
};

TEST_F(Queries, SidesFollowTheDominationGridAndHoldWhileContested)
{
    CQuarteredDomination domination;
    network.UpdateNodeSides(domination, 7.0f);
    EXPECT_EQ(Node(0).side, 0);
    EXPECT_EQ(Node(2).side, 1);
    EXPECT_EQ(Node(2).controllingCell, 4u);
    EXPECT_EQ(Node(2).sideChangeTime, 7.0f);
    EXPECT_EQ(Edge(0).side, 0);
    EXPECT_EQ(Edge(1).side, 2) << "ends held by different sides";
    EXPECT_EQ(Edge(2).side, 1);
    // Set by hand to the side that does not own the cell. Without a contest the update would turn
    // the node to 1 and give it the time 8; the strength of 2 that side 0 now has there holds it.
    network.Nodes()[2]->side = 0;
    domination.contested = true;
    network.UpdateNodeSides(domination, 8.0f);
    EXPECT_EQ(Node(2).side, 0) << "a held node does not pass to a contested cell's side";
    EXPECT_EQ(Node(2).sideChangeTime, 7.0f);
}

TEST_F(Queries, AnEdgeHalfOutsideTheAreaTakesTheSideOfItsInsideEnd)
{
    // The area ends at x 13000, so b at 14000 is outside, in the cell of side 1. Counting both
    // ends would give 2, as for edge 1 in the test above; the edge gets 0 from a alone.
    const TRectF area{0.0f, 0.0f, 13000.0f, 50000.0f};
    ASSERT_EQ(Load(RoadsFile(1, {{10000, 10000, "a", "UNKNOWN"}, {14000, 10000, "b", "UNKNOWN"}}, {{0, 1}}), &area), 0);
    CQuarteredDomination domination;
    network.UpdateNodeSides(domination, 1.0f);
    EXPECT_EQ(Edge(0).side, 0);
}

TEST_F(RoadNetwork, TheNodeStateSurvivesASavedGame)
{
    ASSERT_EQ(Load(RoadsFile(1, {{0, 0, "a", "CITY"}, {10, 0, "b", "UNKNOWN"}}, {{0, 1}})), 0);
    CEnt city;
    network.Nodes()[0]->entity = &city;
    // These values differ from what the roads file gives, so finding them in the second network
    // shows that they came from the save.
    network.Nodes()[1]->kind = ENT_SUPPLY_DEPOT;
    network.Nodes()[1]->country = 3;
    network.Nodes()[1]->countrySide = 0;
    network.Edges()[0]->side = 1;
    network.Edges()[0]->supplied = 1;
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("R.DAT", nullptr, 0), 0);
        network.SaveState(out);
        // Written after the state, so the reading below must take the state first and the flags
        // second.
        network.SaveSupplied(out);
        ASSERT_EQ(out.Close(), 0);
    }
    CRoadNetwork loaded;
    // The second network reads the same roads file first, which gives it the nodes and edges that
    // the saved state is put on.
    ASSERT_EQ(loaded.Load("Test.RDS", nullptr), 0);
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("R.DAT"), 0);
    EXPECT_EQ(loaded.LoadState(in), 0);
    EXPECT_EQ(loaded.LoadSupplied(in), 0);
    EXPECT_TRUE(loaded.Restored());
    // The entity stayed alive between save and load, so its saved reference leads back to the same
    // object. Node 1 had none and gets null.
    EXPECT_EQ(loaded.Nodes()[0]->entity, &city);
    EXPECT_EQ(loaded.Nodes()[1]->entity, nullptr);
    EXPECT_EQ(loaded.Nodes()[1]->kind, ENT_SUPPLY_DEPOT);
    EXPECT_EQ(loaded.Nodes()[1]->country, 3);
    EXPECT_EQ(loaded.Nodes()[1]->countrySide, 0);
    EXPECT_EQ(loaded.Edges()[0]->side, 1);
    EXPECT_EQ(loaded.Edges()[0]->supplied, 1) << "the road's crates show after the load as before the save";
}

// The supplied flags are one byte per edge, 0 or 1: any other byte, or too few, is damage.
TEST_F(RoadNetwork, ASuppliedFlagOtherThanZeroOrOneIsDamage)
{
    // One edge means one byte is expected: the 2 is a wrong value, and the empty list is a record
    // that ends too soon.
    ASSERT_EQ(Load(RoadsFile(1, {{0, 0, "a", "CITY"}, {10, 0, "b", "UNKNOWN"}}, {{0, 1}})), 0);
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{2}, std::vector<uint8_t>{}})
    {
        {
            CSaveStream out;
            ASSERT_EQ(out.OpenWrite("R.DAT", nullptr, 0), 0);
            for (uint8_t byte : bytes)
                out.WriteU8(byte);
            ASSERT_EQ(out.Close(), 0);
        }
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("R.DAT"), 0);
        EXPECT_EQ(network.LoadSupplied(in), 1) << bytes.size();
        // The wrong value fails the stream too, although the byte itself could be read, so a
        // caller that checks the stream learns of it.
        EXPECT_TRUE(in.Failed());
    }
}

TEST_F(RoadNetwork, AShortSavedStateFails)
{
    ASSERT_EQ(Load(RoadsFile(1, {{0, 0, "a", "CITY"}, {10, 0, "b", "UNKNOWN"}}, {{0, 1}})), 0);
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("R.DAT", nullptr, 0), 0);
        // The record stops after its marker and one word, too short for a network of two nodes and
        // an edge.
        out.WriteMarker();
        out.WriteU32(0xFFFFFFFFu);
        ASSERT_EQ(out.Close(), 0);
    }
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("R.DAT"), 0);
    EXPECT_EQ(network.LoadState(in), 1);
    EXPECT_EQ(Node(0).kind, ENT_CITY) << "nothing is taken from a short record";
}

// A heavy bridge at 0 on a road west to east, a light bridge at 3 on one north to south.
class Trace : public RoadNetwork
{
protected:
    Trace()
    {
        // Edges 0 and 2 are stubs of 300 and 200 that give the bridges their directions; edges 1
        // and 3, about 4000 long, are the roads to trace. Stamp, positions and ground together fix
        // the points compared below, so changing one of them calls for new numbers there.
        EXPECT_EQ(Load(RoadsFile(666,
                                 {{20000, 20000, "bh", "BRIDGE_HEAVY"},
                                  {20300, 20000, "w", "UNKNOWN"},
                                  {16000, 21000, "x", "UNKNOWN"},
                                  {30000, 30000, "bl", "BRIDGE_LIGHT"},
                                  {30000, 30200, "n", "UNKNOWN"},
                                  {30000, 26000, "s", "UNKNOWN"}},
                                 {{0, 1}, {2, 0}, {3, 4}, {5, 3}})),
                  0);
    }

    CRollingGround ground;
};

TEST_F(Trace, IsFixedByItsSeedAndStartsOffTheBridges)
{
    // If tracing drew from the simulation's generator, a game that traces its roads and one that
    // reads them from the cache would go on with different random numbers.
    const uint32_t simState = SimRandom().State();
    ASSERT_EQ(network.BuildRoadGraph(&ground), 0);
    EXPECT_EQ(SimRandom().State(), simState) << "the tracer draws from its own generator";
    // The heavy bridge's axis runs from it to w (east): on e1, which arrives from the west, its
    // end moves 160 back along it. The light bridge's axis runs north: e3 arrives from the
    // south, so its end moves 175 south.
    const std::vector<TVec3>& e1 = Edge(1).points;
    ASSERT_GE(e1.size(), 3u);
    EXPECT_EQ(e1.front().x, 16000.0f);
    EXPECT_FLOAT_EQ(e1.back().x, 20000.0f - 160.0f);
    EXPECT_FLOAT_EQ(e1.back().y, 20000.0f);
    const std::vector<TVec3>& e3 = Edge(3).points;
    EXPECT_FLOAT_EQ(e3.back().y, 30000.0f - 175.0f);
    EXPECT_FLOAT_EQ(Edge(2).points.front().y, 30000.0f + 175.0f) << "e2 leaves the bridge north";
    // No step may reach 650, also where the walkers from the two ends meet, so a gap at the joint
    // would show.
    for (size_t i = 1; i < e1.size(); ++i)
        EXPECT_LT(std::hypot(e1[i].x - e1[i - 1].x, e1[i].y - e1[i - 1].y), 650.0f) << i;
    // The trace of seed 666 over this ground.
    ASSERT_EQ(e1.size(), 27u);
    EXPECT_EQ(Edge(3).points.size(), 22u);
    const struct
    {
        size_t index;
        float x, y, z;
    } golden[] = {{1, 16173.5f, 20954.818f, 19.051f},
                  {6, 17136.379f, 20762.977f, -28.088f},
                  {13, 18262.557f, 20439.719f, 39.349f},
                  {25, 19581.93f, 20067.205f, -24.555f}};
    for (const auto& g : golden)
    {
        EXPECT_NEAR(e1[g.index].x, g.x, 0.01f) << g.index;
        EXPECT_NEAR(e1[g.index].y, g.y, 0.01f) << g.index;
        EXPECT_NEAR(e1[g.index].z, g.z, 0.01f) << g.index;
    }
    // A copy, because e1 refers to the edge's own points, which the next build fills again;
    // comparing with e1 would compare the new trace with itself.
    const std::vector<TVec3> first = e1;
    ASSERT_EQ(network.BuildRoadGraph(&ground), 0);
    EXPECT_EQ(Edge(1).points.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(Edge(1).points[i].x, first[i].x) << "the same trace every time, point " << i;
}

TEST_F(Trace, AZeroLengthEdgeOrAWallGivesAStraightRoad)
{
    ASSERT_EQ(
        Load(RoadsFile(1, {{1000, 1000, "a", "UNKNOWN"}, {1000, 1000, "b", "UNKNOWN"}, {9000, 1000, "c", "UNKNOWN"}},
                       {{0, 1}, {1, 2}})),
        0);
    // The wall crosses edge 1, which runs from x 1000 to 9000. Edge 0 joins two nodes at the same
    // place, so it has no direction to follow.
    ground.wallAt = 5000.0f;
    // Asked once before tracing, so that an answer kept from the empty roads would show as a wrong
    // one afterwards.
    EXPECT_FALSE(network.IsRoadNear(5000.0f, 1010.0f, 50.0f)) << "no road is near before it is traced";
    ASSERT_EQ(network.BuildRoadGraph(&ground), 0);
    EXPECT_TRUE(network.IsRoadNear(5000.0f, 1010.0f, 50.0f)) << "the traced road is asked about, not the empty one";
    ASSERT_EQ(Edge(0).points.size(), 2u);
    ASSERT_EQ(Edge(1).points.size(), 2u) << "the walkers cannot meet across the wall";
    EXPECT_EQ(Edge(1).points[1].x, 9000.0f);
}

TEST_F(Trace, AStaleOrDamagedCacheIsTracedAgainAndRewritten)
{
    // The folder is new and has no cache, so this call traces the roads and writes one.
    ASSERT_EQ(network.InitRoadNetwork(&ground, false), 0);
    const std::string cachePath = folder.Path() + "/DATA/WORLD/TestEx.DAT";
    const std::string cache = TestSupport::ReadFile(cachePath);
    ASSERT_GT(cache.size(), 8u);
    EXPECT_EQ(ReadU32LE(reinterpret_cast<const uint8_t*>(cache.data())), 666u);
    const std::vector<TVec3> traced = Edge(1).points;
    // The polylines' bytes, which the drawn roads' section follows.
    size_t polylines = 8;
    // After the 8 bytes of stamp and edge count, an edge takes a count and three floats a point:
    // edge 1 with its 27 points has 4 + 12 * 27 = 328 bytes.
    for (const auto& edge : network.Edges())
        polylines += 4 + 12 * edge->points.size();
    ASSERT_GT(cache.size(), polylines);

    CRoadNetwork again;
    ASSERT_EQ(again.Load("Test.RDS", nullptr), 0);
    EXPECT_EQ(again.LoadRoadGraphCache(), 0);
    EXPECT_EQ(again.Edges()[1]->points.size(), traced.size()) << "the cache gives the traced roads";

    std::string wrongStamp = cache;
    // The network has stamp 666 and four edges, so 665 here and the count of 3 below mark a cache
    // made for other roads, though its length is right.
    WriteU32LE(reinterpret_cast<uint8_t*>(&wrongStamp[0]), 665);
    std::string wrongCount = cache;
    WriteU32LE(reinterpret_cast<uint8_t*>(&wrongCount[4]), 3);
    std::string pointsBeyond = cache;
    // This is the point count of edge 0. 2^28 points of 12 bytes are 3 GiB, far beyond the file.
    WriteU32LE(reinterpret_cast<uint8_t*>(&pointsBeyond[8]), 0x10000000u);
    // The cut at polylines - 5 falls in the last point of the last edge, when the earlier edges
    // have their points, so it shows that points already read are thrown away.
    const TDamage cases[] = {
        {"wrong stamp", wrongStamp, ""},
        {"wrong edge count", wrongCount, ""},
        {"point count beyond the file", pointsBeyond, ""},
        {"short read", cache.substr(0, polylines - 5), ""},
        {"head cut", cache.substr(0, 6), ""},
    };
    for (const TDamage& c : cases)
    {
        Write("TestEx.DAT", c.bytes);
        CRoadNetwork damaged;
        ASSERT_EQ(damaged.Load("Test.RDS", nullptr), 0);
        EXPECT_EQ(damaged.LoadRoadGraphCache(), 1) << c.name;
        for (const auto& edge : damaged.Edges())
            EXPECT_TRUE(edge->points.empty()) << c.name;
        // With the cache refused, the roads are traced again. The same stamp and ground give the
        // same points, so the new file equals the first byte for byte.
        ASSERT_EQ(damaged.InitRoadNetwork(&ground, false), 0);
        EXPECT_EQ(damaged.Edges()[1]->points.size(), traced.size()) << c.name;
        EXPECT_EQ(TestSupport::ReadFile(cachePath), cache) << c.name << ": the cache is written again";
    }
}

TEST_F(Trace, TheDrawnRoadsFollowThePolylinesInTheCacheAndABadSectionIsRebuilt)
{
    const uint32_t simState = SimRandom().State();
    ASSERT_EQ(network.InitRoadNetwork(&ground, false), 0);
    EXPECT_EQ(SimRandom().State(), simState) << "the wobble draws from the builder's generator";
    const std::string cachePath = folder.Path() + "/DATA/WORLD/TestEx.DAT";
    const std::string cache = TestSupport::ReadFile(cachePath);
    size_t polylines = 8;
    for (const auto& edge : network.Edges())
        polylines += 4 + 12 * edge->points.size();

    // What a second build bakes is what the cache gives back.
    CGWA_Roads built;
    built.InitGrid(ground.Rect());
    ASSERT_EQ(network.BuildRoadGraph(&ground, &built), 0);
    EXPECT_EQ(TestSupport::ReadFile(cachePath), cache) << "the same roads every time";
    CRoadNetwork reader;
    ASSERT_EQ(reader.Load("Test.RDS", nullptr), 0);
    CGWA_Roads read;
    // Both meshes get the grid of the same rectangle, so their cells can be compared by index.
    read.InitGrid(ground.Rect());
    ASSERT_EQ(reader.LoadRoadGraphCache(&read), 0);
    EXPECT_TRUE(read.Built());
    ASSERT_EQ(read.Mesh().Cells().size(), 256u);
    // Counted so that two empty meshes, equal in all their cells, cannot pass.
    size_t points = 0;
    for (size_t c = 0; c < read.Mesh().Cells().size(); ++c)
    {
        const TRoadCell& a = read.Mesh().Cells()[c];
        const TRoadCell& b = built.Mesh().Cells()[c];
        EXPECT_EQ(a.quadCount, b.quadCount) << c;
        EXPECT_EQ(a.firstQuad, b.firstQuad) << c;
        ASSERT_EQ(a.points.size(), b.points.size()) << c;
        for (size_t k = 0; k < a.points.size(); ++k)
            EXPECT_EQ(a.points[k].position.x, b.points[k].position.x) << c << " " << k;
        points += a.points.size();
    }
    EXPECT_GT(points, 100u) << "the edges' strips lie in the cells";

    std::string countBeyond = cache;
    // The section starts with its vertex count. 0x7FFFFFFC is the largest multiple of four that a
    // signed 32-bit number holds, so neither its sign nor a test for whole groups of four gives it
    // away; the file's size does.
    WriteU32LE(reinterpret_cast<uint8_t*>(&countBeyond[polylines]), 0x7FFFFFFCu);
    // Extra bytes count as damage too, so the section must end exactly where the file ends.
    const TDamage cases[] = {
        {"section cut", cache.substr(0, cache.size() - 5), ""},
        {"no section", cache.substr(0, polylines), ""},
        {"vertex count beyond the file", countBeyond, ""},
        {"bytes after the section", cache + "xy", ""},
    };
    for (const TDamage& c : cases)
    {
        Write("TestEx.DAT", c.bytes);
        CRoadNetwork damaged;
        ASSERT_EQ(damaged.Load("Test.RDS", nullptr), 0);
        CGWA_Roads drawn;
        drawn.InitGrid(ground.Rect());
        // The polylines in these files are whole, yet they are refused along with the section, so
        // the edges and the drawn roads come from the same trace or not at all.
        EXPECT_EQ(damaged.LoadRoadGraphCache(&drawn), 1) << c.name;
        EXPECT_FALSE(drawn.Built()) << c.name;
        for (const auto& edge : damaged.Edges())
            EXPECT_TRUE(edge->points.empty()) << c.name;
        // No CGWA_Roads is passed here, and the rewritten file still has the drawn section, since
        // it must equal the first cache to the last byte.
        ASSERT_EQ(damaged.InitRoadNetwork(&ground, false), 0);
        EXPECT_EQ(TestSupport::ReadFile(cachePath), cache) << c.name << ": traced again and rewritten whole";
    }
}
} // namespace
