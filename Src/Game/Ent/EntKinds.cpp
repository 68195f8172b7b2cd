#include "Game/Ent/EntKinds.h"

#include <strings.h>

namespace
{
constexpr const char* kKindNames[kEntKindCount] = {
    "UNKNOWN",      "GROUP",        "DIVISION",     "REGIMENT",  "BATTALION",   "CITY",          "TOWN",
    "VILLAGE",      "BRIDGE_LIGHT", "BRIDGE_HEAVY", "CROSSROAD", "HEADQUARTER", "BASE",          "ARSENAL",
    "SUPPLY_DEPOT", "AIRFIELD",     "BUNKER",       "MINEFIELD", "AIRGROUP",    "SUPPLY_PARCEL", "EXPLORER",
};
} // namespace

const char* EntKindName(int32_t kind)
{
    return kind >= 0 && kind < kEntKindCount ? kKindNames[kind] : nullptr;
}

int32_t EntKindFromName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t kind = 0; kind < kEntKindCount; ++kind)
        if (strcasecmp(kKindNames[kind], name) == 0)
            return kind;
    return -1;
}
