/*
 * Converts between the names and the codes of kinds, weapons, formations, sides, unit types and
 * magnitudes, and works out where a formation places its members. Most lookups from a name share
 * one case-insensitive table search, whose result is the index in the table, or -1. Formation
 * offsets come from a constant table: a slot and a level pick a pair, which is scaled by the row's
 * spacing. The deployment graph is filled from the same offsets.
 */
#include "Game/Ent/EntKinds.h"

#include "Base/NameTables.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Interface/DeployGraphLayout.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace
{
constexpr const char* kMagnitudes[] = {"LOW", "MEDIUM", "HIGH"};
constexpr int32_t kMediumMagnitude = 1;

// A formation's row: the spacing and its six offset pairs (pairs 1-3 battalions, 4-5 regiments,
// 6 the division).
struct TFormationRow
{
    float spacing;
    TVec2 pairs[6];
};

constexpr TFormationRow kFormationRows[6] = {
    {275.0f, {{-1, 0}, {-1, -1}, {-1, 1}, {-1, -0.5f}, {-1, 0.5f}, {-1, 0}}},
    {275.0f, {{-1, 0}, {-0.5f, -1}, {-0.5f, 1}, {-0.5f, -1}, {-0.5f, 1}, {-0.5f, 0}}},
    {275.0f, {{0, 0.5f}, {0, 1}, {0, -0.5f}, {0, 0.5f}, {0, -0.5f}, {0, 0.5f}}},
    {350.0f, {{0, -0.5f}, {0, 0.5f}, {0, -1}, {0, -0.5f}, {0, 0.5f}, {0, -0.5f}}},
    {250.0f, {{0, 1}, {-1, 0}, {-1, 1}, {0, 1}, {-1, 0}, {0, 1}}},
    {275.0f, {{1, 0}, {1, -1}, {1, 1}, {1, -0.5f}, {1, 0.5f}, {1, 0}}},
};

// The pair (1..6) of a slot at a level; 0 when it has none.
int32_t FormationPair(int32_t slot, int32_t level)
{
    // Slot 0 falls through to 0 at each level, so it stays at the origin and the other slots are
    // placed around it.
    if (level == ENT_BATTALION && slot >= 1 && slot <= 3)
        return slot;
    if (level == ENT_REGIMENT && slot >= 1 && slot <= 2)
        return 3 + slot;
    if (level == ENT_DIVISION && slot == 1)
        return 6;
    return 0;
}
} // namespace

std::string OrdinalText(int32_t number)
{
    // Widened before negation because the lowest int32_t has no positive counterpart in 32 bits.
    const int64_t magnitude = number < 0 ? -static_cast<int64_t>(number) : number;
    const int64_t lastTwo = magnitude % 100;
    const int64_t last = magnitude % 10;
    const char* suffix = "th";
    // 11 to 13 keep "th" whatever their last digit: 111 gives "111th", but 121 gives "121st".
    if (lastTwo < 11 || lastTwo > 13)
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    char text[24];
    std::snprintf(text, sizeof text, "%d%s", number, suffix);
    return text;
}

const char* EntKindName(int32_t kind)
{
    // A code out of range gives a null pointer, not a placeholder text, so callers must check
    // before printing it.
    return kind >= 0 && kind < kEntKindCount ? g_EntityKindNames.Name(kind) : nullptr;
}

int32_t FindNameNoCase(const TNameArray& table, const char* name)
{
    if (!name)
        return -1;
    // The order of the table matters: the index is the code, and the first of two equal names
    // wins.
    for (int32_t code = 0; code < table.count; ++code)
        if (strcasecmp(table.names[code], name) == 0)
            return code;
    return -1;
}

int32_t EntKindFromName(const char* name)
{
    return FindNameNoCase(g_EntityKindNames, name);
}

int32_t WeaponTypeFromName(const char* name)
{
    return FindNameNoCase(g_WeaponNames, name);
}

int32_t FormationFromName(const char* name)
{
    return FindNameNoCase(g_FormationNames, name);
}

const char* FormationDisplayName(int32_t formation)
{
    if (formation < 0 || formation >= kFormationCount)
        return kInvalidName;
    const char* text = TranslateString(MakeNameKey(g_FormationNames.Name(formation)), nullptr);
    return text ? text : kInvalidName;
}

int32_t UnitTypeFromName(const char* name)
{
    if (!name)
        return -1;
    const TNameKey key = MakeNameKey(name);
    for (int32_t type = 0; type < kUnitTypeCount; ++type)
        if (NameKeyEquals(UnitTypeName(type), key))
            return type;
    return -1;
}

TNameKey UnitTypeName(int32_t type)
{
    // The unit types are the arms, named by their display names ("Engineer", "Garrison").
    return MakeNameKey(type >= 0 && type < kUnitTypeCount ? GetArmName(type) : kInvalidName);
}

int32_t SideFromNameNoCase(const char* name)
{
    return FindNameNoCase(g_SideNames, name);
}

int32_t MagnitudeFromName(const char* name)
{
    static const TNameArray magnitudes = {kMagnitudes, 3};
    const int32_t magnitude = FindNameNoCase(magnitudes, name);
    // A null or unknown name counts as medium, so callers cannot tell it from a real "MEDIUM".
    return magnitude < 0 ? kMediumMagnitude : magnitude;
}

TVec2 GetFormationSlotOffset(int32_t formation, int32_t slot, int32_t level)
{
    const int32_t pair = FormationPair(slot, level);
    if (pair == 0 || formation < 0 || formation >= 6)
        return {0.0f, 0.0f};
    // Pairs are numbered from 1, hence the -1. Formation 1, slot 2 of a battalion takes {-0.5, -1}
    // times 275, which is (-137.5, -275).
    const TFormationRow& row = kFormationRows[formation];
    return {row.spacing * row.pairs[pair - 1].x, row.spacing * row.pairs[pair - 1].y};
}

void FillDeployGraph(int32_t formation, int32_t members, TItfDeployGraph& out)
{
    out = TItfDeployGraph{};
    out.formation = formation;
    // Slot 0 plus the three battalion pairs make four at most; zero or fewer members still show
    // one slot, at the origin.
    out.count = std::clamp(members, 1, 4);
    for (int32_t slot = 0; slot < out.count; ++slot)
        out.slots[slot] = GetFormationSlotOffset(formation, slot, ENT_BATTALION);
}
