/*
 * Gives rule codes their names and finds codes by name. The plain arrays are wrapped together with
 * their lengths and need no set-up, since the index is the code. The records in g_NameTables do
 * need it: InitNameTables must fill them from the source tables here before countries, arms or
 * interface keys are looked up. A failed lookup returns -1, 4, 41 or 6 depending on the function,
 * so a caller must test for the value that belongs to the one it calls.
 */
#include "Base/NameTables.h"

#include "Base/Color.h"
#include "Base/StringTables.h"

#include <cstring>
#include <iterator>
#include <strings.h>

namespace
{
constexpr const char* kEntityKinds[] = {
    "UNKNOWN",      "GROUP",        "DIVISION",     "REGIMENT",  "BATTALION",   "CITY",          "TOWN",
    "VILLAGE",      "BRIDGE_LIGHT", "BRIDGE_HEAVY", "CROSSROAD", "HEADQUARTER", "BASE",          "ARSENAL",
    "SUPPLY_DEPOT", "AIRFIELD",     "BUNKER",       "MINEFIELD", "AIRGROUP",    "SUPPLY_PARCEL", "EXPLORER"};
constexpr const char* kActivityStates[] = {"NONE",   "ATTACK",   "MOVE", "HOLDING", "FORTIFYING", "MINE",    "UNMINE",
                                           "REPAIR", "SABOTAGE", "FLEE", "BOMBING", "COVERING",   "BUILDING"};
constexpr const char* kRelations[] = {"FRIEND", "FOE", "NEUTRAL", "UNDEFINED"};
constexpr const char* kCommandLevels[] = {"DIV", "REG", "BAT"};
constexpr const char* kFormations[] = {"VANGUARD", "DEFENSE", "OFFENSE", "AHEAD", "SQUARE", "SUPPORT", "CUSTOM"};
constexpr const char* kTimeZoomModes[] = {"FIXED", "MANUAL", "AUTO"};
constexpr const char* kTerrainClasses[] = {"FL_PLAIN",       "FL_HILL", "FL_FOREST", "FL_DEEP_FOREST",
                                           "FL_RIVER_TRANS", "FL_CITY", "FL_NOTRANS"};
constexpr const char* kOrderTypes[] = {"COMMAND", "CHANGE_TIME_ZOOM", "START_BREAKTIME"};
// The position is the command code, so inserting a name shifts the codes after it. The size is
// fixed by kCommandCount: a surplus name fails to compile, but a missing one leaves a null at the
// end that Find would hand to strcmp.
constexpr const char* kCommands[kCommandCount] = {
    "NONE",
    "AIR_ATTACK",
    "ATTACK",
    "ATTACK_NOT_PURSUE",
    "ASSAULT",
    "ATTACK_RANGE",
    "MOVE",
    "MINE",
    "UNMINE",
    "STOP",
    "HOLD",
    "FORTIFY",
    "INST_HOLD",
    "INST_FORTIFY",
    "GROUP/UNGROUP",
    "CHANGE_COMMANDER",
    "REUNIFY",
    "DEPLOYMENT",
    "SET_MULTISEL",
    "CREATE_MULTISEL",
    "MOVE_FLEE",
    "FLEE",
    "MOVE_SABOTAGE",
    "SABOTAGE",
    "MOVE_REPAIR",
    "REPAIR",
    "ORIENTATE",
    "EXPLORER_SETROUTEPOINT",
    "DEPLOYEXPLORER",
    "CANCELEXPLORER",
    "STARTARTILLERYBOMBING",
    "ATTACKANY_STATIONARY",
    "COVER_UNIT",
    "BUILD_BRIDGE",
    "MODIFY_MOVE_COMM",
    "MODIFY_FLEE_POS",
    "INC_VALUE",
    "DEC_VALUE",
    "COMM_SET_VALUE",
    "TOGGLE_VALUE",
};
constexpr const char* kGoalTypes[] = {"ANNIHILATION", "SURRENDER", "POINTS"};
constexpr const char* kNotices[] = {"DAYTRANSITION_SUNRISE", "DAYTRANSITION_DAWN",  "NOTICE_REINFORCEMENTS",
                                    "NOTICE_CONQUER_ALLIES", "NOTICE_CONQUER_AXIS", "NOTICE_AIRGROUP_AVAILABLE"};
// Order follows ESide; the same texts serve SideFromName and, as keys, SideDisplayName.
constexpr const char* kSides[kSideCount] = {"Allies", "Axis", "Neutral"};

// N is deduced from the array, so the count follows when names are added. Only the pointer is
// kept, so the array must outlive the result.
template <size_t N> constexpr TNameArray Array(const char* const (&names)[N])
{
    return {names, static_cast<int32_t>(N)};
}

struct TCountrySource
{
    const char* code;
    const char* name;
    int32_t side;
};

// Code, display name and ESide value. "UNK" is a real entry at index 8 with the neutral side,
// distinct from the -1 of a failed lookup.
constexpr TCountrySource kCountries[kCountryCount] = {
    {"FRA", "France", 0}, {"GER", "Germany", 1}, {"GB", "Great Britain", 0},
    {"ITA", "Italy", 1},  {"JAP", "Japan", 1},   {"POL", "Polland", 0},
    {"RUS", "Russia", 0}, {"USA", "U.S.A.", 0},  {"UNK", "Unknown", 2},
};

// The first column becomes the lookup key, the second the name that GetArmName returns.
constexpr const char* kArms[kArmCount][2] = {
    {"ART", "Artillery"},
    {"ASS", "Assault"},
    {"ENG", "Engineer"},
    {"INF", "Infantry"},
    {"PAR", "Paratrooper"},
    {"SUP", "Support"},
    {"TNK", "Tank"},
    {"MOT", "MotoInfantry"},
    {"LTK", "LightTank"},
    {"HVYTNK", "HeavyTank"},
    {"SUPHVYTNK", "SuperHeavyTank"},
    {"MOTOART", "MotoArtillery"},
    {"GAR", "Garrison"},
};

// The first column is what WeatherFromName matches; the second becomes the sound key.
constexpr const char* kWeather[kAmbientWeatherCount][2] = {
    {"RAIN", "AMBIENT_WEATHER_RAIN"},     {"SNOW", "AMBIENT_WEATHER_SNOW"},   {"FOG", "AMBIENT_WEATHER_FOG"},
    {"CLOUDY", "AMBIENT_WEATHER_CLOUDY"}, {"CLEAR", "AMBIENT_WEATHER_CLEAR"},
};

// Gives N images the same texture block. N is deduced from both arrays, so a list whose length
// differs from the table's does not compile.
template <size_t N> void FillPairs(TImageKeyPair (&out)[N], const char* block, const char* const (&images)[N])
{
    for (size_t i = 0; i < N; ++i)
    {
        MakeNameKey(out[i].block, block);
        MakeNameKey(out[i].image, images[i]);
    }
}
} // namespace

const TNameArray g_EntityKindNames = Array(kEntityKinds);
const TNameArray g_ActivityStateNames = Array(kActivityStates);
const TNameArray g_RelationNames = Array(kRelations);
const TNameArray g_CommandLevelNames = Array(kCommandLevels);
const TNameArray g_FormationNames = Array(kFormations);
const TNameArray g_TimeZoomModeNames = Array(kTimeZoomModes);
const TNameArray g_TerrainClassNames = Array(kTerrainClasses);
const TNameArray g_OrderTypeNames = Array(kOrderTypes);
const TNameArray g_CommandNames = Array(kCommands);
const TNameArray g_GoalTypeNames = Array(kGoalTypes);
const TNameArray g_NoticeNames = Array(kNotices);
const TNameArray g_SideNames = Array(kSides);

TNameTables g_NameTables;

const char* TNameArray::Name(int32_t code) const
{
    // Both bounds are checked because failed lookups such as -1 or 41 may come back in as codes.
    return code >= 0 && code < count ? names[code] : kInvalidName;
}

int32_t TNameArray::Find(const char* name) const
{
    // A null name skips the loop and counts as not found.
    for (int32_t i = 0; name && i < count; ++i)
        if (std::strcmp(names[i], name) == 0)
            return i;
    return -1;
}

void InitNameTables()
{
    TNameTables& t = g_NameTables;
    // The initialisers follow the field order of TCountryInfo, so reordering its fields means
    // changing this line too.
    for (int32_t i = 0; i < kCountryCount; ++i)
        t.countries[i] = {kCountries[i].name, 0, MakeNameKey(kCountries[i].code), kCountries[i].side};
    for (int32_t i = 0; i < kArmCount; ++i)
        t.arms[i] = {kArms[i][1], 0, MakeNameKey(kArms[i][0])};
    // Running this again sets the sound handles back to -1.
    for (int32_t i = 0; i < kAmbientWeatherCount; ++i)
        t.ambientWeather[i] = {kWeather[i][0], 0, MakeNameKey(kWeather[i][1]), -1, 0};
    const char* airfields[] = {"AIRFIELD_ALLIES", "ALLIED_AIRFIELD", "AIRFIELD_AXIS"};
    for (int i = 0; i < 3; ++i)
        MakeNameKey(t.airfieldKeys[i], airfields[i]);
    // Slots 3 and 5 deliberately hold the same key; positions matter here, not distinct names.
    const char* panels[] = {"STATIC", "", "ARM", "PANEL_UNIT", "PHOTO", "PANEL_UNIT"};
    for (int i = 0; i < 6; ++i)
        MakeNameKey(t.unitPanelKeys[i], panels[i]);

    FillPairs(t.headerFaction, "PANEL_HEADER", {"HEADER_FACTION_ALLIES", "HEADER_FACTION_AXIS"});
    // Day and night alternate in the order of kWeather, so an image sits at 2 * weather + (night ?
    // 1 : 0): fog is 2, and its night image is entry 5.
    FillPairs(t.weather, "WEATHER",
              {"WEATHER_RAIN_DAY", "WEATHER_RAIN_NIGHT", "WEATHER_SNOW_DAY", "WEATHER_SNOW_NIGHT", "WEATHER_FOG_DAY",
               "WEATHER_FOG_NIGHT", "WEATHER_CLOUDY_DAY", "WEATHER_CLOUDY_NIGHT", "WEATHER_CLEAR_DAY",
               "WEATHER_CLEAR_NIGHT"});
    // Each flag has its own texture block, so FillPairs, which shares one block, does not fit.
    const char* flagBlocks[] = {"PANEL_UNIT_FLAG_GER", "PANEL_UNIT_FLAG_GB", "PANEL_UNIT_FLAG_USA"};
    const char* flagImages[] = {"PANELFLAG_GER", "PANELFLAG_GB", "PANELFLAG_USA"};
    for (int i = 0; i < 3; ++i)
    {
        MakeNameKey(t.unitFlags[i].block, flagBlocks[i]);
        MakeNameKey(t.unitFlags[i].image, flagImages[i]);
    }
    FillPairs(t.bridgeIcons, "PANEL_BRIDGE", {"ICON_BRIDGE_LIGHT", "ICON_BRIDGE_HEAVY"});
    FillPairs(t.cityIcons, "PANEL_CITY", {"ICON_CITY", "ICON_TOWN", "ICON_VILLAGE", "ICON_SUPPLYDEPOT"});
    // The repeated status images keep the later entries at their indices: returning is 4 and the
    // group texts are 5 to 7.
    FillPairs(t.airfieldStatus, "PANEL_AIRFIELD",
              {"STATUS_IDLE", "STATUS_IDLE", "STATUS_ATTACKING", "STATUS_ATTACKING", "STATUS_RETURNING", "TEXT_GROUP_1",
               "TEXT_GROUP_2", "TEXT_GROUP_3"});
    // Entries 0 to 9 are numbered images, "BREAK_MARK_0" to "BREAK_MARK_9"; entry 10 stands for
    // ten or more and entry 11 for no limit.
    for (int i = 0; i < 12; ++i)
    {
        MakeNameKey(t.breakMarks[i].block, "PANEL_HEADER");
        if (i < 10)
            MakeNumberedNameKey(t.breakMarks[i].image, "BREAK_MARK_", nullptr, 1, i);
        else
            MakeNameKey(t.breakMarks[i].image, i == 10 ? "BREAK_MARK_10PLUS" : "BREAK_MARK_NOLIMIT");
    }
    // Not-found images have even indices and found ones odd: the tank pair is 2 and 3.
    FillPairs(t.armFound, "PANEL_UNIT",
              {"ARM_ART_NOTFOUND", "ARM_ART_FOUND", "ARM_TNK_NOTFOUND", "ARM_TNK_FOUND", "ARM_ENG_NOTFOUND",
               "ARM_ENG_FOUND"});
    // Allies are even and Axis odd, so the Axis attack panel is 2 * 1 + 1 = 3.
    FillPairs(t.airfieldPanel, "PANEL_AIRFIELD",
              {"PANEL_TALLY_ALLIES", "PANEL_TALLY_AXIS", "PANEL_ATTACK_ALLIES", "PANEL_ATTACK_AXIS",
               "PANEL_SUPPLIES_ALLIES", "PANEL_SUPPLIES_AXIS", "PANEL_PARACHUTES_ALLIES", "PANEL_PARACHUTES_AXIS"});

    t.colors[0] = PackColorARGB(1.0f, 1.0f, 0.5f, 0.5f);
    t.colors[1] = PackColorARGB(1.0f, 0.88f, 0.66f, 0.5f);
    t.colors[2] = PackColorARGB(1.0f, 0.66f, 0.88f, 0.5f);
    t.colors[3] = PackColorARGB(1.0f, 0.5f, 1.0f, 0.5f);
}

int32_t SideFromName(const char* name)
{
    return g_SideNames.Find(name);
}

int32_t ParseTimeZoomMode(const char* name)
{
    const int32_t mode = g_TimeZoomModeNames.Find(name);
    // The miss value is 4, not the table's length of 3, and differs from the -1 of Find.
    return mode < 0 ? 4 : mode;
}

int32_t CommandFromName(const char* name)
{
    const int32_t code = g_CommandNames.Find(name);
    // Valid codes end at 39, so 41 lies outside the table and Name turns it into "<INVALID>".
    return code < 0 ? 41 : code;
}

int32_t WeatherFromName(const char* name)
{
    // Compares with the source table directly, so it works even before InitNameTables.
    for (int32_t i = 0; name && i < kAmbientWeatherCount; ++i)
        if (::strcasecmp(kWeather[i][0], name) == 0)
            return i;
    return 6;
}

int32_t CountryFromNameKey(const TNameKey& key)
{
    // Compares all 32 bytes, so the key must come from the makers: lower-case letters or stray
    // bytes after the text would prevent a match.
    for (int32_t i = 0; i < kCountryCount; ++i)
        if (std::memcmp(g_NameTables.countries[i].code.text, key.text, sizeof(key.text)) == 0)
            return i;
    return -1;
}

TNameKey GetCountryNameKey(int32_t index)
{
    return index >= 0 && index < kCountryCount ? g_NameTables.countries[index].code : MakeNameKey(kInvalidName);
}

int32_t GetCountrySide(int32_t index)
{
    return index >= 0 && index < kCountryCount ? g_NameTables.countries[index].side : -1;
}

int32_t ArmFromNameKey(const TNameKey& key)
{
    for (int32_t i = 0; i < kArmCount; ++i)
        if (NameKeyEquals(g_NameTables.arms[i].code, key))
            return i;
    return -1;
}

const char* GetArmName(int32_t index)
{
    // The pointer is null until InitNameTables has run; afterwards it refers to a literal and
    // needs no freeing.
    return index >= 0 && index < kArmCount ? g_NameTables.arms[index].name : kInvalidName;
}

const char* SideDisplayName(int32_t side)
{
    if (side < 0 || side >= kSideCount)
        return kInvalidName;
    // The key is upper-cased on the way, so side 0 is looked up as "ALLIES", not "Allies".
    const char* text = TranslateString(MakeNameKey(kSides[side]), nullptr);
    return text ? text : kInvalidName;
}
