// The static name tables of the rules: arrays of names indexed by code (entity kinds, activity
// states, relations, command levels, formations, time-zoom modes, terrain classes, order types,
// command codes, goal types, notices, sides) and record tables whose name keys are built once at
// start (countries, arms, ambient weather, airfield keys, unit-panel keys, interface images).
// Lookups compare names exactly (case-sensitive), return the first match, -1 when none; lookups
// by index give "<INVALID>" (or its key) past the table. Call InitNameTables once at start-up.
#pragma once

#include "Base/NameKey.h"

#include <cstdint>

enum ESide : int32_t
{
    SIDE_ALLIES = 0,
    SIDE_AXIS = 1,
    SIDE_NEUTRAL = 2,
};

inline constexpr int32_t kSideCount = 3;
inline constexpr int32_t kCountryCount = 9;
inline constexpr int32_t kArmCount = 13;
inline constexpr int32_t kCommandCount = 40;
inline constexpr int32_t kAmbientWeatherCount = 5;
inline constexpr const char* kInvalidName = "<INVALID>";

// One plain array of names (index = code).
struct TNameArray
{
    const char* const* names;
    int32_t count;

    // The name of a code, or "<INVALID>" outside the table.
    const char* Name(int32_t code) const;
    // The code of the first exact match, or -1.
    int32_t Find(const char* name) const;
};

extern const TNameArray g_EntityKindNames;
extern const TNameArray g_ActivityStateNames;
extern const TNameArray g_RelationNames;
extern const TNameArray g_CommandLevelNames;
extern const TNameArray g_FormationNames;
extern const TNameArray g_TimeZoomModeNames;
extern const TNameArray g_TerrainClassNames;
extern const TNameArray g_OrderTypeNames;
extern const TNameArray g_CommandNames;
extern const TNameArray g_GoalTypeNames;
extern const TNameArray g_NoticeNames;
extern const TNameArray g_SideNames;

struct TCountryInfo
{
    const char* name;
    uint32_t reserved;
    TNameKey code;
    int32_t side;
};

struct TArmInfo
{
    const char* name;
    uint32_t reserved;
    TNameKey code;
};

struct TAmbientWeather
{
    const char* weather;
    uint32_t reserved;
    TNameKey soundKey;
    int32_t soundHandle; // -1 until the sound manager plays it
    uint32_t reserved2;
};

// An interface image: its texture block and its picture.
struct TImageKeyPair
{
    TNameKey block;
    TNameKey image;
};

struct TNameTables
{
    TCountryInfo countries[kCountryCount];
    TArmInfo arms[kArmCount];
    TAmbientWeather ambientWeather[kAmbientWeatherCount];
    TNameKey airfieldKeys[3];
    TNameKey unitPanelKeys[6];
    TImageKeyPair headerFaction[2];
    TImageKeyPair weather[10];
    TImageKeyPair unitFlags[3];
    TImageKeyPair bridgeIcons[2];
    TImageKeyPair cityIcons[4];
    TImageKeyPair airfieldStatus[8];
    TImageKeyPair breakMarks[12];
    TImageKeyPair armFound[6];
    TImageKeyPair airfieldPanel[8];
    uint32_t colors[4];
};

// The record tables, filled by InitNameTables.
extern TNameTables g_NameTables;
// Builds the record tables' keys; safe to call more than once.
void InitNameTables();

// "Allies" 0, "Axis" 1, "Neutral" 2 (exact); -1 when none.
int32_t SideFromName(const char* name);
// 0 FIXED, 1 MANUAL, 2 AUTO; 4 when the name is none of them.
int32_t ParseTimeZoomMode(const char* name);
// The command code of a name; 41 when none.
int32_t CommandFromName(const char* name);
// The weather index of a name: 0 RAIN, 1 SNOW, 2 FOG, 3 CLOUDY, 4 CLEAR, in any case (data files
// spell them freely); 6 when none.
int32_t WeatherFromName(const char* name);
// Index of the country whose code equals key (all 32 bytes); -1 when none.
int32_t CountryFromNameKey(const TNameKey& key);
// The country's code; the key of "<INVALID>" past the table.
TNameKey GetCountryNameKey(int32_t index);
// The country's side; -1 past the table.
int32_t GetCountrySide(int32_t index);
// Index of the arm whose code equals key; -1 when none.
int32_t ArmFromNameKey(const TNameKey& key);
// The arm's display name; "<INVALID>" past the table.
const char* GetArmName(int32_t index);
// The side's name through the string tables; "<INVALID>" for 3 or more or no translation.
const char* SideDisplayName(int32_t side);
