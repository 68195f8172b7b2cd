// The shipped map's places stand where places grow and its roads run in loops: a third of the
// towns stand by a river crossing, those on their rivers on a valley floor wide enough for them
// (their circle dry, passable and level with the water outside the river's channel); the road
// graph has many independent cycles; every village lies a short road from its nearest
// neighbouring settlement; and the battles' briefings and the campaign's reports name places of
// the map and put them by the rivers they stand by.
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/World/River.h"
#include "Graphics/World/RiversFile.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <queue>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A town's circle of town cells on the attribute map (its script's FORTRESS_RAD).
constexpr float kTownsTownRadius = 800.0f;

// One shipped river's water as the game builds it: its bank vertices in pairs, at the water's
// height.
std::vector<std::unique_ptr<TRiver>> TownsShippedRivers(const CTerrainMap& map)
{
    std::vector<std::unique_ptr<TRiver>> built;
    std::vector<uint8_t> bytes;
    std::vector<TRiverRecord> records;
    std::string error;
    EXPECT_TRUE(LoadDataFile(JoinDataPath(kRiversFolder, kRiversFileName).c_str(), bytes));
    EXPECT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), records, error), 0) << error;
    for (size_t r = 0; r < records.size(); ++r)
    {
        auto river = std::make_unique<TRiver>();
        EXPECT_EQ(river->Read(records[r], static_cast<int32_t>(r),
                              [&map](float x, float y) { return map.GroundHeightAt(x, y); }),
                  0);
        built.push_back(std::move(river));
    }
    return built;
}

// Where a point lies from the nearest stretch of water: how far beyond its bank (negative in
// the water) and the water's height there.
struct TTownsWaterPlace
{
    float beyondBank = std::numeric_limits<float>::max();
    float water = 0.0f;
};

TTownsWaterPlace TownsNearestWater(const std::vector<std::unique_ptr<TRiver>>& rivers, float x, float y)
{
    TTownsWaterPlace best;
    float nearest = std::numeric_limits<float>::max();
    for (const std::unique_ptr<TRiver>& river : rivers)
        for (size_t j = 0; j < river->banks.size() / 2; ++j)
        {
            const TVec3 &l = river->banks[2 * j], &r = river->banks[2 * j + 1];
            const float d = std::hypot((l.x + r.x) * 0.5f - x, (l.y + r.y) * 0.5f - y);
            if (d < nearest)
            {
                nearest = d;
                best = {d - std::hypot(l.x - r.x, l.y - r.y) * 0.5f, l.z};
            }
        }
    return best;
}

bool TownsIsBridge(const TRoadNode& node)
{
    return node.kind == ENT_BRIDGE_LIGHT || node.kind == ENT_BRIDGE_HEAVY;
}

bool TownsIsSettlement(const TRoadNode& node)
{
    return node.kind == ENT_CITY || node.kind == ENT_TOWN || node.kind == ENT_VILLAGE;
}

class ShippedTowns : public TestSupport::CShippedDataTest
{
protected:
    void SetUp() override
    {
        TestSupport::CShippedDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(m_roads.Load("Roads.DAT", nullptr), 0);
        ASSERT_EQ(m_roads.LoadRoadGraphCache(), 0);
        for (size_t k = 0; k < m_roads.Nodes().size(); ++k)
            m_index[m_roads.Nodes()[k].get()] = k;
    }

    // The metres along the traced roads from `start` to its nearest settlement.
    float RoadToNearestSettlement(const TRoadNode* start)
    {
        std::vector<float> reach(m_roads.Nodes().size(), std::numeric_limits<float>::max());
        using TOpen = std::pair<float, const TRoadNode*>;
        std::priority_queue<TOpen, std::vector<TOpen>, std::greater<TOpen>> open;
        reach[m_index[start]] = 0.0f;
        open.push({0.0f, start});
        while (!open.empty())
        {
            const auto [metres, node] = open.top();
            open.pop();
            if (metres > reach[m_index[node]])
                continue;
            if (node != start && TownsIsSettlement(*node))
                return metres;
            for (const TRoadEdge* edge : node->edges)
            {
                const TRoadNode* other = edge->Other(node);
                const float further = metres + edge->Length();
                if (further < reach[m_index[other]])
                {
                    reach[m_index[other]] = further;
                    open.push({further, other});
                }
            }
        }
        return std::numeric_limits<float>::max();
    }

    // The roads' traced cache lies beside the pack.
    TestSupport::CScopedWorkingFolder m_cwd{TestSupport::RunDir()};
    CRoadNetwork m_roads;
    std::map<const TRoadNode*, size_t> m_index;
};

// At least a third of the towns stand within 2 km of a road bridge, and those that stand on
// their river stand on its valley floor: inside the town's circle, outside the river's channel,
// every cell is passable and the ground is level (within 25 m over the 1.6 km circle, where a
// hillside climbs a hundred) and on average within a few metres of the water's height.
TEST_F(ShippedTowns, AThirdOfTheTownsStandByACrossingOnADryLevelValleyFloor)
{
    CTerrainMap map;
    ASSERT_EQ(map.LoadTiles(), 0) << map.FailedFile();
    CTerrainAttrMap attributes;
    ASSERT_EQ(LoadTerrainAttributes(attributes, TRectF{0.0f, 0.0f, 400000.0f, 400000.0f}, nullptr), 0);
    const std::vector<std::unique_ptr<TRiver>> rivers = TownsShippedRivers(map);
    int32_t towns = 0, byCrossings = 0, onRivers = 0;
    for (const std::unique_ptr<TRoadNode>& town : m_roads.Nodes())
    {
        if (town->kind != ENT_TOWN)
            continue;
        ++towns;
        float nearestBridge = std::numeric_limits<float>::max();
        for (const std::unique_ptr<TRoadNode>& bridge : m_roads.Nodes())
            if (TownsIsBridge(*bridge))
                nearestBridge = std::min(nearestBridge, std::hypot(town->position.x - bridge->position.x,
                                                                   town->position.y - bridge->position.y));
        if (nearestBridge > 2000.0f)
            continue;
        ++byCrossings;
        const TVec2 centre{town->position.x, town->position.y};
        if (TownsNearestWater(rivers, centre.x, centre.y).beyondBank > 2.0f * kTownsTownRadius)
            continue;
        ++onRivers;
        // The floor the town stands on: every sample of its circle outside the channel.
        float lowest = std::numeric_limits<float>::max(), highest = -lowest;
        double offWater = 0.0;
        int32_t samples = 0;
        for (float dy = -kTownsTownRadius; dy <= kTownsTownRadius; dy += 100.0f)
            for (float dx = -kTownsTownRadius; dx <= kTownsTownRadius; dx += 100.0f)
            {
                if (std::hypot(dx, dy) > kTownsTownRadius - 100.0f)
                    continue;
                const float x = centre.x + dx, y = centre.y + dy;
                const TTownsWaterPlace water = TownsNearestWater(rivers, x, y);
                // The channel and its closed cells reach a little beyond the banks.
                if (water.beyondBank < 320.0f)
                    continue;
                EXPECT_FALSE(attributes.grid.GetByteAt(x, y) & FL_NOTRANS)
                    << town->name.text << " closed at " << dx << ", " << dy;
                const float ground = map.GroundHeightAt(x, y);
                lowest = std::min(lowest, ground);
                highest = std::max(highest, ground);
                offWater += ground - water.water;
                ++samples;
            }
        ASSERT_GT(samples, 100) << town->name.text;
        EXPECT_LE(highest - lowest, 25.0f) << town->name.text << " stands on a slope";
        EXPECT_NEAR(offWater / samples, 0.0, 6.0) << town->name.text << " stands off its river's level";
    }
    EXPECT_EQ(towns, 30);
    EXPECT_GE(byCrossings * 3, towns) << byCrossings << " towns within 2 km of a bridge";
    EXPECT_GE(onRivers, 3) << "towns standing on their rivers";
}

// The road graph has loops: at least 40 independent cycles (edges less nodes plus components),
// so a cut road seldom isolates a district.
TEST_F(ShippedTowns, TheRoadsRunInLoops)
{
    std::vector<size_t> group(m_roads.Nodes().size());
    for (size_t k = 0; k < group.size(); ++k)
        group[k] = k;
    std::function<size_t(size_t)> root = [&](size_t k) { return group[k] == k ? k : group[k] = root(group[k]); };
    size_t components = group.size();
    for (const std::unique_ptr<TRoadEdge>& edge : m_roads.Edges())
    {
        const size_t a = root(m_index[edge->a]), b = root(m_index[edge->b]);
        if (a != b)
        {
            group[a] = b;
            --components;
        }
    }
    EXPECT_EQ(components, 1u);
    const int64_t cycles = static_cast<int64_t>(m_roads.Edges().size()) - static_cast<int64_t>(group.size()) +
                           static_cast<int64_t>(components);
    EXPECT_GE(cycles, 40) << m_roads.Edges().size() << " edges, " << group.size() << " nodes";
}

// Every village lies within 15 km along the traced roads of its nearest neighbouring settlement.
TEST_F(ShippedTowns, EveryVillageLiesAShortRoadFromItsNearestNeighbour)
{
    int32_t villages = 0;
    for (const std::unique_ptr<TRoadNode>& node : m_roads.Nodes())
    {
        if (node->kind != ENT_VILLAGE)
            continue;
        ++villages;
        EXPECT_LE(RoadToNearestSettlement(node.get()), 15000.0f) << node->name.text;
    }
    EXPECT_EQ(villages, 80);
}
// What the briefings and the reports say of the map holds on it: every name they give a place is
// a settlement of the map, and the places they put by a river stand by it (on the bank side they
// name, where they name one).
TEST_F(ShippedTowns, TheBriefingsAndReportsNamePlacesOfTheMapWhereTheyStand)
{
    // Capitalised words of the texts that name no place.
    const std::set<std::string> words = {
        "A",       "Allied",     "Along",    "American", "An",        "Artillery", "Axis",    "Blow",
        "British", "Christmas",  "December", "Deep",     "Engineers", "Five",      "Fog",     "Four",
        "Fresh",   "Fuel",       "Hard",     "Heavy",    "Hold",      "In",        "Instead", "Its",
        "January", "Keep",       "Lisonne",  "Morvelle", "Night",     "On",        "One",     "Paratroopers",
        "Retake",  "Snowstorms", "The",      "Their",    "Two",       "Under",     "Velbach"};
    std::vector<std::string> texts;
    const std::regex intro(R"re(\.INTRO_TEXT\s+"([^"]*)")re"), report(R"re(\.TEXT "([^"]*)")re");
    auto gather = [&texts](const std::string& path, const std::regex& pattern)
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LoadDataFile(path.c_str(), bytes)) << path;
        const std::string text(bytes.begin(), bytes.end());
        for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m)
            texts.push_back((*m)[1]);
    };
    for (const char* battle : TestSupport::kShippedBattles)
        gather(JoinDataPath("DATA/WORLD/", battle), intro);
    gather("DATA/WORLD/Events.DTB", report);
    ASSERT_GT(texts.size(), 40u);

    // By their name keys, as the roads file holds them.
    std::map<std::string, TVec2> places;
    for (const std::unique_ptr<TRoadNode>& node : m_roads.Nodes())
        if (TownsIsSettlement(*node))
            places[node->name.text] = {node->position.x, node->position.y};
    const std::regex capitalised(R"re(\b[A-Z][A-Za-z'-]+)re");
    for (const std::string& text : texts)
        for (std::sregex_iterator m(text.begin(), text.end(), capitalised), end; m != end; ++m)
            EXPECT_TRUE(words.count(m->str()) || places.count(NameKeyText(MakeNameKey(m->str().c_str()))))
                << m->str() << " in \"" << text << "\"";

    std::vector<uint8_t> bytes;
    std::vector<TRiverRecord> rivers;
    std::string error;
    ASSERT_TRUE(LoadDataFile(JoinDataPath(kRiversFolder, kRiversFileName).c_str(), bytes));
    ASSERT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), rivers, error), 0) << error;
    // The place, the river the texts put it by, how near it stands, and the side: +1 east of the
    // river's nearest point, -1 west, 0 either.
    struct TByRiver
    {
        const char* place;
        const char* river;
        float within;
        int32_t side;
    };
    const TByRiver claims[] = {
        {"Dammerich", "Morvelle", 2000.0f, 0},    // "the Morvelle bridges at Dammerich"
        {"Coutrenoy", "Morvelle", 5000.0f, 0},    // "short of the Morvelle near Coutrenoy"
        {"Neuhaldern", "Velbach", 2000.0f, 0},    // "crosses the Velbach at Neuhaldern"
        {"Kaltenmarch", "Morvelle", 25000.0f, 1}, // "across the Morvelle toward Kaltenmarch"
        {"Varennois", "Morvelle", 25000.0f, -1},  // "the bridge east of Varennois"
        {"Valmont", "Lisonne", 25000.0f, 1},      // "beyond the Lisonne", seen from the west
    };
    for (const TByRiver& claim : claims)
    {
        const std::string key = NameKeyText(MakeNameKey(claim.place));
        ASSERT_TRUE(places.count(key)) << claim.place;
        const TVec2 at = places[key];
        const auto river = std::find_if(rivers.begin(), rivers.end(),
                                        [&claim](const TRiverRecord& r) { return r.name == claim.river; });
        ASSERT_NE(river, rivers.end()) << claim.river;
        float nearest = std::numeric_limits<float>::max();
        TVec2 middle{};
        for (size_t j = 0; j + 1 < river->banks.size(); j += 2)
        {
            const TVec2 c{0.5f * (river->banks[j].x + river->banks[j + 1].x),
                          0.5f * (river->banks[j].y + river->banks[j + 1].y)};
            const float d = std::hypot(c.x - at.x, c.y - at.y);
            if (d < nearest)
            {
                nearest = d;
                middle = c;
            }
        }
        EXPECT_LE(nearest, claim.within) << claim.place << " from the " << claim.river;
        if (claim.side != 0)
            EXPECT_GT((at.x - middle.x) * static_cast<float>(claim.side), 0.0f)
                << claim.place << " on the wrong side of the " << claim.river;
    }
}
} // namespace
