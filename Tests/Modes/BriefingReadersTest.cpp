// The briefing's readers on small loose files: the unit tree with at most four children and its
// creation-order indices, entity scripts that do not resolve, who may move which unit, the
// battalion tallies and the enemy counters, reinforcement arrival dates, the places and airfield
// sites of a roads file, the base cities, and the units' numbers and default names.
#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Modes/BriefingData.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
// These index m_data.tallies as [country][arm], and kUSA and kGER are also the country values
// expected of airfields. They have to agree with the order of the name tables that InitNameTables
// sets up; reordering those tables means changing the numbers here.
constexpr int32_t kUSA = 7;
constexpr int32_t kGER = 1;
constexpr int32_t kInfantry = 3;
constexpr int32_t kTank = 6;

// A null country or arm leaves its line out of the script altogether, which is how the division
// and regiment scripts below come to have no .ARM.
std::string Script(const char* kind, const char* country, const char* arm)
{
    std::string text = std::string("[\r\n    .ENT_TYPE \"") + kind + "\"\r\n    .ENTITY {\r\n";
    if (country)
        text += std::string("        .COUNTRY \"") + country + "\"\r\n";
    if (arm)
        text += std::string("        .ARM \"") + arm + "\"\r\n";
    return text + "    }\r\n]\r\n";
}

// A unit block: its script, its position and its children's blocks.
std::string Unit(const char* script, float x, float y, const std::vector<std::string>& children = {},
                 const std::string& extra = "")
{
    // std::to_string writes a float with six decimals, so 100 becomes "100.000000". The extra text
    // goes in before .CHILDS and so belongs to this unit, not to a child. Without children no
    // .CHILDS list is written at all.
    std::string text =
        std::string("{ .UNIT \"") + script + "\" .POS ( " + std::to_string(x) + " " + std::to_string(y) + " ) " + extra;
    if (!children.empty())
    {
        text += " .CHILDS ( ";
        for (const std::string& child : children)
            text += child + " ";
        text += ")";
    }
    return text + " }\r\n";
}

// The corners run round the square from (x0, y0), so neighbouring points share an edge.
// Square(20000, 0, 10000) spans x 20000 to 30000 and y 0 to 10000.
TDeployPolygon Square(float x0, float y0, float size)
{
    TDeployPolygon zone;
    zone.points = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    return zone;
}

// Each test gets its own folder of entity scripts, a setup with two deployment zones and an empty
// m_data for the Allied side. A test writes units with Unit(), passes the text to Read() and then
// checks m_data.
class BriefingReaders : public testing::Test
{
protected:
    BriefingReaders()
    {
        // With the global pack taken away, the entity scripts have to come from the loose files
        // written below. The old pointer is kept so that the destructor can put it back for tests
        // that run later in the same process.
        m_previousPack = std::exchange(g_pPackFile, nullptr);
        InitNameTables();
        // The first argument is the name that a .UNIT entry refers to; the kind, country and arm
        // come from the script's text and not from that name.
        Write("Division_T", Script("DIVISION", "USA", nullptr));
        Write("Regiment_T", Script("REGIMENT", "USA", nullptr));
        Write("Inf_USA", Script("BATTALION", "USA", "Infantry"));
        Write("Tank_USA", Script("BATTALION", "USA", "Tank"));
        Write("Inf_GER", Script("BATTALION", "GER", "Infantry"));
        Write("Regiment_GER", Script("REGIMENT", "GER", nullptr));
        // An unknown arm or country still lets the unit be read, but it can't be deployed and is
        // not tallied. An unknown kind, as in Odd_Kind, makes the whole read fail.
        Write("Odd_Arm", Script("BATTALION", "USA", "Zeppelin"));
        Write("Odd_Country", Script("BATTALION", "ATLANTIS", "Infantry"));
        Write("Odd_Kind", Script("SPACESHIP", "USA", "Infantry"));
        // The Allies deploy in the west square, the Axis in the east one.
        m_setup.battle.deployZones[SIDE_ALLIES] = Square(0.0f, 0.0f, 10000.0f);
        // The strip from x 10000 to 20000 belongs to neither side, which gives the deployment test
        // a place between the zones.
        m_setup.battle.deployZones[SIDE_AXIS] = Square(20000.0f, 0.0f, 10000.0f);
    }
    // The body runs before the members are destroyed, so the pack pointer is back before the
    // temporary folder goes.
    ~BriefingReaders() override { g_pPackFile = m_previousPack; }

    void Write(const std::string& script, const std::string& text)
    {
        m_folder.Write("DATA/SCRIPTS/ENTS/" + script + ".DTB", text);
    }
    // Reads ARMIES (and REINFORCEMENTS when given) from a battle text.
    int32_t Read(const std::string& armies, const std::string& reinforcements = "")
    {
        // .REINFORCEMENTS is left out when the text is empty, so most tests read a battle that has
        // .ARMIES alone.
        std::string text = "{\r\n.ARMIES ( " + armies + " )\r\n";
        if (!reinforcements.empty())
            text += ".REINFORCEMENTS ( " + reinforcements + " )\r\n";
        text += "}\r\n";
        // EXPECT is needed here because the ASSERT macros return without a value and can't be used
        // in a function that returns int32_t.
        EXPECT_EQ(m_reader.ParseText(text), 0) << m_reader.SyntaxError();
        // The flag chooses the list: false reads .ARMIES, true reads .REINFORCEMENTS. Both calls
        // add to the same m_data, so reinforcements follow the armies in units. A failure in the
        // first call is returned at once and the second is not made.
        const int32_t result = m_data.ReadUnitsFrom(m_reader.Root(), m_setup, false);
        if (result != 0 || reinforcements.empty())
            return result;
        return m_data.ReadUnitsFrom(m_reader.Root(), m_setup, true);
    }

    TestSupport::CTempFolder m_folder;
    // This is built from m_folder's path, so it must be declared after m_folder. Members are
    // destroyed in reverse order, so it also goes before the folder does.
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CPackFile* m_previousPack = nullptr;
    CSetup m_setup;
    CDtbReader m_reader;
    // The constructor's argument is the local side. Tests that loop over cases assign a fresh
    // CBriefingData, since units from an earlier read would otherwise stay in the list.
    CBriefingData m_data{SIDE_ALLIES};
};

TEST_F(BriefingReaders, FourChildrenAreReadAndFiveFailAndStopTheList)
{
    // The regiment's own .POS is 0, 0, but its battalions stand at x 100, 200, 300 and 400, all at
    // y 100. The mean is 1000 / 4 = 250 and 100, so the checks at the end show that the written
    // position gives way to the children's.
    const std::string four = Unit(
        "Regiment_T", 0, 0,
        {Unit("Inf_USA", 100, 100), Unit("Inf_USA", 200, 100), Unit("Inf_USA", 300, 100), Unit("Inf_USA", 400, 100)});
    const std::string five = Unit("Regiment_T", 0, 0,
                                  {Unit("Inf_USA", 1, 1), Unit("Inf_USA", 2, 1), Unit("Inf_USA", 3, 1),
                                   Unit("Inf_USA", 4, 1), Unit("Inf_USA", 5, 1)});
    // The second regiment has one child too many and the single battalion after it is valid. A
    // count of five units therefore shows both that the faulty regiment leaves nothing behind and
    // that reading stops there.
    EXPECT_EQ(Read(four + five + Unit("Inf_USA", 9, 9)), 1);
    EXPECT_NE(m_data.LastError().find("CHILDS"), std::string::npos) << m_data.LastError();
    // The first regiment and its four battalions stay; nothing after the fault is read.
    ASSERT_EQ(m_data.units.size(), 5u);
    EXPECT_EQ(m_data.unitsRead, 5u);
    EXPECT_EQ(m_data.units[0]->children.size(), 4u);
    // A parent stands at its children's mean.
    EXPECT_EQ(m_data.units[0]->x, 250);
    EXPECT_EQ(m_data.units[0]->y, 100);
}

// The order is depth first: a parent, then its whole subtree, then its next sibling. Here 0 is the
// division, 1 the first regiment with battalions 2 and 3, 4 the second regiment with battalion 5,
// and 6 the battalion that stands alone.
TEST_F(BriefingReaders, UnitIndicesFollowTheGamesCreationOrderParentsBeforeChildren)
{
    const std::string division =
        Unit("Division_T", 0, 0,
             {Unit("Regiment_T", 0, 0, {Unit("Inf_USA", 100, 100), Unit("Tank_USA", 300, 300)}),
              Unit("Regiment_T", 0, 0, {Unit("Inf_USA", 500, 500)})});
    ASSERT_EQ(Read(division + Unit("Inf_USA", 700, 700)), 0) << m_data.LastError();
    ASSERT_EQ(m_data.units.size(), 7u);
    const int32_t kinds[] = {ENT_DIVISION, ENT_REGIMENT,  ENT_BATTALION, ENT_BATTALION,
                             ENT_REGIMENT, ENT_BATTALION, ENT_BATTALION};
    for (size_t i = 0; i < m_data.units.size(); ++i)
    {
        EXPECT_EQ(m_data.units[i]->index, static_cast<int32_t>(i));
        EXPECT_EQ(m_data.units[i]->kind, kinds[i]) << i;
    }
    // Parents are plain pointers to units owned by the list, so they are compared with get(). A
    // top unit has a null parent.
    EXPECT_EQ(m_data.units[2]->parent, m_data.units[1].get());
    EXPECT_EQ(m_data.units[5]->parent, m_data.units[4].get());
    EXPECT_EQ(m_data.units[1]->parent, m_data.units[0].get());
    EXPECT_EQ(m_data.units[6]->parent, nullptr);
}

TEST_F(BriefingReaders, AUnitWhoseScriptDoesNotResolveFailsAndKeepsTheUnitsBefore)
{
    // Two ways to fail: the script exists but names an unknown kind, or there is no such file. The
    // error text must name the script in both cases.
    const char* const scripts[] = {"Odd_Kind", "Missing_Script"};
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        // A failed read keeps the units before the fault, so without a fresh object the second
        // round would not find exactly one unit.
        m_data = CBriefingData(SIDE_ALLIES);
        EXPECT_EQ(Read(Unit("Inf_USA", 1, 1) + Unit(script, 2, 2) + Unit("Inf_USA", 3, 3)), 1);
        ASSERT_EQ(m_data.units.size(), 1u);
        EXPECT_NE(m_data.LastError().find(script), std::string::npos) << m_data.LastError();
    }
}

TEST_F(BriefingReaders, OnlyTheLocalSidesTopUnitsOutsideTheOtherZonesAreDeployable)
{
    struct TCase
    {
        const char* what;
        std::string unit;
        bool deployable;
    };
    // Each case changes one condition. The enemy battalion and the odd ones stand inside the
    // Allied zone, so their position can't be what rules them out. The regiment is written at 0, 0
    // but takes its child's 5000, 5000.
    const TCase cases[] = {
        {"own battalion in its zone", Unit("Inf_USA", 5000, 5000), true},
        {"own battalion between the zones", Unit("Inf_USA", 15000, 5000), true},
        {"own battalion in the Axis zone", Unit("Inf_USA", 25000, 5000), false},
        {"enemy battalion", Unit("Inf_GER", 5000, 5000), false},
        {"unknown arm", Unit("Odd_Arm", 5000, 5000), false},
        {"unknown country", Unit("Odd_Country", 5000, 5000), false},
        {"own regiment in its zone", Unit("Regiment_T", 0, 0, {Unit("Inf_USA", 5000, 5000)}), true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_data = CBriefingData(SIDE_ALLIES);
        // The unknown arm and the unknown country have to pass here too: they make a unit fixed,
        // not the read a failure.
        ASSERT_EQ(Read(c.unit), 0) << m_data.LastError();
        ASSERT_FALSE(m_data.units.empty());
        EXPECT_EQ(m_data.units[0]->deployable != 0, c.deployable);
        // A unit inside CHILDS is moved with its parent, never by itself.
        for (size_t i = 1; i < m_data.units.size(); ++i)
            EXPECT_EQ(m_data.units[i]->deployable, 0);
    }
}

TEST_F(BriefingReaders, ReinforcementsAreNotDeployableAndCarryTheirArrivalDate)
{
    // The position lies in the Allied zone, where an army battalion would be deployable, so the
    // check below rests on its being a reinforcement. The date reads year/month/day - hour:minute.
    const std::string late = Unit("Inf_USA", 5000, 5000, {}, ".REINFORCEMENT_TIME \"1944/12/17 - 13:30\"");
    ASSERT_EQ(Read(Unit("Inf_USA", 1, 1), late + Unit("Tank_USA", 2, 2)), 0) << m_data.LastError();
    ASSERT_EQ(m_data.units.size(), 3u);
    EXPECT_EQ(m_data.unitsRead, 3u);
    // Index 0 is the army battalion, so the reinforcements are 1 and 2. The tank battalion at 2
    // has no .REINFORCEMENT_TIME and must report that it has no arrival date.
    const TBriefingUnit& reinforcement = *m_data.units[1];
    EXPECT_EQ(reinforcement.reinforcement, 1);
    EXPECT_EQ(reinforcement.deployable, 0);
    ASSERT_EQ(reinforcement.hasArrival, 1);
    EXPECT_EQ(reinforcement.arrival.year, 1944u);
    EXPECT_EQ(reinforcement.arrival.month, 12u);
    EXPECT_EQ(reinforcement.arrival.day, 17u);
    EXPECT_EQ(reinforcement.arrival.hour, 13u);
    EXPECT_EQ(reinforcement.arrival.minute, 30u);
    EXPECT_EQ(m_data.units[2]->hasArrival, 0);
    EXPECT_EQ(m_data.units[0]->reinforcement, 0);
}

TEST_F(BriefingReaders, TalliesCountBothSidesKnownBattalionsAndTheEnemyCountersTheOtherSide)
{
    // One regiment with two battalions and no division, all on the side opposite the local one,
    // gives the enemy counters 0, 1 and 2 checked at the end.
    const std::string axis = Unit("Regiment_GER", 0, 0, {Unit("Inf_GER", 25000, 1000), Unit("Inf_GER", 26000, 1000)});
    ASSERT_EQ(Read(Unit("Regiment_T", 0, 0, {Unit("Inf_USA", 1, 1), Unit("Tank_USA", 2, 2)}) + Unit("Inf_USA", 3, 3) +
                   Unit("Odd_Arm", 4, 4) + Unit("Odd_Country", 5, 5) + axis),
              0)
        << m_data.LastError();
    // The two American infantry battalions are one inside the regiment and one at the top, so the
    // tally has to reach into .CHILDS. Regiments themselves add nothing.
    EXPECT_EQ(m_data.tallies[kUSA][kInfantry], 2);
    EXPECT_EQ(m_data.tallies[kUSA][kTank], 1);
    EXPECT_EQ(m_data.tallies[kGER][kInfantry], 2);
    // Summing the whole table also catches a battalion counted under a wrong country or arm: 2 + 1
    // American and 2 German make 5.
    int32_t total = 0;
    for (const auto& row : m_data.tallies)
        for (int32_t count : row)
            total += count;
    EXPECT_EQ(total, 5) << "the odd arm and the odd country count nowhere";
    EXPECT_EQ(m_data.enemyCounters[0], 0);
    EXPECT_EQ(m_data.enemyCounters[1], 1);
    EXPECT_EQ(m_data.enemyCounters[2], 2);
}

// A unit's number is its parent's number with its own place among the siblings added as a digit.
// The second battalion of the first regiment of the first division is 1, 1, 2, hence "112th".
// Numbers ending in 11 or 12 take "th", while 21 and 121 take "st".
TEST_F(BriefingReaders, UnitsAreNumberedPerCountryAndNamedWhenTheyHaveNoName)
{
    const std::string division = Unit("Division_T", 0, 0,
                                      {Unit("Regiment_T", 0, 0, {Unit("Inf_USA", 1, 1), Unit("Inf_USA", 2, 2)}),
                                       Unit("Regiment_T", 0, 0, {Unit("Inf_USA", 3, 3)}, ".NAME \"Hadley's Own\"")});
    ASSERT_EQ(Read(division + Unit("Division_T", 0, 0, {Unit("Inf_USA", 5, 5)}) + Unit("Inf_GER", 9, 9)), 0)
        << m_data.LastError();
    m_data.NameUnits();
    // The labels stand in creation order. "21st" is a battalion directly under the second
    // division, and the last "1st" is German, as each country starts its count anew.
    const std::vector<std::string> labels = {"1st", "11th", "111th", "112th", "12th", "121st", "2nd", "21st", "1st"};
    ASSERT_EQ(m_data.units.size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(m_data.units[i]->numberLabel, labels[i]) << i;
    // A name from the battle file is kept, yet the unit still uses up its number: its label above
    // is "12th" and its battalion's is "121st".
    EXPECT_EQ(m_data.units[4]->name, "Hadley's Own");
    // "<number> <kind> <country>": the kind through the string tables.
    EXPECT_EQ(m_data.units[1]->name.rfind("11th ", 0), 0u) << m_data.units[1]->name;
    // A space and the three-letter country make four characters. A name shorter than that would
    // make substr throw, not fail the comparison.
    EXPECT_EQ(m_data.units[1]->name.substr(m_data.units[1]->name.size() - 4), " USA");
    EXPECT_EQ(m_data.units[8]->name.substr(m_data.units[8]->name.size() - 4), " GER");
}

// ---- places, airfield sites and base cities ---------------------------------------------------

class BriefingPlaces : public BriefingReaders
{
protected:
    BriefingPlaces()
    {
        // The nodes serve two searches, for places and for airfield sites. Bridge lies inside the
        // playing area but its kind is not a place. Eps and East are the sites the airfield test
        // expects, though both lie outside the playing area.
        const std::vector<TRoadsFileNode> nodes = {
            {{85000.0f, 195000.0f, 0.0f}, "Alpha", "CITY"},
            {{90000.0f, 200000.0f, 0.0f}, "Beta", "TOWN"},
            {{95000.0f, 205000.0f, 0.0f}, "Gamma", "CROSSROAD"},
            {{97000.0f, 206000.0f, 0.0f}, "Bridge", "BRIDGE_LIGHT"},
            // Outside the playing area: its right and top edges are not inside.
            {{110000.0f, 200000.0f, 0.0f}, "Delta", "VILLAGE"},
            {{60000.0f, 200000.0f, 0.0f}, "Eps", "VILLAGE"},
            // Airfield candidates: too near the west edge, on the band's low edge, the east.
            {{20000.0f, 200000.0f, 0.0f}, "Westmost", "CROSSROAD"},
            {{26000.0f, 150000.0f, 0.0f}, "LowEdge", "CROSSROAD"},
            {{380000.0f, 250000.0f, 0.0f}, "Eastmost", "CROSSROAD"},
            {{300000.0f, 250000.0f, 0.0f}, "East", "CROSSROAD"},
        };
        const std::vector<uint8_t> bytes = EncodeRoadsFile(1, nodes, {});
        // The file is binary, so the string is built from the byte range; that keeps zero bytes,
        // at which a C string would end.
        m_folder.Write("DATA/WORLD/TestRoads.DAT", std::string(bytes.begin(), bytes.end()));
        m_setup.battle.roadsFile = "TestRoads.DAT";
        m_setup.battle.playingAreaPresent = 1;
        // Left, bottom, width and height: x runs from 80000 to 110000 and y from 193000 to 223000.
        // Delta stands at x 110000, exactly on the right edge, and so is outside.
        m_setup.battle.playingArea = {80000.0f, 193000.0f, 30000.0f, 30000.0f};
        // Beta lies inside the area, so this exclusion is the one thing that keeps it out of the
        // cities.
        m_setup.battle.excludedMapEnts = {MakeNameKey("Beta")};
    }
    // The names keep the order of the city list, so comparing whole vectors checks the order as
    // well as the contents.
    std::vector<std::string> CityNames() const
    {
        std::vector<std::string> names;
        for (const TBriefingCity& city : m_data.cities)
            names.push_back(city.name);
        return names;
    }
};

TEST_F(BriefingPlaces, PlacesInsideTheAreaAndNotExcludedBecomeCities)
{
    ASSERT_EQ(m_data.ReadMapEntities(m_setup, 400000.0f), 0) << m_data.LastError();
    // Places keep the roads file's name keys.
    EXPECT_EQ(CityNames(), (std::vector<std::string>{"ALPHA", "GAMMA"}));
    EXPECT_EQ(m_data.cities[0].kind, ENT_CITY);
    EXPECT_EQ(m_data.cities[1].kind, ENT_CROSSROAD);
    // Without a playing area every place of the map counts.
    m_data = CBriefingData(SIDE_ALLIES);
    // With the area switched off, Delta, Eps and the airfield candidates join in file order. Beta
    // stays excluded and Bridge still doesn't count.
    m_setup.battle.playingAreaPresent = 0;
    ASSERT_EQ(m_data.ReadMapEntities(m_setup, 400000.0f), 0);
    EXPECT_EQ(CityNames(),
              (std::vector<std::string>{"ALPHA", "GAMMA", "DELTA", "EPS", "WESTMOST", "LOWEDGE", "EASTMOST", "EAST"}));
}

TEST_F(BriefingPlaces, EachSideGetsTheAirfieldSiteOfItsEdgeAndTheOtherIsOnlyCounted)
{
    struct TCase
    {
        int32_t side;
        int32_t x, y, country;
    };
    // The Allies get Eps, since Westmost at x 20000 and LowEdge at 26000, both farther west, are
    // refused. The Axis get East at 300000, as Eastmost at 380000 is refused on a map 400000 wide.
    const TCase cases[] = {{SIDE_ALLIES, 60000, 200000, kUSA}, {SIDE_AXIS, 300000, 250000, kGER}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.side);
        m_data = CBriefingData(c.side);
        ASSERT_EQ(m_data.ReadMapEntities(m_setup, 400000.0f), 0);
        ASSERT_EQ(m_data.airfieldCount, 1);
        EXPECT_EQ(m_data.airfields[0].x, c.x);
        EXPECT_EQ(m_data.airfields[0].y, c.y);
        EXPECT_EQ(m_data.airfields[0].country, c.country);
        EXPECT_EQ(m_data.airfields[0].shown, 1);
        // The other side's site is found as well but appears just as this count, not in the
        // airfields list.
        EXPECT_EQ(m_data.otherAirfields, 1);
    }
}

TEST_F(BriefingPlaces, BaseCitiesAreMarkedByTheirNameAndAnUnknownNameChangesNothing)
{
    // The cities have to be read first, because reading the base cities marks entries already in
    // that list and adds none: the count is still two afterwards.
    ASSERT_EQ(m_data.ReadMapEntities(m_setup, 400000.0f), 0);
    // The battle file spells its places as the designer wrote them; the roads file holds keys.
    ASSERT_EQ(m_reader.ParseText("{ .BASE_CITIES ( { .NAME \"Alpha\" .PRODUCTION 10 } { .NAME \"Nowhere\" } ) }"), 0);
    // "Alpha" has to match the stored "ALPHA". "Nowhere" matches no city and still leaves the
    // result at 0.
    EXPECT_EQ(m_data.ReadBaseCitiesFrom(m_reader.Root()), 0);
    ASSERT_EQ(m_data.cities.size(), 2u);
    EXPECT_EQ(m_data.cities[0].baseCity, 1);
    EXPECT_EQ(m_data.cities[1].baseCity, 0);
}

TEST_F(BriefingPlaces, AMissingBattleFileFailsTheFileReaders)
{
    // battleFile is a fixed array, so snprintf is given its size and ends the text within it. The
    // readers called below take the setup and look the file up by this name, unlike the From
    // variants, which work on a parsed root.
    std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", "Missing.BAT");
    EXPECT_EQ(m_data.ReadUnits(m_setup, false), 1);
    EXPECT_EQ(m_data.ReadBaseCities(m_setup), 1);
    EXPECT_FALSE(m_data.LastError().empty());
}
} // namespace
