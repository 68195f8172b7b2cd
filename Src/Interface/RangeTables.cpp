/*
 * Maps a number, such as a weather or status code, to a text key or an image entry through fixed
 * tables. A caller turns a table name into a subtype with one of the Find functions, then passes
 * that subtype with a value to SelectRangeText or SelectRangeImage. The answer is the first entry
 * whose bound is at least the value, so the entries of a row have to stand in ascending order of
 * bound. Subtypes are plain row indices, and the two tables number their rows separately: WEATHER
 * is 2 among the texts but 1 among the images.
 */
#include "Interface/RangeTables.h"

#include <strings.h>

namespace
{
// The number after the name is how many entries are searched and must match the list. Bounds
// ending in .999 give each whole number a band: WEATHER 1 passes 0.999 and stops at 1.999, Snow,
// and so does 1.5. Rows with whole bounds suit exact codes, since AIRGROUP_STATUS 2.5 already
// gives BOMBING. A value above the last bound, such as MONTH 12.5, has no text, while one below
// the first bound takes the first entry.
constexpr TRangeTextRow kRangeTexts[] = {
    {"PLAYER_FACTION", 2, {{"Allies", 0.999f}, {"Axis", 1.999f}}},
    {"MONTH",
     12,
     {{"Jan", 1.999f},
      {"Feb", 2.999f},
      {"Mar", 3.999f},
      {"Apr", 4.999f},
      {"May", 5.999f},
      {"Jun", 6.999f},
      {"Jul", 7.999f},
      {"Aug", 8.999f},
      {"Sep", 9.999f},
      {"Oct", 10.999f},
      {"Nov", 11.999f},
      {"Dec", 12.0f}}},
    {"WEATHER", 5, {{"Rain", 0.999f}, {"Snow", 1.999f}, {"Fog", 2.999f}, {"Cloudy", 3.999f}, {"Clear", 4.999f}}},
    {"AIRGROUP_STATUS",
     8,
     {{"REFUELING", 0.0f},
      {"READY", 1.0f},
      {"GOING_TO_TARGET", 2.0f},
      {"BOMBING", 3.0f},
      {"RELEASING_SUPPLIES", 4.0f},
      {"RELEASING_TROOPS", 5.0f},
      {"RETURNING_TO_BASE", 6.0f},
      {"AWAITING_GOOD_WEATHER", 7.0f}}},
    {"BRIDGE_TYPE", 2, {{"BRIDGE_LIGHT", 8.0f}, {"BRIDGE_HEAVY", 9.0f}}},
    {"STRUCTURE_STATUS", 3, {{"OK", 0.0f}, {"DESTROYED", 1.0f}, {"UNDER_REPAIRS", 2.0f}}},
    {"SUPPLIES_ACCESIBILITY", 2, {{"SUPPLIED", 0.0f}, {"NOT_SUPPLIED", 1.0f}}},
    {"BOOL", 2, {{"NO", 0.0f}, {"YES", 1.0f}}},
};

// These fill the last field of an image entry: the country flags carry kFlag, the other rows
// kPlain. The selection below does not look at it; a caller can read it from the row.
constexpr uint8_t kPlain = 255;
constexpr uint8_t kFlag = 12;

// Bounds work as in the text table. PANELCOUNTRYFLAG has gaps, so 3 to 6 also land on the entry
// bounded by 7. In BREAKTIME_USESLEFT the counts 10 to 9999 share BREAK_MARK_10PLUS, and 10000
// gives BREAK_MARK_NOLIMIT. WEATHER holds two entries per bound, day before night, which
// SelectRangeImage tells apart by its variant.
constexpr TRangeImageRow kRangeImages[] = {
    {"PLAYER_FACTION",
     2,
     {{"PANEL_HEADER", "HEADER_FACTION_ALLIES", 0.999f, kPlain},
      {"PANEL_HEADER", "HEADER_FACTION_AXIS", 1.999f, kPlain}}},
    {"WEATHER",
     10,
     {{"WEATHER", "WEATHER_RAIN_DAY", 0.999f, kPlain},
      {"WEATHER", "WEATHER_RAIN_NIGHT", 0.999f, kPlain},
      {"WEATHER", "WEATHER_SNOW_DAY", 1.999f, kPlain},
      {"WEATHER", "WEATHER_SNOW_NIGHT", 1.999f, kPlain},
      {"WEATHER", "WEATHER_FOG_DAY", 2.999f, kPlain},
      {"WEATHER", "WEATHER_FOG_NIGHT", 2.999f, kPlain},
      {"WEATHER", "WEATHER_CLOUDY_DAY", 3.999f, kPlain},
      {"WEATHER", "WEATHER_CLOUDY_NIGHT", 3.999f, kPlain},
      {"WEATHER", "WEATHER_CLEAR_DAY", 4.999f, kPlain},
      {"WEATHER", "WEATHER_CLEAR_NIGHT", 4.999f, kPlain}}},
    {"PANELCOUNTRYFLAG",
     3,
     {{"PANEL_UNIT_FLAG_GER", "PANELFLAG_GER", 1.0f, kFlag},
      {"PANEL_UNIT_FLAG_GB", "PANELFLAG_GB", 2.0f, kFlag},
      {"PANEL_UNIT_FLAG_USA", "PANELFLAG_USA", 7.0f, kFlag}}},
    {"PANEL_BRIDGE",
     2,
     {{"PANEL_BRIDGE", "ICON_BRIDGE_LIGHT", 8.0f, kPlain}, {"PANEL_BRIDGE", "ICON_BRIDGE_HEAVY", 9.0f, kPlain}}},
    {"PANEL_CITY",
     4,
     {{"PANEL_CITY", "ICON_CITY", 5.0f, kPlain},
      {"PANEL_CITY", "ICON_TOWN", 6.0f, kPlain},
      {"PANEL_CITY", "ICON_VILLAGE", 7.0f, kPlain},
      {"PANEL_CITY", "ICON_SUPPLYDEPOT", 14.0f, kPlain}}},
    // The same status codes as the text row: on the ground (refuelling, ready, grounded by the
    // weather), over the target (flying out, bombing, dropping supplies or troops), returning.
    {"AIRGROUP_STATUS",
     8,
     {{"PANEL_AIRFIELD", "STATUS_IDLE", 0.0f, kPlain},
      {"PANEL_AIRFIELD", "STATUS_IDLE", 1.0f, kPlain},
      {"PANEL_AIRFIELD", "STATUS_ATTACKING", 2.0f, kPlain},
      {"PANEL_AIRFIELD", "STATUS_ATTACKING", 3.0f, kPlain},
      {"PANEL_AIRFIELD", "STATUS_ATTACKING", 4.0f, kPlain},
      {"PANEL_AIRFIELD", "STATUS_ATTACKING", 5.0f, kPlain},
      {"PANEL_AIRFIELD", "STATUS_RETURNING", 6.0f, kPlain},
      {"PANEL_AIRFIELD", "STATUS_IDLE", 7.0f, kPlain}}},
    {"AIRGROUP_CAPTION",
     3,
     {{"PANEL_AIRFIELD", "TEXT_GROUP_1", 0.0f, kPlain},
      {"PANEL_AIRFIELD", "TEXT_GROUP_2", 1.0f, kPlain},
      {"PANEL_AIRFIELD", "TEXT_GROUP_3", 2.0f, kPlain}}},
    {"BREAKTIME_USESLEFT",
     12,
     {{"PANEL_HEADER", "BREAK_MARK_0", 0.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_1", 1.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_2", 2.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_3", 3.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_4", 4.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_5", 5.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_6", 6.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_7", 7.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_8", 8.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_9", 9.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_10PLUS", 9999.0f, kPlain},
      {"PANEL_HEADER", "BREAK_MARK_NOLIMIT", 10000.0f, kPlain}}},
    {"ARTILLERY_FOUND",
     2,
     {{"PANEL_UNIT", "ARM_ART_NOTFOUND", 0.0f, kPlain}, {"PANEL_UNIT", "ARM_ART_FOUND", 1.0f, kPlain}}},
    {"TANKS_FOUND",
     2,
     {{"PANEL_UNIT", "ARM_TNK_NOTFOUND", 0.0f, kPlain}, {"PANEL_UNIT", "ARM_TNK_FOUND", 1.0f, kPlain}}},
    {"ENGINEERS_FOUND",
     2,
     {{"PANEL_UNIT", "ARM_ENG_NOTFOUND", 0.0f, kPlain}, {"PANEL_UNIT", "ARM_ENG_FOUND", 1.0f, kPlain}}},
    {"AIRFIELD_TALLY_PANEL",
     2,
     {{"PANEL_AIRFIELD", "PANEL_TALLY_ALLIES", 0.0f, kPlain}, {"PANEL_AIRFIELD", "PANEL_TALLY_AXIS", 1.0f, kPlain}}},
    {"AIRFIELD_ATTACK_PANEL",
     2,
     {{"PANEL_AIRFIELD", "PANEL_ATTACK_ALLIES", 0.0f, kPlain}, {"PANEL_AIRFIELD", "PANEL_ATTACK_AXIS", 1.0f, kPlain}}},
    {"AIRFIELD_SUPPLIES_PANEL",
     2,
     {{"PANEL_AIRFIELD", "PANEL_SUPPLIES_ALLIES", 0.0f, kPlain},
      {"PANEL_AIRFIELD", "PANEL_SUPPLIES_AXIS", 1.0f, kPlain}}},
    {"AIRFIELD_PARATROOPER_PANEL",
     2,
     {{"PANEL_AIRFIELD", "PANEL_PARACHUTES_ALLIES", 0.0f, kPlain},
      {"PANEL_AIRFIELD", "PANEL_PARACHUTES_AXIS", 1.0f, kPlain}}},
};

// The position of WEATHER in kRangeImages, counted from 0; inserting a row above it means changing
// this number.
constexpr int32_t kWeatherImageRow = 1;

// The index of a row whose name equals `name` in any case; -1 for none or null.
template <typename TRow, size_t N> int32_t FindRow(const TRow (&rows)[N], const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < N; ++i)
        if (strcasecmp(rows[i].name, name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

template <typename TRow, size_t N> const TRow* RowAt(const TRow (&rows)[N], int32_t index)
{
    // The -1 of a failed search comes back as null here, so the result of a Find function can be
    // passed on unchecked.
    return index >= 0 && static_cast<size_t>(index) < N ? &rows[index] : nullptr;
}

// The first entry of a row whose bound is at least the value; -1 for none.
template <typename TRow> int32_t FirstCovering(const TRow& row, double value)
{
    // A NaN value compares false with each bound and so ends at -1, like a value above the last
    // one.
    for (int32_t i = 0; i < row.count; ++i)
        if (value <= static_cast<double>(row.entries[i].bound))
            return i;
    return -1;
}
} // namespace

int32_t FindRangeTextSubtype(const char* name)
{
    return FindRow(kRangeTexts, name);
}

const TRangeTextRow* RangeTextRow(int32_t subtype)
{
    return RowAt(kRangeTexts, subtype);
}

const char* SelectRangeText(int32_t subtype, double value)
{
    const TRangeTextRow* row = RangeTextRow(subtype);
    if (!row)
        return nullptr;
    const int32_t index = FirstCovering(*row, value);
    return index < 0 ? nullptr : row->entries[index].key;
}

int32_t FindRangeImageSubtype(const char* name)
{
    return FindRow(kRangeImages, name);
}

const TRangeImageRow* RangeImageRow(int32_t subtype)
{
    return RowAt(kRangeImages, subtype);
}

int32_t RangeImageWeatherSubtype()
{
    return kWeatherImageRow;
}

int32_t SelectRangeImage(int32_t subtype, float value, int32_t variant)
{
    const TRangeImageRow* row = RangeImageRow(subtype);
    if (!row)
        return -1;
    const int32_t index = FirstCovering(*row, value);
    // The first entry is kept when no variant is asked for or when the variant would run past the
    // row.
    if (index < 0 || variant <= 0 || index + variant >= row->count)
        return index;
    // Each entry stepped over has to share the first one's bound, so a variant cannot slip into
    // another value's picture. WEATHER 1 with variant 1 moves from entry 2 to entry 3, the night
    // snow; with variant 2 it meets the fog's bound and stays at 2.
    for (int32_t k = 1; k <= variant; ++k)
        if (row->entries[index + k].bound != row->entries[index].bound)
            return index;
    return index + variant;
}

bool IsNightHour(int32_t hour)
{
    // Hours 7 to 20 are day, both included; 21 to 23 and 0 to 6 are night.
    return hour < 7 || hour > 20;
}
