/*
 * Applies the battle editor's rules to a document's units and places, writing the results straight
 * into them. Tree operations start at the given unit and recurse through its children, so one call
 * on a top-level unit covers its whole formation. A drag rests on each unit's stored start:
 * MarkDragStart or PlaceFormation sets it, MoveTree measures from it and ResetTree returns to it.
 * Moving a unit does not refresh its validity flag; UpdateValidity has to run afterwards. Scores
 * and place countries are computed afresh from the document on each call.
 */
#include "Modes/EditorArmies.h"

#include "Base/NameTables.h"
#include "Game/CellFlagGrid.h"
#include "Game/DataTables.h"
#include "Game/Ent/EntKinds.h"
#include "Modes/BriefingData.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float kTwoPi = 6.2831853f;
constexpr float kArmScoreFactor = 0.01f;
// Places inside neither zone nor near any unit go to the Allies.
constexpr int32_t kCountryUsa = 7;
constexpr int32_t kCountryGer = 1;

// The panel pixel is a copy derived from the position, so whatever changes the position must call
// this again. The cast drops the fraction: 1234.5 at scale 0.1 gives 123.
void SetPixel(TEditorUnit& unit, float scale)
{
    unit.panelX = static_cast<int32_t>(unit.position.x * scale);
    unit.panelY = static_cast<int32_t>(unit.position.y * scale);
}
} // namespace

TEditorUnit* TopLevelOf(TEditorUnit* unit)
{
    while (unit && unit->parent)
        unit = unit->parent;
    return unit;
}

// Works from the top down: the unit is snapped first and its children are offset from the snapped
// position. The drag start moves along, so a later ResetTree returns here and not to an earlier
// place.
void CEditorArmies::PlaceFormation(TEditorUnit& unit, const TVec2& position, float scale) const
{
    unit.position = {SnapToTenth(position.x), SnapToTenth(position.y)};
    unit.dragStart = unit.position;
    SetPixel(unit, scale);
    const size_t count = unit.children.size();
    for (size_t i = 0; i < count; ++i)
    {
        TVec2 offset;
        if (unit.deployment >= 0)
            offset = GetFormationSlotOffset(unit.deployment, static_cast<int32_t>(i), unit.kind);
        else if (count > 1)
        {
            // Children are spread evenly by angle. With three of them, child 1 gets about 2.094
            // radians, an offset of roughly (-300, 519.6) at radius 600.
            const float angle = static_cast<float>(i) * kTwoPi / static_cast<float>(count);
            offset = {kDivisionRadius * std::cos(angle), kDivisionRadius * std::sin(angle)};
        }
        PlaceFormation(*unit.children[i], {unit.position.x + offset.x, unit.position.y + offset.y}, scale);
    }
}

// The delta is the whole distance since the drag began, not the step since the last call. From a
// start of 100, deltas of 30 and then 50 end at 150, and snapping errors cannot add up.
void CEditorArmies::MoveTree(TEditorUnit& unit, const TVec2& delta, float scale) const
{
    unit.position = {SnapToTenth(unit.dragStart.x + delta.x), SnapToTenth(unit.dragStart.y + delta.y)};
    SetPixel(unit, scale);
    for (TEditorUnit* child : unit.children)
        MoveTree(*child, delta, scale);
}

void CEditorArmies::ResetTree(TEditorUnit& unit, float scale) const
{
    unit.position = unit.dragStart;
    SetPixel(unit, scale);
    for (TEditorUnit* child : unit.children)
        ResetTree(*child, scale);
}

void CEditorArmies::MarkDragStart(TEditorUnit& unit) const
{
    unit.dragStart = unit.position;
    for (TEditorUnit* child : unit.children)
        MarkDragStart(*child);
}

// Tests the given point, not the unit's own position, so a candidate place can be tried before
// moving. A unit whose country belongs to neither side skips the zone test.
bool CEditorArmies::ValidPosition(const TEditorUnit& unit, const TVec2& point) const
{
    if (!PointInRect(m_document.MapRect(), point))
        return false;
    const int32_t side = unit.country >= 0 ? GetCountrySide(unit.country) : -1;
    if (side == SIDE_ALLIES || side == SIDE_AXIS)
    {
        const TDeployPolygon& other = m_document.Battle().deployZones[side == SIDE_ALLIES ? SIDE_AXIS : SIDE_ALLIES];
        if (PointInDeployZone(other, point.x, point.y))
            return false;
    }
    // One terrain bit shared with the arm's mask is enough to refuse: cell 0x06 against mask 0x02
    // leaves 0x02.
    if (unit.kind == ENT_BATTALION && m_attributes &&
        (m_attributes->GetByteAt(point.x, point.y) & DeployTerrainMask(unit.arm)) != 0)
        return false;
    return true;
}

bool CEditorArmies::UpdateValidity(TEditorUnit& unit) const
{
    bool valid = ValidPosition(unit, unit.position);
    // The recursive call must stand left of the &&. The other way round, one bad unit would stop
    // the recursion and leave the remaining children with old flags.
    for (TEditorUnit* child : unit.children)
        valid = UpdateValidity(*child) && valid;
    unit.placedValidly = valid ? 1 : 0;
    return valid;
}

void CEditorArmies::UpdateAllValidity() const
{
    for (const auto& unit : m_document.Units())
        if (!unit->parent)
            UpdateValidity(*unit);
}

// The script is looked up on a local probe, so a failed lookup returns before AddUnit has touched
// the document.
TEditorUnit* CEditorArmies::Create(const TEditorUnit& model, TEditorUnit* parent)
{
    TEditorUnit probe;
    probe.kind = model.kind;
    probe.country = model.country;
    probe.arm = model.arm;
    if (probe.kind < 0 || probe.country < 0 || !m_document.UpdateUnitScript(probe) || probe.script.empty())
        return nullptr;
    TEditorUnit& unit = m_document.AddUnit(parent);
    unit.kind = probe.kind;
    unit.country = probe.country;
    unit.arm = probe.arm;
    unit.script = probe.script;
    if (unit.kind == ENT_REGIMENT)
        unit.deployment = g_FormationNames.Find("VANGUARD");
    m_document.CountBattalion(unit);
    return &unit;
}

// The whole formation is laid out again around the ancestor's present position, so offsets the
// remaining subordinates got by dragging are lost.
void CEditorArmies::Delete(TEditorUnit* unit, float scale)
{
    if (!unit)
        return;
    TEditorUnit* top = unit->parent ? TopLevelOf(unit) : nullptr;
    m_document.DeleteUnit(unit);
    if (top)
        PlaceFormation(*top, top->position, scale);
}

float CEditorArmies::MapScore() const
{
    const TMiscParams& misc = g_dataTables.misc;
    float score = 0.0f;
    for (const TEditorCity& city : m_document.Cities())
    {
        if (!PointInRect(m_document.MapRect(), {static_cast<float>(city.x), static_cast<float>(city.y)}))
            continue;
        if (city.kind == ENT_CITY)
            score += misc.scoreCity;
        else if (city.kind == ENT_TOWN)
            score += misc.scoreTown;
        else if (city.kind == ENT_VILLAGE)
            score += misc.scoreVillage;
    }
    return score;
}

void CEditorArmies::SideScores(float& allies, float& axis) const
{
    allies = axis = 0.0f;
    for (const auto& unit : m_document.Units())
    {
        // A division or regiment has no arm, and no row of the arm table to score by.
        if (unit->arm < 0 || unit->arm >= kArmCount)
            continue;
        const float score = g_dataTables.arms[unit->arm].resistance * kArmScoreFactor;
        if (unit->country >= 0 && GetCountrySide(unit->country) == SIDE_ALLIES)
            allies += score;
        else
            axis += score;
    }
}

void CEditorArmies::RecomputeCityCountries() const
{
    const TBattleInfo& battle = m_document.Battle();
    for (TEditorCity& city : m_document.Cities())
    {
        const float x = static_cast<float>(city.x), y = static_cast<float>(city.y);
        if (!PointInRect(m_document.MapRect(), {x, y}))
        {
            city.country = -1;
            continue;
        }
        if (PointInDeployZone(battle.deployZones[SIDE_ALLIES], x, y))
        {
            city.country = kCountryUsa;
            continue;
        }
        if (PointInDeployZone(battle.deployZones[SIDE_AXIS], x, y))
        {
            city.country = kCountryGer;
            continue;
        }
        // Stays only when the document has no units, since the first unit compared replaces it.
        city.country = kCountryUsa;
        float nearest = std::numeric_limits<float>::max();
        for (const auto& unit : m_document.Units())
        {
            const float dx = unit->position.x - x, dy = unit->position.y - y;
            // Squared distance is enough for comparing: 300 by 400 gives 250000 and needs no root.
            // On a tie the earlier unit in the list wins.
            const float d = dx * dx + dy * dy;
            if (d < nearest)
            {
                nearest = d;
                city.country = unit->country;
            }
        }
    }
}
