// The range tables: subtype names, the first entry whose bound covers a value, no entry past the
// last bound, and the night pictures of the weather.
#include "Interface/RangeTables.h"

#include <gtest/gtest.h>

#include <string>

TEST(RangeTables, TextSubtypesAreFoundInAnyCase)
{
    EXPECT_EQ(FindRangeTextSubtype("PLAYER_FACTION"), 0);
    EXPECT_EQ(FindRangeTextSubtype("month"), 1);
    EXPECT_EQ(FindRangeTextSubtype("BOOL"), 7);
    // An unknown name and a null pointer both give -1, so a caller has one value to test for.
    EXPECT_EQ(FindRangeTextSubtype("DAY"), -1);
    EXPECT_EQ(FindRangeTextSubtype(nullptr), -1);
    // The text subtypes are numbered 0 to 7; the first index past them has no row.
    EXPECT_EQ(RangeTextRow(8), nullptr);
}

TEST(RangeTables, TextIsTheFirstEntryCoveringTheValue)
{
    const int32_t month = FindRangeTextSubtype("MONTH");
    struct Case
    {
        const char* subtype;
        // A fraction stays with the entry of its whole part: 6.5 in MONTH still gives "Jun", not
        // the month after. A value past the last bound, such as 13, has no entry and is not held
        // at the last one.
        double value;
        const char* key; // null: no entry
    } cases[] = {
        {"MONTH", 1, "Jan"},
        {"MONTH", 12, "Dec"},
        {"MONTH", 13, nullptr},
        {"MONTH", 6.5, "Jun"},
        {"WEATHER", 0, "Rain"},
        {"WEATHER", 4, "Clear"},
        {"WEATHER", 5, nullptr},
        {"BOOL", 1, "YES"},
        {"BOOL", 0, "NO"},
        {"BRIDGE_TYPE", 8, "BRIDGE_LIGHT"},
        {"BRIDGE_TYPE", 9.5, nullptr},
        {"AIRGROUP_STATUS", 7, "AWAITING_GOOD_WEATHER"},
        {"STRUCTURE_STATUS", 2, "UNDER_REPAIRS"},
        {"SUPPLIES_ACCESIBILITY", 1, "NOT_SUPPLIED"},
        {"PLAYER_FACTION", 1, "Axis"},
    };
    ASSERT_GE(month, 0);
    for (const Case& c : cases)
    {
        const char* key = SelectRangeText(FindRangeTextSubtype(c.subtype), c.value);
        EXPECT_EQ(key ? std::string(key) : std::string("<none>"), c.key ? c.key : "<none>")
            << c.subtype << " " << c.value;
    }
    // The -1 of a failed name lookup may be passed straight on; the answer is null and no table
    // row is read.
    EXPECT_EQ(SelectRangeText(-1, 1), nullptr);
}

TEST(RangeTables, ImageTableHasItsFifteenSubtypes)
{
    const char* names[] = {"PLAYER_FACTION",
                           "WEATHER",
                           "PANELCOUNTRYFLAG",
                           "PANEL_BRIDGE",
                           "PANEL_CITY",
                           "AIRGROUP_STATUS",
                           "AIRGROUP_CAPTION",
                           "BREAKTIME_USESLEFT",
                           "ARTILLERY_FOUND",
                           "TANKS_FOUND",
                           "ENGINEERS_FOUND",
                           "AIRFIELD_TALLY_PANEL",
                           "AIRFIELD_ATTACK_PANEL",
                           "AIRFIELD_SUPPLIES_PANEL",
                           "AIRFIELD_PARATROOPER_PANEL"};
    // The index of a subtype is its place in this list, so moving or inserting a row in the table
    // changes the numbers after it.
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(FindRangeImageSubtype(names[i]), i) << names[i];
    EXPECT_EQ(FindRangeImageSubtype("panel_city"), 4);
    // Text and image subtypes live in separate tables with their own numbering: MONTH has texts
    // but no pictures.
    EXPECT_EQ(FindRangeImageSubtype("MONTH"), -1);
    EXPECT_EQ(RangeImageRow(15), nullptr);
    EXPECT_EQ(RangeImageRow(FindRangeImageSubtype("PANELCOUNTRYFLAG"))->entries[0].tag, 12);
    EXPECT_EQ(RangeImageRow(FindRangeImageSubtype("PANEL_CITY"))->entries[0].tag, 255);
}

TEST(RangeTables, BreakMarksCoverTenAndMoreThenNoLimitThenNothing)
{
    const int32_t row = FindRangeImageSubtype("BREAKTIME_USESLEFT");
    const TRangeImageRow* table = RangeImageRow(row);
    struct Case
    {
        // The last three bounds lie close together: 9999 still shows the mark for ten and more,
        // 10000 the one for no limit, and 10001 is past the table.
        float value;
        const char* texture; // null: no entry
    } cases[] = {
        {0, "BREAK_MARK_0"},         {9, "BREAK_MARK_9"},           {12, "BREAK_MARK_10PLUS"},
        {9999, "BREAK_MARK_10PLUS"}, {10000, "BREAK_MARK_NOLIMIT"}, {10001, nullptr},
    };
    for (const Case& c : cases)
    {
        // The result is an index into the row's entries, or negative when nothing covers the
        // value, so it is tested before the texture is read.
        const int32_t index = SelectRangeImage(row, c.value, 0);
        EXPECT_EQ(index < 0 ? std::string("<none>") : std::string(table->entries[index].texture),
                  c.texture ? c.texture : "<none>")
            << c.value;
    }
}

TEST(RangeTables, NightVariantFollowsTheDayPictureOfTheSameBound)
{
    const int32_t weather = RangeImageWeatherSubtype();
    const TRangeImageRow* table = RangeImageRow(weather);
    EXPECT_STREQ(table->name, "WEATHER");
    // Day and night pictures are neighbouring entries with the same bound. Variant 0 takes the
    // first of them, and variant 1 moves on by one only if the next entry shares that bound.
    EXPECT_STREQ(table->entries[SelectRangeImage(weather, 3, 0)].texture, "WEATHER_CLOUDY_DAY");
    EXPECT_STREQ(table->entries[SelectRangeImage(weather, 3, 1)].texture, "WEATHER_CLOUDY_NIGHT");
    EXPECT_STREQ(table->entries[SelectRangeImage(weather, 4, 1)].texture, "WEATHER_CLEAR_NIGHT");
    // Elsewhere the next entry has another bound, so the variant changes nothing.
    const int32_t city = FindRangeImageSubtype("PANEL_CITY");
    EXPECT_EQ(SelectRangeImage(city, 5, 1), 0);
    const int32_t status = FindRangeImageSubtype("AIRGROUP_STATUS");
    // Status 4 stays on entry 4; a step further would show the picture of status 5.
    EXPECT_EQ(SelectRangeImage(status, 4, 1), 4);
}

TEST(RangeTables, NightIsBeforeSevenAndAfterTwenty)
{
    struct Case
    {
        // Both ends belong to the day: 7 and 20 are day hours, 6 and 21 are night.
        int32_t hour;
        bool night;
    } cases[] = {{0, true}, {6, true}, {7, false}, {12, false}, {20, false}, {21, true}, {23, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsNightHour(c.hour), c.night) << c.hour;
}

// The air group's status text and picture read the same codes, 0 to 7: every status the text
// names has its picture, and no code past the last has either.
TEST(RangeTables, EveryAirGroupStatusHasItsTextAndPicture)
{
    // The name is looked up once in each table, since an index from one means nothing in the
    // other.
    const int32_t textRow = FindRangeTextSubtype("AIRGROUP_STATUS");
    const int32_t imageRow = FindRangeImageSubtype("AIRGROUP_STATUS");
    const TRangeImageRow* pictures = RangeImageRow(imageRow);
    ASSERT_NE(pictures, nullptr);
    struct Case
    {
        // Statuses may share a picture, as 2 to 5 do, but their texts all differ. Status 8 is the
        // first code past the end and must be missing from both tables.
        int32_t status;
        const char* text;
        const char* picture; // null: neither
    } cases[] = {
        {0, "REFUELING", "STATUS_IDLE"},
        {1, "READY", "STATUS_IDLE"},
        {2, "GOING_TO_TARGET", "STATUS_ATTACKING"},
        {3, "BOMBING", "STATUS_ATTACKING"},
        {4, "RELEASING_SUPPLIES", "STATUS_ATTACKING"},
        {5, "RELEASING_TROOPS", "STATUS_ATTACKING"},
        {6, "RETURNING_TO_BASE", "STATUS_RETURNING"},
        {7, "AWAITING_GOOD_WEATHER", "STATUS_IDLE"},
        {8, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        // A status added to only one of the tables would leave a text without its picture or a
        // picture without its text.
        const char* text = SelectRangeText(textRow, c.status);
        const int32_t picture = SelectRangeImage(imageRow, static_cast<float>(c.status), 0);
        EXPECT_EQ(text ? std::string(text) : "<none>", c.text ? c.text : "<none>") << c.status;
        EXPECT_EQ(picture < 0 ? std::string("<none>") : std::string(pictures->entries[picture].texture),
                  c.picture ? c.picture : "<none>")
            << c.status;
    }
}
