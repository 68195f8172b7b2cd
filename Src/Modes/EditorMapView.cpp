/*
 * Converts between world units and panel pixels through one scale and one integer origin, and
 * keeps a playing area cut by two dividers that may slant. SetMap fits the map and fixes the
 * smallest scale, so it has to come before conversions, zooming and drags. SetArea then places the
 * area, and SetDividersFromZones may replace its dividers, reading the stored area when it falls
 * back. Drag turns pixels into world movement for a helper that clamps, snaps and stores it, and
 * BuildZones turns the result into polygons.
 */
#include "Modes/EditorMapView.h"

#include "Modes/BattleDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// How near (in pixels) a press must come to a handle's mark to take it.
constexpr int32_t kHandleReach = 6;
// The wheel's step: the new scale is scale x (744 + delta x 0.5) / 744.
constexpr float kZoomStep = 0.5f;

int32_t Round(float v)
{
    return static_cast<int32_t>(std::lround(v));
}
} // namespace

void CEditorMapView::SetMap(const TRectF& map)
{
    m_map = map;
    FitMap();
}

// Tries the width first with 10 pixels spare on each side, then the height if the map would stand
// too tall. A 100000 x 100000 map starts at 724 / 100000 = 0.00724, would be 724 pixels high
// against 568, and so gets 548 / 100000 = 0.00548. An empty map leaves scale and origin as they
// were.
void CEditorMapView::FitMap()
{
    if (!(m_map.w > 0.0f && m_map.h > 0.0f))
        return;
    m_scale = static_cast<float>(kPanelWidth - 20) / m_map.w;
    if (m_map.h * m_scale > static_cast<float>(kPanelHeight))
        m_scale = static_cast<float>(kPanelHeight - 20) / m_map.h;
    m_minScale = m_scale;
    const float cx = m_map.x + m_map.w * 0.5f, cy = m_map.y + m_map.h * 0.5f;
    // The centre pixel already includes the panel's offset (8 + 744 / 2 = 380), so the origin is
    // in the same pixels as the cursor tests in InPanel.
    m_origin = {Round(static_cast<float>(kCentreX) - cx * m_scale), Round(static_cast<float>(kCentreY) - cy * m_scale)};
}

// The dividers are worked out from the snapped area, so both rest on the stored numbers. Even at
// the smallest width a drag aims for, 10000, they land 3300 apart, clear of the 2000 gap. Movement
// carried from a refused step belonged to the old area and is dropped.
void CEditorMapView::SetArea(const TRectF& area)
{
    m_area = {SnapToTenth(area.x), SnapToTenth(area.y), SnapToTenth(area.w), SnapToTenth(area.h)};
    m_top[0] = m_bottom[0] = SnapToTenth(m_area.x + m_area.w * kFirstDivider);
    m_top[1] = m_bottom[1] = SnapToTenth(m_area.x + m_area.w * kSecondDivider);
    m_carried = {};
}

// The point indices mirror the order in which BuildZones writes its corners, so the two must
// change together. Each divider falls back on its own when its zone has another number of points.
void CEditorMapView::SetDividersFromZones(const TDeployPolygon zones[3])
{
    const std::vector<TVec2>& allies = zones[0].points;
    const std::vector<TVec2>& axis = zones[1].points;
    if (allies.size() == 4)
    {
        m_top[0] = SnapToTenth(allies[1].x);
        m_bottom[0] = SnapToTenth(allies[2].x);
    }
    else
        m_top[0] = m_bottom[0] = SnapToTenth(m_area.x + m_area.w * kFirstDivider);
    if (axis.size() == 4)
    {
        m_top[1] = SnapToTenth(axis[0].x);
        m_bottom[1] = SnapToTenth(axis[3].x);
    }
    else
        m_top[1] = m_bottom[1] = SnapToTenth(m_area.x + m_area.w * kSecondDivider);
}

void CEditorMapView::BuildZones(TDeployPolygon zones[3]) const
{
    const float x = m_area.x, y = m_area.y, right = m_area.x + m_area.w, bottom = m_area.y + m_area.h;
    zones[0].points = {{x, y}, {m_top[0], y}, {m_bottom[0], bottom}, {x, bottom}};
    zones[1].points = {{m_top[1], y}, {right, y}, {right, bottom}, {m_bottom[1], bottom}};
    zones[2].points = {{m_top[0], y}, {m_top[1], y}, {m_bottom[1], bottom}, {m_bottom[0], bottom}};
}

bool CEditorMapView::HoldsAll(const TRectF& area, const std::vector<TPointI>& points)
{
    for (const TPointI& p : points)
        if (!PointInRect(area, {static_cast<float>(p.x), static_cast<float>(p.y)}))
            return false;
    return true;
}

// The opposite corner stays put, so width and height are worked out again from it. With the area
// running from 0 to 100000 and a straight first divider at 33000, x stops at 31000. The cities are
// tested last, against the snapped rectangle that would be stored.
bool CEditorMapView::DragCorner(const TVec2& delta, const std::vector<TPointI>& baseCities)
{
    const float right = m_area.x + m_area.w, bottom = m_area.y + m_area.h;
    float x = std::max(m_area.x + delta.x, 0.0f);
    float y = std::max(m_area.y + delta.y, 0.0f);
    x = std::min(x, right - kMinAreaSize);
    y = std::min(y, bottom - kMinAreaSize);
    x = std::min({x, m_top[0] - kDividerGap, m_bottom[0] - kDividerGap});
    x = SnapToTenth(x);
    y = SnapToTenth(y);
    const TRectF moved{x, y, SnapToTenth(right - x), SnapToTenth(bottom - y)};
    if (!HoldsAll(moved, baseCities))
        return false;
    m_area = moved;
    return true;
}

// Only width and height change. The divider limit is applied after the map's edge and has the last
// word: with x at 0 and a straight second divider at 66000, the width stays at 68000 or more.
bool CEditorMapView::DragOpposite(const TVec2& delta, const std::vector<TPointI>& baseCities)
{
    float w = std::max(m_area.w + delta.x, kMinAreaSize);
    float h = std::max(m_area.h + delta.y, kMinAreaSize);
    w = std::min(w, m_map.x + m_map.w - m_area.x);
    h = std::min(h, m_map.y + m_map.h - m_area.y);
    w = std::max({w, m_top[1] + kDividerGap - m_area.x, m_bottom[1] + kDividerGap - m_area.x});
    const TRectF moved{m_area.x, m_area.y, SnapToTenth(w), SnapToTenth(h)};
    if (!HoldsAll(moved, baseCities))
        return false;
    m_area = moved;
    return true;
}

// Moves one end of one divider and measures the gap only against the other divider's end on the
// same edge, which is what lets a divider slant. With ends at 33000 and 66000, pushing the first
// by 40000 asks for 73000 and gets 64000.
bool CEditorMapView::DragDivider(int32_t handle, float dx)
{
    const bool first = handle == EDITOR_HANDLE_DIVIDER1_TOP || handle == EDITOR_HANDLE_DIVIDER1_BOTTOM;
    const bool top = handle == EDITOR_HANDLE_DIVIDER1_TOP || handle == EDITOR_HANDLE_DIVIDER2_TOP;
    float* ends = top ? m_top : m_bottom;
    float x = ends[first ? 0 : 1] + dx;
    if (first)
    {
        x = std::max(x, m_area.x + kDividerGap);
        x = std::min(x, ends[1] - kDividerGap);
    }
    else
    {
        x = std::min(x, m_area.x + m_area.w - kDividerGap);
        x = std::max(x, ends[0] + kDividerGap);
    }
    x = SnapToTenth(x);
    const bool moved = x != ends[first ? 0 : 1];
    ends[first ? 0 : 1] = x;
    return moved;
}

bool CEditorMapView::Drag(int32_t handle, int32_t dxPixels, int32_t dyPixels, const std::vector<TPointI>& baseCities)
{
    if (m_scale <= 0.0f)
        return false;
    const TVec2 delta{m_carried.x + static_cast<float>(dxPixels) / m_scale,
                      m_carried.y + static_cast<float>(dyPixels) / m_scale};
    // Cleared before the switch, so only a refused corner step puts it back. A step cut short by a
    // clamp counts as taken and its surplus is lost.
    m_carried = {};
    switch (handle)
    {
    case EDITOR_HANDLE_CORNER:
    case EDITOR_HANDLE_OPPOSITE:
    {
        const TRectF before = m_area;
        const bool taken =
            handle == EDITOR_HANDLE_CORNER ? DragCorner(delta, baseCities) : DragOpposite(delta, baseCities);
        // Keeps the corner in step with the cursor: at scale 0.01 a refused move of 5 pixels is
        // held as 500 units, and 2 pixels back then try 300.
        if (!taken)
            m_carried = delta;
        // A taken step may still have been clamped to where it began, hence the comparison.
        return taken && (before.x != m_area.x || before.y != m_area.y || before.w != m_area.w || before.h != m_area.h);
    }
    case EDITOR_HANDLE_DIVIDER1_TOP:
    case EDITOR_HANDLE_DIVIDER1_BOTTOM:
    case EDITOR_HANDLE_DIVIDER2_TOP:
    case EDITOR_HANDLE_DIVIDER2_BOTTOM:
        return DragDivider(handle, delta.x);
    default:
        return false;
    }
}

bool CEditorMapView::Zoom(int32_t delta, int32_t cursorX, int32_t cursorY)
{
    if (delta == 0 || (delta > 0 && m_scale >= kMaxScale) || (delta < 0 && m_scale <= m_minScale))
        return false;
    // Read before the scale changes, because the new origin must put this same world point back
    // under the cursor.
    const TVec2 under = ToWorld(cursorX, cursorY);
    const float panel = static_cast<float>(kPanelWidth);
    // A delta of 120 gives 804 / 744, about 1.08 times the scale. The upper bound rises to
    // m_minScale for a map so small that its fitted scale exceeds 0.1, since std::clamp needs its
    // bounds in order.
    m_scale = std::clamp(m_scale * (panel + static_cast<float>(delta) * kZoomStep) / panel, m_minScale,
                         std::max(kMaxScale, m_minScale));
    m_origin = {cursorX - Round(under.x * m_scale), cursorY - Round(under.y * m_scale)};
    return true;
}

void CEditorMapView::Pan(int32_t dx, int32_t dy)
{
    m_origin.x += dx;
    m_origin.y += dy;
}

// The product is rounded before the whole-pixel origin is added, so a pan shifts all points by
// exactly the same amount.
TPointI CEditorMapView::ToPixel(const TVec2& world) const
{
    return {m_origin.x + Round(world.x * m_scale), m_origin.y + Round(world.y * m_scale)};
}

TVec2 CEditorMapView::ToWorld(int32_t x, int32_t y) const
{
    if (m_scale <= 0.0f)
        return {};
    return {static_cast<float>(x - m_origin.x) / m_scale, static_cast<float>(y - m_origin.y) / m_scale};
}

TVec2 CEditorMapView::HandlePoint(int32_t handle) const
{
    const float right = m_area.x + m_area.w, bottom = m_area.y + m_area.h;
    switch (handle)
    {
    case EDITOR_HANDLE_CORNER:
        return {m_area.x, m_area.y};
    case EDITOR_HANDLE_OPPOSITE:
        return {right, bottom};
    case EDITOR_HANDLE_DIVIDER1_TOP:
        return {m_top[0], m_area.y};
    case EDITOR_HANDLE_DIVIDER1_BOTTOM:
        return {m_bottom[0], bottom};
    case EDITOR_HANDLE_DIVIDER2_TOP:
        return {m_top[1], m_area.y};
    case EDITOR_HANDLE_DIVIDER2_BOTTOM:
        return {m_bottom[1], bottom};
    default:
        return {};
    }
}

// Handles are tried in enum order and the first in reach wins, which matters when marks crowd: at
// scale 0.00548 dividers 2000 apart are 11 pixels apart, and their reaches of 6 overlap.
int32_t CEditorMapView::HandleAt(int32_t x, int32_t y) const
{
    for (int32_t handle = EDITOR_HANDLE_CORNER; handle <= EDITOR_HANDLE_DIVIDER2_BOTTOM; ++handle)
    {
        const TPointI p = ToPixel(HandlePoint(handle));
        if (std::abs(p.x - x) <= kHandleReach && std::abs(p.y - y) <= kHandleReach)
            return handle;
    }
    return EDITOR_HANDLE_NONE;
}

bool CEditorMapView::InPanel(int32_t x, int32_t y)
{
    return x >= kPanelLeft && x < kPanelLeft + kPanelWidth && y >= kPanelTop && y < kPanelTop + kPanelHeight;
}

bool CEditorMapView::OnMap(const TVec2& world) const
{
    return PointInRect(m_map, world);
}
