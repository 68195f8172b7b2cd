/*
 * Checks the fixed name tables in each direction: from a name or key to its index, from an index
 * back to its text, and the records behind them. The tables are global and are filled by
 * InitNameTables, which the fixture calls before each test. Side names shown to the player also
 * pass through the global string tables, which the last test sets and clears itself.
 */
#include "Base/NameTables.h"
#include "Base/StringTables.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class NameTables : public testing::Test
{
protected:
    // The test framework runs this again for each test, so InitNameTables has to give the same
    // tables when called repeatedly.
    void SetUp() override { InitNameTables(); }
};

TEST_F(NameTables, NameLookupsAreExactAndFirstMatch)
{
    struct TCase
    {
        const char* what;
        int32_t got, expected;
    } cases[] = {
        {"Axis", SideFromName("Axis"), 1},
        {"axis", SideFromName("axis"), -1},
        {"empty side", SideFromName(""), -1},
        {"null side", SideFromName(nullptr), -1},
        {"AUTO", ParseTimeZoomMode("AUTO"), 2},
        {"FIXED", ParseTimeZoomMode("FIXED"), 0},
        {"auto", ParseTimeZoomMode("auto"), 4},
        {"GROUP/UNGROUP", CommandFromName("GROUP/UNGROUP"), 14},
        {"TOGGLE_VALUE", CommandFromName("TOGGLE_VALUE"), 39},
        {"no command", CommandFromName("DANCE"), 41},
        {"POL", CountryFromNameKey(MakeNameKey("POL")), 5},
        {"pol made into a key", CountryFromNameKey(MakeNameKey("pol")), 5},
        {"empty country", CountryFromNameKey(MakeNameKey("")), -1},
        {"POL side", GetCountrySide(5), 0},
        {"UNK side", GetCountrySide(8), 2},
        {"past the countries", GetCountrySide(9), -1},
        {"HVYTNK", ArmFromNameKey(MakeNameKey("HVYTNK")), 9},
        {"entity kind EXPLORER", g_EntityKindNames.Find("EXPLORER"), 20},
        {"formation CUSTOM", g_FormationNames.Find("CUSTOM"), 6},
        {"terrain FL_NOTRANS", g_TerrainClassNames.Find("FL_NOTRANS"), 6},
        {"notice", g_NoticeNames.Find("NOTICE_AIRGROUP_AVAILABLE"), 5},
        {"empty entity kind", g_EntityKindNames.Find(""), -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(NameTables, IndexLookupsGiveInvalidPastTheTables)
{
    EXPECT_STREQ(GetArmName(ArmFromNameKey(MakeNameKey("HVYTNK"))), "HeavyTank");
    EXPECT_STREQ(GetArmName(13), "<INVALID>");
    EXPECT_STREQ(g_CommandNames.Name(40), "<INVALID>");
    EXPECT_STREQ(g_ActivityStateNames.Name(-1), "<INVALID>");
    // This is a real entry of the table at index 3, not the answer for an index out of range.
    EXPECT_STREQ(g_RelationNames.Name(3), "UNDEFINED");
    EXPECT_TRUE(GetCountryNameKey(9) == MakeNameKey("<INVALID>"));
    EXPECT_TRUE(GetCountryNameKey(7) == MakeNameKey("USA"));
    EXPECT_EQ(g_CommandNames.count, 40);
    EXPECT_EQ(g_EntityKindNames.count, 21);
}

TEST_F(NameTables, RecordTablesHoldTheirKeysAndColours)
{
    const TNameTables& t = g_NameTables;
    EXPECT_STREQ(t.countries[5].name, "Polland");
    EXPECT_TRUE(t.ambientWeather[1].soundKey == MakeNameKey("AMBIENT_WEATHER_SNOW"));
    EXPECT_EQ(t.ambientWeather[1].soundHandle, -1);
    EXPECT_TRUE(t.unitPanelKeys[1] == MakeNameKey(""));
    EXPECT_TRUE(t.breakMarks[3].image == MakeNameKey("BREAK_MARK_3"));
    EXPECT_TRUE(t.breakMarks[11].image == MakeNameKey("BREAK_MARK_NOLIMIT"));
    EXPECT_TRUE(t.unitFlags[1].block == MakeNameKey("PANEL_UNIT_FLAG_GB"));
    EXPECT_TRUE(t.airfieldStatus[7].image == MakeNameKey("TEXT_GROUP_3"));
    // Read as alpha, red, green, blue, the colours run from light red to light green with full
    // alpha.
    const uint32_t colours[4] = {0xFFFF7F7F, 0xFFE0A87F, 0xFFA8E07F, 0xFF7FFF7F};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.colors[i], colours[i]) << i;
}

TEST_F(NameTables, SideDisplayNameTranslatesOrGivesInvalid)
{
    CStringTables tables;
    tables.ParseTranslatedStrings("Axis;Axis;The Axis\r\n");
    // The global points at a local object, so it must be cleared again before that object goes out
    // of scope. The checks in between are EXPECT and not ASSERT, which would return early and skip
    // the clearing.
    g_pStringTables = &tables;
    EXPECT_STREQ(SideDisplayName(1), "The Axis");
    EXPECT_STREQ(SideDisplayName(0), "<INVALID>") << "no translation";
    EXPECT_STREQ(SideDisplayName(3), "<INVALID>");
    g_pStringTables = nullptr;
}
} // namespace
