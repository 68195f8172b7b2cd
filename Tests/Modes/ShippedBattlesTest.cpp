// The fourteen battles as shipped in the run folder's DATA.PACK and the fifteenth that the demo
// patch brings (read from the patch's folder as a loose file, as the game finds a battle its pack
// lacks), one table over all of them: each reads through the set-up's battle reader and the
// goals manager; its units name entity scripts that exist and nest at most four under any unit;
// every place it names is a node of its roads file inside its playing area; every battalion
// stands inside the area on ground its arm may stand on, and every unit there at the start inside
// its own side's deploy zone; the zones are convex four-point polygons; the reinforcements come
// between the battle's start and its end. The battle selection lists every one of them, whatever
// the case of its extension.
#include "Base/DataFile.h"
#include "Base/Date.h"
#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GoalsMgr.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Modes/BattleDocument.h"
#include "Modes/BattleList.h"
#include "Modes/BriefingData.h"
#include "ShippedPack.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
constexpr const char* kShippedBattles[] = {
    "01_FirstLight.BAT",      "02_TheCrossroads.bat",  "03_TheCorridor.bat",   "04_SpearheadNorth.bat",
    "05_TheBattle.bat",       "06_NorthernThrust.bat", "07_CentralThrust.bat", "08_SouthernThrust.bat",
    "09_TheRiverLine.bat",    "10_WinterStorm.bat",    "11_TheSalient.bat",    "12_Counterattack.bat",
    "13_AlternativePlan.bat", "14_DriveToThePort.bat", "15_TheFerry.bat",
};
const TRectF kMapRect{0.0f, 0.0f, 400000.0f, 400000.0f};

// What a unit's entity script says of it: its kind, side and arm (-1 when it has none).
struct TScriptFacts
{
    bool found = false;
    int32_t kind = -1;
    int32_t side = -1;
    int32_t arm = -1;
};

// The arm whose long name (the scripts' ARM value) matches, any case; -1 when none.
int32_t ArmOfScriptName(const char* name)
{
    for (int32_t i = 0; name && i < kArmCount; ++i)
        if (strcasecmp(g_NameTables.arms[i].name, name) == 0)
            return i;
    return -1;
}

class ShippedBattles : public TestSupport::CShippedDataTest
{
protected:
    void SetUp() override
    {
        CShippedDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        patchFolder = std::make_unique<TestSupport::CScopedWorkingFolder>(TestSupport::SourceDir() + "/Data/Patch/1.2");
        InitNameTables();
        LoadTerrainAttributes(attributes, kMapRect, nullptr);
        ASSERT_EQ(attributes.rebuild, 0) << "the shipped attribute map is read";
    }

    // The script's facts, read once per name.
    const TScriptFacts& Script(const std::string& name)
    {
        auto found = scripts.find(name);
        if (found != scripts.end())
            return found->second;
        TScriptFacts facts;
        CDtbReader reader;
        if (OpenDtbFileInDir("DATA/SCRIPTS/ENTS/", reader, name + ".DTB", true) == 0)
        {
            const TDtbNode* root = reader.Root();
            facts.found = true;
            facts.kind = EntKindFromName(FindDtbStringOpt(root, "ENT_TYPE", nullptr, ""));
            if (const TDtbNode* entity = FindDtbChild(root, "ENTITY", nullptr, false))
            {
                facts.side = SideFromName(FindDtbStringOpt(entity, "FACTION", nullptr, ""));
                facts.arm = ArmOfScriptName(FindDtbStringOpt(entity, "ARM", nullptr, nullptr));
            }
            CloseDtbFile(reader);
        }
        return scripts.emplace(name, facts).first->second;
    }

    // The road node named `name`, or null.
    const TRoadNode* Node(const CRoadNetwork& roads, const std::string& name) const
    {
        const TNameKey key = MakeNameKey(name.c_str());
        for (const auto& node : roads.Nodes())
            if (node->name == key)
                return node.get();
        return nullptr;
    }

    // Checks the unit and its subordinates: scripts, nesting, ground, area, side and (for units
    // there at the start) the side's deploy zone. Counts the battalions.
    void ExpectUnitPlaced(const TBattleInfo& battle, const TBattleUnit& unit, int32_t side, bool atStart,
                          int32_t& battalions)
    {
        SCOPED_TRACE(unit.name + " (" + unit.script + ")");
        const TScriptFacts& facts = Script(unit.script);
        ASSERT_TRUE(facts.found) << "no entity script " << unit.script;
        EXPECT_TRUE(IsUnitKind(facts.kind)) << "a unit's script makes a division, regiment or battalion";
        EXPECT_EQ(facts.side, side) << "a unit of the other side under this one";
        EXPECT_LE(unit.children.size(), 4u) << "at most four units under one";
        EXPECT_TRUE(PointInRect(battle.playingArea, unit.position)) << "outside the playing area";
        const uint8_t ground = attributes.grid.GetByteAt(unit.position.x, unit.position.y);
        if (facts.kind == ENT_BATTALION)
        {
            ++battalions;
            ASSERT_GE(facts.arm, 0) << "a battalion without an arm";
            EXPECT_EQ(ground & DeployTerrainMask(facts.arm), 0)
                << "ground its arm may not stand on: " << static_cast<int>(ground);
            EXPECT_TRUE(unit.children.empty()) << "a battalion commands nobody";
        }
        else
        {
            EXPECT_EQ(ground & FL_NOTRANS, 0) << "impassable ground";
            EXPECT_FALSE(unit.children.empty()) << "a division or regiment without units";
        }
        if (atStart)
            EXPECT_TRUE(PointInDeployZone(battle.deployZones[side], unit.position.x, unit.position.y))
                << "outside its side's deploy zone at " << unit.position.x << " " << unit.position.y;
        for (const TBattleCommand& command : unit.commands)
            EXPECT_TRUE(PointInRect(battle.playingArea, command.point)) << "sent out of the area";
        for (const TBattleUnit& child : unit.children)
            ExpectUnitPlaced(battle, child, side, atStart, battalions);
    }

    static void CollectNames(const TBattleUnit& unit, std::vector<std::string>& names)
    {
        names.push_back(unit.name);
        for (const TBattleUnit& child : unit.children)
            CollectNames(child, names);
    }

    // The demo patch's folder, where the battle the pack lacks lies loose.
    std::unique_ptr<TestSupport::CScopedWorkingFolder> patchFolder;
    CTerrainAttrMap attributes;
    std::map<std::string, TScriptFacts> scripts;
};

TEST_F(ShippedBattles, EachReadsWholeAndNamesOnlyScriptsAndPlacesThatExist)
{
    for (const char* file : kShippedBattles)
    {
        SCOPED_TRACE(file);
        CSetup setup;
        ASSERT_EQ(setup.LeerBattleFile(file), 0) << setup.battleError;
        const TBattleInfo& battle = setup.battle;
        CGoalsMgr goals(setup);
        EXPECT_EQ(goals.ReadGoals(file), 0) << goals.LastError();
        EXPECT_FALSE(battle.name.empty());
        EXPECT_GT(battle.introText.size(), 80u) << "a briefing of a few sentences";
        EXPECT_TRUE(battle.offensiveSide == SIDE_ALLIES || battle.offensiveSide == SIDE_AXIS);
        EXPECT_EQ(battle.playingAreaPresent, 1);
        EXPECT_GT(battle.maxGarrisons[SIDE_ALLIES] + battle.maxGarrisons[SIDE_AXIS], 0);
        EXPECT_FALSE(battle.deployFrontier.empty());

        CRoadNetwork roads;
        ASSERT_EQ(roads.Load(battle.roadsFile, nullptr), 0) << roads.LastError();
        std::vector<std::string> places;
        for (const TBaseCity& city : battle.baseCities)
            places.push_back(city.name);
        for (const TCityValuePoints& value : battle.contents.cityValuePoints)
            places.push_back(value.name);
        for (const TCityCountry& city : battle.contents.cityCountries)
            places.push_back(city.name);
        EXPECT_FALSE(battle.baseCities.empty());
        EXPECT_FALSE(battle.contents.cityValuePoints.empty());
        for (const std::string& place : places)
        {
            const TRoadNode* node = Node(roads, place);
            ASSERT_NE(node, nullptr) << place << " is no node of " << battle.roadsFile;
            EXPECT_TRUE(PointInRect(battle.playingArea, {node->position.x, node->position.y}))
                << place << " lies outside the playing area";
        }

        // Every unit's name is its own, and the statistics follow units of the battle.
        std::vector<std::string> names;
        for (const TBattleUnit& unit : battle.contents.armies)
            CollectNames(unit, names);
        for (const TBattleUnit& unit : battle.contents.reinforcements)
            CollectNames(unit, names);
        const std::set<std::string> distinct(names.begin(), names.end());
        EXPECT_EQ(distinct.size(), names.size()) << "two units share a name";
        EXPECT_FALSE(battle.contents.stats.empty());
        for (const std::string& stat : battle.contents.stats)
            EXPECT_EQ(distinct.count(stat), 1u) << "statistics of " << stat << ", no unit of the battle";
    }
}

TEST_F(ShippedBattles, EveryBattalionStandsOnItsGroundAndEveryStartingUnitInItsSidesZone)
{
    for (const char* file : kShippedBattles)
    {
        SCOPED_TRACE(file);
        CSetup setup;
        ASSERT_EQ(setup.LeerBattleFile(file), 0) << setup.battleError;
        const TBattleInfo& battle = setup.battle;
        int32_t battalions = 0;
        int32_t sides[2] = {0, 0};
        for (const TBattleUnit& unit : battle.contents.armies)
        {
            const int32_t side = Script(unit.script).side;
            ASSERT_TRUE(side == SIDE_ALLIES || side == SIDE_AXIS) << unit.name;
            ++sides[side];
            ExpectUnitPlaced(battle, unit, side, true, battalions);
        }
        EXPECT_GT(sides[SIDE_ALLIES], 0) << "the Allies have units at the start";
        EXPECT_GT(sides[SIDE_AXIS], 0) << "the Axis has units at the start";
        for (const TBattleUnit& unit : battle.contents.reinforcements)
        {
            const int32_t side = Script(unit.script).side;
            ASSERT_TRUE(side == SIDE_ALLIES || side == SIDE_AXIS) << unit.name;
            ExpectUnitPlaced(battle, unit, side, false, battalions);
        }
        EXPECT_GE(battalions, 4);
    }
}

TEST_F(ShippedBattles, ZonesAreConvexAndReinforcementsComeBetweenStartAndEnd)
{
    for (const char* file : kShippedBattles)
    {
        SCOPED_TRACE(file);
        CSetup setup;
        ASSERT_EQ(setup.LeerBattleFile(file), 0) << setup.battleError;
        const TBattleInfo& battle = setup.battle;
        // Counter-clockwise and convex: every corner lies on the inner side of every edge (which
        // the zone test counts as inside), and the zone holds some ground.
        for (int32_t side : {SIDE_ALLIES, SIDE_AXIS})
        {
            const TDeployPolygon& zone = battle.deployZones[side];
            ASSERT_EQ(zone.points.size(), 4u) << "side " << side;
            float cx = 0.0f, cy = 0.0f;
            for (const TVec2& corner : zone.points)
            {
                EXPECT_TRUE(PointInDeployZone(zone, corner.x, corner.y))
                    << "side " << side << ": the zone turns the wrong way or is not convex at " << corner.x << " "
                    << corner.y;
                cx += corner.x / 4.0f;
                cy += corner.y / 4.0f;
            }
            EXPECT_TRUE(PointInDeployZone(zone, cx, cy)) << "side " << side << ": an empty zone";
        }
        TDate start, end;
        ASSERT_EQ(start.Parse(battle.timeStart.c_str()), 0) << battle.timeStart;
        ASSERT_EQ(end.Parse(battle.endDate.c_str()), 0) << battle.endDate;
        EXPECT_TRUE(TDate::IsBefore(start, end));
        EXPECT_TRUE((start.year == 1944 && start.month == 12) || (start.year == 1945 && start.month <= 2))
            << "a winter battle";
        EXPECT_LE(TDate::SecondsBetween(start, end), 29 * 24 * 3600) << "four weeks at most";
        for (const TBattleUnit& unit : battle.contents.reinforcements)
        {
            TDate when;
            ASSERT_EQ(when.Parse(unit.reinforcementTime.c_str()), 0) << unit.name;
            EXPECT_FALSE(TDate::IsBefore(when, start)) << unit.name << " comes before the battle";
            EXPECT_FALSE(TDate::IsBefore(end, when)) << unit.name << " comes after the battle";
        }
    }
}

// The selection lists the battle files of DATA/WORLD whatever the case of their extension, so the
// battles named ".bat" are there beside the first, named ".BAT", and each reads.
// The briefing reads each battle for either side: its units, the places of its area with the
// base cities among them, an airfield for the player; the editor reads the same units.
TEST_F(ShippedBattles, TheBriefingAndTheEditorReadEachOne)
{
    for (const char* file : kShippedBattles)
    {
        SCOPED_TRACE(file);
        CSetup setup;
        std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", file);
        ASSERT_EQ(setup.LeerBattleFile(file), 0) << setup.battleError;
        size_t unitsRead = 0;
        for (int32_t side : {SIDE_ALLIES, SIDE_AXIS})
        {
            CBriefingData briefing(side);
            ASSERT_EQ(briefing.ReadUnits(setup, false), 0) << briefing.LastError();
            ASSERT_EQ(briefing.ReadUnits(setup, true), 0) << briefing.LastError();
            ASSERT_EQ(briefing.ReadMapEntities(setup, 400000.0f), 0) << briefing.LastError();
            ASSERT_EQ(briefing.ReadBaseCities(setup), 0) << briefing.LastError();
            size_t deployable = 0, baseCities = 0;
            for (const auto& unit : briefing.units)
                deployable += unit->deployable;
            for (const TBriefingCity& city : briefing.cities)
                baseCities += city.baseCity;
            EXPECT_GT(deployable, 0u) << "side " << side << " has units to deploy";
            EXPECT_EQ(baseCities, setup.battle.baseCities.size());
            EXPECT_EQ(briefing.airfieldCount, 1) << "side " << side;
            unitsRead = briefing.units.size();
        }
        CSetup editorSetup;
        CBattleDocument document;
        const TBattleDocResult loaded = document.Load(editorSetup, file);
        EXPECT_FALSE(loaded.failed) << loaded.key1;
        EXPECT_EQ(document.Units().size(), unitsRead);
    }
}

TEST_F(ShippedBattles, TheBattleSelectionListsEveryOne)
{
    CSetup scratch;
    CBattleList list;
    list.Build(false, scratch);
    EXPECT_TRUE(list.Skipped().empty()) << list.Skipped().front();
    for (const char* file : kShippedBattles)
    {
        int32_t rows = 0;
        for (int32_t row = 0; row < list.Count(); ++row)
            rows += list.Entry(row).fileName == file ? 1 : 0;
        EXPECT_EQ(rows, 1) << file;
    }
}
} // namespace
