#include "Interface/ItfNames.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <strings.h>

namespace
{
constexpr const char* kInvalidName = "<INVALID>";

constexpr const char* kAlignNames[kItfAlignCount] = {
    "LEFT_TOP",     "MIDDLE_TOP",  "RIGHT_TOP",     "LEFT_MIDDLE",  "MIDDLE_MIDDLE",
    "RIGHT_MIDDLE", "LEFT_BOTTOM", "MIDDLE_BOTTOM", "RIGHT_BOTTOM",
};

constexpr const char* kCommandNames[kItfCommandCount] = {
    "NONE",
    "SET_GROUP",
    "NOTIF_RADIO_BUTTON_ON",
    "SET_RADIO_BUTTON_OFF",
    "SET_MAX",
    "SET_FOCUS",
    "NOLONGER_ELITE_KEY_RECEIVER",
    "REQUEST_DATA",
    "ATTACK",
    "ASSAULT",
    "MOVE",
    "STOP",
    "HOLD",
    "FORTIFY",
    "GROUP_UNGROUP",
    "CHANGE_COMMANDER",
    "MINE",
    "SELECT",
    "REUNIFY",
    "SABOTAGE",
    "REPAIR",
    "EXPLORER_SETROUTE",
    "EXPLORER_DEPLOY",
    "ARTILLERY_BOMB",
    "ARTILLERY_DEFEND",
    "ARTILLERY_COVER",
    "FLEE",
    "BUILD_BRIDGE",
    "DEPLOY_SQUARE",
    "DEPLOY_DEFENSE",
    "DEPLOY_OFFENSE",
    "DEPLOY_COLUMN",
    "DEPLOY_VANGUARD",
    "DEPLOY_SUPPORT",
    "CLOSE",
    "TOGGLE_LAYER_ROADS",
    "TOGGLE_LAYER_SUPPLIES",
    "TOGGLE_LAYER_DOMINATION",
    "TOGGLE_DOMINATION_FRONTIER",
    "LAUNCH",
    "TIME_UP",
    "TIME_DOWN",
    "TOGGLE_PERIODIC",
    "TOGGLE_CYCLIC",
    "TOGGLE_LAUNCHPARATROOPERS",
    "TOGGLE_PARATROOPER_1",
    "TOGGLE_PARATROOPER_2",
    "TOGGLE_PARATROOPER_3",
    "TOGGLE_PARATROOPER_4",
    "TOGGLE_PARATROOPER_5",
    "TOGGLE_PARATROOPER_6",
    "TOGGLE_MISSION_ATTACK",
    "TOGGLE_MISSION_SUPPLIES",
    "TOGGLE_MISSION_PARATROOPERS",
    "FIGHTERS_UP",
    "FIGHTERS_DOWN",
    "FIGHTERS_MAX",
    "FIGHTERS_MIN",
    "BOMBERS_UP",
    "BOMBERS_DOWN",
    "BOMBERS_MAX",
    "BOMBERS_MIN",
    "TRANSPORTERS_UP",
    "TRANSPORTERS_DOWN",
    "TRANSPORTERS_MAX",
    "TRANSPORTERS_MIN",
    "SELECT_SUPPLYMISSION",
    "SELECT_ATTACKMISSION",
    "SELECT_PARACHUTEMISSION",
    "TOGGLE_SHOWALLUNITSRADIUS",
    "TOGGLE_SHOWCOMMRADIUS",
    "TOGGLE_SHOWUNITATTACK",
    "TOGGLE_SHOWBRIDGES",
    "TOGGLE_SHOWCITIES",
    "TOGGLE_SHOWROADS",
    "TOGGLE_SHOWRIVERS",
    "TOGGLE_SHOWMINEFIELDS",
    "TOGGLE_SHOWMOVIES",
    "TOGGLE_SHOWROUTES",
    "TOGGLE_SHOWBUNKERS",
    "TOGGLE_SHOWSCREENMARKERS",
    "TOGGLE_SHOWUNITINFOICONS",
    "TOGGLE_SHOWEXPLORERROUTE",
    "TOGGLE_SHOW_SIMPLE_TERRAIN",
    "TOGGLE_SHOWENTNAMES",
    "TOGGLE_SUPPLYACCESIBILITY",
    "TOGGLE_SHOWTACTICMAP",
    "TOGGLE_SHOWDOMINATIONMAP",
    "TOGGLE_SOUND",
    "TOGGLE_SHOWTABLEBORDER",
    "TOGGLE_MINIMAP",
    "TOGGLE_WEATHER",
    "TOGGLE_ALLIEDENEMY",
    "TOGGLE_AXISENEMY",
    "TOGGLE_SHOW3DMODELS",
    "TOGGLE_SHADOWS",
    "TOGGLE_OPENCLOSE",
    "TOGGLE_FX",
    "TOGGLE_FORESTS",
    "TOGGLE_FXWEATHER",
    "SELECT_AIRFIELD",
    "TOGGLE_NATO_MODELS",
    "SHOW_SAVELOAD_WINDOW",
    "INC_TIMEZOOM",
    "DEC_TIMEZOOM",
    "TOGGLE_PAUSE",
    "SCORE_DETAIL",
    "START_BREAKTIME",
    "PLAY_SINGLEPLAYER",
    "PLAY_MULTIPLAYER_CREATING",
    "PLAY_MULTIPLAYER_JOINING",
    "GO_SETTINGS",
    "GO_LOADGAME",
    "GO_QUICKLOADGAME",
    "GO_BATTLE_EDITOR",
    "GO_PLAYER_SETUP",
    "GO_CREDITS",
    "EXIT",
    "CONTINUE",
    "BACK",
    "APPLY",
    "DETAIL_TOGGLE_PARTICLES",
    "DETAIL_TOGGLE_SHADOWS",
    "DETAIL_TOGGLE_ROADS",
    "DETAIL_TOGGLE_FOG",
    "DETAIL_TOGGLE_GAMETABLE",
    "DETAIL_TOGGLE_DETAILED_CITIES",
    "DETAIL_TOGGLE_3DMODELS",
    "DETAIL_TOGGLE_NATOSYMBOLS",
    "DETAIL_TOGGLE_PERMANENT_CORPSES",
    "DETAIL_SET_MULTISAMPLING",
    "DETAIL_SET_TERRAIN",
    "DETAIL_SET_FORESTSDENSITY",
    "SET_MOUSE_SPEED",
    "DETAIL_SET_QUALITY_LOW",
    "DETAIL_SET_QUALITY_MED",
    "DETAIL_SET_QUALITY_HIGH",
    "SET_FXSOUND_VOLUME",
    "SET_MUSIC_VOLUME",
    "SET_MULTIPLAYER_DELAY",
    "TOGGLE_FACTION",
    "TOGGLE_ALLOWTIMEOUTS",
    "CHANGE_TEXT",
    "CHANGE_POS",
    "SELECT_ITEM",
    "LIST_UP",
    "LIST_DOWN",
    "LIST_UP_WHEEL",
    "LIST_DOWN_WHEEL",
    "SWAP_ITEMS",
    "SORT_NAME",
    "SORT_SIZE",
    "SORT_FAVOURITE",
    "SORT_ONLINE",
    "SORT_AUTHOR",
    "SET_GAME_PASSWORD",
    "SET_GAME_NAME",
    "LISTITEM_CLICK",
    "LISTITEM_DOUBLECLICK",
    "LIST_ADDITEM",
    "SET_PLAYERFACTION_ALLIES",
    "SET_PLAYERFACTION_AXIS",
    "SET_SERVER1",
    "SET_SERVER2",
    "SET_SERVER3",
    "SET_SERVER4",
    "SET_SERVER5",
    "SET_SERVER6",
    "SET_TIME_AUTO_25",
    "SET_TIME_AUTO_50",
    "SET_TIME_AUTO_100",
    "SET_TIME_MANUAL_25",
    "SET_TIME_MANUAL_50",
    "SET_TIME_MANUAL_75",
    "SET_TIME_FIXED_25",
    "SET_TIME_FIXED_50",
    "SET_TIME_FIXED_75",
    "SET_TIME_FIXED_100",
    "SET_TIME_FIXED_200",
    "SET_TIME_OUTS",
    "SET_AFFECT_WEATHER",
    "SET_AFFECT_SUPPLIES",
    "SET_FOG_OF_WAR",
    "SET_DIFFICULTY_EASY",
    "SET_DIFFICULTY_MEDIUM",
    "SET_DIFFICULTY_HARD",
    "TOGGLE_GARRISON_MODE",
    "TOGGLE_PARATROOPER_MODE",
    "TOGGLE_OBJECTIVELINES",
    "SET_USER_NAME",
    "SET_USER_PASSWORD",
    "SET_USER_NICK",
    "SET_SAVEGAME_NAME",
    "SET_EDITTEXT",
    "SET_CHECKBOX",
    "DELETE",
    "CREATE_BASE",
    "ACTIVATE",
    "DEACTIVATE",
    "DISABLE",
    "QUIT",
    "CANCEL",
    "YES",
    "NO",
    "OK",
    "SAVE",
    "LOAD",
    "ENTER",
    "CANCEL_TEXT_ENTRY",
    "INVALID",
};

struct TDataIdRow
{
    const char* name;
    int32_t kind;
};

constexpr TDataIdRow kDataIds[kItfDataIdCount] = {
    {"NAME", 5},
    {"NAME_GROUP_MULTISEL", 5},
    {"NAME_NUM", 5},
    {"OFFICER", 5},
    {"NUM_UNITS", 3},
    {"NUM_UNITS_PERC", 2},
    {"MAX_UNITS", 3},
    {"UNITS_PROPORTION_STR", 5},
    {"ARM", 1},
    {"FACTION", 1},
    {"COUNTRY", 1},
    {"PHOTO", 5},
    {"COMMAND", 5},
    {"DEPLOYMENT", 5},
    {"DEPLOY_GRAPH", 4},
    {"DEPLOY_DIST", 2},
    {"DEPLOY_TYPE", 1},
    {"EFECTIVENESS_PERC", 2},
    {"VELOCITY_PERC", 2},
    {"SUPPLYRATE_PERC", 2},
    {"SUPPLIES_PERC", 2},
    {"PLAYERFACTION", 3},
    {"BATTLEMESSAGE", 5},
    {"WEATHER", 3},
    {"OFFENSIVE_FACTION", 5},
    {"END_GAME_REMAINING_TIME", 5},
    {"SCORE_OBJETIVE", 3},
    {"SCORE_CURRENT", 3},
    {"SUPPLIES_REMAININGTIME", 5},
    {"SUPPLIES_DATA", 5},
    {"SUPPLIED_STR", 5},
    {"NUM_BATTALIONS", 5},
    {"CHILDSHAVE_ARTILLERY", 0},
    {"CHILDSHAVE_TANKS", 0},
    {"CHILDSHAVE_ENGINEERS", 0},
    {"WEAPON_1_NAME", 5},
    {"WEAPON_2_NAME", 5},
    {"WEAPON_1_RANGE", 5},
    {"WEAPON_2_RANGE", 5},
    {"WEAPON_1_DAMAGE", 5},
    {"WEAPON_2_DAMAGE", 5},
    {"WEAPON_1_AP", 5},
    {"WEAPON_2_AP", 5},
    {"SPEED_STR", 5},
    {"DISPLAY_NAME", 5},
    {"DISPLAY_NAME_DETAIL", 5},
    {"DEPLOY_SQUARE", 0},
    {"DEPLOY_COLUMN", 0},
    {"DEPLOY_DEFENSE", 0},
    {"DEPLOY_VANGUARD", 0},
    {"DEPLOY_OFFENSIVE", 0},
    {"DEPLOY_SUPPORT", 0},
    {"MONTH", 3},
    {"MONTHDAY", 3},
    {"YEAR", 3},
    {"HOUR_DIGIT_UNDS", 3},
    {"HOUR_DIGIT_DECS", 3},
    {"MINUTE_DIGIT_UNDS", 3},
    {"MINUTE_DIGIT_DECS", 3},
    {"SECOND_DIGIT_UNDS", 3},
    {"SECOND_DIGIT_DECS", 3},
    {"CURSORLATITUDE_STR", 5},
    {"CURSORLONGITUDE_STR", 5},
    {"BATTLEMESSAGE_OUT", 3},
    {"HISTORYMESSAGES", 6},
    {"LASTLOGENTRYTIME", 3},
    {"LAUNCHTIME_HOURS", 5},
    {"LAUNCHTIME_MINS", 5},
    {"PERIODICLAUNCH", 0},
    {"CYCLICLAUNCH", 0},
    {"ENTTYPE", 3},
    {"CITYNAME", 5},
    {"DENSITY", 2},
    {"NUMFIGHTERS", 3},
    {"NUMFIGHTERS_REMAINING", 3},
    {"NUMFIGHTERS_ASSIGNED", 3},
    {"NUMBOMBERS", 3},
    {"NUMBOMBERS_REMAINING", 3},
    {"NUMBOMBERS_ASSIGNED", 3},
    {"NUMTRANSPORTERS", 3},
    {"NUMTRANSPORTERS_REMAINING", 3},
    {"NUMTRANSPORTERS_ASSIGNED", 3},
    {"STATE", 3},
    {"AIRGROUP_ID", 3},
    {"REMAININGTIME_HOURS", 5},
    {"REMAININGTIME_MINS", 5},
    {"HEALTH_PERC", 2},
    {"LAUNCHPARATROOPERS", 0},
    {"MISSION_ATTACK", 0},
    {"MISSION_SUPPLIES", 0},
    {"MISSION_PARATROOPERS", 0},
    {"SCORE_ALLIES", 3},
    {"SCORE_AXIS", 3},
    {"SCORE_ALLIES_INFANTRY", 5},
    {"SCORE_ALLIES_ARTILLERY", 5},
    {"SCORE_ALLIES_TANKS", 5},
    {"SCORE_AXIS_INFANTRY", 5},
    {"SCORE_AXIS_ARTILLERY", 5},
    {"SCORE_AXIS_TANKS", 5},
    {"SCORE_ALLIES_CITIES", 3},
    {"SCORE_ALLIES_TOWNS", 3},
    {"SCORE_ALLIES_VILLAGES", 3},
    {"SCORE_AXIS_CITIES", 3},
    {"SCORE_AXIS_TOWNS", 3},
    {"SCORE_AXIS_VILLAGES", 3},
    {"SCORE_ALLIES_CITIES_PROP", 5},
    {"SCORE_ALLIES_TOWNS_PROP", 5},
    {"SCORE_ALLIES_VILLAGES_PROP", 5},
    {"SCORE_AXIS_CITIES_PROP", 5},
    {"SCORE_AXIS_TOWNS_PROP", 5},
    {"SCORE_AXIS_VILLAGES_PROP", 5},
    {"SCORE_ALLIES_DIRECT_VICTORY", 3},
    {"SCORE_AXIS_DIRECT_VICTORY", 3},
    {"TOTALSUPPLIES", 3},
    {"AIRGROUPSUPPLIES", 3},
    {"TOTALBOMBS", 3},
    {"AIRGROUPBOMBS", 3},
    {"TOTALPARATROOPERS", 3},
    {"AIRGROUPPARATROOPERS", 3},
    {"PARACHUTENAME_1", 5},
    {"PARACHUTENAME_2", 5},
    {"PARACHUTENAME_3", 5},
    {"PARACHUTENAME_4", 5},
    {"PARACHUTENAME_5", 5},
    {"PARACHUTENAME_6", 5},
    {"PARACHUTE_USED_1", 0},
    {"PARACHUTE_USED_2", 0},
    {"PARACHUTE_USED_3", 0},
    {"PARACHUTE_USED_4", 0},
    {"PARACHUTE_USED_5", 0},
    {"PARACHUTE_USED_6", 0},
    {"PARACHUTE_NAME_1", 5},
    {"PARACHUTE_NAME_2", 5},
    {"PARACHUTE_NAME_3", 5},
    {"PARACHUTE_NAME_4", 5},
    {"PARACHUTE_NAME_5", 5},
    {"PARACHUTE_NAME_6", 5},
    {"GROUP_NAME", 5},
    {"SHOWALLUNITSRADIUS", 0},
    {"SHOWCOMMRADIUS", 0},
    {"SHOWDOMINATIONFRONTIER", 0},
    {"SHOWBRIDGES", 0},
    {"SHOWCITIES", 0},
    {"SHOWROADS", 0},
    {"SHOWRIVERS", 0},
    {"SHOWMINEFIELDS", 0},
    {"SHOWMOVIES", 0},
    {"SHOWROUTES", 0},
    {"SHOWBUNKERS", 0},
    {"SHOWSCREENMARKERS", 0},
    {"SHOWUNITINFOICONS", 0},
    {"SHOWEXPLORERROUTE", 0},
    {"SHOW_SIMPLE_TERRAIN", 0},
    {"SHOWENTNAMES", 0},
    {"SHOWSUPPLYACCESS", 0},
    {"SHOWTACTICMAP", 0},
    {"SHOWDOMINATIONMAP", 0},
    {"SOUND", 0},
    {"SHOWTABLEBORDER", 0},
    {"SHOWMINIMAP", 0},
    {"USE_WEATHER", 0},
    {"SHOWALLIEDENEMY", 0},
    {"SHOWAXISENEMY", 0},
    {"SHOW3DMODELS", 0},
    {"SHOWSHADOWS", 0},
    {"SHOWFX", 0},
    {"SHOWFORESTS", 0},
    {"SHOWFXWEATHER", 0},
    {"NATO_MODELS", 0},
    {"IN_SAVELOAD_WINDOW", 0},
    {"TIMEZOOM", 5},
    {"BATTLE_NAME", 5},
    {"BATTLE_INTRO_TEXT", 5},
    {"PLAYERFACTION_ALLIES", 0},
    {"PLAYERFACTION_AXIS", 0},
    {"BREAKTIME_USESLEFT", 3},
    {"PAUSED", 0},
    {"DETAIL_MULTISAMPLING", 5},
    {"DETAIL_PARTICLES", 0},
    {"DETAIL_SHADOWS", 0},
    {"DETAIL_FORESTSDENSITY", 2},
    {"DETAIL_ROADS", 0},
    {"DETAIL_TERRAIN", 3},
    {"DETAIL_FOG", 0},
    {"DETAIL_GAMETABLE", 0},
    {"DETAIL_DETAILED_CITIES", 0},
    {"DETAIL_3DMODELS", 0},
    {"DETAIL_NATOSYMBOLS", 0},
    {"DETAIL_PERMANENT_CORPSES", 0},
    {"MOUSE_SPEED", 2},
    {"FXSOUND_VOLUME", 2},
    {"MUSIC_VOLUME", 2},
    {"GLOBAL_QUALITY_LOW", 0},
    {"GLOBAL_QUALITY_MED", 0},
    {"GLOBAL_QUALITY_HIGH", 0},
    {"GAME_NAME", 5},
    {"BATTLE_FILE", 5},
    {"PING", 2},
    {"PLAYERS_LEFT", 3},
    {"DELAY", 3},
    {"ALLOWTIMEOUTS", 0},
    {"SELECTED_UNITS", 3},
    {"CHAT_TEXT", 5},
    {"TIME_AUTO_25", 0},
    {"TIME_AUTO_50", 0},
    {"TIME_AUTO_100", 0},
    {"TIME_MANUAL_25", 0},
    {"TIME_MANUAL_50", 0},
    {"TIME_MANUAL_75", 0},
    {"TIME_FIXED_25", 0},
    {"TIME_FIXED_50", 0},
    {"TIME_FIXED_75", 0},
    {"TIME_FIXED_100", 0},
    {"TIME_FIXED_200", 0},
    {"TIME_OUTS", 0},
    {"AFFECT_WEATHER", 0},
    {"AFFECT_SUPPLIES", 0},
    {"FOG_OF_WAR", 0},
    {"DIFFICULTY_EASY", 0},
    {"DIFFICULTY_MEDIUM", 0},
    {"DIFFICULTY_HARD", 0},
    {"INITIALDEPLOY_TIME", 5},
    {"GARRISON_MODE", 0},
    {"GARRISONS_LEFT", 5},
    {"PARATROOPERS_MODE", 0},
    {"PARATROOPERS_LEFT", 5},
    {"INITIAL_DATE", 5},
    {"INITIAL_TIMEOUTS", 5},
    {"SHOW_OBJECTIVELINES", 0},
    {"INITIAL_TARGET_SCORE", 5},
    {"INITIAL_DEADLINE", 5},
    {"USER_NAME", 5},
    {"USER_PASSWORD", 5},
    {"USER_NICK", 5},
    {"NUM_FIGHTERS_ALLIES_STR", 5},
    {"NUM_BOMBERS_ALLIES_STR", 5},
    {"NUM_TRANSPORTERS_ALLIES_STR", 5},
    {"NUM_FIGHTERS_AXIS_STR", 5},
    {"NUM_BOMBERS_AXIS_STR", 5},
    {"NUM_TRANSPORTERS_AXIS_STR", 5},
    {"ENEMY_NUM_DIVISIONS_STR", 5},
    {"ENEMY_NUM_REGIMENTS_STR", 5},
    {"ENEMY_NUM_BATTALIONS_STR", 5},
    {"GAME_SPEED", 5},
    {"GAME_NAME", 5},
    {"USE_SERVER1", 0},
    {"USE_SERVER2", 0},
    {"USE_SERVER3", 0},
    {"USE_SERVER4", 0},
    {"USE_SERVER5", 0},
    {"USE_SERVER6", 0},
    {"INFO_TEXT", 5},
    {"GET_EDITTEXT", 5},
    {"GET_CHECKBOX", 0},
    {"GET_VALUE_INT", 3},
    {"GET_VALUE_STR", 5},
};

constexpr const char* kEditStyles[] = {"NORMAL", "FILENAME"};
constexpr const char* kBarDirections[] = {"UP", "DOWN", "LEFT", "RIGHT"};

constexpr const char* kElemTypes[kItfElemTypeCount] = {
    "BAR",         "BUTTON",      "DEPLOY_GRAPH",    "IMAGE",
    "MINIMAP",     "TEXT",        "VALUE",           "RANGETEXT",
    "RANGEIMAGE",  "FADINGTEXT",  "MESSAGE_HISTORY", "CHECKBOX",
    "SLIDER",      "SCALE_GAUGE", "COMPASS",         "LIST",
    "CHAT_WINDOW", "EDIT_TEXT",   "RADIO_BUTTON",    "RADIO_BUTTONS_GROUP",
};

// Index of the first name equal to `name` ignoring case; -1 for none (and for null).
template <typename Row, typename NameOf> int32_t FindIn(const Row* rows, int32_t count, const char* name, NameOf nameOf)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        if (::strcasecmp(nameOf(rows[i]), name) == 0)
            return i;
    return -1;
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

const char* Plain(const char* name)
{
    return name;
}

template <typename Row, typename NameOf>
const char* NameAt(const Row* rows, int32_t count, int32_t index, NameOf nameOf)
{
    return index >= 0 && index < count ? nameOf(rows[index]) : kInvalidName;
}
} // namespace

int32_t FindAlignName(const char* name)
{
    return FindIn(kAlignNames, kItfAlignCount, name, Plain);
}

int32_t FindAlignNameOr10(const char* name)
{
    const int32_t value = FindAlignName(name);
    return value < 0 ? 10 : value;
}

const char* AlignName(int32_t value)
{
    return NameAt(kAlignNames, kItfAlignCount, value, Plain);
}

int32_t FindItfCommand(const char* name)
{
    return FindIn(kCommandNames, kItfCommandCount, name, Plain);
}

const char* ItfCommandName(int32_t id)
{
    return NameAt(kCommandNames, kItfCommandCount, id, Plain);
}

int32_t FindDataId(const char* name)
{
    return FindIn(kDataIds, kItfDataIdCount, name, [](const TDataIdRow& row) { return row.name; });
}

const char* DataIdName(int32_t id)
{
    return NameAt(kDataIds, kItfDataIdCount, id, [](const TDataIdRow& row) { return row.name; });
}

int32_t DataIdKind(int32_t id)
{
    return id >= 0 && id < kItfDataIdCount ? kDataIds[id].kind : -1;
}

int32_t FindEditStyle(const char* name)
{
    const int32_t style = FindIn(kEditStyles, 2, name, Plain);
    return style < 0 ? 0 : style;
}

int32_t FindBarDirection(const char* name)
{
    return FindIn(kBarDirections, 4, name, Plain);
}

int32_t FindItfElemType(const char* name)
{
    return FindIn(kElemTypes, kItfElemTypeCount, name, Plain);
}

const char* ItfElemTypeName(int32_t index)
{
    return NameAt(kElemTypes, kItfElemTypeCount, index, Plain);
}

int32_t ItfSaturatingAdd(int32_t a, int32_t b)
{
    return ClampToInt32(int64_t{a} + int64_t{b});
}

int32_t ItfScaledPosition(int32_t size, float fraction)
{
    const double scaled = std::trunc(static_cast<double>(size) * static_cast<double>(fraction));
    if (std::isnan(scaled))
        return 0;
    return static_cast<int32_t>(std::clamp(scaled, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

TPointI ItfAlignedPosition(const TPointI& origin, const TPointI& parentSize, const TPointI& rel, int32_t align,
                           int32_t anchor, const TPointI& size)
{
    int64_t x = origin.x;
    int64_t y = origin.y;
    if (align >= 0 && align < kItfAlignCount)
    {
        const int32_t column = align % 3;
        const int32_t row = align / 3;
        x += column == 0   ? int64_t{rel.x}
             : column == 1 ? parentSize.x / 2 + int64_t{rel.x}
                           : int64_t{parentSize.x} - rel.x;
        y += row == 0 ? int64_t{rel.y} : row == 1 ? parentSize.y / 2 + int64_t{rel.y} : int64_t{parentSize.y} - rel.y;
    }
    if (anchor >= 1 && anchor < kItfAlignCount)
    {
        const int32_t column = anchor % 3;
        const int32_t row = anchor / 3;
        x -= column == 1 ? size.x / 2 : column == 2 ? int64_t{size.x} : 0;
        y -= row == 1 ? size.y / 2 : row == 2 ? int64_t{size.y} : 0;
    }
    return {ClampToInt32(x), ClampToInt32(y)};
}
