// The geometry of the units scheme: the item records (one per unit, children inside their
// superior's item), their layout in rows inside the panel with horizontal pages, the hit tests
// with depth, the scroll bar's knob and the hover area's radii and colours. Pure functions over
// the caller's values: nothing here reads the world or draws; the visuals an item carries are
// made, moved and deleted by CUnitsScheme. All points are pixels relative to the scheme origin
// unless a name says screen.
#pragma once

#include "Base/Maths.h"
#include "Interface/ClickArea.h"

#include <cstdint>
#include <memory>
#include <vector>

class CV2D_Quad;
class CV2D_Text;

// One unit of the scheme: its line (plate, icon, name and shadow) and the items of its children.
struct TSchemeItem
{
    CV2D_Quad* plate = nullptr;
    CV2D_Quad* icon = nullptr;
    CV2D_Text* name = nullptr;
    CV2D_Text* shadow = nullptr;
    TPointI platePos;
    TPointI textPos; // the name's top-left corner
    TPointI iconPos;
    int32_t entityId = -1;
    int32_t kind = 0;
    // The item's line and the items of its children: x, y, width, height.
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t depth = 0; // 0 for a top-level item
    uint8_t made = 0;
    // What the layout reads: the icon's size and the name's width in pixels.
    TPointI iconSize;
    int32_t textWidth = 0;
    std::vector<std::unique_ptr<TSchemeItem>> children;

    // Whether the point lies in the item's rectangle (half-open).
    bool Contains(const TPointI& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

using TSchemeItems = std::vector<std::unique_ptr<TSchemeItem>>;

// The spacing of the layout, in pixels.
struct TSchemeMetrics
{
    int32_t lineHeight = 18; // at least; a taller icon makes its line taller
    int32_t indent = 12;     // children stand this far right of their superior
    int32_t iconTextGap = 4;
    int32_t itemGap = 8;    // between the items of a row
    int32_t rowGap = 4;     // between rows
    int32_t minRowRest = 5; // a row with less room left than this is full
};

// Places every item (and its children) in reading order inside a view of `viewW` x `viewH`:
// rows left to right, a new row when the item does not fit or less than minRowRest pixels of the
// row remain, a new page `viewW` to the right when a row would pass the bottom. Returns the
// content's width (the right edge of the rightmost item, 0 without items).
int32_t LayoutSchemeItems(TSchemeItems& items, const TSchemeMetrics& metrics, int32_t viewW, int32_t viewH);
// The deepest item whose rectangle holds the point (the first found among equals); null for none.
TSchemeItem* SchemeItemAt(const TSchemeItems& items, const TPointI& point);
// Whether the point lies in the rectangle of a top-level item (the minimap's hit-test query).
bool OverTopLevelSchemeItem(const TSchemeItems& items, const TPointI& point);
// Calls `visit` for the item and every item below it.
template <typename F> void ForEachSchemeItem(TSchemeItem& item, F&& visit)
{
    visit(item);
    for (const std::unique_ptr<TSchemeItem>& child : item.children)
        ForEachSchemeItem(*child, visit);
}
template <typename F> void ForEachSchemeItem(const TSchemeItems& items, F&& visit)
{
    for (const std::unique_ptr<TSchemeItem>& item : items)
        ForEachSchemeItem(*item, visit);
}

// The knob's x kept on the bar: not left of its left edge, not beyond its right edge minus the
// knob's width (a knob wider than the bar stays at the left edge).
int32_t ClampSchemeKnobX(int32_t x, int32_t barX, int32_t barW, int32_t knobW);
// The scroll offset for a knob at `knobX`: the knob's travel along the bar maps linearly onto
// 0 .. contentW - viewW (0 when everything fits or the knob cannot travel).
int32_t SchemeScrollForKnob(int32_t knobX, int32_t barX, int32_t barW, int32_t knobW, int32_t contentW, int32_t viewW);

// Where the scheme's panel and its parts stand on the screen, in screen pixels.
struct TSchemePanel
{
    TClickRect panel; // the main quad (PANEL_MINIMAP)
    TClickRect clip;  // the panel inset by 6 pixels on every side
    TClickRect bar;   // the scroll bar; its top is the panel's bottom less 218
    TPointI knobSize;
    TPointI origin; // the items' (0, 0)
    TPointI view;   // the room the items have before they scroll
};
// The panel's size and the scroll bar's rise above the panel's bottom edge.
inline constexpr int32_t kSchemePanelW = 288;
inline constexpr int32_t kSchemePanelH = 236;
inline constexpr int32_t kSchemeKnobRise = 218;
// The panel beside the minimap's rectangle, never over it: right of it when it fits the screen,
// else left of it (on a screen too narrow for both, on the side with more room); its bottom edge
// level with the minimap's, kept below the screen's top.
TSchemePanel PlaceSchemePanel(const TClickRect& minimap, const TPointI& screen);

// The hover area's radii of a unit kind, world units; the inner never above the outer.
struct THoverRadii
{
    float outer = 0.0f;
    float inner = 0.0f;
};
// By entity kind (GROUP .. BATTALION; 0 for any other) and whether the camera's zoom value
// exceeds 1.0.
THoverRadii SchemeHoverRadii(int32_t kind, bool zoomed);
// The hover area's colour of a side: translucent red for the Allies, blue for the Axis, nothing
// (fully transparent) for the neutral side and any other.
uint32_t SchemeHoverColour(int32_t side);
