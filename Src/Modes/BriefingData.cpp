/*
 * Loads what the briefing shows of a battle and keeps it in CBriefingData's lists and counters.
 * Units come from the battle file through ReadUnits, ReadUnitsFrom and the recursive ReadUnitData,
 * which looks up an entity script per unit. Places and airfield sites come from the roads file
 * through ReadMapEntities, and ReadBaseCities then marks places already in that list, so it has to
 * run after it. NameUnits works on the finished unit trees. The free functions at the end are
 * geometry and terrain rules that depend on their arguments alone.
 */
#include "Modes/BriefingData.h"

#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kSource = "ModeBattleIntro";
constexpr const char* kWorldFolder = "DATA/WORLD/";
constexpr const char* kScriptFolder = "DATA/SCRIPTS/ENTS/";

// Airfield sites are looked for in this band of y, at least this far from the map's sides.
constexpr float kAirfieldBandLow = 150000.0f;
constexpr float kAirfieldBandHigh = 250000.0f;
constexpr float kAirfieldEdgeMargin = 25000.0f;
// The country an airfield of each side shows: USA for the Allies, GER for the Axis.
constexpr int32_t kAlliedAirfieldCountry = 7;
constexpr int32_t kAxisAirfieldCountry = 1;
// Places without a country are named as the unknown country's.
constexpr int32_t kUnknownCountry = 8;

// What the briefing reads of an entity script.
struct TEntityScript
{
    int32_t kind = -1;
    int32_t country = -1;
    int32_t arm = -1;
    bool armNamed = false;
};

// Opens DATA/SCRIPTS/ENTS/<script>.DTB; 1 when it does not open.
int32_t ReadEntityScript(const std::string& script, TEntityScript& out)
{
    // Resetting first means that a script that does not open still leaves -1 in the fields, which
    // ReadEntityCountryAndArm passes on to its caller.
    out = {};
    CDtbReader reader;
    if (script.empty() || OpenDtbFileInDir(kScriptFolder, reader, script + ".DTB", true) != 0 || !reader.Root())
        return 1;
    int32_t error = 0;
    const TDtbReadCtx ctx{kSource, "ReadEntityCountryAndArm", script.c_str(), &error, 0};
    if (const char* kind = FindDtbStringOpt(reader.Root(), "ENT_TYPE", &ctx, nullptr))
        out.kind = EntKindFromName(kind);
    const TDtbNode* entity = FindDtbChild(reader.Root(), "ENTITY", &ctx, false);
    // A script without ENTITY still counts as read: the kind stands and country and arm stay -1.
    if (!entity)
        return 0;
    if (const char* country = FindDtbStringOpt(entity, "COUNTRY", &ctx, nullptr))
        out.country = CountryFromNameKey(MakeNameKey(country));
    if (const char* arm = FindDtbStringOpt(entity, "ARM", &ctx, nullptr))
    {
        // Kept apart from arm so that ReadUnitData can tell a script without ARM from one whose
        // ARM is not a known name; both leave arm below 0.
        out.armNamed = true;
        out.arm = UnitTypeFromName(arm);
    }
    return 0;
}

bool IsPlaceKind(int32_t kind)
{
    return kind == ENT_CITY || kind == ENT_TOWN || kind == ENT_VILLAGE || kind == ENT_CROSSROAD;
}

bool Excluded(const CSetup& setup, const TNameKey& name)
{
    for (const TNameKey& excluded : setup.battle.excludedMapEnts)
        if (NameKeyEquals(excluded, name))
            return true;
    return false;
}

bool InsideArea(const CSetup& setup, float x, float y)
{
    if (!setup.battle.playingAreaPresent)
        return true;
    const TRectF& area = setup.battle.playingArea;
    // The low edges belong to the area and the high edges do not: with x 100 and w 50, a place at
    // 100 is inside and one at 150 is outside.
    return area.x <= x && x < area.x + area.w && area.y <= y && y < area.y + area.h;
}

// The battle file of the set-up, parsed; false when it does not open.
bool OpenBattleFile(const CSetup& setup, CDtbReader& reader)
{
    return OpenDtbFileInDir(kWorldFolder, reader, setup.dev.battleFile, true) == 0 && reader.Root();
}
} // namespace

int32_t CBriefingData::ReadUnits(const CSetup& setup, bool reinforcements)
{
    CDtbReader reader;
    if (!OpenBattleFile(setup, reader))
    {
        m_error = std::string(kSource) + " ReadUnits: the battle file " + setup.dev.battleFile + " does not open";
        return 1;
    }
    return ReadUnitsFrom(reader.Root(), setup, reinforcements);
}

// Appends to the units already held, so armies and reinforcements can be read one after the other.
// A missing list is no error. unitsRead is set even after a failure and marks where the player's
// paratroopers begin.
int32_t CBriefingData::ReadUnitsFrom(const TDtbNode* root, const CSetup& setup, bool reinforcements)
{
    int32_t result = 0;
    const TDtbNode* list =
        root ? FindDtbChild(root, reinforcements ? "REINFORCEMENTS" : "ARMIES", nullptr, false) : nullptr;
    if (list && list->kind != DTB_VALUE)
        for (uint32_t i = 0; i < list->childCount && result == 0; ++i)
            result = ReadUnitData(list->Child(i), setup, reinforcements, nullptr);
    unitsRead = units.size();
    return result;
}

// Works in two halves around the recursion: before it the unit is checked, created and counted,
// after it the position and the deployable flag are settled, since both depend on the children's
// final positions.
int32_t CBriefingData::ReadUnitData(const TDtbNode* node, const CSetup& setup, bool reinforcements,
                                    TBriefingUnit* parent)
{
    int32_t error = 0;
    const TDtbReadCtx ctx{kSource, "ReadUnitData", "UNIT", &error, 1};
    const auto fail = [this, node](const std::string& what)
    {
        m_error = std::string(kSource) + " ReadUnitData: " + what;
        if (node && node->file)
            m_error += std::string(" (") + node->file + " line " + std::to_string(node->line) + ")";
        return 1;
    };
    const char* script = node ? FindDtbStringOpt(node, "UNIT", &ctx, nullptr) : nullptr;
    if (!script)
        return fail("a unit without UNIT");
    TEntityScript entity;
    if (ReadEntityScript(script, entity) != 0)
        return fail(std::string("the entity script ") + script + " does not open");
    if (entity.kind < 0)
        return fail(std::string("the entity script ") + script + " names no known ENT_TYPE");

    // A unit without POS starts at 0, 0; if it has children, their mean replaces that further
    // down.
    float pos[2] = {0.0f, 0.0f};
    if (const TDtbNode* at = FindDtbChild(node, "POS", &ctx, false))
    {
        GetDtbFloat2(at, &ctx, pos);
        if (error)
            return fail(std::string("the POS of ") + script + " is not two numbers");
    }
    // Checked before the unit is created, so a unit with too many children is not added to the
    // list at all.
    const TDtbNode* childs = FindDtbChild(node, "CHILDS", &ctx, false);
    if (childs && childs->childCount > kMaxBriefingChildren)
        return fail(std::string("the unit ") + script + " has more than 4 CHILDS");

    auto owned = std::make_unique<TBriefingUnit>();
    TBriefingUnit& unit = *owned;
    unit.script = script;
    unit.kind = entity.kind;
    unit.country = entity.country;
    unit.arm = entity.arm;
    // The range check keeps a country outside the briefing's nine from being looked up; such a
    // unit belongs to no side.
    unit.side = entity.country >= 0 && entity.country < kBriefingCountries ? GetCountrySide(entity.country) : -1;
    unit.x = unit.x2 = static_cast<int32_t>(std::lround(pos[0]));
    unit.y = unit.y2 = static_cast<int32_t>(std::lround(pos[1]));
    unit.reinforcement = reinforcements ? 1 : 0;
    unit.parent = parent;
    // Arrival times are read for top units alone, so a battalion inside a reinforcing regiment has
    // hasArrival 0. A time that does not parse is put back to the default and counts as not given.
    if (reinforcements && !parent)
        if (const char* time = FindDtbStringOpt(node, "REINFORCEMENT_TIME", &ctx, nullptr))
        {
            unit.arrival.SetDefault();
            if (unit.arrival.Parse(time) == 0)
                unit.hasArrival = 1;
            else
                unit.arrival.SetDefault();
        }
    // A NAME that is absent, empty or a block leaves the name empty, which is the sign for
    // NameUnits to make one up.
    if (const TDtbNode* name = FindDtbChild(node, "NAME", &ctx, false);
        name && name->kind == DTB_VALUE && name->value && name->value[0])
        unit.name = name->value;

    // The game numbers its units as it creates them, a parent before its children; the same
    // count here lets a deployment change find its battalion.
    unit.index = static_cast<int32_t>(units.size());
    // The raw pointers in parent and children stay valid while the list grows, because the vector
    // moves the owning pointers and not the units themselves.
    if (parent)
        parent->children.push_back(&unit);
    units.push_back(std::move(owned));

    // An unknown country or arm counts nowhere and cannot be moved.
    const bool known =
        unit.country >= 0 && !(entity.armNamed && unit.arm < 0) && !(unit.kind == ENT_BATTALION && unit.arm < 0);
    if (known && unit.kind == ENT_BATTALION)
        ++tallies[unit.country][unit.arm];
    // The inner choice yields the opposite side, or -1 when localSide is neither 0 nor 1; the
    // first test keeps a unit without a side from matching that -1.
    if (unit.side >= 0 && unit.side == (localSide == 0 ? 1 : localSide == 1 ? 0 : -1) && IsUnitKind(unit.kind))
        ++enemyCounters[unit.kind - ENT_DIVISION];

    int32_t result = 0;
    if (childs)
        for (uint32_t i = 0; i < childs->childCount && result == 0; ++i)
            result = ReadUnitData(childs->Child(i), setup, reinforcements, &unit);

    // The children are finished by now, so the mean builds up from the battalions. Sums are 64
    // bits wide and the division drops the fraction: children at 100 and 103 put the parent at
    // 101.
    if (!unit.children.empty())
    {
        int64_t sumX = 0, sumY = 0;
        for (const TBriefingUnit* child : unit.children)
        {
            sumX += child->x;
            sumY += child->y;
        }
        const auto n = static_cast<int64_t>(unit.children.size());
        unit.x = unit.x2 = static_cast<int32_t>(sumX / n);
        unit.y = unit.y2 = static_cast<int32_t>(sumY / n);
    }

    // The player may move whole trees of his own side from ARMIES. This uses the position after
    // averaging, and a unit that already stands in another side's zone stays fixed.
    if (!parent && !unit.reinforcement && known && unit.side == localSide && (localSide == 0 || localSide == 1))
    {
        unit.deployable = 1;
        for (int32_t side = 0; side < 3; ++side)
            if (side != localSide && PointInDeployZone(setup.battle.deployZones[side], static_cast<float>(unit.x),
                                                       static_cast<float>(unit.y)))
                unit.deployable = 0;
    }
    return result;
}

int32_t CBriefingData::ReadMapEntities(const CSetup& setup, float mapWidth)
{
    CRoadNetwork roads;
    if (roads.Load(setup.battle.roadsFile, nullptr) != 0)
    {
        m_error = std::string(kSource) + " ReadMapEntities: the roads file " + setup.battle.roadsFile + " is damaged";
        return 1;
    }
    const TRoadNode* west = nullptr;
    const TRoadNode* east = nullptr;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
    {
        const float x = node->position.x, y = node->position.y;
        // Airfield candidates are taken from all road nodes, before the place filter below. The
        // search keeps the node nearest the west margin and the one nearest the east margin; on
        // equal x the first one found stays.
        if (y > kAirfieldBandLow && y <= kAirfieldBandHigh)
        {
            if (x > kAirfieldEdgeMargin && (!west || x < west->position.x))
                west = node.get();
            if (x < mapWidth - kAirfieldEdgeMargin && (!east || x > east->position.x))
                east = node.get();
        }
        if (!IsPlaceKind(node->kind) || Excluded(setup, node->name) || !InsideArea(setup, x, y))
            continue;
        TBriefingCity city;
        city.name = NameKeyText(node->name);
        city.kind = node->kind;
        city.x = static_cast<int32_t>(std::lround(x));
        city.y = static_cast<int32_t>(std::lround(y));
        cities.push_back(std::move(city));
    }
    // The Allies fly from the west, the Axis from the east.
    const TRoadNode* own = localSide == 1 ? east : west;
    const TRoadNode* other = localSide == 1 ? west : east;
    // The player's own site takes a slot while one is free; the other side's is merely counted. If
    // a single node qualifies for both, it serves as both.
    if (own && airfieldCount < kMaxAirfieldSlots)
    {
        TBriefingAirfield& airfield = airfields[airfieldCount++];
        airfield.x = static_cast<int32_t>(std::lround(own->position.x));
        airfield.y = static_cast<int32_t>(std::lround(own->position.y));
        airfield.country = localSide == 1 ? kAxisAirfieldCountry : kAlliedAirfieldCountry;
        airfield.shown = 1;
    }
    if (other)
        ++otherAirfields;
    return 0;
}

int32_t CBriefingData::ReadBaseCities(const CSetup& setup)
{
    CDtbReader reader;
    if (!OpenBattleFile(setup, reader))
    {
        m_error = std::string(kSource) + " ReadBaseCities: the battle file " + setup.dev.battleFile + " does not open";
        return 1;
    }
    return ReadBaseCitiesFrom(reader.Root());
}

int32_t CBriefingData::ReadBaseCitiesFrom(const TDtbNode* root)
{
    const TDtbNode* list = root ? FindDtbChild(root, "BASE_CITIES", nullptr, false) : nullptr;
    if (!list || list->kind == DTB_VALUE)
        return 0;
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        const char* name = FindDtbStringOpt(list->Child(i), "NAME", nullptr, nullptr);
        if (!name)
            continue;
        // Places carry the roads file's name keys, so the names are compared as keys.
        const TNameKey key = MakeNameKey(name);
        // There is no early exit, so places that share a name are all marked.
        for (TBriefingCity& city : cities)
            if (NameKeyEquals(MakeNameKey(city.name), key))
                city.baseCity = 1;
    }
    return 0;
}

namespace
{
// Numbers a unit and its children as the game will: a division, or a unit at the top, takes the
// next number of its country; any other child its parent's number x 10 + its place.
void NameTree(TBriefingUnit& unit, const TBriefingUnit* parent, int32_t place, int32_t (&ordinals)[kBriefingCountries])
{
    // Units whose country is unknown share the counter of the unknown country, which keeps the
    // index inside ordinals.
    const int32_t country = unit.country >= 0 && unit.country < kBriefingCountries ? unit.country : kUnknownCountry;
    // The number has to be set before the children are visited, as theirs build on it. The second
    // regiment of division 2 becomes 2 x 10 + 1 + 1 = 22, and its first battalion 221. With at
    // most four children the last digit runs from 1 to 4.
    if (unit.kind != ENT_DIVISION && parent)
        unit.number = parent->number * 10 + place + 1;
    else
        unit.number = ++ordinals[country];
    unit.numberLabel = OrdinalText(unit.number);
    if (unit.name.empty())
    {
        const char* kindName = EntKindName(unit.kind);
        const char* translated = kindName ? TranslateString(MakeNameKey(kindName), nullptr) : nullptr;
        char text[160];
        std::snprintf(text, sizeof text, "%s %s %s", unit.numberLabel.c_str(), translated ? translated : "<INVALID>",
                      NameKeyText(GetCountryNameKey(country)).c_str());
        unit.name = text;
    }
    for (size_t i = 0; i < unit.children.size(); ++i)
        NameTree(*unit.children[i], &unit, static_cast<int32_t>(i), ordinals);
}
} // namespace

// Starts from top units, and the recursion reaches the rest. The counters begin at zero on each
// call, so the numbers follow the order of the list and a repeated call gives the same ones.
void CBriefingData::NameUnits()
{
    int32_t ordinals[kBriefingCountries] = {};
    for (const std::unique_ptr<TBriefingUnit>& unit : units)
        if (!unit->parent)
            NameTree(*unit, nullptr, 0, ordinals);
}

int32_t ReadEntityCountryAndArm(const std::string& script, int32_t& country, int32_t& arm)
{
    TEntityScript entity;
    const int32_t result = ReadEntityScript(script, entity);
    country = entity.country;
    arm = entity.arm;
    return result;
}

// Arms 1 to 4 get the narrowest mask and 5 to 11 a wider one; arm 0 and anything above 11 get that
// wider mask plus bit 0x04.
uint8_t DeployTerrainMask(int32_t arm)
{
    if (arm < 0)
        return 0;
    // The movement class of an arm is its place in the unit tables.
    if (arm == 0)
        return 0x5c;
    if (arm <= 4)
        return 0x40;
    if (arm <= 11)
        return 0x58;
    return 0x5c;
}

// Works for convex zones whose points run so that the inside gives positive cross products. For
// the edge (0,0) to (10,0), the point (5,5) gives 50 and passes, while (5,-1) gives -10 and is
// out. A point on the edge gives 0 and counts as inside.
bool PointInDeployZone(const TDeployPolygon& zone, float x, float y)
{
    const std::vector<TVec2>& p = zone.points;
    if (p.size() < 3)
        return false;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const TVec2& a = p[i];
        const TVec2& b = p[(i + 1) % p.size()];
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0.0f)
            return false;
    }
    return true;
}

bool PointInFrontier(const TDeployPolygon& polygon, float x, float y)
{
    const std::vector<TVec2>& points = polygon.points;
    if (points.size() < 3)
        return false;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    {
        const TVec2& a = points[i];
        const TVec2& b = points[j];
        // The first test picks edges that pass the point's height, and also guarantees that a.y
        // and b.y differ before the division. In a square from 0 to 10, the point (5,5) has one
        // such edge to its right, at x 10, so it is inside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}
