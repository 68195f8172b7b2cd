/*
 * Judges deployment changes one at a time against the battle's data: an empty string accepts a
 * change, any other text is the reason for refusing it. Changes of the local side are matched
 * against those announced through ExpectOwn, so these must be announced before they are checked.
 * Changes of the other side go through the rules for moves, garrisons or drops. Accepted changes
 * are remembered and count against later ones, so the order of calls matters and a change should
 * be checked once; a refused one leaves no trace.
 */
#include "Modes/DeployChangeRules.h"

#include "Base/NameTables.h"
#include "Game/CellFlagGrid.h"
#include "Modes/BriefingData.h"
#include "Modes/BriefingMap.h"

#include <algorithm>

namespace
{
// Two changes are the same when all five fields agree; the match against the announced changes
// rests on this.
bool SameChange(const TDeployChange& a, const TDeployChange& b)
{
    return a.unitIndex == b.unitIndex && a.kind == b.kind && a.value == b.value && a.x == b.x && a.y == b.y;
}
} // namespace

CDeployChangeRules::CDeployChangeRules(const CBriefingData& data, const TBattleInfo& battle, float mapWidth,
                                       float mapHeight, int32_t localSide)
    : m_data(data), m_battle(battle), m_mapWidth(mapWidth), m_mapHeight(mapHeight), m_localSide(localSide)
{
}

void CDeployChangeRules::ExpectOwn(const std::vector<TDeployChange>& changes)
{
    m_own.insert(m_own.end(), changes.begin(), changes.end());
}

// The general tests come first because the later steps rely on them: the country is in range
// before its side is looked up, and the side is a real one before it indexes the per-side arrays.
std::string CDeployChangeRules::Check(const TDeployChange& change)
{
    if (change.kind > DEPLOY_PARATROOPER)
        return "kind " + std::to_string(change.kind) + " is no deployment";
    if (change.value >= static_cast<uint32_t>(kBriefingCountries))
        return "country " + std::to_string(change.value) + " is not one of the battle's";
    const int32_t side = GetCountrySide(static_cast<int32_t>(change.value));
    if (side != SIDE_ALLIES && side != SIDE_AXIS)
        return "country " + std::to_string(change.value) + " plays no side";
    // The map's far edges are exclusive: 0 is on the map, a coordinate equal to the width or
    // height is off it.
    if (change.x < 0 || change.y < 0 || static_cast<float>(change.x) >= m_mapWidth ||
        static_cast<float>(change.y) >= m_mapHeight)
        return "the point lies off the map";
    // The local side's changes skip the placement rules below; having been announced is what
    // counts for them.
    if (side == m_localSide)
        return CheckOwn(change);
    if (change.kind == DEPLOY_MOVED)
        return CheckMoved(change, side);
    // A unit may be dragged anywhere short of the frontier; garrisons and drops keep out of the
    // other sides' zones.
    if (InOtherSidesZone(side, static_cast<float>(change.x), static_cast<float>(change.y)))
        return "the point lies in another side's deployment zone";
    return change.kind == DEPLOY_GARRISON ? CheckGarrison(change, side) : CheckParatrooper(change, side);
}

std::string CDeployChangeRules::CheckOwn(const TDeployChange& change)
{
    const auto own =
        std::find_if(m_own.begin(), m_own.end(), [&](const TDeployChange& sent) { return SameChange(sent, change); });
    if (own == m_own.end())
        return "a change of this player's side that this player did not make";
    // Each announcement is used up by one match, so a repeated change is refused unless it was
    // announced twice.
    m_own.erase(own);
    return {};
}

std::string CDeployChangeRules::CheckMoved(const TDeployChange& change, int32_t side)
{
    // Units from `unitsRead` on are not the battle's own and cannot be moved; the second bound
    // protects the indexing below.
    if (change.unitIndex < 0 || static_cast<size_t>(change.unitIndex) >= m_data.unitsRead ||
        static_cast<size_t>(change.unitIndex) >= m_data.units.size())
        return "unit " + std::to_string(change.unitIndex) + " is not one of the battle's";
    const TBriefingUnit& unit = *m_data.units[static_cast<size_t>(change.unitIndex)];
    if (unit.side != side || unit.country != static_cast<int32_t>(change.value))
        return "unit " + std::to_string(change.unitIndex) + " is not of country " + std::to_string(change.value);
    // A unit gets one accepted move. The list holds just the unit named by the change, so units
    // carried along under it keep their own move.
    if (std::find(m_movedUnits.begin(), m_movedUnits.end(), change.unitIndex) != m_movedUnits.end())
        return "unit " + std::to_string(change.unitIndex) + " was moved already";
    // The whole tree moves from where its top unit stands: a reinforcement, or a unit that starts
    // in another side's zone, stays where the battle puts it.
    const TBriefingUnit* top = &unit;
    while (top->parent)
        top = top->parent;
    if (top->reinforcement || InOtherSidesZone(side, static_cast<float>(top->x), static_cast<float>(top->y)))
        return "unit " + std::to_string(change.unitIndex) + " may not deploy";
    // A drag carries the unit's whole tree: the units under it must stand where they land too.
    const float x = static_cast<float>(change.x), y = static_cast<float>(change.y);
    std::string refused = CheckDestination(unit, side, x, y);
    // The units below shift by the same offset as the unit itself. A unit going from (1000, 2000)
    // to (1500, 1800) shifts by (500, -200), so a child at (1100, 2100) is tested at (1600, 1900).
    if (refused.empty())
        refused = CheckTreeBelow(unit, side, x - static_cast<float>(unit.x), y - static_cast<float>(unit.y));
    if (!refused.empty())
        return refused;
    m_movedUnits.push_back(change.unitIndex);
    return {};
}

// Compares where the unit stands in the briefing data with where it would land. For the playing
// area and the zones, what counts is whether both points are on the same side of the outline; the
// path between them is not examined. The frontier and the ground are tested at the landing point
// alone.
std::string CDeployChangeRules::CheckDestination(const TBriefingUnit& unit, int32_t side, float x, float y) const
{
    const TVec2 from{static_cast<float>(unit.x), static_cast<float>(unit.y)}, to{x, y};
    // The briefing's drag stops at every zone outline and at the playing area's edge.
    if (m_battle.playingAreaPresent && PointInRect(m_battle.playingArea, from) != PointInRect(m_battle.playingArea, to))
        return PointInRect(m_battle.playingArea, to) ? "the point crosses into the playing area"
                                                     : "the point lies outside the playing area";
    for (int32_t zone = 0; zone < kSideCount; ++zone)
    {
        const bool inside = PointInDeployZone(m_battle.deployZones[zone], to.x, to.y);
        // No change of membership means that no outline was crossed, so a unit may move about
        // within a zone it already stands in.
        if (inside == PointInDeployZone(m_battle.deployZones[zone], from.x, from.y))
            continue;
        if (zone == side)
            return inside ? "the point crosses into its side's deployment zone"
                          : "the point lies outside its side's deployment zone";
        return inside ? "the point lies in another side's deployment zone"
                      : "the point crosses out of another side's deployment zone";
    }
    for (const TDeployPolygon& frontier : m_battle.deployFrontier)
        if (PointInFrontier(frontier, x, y))
            return "the point lies beyond the frontier";
    // Without a ground grid this test is skipped. One flag shared by the cell and the arm's mask
    // is enough to refuse.
    if (m_ground && (m_ground->GetByteAt(x, y) & DeployTerrainMask(unit.arm)) != 0)
        return "the ground there is closed to the unit's arm";
    return {};
}

// Walks the tree depth first with one fixed offset and stops at the first unit that cannot stand
// where it would land.
std::string CDeployChangeRules::CheckTreeBelow(const TBriefingUnit& unit, int32_t side, float dx, float dy) const
{
    for (const TBriefingUnit* child : unit.children)
    {
        std::string refused =
            CheckDestination(*child, side, static_cast<float>(child->x) + dx, static_cast<float>(child->y) + dy);
        if (refused.empty())
            refused = CheckTreeBelow(*child, side, dx, dy);
        // The reasons from CheckDestination start with "the", so a text starting with "unit "
        // already names the unit that failed deeper down. It is passed up unchanged and names that
        // unit alone.
        if (!refused.empty())
            return refused.rfind("unit ", 0) == 0 ? refused
                                                  : "unit " + std::to_string(child->index) + " under it: " + refused;
    }
    return {};
}

std::string CDeployChangeRules::CheckGarrison(const TDeployChange& change, int32_t side)
{
    if (change.unitIndex != -1)
        return "a garrison names no unit";
    // A negative allowance counts as none, and a large one is cut to the number of garrison slots.
    const int32_t allowed = std::clamp(m_battle.maxGarrisons[side], 0, kMaxGarrisonSlots);
    if (m_garrisons[side] >= allowed)
        return "the side's " + std::to_string(allowed) + " garrisons are all placed";
    // The point must equal a place's coordinates exactly; there is no tolerance.
    const auto place =
        std::find_if(m_data.cities.begin(), m_data.cities.end(),
                     [&](const TBriefingCity& city) { return city.x == change.x && city.y == change.y; });
    if (place == m_data.cities.end())
        return "no place of the battle stands there";
    const auto index = static_cast<size_t>(place - m_data.cities.begin());
    if (std::find(m_garrisonedPlaces.begin(), m_garrisonedPlaces.end(), index) != m_garrisonedPlaces.end())
        return "the place has its garrison already";
    // The list of taken places is shared by the sides, while the count is kept per side: a place
    // holds one garrison, whoever put it there.
    m_garrisonedPlaces.push_back(index);
    ++m_garrisons[side];
    return {};
}

std::string CDeployChangeRules::CheckParatrooper(const TDeployChange& change, int32_t side)
{
    // Indices below `unitsRead` belong to the battle's units, so a drop must use one from there
    // on.
    if (change.unitIndex < 0 || static_cast<size_t>(change.unitIndex) < m_data.unitsRead)
        return "a drop's unit comes after the battle's units";
    const int32_t allowed = std::max(m_battle.airfields[side].paratroopers, 0);
    if (static_cast<int32_t>(m_drops[side].size()) >= allowed)
        return "the side's " + std::to_string(allowed) + " paratroopers are all dropped";
    const float x = static_cast<float>(change.x), y = static_cast<float>(change.y);
    if (m_battle.playingAreaPresent && !PointInRect(m_battle.playingArea, {x, y}))
        return "the drop lies outside the playing area";
    if (m_ground && (m_ground->GetByteAt(x, y) & DeployTerrainMask(CBriefingMap::kParatrooperArm)) != 0)
        return "the drop lies on closed ground";
    const float spacing = CBriefingMap::kParatrooperSpacing;
    for (const TDeployChange& other : m_drops[side])
    {
        const float dx = static_cast<float>(other.x) - x, dy = static_cast<float>(other.y) - y;
        // Squares are compared, which saves the root. At a spacing of 1500 the limit is 2250000:
        // an offset of (900, 1200) gives exactly that and is accepted, anything nearer is refused.
        // Drops of the same side alone are compared.
        if (dx * dx + dy * dy < spacing * spacing)
            return "the drop lies too near another";
    }
    m_drops[side].push_back(change);
    return {};
}

// The side's own zone is passed over, so a point where it overlaps another side's zone still
// counts as lying in the other's.
bool CDeployChangeRules::InOtherSidesZone(int32_t side, float x, float y) const
{
    for (int32_t zone = 0; zone < kSideCount; ++zone)
        if (zone != side && PointInDeployZone(m_battle.deployZones[zone], x, y))
            return true;
    return false;
}
