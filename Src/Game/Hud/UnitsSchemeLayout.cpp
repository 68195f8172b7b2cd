#include "Game/Hud/UnitsSchemeLayout.h"

#include "Game/Ent/EntKinds.h"

#include <algorithm>
#include <iterator>

namespace
{
// The height of an item's own line.
int32_t LineHeight(const TSchemeItem& item, const TSchemeMetrics& m)
{
    return std::max(m.lineHeight, item.iconSize.y);
}

// Gives the item and its children their sizes (the line, then the children stacked under it,
// indented), each child's rectangle inside its superior's.
void Measure(TSchemeItem& item, const TSchemeMetrics& m)
{
    const int32_t lineW = item.iconSize.x + m.iconTextGap + item.textWidth;
    int32_t w = lineW, h = LineHeight(item, m);
    for (const std::unique_ptr<TSchemeItem>& child : item.children)
    {
        Measure(*child, m);
        w = std::max(w, m.indent + child->w);
        h += child->h;
    }
    item.w = w;
    item.h = h;
}

// Moves the measured item's top-left corner to (x, y) and lays its line and children out there.
void Place(TSchemeItem& item, const TSchemeMetrics& m, int32_t x, int32_t y, int32_t depth)
{
    const int32_t lineH = LineHeight(item, m);
    item.x = x;
    item.y = y;
    item.depth = depth;
    item.platePos = {x, y};
    item.iconPos = {x, y + (lineH - item.iconSize.y) / 2};
    item.textPos = {x + item.iconSize.x + m.iconTextGap, y};
    int32_t childY = y + lineH;
    for (const std::unique_ptr<TSchemeItem>& child : item.children)
    {
        Place(*child, m, x + m.indent, childY, depth + 1);
        childY += child->h;
    }
}
} // namespace

int32_t LayoutSchemeItems(TSchemeItems& items, const TSchemeMetrics& metrics, int32_t viewW, int32_t viewH)
{
    int32_t pageX = 0, x = 0, y = 0, rowH = 0, contentW = 0;
    for (const std::unique_ptr<TSchemeItem>& item : items)
    {
        Measure(*item, metrics);
        if (x > 0 && x + item->w > viewW)
        {
            x = 0;
            y += rowH + metrics.rowGap;
            rowH = 0;
        }
        if (y > 0 && y + item->h > viewH)
        {
            pageX += viewW;
            x = 0;
            y = 0;
            rowH = 0;
        }
        Place(*item, metrics, pageX + x, y, 0);
        contentW = std::max(contentW, pageX + x + item->w);
        x += item->w + metrics.itemGap;
        rowH = std::max(rowH, item->h);
        if (viewW - x < metrics.minRowRest)
        {
            x = 0;
            y += rowH + metrics.rowGap;
            rowH = 0;
        }
    }
    return contentW;
}

TSchemeItem* SchemeItemAt(const TSchemeItems& items, const TPointI& point)
{
    TSchemeItem* best = nullptr;
    ForEachSchemeItem(items,
                      [&](TSchemeItem& item)
                      {
                          if (item.Contains(point) && (!best || item.depth > best->depth))
                              best = &item;
                      });
    return best;
}

bool OverTopLevelSchemeItem(const TSchemeItems& items, const TPointI& point)
{
    return std::any_of(items.begin(), items.end(),
                       [&](const std::unique_ptr<TSchemeItem>& item) { return item->Contains(point); });
}

int32_t ClampSchemeKnobX(int32_t x, int32_t barX, int32_t barW, int32_t knobW)
{
    return std::max(barX, std::min(x, barX + barW - knobW));
}

int32_t SchemeScrollForKnob(int32_t knobX, int32_t barX, int32_t barW, int32_t knobW, int32_t contentW, int32_t viewW)
{
    const int64_t travel = barW - knobW;
    const int64_t range = static_cast<int64_t>(contentW) - viewW;
    if (travel <= 0 || range <= 0)
        return 0;
    const int64_t along = std::clamp<int64_t>(knobX - barX, 0, travel);
    return static_cast<int32_t>(along * range / travel);
}

TSchemePanel PlaceSchemePanel(const TClickRect& minimap, const TPointI& screen)
{
    constexpr int32_t kGap = 12, kInset = 6, kMargin = 12, kBarH = 10, kKnobW = 36, kBarToItems = 8;
    TSchemePanel out;
    // Right of the minimap, else left of it; on a screen too narrow for either, on the side with
    // more room, partly off the screen rather than over the minimap.
    const int32_t right = minimap.x + minimap.w + kGap, left = minimap.x - kGap - kSchemePanelW;
    int32_t x = right;
    if (right + kSchemePanelW > screen.x)
        x = left >= 0 || minimap.x > screen.x - right ? left : right;
    const int32_t y = std::max(0, minimap.y + minimap.h - kSchemePanelH);
    out.panel = {x, y, kSchemePanelW, kSchemePanelH};
    out.clip = {x + kInset, y + kInset, kSchemePanelW - 2 * kInset, kSchemePanelH - 2 * kInset};
    out.bar = {x + kMargin, y + kSchemePanelH - kSchemeKnobRise, kSchemePanelW - 2 * kMargin, kBarH};
    out.knobSize = {kKnobW, kBarH};
    out.origin = {out.bar.x, out.bar.y + kBarH + kBarToItems};
    out.view = {out.bar.w, y + kSchemePanelH - kMargin - out.origin.y};
    return out;
}

THoverRadii SchemeHoverRadii(int32_t kind, bool zoomed)
{
    struct TRow
    {
        THoverRadii near, far;
    };
    // UNKNOWN, GROUP, DIVISION, REGIMENT, BATTALION.
    static constexpr TRow kRows[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{2000.0f, 1000.0f}, {3000.0f, 1500.0f}},
        {{2000.0f, 1000.0f}, {3000.0f, 1500.0f}},
        {{1000.0f, 500.0f}, {1500.0f, 750.0f}},
        {{750.0f, 400.0f}, {1000.0f, 500.0f}},
    };
    if (kind < ENT_UNKNOWN || kind >= static_cast<int32_t>(std::size(kRows)))
        return {};
    const TRow& row = kRows[kind];
    return zoomed ? row.far : row.near;
}

uint32_t SchemeHoverColour(int32_t side)
{
    // By side + 1: no side, the Allies, the Axis, the neutral side. Every scheme shows its own
    // side, so the two playing sides each get a colour that shows on the map.
    static constexpr uint32_t kColours[] = {0x00000000u, 0x40FF0000u, 0x402828FFu, 0x00000000u};
    const int32_t index = side + 1;
    if (index < 0 || index >= static_cast<int32_t>(std::size(kColours)))
        return 0;
    return kColours[index];
}
