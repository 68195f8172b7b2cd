// The battle editor's document on loose files of a temporary folder (no pack): the exact text of
// a new battle and of a battle with places, a division tree, a reinforcement and a custom
// deployment; the save's refusals in their order; one backup per battle opened; a write that
// fails; the setters that drop double quotes; a saved battle read back and saved again to the
// same bytes; the unit readers and the script name of a changed unit.
#include "Modes/BattleDocument.h"
#include "Base/Dtb.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
// These indices must match what the program makes of the words USA, GER and INF in a unit script:
// the read-back test expects a script with .COUNTRY "GER" to give a unit whose country is kGER.
constexpr int32_t kUSA = 7;
constexpr int32_t kGER = 1;
constexpr int32_t kINF = 3;

// Each text after a CR LF, as the writer starts every line.
std::string Lines(std::initializer_list<const char*> lines)
{
    // The text therefore begins with a line break and ends without one, so the pieces cut out by
    // the tests, which start at a CR LF, can be compared directly.
    std::string text;
    for (const char* line : lines)
        text += std::string("\r\n") + line;
    return text;
}

// Builds the smallest unit script these tests need: its type, its country and, for a battalion,
// its arm. A null arm leaves the .ARM line out, as for divisions and regiments.
std::string Script(const char* type, const char* country, const char* arm)
{
    std::string text =
        std::string("[\r\n    .ENT_TYPE \"") + type + "\"\r\n    .ENTITY {\r\n        .COUNTRY \"" + country + "\"\r\n";
    if (arm)
        text += std::string("        .ARM \"") + arm + "\"\r\n";
    return text + "    }\r\n]\r\n";
}

// Gives each test a temporary folder as its working folder, holding six unit scripts and a roads
// file, with the global pack pointer set to null for the length of the test. Tests that expect a
// script to be missing depend on this exact set of six.
class BattleDocumentFixture : public testing::Test
{
protected:
    BattleDocumentFixture()
    {
        InitNameTables();
        // The old pointer is kept for the destructor. With no pack set, the document has to find
        // its scripts and roads as loose files under the working folder.
        m_previousPack = std::exchange(g_pPackFile, nullptr);
        m_folder.Write("DATA/SCRIPTS/ENTS/Division_GER.DTB", Script("DIVISION", "GER", nullptr));
        m_folder.Write("DATA/SCRIPTS/ENTS/Regiment_GER.DTB", Script("REGIMENT", "GER", nullptr));
        m_folder.Write("DATA/SCRIPTS/ENTS/Batallion_Infantry_GER.DTB", Script("BATTALION", "GER", "INF"));
        m_folder.Write("DATA/SCRIPTS/ENTS/Division_USA.DTB", Script("DIVISION", "USA", nullptr));
        m_folder.Write("DATA/SCRIPTS/ENTS/Regiment_USA.DTB", Script("REGIMENT", "USA", nullptr));
        m_folder.Write("DATA/SCRIPTS/ENTS/Batallion_Infantry_USA.DTB", Script("BATTALION", "USA", "INF"));
        // The places of the map: two inside the area, one on its right edge and one on its top
        // edge, and a bridge that is no place.
        const std::vector<TRoadsFileNode> nodes = {
            {{5000.0f, 6000.0f, 0.0f}, "Varennois", "CITY", 0, static_cast<uint32_t>(kUSA)},
            {{9000.5f, 9000.0f, 0.0f}, "Pfaffenried", "TOWN", 0, static_cast<uint32_t>(kUSA)},
            {{11000.0f, 7000.0f, 0.0f}, "Edgeville", "VILLAGE", 0, static_cast<uint32_t>(kGER)},
            {{5000.0f, 12000.0f, 0.0f}, "Topwick", "VILLAGE", 0, static_cast<uint32_t>(kGER)},
            {{6000.0f, 6000.0f, 0.0f}, "Bridge 1", "BRIDGE_LIGHT", 0, 0},
        };
        // The encoded roads are binary and may hold zero bytes, so the string is built from the
        // iterator range, which keeps them, and not from a C string, which would stop at the first
        // one.
        const std::vector<uint8_t> roads = EncodeRoadsFile(1, nodes, {{0, 1}, {1, 4}});
        m_folder.Write("DATA/WORLD/Roads.DAT", std::string(roads.begin(), roads.end()));
    }
    // Puts the pack back for later tests in the same process. This body runs before the members
    // are destroyed, so the temporary folder still exists at this point.
    ~BattleDocumentFixture() override { g_pPackFile = m_previousPack; }

    // The checks use full paths in the temporary folder, while the document is given bare file
    // names and reaches the same files through the working folder.
    std::string World(const std::string& file) const { return m_folder.Path() + "/DATA/WORLD/" + file; }
    bool Exists(const std::string& file) const { return std::filesystem::exists(World(file)); }
    std::string Read(const std::string& file) const { return TestSupport::ReadFile(World(file)); }

    // A battle on the area (1000, 2000) 10000 x 10000 with the map's places, Varennois a base
    // city; a German division with a regiment of two battalions (the regiment's deployment
    // custom), and an American division of one regiment and battalion arriving on a date.
    void MakeFixtureBattle(CBattleDocument& doc)
    {
        // The far corner is 1000 + 10000 = 11000 by 2000 + 10000 = 12000, exactly Edgeville's x
        // and Topwick's y. This puts both places on the border, where the writer leaves them out.
        doc.NewBattle(TRectF{1000.0f, 2000.0f, 10000.0f, 10000.0f});
        doc.SetBattleName("Ridge Road");
        doc.SetAuthor("Mara");
        doc.SetIntroText("Hold the ridge.");
        doc.StartDate().Parse("1944/12/16 - 06:00");
        doc.EndDate().Parse("1944/12/17 - 18:30");
        doc.Battle().offensiveSide = SIDE_ALLIES;
        doc.Battle().timeouts = 2;
        // The two garrison limits differ, and so do the six airfield numbers below, so that two
        // values swapped in the written text would show.
        doc.Battle().maxGarrisons[0] = 3;
        doc.Battle().maxGarrisons[1] = 4;
        doc.Battle().airfields[0] = {1, 2, 3, 4, 5, 6};
        doc.Battle().deployFrontier.push_back(TDeployPolygon{{{1000.0f, 7000.0f}, {11000.0f, 7000.5f}}});
        // Fills the city list, so it must come before the loop that changes two of its entries.
        // The production of 10 makes Varennois a base city, and Pfaffenried gets another country
        // than the roads file gives it, to show which of the two is saved.
        doc.LoadCities("Roads.DAT");
        for (TEditorCity& city : doc.Cities())
            if (city.name == "Varennois")
                city.production = 10;
            else if (city.name == "Pfaffenried")
                city.country = kGER;

        // References to units stay valid while more are added, because the document's list holds
        // pointers to them. The code below relies on this when it adds battalions to a regiment it
        // already refers to.
        TEditorUnit& division = doc.AddUnit(nullptr);
        // The unit takes its kind from its script here. Without a kind the save could not tell a
        // regiment that lacks battalions from other units.
        doc.InitUnitScript(division, "Division_GER");
        division.SetName("12th Division");
        division.SetShortName("12 D");
        division.SetOfficer("General Roth");
        division.position = {8000.0f, 9000.0f};
        TEditorUnit& regiment = doc.AddUnit(&division);
        doc.InitUnitScript(regiment, "Regiment_GER");
        regiment.position = {8100.0f, 9100.0f};
        // Angles are radians in memory and degrees in the file: this quarter turn is written as
        // 90.000000.
        regiment.angle = 1.5707964f;
        // 6 is the custom deployment, for which the writer puts out no .DEPLOYMENT line. The
        // arriving regiment's 1 is written as DEFENSE.
        regiment.deployment = 6;
        // The half unit in the second x shows that positions keep one decimal: it is written as
        // 8300.5.
        for (float x : {8200.0f, 8300.5f})
        {
            TEditorUnit& battalion = doc.AddUnit(&regiment);
            doc.InitUnitScript(battalion, "Batallion_Infantry_GER");
            battalion.position = {x, 9200.0f};
        }
        TEditorUnit& arriving = doc.AddUnit(nullptr);
        doc.InitUnitScript(arriving, "Regiment_USA");
        arriving.SetName("Relief");
        arriving.position = {2000.0f, 3000.0f};
        arriving.deployment = 1;
        // Having a date is what makes a top unit a reinforcement: it is then written under
        // .REINFORCEMENTS and not under .ARMIES. Its battalion needs no date and is written among
        // its children.
        arriving.reinforcementDate = std::make_unique<TDate>();
        arriving.reinforcementDate->Parse("1944/12/16 - 12:00");
        TEditorUnit& relief = doc.AddUnit(&arriving);
        doc.InitUnitScript(relief, "Batallion_Infantry_USA");
        relief.position = {2100.0f, 3100.0f};
        doc.SetFileName("Ridge");
    }

    TestSupport::CTempFolder m_folder;
    // Declared after m_folder because its initialiser reads that folder's path. Members are
    // destroyed in reverse order, so this one goes before the folder is removed.
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CPackFile* m_previousPack = nullptr;
};

// The whole expected file for an area at (0, 10) of 1234.5 x 80. Numbers in brackets are padded to
// six characters, so 0.0 gets three leading spaces and 1234.5 none. Each side's deploy zone is the
// full area, whose top is 10 + 80 = 90.
const std::string kNewBattle = Lines({
    "{",
    "    .NAME\t\t \"New map\"",
    "    .AUTHOR\t\t \"Anonymous\"",
    "    .SIZE\t\t 1",
    "    .ONLINE\t\t TRUE",
    "    .INTRO_TEXT\t\t \"No comment\"",
    "    .ROADS_FILE\t\t \"Roads.DAT\"",
    "    ",
    "    .TIME_START\t\t \"1944/01/01 - 00:00\"",
    "    .END_GAME_DATE\t\t \"1945/12/31 - 23:59\"",
    "    .OFFENSIVE_FACTION\t\t Axis",
    "    .OBJETIVE_POINTS\t\t 0.000000",
    "    .OBJETIVE_POINTS_OFFENSIVE\t\t 200.000000",
    "    .OBJETIVE_POINTS_DEFENSIVE\t\t -200.000000",
    "    .TIMEOUTS\t\t 0",
    "    .MAXGARRISONS_ALLIES\t\t 0",
    "    .MAXGARRISONS_AXIS\t\t 0",
    "    ",
    "    .PLAYING_AREA",
    "    {",
    "        .POS\t\t (   0.0  10.0 )",
    "        .SIZE\t\t ( 1234.5  80.0 )",
    "    }",
    "    ",
    "    .GOALS",
    "    {",
    "    }",
    "    ",
    "    .CITY_VALUE_POINTS",
    "    (",
    "        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION",
    "    )",
    "    ",
    "    .BASE_CITIES",
    "    (",
    "    )",
    "    ",
    "    .AIRFIELD_DATA",
    "    {",
    "        .Allies",
    "        {",
    "            .NUM_FIGHTERS\t\t 0",
    "            .NUM_BOMBERS\t\t 0",
    "            .NUM_TRANSPORTERS\t\t 0",
    "            .NUM_PARATROOPERS\t\t 0",
    "            .BOMBS_CAPACITY\t\t 0",
    "            .SUPPLIES_CAPACITY\t\t 0",
    "        }",
    "        .Axis",
    "        {",
    "            .NUM_FIGHTERS\t\t 0",
    "            .NUM_BOMBERS\t\t 0",
    "            .NUM_TRANSPORTERS\t\t 0",
    "            .NUM_PARATROOPERS\t\t 0",
    "            .BOMBS_CAPACITY\t\t 0",
    "            .SUPPLIES_CAPACITY\t\t 0",
    "        }",
    "    }",
    "    ",
    "    .DEPLOY_ZONES",
    "    {",
    "        .Allies",
    "        (",
    "            (   0.0  10.0 )",
    "            ( 1234.5  10.0 )",
    "            ( 1234.5  90.0 )",
    "            (   0.0  90.0 )",
    "        )",
    "        .Axis",
    "        (",
    "            (   0.0  10.0 )",
    "            ( 1234.5  10.0 )",
    "            ( 1234.5  90.0 )",
    "            (   0.0  90.0 )",
    "        )",
    "        .Neutral",
    "        (",
    "            (   0.0  10.0 )",
    "            ( 1234.5  10.0 )",
    "            ( 1234.5  90.0 )",
    "            (   0.0  90.0 )",
    "        )",
    "    }",
    "    ",
    "    .DEPLOY_FRONTIER",
    "    (",
    "    )",
    "    ",
    "    .STATS",
    "    (",
    "    )",
    "    ",
    "    .CITY_COUNTRIES",
    "    (",
    "    )",
    "    ",
    "    .ARMIES",
    "    (",
    "    )",
    "    ",
    "    .REINFORCEMENTS",
    "    (",
    "    )",
    "}",
});

// Compares the complete file, so any change in the order of the blocks, in the indentation, tabs
// or defaults fails here. The other writing test checks only the blocks that its battle fills.
TEST_F(BattleDocumentFixture, ANewBattleSavedAtOnceWritesTheDefaultsExactly)
{
    CBattleDocument doc;
    doc.NewBattle(TRectF{0.0f, 10.0f, 1234.5f, 80.0f});
    doc.SetFileName("Fresh");
    EXPECT_EQ(doc.FileName(), "Fresh.BAT");
    // Marked as changed first, so that the later check proves that a successful save clears the
    // mark.
    doc.SetChanged(true);
    const TBattleDocResult result = doc.SaveBattleFile();
    EXPECT_FALSE(result.failed);
    // A success carries a message key too, so callers must look at the failed flag and not at
    // whether a key is set.
    EXPECT_EQ(result.key1, "MSGWIN_SAVE_BATTLE");
    EXPECT_FALSE(doc.Changed());
    EXPECT_EQ(Read("Fresh.BAT"), kNewBattle);
}

// Cuts the written file into blocks and compares each with its exact text. The blocks left out,
// such as the goals and the deploy zones, are covered by the new battle's test.
TEST_F(BattleDocumentFixture, ABattleWithPlacesUnitsAndAReinforcementIsWrittenExactly)
{
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    doc.Battle().online = 0;
    ASSERT_FALSE(doc.SaveBattleFile().failed);
    const std::string text = Read("Ridge.BAT");
    // Returns the text from the first marker up to, but not including, the second; a lost marker
    // gives a string that matches no block. Both searches start at the top of the file, so the end
    // marker must not occur before the start marker: b - a would wrap round and substr would run
    // to the end of the text.
    const auto between = [&](const char* from, const char* to)
    {
        const size_t a = text.find(from), b = text.find(to);
        return a == std::string::npos || b == std::string::npos ? std::string("<missing>") : text.substr(a, b - a);
    };
    EXPECT_EQ(
        between("\r\n    .NAME", "\r\n    .PLAYING_AREA"),
        Lines({"    .NAME\t\t \"Ridge Road\"", "    .AUTHOR\t\t \"Mara\"", "    .SIZE\t\t 1", "    .ONLINE\t\t TRUE",
               "    .INTRO_TEXT\t\t \"Hold the ridge.\"", "    .ROADS_FILE\t\t \"Roads.DAT\"", "    ",
               "    .TIME_START\t\t \"1944/12/16 - 06:00\"", "    .END_GAME_DATE\t\t \"1944/12/17 - 18:30\"",
               "    .OFFENSIVE_FACTION\t\t Allies", "    .OBJETIVE_POINTS\t\t 0.000000",
               "    .OBJETIVE_POINTS_OFFENSIVE\t\t 200.000000", "    .OBJETIVE_POINTS_DEFENSIVE\t\t -200.000000",
               "    .TIMEOUTS\t\t 2", "    .MAXGARRISONS_ALLIES\t\t 3", "    .MAXGARRISONS_AXIS\t\t 4", "    "}))
        << "an online flag cleared before saving is written TRUE";
    // Varennois is the one place with a production above zero, so it is the one base city,
    // although four places were loaded.
    EXPECT_EQ(between("\r\n    .BASE_CITIES", "\r\n    .AIRFIELD_DATA"),
              Lines({"    .BASE_CITIES", "    (", "        {", "            .NAME\t\t \"Varennois\"",
                     "            .PRODUCTION\t\t 10", "            .COUNTRY\t\t USA", "        }", "    )", "    "}));
    // The opening brace in the start marker matters: the deploy zones have an .Allies line with
    // the same indentation, but a round bracket follows it. The first .Axis line in the file is
    // the airfield's, which ends the block.
    EXPECT_EQ(
        between("\r\n        .Allies\r\n        {", "\r\n        .Axis"),
        Lines({"        .Allies", "        {", "            .NUM_FIGHTERS\t\t 1", "            .NUM_BOMBERS\t\t 2",
               "            .NUM_TRANSPORTERS\t\t 3", "            .NUM_PARATROOPERS\t\t 4",
               "            .BOMBS_CAPACITY\t\t 5", "            .SUPPLIES_CAPACITY\t\t 6", "        }"}));
    // Numbers of six characters or more get no padding, so 11000.0 simply makes its line longer.
    EXPECT_EQ(between("\r\n    .DEPLOY_FRONTIER", "\r\n    .STATS"),
              Lines({"    .DEPLOY_FRONTIER", "    (", "        (", "            ( 1000.0 7000.0 )",
                     "            ( 11000.0 7000.5 )", "        )", "    )", "    "}));
    // The places on the area's right and top edges are left out; a place of no production is
    // still given its country.
    EXPECT_EQ(between("\r\n    .CITY_COUNTRIES", "\r\n    .ARMIES"),
              Lines({"    .CITY_COUNTRIES", "    (", "        \"Varennois\" USA", "        \"Pfaffenried\" GER",
                     "    )", "    "}));
    // The end marker is a brace in the first column. Each inner brace is indented, so the first
    // match is the one that closes the battle. Empty names, short names and officers write no
    // line, as the regiment and the battalions show, and a unit without children has no .CHILDS
    // block.
    EXPECT_EQ(between("\r\n    .ARMIES", "\r\n}"),
              Lines({"    .ARMIES",
                     "    (",
                     "        {",
                     "            .NAME\t\t \"12th Division\"",
                     "            .SHORT\t\t \"12 D\"",
                     "            .OFFICER\t\t \"General Roth\"",
                     "            .UNIT\t\t \"Division_GER\"",
                     "            .POS\t\t ( 8000.0 9000.0 )",
                     "            .ANGLE\t\t 0.000000",
                     "            .CHILDS",
                     "            (",
                     "                {",
                     "                    .UNIT\t\t \"Regiment_GER\"",
                     "                    .POS\t\t ( 8100.0 9100.0 )",
                     "                    .ANGLE\t\t 90.000000",
                     "                    .CHILDS",
                     "                    (",
                     "                        {",
                     "                            .UNIT\t\t \"Batallion_Infantry_GER\"",
                     "                            .POS\t\t ( 8200.0 9200.0 )",
                     "                            .ANGLE\t\t 0.000000",
                     "                        }",
                     "                        {",
                     "                            .UNIT\t\t \"Batallion_Infantry_GER\"",
                     "                            .POS\t\t ( 8300.5 9200.0 )",
                     "                            .ANGLE\t\t 0.000000",
                     "                        }",
                     "                    )",
                     "                }",
                     "            )",
                     "        }",
                     "    )",
                     "    ",
                     "    .REINFORCEMENTS",
                     "    (",
                     "        {",
                     "            .REINFORCEMENT_TIME\t\t \"1944/12/16 - 12:00\"",
                     "            .REINFORCEMENT_TEXT\t\t \"New reinforcements!\"",
                     "            .NAME\t\t \"Relief\"",
                     "            .UNIT\t\t \"Regiment_USA\"",
                     "            .POS\t\t ( 2000.0 3000.0 )",
                     "            .ANGLE\t\t 0.000000",
                     "            .DEPLOYMENT\t\t DEFENSE",
                     "            .CHILDS",
                     "            (",
                     "                {",
                     "                    .UNIT\t\t \"Batallion_Infantry_USA\"",
                     "                    .POS\t\t ( 2100.0 3100.0 )",
                     "                    .ANGLE\t\t 0.000000",
                     "                }",
                     "            )",
                     "        }",
                     "    )"}))
        << "the custom deployment writes no line";
    // CR, LF and the brace are three characters.
    EXPECT_EQ(text.substr(text.size() - 3), "\r\n}") << "no line break after the last brace";
}

// Saves, loads into a second document and saves again under another name. Equal bytes show that
// nothing the writer puts out is lost or altered by reading, including the angle's way from
// radians to degrees and back.
TEST_F(BattleDocumentFixture, ASavedBattleReadsBackAndSavesToTheSameBytes)
{
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    // A quote inside the name would end the quoted text early when the file is read.
    doc.SetBattleName("The \"Ridge\" Road");
    ASSERT_FALSE(doc.SaveBattleFile().failed);

    CSetup setup;
    CBattleDocument again;
    const TBattleDocResult loaded = again.Load(setup, "Ridge.BAT");
    ASSERT_FALSE(loaded.failed) << setup.battleError;
    EXPECT_EQ(again.Battle().name, "The Ridge Road") << "the setter dropped the quotes, so the file reads";
    // One division, its regiment and two battalions, then the arriving regiment and its battalion.
    // Reinforcements follow the armies in the list, so the arriving regiment has index 4.
    ASSERT_EQ(again.Units().size(), 6u);
    const TEditorUnit& division = *again.Units()[0];
    EXPECT_EQ(division.kind, ENT_DIVISION);
    EXPECT_EQ(division.country, kGER);
    ASSERT_EQ(division.children.size(), 1u);
    EXPECT_EQ(division.children[0]->number, 1) << "parents are numbered before their children";
    // The file holds degrees with six decimals, so the angle comes back close to the value set,
    // but not necessarily identical.
    EXPECT_NEAR(division.children[0]->angle, 1.5707964f, 1e-5f);
    // Battalions are counted by country and arm. The two under the German regiment make 2, and the
    // one that arrives later already counts for its side.
    EXPECT_EQ(again.BattalionCount(kGER, kINF), 2);
    EXPECT_EQ(again.BattalionCount(kUSA, kINF), 1);
    ASSERT_NE(again.Units()[4]->reinforcementDate, nullptr);
    EXPECT_EQ(again.Units()[4]->reinforcementDate->hour, 12u);
    // The four places of the roads file, without the bridge. The two on the area's border are in
    // the list although the battle file does not name them.
    ASSERT_EQ(again.Cities().size(), 4u);
    EXPECT_EQ(again.Cities()[0].production, 10);
    EXPECT_EQ(again.Cities()[1].country, kGER) << "the battle's place country over the roads file's";

    // A new name leaves the first file as it was, so that the two can be compared.
    again.SetFileName("Ridge2");
    ASSERT_FALSE(again.SaveBattleFile().failed);
    EXPECT_EQ(Read("Ridge2.BAT"), Read("Ridge.BAT"));
}

TEST_F(BattleDocumentFixture, SettersDropDoubleQuotes)
{
    CBattleDocument doc;
    doc.SetBattleName("\"Big\" Push");
    doc.SetAuthor("A \"B\"");
    // A text made of a single quote becomes empty, which is accepted here; an empty battle name is
    // refused later, by the save.
    doc.SetIntroText("\"");
    doc.SetRoadsFile("Ro\"ads.DAT");
    TEditorUnit& unit = doc.AddUnit(nullptr);
    unit.SetName("1st \"Red\"");
    unit.SetShortName("\"1\"");
    unit.SetOfficer("Col. \"Ace\" Hart");
    EXPECT_EQ(doc.Battle().name, "Big Push");
    EXPECT_EQ(doc.Battle().author, "A B");
    EXPECT_EQ(doc.Battle().introText, "");
    EXPECT_EQ(doc.Battle().roadsFile, "Roads.DAT");
    EXPECT_EQ(unit.name, "1st Red");
    EXPECT_EQ(unit.shortName, "1");
    EXPECT_EQ(unit.officer, "Col. Ace Hart");
}

// One way to make a good battle unfit for saving, with the message keys the save must then return.
// An empty key2 means that there is no second message.
struct TRefusalCase
{
    const char* what;
    std::function<void(CBattleDocument&)> change;
    const char* key1;
    const char* key2;
};

// Each case spoils the fixture battle in one way, except the one that breaks two rules at once to
// show which refusal comes first. After a refusal the document must still count as changed, have
// made no backup and have written no file.
TEST_F(BattleDocumentFixture, RefusalsComeInOrderAndWriteNothing)
{
    // Four characters are left for the .BAT that SetFileName adds, so this name ends exactly at
    // the limit and one more letter goes past it.
    const std::string longest(kMaxBattleFileName - 4, 'x');
    // The battle name of two quotes is refused because the setter drops both and leaves it empty.
    // The names of the game's own battles are matched without regard to case and after the
    // extension is added, so 01_firstlight is refused as well.
    const std::vector<TRefusalCase> cases = {
        {"no file name", [](CBattleDocument& d) { d.SetFileName(""); }, "MSGWIN_SAVE_NO_NAME", ""},
        {"no file name before no battle name",
         [](CBattleDocument& d)
         {
             d.SetFileName("");
             d.SetBattleName("");
         },
         "MSGWIN_SAVE_NO_NAME", ""},
        {"a folder part", [](CBattleDocument& d) { d.SetFileName("../Ridge.BAT"); }, "MSGWIN_SAVE_NO_NAME", ""},
        {"a backslash folder part", [](CBattleDocument& d) { d.SetFileName("sub\\Ridge"); }, "MSGWIN_SAVE_NO_NAME", ""},
        {"a name too long for the path", [&](CBattleDocument& d) { d.SetFileName(longest + "y"); },
         "MSGWIN_SAVE_NO_NAME", ""},
        {"no battle name", [](CBattleDocument& d) { d.SetBattleName("\"\""); }, "MSGWIN_SAVE_NO_BATTLE_NAME", ""},
        {"a regiment without battalions",
         [](CBattleDocument& d)
         {
             TEditorUnit& regiment = d.AddUnit(d.Units()[0].get());
             d.InitUnitScript(regiment, "Regiment_GER");
         },
         "MSGWIN_SAVE_BATTLE_ERR_1", "MSGWIN_SAVE_BATTLE_ERR_3"},
        {"a battle of the game, in other case", [](CBattleDocument& d) { d.SetFileName("05_THEBATTLE.BAT"); },
         "MSGWIN_SAVE_ERROR_OFFICIALNAME", ""},
        {"the first battle typed without extension", [](CBattleDocument& d) { d.SetFileName("01_firstlight"); },
         "MSGWIN_SAVE_ERROR_OFFICIALNAME", ""},
    };
    for (const TRefusalCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh document for each case, so that no change or backup mark carries over from the
        // one before.
        CBattleDocument doc;
        MakeFixtureBattle(doc);
        doc.SetChanged(true);
        // Applied after the battle is built, because building it sets the file name and the battle
        // name itself.
        c.change(doc);
        const TBattleDocResult result = doc.SaveBattleFile();
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.key1, c.key1);
        EXPECT_EQ(result.key2, c.key2);
        EXPECT_TRUE(doc.Changed());
        EXPECT_FALSE(doc.BackupMade()) << "the backup comes after the refusals";
        // With an empty name the path would be the DATA/WORLD folder itself, which exists, so the
        // check is skipped.
        if (!doc.FileName().empty())
            EXPECT_FALSE(Exists(doc.FileName()));
    }
    // Covers the cases that kept the fixture's file name or tried to place it in another folder.
    EXPECT_FALSE(Exists("Ridge.BAT"));

    // The other side of the limit: the same name without the extra letter is accepted and written.
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    doc.SetFileName(longest);
    EXPECT_EQ(doc.FileName().size(), kMaxBattleFileName);
    EXPECT_FALSE(doc.SaveBattleFile().failed) << "the longest name still saves";
    EXPECT_TRUE(Exists(doc.FileName()));
}

// A refusal over a regiment also selects that regiment. The division added after it has no
// children either, yet the selection stays on the regiment.
TEST_F(BattleDocumentFixture, AChildlessRegimentBecomesTheSelectedUnit)
{
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    TEditorUnit& lone = doc.AddUnit(nullptr);
    doc.InitUnitScript(lone, "Regiment_USA");
    TEditorUnit& later = doc.AddUnit(nullptr);
    doc.InitUnitScript(later, "Division_USA");
    EXPECT_TRUE(doc.SaveBattleFile().failed);
    EXPECT_EQ(doc.SelectedUnit(), &lone) << "the first in the unit order";
}

// Any dot in the name counts as an extension: my.txt keeps its own and gets no .BAT.
TEST_F(BattleDocumentFixture, NameWithoutDotGetsTheExtensionAndOtherNamesStayAsTyped)
{
    CBattleDocument doc;
    doc.SetFileName("MyBattle");
    EXPECT_EQ(doc.FileName(), "MyBattle.BAT");
    doc.SetFileName("my.txt");
    EXPECT_EQ(doc.FileName(), "my.txt");
}

// The backup holds what was on disk before the first save after a battle is opened. Saving again
// leaves it alone, and loading a battle allows one more.
TEST_F(BattleDocumentFixture, OneBackupPerBattleOpened)
{
    m_folder.Write("DATA/WORLD/Ridge.BAT", "old text");
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    ASSERT_FALSE(doc.SaveBattleFile().failed);
    EXPECT_EQ(Read("Ridge.BAT.BAK"), "old text");
    // Kept to tell the later backup apart: the third save must back up the second save's text, not
    // this one.
    const std::string first = Read("Ridge.BAT");
    doc.SetIntroText("Changed.");
    ASSERT_FALSE(doc.SaveBattleFile().failed);
    EXPECT_EQ(Read("Ridge.BAT.BAK"), "old text") << "the second save makes no backup";

    CSetup setup;
    ASSERT_FALSE(doc.Load(setup, "Ridge.BAT").failed) << setup.battleError;
    // Loading clears the mark, which is why the next save makes a backup again.
    EXPECT_FALSE(doc.BackupMade());
    ASSERT_FALSE(doc.SaveBattleFile().failed);
    EXPECT_NE(Read("Ridge.BAT.BAK"), first) << "a loaded battle is backed up once more";
    EXPECT_NE(Read("Ridge.BAT.BAK").find("Changed."), std::string::npos);
}

TEST_F(BattleDocumentFixture, ANewFileMakesItsFoldersAndNoBackup)
{
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    ASSERT_FALSE(std::filesystem::exists(m_folder.Path() + "/DATA/WORLD/Ridge.BAT"));
    // Removed after the battle is built, because the places are read from the roads file in this
    // folder. The save then has to create the folder itself.
    std::filesystem::remove_all(m_folder.Path() + "/DATA/WORLD");
    ASSERT_FALSE(doc.SaveBattleFile().failed);
    EXPECT_TRUE(Exists("Ridge.BAT"));
    EXPECT_FALSE(Exists("Ridge.BAT.BAK"));
    // The mark says that the backup step is done for this battle, not that a backup exists: there
    // was no old file to copy.
    EXPECT_TRUE(doc.BackupMade());
}

TEST_F(BattleDocumentFixture, AWriteThatFailsIsReportedAndKeepsTheChange)
{
    // On Linux this device can be opened, but every write to it fails as if the disk were full.
    // With buffered output a short text may fail only when it is flushed or closed, so the save
    // must notice an error that late too.
    std::filesystem::create_symlink("/dev/full", World("Full.BAT"));
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    doc.SetFileName("Full.BAT");
    doc.SetChanged(true);
    const TBattleDocResult result = doc.SaveBattleFile();
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.key1, "MSGWIN_SAVE_BATTLE_ERR_1");
    EXPECT_EQ(result.key2, "MSGWIN_SAVE_BATTLE_ERR_2");
    EXPECT_TRUE(doc.Changed());
}

TEST_F(BattleDocumentFixture, AFileThatCannotBeOpenedIsReported)
{
    // A folder that already has the battle's name makes opening the file for writing fail. The
    // second key is the same as for a failed write.
    std::filesystem::create_directories(World("Taken.BAT"));
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    doc.SetFileName("Taken.BAT");
    const TBattleDocResult result = doc.SaveBattleFile();
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.key2, "MSGWIN_SAVE_BATTLE_ERR_2");
}

TEST_F(BattleDocumentFixture, ABattleThatDoesNotReadLeavesTheDocumentAlone)
{
    // The closing brace is missing, so the text does not parse. The name and the six units checked
    // below show that Load does not clear the document before it knows that the file reads.
    m_folder.Write("DATA/WORLD/Broken.BAT", "{ .NAME \"x\" ");
    CBattleDocument doc;
    MakeFixtureBattle(doc);
    CSetup setup;
    const TBattleDocResult result = doc.Load(setup, "Broken.BAT");
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.key1, "MSGWIN_LOAD_BATTLE_ERR");
    EXPECT_EQ(doc.Battle().name, "Ridge Road");
    EXPECT_EQ(doc.Units().size(), 6u);
}

// The name already in the list must go, and files with other extensions are left out, among them
// the fixture's Roads.DAT in the same folder.
TEST_F(BattleDocumentFixture, ListBattleFilesEmptiesTheListAndNamesTheBattles)
{
    m_folder.Write("DATA/WORLD/A.BAT", "{ }");
    m_folder.Write("DATA/WORLD/Notes.TXT", "x");
    std::vector<std::string> files = {"stale"};
    ListBattleFiles(files);
    EXPECT_EQ(files, std::vector<std::string>{"A.BAT"});
}

// Returns null when the text does not parse. The caller supplies the reader and keeps it while
// using the tree, because the root pointer comes from it.
const TDtbNode* Parse(CDtbReader& reader, const std::string& text)
{
    return reader.ParseText(text) == 0 ? reader.Root() : nullptr;
}

TEST_F(BattleDocumentFixture, UnitReadersTakeTheTreeAndTellWhatIsMissing)
{
    // The error is what InitUnits returns, 0 or 1; units is how many the document holds
    // afterwards, since a fault does not empty the list.
    struct TCase
    {
        const char* what;
        const char* armies;
        int32_t error;
        size_t units;
    };
    // A block that lacks its unit, its position or an existing script still adds a unit and
    // reports the error, while a bare number adds none. The last case nests nine divisions: eight
    // are kept and the ninth is past the limit.
    const TCase cases[] = {
        {"a division tree",
         ".ARMIES ( { .UNIT \"Division_GER\" .POS ( 1 2 ) .ANGLE 180 .CHILDS ( { .UNIT "
         "\"Regiment_GER\" .POS ( 3 4 ) .DEPLOYMENT SQUARE } ) } )",
         0, 2},
        {"no UNIT", ".ARMIES ( { .POS ( 1 2 ) } )", 1, 1},
        {"no POS", ".ARMIES ( { .UNIT \"Division_GER\" } )", 1, 1},
        {"a script that does not exist", ".ARMIES ( { .UNIT \"Division_XYZ\" .POS ( 1 2 ) } )", 1, 1},
        {"a value where a unit block belongs", ".ARMIES ( 12 )", 1, 0},
        {"no ARMIES", ".STATS ( )", 1, 0},
        {"nesting past the limit",
         ".ARMIES ( { .UNIT \"Division_GER\" .POS ( 1 2 ) .CHILDS ( { .UNIT \"Division_GER\" .POS ( 1 2 ) .CHILDS ( { "
         ".UNIT \"Division_GER\" .POS ( 1 2 ) .CHILDS ( { .UNIT \"Division_GER\" .POS ( 1 2 ) .CHILDS ( { .UNIT "
         "\"Division_GER\" .POS ( 1 2 ) .CHILDS ( { .UNIT \"Division_GER\" .POS ( 1 2 ) .CHILDS ( { .UNIT "
         "\"Division_GER\" .POS ( 1 2 ) .CHILDS ( { .UNIT \"Division_GER\" .POS ( 1 2 ) .CHILDS ( { .UNIT "
         "\"Division_GER\" .POS ( 1 2 ) } ) } ) } ) } ) } ) } ) } ) } ) } )",
         1, 8},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDtbReader reader;
        const TDtbNode* root = Parse(reader, std::string("{ ") + c.armies + " }");
        ASSERT_NE(root, nullptr);
        CBattleDocument doc;
        EXPECT_EQ(doc.InitUnits(root, "test"), c.error);
        EXPECT_EQ(doc.Units().size(), c.units);
    }

    CDtbReader reader;
    CBattleDocument doc;
    // Reads the first case again, outside the loop, to look at the units themselves and not just
    // at their count.
    ASSERT_EQ(doc.InitUnits(Parse(reader, std::string("{ ") + cases[0].armies + " }"), "test"), 0);
    const TEditorUnit& division = *doc.Units()[0];
    EXPECT_NEAR(division.angle, 3.1415927f, 1e-5f) << "ANGLE is read in degrees";
    EXPECT_EQ(division.position.x, 1.0f);
    // Compares addresses: the parent link must point to the very object in the document's list.
    EXPECT_EQ(doc.Units()[1]->parent, &division);
    // The word SQUARE in the text becomes deployment 4.
    EXPECT_EQ(doc.Units()[1]->deployment, 4);
    EXPECT_EQ(doc.Units()[1]->kind, ENT_REGIMENT);
    EXPECT_EQ(doc.UnitCounter(), 2);
}

// The first reinforcement has a good date and the second an unreadable one. The result is 1, yet
// both units are kept.
TEST_F(BattleDocumentFixture, AReinforcementKeepsItsDateAndABadDateIsTold)
{
    CDtbReader reader;
    CBattleDocument doc;
    const TDtbNode* root = Parse(reader, "{ .ARMIES ( ) .REINFORCEMENTS ( { .REINFORCEMENT_TIME \"1944/12/20 - 08:15\" "
                                         ".UNIT \"Division_USA\" .POS ( 5 6 ) } { .REINFORCEMENT_TIME \"soon\" .UNIT "
                                         "\"Division_USA\" .POS ( 5 6 ) } ) }");
    EXPECT_EQ(doc.InitUnits(root, "test"), 1);
    ASSERT_EQ(doc.Units().size(), 2u);
    ASSERT_NE(doc.Units()[0]->reinforcementDate, nullptr);
    EXPECT_EQ(doc.Units()[0]->reinforcementDate->day, 20u);
    EXPECT_EQ(doc.Units()[0]->reinforcementDate->minute, 15u);
    // A null date would turn the unit into an army at the next save, so even a date that could not
    // be read leaves an object behind.
    EXPECT_NE(doc.Units()[1]->reinforcementDate, nullptr) << "still a reinforcement, not an army";
}

// UpdateUnitScript makes a script name from the unit's kind, arm and country, and takes it only if
// such a script exists. Otherwise it returns false and keeps the old name.
TEST_F(BattleDocumentFixture, ANewOrChangedUnitTakesTheScriptOfItsKindWhenItExists)
{
    CBattleDocument doc;
    TEditorUnit& unit = doc.AddUnit(nullptr);
    unit.script = "Old";
    EXPECT_TRUE(doc.UpdateUnitScript(unit)) << "no kind: kept and accepted";
    EXPECT_EQ(unit.script, "Old");
    struct TCase
    {
        int32_t kind, country, arm;
        bool accepted;
        const char* script;
    };
    // The first three names are among the fixture's six scripts. Arm 6 and country 4 have none
    // there, so those units keep "Old". The arm is -1 for divisions and regiments, whose script
    // names contain no arm.
    const TCase cases[] = {
        {ENT_DIVISION, kGER, -1, true, "Division_GER"},
        {ENT_REGIMENT, kUSA, -1, true, "Regiment_USA"},
        {ENT_BATTALION, kGER, kINF, true, "Batallion_Infantry_GER"},
        {ENT_BATTALION, kGER, 6, false, "Old"},
        {ENT_DIVISION, 4, -1, false, "Old"},
    };
    for (const TCase& c : cases)
    {
        // Set again for each case, so that a name accepted earlier cannot pass for one that was
        // kept.
        unit.script = "Old";
        unit.kind = c.kind;
        unit.country = c.country;
        unit.arm = c.arm;
        EXPECT_EQ(doc.UpdateUnitScript(unit), c.accepted) << c.script;
        EXPECT_EQ(unit.script, c.script);
    }
}
} // namespace
