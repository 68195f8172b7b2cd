/*
 * Keeps the editor map's sprites, zones and lines in step with the battle document. Create makes
 * the fixed visuals once; Redraw then places everything through the view's ToPixel and adds or
 * drops unit and place sprites as the document changes. Unit visuals are keyed by the unit's
 * address, place visuals by the place's index in the document. Blink and ShowCityFlag work on what
 * the last Redraw left, so they follow it. ShowPreview is independent of the map and stands at a
 * fixed screen position.
 */
#include "Modes/EditorMapPanel.h"

#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Game/Ent/EntKinds.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfInputMgr.h"
#include "Modes/MapBackdrop.h"

#include <algorithm>

namespace
{
constexpr const char* kIconBlock = "GAME_BATTLEINTRO";
constexpr const char* kEditorBlock = "GAME_BATTLEEDITOR";
// The sprites' block holds the preview of a battalion to be created.
constexpr const char* kPreviewBlock = "SPRITES_MISC";

// A higher layer is drawn over a lower one, so the wrong-place icon covers its unit and the slider
// handles stay on top of both.
constexpr int32_t kLayerBackground = 1;
constexpr int32_t kLayerNoise = 2;
constexpr int32_t kLayerAreas = 3;
constexpr int32_t kLayerCities = 4;
constexpr int32_t kLayerUnits = 5;
constexpr int32_t kLayerWrong = 6;
constexpr int32_t kLayerHandles = 7;

// Indexed by the same number as the battle's deployZones in Redraw, so the two orders must agree.
constexpr uint32_t kZoneColours[3] = {0x3000FFFFu, 0x30FF0000u, 0x20C0C000u};
constexpr uint32_t kFrameColour = 0xFFFFFFFFu;
constexpr uint32_t kDividerColour = 0xFFFFD040u;
// Sets both the drawn size of a base marker and the distance the flag keeps from a place, so
// changing it moves the flag too.
constexpr int32_t kBaseMarkerSize = 36;
// The preview stands right of the type and country boxes.
constexpr int32_t kPreviewX = 1190, kPreviewY = 440, kPreviewBigX = 1224, kPreviewBigY = 424;
constexpr int32_t kLayerPreview = 30;
// The selected place's flag stands over the places and the units, this many pixels right of
// where a base marker ends.
constexpr int32_t kLayerFlag = 25;
constexpr int32_t kFlagGap = 2;
constexpr float kSubordinateAlpha = 0.5f;

// Keeps a country outside the table, such as the -1 of a place outside the playing area, from
// being used as an index.
const char* CountryCode(int32_t country)
{
    return country >= 0 && country < kCountryCount ? g_NameTables.countries[country].code.text : "";
}

// Whatever is neither division nor regiment gets an arm and country icon. ShowPreview uses the
// same key for a battalion but looks it up in another block.
TNameKey UnitIconKey(const TEditorUnit& unit)
{
    TNameKey key;
    if (unit.kind == ENT_DIVISION)
        FormatNameKey(key, "ICON_DIV_%s", CountryCode(unit.country));
    else if (unit.kind == ENT_REGIMENT)
        FormatNameKey(key, "ICON_REG_%s", CountryCode(unit.country));
    else
        FormatNameKey(key, "ICON_%s_%s",
                      unit.arm >= 0 && unit.arm < kArmCount ? g_NameTables.arms[unit.arm].code.text : "",
                      CountryCode(unit.country));
    return key;
}

const char* WrongIconName(int32_t kind)
{
    return kind == ENT_DIVISION ? "ICON_WRONG_DIV" : kind == ENT_REGIMENT ? "ICON_WRONG_REG" : "ICON_WRONG_BAT";
}

// Reads the quad's current bounds, so a size must be set before centring. A quad 36 wide centred
// on x 200 starts at 182.
void Centre(CV2D_Quad* quad, const TPointI& p)
{
    if (!quad)
        return;
    const TScreenRect& bounds = quad->Bounds();
    quad->SetPosition(p.x - bounds.w / 2, p.y - bounds.h / 2);
}
} // namespace

// The visuals go first and the clip group they were created in goes last. Either manager may
// already be gone, hence the tests.
CEditorMapPanel::~CEditorMapPanel()
{
    for (auto& [unit, visuals] : m_units)
        DeleteUnitVisuals(visuals);
    for (TCityVisuals& city : m_cities)
    {
        Delete(city.marker);
        Delete(city.base);
    }
    for (CV2D_Quad* slider : m_sliders)
        Delete(slider);
    Delete(m_preview);
    Delete(m_previewBig);
    Delete(m_cityFlag);
    Delete(m_background);
    Delete(m_noise[0]);
    Delete(m_noise[1]);
    Delete(m_zones);
    Delete(m_frame);
    if (g_pItfInputMgr && m_area)
        g_pItfInputMgr->DeleteClickArea(m_area);
    if (g_pDrawBlockMgr && m_clip)
        g_pDrawBlockMgr->DeleteClipGroup(m_clip);
}

// Accepts null but does not clear the caller's pointer; a caller that keeps the pointer must reset
// it, or the next Delete would get a visual already deleted.
void CEditorMapPanel::Delete(CVisual2D* visual)
{
    if (g_pDrawBlockMgr && visual)
        g_pDrawBlockMgr->DeleteVisual(visual);
}

// Without a draw manager only the click area is made. Redraw tests both the manager and the clip
// group before it draws.
void CEditorMapPanel::Create(const CNode* owner)
{
    if (g_pItfInputMgr)
    {
        m_area = g_pItfInputMgr->CreateClickArea(owner);
        m_area->SetRect(CEditorMapView::kPanelLeft, CEditorMapView::kPanelTop, CEditorMapView::kPanelWidth,
                        CEditorMapView::kPanelHeight);
        m_area->SetEnabled(true);
    }
    if (!g_pDrawBlockMgr)
        return;
    CDrawBlockMgr& mgr = *g_pDrawBlockMgr;
    m_clip = mgr.CreateClipGroup({CEditorMapView::kPanelLeft, CEditorMapView::kPanelTop, CEditorMapView::kPanelWidth,
                                  CEditorMapView::kPanelHeight});
    CreateMapBackdrop(mgr, m_clip, kLayerBackground, kLayerNoise, m_background, m_noise);
    m_zones = mgr.CreateTris(kLayerAreas, m_clip);
    m_frame = mgr.CreateLines(kLayerAreas, m_clip);
    // The corners take the free slider, the divider ends the one that slides along the edge.
    for (int32_t handle = EDITOR_HANDLE_CORNER; handle <= EDITOR_HANDLE_DIVIDER2_BOTTOM; ++handle)
        m_sliders.push_back(
            mgr.CreateQuadByName(MakeNameKey(kEditorBlock),
                                 MakeNameKey(handle <= EDITOR_HANDLE_OPPOSITE ? "SLIDER_FREE" : "SLIDER_HORIZONTAL"),
                                 kLayerHandles, m_clip));
}

// Clearing the entry lets SyncUnits refill it, since an entry without an icon counts as not yet
// built.
void CEditorMapPanel::DeleteUnitVisuals(TUnitVisuals& visuals)
{
    Delete(visuals.icon);
    Delete(visuals.wrong);
    visuals = {};
}

// Expects a draw manager, which Redraw has tested before calling. Entries of deleted units go
// first, then missing or outdated icons are made.
void CEditorMapPanel::SyncUnits(const CBattleDocument& document)
{
    for (auto it = m_units.begin(); it != m_units.end();)
    {
        // The stored key is only compared as an address and not followed, because the unit behind
        // it may have been deleted.
        const bool kept = std::any_of(document.Units().begin(), document.Units().end(),
                                      [&](const auto& unit) { return unit.get() == it->first; });
        if (kept)
            ++it;
        else
        {
            DeleteUnitVisuals(it->second);
            it = m_units.erase(it);
        }
    }
    CDrawBlockMgr& mgr = *g_pDrawBlockMgr;
    for (const auto& unit : document.Units())
    {
        // A unit not seen before gets an empty entry here, and its missing icon leads on to the
        // creation below. An entry is also rebuilt when kind, country or arm differs, as these
        // choose the icon.
        TUnitVisuals& visuals = m_units[unit.get()];
        if (visuals.icon && visuals.kind == unit->kind && visuals.country == unit->country && visuals.arm == unit->arm)
            continue;
        DeleteUnitVisuals(visuals);
        visuals.icon = mgr.CreateQuadByName(MakeNameKey(kIconBlock), UnitIconKey(*unit), kLayerUnits, m_clip);
        visuals.wrong =
            mgr.CreateQuadByName(MakeNameKey(kIconBlock), MakeNameKey(WrongIconName(unit->kind)), kLayerWrong, m_clip);
        visuals.kind = unit->kind;
        visuals.country = unit->country;
        visuals.arm = unit->arm;
    }
}

void CEditorMapPanel::Redraw(const CBattleDocument& document, const CEditorMapView& view)
{
    if (!g_pDrawBlockMgr || !m_clip)
        return;
    CDrawBlockMgr& mgr = *g_pDrawBlockMgr;
    const TRectF& map = view.Map();
    // The backdrop is stretched between the two converted corners of the map, so any scale or
    // shift in the view reaches it without further work.
    const TPointI mapCorner = view.ToPixel({map.x, map.y});
    const TPointI mapFar = view.ToPixel({map.x + map.w, map.y + map.h});
    for (CV2D_Quad* quad : {m_background, m_noise[0], m_noise[1]})
        if (quad)
        {
            quad->SetPosition(mapCorner.x, mapCorner.y);
            quad->SetSizeWH(mapFar.x - mapCorner.x, mapFar.y - mapCorner.y);
        }

    std::vector<TPointI> pixels;
    for (int32_t side = 0; side < 3; ++side)
    {
        pixels.clear();
        for (const TVec2& p : document.Battle().deployZones[side].points)
            pixels.push_back(view.ToPixel(p));
        if (pixels.size() != 4)
            continue;
        // A fan of four points is two triangles. With the zones before it in the list, zone 1 owns
        // triangles 2 and 3: fewer than 4 triangles means it is added, otherwise it is overwritten
        // in place.
        if (m_zones->Tris().size() < static_cast<size_t>(2 * side + 2))
            m_zones->AddPolygonFan(kZoneColours[side], pixels);
        else
            m_zones->SetFanAt(pixels, 2 * side, kZoneColours[side]);
    }

    const TRectF& area = document.MapRect();
    // The frame and dividers are rebuilt on each call, so without this clearing the lines of
    // earlier positions would pile up.
    m_frame->Clear();
    const TPointI a = view.ToPixel({area.x, area.y});
    const TPointI b = view.ToPixel({area.x + area.w, area.y + area.h});
    m_frame->AddBox({a.x, a.y, b.x - a.x, b.y - a.y}, kFrameColour);
    for (int32_t i = 0; i < 2; ++i)
    {
        const TPointI top = view.ToPixel({view.DividerTop(i), area.y});
        const TPointI bottom = view.ToPixel({view.DividerBottom(i), area.y + area.h});
        m_frame->AddLine(kDividerColour, top.x, top.y, bottom.x, bottom.y);
    }
    // The slider index plus the corner handle gives the handle number, which relies on Create
    // having pushed them in handle order.
    for (size_t i = 0; i < m_sliders.size(); ++i)
        Centre(m_sliders[i], view.ToPixel(view.HandlePoint(static_cast<int32_t>(i) + EDITOR_HANDLE_CORNER)));

    // Places: one marker each, and the base marker while a place is a base city.
    const std::vector<TEditorCity>& cities = document.Cities();
    // Visuals match places by index alone, so a changed count discards them all. With an equal
    // count the markers are kept and simply moved.
    if (m_cities.size() != cities.size())
    {
        for (TCityVisuals& city : m_cities)
        {
            Delete(city.marker);
            Delete(city.base);
        }
        m_cities.assign(cities.size(), {});
        for (TCityVisuals& city : m_cities)
            city.marker = mgr.CreateQuadByName(MakeNameKey(kIconBlock), MakeNameKey("BASE_CITY"), kLayerCities, m_clip);
    }
    for (size_t i = 0; i < cities.size(); ++i)
    {
        const TEditorCity& city = cities[i];
        TCityVisuals& visuals = m_cities[i];
        const TPointI p = view.ToPixel({static_cast<float>(city.x), static_cast<float>(city.y)});
        if (visuals.marker)
        {
            visuals.marker->SetSizeWH(12, 12);
            visuals.marker->SetAlpha(0.6f);
            Centre(visuals.marker, p);
        }
        // Production above zero is what makes a place a base. Its sprite depends on the country's
        // side, so it is made anew on each Redraw and a changed country shows at once.
        if (city.production > 0)
        {
            const int32_t side = city.country >= 0 ? GetCountrySide(city.country) : -1;
            const char* name = side == SIDE_ALLIES ? "CREATE_BASE_ALLIES"
                               : side == SIDE_AXIS ? "CREATE_BASE_AXIS"
                                                   : "BASE_CITY";
            Delete(visuals.base);
            visuals.base = mgr.CreateQuadByName(MakeNameKey(kEditorBlock), MakeNameKey(name), kLayerCities, m_clip);
            // The editor block is tried first; when it yields no quad, the plain city icon from
            // the other block stands in, drawn at the same size.
            if (!visuals.base)
                visuals.base =
                    mgr.CreateQuadByName(MakeNameKey(kIconBlock), MakeNameKey("BASE_CITY"), kLayerCities, m_clip);
            if (visuals.base)
            {
                visuals.base->SetSizeWH(kBaseMarkerSize, kBaseMarkerSize);
                Centre(visuals.base, p);
            }
        }
        else
        {
            Delete(visuals.base);
            // Must be cleared, since Delete leaves the pointer as it was and BaseMarker hands it
            // out.
            visuals.base = nullptr;
        }
    }

    // Has to precede the loop below, which takes each unit's icons from the map that this call
    // brings up to date.
    SyncUnits(document);
    for (const auto& unit : document.Units())
    {
        const TUnitVisuals& visuals = m_units[unit.get()];
        const TPointI p = view.ToPixel(unit->position);
        Centre(visuals.icon, p);
        if (visuals.icon)
            visuals.icon->SetAlpha(unit->parent ? kSubordinateAlpha : 1.0f);
        if (visuals.wrong)
        {
            Centre(visuals.wrong, p);
            // Shows the flag as UpdateValidity last wrote it; nothing is checked here, so validity
            // must be updated before redrawing.
            visuals.wrong->SetVisible(unit->placedValidly == 0);
        }
    }
}

// A unit without an icon is passed over, but its children are still coloured.
void CEditorMapPanel::BlinkTree(const TEditorUnit& unit, uint32_t colour)
{
    if (CV2D_Quad* icon = UnitIcon(unit))
        icon->SetColor(colour);
    for (const TEditorUnit* child : unit.children)
        BlinkTree(*child, colour);
}

void CEditorMapPanel::Blink(const TEditorUnit* selected, int32_t selectedCity, bool on)
{
    const uint32_t colour = on ? kWhite : kGrey;
    // All icons return to white first; otherwise a unit deselected during the grey phase would
    // stay grey.
    for (auto& [unit, visuals] : m_units)
        if (visuals.icon)
            visuals.icon->SetColor(kWhite);
    if (selected)
        BlinkTree(*selected, colour);
    for (size_t i = 0; i < m_cities.size(); ++i)
    {
        // A selected unit takes precedence, so a place's marker blinks only while no unit is
        // selected. The base markers below blink regardless of the selection.
        const bool blinking = !selected && static_cast<int32_t>(i) == selectedCity;
        if (m_cities[i].marker)
            m_cities[i].marker->SetColor(blinking ? colour : kWhite);
        if (m_cities[i].base)
            m_cities[i].base->SetColor(colour);
    }
}

// Remakes the flag only when the country shown changes, but repositions it on each call. It reads
// the place marker's bounds, so Redraw must have placed that marker first.
void CEditorMapPanel::ShowCityFlag(const std::vector<TEditorCity>& cities, int32_t city)
{
    const bool shown = city >= 0 && static_cast<size_t>(city) < cities.size() &&
                       static_cast<size_t>(city) < m_cities.size() && m_cities[static_cast<size_t>(city)].marker;
    // Nothing to show becomes country -1, so hiding the flag takes the same path as changing it:
    // the old one is deleted and none is made.
    const int32_t country = shown ? cities[static_cast<size_t>(city)].country : -1;
    if (country != m_flagCountry)
    {
        Delete(m_cityFlag);
        m_cityFlag = nullptr;
        m_flagCountry = country;
        if (country >= 0 && country < kCountryCount && g_pDrawBlockMgr)
        {
            TNameKey flag;
            FormatNameKey(flag, "FLAG_COUNTRY_%s", CountryCode(country));
            m_cityFlag = g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(kIconBlock), flag, kLayerFlag, m_clip);
        }
    }
    // This also guards the index below: a flag exists only when the place was found valid and has
    // a marker.
    if (!m_cityFlag)
        return;
    // Right of the place, clear of a base marker around it, centred on the place's height.
    const TScreenRect& at = m_cities[static_cast<size_t>(city)].marker->Bounds();
    const TScreenRect& flag = m_cityFlag->Bounds();
    // For a 12 pixel marker centred on x 200, the flag starts at 200 + 18 + 2 = 220.
    m_cityFlag->SetPosition(at.x + at.w / 2 + kBaseMarkerSize / 2 + kFlagGap, at.y + at.h / 2 - flag.h / 2);
}

// The key is stored before anything is made, so repeated calls with the same model cost nothing,
// even when no sprite came of it. A country outside the table leaves both previews empty.
void CEditorMapPanel::ShowPreview(const TEditorUnit& model)
{
    if (!g_pDrawBlockMgr ||
        (m_previewKey[0] == model.kind && m_previewKey[1] == model.country && m_previewKey[2] == model.arm))
        return;
    m_previewKey[0] = model.kind;
    m_previewKey[1] = model.country;
    m_previewKey[2] = model.arm;
    Delete(m_preview);
    Delete(m_previewBig);
    m_preview = m_previewBig = nullptr;
    if (model.country < 0 || model.country >= kCountryCount)
        return;
    CDrawBlockMgr& mgr = *g_pDrawBlockMgr;
    const char* country = CountryCode(model.country);
    TNameKey small, big;
    // Only a battalion with an arm has an icon of its own to preview; other models share one icon
    // per country. Both previews are made without the map's clip group.
    if (model.kind == ENT_BATTALION && model.arm >= 0)
    {
        small = UnitIconKey(model);
        m_preview = mgr.CreateQuadByName(MakeNameKey(kPreviewBlock), small, kLayerPreview, nullptr);
    }
    else
    {
        FormatNameKey(small, "ICON_NEW_%s", country);
        m_preview = mgr.CreateQuadByName(MakeNameKey(kEditorBlock), small, kLayerPreview, nullptr);
    }
    FormatNameKey(big, "ICON_NEWBIG_%s", country);
    m_previewBig = mgr.CreateQuadByName(MakeNameKey(kEditorBlock), big, kLayerPreview, nullptr);
    if (m_preview)
        m_preview->SetPosition(kPreviewX, kPreviewY);
    if (m_previewBig)
        m_previewBig->SetPosition(kPreviewBigX, kPreviewBigY);
}

// Searches without inserting, so a unit that SyncUnits has not yet seen gives null and adds no
// entry.
CV2D_Quad* CEditorMapPanel::UnitIcon(const TEditorUnit& unit) const
{
    const auto found = m_units.find(&unit);
    return found == m_units.end() ? nullptr : found->second.icon;
}

CV2D_Quad* CEditorMapPanel::WrongIcon(const TEditorUnit& unit) const
{
    const auto found = m_units.find(&unit);
    return found == m_units.end() ? nullptr : found->second.wrong;
}

// Null for a place that is no base or lies out of range. The next Redraw deletes and remakes the
// marker, so the pointer must not be kept beyond it.
CV2D_Quad* CEditorMapPanel::BaseMarker(size_t city) const
{
    return city < m_cities.size() ? m_cities[city].base : nullptr;
}
