// The entity kinds and the entities' other name tables: the code every entity carries (its
// script's ENT_TYPE), named by the rules' entity-kind table (g_EntityKindNames); the weapons, the
// formations with their slot offsets, the unit types (the arms' names), the sides and the
// magnitudes. Names from data files are looked up here without regard to case; a name the table
// does not hold gives -1 (magnitudes: MEDIUM). Kinds 2, 3 and 4 are the unit kinds.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"

#include <cstdint>
#include <string>

struct TItfDeployGraph;

struct TNameArray;

enum EEntKind : int32_t
{
    ENT_UNKNOWN = 0,
    ENT_GROUP = 1,
    ENT_DIVISION = 2,
    ENT_REGIMENT = 3,
    ENT_BATTALION = 4,
    ENT_CITY = 5,
    ENT_TOWN = 6,
    ENT_VILLAGE = 7,
    ENT_BRIDGE_LIGHT = 8,
    ENT_BRIDGE_HEAVY = 9,
    ENT_CROSSROAD = 10,
    ENT_HEADQUARTER = 11,
    ENT_BASE = 12,
    ENT_ARSENAL = 13,
    ENT_SUPPLY_DEPOT = 14,
    ENT_AIRFIELD = 15,
    ENT_BUNKER = 16,
    ENT_MINEFIELD = 17,
    ENT_AIRGROUP = 18,
    ENT_SUPPLY_PARCEL = 19,
    ENT_EXPLORER = 20,
};

inline constexpr int32_t kEntKindCount = 21;
inline constexpr int32_t kFormationCount = 7;
inline constexpr int32_t kUnitTypeCount = 13;

enum EFormation : int32_t
{
    FORMATION_VANGUARD = 0,
    FORMATION_DEFENSE = 1,
    FORMATION_OFFENSE = 2,
    FORMATION_AHEAD = 3,
    FORMATION_SQUARE = 4,
    FORMATION_SUPPORT = 5,
    FORMATION_CUSTOM = 6,
};

// The kind's name ("UNKNOWN" .. "EXPLORER"); null outside the table.
const char* EntKindName(int32_t kind);
// The kind of a name, any case; -1 for a name the table does not hold.
int32_t EntKindFromName(const char* name);
// Divisions, regiments and battalions.
inline bool IsUnitKind(int32_t kind)
{
    return kind >= ENT_DIVISION && kind <= ENT_BATTALION;
}

// A unit's number as English ordinal text: "1st", "2nd", "3rd", "4th", and "th" for every number
// whose last two digits are 11, 12 or 13 ("11th", "112th"); a negative number takes the suffix
// of its magnitude.
std::string OrdinalText(int32_t number);

// The code of the first name of a table equal to `name` in any case; -1 for none or null.
int32_t FindNameNoCase(const TNameArray& table, const char* name);
// "GUN_155" 0 .. "BOMB" 11, any case; -1 when none.
int32_t WeaponTypeFromName(const char* name);
// "VANGUARD" 0 .. "CUSTOM" 6, any case; -1 when none.
int32_t FormationFromName(const char* name);
// The translated text of a formation's name; "<INVALID>" outside 0..6 or without a translation.
const char* FormationDisplayName(int32_t formation);
// The unit type (0..12) whose name key ("Artillery" .. "Garrison") equals the name's; -1 when none.
int32_t UnitTypeFromName(const char* name);
// The name key of a unit type; the key of "<INVALID>" outside 0..12.
TNameKey UnitTypeName(int32_t type);
// "Allies" 0, "Axis" 1, "Neutral" 2, any case; -1 when none.
int32_t SideFromNameNoCase(const char* name);
// "LOW" 0, "MEDIUM" 1, "HIGH" 2, any case; 1 for anything else.
int32_t MagnitudeFromName(const char* name);
// Where slot `slot` of a unit of `level` (4 battalion, 3 regiment, 2 division) stands in a
// formation (0..5), relative to its leader facing +x; (0, 0) for slot 0, any other level, a slot
// the level does not have, or a formation without a row.
TVec2 GetFormationSlotOffset(int32_t formation, int32_t slot, int32_t level);
// The deploy graph of a regiment of `members` battalions (held within 1..4) in `formation`: the
// leader's place and each battalion's slot, as a DEPLOY_GRAPH answer carries them.
void FillDeployGraph(int32_t formation, int32_t members, TItfDeployGraph& out);
