// The shipped map reads like real ground: every bridge crosses its river square, its deck meeting
// the traced road off each end on passable ground; the rivers' water meets the ground at every
// bank; the hills give the attribute map real hill country; and each
// settlement's circle on the attribute map is the fortress zone its script gives it.
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Bridge.h"
#include "Game/Logistics/BridgeSpan.h"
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
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kCellSide = 400000.0f / 2048.0f;

// The shipped rivers, each built over the shipped ground as the game builds it.
struct TShippedRivers
{
    std::vector<TRiverRecord> records;
    std::vector<std::unique_ptr<TRiver>> built;
};

TShippedRivers LoadShippedRivers(const CTerrainMap& map)
{
    TShippedRivers rivers;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(LoadDataFile(JoinDataPath(kRiversFolder, kRiversFileName).c_str(), bytes));
    EXPECT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), rivers.records, error), 0) << error;
    for (size_t r = 0; r < rivers.records.size(); ++r)
    {
        auto river = std::make_unique<TRiver>();
        EXPECT_EQ(river->Read(rivers.records[r], static_cast<int32_t>(r),
                              [&map](float x, float y) { return map.GroundHeightAt(x, y); }),
                  0);
        rivers.built.push_back(std::move(river));
    }
    return rivers;
}

// The river section nearest a point: its centre, unit vector along the flow, water and width.
struct TNearestSection
{
    float distance = std::numeric_limits<float>::max();
    TVec2 centre, along;
    float water = 0.0f, width = 0.0f;
};

TNearestSection NearestSection(const TShippedRivers& rivers, TVec2 at)
{
    TNearestSection best;
    for (const std::unique_ptr<TRiver>& river : rivers.built)
        for (size_t j = 0; j + 1 < river->banks.size() / 2; ++j)
        {
            const TVec3 &l0 = river->banks[2 * j], &r0 = river->banks[2 * j + 1];
            const TVec3 &l1 = river->banks[2 * j + 2], &r1 = river->banks[2 * j + 3];
            const TVec2 centre{(l0.x + r0.x) * 0.5f, (l0.y + r0.y) * 0.5f};
            const float d = std::hypot(centre.x - at.x, centre.y - at.y);
            if (d >= best.distance)
                continue;
            const TVec2 next{(l1.x + r1.x) * 0.5f, (l1.y + r1.y) * 0.5f};
            const float run = std::hypot(next.x - centre.x, next.y - centre.y);
            best = {d,
                    centre,
                    {(next.x - centre.x) / run, (next.y - centre.y) / run},
                    l0.z,
                    std::hypot(l0.x - r0.x, l0.y - r0.y)};
        }
    return best;
}

// The game's terrain map is `map` while one lives (the bridge's deck rule reads the ground through it).
struct TTerrainMapInUse
{
    explicit TTerrainMapInUse(CTerrainMap& map) : before(g_pTerrainMap) { g_pTerrainMap = &map; }
    ~TTerrainMapInUse() { g_pTerrainMap = before; }
    TTerrainMapInUse(const TTerrainMapInUse&) = delete;
    TTerrainMapInUse& operator=(const TTerrainMapInUse&) = delete;
    CTerrainMap* before;
};

bool IsBridge(const TRoadNode& node)
{
    return node.kind == ENT_BRIDGE_LIGHT || node.kind == ENT_BRIDGE_HEAVY;
}

// FORTRESS_RAD of a settlement script's ENTITY block in the pack.
float ShippedFortressRadius(const char* script)
{
    CDtbReader reader;
    if (OpenDtbFile(reader, (std::string("DATA/SCRIPTS/ENTS/") + script).c_str(), false, false) != 0)
        return 0.0f;
    const TDtbNode* root = reader.Root();
    if (root && root->kind == DTB_LIST && root->childCount > 0)
        root = root->children[0];
    const TDtbNode* radius = FindDtbChild(FindDtbChild(root, "ENTITY", nullptr, false), "FORTRESS_RAD", nullptr, false);
    const float value = radius ? GetDtbFloat(radius, nullptr) : 0.0f;
    CloseDtbFile(reader);
    return value;
}

class ShippedGround : public TestSupport::CShippedDataTest
{
protected:
    void SetUp() override
    {
        TestSupport::CShippedDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(m_map.LoadTiles(), 0) << m_map.FailedFile();
        ASSERT_EQ(m_roads.Load("Roads.DAT", nullptr), 0);
        ASSERT_EQ(LoadTerrainAttributes(m_attributes, TRectF{0.0f, 0.0f, 400000.0f, 400000.0f}, nullptr), 0);
    }

    // The roads' traced cache lies beside the pack.
    TestSupport::CScopedWorkingFolder m_cwd{TestSupport::RunDir()};
    CTerrainMap m_map;
    CRoadNetwork m_roads;
    CTerrainAttrMap m_attributes;
};

// Each bridge's two roads leave it within 20 degrees of square to its river, the traced road
// off each end starts on a passable cell, and the deck as drawn meets both roads: its ends lie
// within 10 m of the roads' starts and within 3 m of their height, and its top clears the water.
TEST_F(ShippedGround, EveryBridgeCrossesSquareAndItsDeckMeetsBothRoadsOnPassableGround)
{
    const TShippedRivers rivers = LoadShippedRivers(m_map);
    ASSERT_EQ(m_roads.LoadRoadGraphCache(), 0);
    const TTerrainMapInUse inUse(m_map);
    int32_t bridges = 0;
    for (const std::unique_ptr<TRoadNode>& node : m_roads.Nodes())
    {
        if (!IsBridge(*node))
            continue;
        ++bridges;
        const bool light = node->kind == ENT_BRIDGE_LIGHT;
        const TVec2 at{node->position.x, node->position.y};
        const TNearestSection section = NearestSection(rivers, at);
        ASSERT_LT(section.distance, 400.0f) << node->name.text;
        ASSERT_EQ(node->edges.size(), 2u) << node->name.text;
        TVec2 axis;
        ASSERT_TRUE(node->BridgeAxis(axis)) << node->name.text;
        const float half = light ? BridgeSpan::kLightHalf : BridgeSpan::kHeavyHalf;
        const float deck = CGE_Bridge::DeckHeight(at.x, at.y, std::atan2(axis.y, axis.x), light) +
                           (light ? CGE_Bridge::kLightDrop : 0.0f) + BridgeSpan::kDeckAboveEnds;
        EXPECT_GT(deck, section.water + 1.0f) << node->name.text << "'s deck is not clear of the water";
        for (const TRoadEdge* edge : node->edges)
        {
            const TRoadNode* other = edge->a == node.get() ? edge->b : edge->a;
            const float ex = other->position.x - at.x, ey = other->position.y - at.y;
            const float along = std::fabs(ex * section.along.x + ey * section.along.y) / std::hypot(ex, ey);
            EXPECT_LE(along, std::sin(20.0f * 3.14159265f / 180.0f)) << node->name.text << " crosses obliquely";
            ASSERT_GE(edge->points.size(), 2u) << node->name.text;
            const TVec3& end = edge->a == node.get() ? edge->points.front() : edge->points.back();
            const float side = (end.x - at.x) * axis.x + (end.y - at.y) * axis.y < 0.0f ? -1.0f : 1.0f;
            const TVec2 deckEnd{at.x + side * half * axis.x, at.y + side * half * axis.y};
            EXPECT_LE(std::hypot(end.x - deckEnd.x, end.y - deckEnd.y), 10.0f)
                << node->name.text << ": the road starts off its deck's end";
            EXPECT_LE(std::fabs(end.z - deck), 3.0f)
                << node->name.text << ": the road starts " << end.z - deck << " m from its deck's height";
            EXPECT_FALSE(m_attributes.grid.GetByteAt(end.x, end.y) & FL_NOTRANS)
                << node->name.text << ": the road off an end starts on a closed cell";
        }
    }
    EXPECT_GT(bridges, 20);
}

// Beside each bank the ground meets the water: within 100 m outside every bank of every section
// (off the map's closed border) it lies within 3 m of the water, and farther out the valley floor
// stays level with it: 300 m out within a few metres on average along each river, and a sample
// and a half out (450 m) within a few metres at nearly every section.
TEST_F(ShippedGround, TheGroundBesideEveryBankMeetsTheWater)
{
    const TShippedRivers rivers = LoadShippedRivers(m_map);
    ASSERT_EQ(rivers.built.size(), 3u);
    for (const std::unique_ptr<TRiver>& river : rivers.built)
    {
        int32_t sides = 0, level = 0;
        double off = 0.0;
        for (size_t j = 0; j + 1 < river->banks.size() / 2; ++j)
        {
            const TVec3 &l = river->banks[2 * j], &r = river->banks[2 * j + 1];
            const float width = std::hypot(l.x - r.x, l.y - r.y);
            const TVec2 across{(l.x - r.x) / width, (l.y - r.y) / width};
            if (std::min({l.x, l.y, r.x, r.y}) < 2000.0f || std::max({l.x, l.y, r.x, r.y}) > 398000.0f)
                continue;
            for (float side : {1.0f, -1.0f})
            {
                const TVec3& bank = side > 0.0f ? l : r;
                auto ground = [&](float out)
                { return m_map.GroundHeightAt(bank.x + side * across.x * out, bank.y + side * across.y * out); };
                for (float out = 0.0f; out <= 100.0f; out += 25.0f)
                    EXPECT_LE(std::fabs(ground(out) - bank.z), 3.0f)
                        << river->LabelText() << " section " << j << ", " << out << " m out: " << ground(out) - bank.z
                        << " m off the water";
                ++sides;
                off += std::fabs(ground(300.0f) - bank.z);
                level += std::fabs(ground(450.0f) - bank.z) <= 5.0f ? 1 : 0;
            }
        }
        ASSERT_GT(sides, 1000) << river->LabelText();
        EXPECT_LE(off / sides, 5.0) << river->LabelText() << ": the mean height off the water 300 m out";
        EXPECT_GE(level * 100, sides * 85) << river->LabelText() << ": level with the water 450 m out";
    }
}

// Inside the map (off its closed border), at least one cell in twenty is hill country.
TEST_F(ShippedGround, TheHillsGiveHillCellsInsideTheMap)
{
    int64_t hills = 0, cells = 0;
    for (int32_t row = 64; row < 2048 - 64; ++row)
        for (int32_t column = 64; column < 2048 - 64; ++column)
        {
            ++cells;
            hills += m_attributes.grid.cells[size_t(row) * 2048 + size_t(column)] & FL_HILL ? 1 : 0;
        }
    EXPECT_GE(hills * 20, cells) << hills << " hill cells of " << cells;
}

// Every settlement's circle of city cells is its fortress zone: the cells well inside its
// script's fortress radius are city ground, and the ring a cell beyond it is not (unless another
// settlement's circle reaches there).
TEST_F(ShippedGround, EachSettlementsCircleIsItsFortressZone)
{
    const float radii[3] = {ShippedFortressRadius("City.DTB"), ShippedFortressRadius("Town.DTB"),
                            ShippedFortressRadius("Village.DTB")};
    for (const float radius : radii)
        ASSERT_GT(radius, 0.0f);
    std::vector<std::pair<TVec2, float>> circles;
    for (const std::unique_ptr<TRoadNode>& node : m_roads.Nodes())
        if (node->kind >= ENT_CITY && node->kind <= ENT_VILLAGE)
            circles.push_back({{node->position.x, node->position.y}, radii[node->kind - ENT_CITY]});
    ASSERT_EQ(circles.size(), 120u);
    auto inAnother = [&](size_t self, float x, float y)
    {
        for (size_t k = 0; k < circles.size(); ++k)
            if (k != self && std::hypot(circles[k].first.x - x, circles[k].first.y - y) < circles[k].second + kCellSide)
                return true;
        return false;
    };
    for (size_t k = 0; k < circles.size(); ++k)
    {
        const auto [centre, radius] = circles[k];
        for (int32_t step = 0; step < 16; ++step)
        {
            const float angle = 6.2831853f * static_cast<float>(step) / 16.0f;
            const float cx = std::cos(angle), cy = std::sin(angle);
            const float inside = radius - 1.5f * kCellSide, outside = radius + 1.5f * kCellSide;
            const float ix = centre.x + cx * inside, iy = centre.y + cy * inside;
            const float ox = centre.x + cx * outside, oy = centre.y + cy * outside;
            EXPECT_TRUE(m_attributes.grid.GetByteAt(ix, iy) & FL_CITY) << "settlement " << k << " at " << angle;
            if (!inAnother(k, ox, oy))
                EXPECT_FALSE(m_attributes.grid.GetByteAt(ox, oy) & FL_CITY) << "settlement " << k << " at " << angle;
        }
    }
}
} // namespace
