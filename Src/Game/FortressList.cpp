/*
 * Holds round zones, each with a value, and tells which value applies at a point. Add hands each
 * zone to the logic grid, if there is one, and the point query looks only at the zones of the cell
 * under that point. Adding a zone or setting a value takes a new change number, which makes
 * answers remembered in a TFortressMemo stale. Discs in the graphic world mirror the zones and
 * fade with g_showFortressZones when FollowSwitch is called.
 */
#include "Game/FortressList.h"

#include "Game/LogicGrid.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"

#include <cmath>

uint8_t g_showFortressZones = 0;

namespace
{
// A saved zone: x, y, value, radius.
constexpr uint32_t kSavedZoneBytes = 16;
} // namespace

CFortressList::~CFortressList()
{
    ReleaseVisuals();
}

void CFortressList::ReleaseVisuals()
{
    for (std::unique_ptr<TFortressZone>& zone : m_zones)
        if (zone->visual && g_pGRWorld)
        {
            KillVisual(zone->visual);
            zone->visual = nullptr;
        }
}

void CFortressList::CreateZoneVisual(TFortressZone& zone)
{
    if (!g_pGRWorld)
        return;
    zone.visual = g_pGRWorld->CreateArea(kZoneColour, zone.radius, {zone.x, zone.y}, nullptr);
    SetZoneRadius(zone);
}

void CFortressList::SetZoneValue(size_t index, float value)
{
    if (index >= m_zones.size())
        return;
    m_zones[index]->value = value;
    m_changes = NextChange();
    SetZoneRadius(*m_zones[index]);
}

void CFortressList::SetZoneRadius(TFortressZone& zone)
{
    if (!zone.visual)
        return;
    // A full disc: the ring as wide as the circle; both setters mark the area for rebuilding.
    zone.visual->SetRadius(zone.radius);
    zone.visual->SetCurrentRadius(zone.radius);
}

int32_t CFortressList::Add(const TVec2& position, float radius, float value)
{
    auto zone = std::make_unique<TFortressZone>();
    zone->x = position.x;
    zone->y = position.y;
    zone->radius = radius;
    zone->value = value;
    CreateZoneVisual(*zone);
    // The grid gets a bare pointer; the zone is a heap object of its own, so its address stays the
    // same when m_zones grows.
    if (m_grid)
        m_grid->AddFortressZone(zone->x, zone->y, zone.get(), radius);
    m_zones.push_back(std::move(zone));
    m_changes = NextChange();
    return static_cast<int32_t>(m_zones.size() - 1);
}

float CFortressList::GetValueAt(const TVec2& position) const
{
    const TLogicCell* cell = m_grid ? m_grid->GetCell(position.x, position.y) : nullptr;
    if (!cell)
        return 0.0f;
    // The first zone in the cell's list that holds the point decides; overlapping zones are not
    // added up.
    for (const TFortressZone* zone : cell->fortressZones)
    {
        const float dx = position.x - zone->x, dy = position.y - zone->y;
        // The rim is outside: with radius 50, offsets of 30 and 40 give 2500, not less than 2500,
        // so the zone does not count.
        if (dx * dx + dy * dy < zone->radius * zone->radius)
            return zone->value;
    }
    return 0.0f;
}

uint32_t CFortressList::NextChange()
{
    // One counter serves all lists, so a memo filled from one list does not match another that has
    // merely had as many changes.
    static uint32_t count = 0;
    return ++count;
}

float CFortressList::GetValueAt(const TVec2& position, TFortressMemo& memo) const
{
    if (memo.valid && memo.x == position.x && memo.y == position.y && memo.changes == m_changes)
        return memo.value;
    memo = {position.x, position.y, m_changes, GetValueAt(position), true};
    return memo.value;
}

void CFortressList::Update(float now)
{
    tickFlag = 0;
    // The next time counts from now, so a long pause gives one tick, not a burst to catch up; the
    // flag holds until the next Update.
    if (now >= nextTime)
    {
        nextTime = now + kTimerSeconds;
        tickFlag = 1;
    }
}

void CFortressList::FollowSwitch()
{
    for (std::unique_ptr<TFortressZone>& zone : m_zones)
    {
        CVI_Area* area = zone->visual;
        if (!area)
            continue;
        if (g_showFortressZones && !area->visible)
            area->FadeIn(kFadeSeconds);
        else if (!g_showFortressZones && area->visible)
            area->FadeOut(kFadeSeconds);
    }
}

void CFortressList::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU8(tickFlag);
    stream.WriteF32(nextTime);
    stream.WriteU32(static_cast<uint32_t>(m_zones.size()));
    for (const std::unique_ptr<TFortressZone>& zone : m_zones)
    {
        stream.WriteF32(zone->x);
        stream.WriteF32(zone->y);
        stream.WriteF32(zone->value);
        stream.WriteF32(zone->radius);
    }
    stream.WriteMarker();
}

void CFortressList::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    tickFlag = stream.ReadU8();
    nextTime = stream.ReadF32();
    const uint32_t count = stream.ReadCount(kSavedZoneBytes);
    for (uint32_t k = 0; k < count && !stream.Failed(); ++k)
    {
        const float x = stream.ReadF32(), y = stream.ReadF32();
        const float value = stream.ReadF32(), radius = stream.ReadF32();
        // A zone of no number or a negative radius is damage: it would poison every value read
        // at its points.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(value) || !std::isfinite(radius) || radius < 0.0f)
            stream.error = 1;
        // Add takes radius before value, the reverse of the saved order. It also rebuilds the grid
        // entry and the disc, which are not saved.
        if (!stream.Failed())
            Add({x, y}, radius, value);
    }
    stream.ReadMarker();
}
