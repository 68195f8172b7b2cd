// The first battle as shipped, populated by the world from its file: every place its value
// points and base cities name stands as an entity (a base city on its country's side), every
// battalion stands inside the playing area, and a battalion the briefing moved stands where it
// was dropped. The whole-map battle stands every bridge of the map with its deck along the road
// it carries, across its river.
#include "Base/DataFile.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Graphics/World/RiversFile.h"
#include "Modes/BriefingData.h"
#include "ShippedPack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kDegree = 3.14159265f / 180.0f;

// The unit direction of the shipped river's flow at its cross-section nearest `at`, and how far
// that section's middle lies from it.
struct TRiverFlow
{
    TVec2 along;
    float distance = std::numeric_limits<float>::max();
};

TRiverFlow RiverFlowNear(const std::vector<TRiverRecord>& rivers, TVec2 at)
{
    TRiverFlow best;
    for (const TRiverRecord& river : rivers)
        for (size_t j = 0; j + 3 < river.banks.size(); j += 2)
        {
            const TVec2 middle{(river.banks[j].x + river.banks[j + 1].x) * 0.5f,
                               (river.banks[j].y + river.banks[j + 1].y) * 0.5f};
            const TVec2 next{(river.banks[j + 2].x + river.banks[j + 3].x) * 0.5f,
                             (river.banks[j + 2].y + river.banks[j + 3].y) * 0.5f};
            const float distance = std::hypot(middle.x - at.x, middle.y - at.y);
            const float run = std::hypot(next.x - middle.x, next.y - middle.y);
            if (distance < best.distance && run > 0.0f)
                best = {{(next.x - middle.x) / run, (next.y - middle.y) / run}, distance};
        }
    return best;
}

class ShippedPopulate : public TestSupport::CShippedDataTest
{
protected:
    void SetUp() override
    {
        CShippedDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InitNameTables();
        // The tables name their arms through the translated strings.
        ASSERT_EQ(strings.LoadTranslatedStrings(), 0);
        ASSERT_EQ(strings.LoadStringsDtb(), 0);
        previousStrings = g_pStringTables;
        g_pStringTables = &strings;
        ASSERT_EQ(CDataTables::Init(), 0);
        g_pNodeRegistry = &registry;
        previousSetup = g_pSetup;
        g_pSetup = &setup;
        // As the developer set-up file names the battle: its file and the battle text.
        std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", "01_FirstLight.BAT");
        std::snprintf(setup.battleText, sizeof setup.battleText, "%s", setup.dev.battleFile);
    }
    void TearDown() override
    {
        world.reset();
        g_pSetup = previousSetup;
        g_pStringTables = previousStrings;
        g_pNodeRegistry = nullptr;
        CDataTables::Release();
    }
    const CEnt* Named(const std::string& name) const
    {
        const TNameKey key = MakeNameKey(name.c_str());
        for (const auto& entity : world->entities)
            if (MakeNameKey(entity->name.c_str()) == key)
                return entity.get();
        return nullptr;
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CNodeRegistry registry;
    CStringTables strings;
    CStringTables* previousStrings = nullptr;
    CSetup setup;
    CSetup* previousSetup = nullptr;
    std::unique_ptr<CGameWorld> world;
};

TEST_F(ShippedPopulate, EveryNamedPlaceIsMadeAndEveryUnitStandsInsideTheArea)
{
    world = std::make_unique<CGameWorld>(setup);
    ASSERT_EQ(world->Init(), 0) << world->Error();
    TDate date;
    ASSERT_EQ(date.Parse(setup.battle.timeStart.c_str()), 0);
    ASSERT_EQ(world->Populate(date), 0) << world->Error();
    for (const TCityValuePoints& place : setup.battle.contents.cityValuePoints)
        EXPECT_NE(Named(place.name), nullptr) << place.name;
    for (const TBaseCity& city : setup.battle.baseCities)
    {
        const CEnt* entity = Named(city.name);
        ASSERT_NE(entity, nullptr) << city.name;
        EXPECT_EQ(entity->gameEntity->side, GetCountrySide(city.country)) << city.name;
    }
    // Divisions and regiments stand where their battalions are once the brains lead them; the
    // battalions (the armies', the bridge's guardian, the garrisons) stand inside the area.
    int32_t battalions = 0;
    for (const auto& entity : world->entities)
        if (entity->kind == ENT_BATTALION)
        {
            ++battalions;
            EXPECT_TRUE(PointInRect(setup.battle.playingArea, {entity->position.x, entity->position.y}))
                << entity->name << " at " << entity->position.x << " " << entity->position.y;
        }
    // Nine of the armies, a bridge guardian and the Allies' garrison: the Axis artillery stands
    // in Pfaffenried, where no garrison is put beside a unit.
    EXPECT_EQ(battalions, 11);
}

// The briefing numbers the units as the world creates them, so the change it makes for a
// battalion deep in a division reaches that battalion and no other.
TEST_F(ShippedPopulate, ABattalionTheBriefingMovedStandsWhereItWasDropped)
{
    ASSERT_EQ(setup.LeerBattleFile(setup.dev.battleFile), 0) << setup.battleError;
    CBriefingData briefing(SIDE_ALLIES);
    ASSERT_EQ(briefing.ReadUnits(setup, false), 0) << briefing.LastError();
    const TBriefingUnit* moved = nullptr;
    for (const auto& unit : briefing.units)
        if (unit->name == "1st Infantry Battalion")
            moved = unit.get();
    ASSERT_NE(moved, nullptr);
    const TDeployChange change{moved->index, DEPLOY_MOVED, static_cast<uint32_t>(moved->country), 90000, 212000};

    world = std::make_unique<CGameWorld>(setup);
    setup.battle.deployments = {change};
    ASSERT_EQ(world->Init(), 0) << world->Error();
    TDate date;
    ASSERT_EQ(date.Parse(setup.battle.timeStart.c_str()), 0);
    ASSERT_EQ(world->Populate(date), 0) << world->Error();
    const CEnt* battalion = Named("1st Infantry Battalion");
    ASSERT_NE(battalion, nullptr);
    EXPECT_EQ(battalion->position.x, 90000.0f);
    EXPECT_EQ(battalion->position.y, 212000.0f);
    const CEnt* neighbour = Named("1st Tank Battalion");
    ASSERT_NE(neighbour, nullptr);
    EXPECT_EQ(neighbour->position.x, 88000.0f) << "only the moved battalion takes the change";
}

// Each bridge's deck (the entity's heading) lies within 10 degrees of its road, the line between
// the nodes the road reaches on either bank, and so crosses its river within 30 degrees of square.
TEST_F(ShippedPopulate, EveryBridgesDeckLiesAlongItsRoadAcrossItsRiver)
{
    std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", "05_TheBattle.bat");
    std::snprintf(setup.battleText, sizeof setup.battleText, "%s", setup.dev.battleFile);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadDataFile(JoinDataPath(kRiversFolder, kRiversFileName).c_str(), bytes));
    std::vector<TRiverRecord> rivers;
    std::string error;
    ASSERT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), rivers, error), 0) << error;

    world = std::make_unique<CGameWorld>(setup);
    ASSERT_EQ(world->Init(), 0) << world->Error();
    TDate date;
    ASSERT_EQ(date.Parse(setup.battle.timeStart.c_str()), 0);
    ASSERT_EQ(world->Populate(date), 0) << world->Error();
    ASSERT_NE(world->roads, nullptr);
    int32_t bridges = 0;
    for (const std::unique_ptr<TRoadNode>& node : world->roads->Nodes())
    {
        if (node->kind != ENT_BRIDGE_LIGHT && node->kind != ENT_BRIDGE_HEAVY)
            continue;
        const std::string name = node->name.text;
        ASSERT_NE(node->entity, nullptr) << name << ": the whole map's battle stands every bridge";
        ASSERT_EQ(node->edges.size(), 2u) << name;
        ++bridges;
        const TRoadNode* ends[2] = {node->edges[0]->Other(node.get()), node->edges[1]->Other(node.get())};
        const float rx = ends[1]->position.x - ends[0]->position.x, ry = ends[1]->position.y - ends[0]->position.y;
        const float road = std::atan2(ry, rx);
        const float deck = node->entity->heading;
        // Either way along the road: the deck is the same either way round.
        EXPECT_LE(std::fabs(std::sin(deck - road)), std::sin(10.0f * kDegree))
            << name << ": deck at " << deck / kDegree << " degrees, road at " << road / kDegree;
        const TRiverFlow river = RiverFlowNear(rivers, {node->position.x, node->position.y});
        ASSERT_LT(river.distance, 400.0f) << name;
        EXPECT_LE(std::fabs(std::cos(deck) * river.along.x + std::sin(deck) * river.along.y), std::sin(30.0f * kDegree))
            << name << ": the deck runs along its river";
    }
    EXPECT_GT(bridges, 20);
}
} // namespace
