/*
 * Shows the local side's units as a scrollable panel of icons and names placed from the minimap's
 * rectangle, where they can be hovered and clicked. Build makes the items from the world's
 * entities, measures and lays them out in the scheme's own coordinates; MoveKnobTo turns the
 * knob's place into a scroll, and PlaceItems carries the items to the screen. Input and hierarchy
 * changes arrive through ReceiveMessage. Items keep entity ids, not pointers, and the unit is
 * looked up again at each use. Init must come before the first SetShown.
 */
#include "Game/Hud/UnitsScheme.h"

#include "Base/NameTables.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Hud/IE_MiniMap.h"
#include "Game/Hud/UnitsSchemeTree.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/UnitMapRules.h"
#include "Graphics/Camera.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/GRWorld.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfScreen.h"

#include <algorithm>
#include <string>

namespace
{
// The size an icon or a name takes when there is no picture or font to measure.
constexpr TPointI kIconFallback{28, 20};
constexpr int32_t kCharFallback = 7;

const char* KindWord(int32_t kind)
{
    switch (kind)
    {
    case ENT_GROUP:
        return "GROUP";
    case ENT_DIVISION:
        return "DIVISION";
    case ENT_REGIMENT:
        return "REGIMENT";
    // A kind without a case of its own takes this word too, so a picture name can be formed for
    // it.
    default:
        return "BATTALION";
    }
}

// Also false while the manager, its texture blocks or the scheme's block is absent; IconPicture
// then falls back to the plain kind.
bool PictureExists(const TNameKey& picture)
{
    CTexBlockMgr* blocks = g_pDrawBlockMgr ? g_pDrawBlockMgr->TexBlocks() : nullptr;
    TTexBlock* block = blocks ? blocks->FindBlock(MakeNameKey(CUnitsScheme::kTexBlock)) : nullptr;
    return block && block->FindFirstEntry(picture) != nullptr;
}

// "SCHEME_<KIND>_<ARM>" for a unit with an arm that has its own icon, else "SCHEME_<KIND>".
TNameKey IconPicture(const CEnt& unit)
{
    const std::string kind = std::string("SCHEME_") + KindWord(unit.kind);
    const int32_t arm = unit.gameEntity ? unit.gameEntity->UnitType() : -1;
    // The range test guards the index into the arms table and turns away the -1 of a unit without
    // a game entity.
    if (arm >= 0 && arm < kArmCount)
    {
        const TNameKey withArm = MakeNameKey((kind + "_" + g_NameTables.arms[arm].code.text).c_str());
        if (PictureExists(withArm))
            return withArm;
    }
    return MakeNameKey(kind.c_str());
}

// The pointer leads into the unit's own string, so it is for immediate use, before the unit or its
// name can change.
const char* UnitLabel(const CEnt& unit)
{
    return unit.shortName.empty() ? unit.name.c_str() : unit.shortName.c_str();
}

void DeleteVisual(CVisual2D* visual)
{
    if (g_pDrawBlockMgr && visual)
        g_pDrawBlockMgr->DeleteVisual(visual);
}

void ShowVisual(CVisual2D* visual, bool shown)
{
    if (visual)
        visual->SetVisible(shown);
}

void EnableArea(CCA_2D_Box* area, bool on)
{
    if (area)
        area->SetEnabled(on);
}

CCamera* GameCamera()
{
    return g_pGRWorld ? &g_pGRWorld->Camera() : nullptr;
}

// A drag's start and its later steps both read the position here, so their differences come from
// the same source.
TPointI CursorOr(const TItfEvent& event)
{
    return g_pItfInputMgr ? g_pItfInputMgr->Cursor() : TPointI{event.x, event.y};
}
} // namespace

CUnitsScheme::~CUnitsScheme()
{
    if (g_pItfInputMgr)
    {
        g_pItfInputMgr->DeleteClickArea(m_knobArea);
        g_pItfInputMgr->DeleteClickArea(m_panelArea);
        g_pItfInputMgr->MarkVectorDirty();
    }
    // The items' visuals were made in the clip group, so they go before it does.
    DeleteItems();
    DeleteVisual(m_panelQuad);
    DeleteVisual(m_barQuad);
    DeleteVisual(m_knobQuad);
    if (g_pDrawBlockMgr && m_clip)
        g_pDrawBlockMgr->DeleteClipGroup(m_clip);
    KillVisual(m_hoverArea.Get());
    // The addresses are only compared, so a world that has been replaced is not touched; the id is
    // taken out of the current world only if it was put there.
    if (g_pGameWorld && g_pGameWorld == m_watchedWorld)
        std::erase(g_pGameWorld->watchers, Id());
}

int32_t CUnitsScheme::Init(CIE_MiniMap& widget)
{
    // Kept first, because WidgetRect reads it on the next line. After the other Init alone there
    // is no widget: WidgetRect gives back the stored rectangle and FollowWidget sees no move.
    m_widget = &widget;
    return Init(WidgetRect(), widget.Layer());
}

int32_t CUnitsScheme::Init(const TClickRect& minimap, int32_t layer)
{
    m_layer = layer;
    m_minimap = minimap;
    m_panel = PlaceSchemePanel(minimap, ItfScreenSize());
    // The knob starts at the bar's left end; PlacePanel below passes this value to MoveKnobTo,
    // which needs it set.
    m_knobX = m_panel.bar.x;
    if (g_pDrawBlockMgr)
    {
        // The layers stack upwards: the panel at `layer`, the bar and the items' plates at +1, the
        // knob, icons and shadows at +2, the names at +3.
        m_panelQuad =
            g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(kTexBlock), MakeNameKey(kPanelPicture), layer, nullptr);
        m_clip = g_pDrawBlockMgr->CreateClipGroup({m_panel.clip.x, m_panel.clip.y, m_panel.clip.w, m_panel.clip.h});
        m_barQuad =
            g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(kTexBlock), MakeNameKey(kBarPicture), layer + 1, nullptr);
        m_knobQuad =
            g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(kTexBlock), MakeNameKey(kKnobPicture), layer + 2, nullptr);
    }
    // Hidden until ApplyShown decides, since the bar and the knob also depend on whether the
    // content scrolls.
    for (CVisual2D* visual : {static_cast<CVisual2D*>(m_panelQuad), static_cast<CVisual2D*>(m_barQuad),
                              static_cast<CVisual2D*>(m_knobQuad)})
        ShowVisual(visual, false);
    if (g_pItfInputMgr)
    {
        m_panelArea = g_pItfInputMgr->CreateClickArea(this);
        m_knobArea = g_pItfInputMgr->CreateClickArea(this);
        // A failure here leaves the panel unplaced and the world unwatched. Having no input
        // manager at all is not a failure: the scheme is then made without click areas.
        if (!m_panelArea || !m_knobArea)
            return 1;
    }
    PlacePanel();
    MakeHoverArea();
    if (g_pGameWorld)
    {
        g_pGameWorld->watchers.push_back(Id());
        // Records which world holds the id, so that Build does not add it twice and the destructor
        // knows whether to remove it.
        m_watchedWorld = g_pGameWorld;
    }
    return 0;
}

void CUnitsScheme::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg)
        return;
    switch (msg->kind)
    {
    case MSG_INPUT_EVENT:
        if (const auto* input = static_cast<const TItfInputData*>(msg->data); input && input->event)
            OnInput(*input->event, input->area);
        break;
    case MSG_CA_EXTRACHECK:
        // The point is converted with the current scroll, so the answer fits the items as they
        // stand on the screen now.
        if (auto* check = static_cast<TClickAreaCheck*>(msg->data))
            check->answer = OverTopLevelSchemeItem(m_items, ToScheme({check->x, check->y})) ? 1 : 0;
        break;
    case MSG_NOTIF_UNITS_HIERARCHY_CHANGED:
        // A hidden scheme is only marked stale, and SetShown rebuilds it at the next showing. A
        // shown one is rebuilt at once, followed by ApplyShown because the new content may have
        // started or stopped needing the bar.
        m_built = 0;
        if (m_shown)
        {
            Build();
            ApplyShown();
        }
        break;
    default:
        break;
    }
}

void CUnitsScheme::SetShown(bool shown)
{
    // The panel is brought up to date before a build, since the layout takes its view size from
    // it.
    FollowWidget();
    if (shown && !m_built)
        Build();
    // Build has made its visuals under the old flag; ApplyShown then brings them all to the new
    // one. Hiding keeps the items, so showing them again without a hierarchy change costs no
    // build.
    m_shown = shown ? 1 : 0;
    ApplyShown();
}

void CUnitsScheme::Update()
{
    FollowWidget();
    if (m_hoveredId < 0)
        return;
    const CEnt* unit = LiveEntity(m_hoveredId);
    CVI_Area* area = HoverArea();
    // A unit that has left play, or a circle that is gone, ends the hover and takes the highlight
    // with it.
    if (!unit || !area)
    {
        ClearHover();
        return;
    }
    // Set again on each update, so the circle follows a moving unit while the cursor rests.
    area->SetPosition2D({unit->position.x, unit->position.y});
}

void CUnitsScheme::DrawDebug() const
{
    if (!g_pDebugDrawMgr)
        return;
    ForEachSchemeItem(m_items,
                      [this](const TSchemeItem& item)
                      {
                          const TClickRect r = ScreenRectOf(item);
                          g_pDebugDrawMgr->AddDebugRectOutline2D(r.x, r.y, r.w, r.h, kDebugColour);
                      });
}

CVI_Area* CUnitsScheme::HoverArea() const
{
    return static_cast<CVI_Area*>(m_hoverArea.Get());
}

TClickRect CUnitsScheme::ScreenRectOf(const TSchemeItem& item) const
{
    return {m_panel.origin.x + item.x - m_scroll, m_panel.origin.y + item.y, item.w, item.h};
}

TClickRect CUnitsScheme::WidgetRect() const
{
    if (!m_widget)
        return m_minimap;
    const TScreenRect r = m_widget->ScreenRect();
    return {r.x, r.y, r.w, r.h};
}

void CUnitsScheme::FollowWidget()
{
    const TClickRect now = WidgetRect();
    if (now.x == m_minimap.x && now.y == m_minimap.y && now.w == m_minimap.w && now.h == m_minimap.h)
        return;
    // Keeps the knob's distance along the bar, and with it the scroll: with the bar at 200 and the
    // knob at 250, a bar moved to 300 puts the knob at 350. MoveKnobTo clamps it if the new bar is
    // too short.
    const int32_t along = m_knobX - m_panel.bar.x;
    m_minimap = now;
    m_panel = PlaceSchemePanel(now, ItfScreenSize());
    m_knobX = m_panel.bar.x + along;
    PlacePanel();
}

void CUnitsScheme::PlacePanel()
{
    const TClickRect& p = m_panel.panel;
    if (m_panelQuad)
    {
        m_panelQuad->SetPosition(p.x, p.y);
        m_panelQuad->SetSizeWH(p.w, p.h);
    }
    // The group is changed in place, because the items' visuals were made with this very group.
    if (m_clip)
        m_clip->rect = {m_panel.clip.x, m_panel.clip.y, m_panel.clip.w, m_panel.clip.h};
    if (m_barQuad)
    {
        m_barQuad->SetPosition(m_panel.bar.x, m_panel.bar.y);
        m_barQuad->SetSizeWH(m_panel.bar.w, m_panel.bar.h);
    }
    if (m_knobQuad)
        m_knobQuad->SetSizeWH(m_panel.knobSize.x, m_panel.knobSize.y);
    if (m_panelArea)
        m_panelArea->SetRect(p.x, p.y, p.w, p.h);
    // Comes last: it sets the knob's position, works out the scroll from the new panel and places
    // the items again.
    MoveKnobTo(m_knobX);
}

void CUnitsScheme::Build()
{
    // Hover goes first, while the highlighted items still exist and before the id it holds can
    // outlive them.
    ClearHover();
    DeleteItems();
    // Every build reaches the running world: a scheme made before the world joins it here.
    if (g_pGameWorld && g_pGameWorld != m_watchedWorld)
    {
        g_pGameWorld->watchers.push_back(Id());
        m_watchedWorld = g_pGameWorld;
    }
    // Without a world the list stays empty, as DeleteItems left it, and the panel shows no units.
    if (g_pGameWorld)
        m_items = BuildSchemeItems(g_pGameWorld->entities, LocalSide(), g_pMultiSelection);
    // Measuring comes before the layout: MakeVisuals fills in each item's icon size and text
    // width.
    for (const std::unique_ptr<TSchemeItem>& item : m_items)
        MakeVisuals(*item);
    m_contentW = LayoutSchemeItems(m_items, m_metrics, m_panel.view.x, m_panel.view.y);
    // Content exactly as wide as the view does not scroll: 400 in a view of 400 has no bar, 401
    // has one.
    m_scrollable = m_contentW > m_panel.view.x ? 1 : 0;
    m_built = 1;
    // Each build scrolls back to the start. It must follow the layout, because the scroll is
    // computed from m_contentW and the items are placed from their new positions.
    MoveKnobTo(m_panel.bar.x);
}

void CUnitsScheme::MakeVisuals(TSchemeItem& item)
{
    const CEnt* unit = FindEntityById(static_cast<uint32_t>(item.entityId));
    // The fallback sizes are set first and replaced below only by measurements above zero, so the
    // layout has a usable icon size even without a picture.
    item.iconSize = kIconFallback;
    // An estimate by the label's bytes: ten of them take 70 pixels.
    if (unit)
        item.textWidth = static_cast<int32_t>(std::string(UnitLabel(*unit)).size()) * kCharFallback;
    if (g_pDrawBlockMgr && unit)
    {
        const TNameKey block = MakeNameKey(kTexBlock);
        item.plate = g_pDrawBlockMgr->CreateQuadByName(block, MakeNameKey(kPlatePicture), m_layer + 1, m_clip);
        item.icon = g_pDrawBlockMgr->CreateQuadByName(block, IconPicture(*unit), m_layer + 2, m_clip);
        item.shadow = g_pDrawBlockMgr->CreateText(kFont, m_layer + 2, m_clip);
        item.name = g_pDrawBlockMgr->CreateText(kFont, m_layer + 3, m_clip);
        if (item.icon && item.icon->Bounds().w > 0 && item.icon->Bounds().h > 0)
            item.iconSize = {item.icon->Bounds().w, item.icon->Bounds().h};
        for (CV2D_Text* text : {item.shadow, item.name})
            if (text)
                text->SetText(UnitLabel(*unit));
        if (item.shadow)
            item.shadow->SetColor(kShadowColour);
        if (item.name && item.name->Bounds().w > 0)
            item.textWidth = item.name->Bounds().w;
        for (CVisual2D* visual : {static_cast<CVisual2D*>(item.plate), static_cast<CVisual2D*>(item.icon),
                                  static_cast<CVisual2D*>(item.shadow), static_cast<CVisual2D*>(item.name)})
            ShowVisual(visual, m_shown != 0);
    }
    item.made = 1;
    // Children are made after their parent and by the same path, so the whole branch is measured
    // before Build lays it out.
    for (const std::unique_ptr<TSchemeItem>& child : item.children)
        MakeVisuals(*child);
}

// The items hold bare pointers to their visuals, so these are deleted before the list is cleared;
// clearing alone would leave them in the manager.
void CUnitsScheme::DeleteItems()
{
    ForEachSchemeItem(m_items,
                      [](TSchemeItem& item)
                      {
                          DeleteVisual(item.plate);
                          DeleteVisual(item.icon);
                          DeleteVisual(item.name);
                          DeleteVisual(item.shadow);
                      });
    m_items.clear();
}

void CUnitsScheme::ApplyShown()
{
    // The bar and knob appear only when there is something to scroll, while the panel and items
    // follow the shown flag alone.
    const bool shown = m_shown != 0, bar = shown && m_scrollable;
    ForEachSchemeItem(m_items,
                      [shown](TSchemeItem& item)
                      {
                          for (CVisual2D* visual :
                               {static_cast<CVisual2D*>(item.plate), static_cast<CVisual2D*>(item.icon),
                                static_cast<CVisual2D*>(item.shadow), static_cast<CVisual2D*>(item.name)})
                              ShowVisual(visual, shown);
                      });
    ShowVisual(m_panelQuad, shown);
    ShowVisual(m_barQuad, bar);
    ShowVisual(m_knobQuad, bar);
    // The panel's area goes in first, so the knob's stands in front of it.
    EnableArea(m_panelArea, shown);
    EnableArea(m_knobArea, bar);
    if (!shown)
        ClearHover();
}

void CUnitsScheme::PlaceItems()
{
    // The reverse of ToScheme: scrolling right by 40 moves each item 40 pixels left.
    const TPointI at{m_panel.origin.x - m_scroll, m_panel.origin.y};
    const int32_t lineH = m_metrics.lineHeight;
    ForEachSchemeItem(
        m_items,
        [&at, lineH](TSchemeItem& item)
        {
            if (item.plate)
            {
                item.plate->SetPosition(at.x + item.platePos.x, at.y + item.platePos.y);
                // The plate spans icon, text and 6 pixels more: an icon of 28 and a text of 70
                // give 104. Its height is the taller of line and icon.
                item.plate->SetSizeWH(item.iconSize.x + item.textWidth + 6, std::max(lineH, item.iconSize.y));
            }
            if (item.icon)
                item.icon->SetPosition(at.x + item.iconPos.x, at.y + item.iconPos.y);
            // A text stands on its baseline: one ascent below the line's top, centred.
            const CFont* font = item.name ? item.name->Font() : nullptr;
            // With a line and an icon of 20, a font 14 high and an ascent of 11, the baseline lies
            // (20 - 14) / 2 + 11 = 14 below the top. Without a font the text stays at the top.
            const int32_t rise =
                font ? (std::max(lineH, item.iconSize.y) - font->LineHeight()) / 2 + font->MaxAscent() : 0;
            const TPointI text{at.x + item.textPos.x, at.y + item.textPos.y + rise};
            if (item.name)
                item.name->SetPosition(text.x, text.y);
            // One pixel right and down, on the layer below the name, so the name covers most of
            // it.
            if (item.shadow)
                item.shadow->SetPosition(text.x + 1, text.y + 1);
        });
}

void CUnitsScheme::OnInput(const TItfEvent& event, const CClickArea* area)
{
    switch (event.type)
    {
    case UIE_MOUSE_IN:
    case UIE_MOUSE_MOVE:
        Hover({event.x, event.y});
        break;
    case UIE_MOUSE_OUT:
        ClearHover();
        break;
    case UIE_MOUSE_START_DRAG:
        if (event.key != KEY_BUTTON_1)
            break;
        {
            const TPointI cursor = CursorOr(event);
            // The press point lies where the drag began and the cursor may have moved on since:
            // pressed at 300 and now at 306, the knob moves 6 at once, and later steps count from
            // 306.
            m_press = {event.x, event.y};
            m_knobDragging = area && area == m_knobArea ? 1 : 0;
            m_dragging = 1;
            m_lastDragX = cursor.x;
            MoveKnobTo(m_knobX + cursor.x - m_press.x);
        }
        break;
    case UIE_MOUSE_DRAG:
        // A drag step without a start seen here is ignored, so m_lastDragX is not used before it
        // is set.
        if (event.key == KEY_BUTTON_1 && m_dragging)
        {
            const TPointI cursor = CursorOr(event);
            MoveKnobTo(m_knobX + cursor.x - m_lastDragX);
            // Moves on even when the knob was clamped, so after an overshoot the knob answers as
            // soon as the cursor turns back.
            m_lastDragX = cursor.x;
        }
        break;
    case UIE_MOUSE_FINAL_DRAG:
        m_dragging = 0;
        m_knobDragging = 0;
        break;
    case UIE_MOUSE_CLICK:
    case UIE_MOUSE_DOUBLE_CLICK:
        // Clicks on the knob's area are left out, so using the knob does not select a unit.
        if (event.key == KEY_BUTTON_1 && area && area == m_panelArea)
            ClickAt({event.x, event.y}, event.type == UIE_MOUSE_DOUBLE_CLICK);
        break;
    default:
        break;
    }
}

void CUnitsScheme::Hover(const TPointI& screen)
{
    // Clearing first takes the light off the previous item, and leaves nothing lit when the cursor
    // is over no live unit.
    ClearHover();
    TSchemeItem* item = SchemeItemAt(m_items, ToScheme(screen));
    const CEnt* unit = item ? LiveEntity(item->entityId) : nullptr;
    if (!unit)
        return;
    // Init may have run before the graphics world existed, so the circle gets another chance here.
    MakeHoverArea();
    if (CVI_Area* area = HoverArea())
    {
        const CCamera* camera = GameCamera();
        const THoverRadii radii = SchemeHoverRadii(unit->kind, camera && camera->ZoomScale() > 1.0f);
        area->SetRadius(radii.outer);
        // The current radius is held to the outer one, whatever pair the kind and zoom give.
        area->SetCurrentRadius(std::min(radii.inner, radii.outer));
        area->colour = SchemeHoverColour(unit->gameEntity ? unit->gameEntity->side : -1);
        area->SetPosition2D({unit->position.x, unit->position.y});
        area->visible = 1;
    }
    m_hoveredId = unit->Id();
    ForEachSchemeItem(*item, [](TSchemeItem& lit) { SetItemColour(lit, kHighlightColour); });
}

void CUnitsScheme::MakeHoverArea()
{
    // An existing circle is kept, so repeated calls add no second one.
    if (HoverArea() || !g_pGRWorld)
        return;
    CVI_Area* area = g_pGRWorld->CreateArea(kHoverStartColour, kHoverStartRadius, {}, nullptr);
    if (!area)
        return;
    area->visible = 0;
    m_hoverArea.Set(area);
}

void CUnitsScheme::ClearHover()
{
    // Resets the items without a record of which were lit, so it can be called at any time, also
    // with no hover.
    ForEachSchemeItem(m_items, [](TSchemeItem& item) { SetItemColour(item, kNormalColour); });
    if (CVI_Area* area = HoverArea())
        area->visible = 0;
    m_hoveredId = -1;
}

// The common path for changing the scroll: knob, scroll, click area and items are updated
// together, so they cannot drift apart. The wanted x may lie outside the bar; the clamped value is
// what is kept.
void CUnitsScheme::MoveKnobTo(int32_t x)
{
    m_knobX = ClampSchemeKnobX(x, m_panel.bar.x, m_panel.bar.w, m_panel.knobSize.x);
    m_scroll =
        SchemeScrollForKnob(m_knobX, m_panel.bar.x, m_panel.bar.w, m_panel.knobSize.x, m_contentW, m_panel.view.x);
    if (m_knobQuad)
        m_knobQuad->SetPosition(m_knobX, m_panel.bar.y);
    if (m_knobArea)
        m_knobArea->SetRect(m_knobX, m_panel.bar.y, m_panel.knobSize.x, m_panel.knobSize.y);
    PlaceItems();
}

void CUnitsScheme::ClickAt(const TPointI& screen, bool look)
{
    const TSchemeItem* item = SchemeItemAt(m_items, ToScheme(screen));
    CEnt* unit = item ? LiveEntity(item->entityId) : nullptr;
    if (!unit)
        return;
    // A single click selects; a double click also turns the camera to the unit, and a missing
    // camera does not prevent the selection.
    if (g_pMultiSelection)
        g_pMultiSelection->SelectEntity(unit);
    if (CCamera* camera = GameCamera(); look && camera)
        camera->LookAtPoint(unit->position.x, unit->position.y, unit->position.z);
}

TPointI CUnitsScheme::ToScheme(const TPointI& screen) const
{
    // With the origin at 100 and a scroll of 40, screen x 120 is scheme x 60, and ScreenRectOf
    // takes 60 back to 120.
    return {screen.x - m_panel.origin.x + m_scroll, screen.y - m_panel.origin.y};
}

CEnt* CUnitsScheme::LiveEntity(int32_t id)
{
    // Negative ids mean no unit and are stopped before the cast, which would turn -1 into
    // 4294967295.
    CEnt* unit = id >= 0 ? FindEntityById(static_cast<uint32_t>(id)) : nullptr;
    return unit && !IsOutOfPlay(*unit) ? unit : nullptr;
}

void CUnitsScheme::SetItemColour(TSchemeItem& item, uint32_t colour)
{
    // The shadow is left out so that it keeps the colour MakeVisuals gave it.
    for (CVisual2D* visual :
         {static_cast<CVisual2D*>(item.plate), static_cast<CVisual2D*>(item.icon), static_cast<CVisual2D*>(item.name)})
        if (visual)
            visual->SetColor(colour);
}
