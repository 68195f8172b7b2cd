/*
 * Loads the game's parameter text through CDataTables and checks what lands in the global
 * g_dataTables, from unit conversions and derived tables to the refusal of bad input. The fixture
 * reads the shipped file once for each test and hands out altered copies, which InitFromText
 * parses; two tests call Init instead, which depends on the working folder. Name tables and
 * translated strings have to be in place before a load, because blocks are keyed by arm and weapon
 * names and display names come from the string tables. A load reports success as 0, and a failed
 * one can leave partly filled tables that several tests inspect.
 */
#include "Game/DataTables.h"

#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace
{
// Appended to the source folder's path, hence the leading slash.
const std::string kDataFile = "/Data/DATA/SCRIPTS/DATATABLES/UnitParams.DTB";

// One block holding an entry per name of a table (`count` names) with the text `row` gives.
std::string Block(const char* key, int32_t count, const std::function<const char*(int32_t)>& name,
                  const std::function<std::string(int32_t)>& row)
{
    // With the key ARM_PARAMS this gives ".ARM_PARAMS {", a line such as ".Artillery ( ... )" per
    // name, and "}". The closing line break matters, since the result is joined to other blocks or
    // put straight in front of the file's own text.
    std::string text = std::string(".") + key + " {\r\n";
    for (int32_t i = 0; i < count; ++i)
        text += std::string(".") + name(i) + " " + row(i) + "\r\n";
    return text + "}\r\n";
}

// Covers all arms even where a test cares about one: the new block hides the shipped block of the
// same key as a whole, so an arm left out would not fall back to its shipped row.
std::string ArmBlock(const char* key, const std::function<std::string(int32_t)>& row)
{
    return Block(key, kArmCount, GetArmName, row);
}

// Like ArmBlock, but with the key fixed. `row` receives the weapon's index, the same one that
// selects its entry in g_dataTables.weapons.
std::string WeaponBlock(const std::function<std::string(int32_t)>& row)
{
    return Block(
        "WEAPON_PARAMS", kWeaponCount, [](int32_t w) { return g_WeaponNames.Name(w); }, row);
}

// Thirteen values, `value` everywhere but `special` at column `at`.
std::string Row13(const char* value, int32_t at = -1, const char* special = "")
{
    // The default `at` of -1 matches no column, so the row is uniform. Row13("1", 1, "0.5") gives
    // "( 1 0.5 1 ... )", with columns counted from 0.
    std::string text = "(";
    for (int32_t b = 0; b < kArmCount; ++b)
        text += std::string(" ") + (b == at ? special : value);
    return text + " )";
}

// The game's own UnitParams.DTB with the string tables it needs. Each test changes it by
// putting blocks in front (the first of two equal keys wins) or renaming a key out of the way.
class DataTables : public testing::Test
{
protected:
    // The names come first, then the strings, which are loaded with the Data folder as the working
    // folder. The data file itself is read by full path and kept as text; parsing is left to the
    // tests.
    void SetUp() override
    {
        InitNameTables();
        TestSupport::CScopedWorkingFolder cwd(TestSupport::SourceDir() + "/Data");
        ASSERT_EQ(m_strings.LoadTranslatedStrings(), 0);
        ASSERT_EQ(m_strings.LoadStringsDtb(), 0);
        g_pStringTables = &m_strings;
        m_text = TestSupport::ReadFile(TestSupport::SourceDir() + kDataFile);
        // With() depends on this marker. If it were absent, npos + 5 would wrap round to 4 and the
        // blocks would be inserted near the start of the text, with no error.
        ASSERT_NE(m_text.find("\r\n[\r\n"), std::string::npos);
    }
    // Releases the tables before the string tables' global pointer is cleared; `m_strings` itself
    // lives until the fixture is destroyed.
    void TearDown() override
    {
        CDataTables::Release();
        g_pStringTables = nullptr;
    }

    // The data file with `blocks` read before its own.
    std::string With(const std::string& blocks) const
    {
        std::string text = m_text;
        // The marker is five characters long, so the insertion point is the start of the line
        // after the opening bracket, ahead of the first shipped key.
        text.insert(text.find("\r\n[\r\n") + 5, blocks);
        return text;
    }
    // The data file with the keyword `key` renamed so that no reader finds it.
    std::string Without(const std::string& key) const
    {
        std::string text = m_text;
        // A match counts only when a space or a line end follows the key. Looking for TIME thus
        // passes over ".TIME_ZOOM", where an underscore follows, and goes on to the next match.
        for (size_t at = text.find("." + key); at != std::string::npos; at = text.find("." + key, at + 1))
        {
            const char next = text[at + key.size() + 1];
            if (next == ' ' || next == '\r')
            {
                // Renames the first full match and leaves its value or block where it was, so
                // brackets still pair up and the load meets a missing key, not broken syntax.
                text.replace(at, key.size() + 1, ".UNUSED_" + key);
                return text;
            }
        }
        // Marks the test as failed without ending it; the unchanged text is returned so that the
        // caller can carry on.
        ADD_FAILURE() << key << " is not in the data file";
        return text;
    }

    CStringTables m_strings;
    std::string m_text;
};

TEST_F(DataTables, ShippedFileLoadsAtStartUpWithEveryNameTranslated)
{
    // Init writes the starting time zoom into the set-up through g_pSetup, so a local one is
    // installed for the call and examined at the end.
    CSetup setup;
    g_pSetup = &setup;
    int result;
    {
        TestSupport::CScopedWorkingFolder cwd(TestSupport::SourceDir() + "/Data");
        result = CDataTables::Init();
    }
    // Cleared before the first ASSERT, which may leave the function early and would otherwise let
    // the global point at a destroyed local. For the same reason `result` is declared outside the
    // folder's scope.
    g_pSetup = nullptr;
    ASSERT_EQ(result, 0);

    const TDataTables& t = g_dataTables;
    for (int32_t a = 0; a < kArmCount; ++a)
    {
        const TArmParams& arm = t.arms[a];
        SCOPED_TRACE(GetArmName(a));
        EXPECT_EQ(arm.arm, static_cast<uint32_t>(a));
        EXPECT_GT(arm.strength, 0);
        EXPECT_GT(arm.resistance, 0.0f);
        EXPECT_GT(arm.speed, 0.0f);
        EXPECT_GT(arm.visionRadius, 0.0f);
        EXPECT_GE(arm.weaponCount, 1);
        EXPECT_LE(arm.weaponCount, kMaxArmWeapons);
        ASSERT_NE(arm.displayName, nullptr);
        EXPECT_STRNE(arm.detailText[SIDE_ALLIES], "");
        EXPECT_STRNE(arm.detailText[SIDE_AXIS], "");
        // The no-transit flag wins over any terrain it is combined with: plain alone would allow
        // movement, yet the pair gives speed 0.
        EXPECT_EQ(arm.speedByTerrain[FL_NOTRANS | FL_PLAIN], 0.0f);
    }
    for (const TWeaponParams& w : t.weapons)
    {
        ASSERT_NE(w.displayName, nullptr) << g_WeaponNames.Name(static_cast<int32_t>(w.weapon));
        EXPECT_FALSE(w.textKey.IsEmpty());
    }
    // A 155 mm howitzer is the indirect-fire weapon the artillery opens with.
    EXPECT_EQ(t.arms[0].weapons[0], &t.weapons[0]);
    EXPECT_EQ(t.weapons[0].value1, 0.0f);
    // Twelve manual speeds from x1 to x150, started at x50 and held to x10..x75; the fastest
    // automatic levels are the battle menu's 25, 50 and 100.
    ASSERT_EQ(t.timeZoom.manualZoomValues.size(), 12u);
    EXPECT_EQ(t.timeZoom.manualZoomValues[t.timeZoom.manualStartIndex], 50.0f);
    EXPECT_EQ(t.timeZoom.manualZoomValues[t.timeZoom.zoomMinIndex], 10.0f);
    EXPECT_EQ(t.timeZoom.manualZoomValues[t.timeZoom.zoomMaxIndex], 75.0f);
    const float fastest[3] = {25.0f, 50.0f, 100.0f};
    // Three automatic lists of four speeds in ascending order, so the last entry is the fastest of
    // its list.
    for (int32_t k = 0; k < 3; ++k)
    {
        ASSERT_EQ(t.timeZoom.autoZoomValues[k].size(), 4u);
        EXPECT_EQ(t.timeZoom.autoZoomValues[k][3], fastest[k]);
        EXPECT_TRUE(std::is_sorted(t.timeZoom.autoZoomValues[k].begin(), t.timeZoom.autoZoomValues[k].end()));
    }
    EXPECT_EQ(t.timeZoom.fixedZoom, 50.0f);
    EXPECT_GT(t.misc.timeoutTimeZoom, 0.0f);
    EXPECT_GT(t.meanPlainSpeedFactor, 0.5f);
    EXPECT_LE(t.meanPlainSpeedFactor, 1.0f);
    EXPECT_GT(t.misc.scoreCity, t.misc.scoreTown);
    // Joining or leaving a road costs a computer route two minutes.
    EXPECT_EQ(t.misc.pathfinderCostRoadUse, 120.0f);
    EXPECT_GT(t.command.commandRadiusGroup, 0.0f);
    EXPECT_EQ(setup.timeZoomValue, t.timeZoom.fixedZoom);
    EXPECT_EQ(setup.timeZoomValueSet, 1u);
    // The tables give the set-up its fixed factor and manual start index.
    EXPECT_EQ(setup.profile.fixedTimeZoom, 50.0f);
    // Counted from 0, this is the ninth of the twelve manual speeds, the x50 one.
    EXPECT_EQ(setup.profile.manualTimeLevel, 8);
}

// A game speed of 0 or less would stop the clock (and never end a break): the reader refuses
// each one, naming its key.
TEST_F(DataTables, GameSpeedsOfZeroOrLessAreRefusedByName)
{
    // Valid limits shared by the cases. The highest index, 2, fits the three-value manual lists
    // used below, so the speed under test is the one thing wrong.
    const std::string zoom = ".ZOOMLIMIT_MININDEX 0 .ZOOMLIMIT_MAXINDEX 2 .MANUAL_STARTINDEX 1 ";
    const struct
    {
        const char* key;
        // The bad value also sits in the middle of a manual list and inside the second automatic
        // list, which shows that the check goes past the first entry and the first list.
        std::string block;
    } cases[] = {
        {"FIXED_VALUE", ".TIME_ZOOM { .FIXED_VALUE 0 " + zoom + "}\r\n"},
        {"FIXED_VALUE", ".TIME_ZOOM { .FIXED_VALUE -5 " + zoom + "}\r\n"},
        {"MANUAL_VALUES", ".TIME_ZOOM { .FIXED_VALUE 50 " + zoom + ".MANUAL_VALUES ( 1 0 4 ) }\r\n"},
        {"AUTO_VALUES",
         ".TIME_ZOOM { .FIXED_VALUE 50 " + zoom + ".AUTO_VALUES ( ( 5 10 15 25 ) ( 10 -20 30 50 ) ( 1 2 3 4 ) ) }\r\n"},
        {"TIMEOUT_TIMEZOOM", ".TIMEOUT_TIMEZOOM 0\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.block);
        // The refusal is written to stderr. Capturing ends before the expectations run, so the log
        // can be searched for the key and printed when a check fails.
        testing::internal::CaptureStderr();
        const int result = CDataTables::InitFromText(With(c.block));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 1);
        EXPECT_NE(log.find(std::string(c.key) + " must be above 0"), std::string::npos) << log;
    }
    // The limit is above 0, not 1 or more: a fixed speed of 0.5 and a manual speed of 0.25 both
    // load.
    ASSERT_EQ(
        CDataTables::InitFromText(With(".TIME_ZOOM { .FIXED_VALUE 0.5 " + zoom + ".MANUAL_VALUES ( 0.25 1 2 ) }\r\n")),
        0);
    EXPECT_EQ(g_dataTables.timeZoom.manualZoomValues[0], 0.25f) << "slower than real time is a speed";
}

// The air groups divide cargo by three counts: the shipped file gives six transports to a
// battalion of paratroopers (36 carry six) and half a load to a landed one; a count of 0 or
// less is refused by name rather than dividing by it later.
TEST_F(DataTables, TheAirCargoDivisorsAreReadAndNoneOfThemMayBeZeroOrLess)
{
    ASSERT_EQ(CDataTables::InitFromText(m_text), 0);
    EXPECT_EQ(g_dataTables.misc.planesPerParatrooper, 6);
    EXPECT_EQ(g_dataTables.misc.paratroopersInitialSupplies, 0.5f);
    EXPECT_GT(g_dataTables.misc.bombsPerBomber, 0);
    EXPECT_GT(g_dataTables.misc.suppliesPerTransporter, 0);
    EXPECT_GT(g_dataTables.misc.airgroupBombingRadius, 0.0f);
    EXPECT_GT(g_dataTables.misc.paratroopersInitialEffectiveness, 0.0f);
    // Three keys with two values each make six loads. The inserted line is read before the shipped
    // one, so the bad count takes effect although a good one follows.
    for (const char* key : {"BOMBS_PER_BOMBER", "SUPPLIES_PER_TRANSPORTER", "PLANES_PER_PARATROOPER"})
        for (const char* value : {"0", "-3"})
        {
            SCOPED_TRACE(std::string(key) + " " + value);
            testing::internal::CaptureStderr();
            const int result = CDataTables::InitFromText(With(std::string(".") + key + " " + value + "\r\n"));
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(result, 1);
            EXPECT_NE(log.find(key), std::string::npos) << log;
        }
}

// SetUp has already read the data file by its full path, so the failure comes from Init looking in
// an empty working folder. The exact code belongs to the opener; the test asks just for something
// other than 0.
TEST_F(DataTables, MissingFileGivesTheOpenersCode)
{
    TestSupport::CTempFolder empty;
    TestSupport::CScopedWorkingFolder cwd(empty.Path());
    EXPECT_NE(CDataTables::Init(), 0);
}

TEST_F(DataTables, ValuesAreStoredWithTheirUnitConversions)
{
    // The strength differs by arm (100 + index), so finding 104 at index 4 also proves that rows
    // are matched to the right arm.
    const std::string arms = ArmBlock("ARM_PARAMS", [](int32_t a)
                                      { return "( " + std::to_string(100 + a) + " 2.5 36 0.5 1.5 yes 3000 250 )"; });
    const std::string blocks =
        arms +
        WeaponBlock(
            [](int32_t w)
            { return w == 0 ? "( 0 12000 40 60 0.8 60 \"SHELL_155\" 250 )" : "( 3 500 0 5 0.3 10 \"B\" 0 )"; }) +
        ".MOTOR_PARAMS { .COLLISION_RADIUS 1 .COLLISION_RADIUS_ENEMY 2 .MAX_DIST_TO_COMMADER 3 "
        ".MIN_DIST_TO_COMMADER 50 .SPEED_MULT_FAR_COMMANDER 1 .SPEED_MULT_FLEE 1 .SPEED_MULT_ADJACENCY 1 "
        ".ROAD_DIST_TO_NO_FORCED_MOVE 1 .RELOCATE_TRANS_DIST 1 }\r\n"
        ".FLEE_PARAMS { .DISTANCE_TO_FLEE 1 .MIN_FLEEING_TIME 1 .EFFECTIVENESS_TO_FLEE 1 .REFRESH_FLEE_POS_DIST 20 "
        ".REFRESH_FLEE_POS_TIME 1 .ANGLE_TO_FREE_FLEE 180 .ANGLE_TO_ENEMY_TO_AVOID_FLEE 90 "
        ".DISTANCE_TO_ENEMY_TO_FLEE 1 }\r\n"
        ".VISION_MODIFIERS { .RAIN 50 .SNOW 60 .FOG 25 .CLOUDY 90 .CLEAR 100 "
        ".TIME ( 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 ) }\r\n";
    // Stored values differ from the text: speed 36 becomes 10 (divided by 3.6), percentages become
    // fractions (40 to 0.4, fog 25 to 0.25), two distances are squared (50 to 2500, 20 to 400) and
    // 180 degrees becomes pi. Code that reads these fields has to use the converted units.
    ASSERT_EQ(CDataTables::InitFromText(With(blocks)), 0);
    const TDataTables& t = g_dataTables;
    EXPECT_EQ(t.arms[4].strength, 104);
    EXPECT_NEAR(t.arms[4].speed, 10.0f, 1e-5f);
    EXPECT_TRUE(t.arms[4].armoured) << "\"yes\" in any case is true";
    EXPECT_EQ(t.arms[4].param8, 250.0f);
    EXPECT_FLOAT_EQ(t.weapons[0].armourEfficiency, 0.4f);
    EXPECT_TRUE(t.weapons[0].textKey == MakeNameKey("SHELL_155"));
    EXPECT_EQ(t.motor.minDistToCommanderSq, 2500.0f);
    EXPECT_EQ(t.flee.refreshFleePosDistSq, 400.0f);
    EXPECT_NEAR(t.flee.angleToFreeFlee, 3.14159265f, 1e-5f);
    EXPECT_FLOAT_EQ(t.visionWeather[2], 0.25f);
    EXPECT_FLOAT_EQ(t.visionHour[23], 0.23f);
}

TEST_F(DataTables, ArmWeaponsAppendOnePointerPerPiece)
{
    // Upper and lower case are mixed on purpose: "1X" and "machinegun" have to be accepted like
    // "1x" and "MACHINEGUN".
    const std::string block =
        ArmBlock("ARM_WEAPONS", [](int32_t a) { return a == 3 ? "( 2x RIFLE 1X machinegun )" : "( 1x HANDGUN )"; });
    ASSERT_EQ(CDataTables::InitFromText(With(block)), 0);
    const TArmParams& infantry = g_dataTables.arms[3];
    // "2x RIFLE" fills two slots with the same pointer and the machine gun takes a third, so the
    // count is of pieces, not of kinds. The slot after the last piece stays null.
    ASSERT_EQ(infantry.weaponCount, 3);
    EXPECT_EQ(infantry.weapons[0], &g_dataTables.weapons[7]);
    EXPECT_EQ(infantry.weapons[1], &g_dataTables.weapons[7]);
    EXPECT_EQ(infantry.weapons[2], &g_dataTables.weapons[5]);
    EXPECT_EQ(infantry.weapons[3], nullptr);
}

// A 0 in the table means "take the opposite pair's value with its sign changed". Entry [1][0] is 0
// and [0][1] is 0.5, so [1][0] becomes -0.5. Where both entries are 0 the result is 0 as well; a
// negative zero would also pass, since it compares equal.
TEST_F(DataTables, PreferenceZerosTakeTheNegatedMirrorEntry)
{
    // Row 0 holds 0.5 against arm 1; row 1 holds 0 against arm 0; rows 2 and 3 hold 0 for each other.
    const std::string block = ArmBlock("ARM_VS_ARM_PREFERENCE",
                                       [](int32_t a)
                                       {
                                           if (a == 0)
                                               return Row13("1", 1, "0.5");
                                           if (a == 1)
                                               return Row13("1", 0, "0");
                                           if (a == 2)
                                               return Row13("1", 3, "0");
                                           return a == 3 ? Row13("1", 2, "0") : Row13("1");
                                       });
    ASSERT_EQ(CDataTables::InitFromText(With(block)), 0);
    const auto& pref = g_dataTables.armVsArmPreference;
    EXPECT_EQ(pref[0][1], 0.5f);
    EXPECT_EQ(pref[1][0], -0.5f);
    EXPECT_EQ(pref[2][3], 0.0f);
    EXPECT_EQ(pref[3][2], 0.0f);
}

TEST_F(DataTables, TerrainBytesCombineSlowestSpeedAndProductOfVision)
{
    // Every arm: plain 1.2, hill 0.8, forest 0.5, deep forest 0.3, river 0.2, town 0.9.
    const std::string factors = "( 1.2 0.8 0.5 0.3 0.2 0.9 )";
    // The same six factors feed both tables, so any difference in the results comes from the rule
    // for combining them. For hill with town, speed is the smaller of 0.8 and 0.9, that is 0.8,
    // while vision is their product, 0.72.
    const std::string blocks = ArmBlock("SPEED_MODIFIERS", [&](int32_t) { return factors; }) +
                               ArmBlock("VISION_TERRAIN_MODIFIERS", [&](int32_t) { return factors; });
    ASSERT_EQ(CDataTables::InitFromText(With(blocks)), 0);
    const TArmParams& arm = g_dataTables.arms[6];
    // The tables are indexed by the whole terrain byte. No flags at all means factor 1, and the
    // no-transit flag turns both speed and vision to 0.
    const struct
    {
        uint32_t cell;
        float speed, vision;
    } cases[] = {
        {0, 1.0f, 1.0f},
        {FL_PLAIN, 1.0f, 1.2f}, // no speed factor raises the speed
        {FL_HILL | FL_CITY, 0.8f, 0.8f * 0.9f},
        {FL_HILL | FL_FOREST, 0.5f, 0.8f * 0.5f},
        {FL_FOREST | FL_DEEP_FOREST, 0.3f, 0.5f * 0.3f},
        {FL_HILL | FL_NOTRANS, 0.0f, 0.0f},
        {0x80 | FL_HILL, 0.8f, 0.8f}, // the top bit is no terrain flag
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(arm.speedByTerrain[c.cell], c.speed) << c.cell;
        EXPECT_FLOAT_EQ(arm.visionByTerrain[c.cell], c.vision) << c.cell;
    }
    // Plain is given as 1.2 but capped at 1 for each arm, so the mean is 1 and not 1.2.
    EXPECT_FLOAT_EQ(g_dataTables.meanPlainSpeedFactor, 1.0f);
}

TEST_F(DataTables, WeaponTerrainModifierTakesDeepForestFirstAndTheFortressCap)
{
    // Each triple holds the factors for forest, deep forest and fortress, in that order. GUN_88
    // and BOMB get distinct values for the cases below; the other weapons are filled with 1 to
    // keep the block complete.
    ASSERT_EQ(CDataTables::InitFromText(With(".WEAPON_MODIFIERS { .GUN_88 ( 0.6 0.4 0.5 ) .BOMB ( 0.5 0.3 0.3 ) "
                                             ".GUN_155 ( 1 1 1 ) .GUN_75 ( 1 1 1 ) .GUN_37 ( 1 1 1 ) "
                                             ".BAZOOKA ( 1 1 1 ) .MACHINEGUN ( 1 1 1 ) .ASSAULT_RIFLE ( 1 1 1 ) "
                                             ".RIFLE ( 1 1 1 ) .HANDGUN ( 1 1 1 ) .RIFLE_GRENADE ( 1 1 1 ) "
                                             ".MINE ( 1 1 1 ) }\r\n")),
              0);
    // Deep forest replaces the forest factor and is not multiplied with it: 0.4, not 0.6 x 0.4. A
    // fortress caps the result, so plain drops from 1 to 0.5 while deep forest stays at 0.4,
    // already under the cap. Weapon indexes just below and just past the valid range give 1, even
    // in a fortress.
    const struct
    {
        int32_t weapon;
        uint8_t cell;
        bool fortress;
        float expected;
    } cases[] = {
        {2, FL_PLAIN, false, 1.0f},
        {2, FL_FOREST, false, 0.6f},
        {2, FL_FOREST | FL_DEEP_FOREST, false, 0.4f},
        {2, FL_PLAIN, true, 0.5f},
        {2, FL_DEEP_FOREST, true, 0.4f},
        {11, FL_DEEP_FOREST, true, 0.3f}, // equal to the cap
        {-1, FL_FOREST, true, 1.0f},
        {kWeaponCount, FL_FOREST, true, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CDataTables::GetWeaponTerrainModifier(c.weapon, c.cell, c.fortress), c.expected)
            << c.weapon << " " << int(c.cell) << " " << c.fortress;
}

TEST_F(DataTables, AWeaponsNearestRangeIsReadWhereGivenAndRefusedBelowZero)
{
    // Without the block no weapon has a nearest range.
    ASSERT_EQ(CDataTables::InitFromText(Without("WEAPON_MIN_RANGES")), 0);
    // Leaving the block out is no error; the ranges are then 0.
    for (const TWeaponParams& weapon : g_dataTables.weapons)
        EXPECT_EQ(weapon.minRange, 0.0f) << weapon.weapon;
    // The block may name just some weapons, and the others keep 0. A range of 0 is accepted, a
    // negative one fails the load.
    const struct
    {
        const char* block;
        int result;
        float gun155, rifle;
    } cases[] = {
        {".WEAPON_MIN_RANGES { .GUN_155 2500 }\r\n", 0, 2500.0f, 0.0f},
        {".WEAPON_MIN_RANGES { .GUN_155 1500 .RIFLE 0 }\r\n", 0, 1500.0f, 0.0f},
        {".WEAPON_MIN_RANGES { .GUN_155 -10 }\r\n", 1, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CDataTables::InitFromText(With(c.block)), c.result) << c.block;
        // The range columns of a refused case are fillers, so they are not compared.
        if (c.result != 0)
            continue;
        EXPECT_EQ(g_dataTables.weapons[0].minRange, c.gun155) << c.block;
        EXPECT_EQ(g_dataTables.weapons[7].minRange, c.rifle) << c.block;
    }
}

TEST_F(DataTables, OptionalBlocksMayBeLeftOut)
{
    // Each pass removes one key from the untouched text and loads again. The tactic distance is 0
    // in the first pass and back to the shipped 3 in the later ones, so the removal does not carry
    // over.
    for (const char* key : {"ARM_VS_ARM_TACTIC_DIST", "SUPPLY_PARAMS", "MANUAL_VALUES", "AUTO_VALUES"})
    {
        SCOPED_TRACE(key);
        ASSERT_EQ(CDataTables::InitFromText(Without(key)), 0);
        EXPECT_EQ(g_dataTables.armVsArmTacticDist[0][0], key == std::string("ARM_VS_ARM_TACTIC_DIST") ? 0.0f : 3.0f);
    }
    // Holds because AUTO_VALUES is the last key in the loop: the tables still show the load made
    // without it.
    EXPECT_TRUE(g_dataTables.timeZoom.autoZoomValues[0].empty());
}

// Each broken file makes Init fail without crashing, and no arm ever holds more weapon pieces
// than it has room for.
TEST_F(DataTables, MalformedFilesFailCleanly)
{
    // Both helpers give arm 3 the row under test and the other arms a valid one, so a failure can
    // be traced to that single row.
    auto weapons = [](const char* infantry)
    { return ArmBlock("ARM_WEAPONS", [=](int32_t a) { return a == 3 ? infantry : "( 1x RIFLE )"; }); };
    auto arms = [](const char* infantry)
    { return ArmBlock("ARM_PARAMS", [=](int32_t a) { return a == 3 ? infantry : "( 800 100 5 1 1 NO 2500 200 )"; }); };
    // Some cases take a key away and others put a bad value in front of the good one. Six pieces
    // are refused both when they add up over pairs (3 + 2 + 1) and when one pair asks for them at
    // once (6x), so the room is checked in both situations.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"unclosed block", "[ .TIME_ZOOM { .FIXED_VALUE 20 "},
        {"no time zoom", Without("TIME_ZOOM")},
        {"time zoom not a block", With(".TIME_ZOOM 20\r\n")},
        {"arm params of 7 values", With(arms("( 800 100 5 1 1 NO 2500 )"))},
        {"arm params value that is a list", With(arms("( 800 ( 100 ) 5 1 1 NO 2500 200 )"))},
        {"arm params without an arm", Without("Garrison")},
        {"six weapon pieces", With(weapons("( 3x RIFLE 2x MACHINEGUN 1x BAZOOKA )"))},
        {"six pieces in one pair", With(weapons("( 6x RIFLE )"))},
        {"count without x", With(weapons("( 2 RIFLE )"))},
        {"count of zero", With(weapons("( 0x RIFLE )"))},
        {"count with a sign", With(weapons("( -1x RIFLE )"))},
        {"odd weapon list", With(weapons("( 2x RIFLE 1x )"))},
        {"unknown weapon", With(weapons("( 1x CATAPULT )"))},
        {"weapon list that is a value", With(weapons("RIFLE"))},
        {"short preference row", With(ArmBlock("ARM_VS_ARM_PREFERENCE", [](int32_t) { return "( 1 1 )"; }))},
        {"no attack modifiers", Without("ATTACK_MODIFIERS")},
        {"no supplies costs", Without("SUPPLIES_COSTS")},
        {"no speed modifiers", Without("SPEED_MODIFIERS")},
        {"vision without hours", Without("TIME")},
        {"two auto lists", With(".TIME_ZOOM { .FIXED_VALUE 20 .ZOOMLIMIT_MININDEX 0 .ZOOMLIMIT_MAXINDEX 7 "
                                ".MANUAL_STARTINDEX 3 .AUTO_VALUES ( ( 1 2 ) ( 3 4 ) ) }\r\n")},
        {"auto values that are no lists",
         With(".TIME_ZOOM { .FIXED_VALUE 20 .ZOOMLIMIT_MININDEX 0 "
              ".ZOOMLIMIT_MAXINDEX 7 .MANUAL_STARTINDEX 3 .AUTO_VALUES ( 1 2 3 ) }\r\n")},
        {"no motor key", Without("RELOCATE_TRANS_DIST")},
        {"no single value", Without("CORPSE_DISSAPEARING_TIME")},
        {"single value that is a list", With(".SCORE_CITY ( 10 )\r\n")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NE(CDataTables::InitFromText(c.text), 0);
        // Checked after the failed load because the tables are readable even then; a count beyond
        // the array would send later loops past its end.
        for (const TArmParams& arm : g_dataTables.arms)
            EXPECT_LE(arm.weaponCount, kMaxArmWeapons);
    }
}

TEST_F(DataTables, ReadingStopsAtTheFirstFailingSection)
{
    // Seven values instead of eight in each row. The error is held back until the section is
    // finished, so arm 12 still receives its strength, and the load then stops before the weapons
    // and single values.
    const std::string text = With(ArmBlock("ARM_PARAMS", [](int32_t) { return "( 800 100 5 1 1 NO 2500 )"; }));
    EXPECT_EQ(CDataTables::InitFromText(text), 1);
    EXPECT_EQ(g_dataTables.arms[12].param8, 0.0f) << "the eighth value stays 0";
    EXPECT_EQ(g_dataTables.arms[12].strength, 800) << "the arms are all read";
    EXPECT_EQ(g_dataTables.weapons[0].power, 0.0f) << "later sections are not read";
    EXPECT_EQ(g_dataTables.misc.scoreCity, 0.0f);
}

TEST_F(DataTables, NamesWithoutTranslationAreErrorsButDetailTextsAreNot)
{
    // Only the arms' names: the weapons then have none, and no detail text exists.
    CStringTables armsOnly;
    std::string csv;
    for (int32_t a = 0; a < kArmCount; ++a)
        csv += std::string(GetArmName(a)) + ";" + GetArmName(a) + ";" + GetArmName(a) + "\r\n";
    // With the weapons' names absent the load returns 1, yet the arms are named. A missing display
    // name stays null, whereas a missing detail text reads as an empty string, so code that prints
    // names after a failed load has to allow for null.
    armsOnly.ParseTranslatedStrings(csv);
    g_pStringTables = &armsOnly;
    EXPECT_EQ(CDataTables::InitFromText(m_text), 1);
    EXPECT_STREQ(g_dataTables.arms[9].displayName, "HeavyTank");
    EXPECT_STREQ(g_dataTables.arms[9].detailText[SIDE_AXIS], "");
    EXPECT_EQ(g_dataTables.weapons[0].displayName, nullptr);

    CStringTables one;
    // The third field is the text shown: the arm keyed "Artillery" gets the name "Guns".
    one.ParseTranslatedStrings("Artillery;Artillery;Guns\r\n");
    g_pStringTables = &one;
    EXPECT_EQ(CDataTables::InitFromText(m_text), 1);
    EXPECT_STREQ(g_dataTables.arms[0].displayName, "Guns");
    // The previous load had named this arm, so null here shows that an old name does not survive
    // into the next load.
    EXPECT_EQ(g_dataTables.arms[1].displayName, nullptr);
    EXPECT_GT(g_dataTables.arms[1].strength, 0) << "the arm's values are still read";
}

// A piece's weight is power divided by its interval, multiplied by the armour share when the
// target is armoured. Against infantry a rifle weighs 6 / 10 = 0.6 and the bazooka 12 / 30 = 0.4;
// of the total 1.6 that is 37.5% for each rifle and 25% for the bazooka. Against a tank the rifles
// weigh 0 and the bazooka 0.9 x 0.4 = 0.36, the whole total.
TEST_F(DataTables, KillRelationsShareFirepowerByArmourAndCadence)
{
    // Rifles: power 6 every 10 s; the bazooka: power 12 every 30 s, 90% against armour.
    const std::string blocks =
        ArmBlock("ARM_WEAPONS", [](int32_t a) { return a == 3 ? "( 2x RIFLE 1x BAZOOKA )" : "( )"; }) +
        WeaponBlock([](int32_t w)
                    { return w == 4 ? "( 2 300 90 12 0.3 30 \"R\" 10 )" : "( 3 600 0 6 0.3 10 \"B\" 0 )"; });
    ASSERT_EQ(CDataTables::InitFromText(With(blocks)), 0);
    const std::vector<std::string> lines = CDataTables::KillRelationLines();
    // One line per target arm, in arm order, so the index is the target: 3 for infantry, 6 for the
    // tank. Attackers with the empty list "( )" load without error and add no lines.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kArmCount)) << "only infantry has weapons";
    // Pieces are listed one by one, so the two rifles appear separately, and each entry ends in
    // three spaces, the last one included.
    EXPECT_EQ(lines[3], "Infantry vs Infantry: RIFLE : 37.50%   RIFLE : 37.50%   BAZOOKA : 25.00%   ");
    EXPECT_EQ(lines[6], "Infantry vs Tank: RIFLE : 0.00%   RIFLE : 0.00%   BAZOOKA : 100.00%   ")
        << "rifles do nothing against armour";
}
} // namespace
