// The units scheme beside the minimap: one item per own unit (groups, divisions, regiments,
// battalions), arranged by the chain of command in a panel that scrolls sideways. Pointing at an
// item marks the unit's area on the map, a click selects the unit and a double click also brings
// the camera to it. The minimap widget makes it, shows and hides it and asks it whether a screen
// point lies over one of its items (message 16); message 17 rebuilds it. The scheme owns its
// quads, texts, clip group and item records; its two click areas belong to the input manager and
// its hover area to the graphic world (it holds a weak handle). Main thread only.
#pragma once

#include "Base/Node.h"
#include "Game/Hud/UnitsSchemeLayout.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>

class CCA_2D_Box;
class CEnt;
class CGameWorld;
class CIE_MiniMap;
class CVI_Area;
class CV2D_Quad;
struct TClipGroup;
struct TItfEvent;

class CUnitsScheme final : public CNode
{
public:
    // The panel's texture block and its pictures.
    static constexpr const char* kTexBlock = "PANEL_MINIMAP";
    static constexpr const char* kPanelPicture = "PANEL_MINIMAP";
    static constexpr const char* kBarPicture = "MINIMAP_SCROLLBAR_BG";
    static constexpr const char* kKnobPicture = "MINIMAP_SCROLLBAR_KNOB";
    static constexpr const char* kPlatePicture = "SCHEME_PLATE";
    // The names' font slot (Mono10b) and colours.
    static constexpr int32_t kFont = 5;
    static constexpr uint32_t kNormalColour = 0xFFFFFFFFu;
    static constexpr uint32_t kHighlightColour = 0xFFBEBEBEu;
    static constexpr uint32_t kShadowColour = 0xFF000000u;
    static constexpr uint32_t kDebugColour = 0xFFFF0000u;
    // The hover area as it is made: opaque yellow, 5,000 units wide, hidden.
    static constexpr uint32_t kHoverStartColour = 0xFFFFFF00u;
    static constexpr float kHoverStartRadius = 5000.0f;

    CUnitsScheme() = default;
    // Removes the click areas, deletes the visuals, the clip group and the items, kills the hover
    // area and leaves the world's watchers; the node leaves the registry.
    ~CUnitsScheme() override;
    using CNode::Init;

    // Places the scheme for `widget` and makes its panel; 0 on success.
    int32_t Init(CIE_MiniMap& widget);
    // Places the panel beside the minimap's screen rectangle, its quads in draw layer `layer` and
    // above; makes the clip group, the hover area and the two click areas and joins the world's
    // watchers. 0 on success, 1 when a visual or click area could not be made.
    int32_t Init(const TClickRect& minimap, int32_t layer);
    // Input events (message 0), the hit-test query (16) and the rebuild (17).
    void ReceiveMessage(TNodeMsg* msg) override;
    // Shows or hides the panel and its items, building them first when not built.
    void SetShown(bool shown);
    // Per frame while the widget updates: the panel follows the widget's place, the hover area
    // follows its unit and goes with it.
    void Update();
    // Outlines each item's rectangle (the widget's developer mark).
    void DrawDebug() const;

    bool Shown() const { return m_shown != 0; }
    bool Built() const { return m_built != 0; }
    bool Scrollable() const { return m_scrollable != 0; }
    const TSchemePanel& Panel() const { return m_panel; }
    const TSchemeItems& Items() const { return m_items; }
    int32_t ScrollOffset() const { return m_scroll; }
    int32_t KnobX() const { return m_knobX; }
    int32_t ContentWidth() const { return m_contentW; }
    CCA_2D_Box* PanelArea() const { return m_panelArea; }
    CCA_2D_Box* KnobArea() const { return m_knobArea; }
    // The hover area while the graphic world keeps it; null otherwise.
    CVI_Area* HoverArea() const;
    // The entity whose area is shown, -1 for none.
    int32_t HoveredEntity() const { return m_hoveredId; }
    // The screen rectangle of an item as drawn (origin and scroll applied).
    TClickRect ScreenRectOf(const TSchemeItem& item) const;

private:
    // The widget's screen rectangle; the one Init was given without a widget.
    TClickRect WidgetRect() const;
    // Places the panel again when the widget has moved since it was last placed.
    void FollowWidget();
    // Moves the panel's quads, clip group and click areas to the panel's place; the knob keeps
    // its place along the bar and the items follow.
    void PlacePanel();
    // Deletes the items and builds them again from the world's units, then lays them out.
    void Build();
    // Makes an item's visuals and measures its icon and name; then its children's.
    void MakeVisuals(TSchemeItem& item);
    void DeleteItems();
    // Shows or hides what the shown flag and the scrollable flag say.
    void ApplyShown();
    // Moves every item's visuals to the origin less the scroll offset.
    void PlaceItems();
    void OnInput(const TItfEvent& event, const CClickArea* area);
    // Points at the item under a screen point: highlight and hover area, or neither.
    void Hover(const TPointI& screen);
    void ClearHover();
    // The hover area, made hidden in the graphic world when there is one and none is kept.
    void MakeHoverArea();
    // Moves the knob to x (kept on the bar) and scrolls the items with it.
    void MoveKnobTo(int32_t x);
    // Selects the unit of the item under a screen point; `look` also brings the camera to it.
    void ClickAt(const TPointI& screen, bool look);
    // A screen point relative to the items' origin and the scroll offset.
    TPointI ToScheme(const TPointI& screen) const;
    // The entity of an item while it is in play; null otherwise.
    static CEnt* LiveEntity(int32_t id);
    static void SetItemColour(TSchemeItem& item, uint32_t colour);

    TPointI m_press;
    int32_t m_lastDragX = 0;
    TSchemeItems m_items;
    TClipGroup* m_clip = nullptr;
    CV2D_Quad* m_panelQuad = nullptr;
    CCA_2D_Box* m_knobArea = nullptr;
    CCA_2D_Box* m_panelArea = nullptr;
    uint8_t m_knobDragging = 0;
    uint8_t m_dragging = 0;
    CV2D_Quad* m_barQuad = nullptr;
    CV2D_Quad* m_knobQuad = nullptr;
    int32_t m_scroll = 0;
    int32_t m_knobX = 0;
    CIE_MiniMap* m_widget = nullptr;
    int32_t m_layer = 0;
    TClickRect m_minimap; // the widget's rectangle the panel was placed beside
    TSchemePanel m_panel;
    int32_t m_contentW = 0;
    uint8_t m_built = 0;
    uint8_t m_shown = 0;
    uint8_t m_scrollable = 0;
    CGPointer_Visual m_hoverArea;
    int32_t m_hoveredId = -1;
    CGameWorld* m_watchedWorld = nullptr;
    TSchemeMetrics m_metrics;
};
