// The battle file's contents as the set-up reads them: the goals, place values and countries,
// statistics, and the armies' and reinforcements' unit trees with their commands, from a whole
// file; and a damaged section told once as "<file> line <n>: <what>", the rest still read.
#include "Base/BattleSections.h"

#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const std::string kHead = "{\n    .NAME \"Test\"\n";

// One division holding one regiment holding two battalions, with optional items given on some
// units and left out on others. It is a valid section, so the damage cases append it behind their
// broken one.
const std::string kArmies = R"(
    .ARMIES
    (
        {
            .NAME "1st Panzer Division" .UNIT "Division_GER" .POS ( 100.0  200.0 ) .ANGLE 90.000000
            .CHILDS
            (
                {
                    .NAME "1st Armoured Regiment" .SHORT "1 PzR" .OFFICER "Oberst K" .UNIT "Regiment_GER"
                    .POS ( 110.0  210.0 ) .ANGLE 0.0 .DEPLOYMENT SUPPORT
                    .CHILDS
                    (
                        { .UNIT "Batallion_Tank_GER" .POS ( 1.5  2.5 ) .COMMANDS ( MOVE ( 300 400 ) INST_HOLD 0 ) }
                        { .UNIT "Batallion_Infantry_GER" .POS ( 3 4 ) }
                    )
                }
            )
        }
    )
)";

class BattleSections : public testing::Test
{
protected:
    // Names in the file, such as commands, are turned into numbers through these tables, so they
    // must be filled before the first read.
    BattleSections() { InitNameTables(); }

    // Reads `body` as the battle file DATA/WORLD/T.BAT, its lines ended CR LF as the format's
    // comments need.
    int Read(const std::string& body)
    {
        std::string text;
        for (char c : kHead + body + "\n}\n")
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        folder.Write("DATA/WORLD/T.BAT", text);
        // Takes the bare file name; the folder DATA/WORLD/ is added to it and looked up from the
        // working folder, which is why the file was written there.
        return setup.LeerBattleFile("T.BAT");
    }

    // The order of these members matters: the working folder is initialised from folder.Path().
    // The set-up lives as long as the test, so a second Read in one test meets the results of the
    // first.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CSetup setup;
};

TEST_F(BattleSections, AWholeFileFillsEverySection)
{
    // The remark inside CITY_VALUE_POINTS is part of the test: it must end with its line, or the
    // two places after it would be swallowed.
    const std::string body = kArmies + R"(
    .GOALS ( ANNIHILATION POINTS )
    .CITY_VALUE_POINTS
    (
        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION
        "Varennois" 60 30 20 Allies
        "Pfaffenried" 20 10 5 Elsewhere
    )
    .STATS ( "1st Armoured Regiment" )
    .CITY_COUNTRIES ( "Varennois" USA "Pfaffenried" GER )
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME "1944/12/16 - 12:00" .REINFORCEMENT_TEXT "New reinforcements!"
            .NAME "Relief Column" .UNIT "Regiment_GB" .POS ( 5 6 )
            .CHILDS ( { .UNIT "Batallion_Infantry_GB" .POS ( 7 8 ) } )
        }
    ))";
    ASSERT_EQ(Read(body), 0) << setup.battleError;
    EXPECT_TRUE(setup.battleError.empty());
    const TBattleSections& c = setup.battle.contents;
    // Goals are kept as numbers in the order of the file: ANNIHILATION is 0 and POINTS is 2.
    EXPECT_EQ(c.goals, (std::vector<int32_t>{0, 2}));
    ASSERT_EQ(c.cityValuePoints.size(), 2u);
    EXPECT_EQ(c.cityValuePoints[0].game, 60);
    EXPECT_EQ(c.cityValuePoints[0].supply, 20);
    EXPECT_EQ(c.cityValuePoints[0].side, SIDE_ALLIES);
    EXPECT_EQ(c.cityValuePoints[1].side, -1) << "an unknown side name matches no side";
    EXPECT_EQ(c.stats, (std::vector<std::string>{"1st Armoured Regiment"}));
    ASSERT_EQ(c.cityCountries.size(), 2u);
    // The list alternates name and country, so four items make two entries; GER, in the second, is
    // country 1.
    EXPECT_EQ(c.cityCountries[1].country, 1);
    ASSERT_EQ(c.armies.size(), 1u);
    const TBattleUnit& division = c.armies[0];
    EXPECT_EQ(division.angle, 90.0f);
    ASSERT_EQ(division.children.size(), 1u);
    const TBattleUnit& regiment = division.children[0];
    EXPECT_EQ(regiment.shortName, "1 PzR");
    EXPECT_EQ(regiment.officer, "Oberst K");
    // SUPPORT is stored as formation 5, while the battalion checked below has no DEPLOYMENT and
    // keeps -1, which means none was given.
    EXPECT_EQ(regiment.deployment, 5);
    ASSERT_EQ(regiment.children.size(), 2u);
    const TBattleUnit& tank = regiment.children[0];
    EXPECT_EQ(tank.script, "Batallion_Tank_GER");
    EXPECT_EQ(tank.position.y, 2.5f);
    EXPECT_EQ(tank.deployment, -1);
    // A command and its argument form one entry: MOVE takes the pair ( 300 400 ) and INST_HOLD the
    // number 0, so the list makes two commands.
    ASSERT_EQ(tank.commands.size(), 2u);
    EXPECT_EQ(tank.commands[0].command, g_CommandNames.Find("MOVE"));
    EXPECT_EQ(tank.commands[0].point.x, 300.0f);
    EXPECT_EQ(tank.commands[1].command, g_CommandNames.Find("INST_HOLD"));
    ASSERT_EQ(c.reinforcements.size(), 1u);
    EXPECT_EQ(c.reinforcements[0].reinforcementTime, "1944/12/16 - 12:00");
    EXPECT_EQ(c.reinforcements[0].children.size(), 1u);
    // Only the top unit of a reinforcement carries a time. Its child has none, and this is no
    // error, unlike a top unit without one.
    EXPECT_TRUE(c.reinforcements[0].children[0].reinforcementTime.empty());

    // An empty block counts as no goals, although a plain value in the same place is refused, as
    // the case GoalsAValue below shows.
    ASSERT_EQ(Read(".GOALS { }"), 0) << "the editor's empty goals block";
    EXPECT_TRUE(setup.battle.contents.goals.empty());
    EXPECT_TRUE(setup.battle.contents.armies.empty()) << "a new read forgets the last battle";
}

TEST_F(BattleSections, ADamagedSectionIsNamedWithItsLineAndTheRestIsRead)
{
    // Each case damages one section. `says` is a piece of the expected message, chosen so that it
    // names the offending word or rule and not just any failure.
    const struct
    {
        const char* name;
        std::string body;
        const char* says;
    } cases[] = {
        {"UnknownGoal", ".GOALS ( ANNIHILATION CONQUEST )", "\"CONQUEST\" is no goal"},
        {"GoalsAValue", ".GOALS POINTS", "GOALS must list"},
        {"ValueGroupShort", ".CITY_VALUE_POINTS ( \"Varennois\" 60 30 )", "lacks its values"},
        {"ValueNotANumber", ".CITY_VALUE_POINTS ( \"Varennois\" 60 lots 20 Allies )", "\"lots\" is no whole number"},
        {"StatsABlock", ".STATS { .A 1 }", "STATS must be a list"},
        {"CountriesOdd", ".CITY_COUNTRIES ( \"Varennois\" USA \"Pfaffenried\" )", "pairs"},
        {"UnknownCountry", ".CITY_COUNTRIES ( \"Varennois\" ATLANTIS )", "\"ATLANTIS\" is no country"},
        {"ArmiesAValue", ".ARMIES 3", "ARMIES must be a list"},
        {"UnitNotABlock", ".ARMIES ( ( 1 2 ) )", "each unit must be a block"},
        {"UnitWithoutScript", ".ARMIES ( { .POS ( 1 2 ) } )", "without UNIT"},
        {"UnitWithoutPos", ".ARMIES ( { .UNIT \"Division_GER\" } )", "without POS"},
        {"ChildPosNotAPair", ".ARMIES ( { .UNIT \"D\" .POS ( 1 2 ) .CHILDS ( { .UNIT \"B\" .POS 3 } ) } )",
         "POS must be a pair"},
        {"UnknownDeployment", ".ARMIES ( { .UNIT \"D\" .POS ( 1 2 ) .DEPLOYMENT WEDGE } )", "no formation"},
        {"UnknownCommand", ".ARMIES ( { .UNIT \"D\" .POS ( 1 2 ) .COMMANDS ( ATTACK ( 1 2 ) ) } )", "\"ATTACK\""},
        {"MoveWithoutPoint", ".ARMIES ( { .UNIT \"D\" .POS ( 1 2 ) .COMMANDS ( MOVE ) } )", "needs the item"},
        {"ReinforcementWithoutTime", ".REINFORCEMENTS ( { .UNIT \"R\" .POS ( 1 2 ) } )", "without REINFORCEMENT_TIME"},
        {"ReinforcementBadTime", ".REINFORCEMENTS ( { .REINFORCEMENT_TIME \"noon\" .UNIT \"R\" .POS ( 1 2 ) } )",
         "\"noon\" is no date"},
        {"ZoneOfTwoPoints", ".DEPLOY_ZONES { .Axis ( ( 0 0 ) ( 1 1 ) ) }", "Axis zone needs at least three"},
        {"AreaOfNoSize", ".PLAYING_AREA { .POS ( 0 0 ) .SIZE ( 0 5 ) }", "PLAYING_AREA has a value"},
        {"NameNotAText", ".NAME2 1 .TIMEOUTS ( 1 2 )", "TIMEOUTS has a value"},
    };
    for (const auto& c : cases)
    {
        // The broken section stands between a valid value and valid armies. The result is non-zero
        // even though reading goes on, so a caller cannot take it to mean that nothing was read.
        EXPECT_NE(Read("    .MAXGARRISONS_AXIS 3\n    " + c.body + "\n" + kArmies), 0) << c.name;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the file and its line.
        EXPECT_EQ(setup.battleError.rfind("DATA/WORLD/T.BAT line ", 0), 0u) << c.name << ": " << setup.battleError;
        EXPECT_NE(setup.battleError.find(c.says), std::string::npos) << c.name << ": " << setup.battleError;
        // The value for the Axis goes to element 1 and must survive the failing result.
        EXPECT_EQ(setup.battle.maxGarrisons[1], 3) << c.name << ": the rest is read";
    }
    // A file that cannot be opened has no line to tell, so only its full path is looked for.
    EXPECT_NE(setup.LeerBattleFile("Missing.BAT"), 0);
    EXPECT_NE(setup.battleError.find("DATA/WORLD/Missing.BAT"), std::string::npos) << setup.battleError;
}

TEST_F(BattleSections, UnitsNestedTooDeepAreRefusedWithoutRecursingFurther)
{
    // Built from the inside out: the loop wraps the innermost unit once for each permitted level.
    // With the limit of 8 that the message names, eight wraps around one unit make nine levels,
    // one too many.
    std::string nested = "{ .UNIT \"B\" .POS ( 1 2 ) }";
    for (int32_t depth = 1; depth <= kMaxBattleUnitDepth; ++depth)
        nested = "{ .UNIT \"U\" .POS ( 1 2 ) .CHILDS ( " + nested + " ) }";
    EXPECT_NE(Read(".ARMIES ( " + nested + " )"), 0);
    EXPECT_NE(setup.battleError.find("nest deeper than 8"), std::string::npos) << setup.battleError;
}
} // namespace
