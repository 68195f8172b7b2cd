// The battle editor's map geometry: the mapping of world units to the 744 x 568 map panel
// (scale and pixel origin, zoom about the cursor), the playing area with its two deployment
// dividers, the three 4-point deployment zones built from them, and the limits every drag of a
// corner or a divider end obeys. Plain data and arithmetic, no visuals; every position it sets
// is held to the tenth the battle file writes.
#pragma once

#include "Base/Maths.h"
#include "Base/Setup.h"

#include <cstdint>
#include <vector>

// What a drag on the map panel holds.
enum EEditorHandle : int32_t
{
    EDITOR_HANDLE_NONE = 0,
    EDITOR_HANDLE_CORNER = 1,   // the playing area's first corner (x, y)
    EDITOR_HANDLE_OPPOSITE = 2, // its opposite corner (x + width, y + height)
    EDITOR_HANDLE_DIVIDER1_TOP = 3,
    EDITOR_HANDLE_DIVIDER1_BOTTOM = 4,
    EDITOR_HANDLE_DIVIDER2_TOP = 5,
    EDITOR_HANDLE_DIVIDER2_BOTTOM = 6,
};

class CEditorMapView
{
public:
    static constexpr int32_t kPanelLeft = 8, kPanelTop = 8, kPanelWidth = 744, kPanelHeight = 568;
    static constexpr int32_t kCentreX = 380, kCentreY = 292;
    static constexpr float kMaxScale = 0.1f;
    static constexpr float kMinAreaSize = 10000.0f;
    static constexpr float kDividerGap = 2000.0f;
    static constexpr float kFirstDivider = 0.33f, kSecondDivider = 0.66f;

    // The map's rectangle (the terrain map's); the whole map is put in view.
    void SetMap(const TRectF& map);
    // Scale and origin that show the whole map centred on the panel; that scale is the
    // smallest the wheel zooms out to.
    void FitMap();
    // The playing area and straight dividers at 0.33 and 0.66 of its width.
    void SetArea(const TRectF& area);
    // The dividers from zones of exactly 4 points (Allies: its second and third points; Axis:
    // its first and fourth), else straight at 0.33 and 0.66 of the width.
    void SetDividersFromZones(const TDeployPolygon zones[3]);
    // The Allied, Axis and neutral zones as 4-point polygons from the area and the dividers.
    void BuildZones(TDeployPolygon zones[3]) const;

    // One step of dragging `handle` by the cursor's movement in pixels. `baseCities` are the
    // base cities a corner may not leave outside; a refused step keeps the area and carries its
    // movement into the next. True when something moved.
    bool Drag(int32_t handle, int32_t dxPixels, int32_t dyPixels, const std::vector<TPointI>& baseCities);
    // Ends a drag: nothing is carried any more.
    void EndDrag() { m_carried = {}; }
    // One wheel step about the cursor (panel pixels); false when ignored.
    bool Zoom(int32_t delta, int32_t cursorX, int32_t cursorY);
    void Pan(int32_t dx, int32_t dy);

    // The panel pixel of a world point, and the world point of a pixel.
    TPointI ToPixel(const TVec2& world) const;
    TVec2 ToWorld(int32_t x, int32_t y) const;
    // The handle whose mark lies within a few pixels of (x, y), or EDITOR_HANDLE_NONE.
    int32_t HandleAt(int32_t x, int32_t y) const;
    // The world point of a handle.
    TVec2 HandlePoint(int32_t handle) const;
    // Whether the panel's rectangle holds the pixel.
    static bool InPanel(int32_t x, int32_t y);
    // Whether a point lies on the map (half-open).
    bool OnMap(const TVec2& world) const;

    float Scale() const { return m_scale; }
    float MinScale() const { return m_minScale; }
    TPointI Origin() const { return m_origin; }
    const TRectF& Map() const { return m_map; }
    const TRectF& Area() const { return m_area; }
    // Divider `i` (0 first, 1 second): x at the area's edge y (top) and y + height (bottom).
    float DividerTop(int32_t i) const { return m_top[i]; }
    float DividerBottom(int32_t i) const { return m_bottom[i]; }

private:
    bool DragCorner(const TVec2& delta, const std::vector<TPointI>& baseCities);
    bool DragOpposite(const TVec2& delta, const std::vector<TPointI>& baseCities);
    bool DragDivider(int32_t handle, float dx);
    static bool HoldsAll(const TRectF& area, const std::vector<TPointI>& points);

    TRectF m_map;
    TRectF m_area;
    float m_top[2] = {0.0f, 0.0f}, m_bottom[2] = {0.0f, 0.0f};
    float m_scale = 0.0f, m_minScale = 0.0f;
    TPointI m_origin;
    TVec2 m_carried; // world movement of refused steps, given to the next
};
