#include "Modes/DeployChangeRules.h"

#include "Base/NameTables.h"
#include "Modes/BriefingData.h"
#include "Modes/BriefingMap.h"

#include <algorithm>

namespace
{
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

std::string CDeployChangeRules::Check(const TDeployChange& change)
{
    if (change.kind > DEPLOY_PARATROOPER)
        return "kind " + std::to_string(change.kind) + " is no deployment";
    if (change.value >= static_cast<uint32_t>(kBriefingCountries))
        return "country " + std::to_string(change.value) + " is not one of the battle's";
    const int32_t side = GetCountrySide(static_cast<int32_t>(change.value));
    if (side != SIDE_ALLIES && side != SIDE_AXIS)
        return "country " + std::to_string(change.value) + " plays no side";
    if (change.x < 0 || change.y < 0 || static_cast<float>(change.x) >= m_mapWidth ||
        static_cast<float>(change.y) >= m_mapHeight)
        return "the point lies off the map";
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
    m_own.erase(own);
    return {};
}

std::string CDeployChangeRules::CheckMoved(const TDeployChange& change, int32_t side)
{
    if (change.unitIndex < 0 || static_cast<size_t>(change.unitIndex) >= m_data.unitsRead ||
        static_cast<size_t>(change.unitIndex) >= m_data.units.size())
        return "unit " + std::to_string(change.unitIndex) + " is not one of the battle's";
    const TBriefingUnit& unit = *m_data.units[static_cast<size_t>(change.unitIndex)];
    if (unit.side != side || unit.country != static_cast<int32_t>(change.value))
        return "unit " + std::to_string(change.unitIndex) + " is not of country " + std::to_string(change.value);
    if (std::find(m_movedUnits.begin(), m_movedUnits.end(), change.unitIndex) != m_movedUnits.end())
        return "unit " + std::to_string(change.unitIndex) + " was moved already";
    // The whole tree moves from where its top unit stands: a reinforcement, or a unit that starts
    // in another side's zone, stays where the battle puts it.
    const TBriefingUnit* top = &unit;
    while (top->parent)
        top = top->parent;
    if (top->reinforcement || InOtherSidesZone(side, static_cast<float>(top->x), static_cast<float>(top->y)))
        return "unit " + std::to_string(change.unitIndex) + " may not deploy";
    for (const TDeployPolygon& frontier : m_battle.deployFrontier)
        if (PointInFrontier(frontier, static_cast<float>(change.x), static_cast<float>(change.y)))
            return "the point lies beyond the frontier";
    m_movedUnits.push_back(change.unitIndex);
    return {};
}

std::string CDeployChangeRules::CheckGarrison(const TDeployChange& change, int32_t side)
{
    if (change.unitIndex != -1)
        return "a garrison names no unit";
    const int32_t allowed = std::clamp(m_battle.maxGarrisons[side], 0, kMaxGarrisonSlots);
    if (m_garrisons[side] >= allowed)
        return "the side's " + std::to_string(allowed) + " garrisons are all placed";
    const auto place =
        std::find_if(m_data.cities.begin(), m_data.cities.end(),
                     [&](const TBriefingCity& city) { return city.x == change.x && city.y == change.y; });
    if (place == m_data.cities.end())
        return "no place of the battle stands there";
    const auto index = static_cast<size_t>(place - m_data.cities.begin());
    if (std::find(m_garrisonedPlaces.begin(), m_garrisonedPlaces.end(), index) != m_garrisonedPlaces.end())
        return "the place has its garrison already";
    m_garrisonedPlaces.push_back(index);
    ++m_garrisons[side];
    return {};
}

std::string CDeployChangeRules::CheckParatrooper(const TDeployChange& change, int32_t side)
{
    if (change.unitIndex < 0 || static_cast<size_t>(change.unitIndex) < m_data.unitsRead)
        return "a drop's unit comes after the battle's units";
    const int32_t allowed = std::max(m_battle.airfields[side].paratroopers, 0);
    if (static_cast<int32_t>(m_drops[side].size()) >= allowed)
        return "the side's " + std::to_string(allowed) + " paratroopers are all dropped";
    const float x = static_cast<float>(change.x), y = static_cast<float>(change.y);
    if (m_battle.playingAreaPresent && !PointInRect(m_battle.playingArea, {x, y}))
        return "the drop lies outside the playing area";
    const float spacing = CBriefingMap::kParatrooperSpacing;
    for (const TDeployChange& other : m_drops[side])
    {
        const float dx = static_cast<float>(other.x) - x, dy = static_cast<float>(other.y) - y;
        if (dx * dx + dy * dy < spacing * spacing)
            return "the drop lies too near another";
    }
    m_drops[side].push_back(change);
    return {};
}

bool CDeployChangeRules::InOtherSidesZone(int32_t side, float x, float y) const
{
    for (int32_t zone = 0; zone < kSideCount; ++zone)
        if (zone != side && PointInDeployZone(m_battle.deployZones[zone], x, y))
            return true;
    return false;
}
