// The entity kinds: the code every entity carries (its script's ENT_TYPE), named by the rules'
// entity-kind table (g_EntityKindNames), looked up here without regard to case. Kinds 2, 3 and
// 4 are the unit kinds.
#pragma once

#include <cstdint>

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

// The kind's name ("UNKNOWN" .. "EXPLORER"); null outside the table.
const char* EntKindName(int32_t kind);
// The kind of a name, any case; -1 for a name the table does not hold.
int32_t EntKindFromName(const char* name);
// Divisions, regiments and battalions.
inline bool IsUnitKind(int32_t kind)
{
    return kind >= ENT_DIVISION && kind <= ENT_BATTALION;
}
