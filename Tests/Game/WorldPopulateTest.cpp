// The world filled from its battle: the places on a small roads fixture (supply depots farther
// than the unit tables' distance from every settlement, the airfields' nodes and the battle
// without one), the garrisons of the deployment and of the settlements (each side's maximum,
// the second pass at half the distance, countries without a garrison), the paratroopers, the
// enemy contacts told to the units seen, the battle file read at the world's start, and the
// entity step of the tick.
#include "Base/Dtb.h"
#include "BattleFiles.h"
#include "EntFixture.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/MapObjectsFile.h"
#include "TerrainFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using EntTest::CRecordingBrain;

// Fixture for the tests of how the world is filled from its battle. It adds to the base fixture's
// world a script for each place and battalion the tests need, known distances in the global data
// tables and an empty road network. A test usually lays its roads with Roads, fills in
// m_setup.battle, calls one of the world's creation steps and then counts entities or reads the
// road nodes, which the steps change as well.
class WorldPopulate : public EntTest::EntFixture
{
protected:
    // The base set-up goes first because the steps after it work on the inherited m_world. The
    // scripts are written before a test creates anything, since entities are made by script name,
    // such as Airfield_USA.
    void SetUp() override
    {
        EntFixture::SetUp();
        InitNameTables();
        // The script name in upper case serves as its type, except for SupplyDepot: Upper would
        // give SUPPLYDEPOT, without the underscore of SUPPLY_DEPOT. The temporary string behind
        // c_str() lives until the WriteScript call is over.
        for (const char* place : {"City", "Town", "Village", "SupplyDepot", "Bunker", "MineField"})
            WriteScript(place, place == std::string("SupplyDepot") ? "SUPPLY_DEPOT" : Upper(place).c_str(), "");
        WriteScript("Airfield_USA", "AIRFIELD", ".FACTION Allies .COUNTRY USA");
        WriteScript("Airfield_GER", "AIRFIELD", ".FACTION Axis .COUNTRY GER");
        WriteScript("Bridge_Light", "BRIDGE_LIGHT", "");
        // Three arms for three countries give nine battalion scripts. The spelling "Batallion_" is
        // part of the name that the garrison test compares and the battle blocks refer to, so it
        // has to stay the same everywhere. Country kOther gets no script here.
        for (const char* arm : {"Garrison", "Paratrooper", "Infantry"})
        {
            WriteScript(std::string("Batallion_") + arm + "_USA", "BATTALION", ".FACTION Allies .COUNTRY USA");
            WriteScript(std::string("Batallion_") + arm + "_GB", "BATTALION", ".FACTION Allies .COUNTRY GB");
            WriteScript(std::string("Batallion_") + arm + "_GER", "BATTALION", ".FACTION Axis .COUNTRY GER");
        }
        // These tables are global and outlive the test, which is why TearDown has to undo both
        // values.
        g_dataTables.supply.supplyDepotMinCityDistance = kDepotDistance;
        g_dataTables.misc.garrisonMinUnitsDist = kGarrisonReach;
        // Roads loads into this object and dereferences it without a check, so it has to exist
        // before a test calls Roads.
        m_world->roads = std::make_unique<CRoadNetwork>();
    }
    // Both distances go back to zero, not to a saved value. A test that sets another table entry
    // has to reset it itself, as the corpse test does.
    void TearDown() override
    {
        g_dataTables.supply.supplyDepotMinCityDistance = 0.0f;
        g_dataTables.misc.garrisonMinUnitsDist = 0.0f;
        EntFixture::TearDown();
    }
    // Takes its argument by value, so the caller's text is unchanged.
    static std::string Upper(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(), ::toupper);
        return text;
    }
    // Loads the fixture's roads: the nodes given, each joined to the next.
    void Roads(const std::vector<TRoadsFileNode>& nodes)
    {
        // Joins the nodes in a chain: three nodes give the edges 0-1 and 1-2. The test is i + 1 <
        // size rather than i < size - 1 because the size is unsigned and would wrap round for an
        // empty list. One node gives no edge.
        std::vector<TRoadsFileEdge> edges;
        for (uint32_t i = 0; i + 1 < nodes.size(); ++i)
            edges.emplace_back(i, i + 1);
        // The nodes go through the encoder and the loader of the roads file, so the tests get a
        // network built as from a file. A failed assertion leaves only this helper, not the test
        // that called it.
        ASSERT_EQ(LoadRoadsFromBytes(*m_world->roads, EncodeRoadsFile(1, nodes, edges), nullptr), 0)
            << m_world->roads->LastError();
    }
    int32_t Count(int32_t kind) const
    {
        // Counts what is in the entity list, whatever the state of the entity. A dead one still
        // counts until a tick takes it out.
        return static_cast<int32_t>(std::count_if(m_world->entities.begin(), m_world->entities.end(),
                                                  [kind](const auto& e) { return e->kind == kind; }));
    }
    // The battalions of `side`, as their game entities say.
    int32_t Battalions(int32_t side) const
    {
        // The kind and the game entity are tested before the side is read, so an entity without a
        // game entity is passed over instead of being dereferenced.
        return static_cast<int32_t>(std::count_if(m_world->entities.begin(), m_world->entities.end(),
                                                  [side](const auto& e) {
                                                      return e->kind == ENT_BATTALION && e->gameEntity &&
                                                             e->gameEntity->side == side;
                                                  }));
    }

    // SetUp puts both values into the data tables. The tests choose their positions around them:
    // 8000 and 8001 for the depots, and 2000 for the garrisons, which lies between 1500 and 3000.
    static constexpr float kDepotDistance = 8000.0f;
    static constexpr float kGarrisonReach = 3000.0f;
    // Country indices: 1 Germany (Axis), 7 the U.S.A. (Allies), 3 a country without garrisons.
    static constexpr uint32_t kGer = 1, kUsa = 7, kOther = 3;
};

TEST_F(WorldPopulate, ACrossroadGetsADepotOnlyFartherThanTheDistanceFromEverySettlement)
{
    // The two cases stand on either side of the limit. A crossroad exactly 8000 from the town gets
    // no depot and one at 8001 does, so the comparison is strict.
    struct TCase
    {
        float distance;
        int32_t depots;
    } cases[] = {{kDepotDistance, 0}, {kDepotDistance + 1.0f, 1}};
    for (const TCase& c : cases)
    {
        // Both cases share one world, so the list is emptied first and Count sees the depots of
        // this case alone.
        m_world->entities.clear();
        Roads({{{10000.0f, 10000.0f, 0.0f}, "Townsend", "TOWN", 0, kUsa},
               {{10000.0f + c.distance, 10000.0f, 0.0f}, "X1", "CROSSROAD", 0, kUsa}});
        EXPECT_EQ(m_world->CreateSupplyDepots(), 0);
        EXPECT_EQ(Count(ENT_SUPPLY_DEPOT), c.depots) << "at " << c.distance;
        // A depot is not just a new entity: its road node changes kind from crossroad to supply
        // depot and points to the entity. Without a depot the node keeps its kind and a null
        // entity.
        EXPECT_EQ(m_world->roads->Nodes()[1]->kind, c.depots ? ENT_SUPPLY_DEPOT : ENT_CROSSROAD);
        EXPECT_EQ(m_world->roads->Nodes()[1]->entity != nullptr, c.depots == 1);
    }
}

TEST_F(WorldPopulate, BaseCitiesProduceTheirBattlesProductionForTheirCountrysSide)
{
    // All three nodes belong to the U.S.A., while the battle's records below name Germany. The
    // Axis side expected at the end can therefore come only from the records.
    Roads({{{10000.0f, 10000.0f, 0.0f}, "Hub", "CITY", 0, kUsa},
           {{20000.0f, 10000.0f, 0.0f}, "Plain", "CITY", 0, kUsa},
           {{30000.0f, 10000.0f, 0.0f}, "Bare", "TOWN", 0, kUsa}});
    std::vector<CGE_SupplyHolder*> holders;
    for (size_t i = 0; i < 2; ++i)
    {
        // The list holds unique pointers, so this reference and the nodes' pointers to the entity
        // stay valid when the list grows.
        CEnt& entity = *m_world->entities.emplace_back(std::make_unique<CEnt>());
        entity.kind = ENT_CITY;
        auto holder = std::make_unique<CGE_SupplyHolder>();
        holder->owner = &entity;
        // The raw pointer is taken before the move in the next line, which leaves the local holder
        // empty. The entity owns the object from then on.
        holders.push_back(holder.get());
        entity.gameEntity = std::move(holder);
        m_world->roads->Nodes()[i]->entity = &entity;
    }
    // A place whose entity holds no supplies only takes the country.
    CEnt& bare = *m_world->entities.emplace_back(std::make_unique<CEnt>());
    bare.gameEntity = std::make_unique<CGameEntity>(&bare);
    m_world->roads->Nodes()[2]->entity = &bare;
    // "Plain" is left out on purpose, as the city that must not become a producer. "Bare" is
    // named, but its entity is a plain CGameEntity, so only its side can be checked.
    m_setup.battle.baseCities = {{"Hub", 12000, static_cast<int32_t>(kGer)},
                                 {"Bare", 5000, static_cast<int32_t>(kGer)}};
    EXPECT_EQ(m_world->ReadBaseCities(), 0);
    EXPECT_EQ(holders[0]->producer, 1);
    EXPECT_EQ(holders[0]->producingSide, SIDE_AXIS);
    EXPECT_EQ(holders[0]->side, SIDE_AXIS);
    EXPECT_FLOAT_EQ(holders[0]->productionPerGeneration, 12000.0f);
    EXPECT_EQ(holders[1]->producer, 0) << "a city the battle does not name produces nothing";
    EXPECT_EQ(bare.gameEntity->side, SIDE_AXIS);
}

TEST_F(WorldPopulate, TheAlliedAirfieldTakesTheFirstWestMostNodeOfTheBand)
{
    // Each wrong node would win if one rule were missing. "OutOfBand" has the same x as "First"
    // and comes earlier, so only its y rules it out. "TooFarWest" has the smallest x of all. "A"
    // qualifies but lies farther east. "First" and "Second" tie at x 30000, and the lower index,
    // 2, wins.
    Roads({{{40000.0f, 200000.0f, 0.0f}, "A", "UNKNOWN", 0, 0},
           {{30000.0f, 260000.0f, 0.0f}, "OutOfBand", "UNKNOWN", 0, 0},
           {{30000.0f, 180000.0f, 0.0f}, "First", "UNKNOWN", 0, 0},
           {{30000.0f, 190000.0f, 0.0f}, "Second", "UNKNOWN", 0, 0},
           {{20000.0f, 200000.0f, 0.0f}, "TooFarWest", "UNKNOWN", 0, 0}});
    EXPECT_EQ(m_world->FindAirfieldNode(SIDE_ALLIES), 2);
    // The same choice is now made through the creation step, which turns the unknown node into an
    // airfield and gives it an entity from the script of the Allied country.
    ASSERT_EQ(m_world->CreateMapEntities(), 0);
    const TRoadNode& airfield = *m_world->roads->Nodes()[2];
    EXPECT_EQ(airfield.kind, ENT_AIRFIELD);
    ASSERT_NE(airfield.entity, nullptr);
    EXPECT_EQ(airfield.entity->scriptName, "Airfield_USA");
}

TEST_F(WorldPopulate, WithoutAQualifyingNodeThereIsNoAirfieldNotOneOnNodeZero)
{
    // Neither node qualifies: "West" has a y inside the band but lies at 10000, even farther west
    // than the 20000 refused in the test above.
    Roads({{{10000.0f, 200000.0f, 0.0f}, "West", "UNKNOWN", 0, 0},
           {{60000.0f, 100000.0f, 0.0f}, "South", "UNKNOWN", 0, 0}});
    // The answer for "none" is -1 because 0 is a valid node index. The caller has to test for it
    // before indexing, and node 0 must still be of unknown kind afterwards.
    EXPECT_EQ(m_world->FindAirfieldNode(SIDE_ALLIES), -1);
    EXPECT_EQ(m_world->FindAirfieldNode(SIDE_AXIS), -1) << "no map: no east edge to measure from";
    ASSERT_EQ(m_world->CreateMapEntities(), 0);
    EXPECT_EQ(Count(ENT_AIRFIELD), 0);
    EXPECT_EQ(m_world->roads->Nodes()[0]->kind, ENT_UNKNOWN);
}

TEST_F(WorldPopulate, GarrisonsKeepEachSidesMaximumAndSkipCountriesWithoutOne)
{
    // The towns are 40000 apart and the Allied deployment at (20000, 20000) is about 14142 from
    // Allyton, far beyond the reach of 3000. No friend near keeps Allyton from its automatic
    // garrison.
    Roads({{{10000.0f, 10000.0f, 0.0f}, "Allyton", "TOWN", 0, kUsa},
           {{50000.0f, 10000.0f, 0.0f}, "Axisburg", "TOWN", 0, kGer}});
    ASSERT_EQ(m_world->CreateMapEntities(), 0);
    // The maximum covers deployed and automatic garrisons together. For the Allies the deployed
    // one makes 1 and Allyton's makes 2, which is the limit. The Axis' 0 stops both its deployment
    // record and the garrison of Axisburg.
    m_setup.battle.maxGarrisons[SIDE_ALLIES] = 2;
    m_setup.battle.maxGarrisons[SIDE_AXIS] = 0;
    m_setup.battle.deployments = {{-1, DEPLOY_GARRISON, kGer, 50000, 10000},
                                  {-1, DEPLOY_GARRISON, kOther, 30000, 30000},
                                  {-1, DEPLOY_GARRISON, kUsa, 20000, 20000}};
    EXPECT_EQ(m_world->CreateGarrisons(), 0);
    EXPECT_EQ(Battalions(SIDE_AXIS), 0) << "neither deployed nor automatic";
    EXPECT_EQ(Battalions(SIDE_ALLIES), 2) << "the deployed one and Allyton's";
    EXPECT_EQ(Battalions(SIDE_NEUTRAL), 0) << "the record of a country without a garrison is skipped";
    EXPECT_EQ(m_world->garrisons[SIDE_AXIS], 0u);
    EXPECT_EQ(m_world->garrisons[SIDE_ALLIES], 2u);
}

TEST_F(WorldPopulate, ASettlementWithAFriendNearGetsItsGarrisonInTheSecondPassAtHalfTheDistance)
{
    Roads({{{10000.0f, 10000.0f, 0.0f}, "Allyton", "TOWN", 0, kUsa}});
    ASSERT_EQ(m_world->CreateMapEntities(), 0);
    // A friend 2000 away: within R (3000) but beyond R / 2.
    ASSERT_NE(Place("Batallion_Infantry_USA", 12000.0f, 10000.0f, SIDE_NEUTRAL), nullptr);
    // The maximum of 1 still leaves room for the garrison: the infantry placed by hand does not
    // count towards it.
    m_setup.battle.maxGarrisons[SIDE_ALLIES] = 1;
    EXPECT_EQ(m_world->CreateGarrisons(), 0);
    EXPECT_EQ(Battalions(SIDE_ALLIES), 2);
    // New entities are appended, so the last in the list is the garrison and not the infantry
    // placed before it.
    const CEnt& garrison = *m_world->entities.back();
    EXPECT_EQ(garrison.scriptName, "Batallion_Garrison_USA");
}

TEST_F(WorldPopulate, AGarrisonGivesTheSettlementItStandsInItsCountryAndSide)
{
    Roads({{{10000.0f, 10000.0f, 0.0f}, "Neutralia", "VILLAGE", 0, 8}});
    // The village needs its entity before the garrison arrives, because the garrison's side has to
    // reach both the road node and the entity on it.
    ASSERT_EQ(m_world->CreateMapEntities(), 0);
    // The garrison stands 5 units beside the node, so the settlement is found by nearness and not
    // by an equal position.
    m_world->CreateGarrison(static_cast<int32_t>(kGer), {10005.0f, 10000.0f});
    const TRoadNode& node = *m_world->roads->Nodes()[0];
    EXPECT_EQ(node.country, 1);
    EXPECT_EQ(node.side, SIDE_AXIS);
    ASSERT_NE(node.entity, nullptr);
    EXPECT_EQ(node.entity->gameEntity->side, SIDE_AXIS);
}

TEST_F(WorldPopulate, ParatroopersOfCountriesWithoutOneAreSkippedAndTheOthersCountedBySideUpToItsAirfield)
{
    // The Allies' airfield holds one paratrooper, the Axis' two: the list asks for more of both.
    m_setup.battle.airfields[SIDE_ALLIES].paratroopers = 1;
    m_setup.battle.airfields[SIDE_AXIS].paratroopers = 2;
    // The counts below depend on this. If kOther were on the Allies' side, its skipped record
    // would use up their single place and the Axis count would be one lower.
    ASSERT_EQ(GetCountrySide(static_cast<int32_t>(kOther)), SIDE_AXIS) << "the fixture's country without paratroopers";
    // In list order: 10 makes nothing but raises the Axis count to 1, 11 is made and fills the
    // Allies' 1, 12 is made and brings the Axis to 2, and 13 and 14 are over their sides' limits.
    // Two battalions result from five records.
    m_setup.battle.deployments = {{10, DEPLOY_PARATROOPER, kOther, 2000, 2000},
                                  {11, DEPLOY_PARATROOPER, kUsa, 1000, 1000},
                                  {12, DEPLOY_PARATROOPER, kGer, 3000, 3000},
                                  {13, DEPLOY_PARATROOPER, kUsa, 4000, 4000},
                                  {14, DEPLOY_PARATROOPER, kGer, 5000, 5000}};
    EXPECT_EQ(m_world->CreateParatroopers(), 0);
    EXPECT_EQ(Count(ENT_BATTALION), 2) << "one of each side: the second of each is beyond its airfield";
    EXPECT_EQ(m_world->paratroopers[SIDE_ALLIES], 1u);
    EXPECT_EQ(m_world->paratroopers[SIDE_AXIS], 2u) << "a skipped record still counts for its country's side";
}

TEST_F(WorldPopulate, AMineFieldOutsideTheAreaIsSkippedAndTheNextIsMadeWhereItsRecordSays)
{
    // The second record's x of 90000 is far outside the area of 5000 by 5000 set below. It stands
    // between two good ones, so the test also shows that skipping it does not end the run or shift
    // the data of the next.
    const std::vector<TMineFieldRecord> records = {{{1000.0f, 1000.0f, 5.0f}, SIDE_AXIS, 0.5f},
                                                   {{90000.0f, 1000.0f, 0.0f}, SIDE_AXIS, 0.5f},
                                                   {{2000.0f, 3000.0f, 0.0f}, SIDE_ALLIES, 1.0f}};
    const std::vector<uint8_t> bytes = EncodeMineFields(records);
    m_folder.Write(kMineFieldsPath, std::string(bytes.begin(), bytes.end()));
    m_setup.battle.playingAreaPresent = 1;
    m_setup.battle.playingArea = {0.0f, 0.0f, 5000.0f, 5000.0f};
    ASSERT_EQ(m_world->LoadMineFields(), 0) << m_world->Error();
    // CreateMapObjects hands each object to the function it is given. The test passes the world's
    // own CreateMapObject, and the result is 0 although one record was skipped.
    EXPECT_EQ(m_world->CreateMapObjects([this](const TMapObjectEntity& o) { return m_world->CreateMapObject(o); }), 0);
    ASSERT_EQ(Count(ENT_MINEFIELD), 2);
    const CEnt& second = *m_world->entities.back();
    EXPECT_EQ(second.position.x, 2000.0f);
    EXPECT_EQ(second.position.y, 3000.0f);
    EXPECT_EQ(second.gameEntity->side, SIDE_ALLIES);
}

TEST_F(WorldPopulate, ASeenEnemyUnitIsToldWhoSawItAndTheNearestContactSetsTheSpeedClass)
{
    WriteScript("Seer", "BATTALION", ".FACTION Allies .COUNTRY USA");
    WriteScript("Foe", "BATTALION", ".FACTION Axis .COUNTRY GER");
    CEnt* seer = Place("Seer", 1000.0f, 1000.0f);
    CEnt* foe = Place("Foe", 1100.0f, 1000.0f, SIDE_AXIS);
    CEnt* friendUnit = Place("Seer", 1050.0f, 1000.0f);
    ASSERT_TRUE(seer && foe && friendUnit);
    ASSERT_TRUE(seer->vision);
    // Only the seer is to see anything, so the other two get a radius of zero. Vision is optional
    // on them and is tested for null, while the seer's is asserted.
    seer->vision->radius = 2000.0f;
    if (foe->vision)
        foe->vision->radius = 0.0f;
    if (friendUnit->vision)
        friendUnit->vision->radius = 0.0f;
    // Both brains write to the same log. Since the messages are counted exactly, one sent to the
    // friend by mistake would show up as well.
    foe->brain = std::make_unique<CRecordingBrain>(m_log);
    friendUnit->brain = std::make_unique<CRecordingBrain>(m_log);
    // The foe is told it was seen and, standing within the seer's reach, who is in contact with
    // it, unless the seer's flag byte is set: such a unit reports no contact.
    for (const uint8_t flag : {uint8_t{0}, uint8_t{1}})
    {
        m_log.clear();
        seer->gameEntity->SetFlag22(flag);
        // The flag also serves as the case number, so the two checks run at the game times 900 and
        // 1800.
        m_world->gameTime = 900.0f * (flag + 1);
        m_world->CheckEnemyContacts();
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "brain message " + std::to_string(MSGSC_ALL)), flag ? 1 : 2)
            << "only the enemy is told; the seer's flag byte " << int{flag};
        // The foe is 100 away from the seer, and a third of the radius of 2000 is about 667.
        EXPECT_EQ(m_world->contactSpeedClass, 0) << "the foe stands within a third of the radius";
    }
}

// The post-creation hook: battalions of a battle-file unit (a regiment's and one on its own)
// placed on ground their movement may not enter stand on the nearest free cell at once, and take
// it as their home, so that they do not walk back; a battalion on free ground stays.
TEST_F(WorldPopulate, ABattleUnitMadeOnGroundItMayNotEnterStandsOnTheNearestFreeCell)
{
    m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
    TCellFlagGrid& grid = m_world->terrainAttr->grid;
    // With cells of 100 the point (5050, 5050) falls in row 50 and column 50, and the index is row
    // * kSize + column. The closed block of rows and columns 49 to 51 covers 4900 to 5200 in both
    // directions.
    grid.cellWidth = grid.cellHeight = 100.0f;
    // Cells of 100 x 100 from the origin: the three by three around (5050, 5050) and the cell of
    // (8050, 8050) are closed to everything.
    for (size_t row = 49; row <= 51; ++row)
        for (size_t column = 49; column <= 51; ++column)
            grid.cells[row * TCellFlagGrid::kSize + column] = 0xFF;
    grid.cells[80 * TCellFlagGrid::kSize + 80] = 0xFF;
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[ .REGIMENT { .UNIT \"K_REGIMENT\" .CHILDS ( "
                               "{ .UNIT \"Batallion_Infantry_USA\" .NAME \"Boxed In\" .POS ( 5050 5050 ) } "
                               "{ .UNIT \"Batallion_Infantry_USA\" .NAME \"In The Open\" .POS ( 3050 3050 ) } ) } "
                               ".LONE { .UNIT \"Batallion_Infantry_USA\" .NAME \"On Its Own\" .POS ( 8050 8050 ) } ]"),
              0);
    for (const char* block : {"REGIMENT", "LONE"})
        ASSERT_EQ(m_world->CreateUnit(FindDtbChild(reader.Root(), block, nullptr, false), nullptr), 0) << block;
    struct TCase
    {
        const char* name;
        float x, y;                  // where its block put it
        // From the middle of the closed block it is 150 to its edge, and the centres of the free
        // cells around it are 200 to about 283 away, hence 150 and 290. From the single closed
        // cell the edge is 50 away and the neighbours' centres 100 to about 141, hence 50 and 150.
        float movedLeast, movedMost; // how far it moved: out of the closed cells, no farther
    } cases[] = {{"Boxed In", 5050.0f, 5050.0f, 150.0f, 290.0f},
                 {"In The Open", 3050.0f, 3050.0f, 0.0f, 0.5f},
                 {"On Its Own", 8050.0f, 8050.0f, 50.0f, 150.0f}};
    for (const TCase& c : cases)
    {
        // The units are found by the names in their blocks, so the test does not depend on the
        // order in which a regiment creates its children.
        const auto found = std::find_if(m_world->entities.begin(), m_world->entities.end(),
                                        [&c](const auto& e) { return e->name == c.name; });
        ASSERT_NE(found, m_world->entities.end()) << c.name;
        const CEnt& unit = **found;
        // No tick has run since CreateUnit, so a unit on a free cell was put there by its creation
        // and did not walk.
        EXPECT_EQ(grid.GetByteAt(unit.position.x, unit.position.y), 0) << c.name;
        const float moved = std::hypot(unit.position.x - c.x, unit.position.y - c.y);
        EXPECT_GE(moved, c.movedLeast) << c.name;
        EXPECT_LT(moved, c.movedMost) << c.name << ": the nearest free cell";
        const auto* brain = dynamic_cast<const CBR_Battalion*>(unit.brain.get());
        ASSERT_NE(brain, nullptr);
        EXPECT_EQ(brain->state.destination.x, unit.position.x) << c.name << " takes its place as home";
        EXPECT_EQ(brain->state.destination.y, unit.position.y) << c.name;
    }
}

// The corpse of a destroyed unit in the running world, by the two settings: corpses switched off
// hide it at the first check; switched on, the profile's permanent corpses keep it, else it goes
// once the unit tables' disappearing time has passed since its death.
TEST_F(WorldPopulate, ACorpseGoesAfterItsTimeUnlessCorpsesAreKeptAndAtOnceWhenSwitchedOff)
{
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(m_setup));
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    // The file name is a fixed character array in the set-up, so the copy is bounded by its size
    // and always ends with a zero. It has to be set before Init, which reads the battle file.
    std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", TestSupport::kTestBattle);
    struct TCase
    {
        uint8_t corpses, permanent;
        uint8_t shownBefore, shownAfter; // at the checks just before and just after its time
    } cases[] = {{1, 1, 1, 1}, {1, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}};
    for (const TCase& c : cases)
    {
        m_setup.detail.corpses = c.corpses;
        m_setup.profile.permanentCorpses = c.permanent;
        // Each case gets a new world, made after its settings are in place, so the one corpse
        // expected below cannot be left over from the case before.
        m_world = std::make_unique<CGameWorld>(m_setup);
        ASSERT_EQ(m_world->Init(), 0) << m_world->Error();
        const float lifetime = 1800.0f;
        g_dataTables.misc.corpseDissapearingTime = lifetime;
        CEnt* unit = Place("K_BATTALION");
        ASSERT_NE(unit, nullptr);
        unit->RemoveFromWorld(0);
        ASSERT_EQ(m_world->corpses->Corpses().size(), 1u);
        uint8_t shown[2] = {};
        int i = 0;
        // The checks come at 1740 and 1860, 60 on either side of the lifetime of 1800.
        for (const float now : {lifetime - 60.0f, lifetime + 60.0f})
        {
            TWorldTick tick;
            tick.gameTime = now;
            tick.gameStep = 1.0f;
            m_world->Update(tick);
            shown[i++] = m_world->corpses->Corpses()[0].shown;
        }
        const std::string setting = "corpses " + std::to_string(c.corpses) + " kept " + std::to_string(c.permanent);
        EXPECT_EQ(shown[0], c.shownBefore) << setting;
        EXPECT_EQ(shown[1], c.shownAfter) << setting;
        // The unit's representation carries the opposite flag to the corpse's own. Both are
        // compared so that the two cannot drift apart.
        EXPECT_EQ(unit->reprCtr->corpseHidden, c.shownAfter ? 0 : 1) << setting;
    }
    g_dataTables.misc.corpseDissapearingTime = 0.0f;
}

TEST_F(WorldPopulate, TheTickUpdatesEveryEntityInListOrderBeforeTheDeadLeave)
{
    CEnt* first = Place("K_BATTALION");
    CEnt* second = Place("K_BATTALION");
    ASSERT_TRUE(first && second);
    first->brain = std::make_unique<CRecordingBrain>(m_log);
    second->brain = std::make_unique<CRecordingBrain>(m_log);
    // Whatever was logged while the units were set up is dropped, so the count below belongs to
    // this one tick.
    m_log.clear();
    // Death is marked by hand, so the unit is still in the list when the tick begins. It must get
    // its update and be taken out within the same call.
    second->dead = 1;
    TWorldTick tick;
    tick.gameTime = 1.0f;
    m_world->Update(tick);
    // The proof is read from the log and not from the unit, because second has left the list by
    // now.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "brain"), 2) << "the dead one had its update first";
    EXPECT_EQ(m_world->entities.size(), 1u);
}

TEST_F(WorldPopulate, TheWorldsStartReadsTheNamedBattleFileKeepingTheDeployment)
{
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(m_setup));
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", TestSupport::kTestBattle);
    // Set before Init on purpose: reading the battle file fills in the name and start time but
    // must leave this list as it is.
    m_setup.battle.deployments = {{10, DEPLOY_PARATROOPER, kUsa, 1, 2}};
    m_world = std::make_unique<CGameWorld>(m_setup);
    ASSERT_EQ(m_world->Init(), 0) << m_world->Error();
    EXPECT_EQ(m_setup.battle.name, "Test");
    EXPECT_EQ(m_setup.battle.timeStart, "1944/12/15 - 05:00");
    EXPECT_EQ(m_setup.battle.deployments.size(), 1u);

    // The second world shows the failure path: Init returns a value other than 0, and the error
    // text names the file that could not be read.
    std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", "Missing.BAT");
    m_world = std::make_unique<CGameWorld>(m_setup);
    EXPECT_NE(m_world->Init(), 0);
    EXPECT_NE(m_world->Error().find("Missing.BAT"), std::string::npos) << m_world->Error();
}
} // namespace
