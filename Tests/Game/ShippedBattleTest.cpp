// The first battle as shipped in the run folder's DATA.PACK: its file reads whole, every place it
// names is a node of the shipped roads file inside its playing area, the area holds a town,
// villages, a bridge and a crossroads, every unit (and every point a unit is sent to) stands
// inside the area and its side's deploy zone on passable ground, its reinforcement joins the
// timed events; and the shipped mine fields and bunkers read whole, on passable ground, some of
// each in that area.
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/MapObjectsFile.h"
#include "Game/TimeEventMgr.h"
#include "ShippedPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFirstBattle = "01_FirstLight.BAT";
const TRectF kMapRect{0.0f, 0.0f, 400000.0f, 400000.0f};

class ShippedBattle : public TestSupport::CShippedDataTest
{
protected:
    void SetUp() override
    {
        CShippedDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InitNameTables();
        ASSERT_EQ(setup.LeerBattleFile(kFirstBattle), 0) << setup.battleError;
        ASSERT_EQ(roads.Load(setup.battle.roadsFile, nullptr), 0) << roads.LastError();
        ASSERT_FALSE(roads.Nodes().empty());
    }
    // The road node named `name`, or null.
    const TRoadNode* Node(const std::string& name) const
    {
        const TNameKey key = MakeNameKey(name.c_str());
        for (const auto& node : roads.Nodes())
            if (node->name == key)
                return node.get();
        return nullptr;
    }
    bool Inside(const TVec2& p) const { return PointInRect(setup.battle.playingArea, p); }
    // The side of a unit's entity script, from the country key that ends its name.
    static int32_t SideOfScript(const std::string& script)
    {
        const std::string country = script.substr(script.rfind('_') + 1);
        return GetCountrySide(CountryFromNameKey(MakeNameKey(country.c_str())));
    }
    // The unit and its subordinates stand inside the area and their side's zone on passable
    // ground, and are sent nowhere outside the area.
    void ExpectPlaced(const TBattleUnit& unit, const CTerrainAttrMap& attributes) const
    {
        const int32_t side = SideOfScript(unit.script);
        ASSERT_TRUE(side == SIDE_ALLIES || side == SIDE_AXIS) << unit.script;
        TPolygonF zone;
        zone.points = setup.battle.deployZones[side].points;
        EXPECT_TRUE(Inside(unit.position)) << unit.name;
        EXPECT_TRUE(PointInConvexPolygonF(zone, unit.position)) << unit.name << " stands outside its side's zone";
        EXPECT_EQ(attributes.grid.GetByteAt(unit.position.x, unit.position.y) & FL_NOTRANS, 0) << unit.name;
        for (const TBattleCommand& command : unit.commands)
            EXPECT_TRUE(Inside(command.point)) << unit.name << " is sent out of the area";
        for (const TBattleUnit& child : unit.children)
            ExpectPlaced(child, attributes);
    }

    CSetup setup;
    CRoadNetwork roads;
};

TEST_F(ShippedBattle, EveryPlaceItNamesIsARoadNodeInsideItsArea)
{
    const TBattleInfo& b = setup.battle;
    EXPECT_EQ(b.playingAreaPresent, 1);
    EXPECT_EQ(b.playingArea.w, 30000.0f);
    EXPECT_EQ(b.playingArea.h, 30000.0f);
    EXPECT_EQ(b.offensiveSide, SIDE_AXIS);
    EXPECT_EQ(b.timeStart, "1944/12/16 - 06:00");
    EXPECT_EQ(b.endDate.substr(0, 10), "1944/12/16") << "over by evening";
    std::vector<std::string> places;
    for (const TBaseCity& city : b.baseCities)
        places.push_back(city.name);
    for (const TCityValuePoints& value : b.contents.cityValuePoints)
        places.push_back(value.name);
    for (const TCityCountry& city : b.contents.cityCountries)
        places.push_back(city.name);
    ASSERT_GE(places.size(), 5u);
    for (const std::string& place : places)
    {
        const TRoadNode* node = Node(place);
        ASSERT_NE(node, nullptr) << place << " is no node of " << b.roadsFile;
        EXPECT_TRUE(Inside({node->position.x, node->position.y})) << place;
    }
    int32_t towns = 0, villages = 0, bridges = 0, crossroads = 0;
    for (const auto& node : roads.Nodes())
    {
        if (!Inside({node->position.x, node->position.y}))
            continue;
        towns += node->kind == ENT_TOWN || node->kind == ENT_CITY ? 1 : 0;
        villages += node->kind == ENT_VILLAGE ? 1 : 0;
        bridges += node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY ? 1 : 0;
        crossroads += node->kind == ENT_CROSSROAD ? 1 : 0;
    }
    EXPECT_GE(towns, 1);
    EXPECT_GE(villages, 2);
    EXPECT_GE(bridges, 1);
    EXPECT_GE(crossroads, 1);
}

TEST_F(ShippedBattle, EveryUnitStandsInItsSidesZoneAndTheReinforcementsJoinTheEvents)
{
    const TBattleSections& c = setup.battle.contents;
    CTerrainAttrMap attributes;
    LoadTerrainAttributes(attributes, kMapRect, nullptr);
    ASSERT_EQ(attributes.rebuild, 0) << "the shipped attribute map is read";
    EXPECT_EQ(c.goals.size(), 3u);
    ASSERT_EQ(c.armies.size(), 2u) << "a division per side";
    int32_t sides[2] = {0, 0};
    for (const TBattleUnit& division : c.armies)
    {
        EXPECT_EQ(division.script.rfind("Division_", 0), 0u) << division.script;
        ASSERT_FALSE(division.children.empty());
        for (const TBattleUnit& child : division.children)
            EXPECT_EQ(child.script.rfind("Regiment_", 0), 0u) << child.script;
        // The first regiment is the division's main body; the Axis has a second one in the south.
        const TBattleUnit& regiment = division.children[0];
        std::vector<std::string> arms;
        for (const TBattleUnit& battalion : regiment.children)
            arms.push_back(battalion.script.substr(10, battalion.script.rfind('_') - 10));
        std::sort(arms.begin(), arms.end());
        EXPECT_EQ(arms, (std::vector<std::string>{"Artillery", "Engineer", "Infantry", "Tank"}))
            << "infantry, armour, artillery and engineers";
        ++sides[SideOfScript(division.script)];
        ExpectPlaced(division, attributes);
    }
    EXPECT_EQ(sides[0], 1);
    EXPECT_EQ(sides[1], 1);
    bool axisMoves = false;
    for (const TBattleUnit& battalion : c.armies[1].children[0].children)
        axisMoves = axisMoves || !battalion.commands.empty();
    EXPECT_TRUE(axisMoves) << "the Axis attack starts with a move";
    ASSERT_FALSE(c.reinforcements.empty());
    for (const TBattleUnit& unit : c.reinforcements)
    {
        EXPECT_EQ(SideOfScript(unit.script), SIDE_ALLIES);
        ExpectPlaced(unit, attributes);
    }

    CTimeEventMgr events;
    ASSERT_EQ(events.Init(kFirstBattle), 0) << events.LastError();
    int32_t reinforcements = 0;
    for (int32_t i = 0; i < events.EventCount(); ++i)
        reinforcements += events.Event(i).kind == TIME_EVENT_REINFORCEMENT ? 1 : 0;
    EXPECT_EQ(reinforcements, static_cast<int32_t>(c.reinforcements.size()));
}

TEST_F(ShippedBattle, MineFieldsAndBunkersLieOnPassableGroundAndSomeInTheFirstBattle)
{
    std::vector<TMineFieldRecord> mines;
    std::vector<TBunkerRecord> bunkers;
    std::string error;
    ASSERT_EQ(ReadMineFieldsFile(kMineFieldsPath, mines, error), 0) << error;
    ASSERT_EQ(ReadBunkersFile(kBunkersPath, bunkers, error), 0) << error;
    CTerrainAttrMap attributes;
    LoadTerrainAttributes(attributes, kMapRect, nullptr);
    ASSERT_EQ(attributes.rebuild, 0) << "the shipped attribute map is read";
    for (const TMineFieldRecord& m : mines)
        EXPECT_EQ(attributes.grid.GetByteAt(m.position.x, m.position.y) & FL_NOTRANS, 0)
            << m.position.x << " " << m.position.y;
    for (const TBunkerRecord& b : bunkers)
    {
        EXPECT_EQ(attributes.grid.GetByteAt(b.position.x, b.position.y) & FL_NOTRANS, 0)
            << b.position.x << " " << b.position.y;
        EXPECT_EQ(b.side, static_cast<uint32_t>(SIDE_AXIS));
    }
    const TRectF& area = setup.battle.playingArea;
    EXPECT_FALSE(RecordsInPlayingArea(mines, &area).empty());
    EXPECT_FALSE(RecordsInPlayingArea(bunkers, &area).empty());
}
} // namespace
