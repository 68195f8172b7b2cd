#include "RoadPlan.h"
#include "BridgeSite.h"
#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"
#include "RoadsFile.h"
#include "Settlements.h"

#include "Base/LittleEndian.h"
#include "Base/PackFile.h"
#include "Game/Ent/EntKinds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kSeed = 19440611u;

// One map's sources and the roads laid over them.
struct TRoadedMap
{
    explicit TRoadedMap(uint32_t seed)
        : plan(seed), field(plan), rivers(plan), forests(plan, field, rivers), roads(plan, field, rivers, forests)
    {
    }
    CMapPlan plan;
    CHeightField field;
    CRiverDistance rivers;
    CForestPlan forests;
    CRoadPlan roads;
};

// A node of the roads file as a reader of its bytes sees it.
struct TReadNode
{
    float x, y, z;
    std::string name, kind;
    uint32_t kept, country;
    bool padded; // every byte after each text's end is NUL
};

struct TReadRoads
{
    uint32_t stamp = 0;
    std::vector<TReadNode> nodes;
    std::vector<std::pair<uint32_t, uint32_t>> edges;
};

std::string PaddedText(const uint8_t* at, bool& padded)
{
    const size_t length = strnlen(reinterpret_cast<const char*>(at), kRoadsNameBytes);
    for (size_t k = length; k < kRoadsNameBytes; ++k)
        padded &= at[k] == 0;
    return std::string(reinterpret_cast<const char*>(at), length);
}

// Reads the file as the game does; false when its counts do not fit its size exactly.
bool ReadRoads(const std::vector<uint8_t>& bytes, TReadRoads& out)
{
    if (bytes.size() < 12)
        return false;
    out.stamp = ReadU32LE(&bytes[0]);
    const size_t n = ReadU32LE(&bytes[4]);
    if (bytes.size() < 12 + n * kRoadsNodeBytes)
        return false;
    const uint8_t* at = &bytes[8];
    for (size_t k = 0; k < n; ++k, at += kRoadsNodeBytes)
    {
        TReadNode node{
            ReadF32LE(at), ReadF32LE(at + 4), ReadF32LE(at + 8), {}, {}, ReadU32LE(at + 76), ReadU32LE(at + 80), true};
        node.name = PaddedText(at + 12, node.padded);
        node.kind = PaddedText(at + 44, node.padded);
        out.nodes.push_back(node);
    }
    const size_t e = ReadU32LE(at);
    at += 4;
    if (bytes.size() != 12 + n * kRoadsNodeBytes + e * kRoadsEdgeBytes)
        return false;
    for (size_t k = 0; k < e; ++k, at += kRoadsEdgeBytes)
        out.edges.emplace_back(ReadU32LE(at), ReadU32LE(at + 4));
    return true;
}

bool IsSettlement(int32_t kind)
{
    return kind == ENT_CITY || kind == ENT_TOWN || kind == ENT_VILLAGE;
}

bool IsBridge(int32_t kind)
{
    return kind == ENT_BRIDGE_LIGHT || kind == ENT_BRIDGE_HEAVY;
}

class RoadPlan : public testing::Test
{
protected:
    static void SetUpTestSuite() { map = new TRoadedMap(kSeed); }
    static void TearDownTestSuite() { delete map; }

    static const CRoadPlan& Roads() { return map->roads; }
    static const std::vector<TPlanRoadNode>& Nodes() { return map->roads.Nodes(); }

    // Each node's neighbours, with the edge's main-road flag.
    static std::vector<std::vector<std::pair<uint32_t, bool>>> Adjacency()
    {
        std::vector<std::vector<std::pair<uint32_t, bool>>> next(Nodes().size());
        for (const TPlanRoadEdge& e : Roads().Edges())
        {
            next[e.a].emplace_back(e.b, e.main);
            next[e.b].emplace_back(e.a, e.main);
        }
        return next;
    }

    static TRoadedMap* map;
};
TRoadedMap* RoadPlan::map = nullptr;

TEST_F(RoadPlan, SameSeedGivesTheSameBytesAndAnotherSeedOthers)
{
    const std::vector<uint8_t> bytes = EncodeRoadsFile(Roads());
    EXPECT_EQ(EncodeRoadsFile(TRoadedMap(kSeed).roads), bytes);
    const std::vector<uint8_t> other = EncodeRoadsFile(TRoadedMap(kSeed + 1).roads);
    EXPECT_NE(other, bytes);
    EXPECT_NE(ReadU32LE(other.data()), ReadU32LE(bytes.data())); // other roads, another stamp
}

TEST_F(RoadPlan, SettlementsHaveTheirCountsUniqueNamesAndOpenDrySites)
{
    int32_t counts[3] = {0, 0, 0};
    std::set<std::string> names;
    // The river towns and the villages across from them stand on the valley floors.
    std::set<size_t> riverside;
    for (size_t k = 0; k < Roads().Settlements().size(); ++k)
        if (const int32_t across = Roads().Settlements()[k].across; across >= 0)
        {
            EXPECT_EQ(Roads().Settlements()[k].kind, ENT_TOWN) << Roads().Settlements()[k].name;
            EXPECT_EQ(Roads().Settlements()[size_t(across)].kind, ENT_VILLAGE) << Roads().Settlements()[k].name;
            riverside.insert(k);
            riverside.insert(size_t(across));
        }
    EXPECT_GE(riverside.size(), 20u);
    for (const TSettlement& s : Roads().Settlements())
    {
        ASSERT_TRUE(IsSettlement(s.kind)) << s.name;
        ++counts[s.kind - ENT_CITY];
        EXPECT_TRUE(names.insert(s.name).second) << s.name << " twice";
        EXPECT_FALSE(s.name.empty());
        EXPECT_LE(s.name.size(), 31u) << s.name;
        for (char c : s.name)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << s.name;
        EXPECT_GE(std::min(s.x, s.y), kSettlementMargin) << s.name;
        EXPECT_LE(std::max(s.x, s.y), kMapSize - kSettlementMargin) << s.name;
        // Clear of the channel with their circles, or out of the valley's trench.
        const float river = map->rivers.At(s.x, s.y).distance;
        const size_t index = size_t(&s - Roads().Settlements().data());
        EXPECT_GE(river, riverside.count(index) ? 1000.0f : 3000.0f) << s.name;
        EXPECT_LT(map->forests.DensityAt(s.x, s.y, river), 0.5f) << s.name;
        EXPECT_LE(PlanSlopeAt(map->field, s.x, s.y), 0.08f) << s.name;
        EXPECT_EQ(s.country, RegionCountry(s.x, s.y)) << s.name;
    }
    EXPECT_EQ(counts[0], 10);
    EXPECT_EQ(counts[1], 30);
    EXPECT_EQ(counts[2], 80);
    for (const char* known : {"Valmont", "Hohenbruck", "Eschwald", "Breville", "Marlinne"})
    {
        const auto& all = Roads().Settlements();
        const auto it = std::find_if(all.begin(), all.end(), [&](const TSettlement& s) { return s.name == known; });
        ASSERT_NE(it, all.end()) << known;
        EXPECT_TRUE(it->kind == ENT_CITY || it->kind == ENT_TOWN) << known;
    }
}

// Each quarter of the map holds some cities and each sixteenth some settlements; cities keep
// apart.
TEST_F(RoadPlan, SettlementsSpreadOverTheMap)
{
    int32_t quarters[4] = {}, sixteenths[16] = {};
    const auto& all = Roads().Settlements();
    for (const TSettlement& s : all)
    {
        const int32_t qx = static_cast<int32_t>(s.x / (kMapSize / 2)), qy = static_cast<int32_t>(s.y / (kMapSize / 2));
        quarters[qy * 2 + qx] += s.kind == ENT_CITY;
        ++sixteenths[static_cast<int32_t>(s.y / (kMapSize / 4)) * 4 + static_cast<int32_t>(s.x / (kMapSize / 4))];
    }
    for (int32_t q : quarters)
        EXPECT_GE(q, 1);
    for (int32_t q : sixteenths)
        EXPECT_GE(q, 2);
    for (size_t a = 0; a < all.size(); ++a)
        for (size_t b = a + 1; b < all.size(); ++b)
            if (all[a].kind == ENT_CITY && all[b].kind == ENT_CITY)
                EXPECT_GE(std::hypot(all[a].x - all[b].x, all[a].y - all[b].y), 60000.0f)
                    << all[a].name << ", " << all[b].name;
}

TEST_F(RoadPlan, CountriesFollowTheRegions)
{
    const struct
    {
        float x, y;
        int32_t country;
    } cases[] = {{50000.0f, 350000.0f, 7},  {150000.0f, 250000.0f, 7}, {50000.0f, 50000.0f, 2},
                 {190000.0f, 150000.0f, 2}, {250000.0f, 350000.0f, 1}, {350000.0f, 50000.0f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(RegionCountry(c.x, c.y), c.country) << c.x << ", " << c.y;
    for (const TPlanRoadNode& node : Nodes())
        EXPECT_EQ(node.country, RegionCountry(node.x, node.y)) << node.name;
}

TEST_F(RoadPlan, EachCityJoinsTwoToFourCitiesByMainRoads)
{
    const auto next = Adjacency();
    for (uint32_t city = 0; city < Nodes().size(); ++city)
    {
        if (Nodes()[city].kind != ENT_CITY)
            continue;
        // Follow each main road out of the city through its bends and bridges to the next city.
        std::set<uint32_t> joined;
        for (auto [first, main] : next[city])
        {
            if (!main)
                continue;
            uint32_t from = city, at = first;
            while (Nodes()[at].kind != ENT_CITY)
            {
                uint32_t onward = at;
                for (auto [n, m] : next[at])
                    if (m && n != from)
                        onward = n;
                ASSERT_NE(onward, at) << "a main road out of " << Nodes()[city].name << " ends nowhere";
                from = at;
                at = onward;
            }
            joined.insert(at);
        }
        EXPECT_GE(joined.size(), 2u) << Nodes()[city].name;
        EXPECT_LE(joined.size(), 4u) << Nodes()[city].name;
    }
}

TEST_F(RoadPlan, EveryNodeReachesEveryOther)
{
    const auto next = Adjacency();
    std::vector<bool> seen(Nodes().size(), false);
    std::deque<uint32_t> open{0};
    seen[0] = true;
    while (!open.empty())
    {
        const uint32_t at = open.front();
        open.pop_front();
        for (auto [n, main] : next[at])
            if (!seen[n])
                open.push_back(n), seen[n] = true;
    }
    for (uint32_t k = 0; k < Nodes().size(); ++k)
        EXPECT_TRUE(seen[k]) << k << " " << Nodes()[k].name;
}

// From each settlement, the settlements reached without passing through another lie at most 18
// edges away: the game links settlements within 18 edges (a road that turns onto a bridge square
// to its river by a bend on each bank takes two edges more than one running straight over).
TEST_F(RoadPlan, NoMoreThanEighteenEdgesLieBetweenNeighbouringSettlements)
{
    const auto next = Adjacency();
    int32_t deepest = 0;
    for (uint32_t start = 0; start < Nodes().size(); ++start)
    {
        if (!IsSettlement(Nodes()[start].kind))
            continue;
        std::vector<int32_t> depth(Nodes().size(), -1);
        std::deque<uint32_t> open{start};
        depth[start] = 0;
        while (!open.empty())
        {
            const uint32_t at = open.front();
            open.pop_front();
            if (at != start && IsSettlement(Nodes()[at].kind))
            {
                deepest = std::max(deepest, depth[at]);
                EXPECT_LE(depth[at], 18) << Nodes()[start].name << " to " << Nodes()[at].name;
                continue;
            }
            for (auto [n, main] : next[at])
                if (depth[n] < 0)
                    depth[n] = depth[at] + 1, open.push_back(n);
        }
    }
    EXPECT_GT(deepest, 1); // long roads have bends
}

// A minor road's bends keep to lower ground than the straight way between their neighbours: on
// average some 15 m lower or more.
TEST_F(RoadPlan, MinorRoadsPreferTheValleys)
{
    const auto next = Adjacency();
    double bends = 0.0, straight = 0.0;
    int32_t count = 0;
    for (uint32_t k = 0; k < Nodes().size(); ++k)
    {
        if (Nodes()[k].kind != ENT_UNKNOWN || next[k].size() != 2 || next[k][0].second || next[k][1].second)
            continue;
        const TPlanRoadNode &a = Nodes()[next[k][0].first], &b = Nodes()[next[k][1].first];
        bends += PlanHeightAt(map->field, Nodes()[k].x, Nodes()[k].y);
        straight += PlanHeightAt(map->field, (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        ++count;
    }
    ASSERT_GT(count, 50);
    EXPECT_LT(bends / count, straight / count - 15.0);
}

// Roads that cross meet at a junction node, except by a river, where none is put.
TEST_F(RoadPlan, CrossingRoadsMeetAtAJunction)
{
    const std::vector<TPlanRoadEdge>& edges = Roads().Edges();
    auto at = [](uint32_t n) { return TPlanPoint{Nodes()[n].x, Nodes()[n].y}; };
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size(); ++j)
        {
            const TPlanRoadEdge &e = edges[i], &f = edges[j];
            float t = 0.0f, u = 0.0f;
            if (e.a == f.a || e.a == f.b || e.b == f.a || e.b == f.b ||
                !SegmentsCross(at(e.a), at(e.b), at(f.a), at(f.b), t) ||
                !SegmentsCross(at(f.a), at(f.b), at(e.a), at(e.b), u))
                continue;
            const float x = Nodes()[e.a].x + (Nodes()[e.b].x - Nodes()[e.a].x) * t;
            const float y = Nodes()[e.a].y + (Nodes()[e.b].y - Nodes()[e.a].y) * t;
            EXPECT_LT(map->rivers.At(x, y).distance, 2500.0f)
                << "edges " << i << " and " << j << " cross at " << x << ", " << y;
        }
}

// Every edge that runs through a river's water does so only beside a bridge node at one of its
// ends; every bridge stands on a centre line, heavy on main roads and light on the others, and
// its first edge runs across the river.
TEST_F(RoadPlan, EveryRiverCrossingHasABridgeAndEveryBridgeARiver)
{
    int32_t bridges[2] = {0, 0};
    int32_t wet = 0;
    for (const TPlanRoadEdge& e : Roads().Edges())
    {
        const TPlanRoadNode &a = Nodes()[e.a], &b = Nodes()[e.b];
        const int32_t steps = static_cast<int32_t>(std::hypot(b.x - a.x, b.y - a.y) / 20.0f) + 1;
        for (int32_t k = 0; k <= steps; ++k)
        {
            const float f = static_cast<float>(k) / static_cast<float>(steps);
            const float x = a.x + (b.x - a.x) * f, y = a.y + (b.y - a.y) * f;
            const TRiverPlace river = map->rivers.At(x, y);
            if (river.width == 0.0f || river.distance > river.width * 0.5f)
                continue;
            ++wet;
            auto bridgeBeside = [&](const TPlanRoadNode& n)
            { return IsBridge(n.kind) && std::hypot(n.x - x, n.y - y) < 600.0f; };
            ASSERT_TRUE(bridgeBeside(a) || bridgeBeside(b))
                << "edge " << e.a << "-" << e.b << " in the water at " << x << ", " << y << " without a bridge";
        }
        for (const TPlanRoadNode* end : {&a, &b})
            if (IsBridge(end->kind))
                EXPECT_EQ(end->kind, e.main ? ENT_BRIDGE_HEAVY : ENT_BRIDGE_LIGHT) << end->name;
    }
    EXPECT_GT(wet, 0);
    std::vector<int32_t> edgesSeen(Nodes().size(), 0);
    for (const TPlanRoadEdge& e : Roads().Edges())
    {
        for (uint32_t end : {e.a, e.b})
        {
            const TPlanRoadNode& node = Nodes()[end];
            if (!IsBridge(node.kind) || edgesSeen[end]++ > 0)
                continue;
            // The first edge's far node lies out of the water, on one side of the river.
            const TPlanRoadNode& far = Nodes()[end == e.a ? e.b : e.a];
            EXPECT_GE(map->rivers.At(far.x, far.y).distance, 1000.0f) << node.name;
        }
    }
    for (uint32_t k = 0; k < Nodes().size(); ++k)
    {
        const TPlanRoadNode& node = Nodes()[k];
        if (!IsBridge(node.kind))
            continue;
        ++bridges[node.kind - ENT_BRIDGE_LIGHT];
        EXPECT_EQ(edgesSeen[k], 2) << node.name;
        bool onRiver = false;
        for (const CRiverCourse& river : map->plan.Rivers())
        {
            TCoursePlace place;
            // On the centre line, or moved a little along its road (see BridgeSite.h).
            onRiver |= river.Nearest(node.x, node.y, kBridgeShiftMost + 2.0f, place);
        }
        EXPECT_TRUE(onRiver) << node.name;
    }
    EXPECT_GT(bridges[0], 0);
    EXPECT_GT(bridges[1], 0);
}

// Inside the map; nodes that are not bridges stand out of the water (a bridge's approach bends
// on its banks, the others farther off); the game's airfield search
// (the plain node of at most two edges with 150 km <= y <= 250 km and the least x above 25 km, or
// the greatest x below 375 km) finds the two airfield nodes, 30 km from the edges.
TEST_F(RoadPlan, NodesLieOnTheMapAndTheAirfieldsNearestItsEdges)
{
    std::vector<int32_t> edges(Nodes().size(), 0);
    std::vector<bool> besideBridge(Nodes().size(), false);
    for (const TPlanRoadEdge& e : Roads().Edges())
    {
        ++edges[e.a], ++edges[e.b];
        besideBridge[e.a] = besideBridge[e.a] || IsBridge(Nodes()[e.b].kind);
        besideBridge[e.b] = besideBridge[e.b] || IsBridge(Nodes()[e.a].kind);
    }
    int32_t west = -1, east = -1;
    for (uint32_t k = 0; k < Nodes().size(); ++k)
    {
        const TPlanRoadNode& node = Nodes()[k];
        EXPECT_GE(std::min(node.x, node.y), 0.0f) << k;
        EXPECT_LT(std::max(node.x, node.y), kMapSize) << k;
        EXPECT_GE(node.z, 1.0f) << k;
        // A bridge's approach bends stand on its banks, every other node well away from the water.
        if (!IsBridge(node.kind))
            EXPECT_GE(map->rivers.At(node.x, node.y).distance, besideBridge[k] ? 1000.0f : 2000.0f)
                << k << " " << node.name;
        if (node.kind != ENT_UNKNOWN || edges[k] > 2 || node.y < 150000.0f || node.y > 250000.0f)
            continue;
        if (node.x > 25000.0f && (west < 0 || node.x < Nodes()[size_t(west)].x))
            west = static_cast<int32_t>(k);
        if (node.x < kMapSize - 25000.0f && (east < 0 || node.x > Nodes()[size_t(east)].x))
            east = static_cast<int32_t>(k);
    }
    EXPECT_EQ(west, static_cast<int32_t>(Roads().AirfieldNode(0)));
    EXPECT_EQ(east, static_cast<int32_t>(Roads().AirfieldNode(1)));
    EXPECT_FLOAT_EQ(Nodes()[Roads().AirfieldNode(0)].x, 30000.0f);
    EXPECT_FLOAT_EQ(Nodes()[Roads().AirfieldNode(1)].x, 370000.0f);
    EXPECT_EQ(Nodes()[Roads().AirfieldNode(0)].country, 7);
    EXPECT_EQ(Nodes()[Roads().AirfieldNode(1)].country, 1);
}

TEST_F(RoadPlan, FileReadsBackWithItsLayout)
{
    const std::vector<uint8_t> bytes = EncodeRoadsFile(Roads());
    TReadRoads read;
    ASSERT_TRUE(ReadRoads(bytes, read));
    EXPECT_EQ(read.stamp, RoadsStamp(&bytes[4], bytes.size() - 4));
    ASSERT_EQ(read.nodes.size(), Nodes().size());
    std::set<std::string> names;
    for (size_t k = 0; k < read.nodes.size(); ++k)
    {
        const TReadNode& node = read.nodes[k];
        EXPECT_TRUE(node.padded) << k;
        EXPECT_EQ(node.name, Nodes()[k].name) << k;
        EXPECT_TRUE(node.name.empty() || names.insert(node.name).second) << node.name << " twice";
        EXPECT_EQ(EntKindFromName(node.kind.c_str()), Nodes()[k].kind) << k << " " << node.kind;
        EXPECT_EQ(node.kind, EntKindName(Nodes()[k].kind)) << k; // upper case, as the table spells it
        EXPECT_EQ(node.kept, 0u) << k;
        EXPECT_EQ(node.country, static_cast<uint32_t>(Nodes()[k].country)) << k;
        EXPECT_EQ(node.x, Nodes()[k].x);
        EXPECT_EQ(node.y, Nodes()[k].y);
        EXPECT_EQ(node.z, Nodes()[k].z);
    }
    ASSERT_EQ(read.edges.size(), Roads().Edges().size());
    for (size_t k = 0; k < read.edges.size(); ++k)
    {
        EXPECT_EQ(read.edges[k].first, Roads().Edges()[k].a);
        EXPECT_EQ(read.edges[k].second, Roads().Edges()[k].b);
        EXPECT_LT(read.edges[k].first, read.nodes.size());
        EXPECT_LT(read.edges[k].second, read.nodes.size());
        EXPECT_NE(read.edges[k].first, read.edges[k].second);
    }
    // The settlements come first, in their order.
    for (size_t k = 0; k < Roads().Settlements().size(); ++k)
        EXPECT_EQ(read.nodes[k].name, Roads().Settlements()[k].name);
}
// The data build packs the generator's roads file: the pack holds exactly the bytes of the
// demo map's plan.
TEST_F(RoadPlan, DataPackHoldsTheMapsRoadsFile)
{
    const std::string path = TestSupport::RunDir() + "/DATA.PACK";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no data build in " << TestSupport::RunDir();
    CPackFile pack;
    ASSERT_EQ(pack.Open(path.c_str()), 0) << pack.LastError();
    TPackFileEntry* entry = pack.FindPackFile("DATA/WORLD/Roads.DAT");
    ASSERT_NE(entry, nullptr);
    std::vector<uint8_t> bytes(entry->size);
    pack.AcquireEntry(*entry);
    ASSERT_EQ(pack.ReadEntry(*entry, bytes.size(), bytes.data()), 0);
    pack.ReleaseEntry(*entry);
    EXPECT_EQ(bytes, EncodeRoadsFile(Roads()));
}
} // namespace
