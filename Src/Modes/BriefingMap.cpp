/*
 * Draws the briefing map and lets the player move units, place garrisons and drop paratroopers on
 * it. Layout sets the scale and offset from the map's size, CreateVisuals builds the pictures and
 * click areas, and Redraw puts them all in place after a change of view or data. Positions exist
 * in three forms: world units in the data, map pixels (world times m_scale) in the units and
 * segments, and screen pixels once m_offset is added. HandleInput turns events into selecting,
 * dragging, panning, zooming and placing. A drag works on tentative positions, which EndDrag
 * either commits to the data or throws away.
 */
#include "Modes/BriefingMap.h"

#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/CellFlagGrid.h"
#include "Game/Ent/EntKinds.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/TextBox.h"
#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Modes/LabelLayout.h"
#include "Modes/MapBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kIconBlock = "GAME_BATTLEINTRO";

// Layers inside the map's clip group, back to front.
constexpr int32_t kLayerBackground = 1;
// Within the clip group a higher number lies nearer the front. The panel's box shares its number
// with the airfields, and its icons and name go one above it.
constexpr int32_t kLayerNoise = 2;
constexpr int32_t kLayerAreas = 3;
constexpr int32_t kLayerUnits = 4;
constexpr int32_t kLayerLabels = 5;
constexpr int32_t kLayerGarrisons = 6;
constexpr int32_t kLayerAirfields = 7;
constexpr int32_t kLayerPanelIcons = 8;
constexpr int32_t kLayerPanel = 7;
constexpr int32_t kLayerEmblem = 9999;
constexpr int32_t kLabelFont = 2;
// A unit's labels hang this far under its icon's centre, this far apart.
constexpr int32_t kLabelUnderGap = 12;
constexpr int32_t kLabelLineGap = 12;
// A place's kind stands this far under its name.
constexpr int32_t kPlaceKindGap = 2;
// The selected unit's plate and box reach this far beyond its icons.
constexpr int32_t kSelectionMargin = 3;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kGrey = 0xFFA0A0A0u;
constexpr uint32_t kUnlitDeployable = 0xFFAAAAAAu;
constexpr uint32_t kUnlitFixed = 0xFF828282u;
constexpr uint32_t kOutlineColour = 0x5C808080u;
// Indexed by side, in the same order as the set-up's deployZones.
constexpr uint32_t kZoneColours[3] = {0x0E00FFFFu, 0x0EFF0000u, 0x5CC0C000u};
constexpr uint32_t kFrontierColour = 0x40000000u;
constexpr uint32_t kArrowColour = 0xFFFF0000u;
constexpr uint32_t kPanelColour = 0xFF18180Eu;
constexpr uint32_t kAirfieldLabelColour = 0xFF281E00u;
constexpr float kShadingAlpha = 0.65f;
constexpr float kBlinkLit = 0.3f, kBlinkPeriod = 0.6f;
constexpr float kArrowHeadAngle = 12.0f;

// The lower right corner of the selected-unit panel and the rows of its battalion icons.
constexpr int32_t kPanelRight = 535, kPanelBottom = 626;
// A full row of four icons stands at 434, 461, 488 and 515, so a lone battalion's icon at 515
// takes the place of the last one in a row.
constexpr int32_t kPanelIconsX = 434, kPanelSingleIconX = 515, kPanelIconsY = 611;
constexpr int32_t kPanelIconStep = 27, kPanelRowStep = 20;
constexpr int32_t kEmblemX = 727, kEmblemY = 660;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(float v)
{
    return static_cast<int32_t>(std::lround(v));
}

// The sign tells on which side of the line from a to b the point lies, and 0 means on it. For a
// (0,0), b (10,0) and p (3,4) it is 10 x 4 - 0 x 3 = 40. The products are 64 bits wide so that
// they do not overflow.
int64_t Cross(const TPointI& a, const TPointI& b, const TPointI& p)
{
    return int64_t{b.x - a.x} * (p.y - a.y) - int64_t{b.y - a.y} * (p.x - a.x);
}

// A template so that it serves const and non-const units alike. A null unit gives null.
template <class TUnit> TUnit* Root(TUnit* unit)
{
    while (unit && unit->parent)
        unit = unit->parent;
    return unit;
}

// The key of a place's second label.
const char* PlaceKindKey(const TBriefingCity& city)
{
    // Being a base city outranks the kind, so a base village is labelled as a base city while its
    // icon still follows its kind.
    if (city.baseCity)
        return "PLACE_BASE_CITY";
    switch (city.kind)
    {
    case ENT_CITY:
        return "PLACE_CITY";
    case ENT_TOWN:
        return "PLACE_TOWN";
    case ENT_VILLAGE:
        return "PLACE_VILLAGE";
    default:
        return "PLACE_CROSSROAD";
    }
}

// The middle part of the icon names ICON_PLACE_... that CreateVisuals and OnPlacementModeChanged
// put together. A kind that is not listed falls back to the crossroad.
const char* PlaceKindName(int32_t kind)
{
    switch (kind)
    {
    case ENT_CITY:
        return "CITY";
    case ENT_TOWN:
        return "TOWN";
    case ENT_VILLAGE:
        return "VILLAGE";
    default:
        return "CROSSROAD";
    }
}

// An arm or country outside its table adds an empty text to the key instead of reading past the
// table.
TNameKey UnitIconKey(const TBriefingUnit& unit)
{
    TNameKey key;
    const char* arm = unit.arm >= 0 && unit.arm < kArmCount ? g_NameTables.arms[unit.arm].code.text : "";
    const char* country =
        unit.country >= 0 && unit.country < kCountryCount ? g_NameTables.countries[unit.country].code.text : "";
    FormatNameKey(key, "ICON_%s_%s", arm, country);
    return key;
}

// Collects depth first in the order of the children, and includes the unit itself if it is a
// battalion. Results are appended, so the caller passes an empty list or one it wants extended.
void Battalions(const TBriefingUnit& unit, std::vector<const TBriefingUnit*>& out)
{
    if (unit.kind == ENT_BATTALION)
        out.push_back(&unit);
    for (const TBriefingUnit* child : unit.children)
        Battalions(*child, out);
}
} // namespace

CBriefingMap::CBriefingMap(CBriefingData& data, const CSetup& setup) : m_data(data), m_setup(setup)
{
}

CBriefingMap::~CBriefingMap()
{
    // Visuals and click areas belong to their managers, so they are handed back there, provided
    // the manager still exists.
    for (auto& [unit, visuals] : m_unitVisuals)
    {
        Delete(visuals.icon);
        Delete(visuals.number);
        Delete(visuals.date);
        Delete(visuals.time);
        if (g_pItfInputMgr && visuals.area)
            g_pItfInputMgr->DeleteClickArea(visuals.area);
    }
    for (TCityVisuals& city : m_cityVisuals)
    {
        Delete(city.icon);
        Delete(city.marker);
        Delete(city.label);
        Delete(city.kindLabel);
        if (g_pItfInputMgr && city.area)
            g_pItfInputMgr->DeleteClickArea(city.area);
    }
    for (CV2D_Quad*& icon : m_garrisonIcons)
        Delete(icon);
    for (TAirfieldVisuals& airfield : m_airfieldVisuals)
    {
        Delete(airfield.icon);
        Delete(airfield.label);
    }
    for (CV2D_Quad*& icon : m_panelIcons)
        Delete(icon);
    for (CV2D_Lines*& lines : m_objectiveLines)
        Delete(lines);
    for (CV2D_NoTexQuad*& quad : m_shading)
        Delete(quad);
    Delete(m_background);
    Delete(m_noise[0]);
    Delete(m_noise[1]);
    Delete(m_segmentLines);
    Delete(m_outlines);
    Delete(m_zones);
    Delete(m_frontier);
    Delete(m_panelBox);
    Delete(m_panelName);
    Delete(m_selectedPlate);
    Delete(m_selectedBox);
    Delete(m_emblem);
    if (g_pItfInputMgr && m_mapArea)
        g_pItfInputMgr->DeleteClickArea(m_mapArea);
    // The clip group goes last, after the visuals that were created in it.
    if (g_pDrawBlockMgr && m_clip)
        g_pDrawBlockMgr->DeleteClipGroup(m_clip);
}

// The pointer ends up null whether or not the manager exists, so deleting the same visual again
// does nothing.
void CBriefingMap::DeleteVisual(CVisual2D*& visual)
{
    if (g_pDrawBlockMgr && visual)
        g_pDrawBlockMgr->DeleteVisual(visual);
    visual = nullptr;
}

// --- geometry ---

void CBriefingMap::Layout(float mapWidth, float mapHeight)
{
    // Without a map there is nothing to lay out: the scale stays 0 and nothing is drawn.
    if (!(mapWidth > 0.0f && mapHeight > 0.0f))
        return;
    m_mapWidth = mapWidth;
    m_mapHeight = mapHeight;
    const TBattleInfo& battle = m_setup.battle;
    m_area = battle.playingAreaPresent ? battle.playingArea : TRectF{0.0f, 0.0f, mapWidth, mapHeight};
    // The scale at which the whole map just fits the square: the width decides, unless the height
    // would then stick out. It is also the lower limit for zooming.
    m_fullScale = static_cast<float>(kSize) / mapWidth;
    if (mapHeight * m_fullScale > static_cast<float>(kSize))
        m_fullScale = static_cast<float>(kSize) / mapHeight;
    // The playing area is fitted to 430 pixels across, which for an area 200000 wide gives 0.00215
    // pixels per world unit. If its height then passes the square, the height is fitted instead.
    m_scale = 430.0f / m_area.w;
    if (m_area.h * m_scale > static_cast<float>(kSize))
        m_scale = 430.0f / m_area.h;
    // The upper limit is raised to m_fullScale if needed, because std::clamp requires that its
    // lower bound does not exceed the upper one.
    m_scale = std::clamp(m_scale, m_fullScale, std::max(kMaxScale, m_fullScale));
    // Puts the centre of the playing area on the centre of the map square. m_offset is the screen
    // position of the map's own origin.
    m_offset = {kCentreX - Round((m_area.x + m_area.w * 0.5f) * m_scale),
                kCentreY - Round((m_area.y + m_area.h * 0.5f) * m_scale)};
    BuildSegments();
    PlaceUnits();
    // Every unit starts with its tentative position equal to its real one; the two part during a
    // drag.
    for (const std::unique_ptr<TBriefingUnit>& unit : m_data.units)
    {
        unit->tentativeX = unit->screenX;
        unit->tentativeY = unit->screenY;
        unit->terrainMask = DeployTerrainMask(unit->arm);
    }
}

// Collects the lines that stop a drag: the edges of all three deployment zones, the player's own
// included, and the four edges of the area. The units' segmentSide lists use the same indices, so
// the list must not change during a drag.
void CBriefingMap::BuildSegments()
{
    m_segments.clear();
    auto add = [this](const TVec2& a, const TVec2& b)
    {
        TBriefingSegment segment;
        segment.worldA = a;
        segment.worldB = b;
        m_segments.push_back(segment);
    };
    for (const TDeployPolygon& zone : m_setup.battle.deployZones)
    {
        const std::vector<TVec2>& p = zone.points;
        if (p.size() < 3)
            continue;
        for (size_t i = 0; i < p.size(); ++i)
            add(p[i], p[(i + 1) % p.size()]);
    }
    // m_area is the whole map if the battle has no playing area, so there is always an outer
    // border.
    const TRectF edge = m_area;
    const TVec2 corners[4] = {
        {edge.x, edge.y}, {edge.x + edge.w, edge.y}, {edge.x + edge.w, edge.y + edge.h}, {edge.x, edge.y + edge.h}};
    for (int32_t i = 0; i < 4; ++i)
        add(corners[i], corners[(i + 1) % 4]);
    RescaleSegments();
}

// The pixel ends are always worked out from the world ends, so rounding errors do not add up over
// many zoom steps. They leave out the offset, and a pan therefore needs no rescaling.
void CBriefingMap::RescaleSegments()
{
    for (TBriefingSegment& segment : m_segments)
    {
        segment.a = {Round(segment.worldA.x * m_scale), Round(segment.worldA.y * m_scale)};
        segment.b = {Round(segment.worldB.x * m_scale), Round(segment.worldB.y * m_scale)};
    }
}

void CBriefingMap::PlaceUnits()
{
    for (const std::unique_ptr<TBriefingUnit>& unit : m_data.units)
    {
        unit->screenX = Round(static_cast<float>(unit->x) * m_scale);
        unit->screenY = Round(static_cast<float>(unit->y) * m_scale);
        // The dragged tree keeps its tentative positions, as a redraw in the middle of a drag
        // would otherwise put it back where it started. Testing the root covers the children,
        // since HandleInput selects top units.
        if (unit.get() != m_dragged && !(m_dragged && Root(unit.get()) == m_dragged))
        {
            unit->tentativeX = unit->screenX;
            unit->tentativeY = unit->screenY;
        }
    }
}

// Changes the scale around the cursor. Nothing happens without a map, for a wheel value of 0, or
// when the scale is already at the limit in that direction.
void CBriefingMap::Zoom(int32_t wheel, int32_t x, int32_t y)
{
    if (m_scale <= 0.0f || (m_scale >= kMaxScale && wheel > 0) || (m_scale <= m_fullScale && wheel < 0) || wheel == 0)
        return;
    // Must be taken before the scale changes, as it is the point that has to stay under the
    // cursor.
    const TVec2 world = WorldAt(x, y);
    // Equals m_scale times (kSize + wheel / 2) / kSize: a wheel value of 120 makes what filled the
    // square 60 pixels larger, and -120 makes it 60 smaller.
    const float scale = (static_cast<float>(wheel) * 0.5f + kSize) / (kSize / m_scale);
    m_scale = std::clamp(scale, m_fullScale, std::max(kMaxScale, m_fullScale));
    // With the cursor at 300, an offset of 100 and a scale of 0.002, the world x is 100000. At
    // 0.0025 the offset becomes 300 - 250 = 50, and the same point is still at 300. Redraw may
    // then shift it to keep the map's edge in place.
    m_offset = {x - Round(world.x * m_scale), y - Round(world.y * m_scale)};
    RescaleSegments();
    Redraw();
}

// The offset may overshoot here; Redraw brings it back within its limits.
void CBriefingMap::PanBy(int32_t dx, int32_t dy)
{
    m_offset.x += dx;
    m_offset.y += dy;
    Redraw();
}

TPointI CBriefingMap::ScreenOf(const TBriefingUnit& unit) const
{
    return {m_offset.x + unit.screenX, m_offset.y + unit.screenY};
}

// The inverse of scaling and adding the offset. It divides by m_scale, so Layout must have run
// with a real map before.
TVec2 CBriefingMap::WorldAt(int32_t x, int32_t y) const
{
    return {static_cast<float>(x - m_offset.x) / m_scale, static_cast<float>(y - m_offset.y) / m_scale};
}

// The player's own zone does not count, nor does a zone with fewer than three points.
bool CBriefingMap::InOtherSidesZone(float x, float y) const
{
    for (int32_t side = 0; side < 3; ++side)
        if (side != m_data.localSide && PointInDeployZone(m_setup.battle.deployZones[side], x, y))
            return true;
    return false;
}

bool CBriefingMap::InFrontier(size_t index, float x, float y) const
{
    return PointInFrontier(m_setup.battle.deployFrontier[index], x, y);
}

int32_t CBriefingMap::LocalCountry() const
{
    // The same two countries that ReadMapEntities gives the airfields.
    return m_data.localSide == 0 ? 7 : 1;
}

int32_t CBriefingMap::SlotCount() const
{
    // Limits the set-up's number to the size of the garrisons array: 120 gives 100, and a negative
    // number gives 0.
    return std::clamp(m_data.garrisonsAllowed, 0, kMaxGarrisonSlots);
}

// --- drawing ---

int32_t CBriefingMap::CreateVisuals()
{
    // Without a drawing manager this still counts as success: the data and the drag rules work on,
    // and the drawing methods skip what was not created.
    if (!g_pDrawBlockMgr)
        return 0;
    CDrawBlockMgr& mgr = *g_pDrawBlockMgr;
    // Without the briefing's picture blocks or its font (a program without its data) the map
    // draws nothing rather than half of itself.
    CV2D_Quad* probeIcon =
        mgr.CreateQuadByName(MakeNameKey(kIconBlock), MakeNameKey("BASE_CITY"), kLayerUnits, nullptr);
    CV2D_Quad* probeMap =
        mgr.CreateQuadByName(MakeNameKey(kMapBackdropBlock), MakeNameKey(kMapBackdropPicture), kLayerUnits, nullptr);
    CV2D_Text* probeText = mgr.CreateText(kLabelFont, kLayerLabels, nullptr);
    const bool ready = probeIcon && probeMap && probeText;
    // The probes answered whether the data is there; the real visuals are created below, inside
    // the clip group.
    Delete(probeIcon);
    Delete(probeMap);
    Delete(probeText);
    if (!ready)
        return 1;
    m_clip = mgr.CreateClipGroup({kLeft, kTop, kSize, kSize});
    CreateMapBackdrop(mgr, m_clip, kLayerBackground, kLayerNoise, m_background, m_noise);
    m_zones = mgr.CreateTris(kLayerAreas, m_clip);
    m_frontier = mgr.CreateTris(kLayerAreas, m_clip);
    for (CV2D_NoTexQuad*& quad : m_shading)
    {
        quad = mgr.CreateNoTexQuad(kLayerAreas, m_clip);
        quad->SetColor(0xFF000000u);
        quad->SetAlpha(kShadingAlpha);
        quad->SetVisible(m_setup.battle.playingAreaPresent != 0);
    }
    m_segmentLines = mgr.CreateLines(kLayerAreas, m_clip);
    m_outlines = mgr.CreateLines(kLayerAreas, m_clip);
    // One line set per objective line, in the same order, because PlaceObjectiveLines pairs them
    // by index.
    for (size_t i = 0; i < m_setup.battle.objectiveLines.size(); ++i)
        m_objectiveLines.push_back(mgr.CreateLines(kLayerAreas, m_clip));

    if (g_pItfInputMgr)
    {
        m_mapArea = g_pItfInputMgr->CreateClickArea(m_owner);
        m_mapArea->SetRect(kLeft, kTop, kSize, kSize);
        m_mapArea->SetEnabled(true);
    }

    // Runs parallel to m_data.cities and the index links the two, so places must not be added or
    // reordered after this.
    m_cityVisuals.assign(m_data.cities.size(), {});
    for (size_t i = 0; i < m_data.cities.size(); ++i)
    {
        const TBriefingCity& city = m_data.cities[i];
        TCityVisuals& visuals = m_cityVisuals[i];
        TNameKey icon;
        FormatNameKey(icon, "ICON_PLACE_%s", PlaceKindName(city.kind));
        visuals.icon = mgr.CreateQuadByName(MakeNameKey(kIconBlock), icon, kLayerUnits, m_clip);
        visuals.marker = mgr.CreateQuadByName(MakeNameKey(kIconBlock), MakeNameKey("BASE_CITY"), kLayerUnits, m_clip);
        // PlaceCities counts on this size when it centres the marker by moving it back 24 pixels.
        visuals.marker->SetSizeWH(48, 48);
        visuals.marker->SetVisible(city.baseCity != 0);
        visuals.label = mgr.CreateText(kLabelFont, kLayerLabels, m_clip);
        visuals.label->SetText(city.name.c_str());
        visuals.label->SetVisible(false);
        visuals.kindLabel = mgr.CreateText(kLabelFont, kLayerLabels, m_clip);
        visuals.kindLabel->SetText(TranslateOrKey(PlaceKindKey(city)));
        visuals.kindLabel->SetVisible(false);
        if (g_pItfInputMgr)
        {
            visuals.area = g_pItfInputMgr->CreateClickArea(m_owner);
            visuals.area->SetEnabled(true);
        }
    }
    for (const std::unique_ptr<TBriefingUnit>& unit : m_data.units)
        CreateUnitVisuals(*unit);

    const char* garrison = m_data.localSide == 0 ? "ICON_GAR_USA" : "ICON_GAR_GER";
    // As many icons as SlotCount allows, so that a slot's index is also its icon's index. They
    // stay hidden until PlaceGarrisons finds the slot taken.
    for (int32_t i = 0; i < SlotCount(); ++i)
    {
        m_garrisonIcons.push_back(
            mgr.CreateQuadByName(MakeNameKey(kIconBlock), MakeNameKey(garrison), kLayerGarrisons, m_clip));
        m_garrisonIcons.back()->SetVisible(false);
    }
    for (int32_t i = 0; i < std::min(m_data.airfieldCount, kMaxAirfieldSlots); ++i)
    {
        TAirfieldVisuals& visuals = m_airfieldVisuals[i];
        visuals.icon =
            mgr.CreateQuadByName(MakeNameKey(kIconBlock), MakeNameKey("ICON_AIRFIELD"), kLayerAirfields, m_clip);
        visuals.label = mgr.CreateText(kLabelFont, kLayerAirfields, m_clip);
        visuals.label->SetColor(kAirfieldLabelColour);
    }

    m_panelBox = mgr.CreateNoTexQuad(kLayerPanel, m_clip);
    m_panelBox->SetColor(kPanelColour);
    m_panelBox->SetAlpha(0.8f);
    m_panelBox->SetVisible(false);
    m_panelName = mgr.CreateText(kLabelFont, kLayerPanelIcons, m_clip);
    m_panelName->SetColor(kWhite);
    m_panelName->SetVisible(false);
    // The selected unit's plate lies under the units' icons, its box over them.
    m_selectedPlate = mgr.CreateNoTexQuad(kLayerAreas, m_clip);
    m_selectedPlate->SetColor(kPanelColour);
    m_selectedPlate->SetAlpha(0.5f);
    m_selectedPlate->SetVisible(false);
    m_selectedBox = mgr.CreateLines(kLayerLabels, m_clip);
    m_selectedBox->SetVisible(false);
    // Created without the clip group, as the emblem has a fixed place on the screen and is not cut
    // by the map's square.
    m_emblem = mgr.CreateQuadByName(MakeNameKey(kIconBlock), MakeNameKey("PANEL_EMBLEM"), kLayerEmblem, nullptr);
    m_emblem->SetPosition(kEmblemX, kEmblemY);
    // Gives everything its first place. It returns at once while the scale is 0, and Layout does
    // not redraw by itself, so Layout should have run before.
    Redraw();
    return 0;
}

void CBriefingMap::CreateUnitVisuals(TBriefingUnit& unit)
{
    // Battalions alone get an icon; regiments and divisions are shown through the battalions below
    // them.
    if (!g_pDrawBlockMgr || unit.kind != ENT_BATTALION)
        return;
    CDrawBlockMgr& mgr = *g_pDrawBlockMgr;
    // Keyed by the unit's address, which holds for the unit's whole life because the data owns its
    // units through unique_ptr.
    TUnitVisuals& visuals = m_unitVisuals[&unit];
    visuals.icon = mgr.CreateQuadByName(MakeNameKey(kIconBlock), UnitIconKey(unit), kLayerUnits, m_clip);
    visuals.icon->SetColor(IconColour(unit));
    visuals.number = mgr.CreateText(kLabelFont, kLayerLabels, m_clip);
    visuals.number->SetText(unit.numberLabel.c_str());
    // Reading sets hasArrival on top units alone, so these two labels appear for a battalion that
    // arrives by itself and not for one inside a regiment.
    if (unit.reinforcement && unit.hasArrival)
    {
        visuals.date = mgr.CreateText(kLabelFont, kLayerLabels, m_clip);
        visuals.date->SetTextF("%02u/%02u/%4u", unit.arrival.day, unit.arrival.month, unit.arrival.year);
        visuals.time = mgr.CreateText(kLabelFont, kLayerLabels, m_clip);
        visuals.time->SetTextF("%02u:%02u", unit.arrival.hour, unit.arrival.minute);
    }
    if (g_pItfInputMgr)
    {
        visuals.area = g_pItfInputMgr->CreateClickArea(m_owner);
        visuals.area->SetEnabled(true);
    }
}

// Has to run while the unit still exists, so that no entry stays behind under the address of a
// freed unit. A unit without visuals is skipped.
void CBriefingMap::DeleteUnitVisuals(const TBriefingUnit& unit)
{
    const auto found = m_unitVisuals.find(&unit);
    if (found == m_unitVisuals.end())
        return;
    TUnitVisuals& visuals = found->second;
    Delete(visuals.icon);
    Delete(visuals.number);
    Delete(visuals.date);
    Delete(visuals.time);
    if (g_pItfInputMgr && visuals.area)
        g_pItfInputMgr->DeleteClickArea(visuals.area);
    // Last, because visuals refers into the entry that is erased here.
    m_unitVisuals.erase(found);
}

// The one place that brings the screen in line with the data. The order matters: the offset is
// limited first as the rest builds on it, icons are placed before the labels and the selection
// mark that read their bounds.
void CBriefingMap::Redraw()
{
    if (m_scale <= 0.0f)
        return;
    m_sizePixels = Round(m_mapWidth * m_scale);
    m_heightPixels = Round(m_mapHeight * m_scale);
    // A map larger than the rectangle scrolls until its edge meets the rectangle's; a smaller
    // one stays centred.
    auto clamp = [](int32_t& offset, int32_t size, int32_t origin)
    {
        // For a map 100 pixels larger than the square, the offset may run from origin - 100 to
        // origin. For one 40 pixels smaller, d is 20 and both limits become origin + 20, which
        // pins the map to the centre.
        const int32_t d = (kSize - size) / 2;
        const int32_t lo = std::max(d, 0) + origin;
        const int32_t hi = std::min(kSize - d, kSize) + origin - size;
        if (offset > lo)
            offset = lo;
        if (offset < hi)
            offset = hi;
    };
    clamp(m_offset.x, m_sizePixels, kLeft);
    clamp(m_offset.y, m_heightPixels, kTop);
    PlaceUnits();

    if (m_background && m_sizePixels > 0 && m_heightPixels > 0)
    {
        m_background->SetPosition(kLeft, kTop);
        m_background->SetSizeWH(kSize, kSize);
        const float w = static_cast<float>(m_sizePixels), h = static_cast<float>(m_heightPixels);
        // The background quad always fills the square, and the part of the picture it shows moves
        // instead. With a map 1000 pixels wide whose origin lies 100 pixels left of the square,
        // the picture starts at 0.1 of its width.
        m_background->SetSubRect(static_cast<float>(kLeft - m_offset.x) / w, static_cast<float>(kTop - m_offset.y) / h,
                                 static_cast<float>(kLeft + kSize - m_offset.x) / w,
                                 static_cast<float>(kTop + kSize - m_offset.y) / h);
    }
    // Unlike the background, the noise quads cover the whole map and move with it.
    for (CV2D_Quad* noise : m_noise)
        if (noise)
        {
            noise->SetPosition(m_offset.x, m_offset.y);
            noise->SetSizeWH(m_sizePixels, m_heightPixels);
        }
    // Shapes are held in map pixels, so they change with the scale alone; for a pan PlaceGeometry
    // just moves them.
    if (m_geometryScale != m_scale)
        RebuildGeometry();
    PlaceGeometry();
    PlaceShading();
    PlaceObjectiveLines();
    // Uses the tentative positions, which equal the real ones for units that are not being
    // dragged.
    for (const std::unique_ptr<TBriefingUnit>& unit : m_data.units)
        PlaceUnitVisuals(*unit, unit->tentativeX, unit->tentativeY);
    // Moves the labels that the loop above hung straight under their icons, so it must come after
    // all icons are in place.
    SpreadUnitLabels();
    PlaceCities();
    PlaceGarrisons();
    PlaceAirfields();
    // The panel's icons are created anew each time, so this is done when the selection has changed
    // and not on every redraw.
    if (m_panelUnit != m_selected)
        ShowPanel();
    PlaceSelectionMark();
}

void CBriefingMap::RebuildGeometry()
{
    // Returns before the scale is noted, so the first redraw after the visuals exist still builds
    // the shapes.
    if (!m_zones)
        return;
    m_geometryScale = m_scale;
    auto toPixels = [this](const TDeployPolygon& polygon)
    {
        std::vector<TPointI> pixels;
        for (const TVec2& p : polygon.points)
            pixels.push_back({Round(p.x * m_scale), Round(p.y * m_scale)});
        return pixels;
    };
    // The fans keep their triangle counts from one scale to the next: rewritten in place.
    const bool first = m_zones->Tris().empty() && m_frontier->Tris().empty();
    int32_t index = 0;
    for (int32_t side = 0; side < 3; ++side)
    {
        const std::vector<TPointI> pixels = toPixels(m_setup.battle.deployZones[side]);
        if (pixels.size() < 3)
            continue;
        if (first)
            m_zones->AddPolygonFan(kZoneColours[side], pixels);
        else
            m_zones->SetFanAt(pixels, index, kZoneColours[side]);
        // A fan of n points holds n - 2 triangles, and index is where the next one starts: after a
        // zone of 6 points it is 4. Polygons that are too small are skipped in both the first and
        // later runs, so the indices agree.
        index += static_cast<int32_t>(pixels.size()) - 2;
    }
    index = 0;
    for (const TDeployPolygon& polygon : m_setup.battle.deployFrontier)
    {
        const std::vector<TPointI> pixels = toPixels(polygon);
        if (pixels.size() < 3)
            continue;
        if (first)
            m_frontier->AddPolygonFan(kFrontierColour, pixels);
        else
            m_frontier->SetFanAt(pixels, index, kFrontierColour);
        index += static_cast<int32_t>(pixels.size()) - 2;
    }
    // Lines can simply be cleared and added again, unlike the fans. Just the segments marked
    // visible are drawn, but the others still stop a drag.
    m_segmentLines->Clear();
    for (const TBriefingSegment& segment : m_segments)
        if (segment.visible)
            m_segmentLines->AddLine(kWhite, segment.a.x, segment.a.y, segment.b.x, segment.b.y);
}

void CBriefingMap::PlaceGeometry()
{
    if (!m_zones)
        return;
    m_zones->SetPosition(m_offset.x, m_offset.y);
    m_frontier->SetPosition(m_offset.x, m_offset.y);
    m_segmentLines->SetPosition(m_offset.x, m_offset.y);
    // The outlines are written in screen pixels with their position at 0, 0, so they are rebuilt
    // on each call, whereas the shapes above are moved by their position.
    m_outlines->Clear();
    m_outlines->SetPosition(0, 0);
    if (m_setup.battle.playingAreaPresent)
    {
        const TRectF& a = m_area;
        const int32_t x0 = m_offset.x + Round(a.x * m_scale), y0 = m_offset.y + Round(a.y * m_scale);
        // The far edge is rounded from the sum and not as a rounded width, exactly as in
        // PlaceShading, so the outline and the shading meet on the same pixel.
        const int32_t x1 = m_offset.x + Round((a.x + a.w) * m_scale), y1 = m_offset.y + Round((a.y + a.h) * m_scale);
        m_outlines->AddBox({x0, y0, x1 - x0, y1 - y0}, kOutlineColour);
    }
    const int32_t x0 = m_offset.x, y0 = m_offset.y;
    const int32_t x1 = m_offset.x + m_sizePixels, y1 = m_offset.y + m_heightPixels;
    m_outlines->AddLine(kOutlineColour, x0, y0, x1, y0);
    m_outlines->AddLine(kOutlineColour, x1, y0, x1, y1);
    m_outlines->AddLine(kOutlineColour, x1, y1, x0, y1);
    m_outlines->AddLine(kOutlineColour, x0, y1, x0, y0);
}

void CBriefingMap::PlaceShading()
{
    if (!m_shading[0] || !m_setup.battle.playingAreaPresent)
        return;
    const TRectF& a = m_area;
    const int32_t mapX0 = m_offset.x, mapY0 = m_offset.y;
    const int32_t mapX1 = m_offset.x + m_sizePixels, mapY1 = m_offset.y + m_heightPixels;
    const int32_t x0 = m_offset.x + Round(a.x * m_scale), y0 = m_offset.y + Round(a.y * m_scale);
    const int32_t x1 = m_offset.x + Round((a.x + a.w) * m_scale), y1 = m_offset.y + Round((a.y + a.h) * m_scale);
    // Four strips around the area: above and below over the map's full width, left and right just
    // as high as the area. They do not overlap, as the see-through black would be darker there.
    // For a map of 500 pixels and an area from 100 to 400 they are twice 500 x 100 and twice 100 x
    // 300.
    const TScreenRect parts[4] = {{mapX0, mapY0, mapX1 - mapX0, y0 - mapY0},
                                  {mapX0, y1, mapX1 - mapX0, mapY1 - y1},
                                  {mapX0, y0, x0 - mapX0, y1 - y0},
                                  {x1, y0, mapX1 - x1, y1 - y0}};
    for (int32_t i = 0; i < 4; ++i)
    {
        m_shading[i]->SetPosition(parts[i].x, parts[i].y);
        // An area that reaches past the map's edge would give a negative size; that strip shrinks
        // to nothing.
        m_shading[i]->SetSizeWH(std::max(parts[i].w, 0), std::max(parts[i].h, 0));
    }
}

void CBriefingMap::PlaceObjectiveLines()
{
    const std::vector<TObjectiveLine>& lines = m_setup.battle.objectiveLines;
    for (size_t i = 0; i < m_objectiveLines.size() && i < lines.size(); ++i)
    {
        CV2D_Lines& arrow = *m_objectiveLines[i];
        const TObjectiveLine& line = lines[i];
        // The player's own lines appear once showObjectiveLines is set; lines of another side are
        // shown regardless.
        if (line.side == m_data.localSide && !m_data.showObjectiveLines)
        {
            arrow.SetVisible(false);
            continue;
        }
        arrow.SetVisible(true);
        arrow.Clear();
        arrow.SetPosition(m_offset.x, m_offset.y);
        // Lines are in map pixels and SetPosition adds the offset, as for the zones.
        const float sx = line.start.x * m_scale, sy = line.start.y * m_scale;
        const float ex = line.end.x * m_scale, ey = line.end.y * m_scale;
        arrow.AddLine(kArrowColour, Round(sx), Round(sy), Round(ex), Round(ey));
        // Two head strokes a tenth of the line long, turned either way from the way back.
        const float bx = (sx - ex) * 0.1f, by = (sy - ey) * 0.1f;
        for (const float angle : {kArrowHeadAngle, kArrowHeadAngle - 2.0f * kArrowHeadAngle})
        {
            const float c = std::cos(angle), s = std::sin(angle);
            arrow.AddLine(kArrowColour, Round(ex), Round(ey), Round(ex + bx * c - by * s), Round(ey + bx * s + by * c));
        }
    }
}

// Takes map pixels and centres the icon on them, with the click area on the same rectangle so that
// it can be hit where it is seen. MoveTree calls this alone during a drag, so the labels then hang
// right under the icon until Redraw spreads them again.
void CBriefingMap::PlaceUnitVisuals(const TBriefingUnit& unit, int32_t mapX, int32_t mapY)
{
    const auto found = m_unitVisuals.find(&unit);
    if (found == m_unitVisuals.end())
        return;
    const TUnitVisuals& visuals = found->second;
    const TPointI p{m_offset.x + mapX, m_offset.y + mapY};
    const TScreenRect& bounds = visuals.icon->Bounds();
    const int32_t w = std::max(bounds.w, 1), h = std::max(bounds.h, 1);
    visuals.icon->SetPosition(p.x - w / 2, p.y - h / 2);
    if (visuals.area)
        visuals.area->SetRect(p.x - w / 2, p.y - h / 2, w, h);
    const TScreenRect stack = LabelStackSize(visuals);
    PlaceLabelStack(visuals, {p.x - stack.w / 2, p.y + kLabelUnderGap, stack.w, stack.h});
}

// The width is that of the widest label and the height the sum with gaps between them: three
// labels of 10 pixels take 10 + 12 + 10 + 12 + 10 = 54. Labels that were not created take no room.
TScreenRect CBriefingMap::LabelStackSize(const TUnitVisuals& visuals)
{
    TScreenRect size;
    for (const CV2D_Text* label : {visuals.number, visuals.date, visuals.time})
        if (label)
        {
            size.h += (size.h > 0 ? kLabelLineGap : 0) + label->Bounds().h;
            size.w = std::max(size.w, label->Bounds().w);
        }
    return size;
}

void CBriefingMap::PlaceLabelStack(const TUnitVisuals& visuals, const TScreenRect& place)
{
    // An empty rectangle hides the labels; this is also how a place without size from LayOutLabels
    // takes effect.
    const bool shown = place.w > 0 && place.h > 0;
    int32_t y = place.y;
    for (CV2D_Text* label : {visuals.number, visuals.date, visuals.time})
    {
        if (!label)
            continue;
        const TScreenRect& text = label->Bounds();
        PlaceTextBounds(*label, place.x + (place.w - text.w) / 2, y);
        label->SetVisible(shown);
        y += text.h + kLabelLineGap;
    }
}

void CBriefingMap::SpreadUnitLabels()
{
    // The labels of the selected unit and its battalions come first, then every other unit's in
    // the order of the forces.
    const auto selected = [this](const TBriefingUnit* unit)
    {
        // Climbs from the unit towards its top, so a battalion counts as selected through its
        // regiment or division. With nothing selected the loop does not run and all units fall
        // into the second group.
        for (; unit && m_selected; unit = unit->parent)
            if (unit == m_selected)
                return true;
        return false;
    };
    std::vector<const TBriefingUnit*> order;
    for (const bool first : {true, false})
        for (const std::unique_ptr<TBriefingUnit>& unit : m_data.units)
            if (selected(unit.get()) == first)
                order.push_back(unit.get());
    std::vector<const TUnitVisuals*> visuals;
    std::vector<TMapLabel> labels;
    for (const TBriefingUnit* unit : order)
    {
        const auto found = m_unitVisuals.find(unit);
        if (found == m_unitVisuals.end() || !found->second.icon)
            continue;
        const TScreenRect stack = LabelStackSize(found->second);
        TScreenRect mark = found->second.icon->Bounds();
        mark.w = std::max(mark.w, 1);
        mark.h = std::max(mark.h, 1);
        // Both lists grow together, so places[i] below belongs to visuals[i]. Units without an
        // icon are in neither.
        visuals.push_back(&found->second);
        labels.push_back({mark, stack.w, stack.h});
    }
    const std::vector<TScreenRect> places = LayOutLabels(labels, kLabelUnderGap);
    for (size_t i = 0; i < visuals.size(); ++i)
        PlaceLabelStack(*visuals[i], places[i]);
}

void CBriefingMap::PlaceCities()
{
    for (size_t i = 0; i < m_cityVisuals.size() && i < m_data.cities.size(); ++i)
    {
        const TBriefingCity& city = m_data.cities[i];
        TCityVisuals& visuals = m_cityVisuals[i];
        const int32_t x = m_offset.x + Round(static_cast<float>(city.x) * m_scale);
        const int32_t y = m_offset.y + Round(static_cast<float>(city.y) * m_scale);
        const TScreenRect& bounds = visuals.icon->Bounds();
        const int32_t w = std::max(bounds.w, 1), h = std::max(bounds.h, 1);
        visuals.icon->SetPosition(x - w / 2, y - h / 2);
        visuals.marker->SetPosition(x - 24, y - 24);
        visuals.marker->SetVisible(city.baseCity != 0);
        // The name hangs 12 pixels under the icon's lower edge, and the kind follows below the
        // name's own height.
        const int32_t labelY = y + h / 2 + 12;
        visuals.label->SetPosition(x - visuals.label->Bounds().w / 2, labelY);
        visuals.kindLabel->SetPosition(x - visuals.kindLabel->Bounds().w / 2,
                                       labelY + visuals.label->Bounds().h + kPlaceKindGap);
        // The click area moves even if the icon is hidden at this scale, so a village can still be
        // hovered and then shows itself.
        if (visuals.area)
            visuals.area->SetRect(x - w / 2, y - h / 2, w, h);
    }
    // Applies the visibility rules for the current scale; zero seconds leave the blinking where it
    // is.
    UpdateFrame(0.0f);
}

// Reads the slots and not the places, so a slot that was freed simply hides its icon.
void CBriefingMap::PlaceGarrisons()
{
    for (size_t i = 0; i < m_garrisonIcons.size(); ++i)
    {
        const TGarrisonSlot& slot = m_data.garrisons[i];
        CV2D_Quad& icon = *m_garrisonIcons[i];
        icon.SetVisible(slot.placed != 0);
        const TScreenRect& bounds = icon.Bounds();
        icon.SetPosition(m_offset.x + Round(static_cast<float>(slot.x) * m_scale) - bounds.w / 2,
                         m_offset.y + Round(static_cast<float>(slot.y) * m_scale) - bounds.h / 2);
    }
}

void CBriefingMap::PlaceAirfields()
{
    for (int32_t i = 0; i < kMaxAirfieldSlots; ++i)
    {
        TAirfieldVisuals& visuals = m_airfieldVisuals[i];
        if (!visuals.icon)
            continue;
        const TBriefingAirfield& airfield = m_data.airfields[i];
        const int32_t x = m_offset.x + Round(static_cast<float>(airfield.x) * m_scale);
        const int32_t y = m_offset.y + Round(static_cast<float>(airfield.y) * m_scale);
        const TScreenRect& bounds = visuals.icon->Bounds();
        visuals.icon->SetPosition(x - bounds.w / 2, y - bounds.h / 2);
        visuals.icon->SetVisible(airfield.shown != 0);
        // The label is the number of drops left, which is why PlaceParatrooper and
        // RemoveParatrooper end with a redraw.
        visuals.label->SetTextF("x%d", m_data.paratroopersLeft);
        visuals.label->SetPosition(x - visuals.label->Bounds().w / 2, y + bounds.h / 2 + 12);
        visuals.label->SetVisible(airfield.shown != 0);
    }
}

void CBriefingMap::HidePanel()
{
    for (CVisual2D* visual : std::initializer_list<CVisual2D*>{m_panelBox, m_panelName})
        if (visual)
            visual->SetVisible(false);
    // The icons are deleted and not just hidden, as their number and pictures differ from one unit
    // to the next.
    for (CV2D_Quad*& icon : m_panelIcons)
        Delete(icon);
    m_panelIcons.clear();
}

void CBriefingMap::ShowPanel()
{
    HidePanel();
    // Noted even if nothing is selected, so that Redraw does not come back here every time.
    m_panelUnit = m_selected;
    if (!m_panelBox || !m_selected)
        return;
    const TBriefingUnit& unit = *m_selected;
    // A battalion's box is 40 x 30 and a regiment's 121 x 30. A division adds 20 pixels per child:
    // with three it is 121 x 70.
    int32_t w = 40, h = 30;
    if (unit.kind == ENT_REGIMENT)
        w = 121;
    else if (unit.kind == ENT_DIVISION)
    {
        w = 121;
        h = 20 * static_cast<int32_t>(unit.children.size()) + 10;
    }
    // The lower right corner is fixed and the box grows up and to the left: 121 x 70 starts at
    // 414, 556.
    const int32_t x = kPanelRight - w, y = kPanelBottom - h;
    m_panelBox->SetPosition(x, y);
    m_panelBox->SetSizeWH(w, h);
    m_panelBox->SetVisible(true);
    m_panelName->SetText(unit.name.c_str());
    m_panelName->SetPosition(kPanelRight - m_panelName->Bounds().w, y - 4);
    m_panelName->SetVisible(true);

    // One row per regiment (a division's, from the bottom up), or the regiment's own row.
    std::vector<std::vector<const TBriefingUnit*>> rows;
    if (unit.kind == ENT_DIVISION)
        for (const TBriefingUnit* child : unit.children)
        {
            rows.emplace_back();
            Battalions(*child, rows.back());
        }
    else if (unit.kind == ENT_REGIMENT)
    {
        rows.emplace_back();
        Battalions(unit, rows.back());
    }
    else
        rows.push_back({&unit});
    for (size_t row = 0; row < rows.size(); ++row)
    {
        int32_t ix = unit.kind == ENT_BATTALION ? kPanelSingleIconX : kPanelIconsX;
        // Rows climb from the bottom: 611, 591, 571 for a division's first three children.
        const int32_t iy = kPanelIconsY - kPanelRowStep * static_cast<int32_t>(row);
        for (const TBriefingUnit* battalion : rows[row])
        {
            CV2D_Quad* icon = g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(kIconBlock), UnitIconKey(*battalion),
                                                                kLayerPanelIcons, m_clip);
            // A missing picture leaves no gap, since ix moves on after an icon was placed.
            if (!icon)
                continue;
            const TScreenRect& bounds = icon->Bounds();
            icon->SetPosition(ix - bounds.w / 2, iy - bounds.h / 2);
            m_panelIcons.push_back(icon);
            ix += kPanelIconStep;
        }
    }
}

// Draws a box around the icons of all battalions under the selection, read from their current
// bounds, so it must run after the icons have moved. Redraw and DragTo both call it last.
void CBriefingMap::PlaceSelectionMark()
{
    if (!m_selectedPlate || !m_selectedBox)
        return;
    std::vector<const TBriefingUnit*> battalions;
    if (m_selected)
        Battalions(*m_selected, battalions);
    // Tells the first icon, which sets the rectangle, from the later ones, which extend it. If it
    // stays false there is nothing to frame and both visuals are hidden.
    bool any = false;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const TBriefingUnit* battalion : battalions)
    {
        const CV2D_Quad* icon = UnitIcon(*battalion);
        if (!icon)
            continue;
        const TScreenRect& r = icon->Bounds();
        x0 = any ? std::min(x0, r.x) : r.x;
        y0 = any ? std::min(y0, r.y) : r.y;
        x1 = any ? std::max(x1, r.x + r.w) : r.x + r.w;
        y1 = any ? std::max(y1, r.y + r.h) : r.y + r.h;
        any = true;
    }
    m_selectedPlate->SetVisible(any);
    m_selectedBox->SetVisible(any);
    if (!any)
        return;
    // Icons that span 100 to 130 give a mark that starts at 97 and is 36 wide.
    const TScreenRect mark{x0 - kSelectionMargin, y0 - kSelectionMargin, x1 - x0 + 2 * kSelectionMargin,
                           y1 - y0 + 2 * kSelectionMargin};
    m_selectedPlate->SetPosition(mark.x, mark.y);
    m_selectedPlate->SetSizeWH(mark.w, mark.h);
    m_selectedBox->Clear();
    m_selectedBox->SetPosition(0, 0);
    m_selectedBox->AddBox(mark, kYellow);
}

void CBriefingMap::UpdateFrame(float seconds)
{
    for (size_t i = 0; i < m_cityVisuals.size() && i < m_data.cities.size(); ++i)
    {
        const TBriefingCity& city = m_data.cities[i];
        // Towns and villages appear from their own scale upwards; cities and crossroads have the
        // threshold 0 and show at any scale. Hovering shows a place below its threshold, but
        // display set to 0 hides it in any case.
        const float threshold = city.kind == ENT_TOWN ? kTownScale : city.kind == ENT_VILLAGE ? kVillageScale : 0.0f;
        const bool shown = city.display && (city.hovered || m_scale >= threshold);
        m_cityVisuals[i].icon->SetVisible(shown);
        m_cityVisuals[i].label->SetVisible(shown && city.hovered);
        m_cityVisuals[i].kindLabel->SetVisible(shown && city.hovered);
    }
    if (!m_selected)
        return;
    m_blink += seconds;
    // A loop and not a single subtraction, so that a long frame is caught up with: 1.4 seconds
    // come down to 0.2.
    while (m_blink > kBlinkPeriod)
        m_blink -= kBlinkPeriod;
    ApplyColour(*m_selected, IconColour(*m_selected));
}

// The selected tree shows its normal colour for the first 0.3 of each 0.6 seconds and a dimmer
// grey for the rest. Reinforcements are not deployable, so their unlit colour is the darker one.
uint32_t CBriefingMap::IconColour(const TBriefingUnit& unit) const
{
    // A battalion inside a regiment or a division moves with its top unit: it takes that one's
    // colour.
    const TBriefingUnit* root = Root(&unit);
    if (root == m_selected)
    {
        if (m_blink < kBlinkLit)
            return root->reinforcement ? kYellow : root->deployable ? kWhite : kGrey;
        return root->deployable ? kUnlitDeployable : kUnlitFixed;
    }
    return root->reinforcement ? kYellow : root->deployable ? kWhite : kGrey;
}

// Regiments and divisions have no icon and are passed through; the recursion colours the
// battalions below them.
void CBriefingMap::ApplyColour(TBriefingUnit& unit, uint32_t colour)
{
    if (CV2D_Quad* icon = UnitIcon(unit))
        icon->SetColor(colour);
    for (TBriefingUnit* child : unit.children)
        ApplyColour(*child, colour);
}

void CBriefingMap::OnPlacementModeChanged()
{
    for (size_t i = 0; i < m_cityVisuals.size() && i < m_data.cities.size(); ++i)
    {
        const TBriefingCity& city = m_data.cities[i];
        TNameKey key;
        // Places that cannot take a garrison keep their plain picture during garrison mode, which
        // shows the player where a click has an effect.
        if (m_data.garrisonMode && city.garrisonCapable)
            FormatNameKey(key, "ICON_PLACE_%s_GARRISON", PlaceKindName(city.kind));
        else
            FormatNameKey(key, "ICON_PLACE_%s", PlaceKindName(city.kind));
        m_cityVisuals[i].icon->SetTextureByKey(key);
    }
    Redraw();
}

// --- selection and dragging ---

void CBriefingMap::Select(TBriefingUnit* unit, int32_t x, int32_t y)
{
    if (m_selected)
    {
        TBriefingUnit* previous = m_selected;
        // Cleared before the recolouring, because IconColour compares with m_selected and would
        // otherwise return a blinking colour that stays on the old unit.
        m_selected = nullptr;
        ApplyColour(*previous, IconColour(*previous));
    }
    m_selected = unit;
    // Starts the blinking in its lit half, so the new selection does not begin dimmed.
    m_blink = 0.0f;
    m_dragged = nullptr;
    // Any unit can be selected, but a drag begins with a deployable one alone.
    if (unit && unit->deployable)
    {
        m_dragged = unit;
        // The distance from the unit to the cursor, which DragTo takes off again so that the unit
        // does not jump. Grabbed 10 pixels right of its centre, a unit follows a cursor that moves
        // on by 40 by exactly 40.
        m_grab = {x - m_offset.x - unit->screenX, y - m_offset.y - unit->screenY};
        StartDragState(*unit);
    }
    if (unit)
        ApplyColour(*unit, IconColour(*unit));
    Redraw();
}

// Gives the whole tree a fresh start for the drag: tentative positions, no segments crossed, and
// for each frontier polygon whether the unit stands inside. movedInDrag goes to 0, so a press
// without a move is not committed by EndDrag.
void CBriefingMap::StartDragState(TBriefingUnit& unit)
{
    unit.tentativeX = unit.screenX;
    unit.tentativeY = unit.screenY;
    unit.segmentSide.assign(m_segments.size(), 0);
    unit.frontierInside.clear();
    const TVec2 world{static_cast<float>(unit.screenX) / m_scale, static_cast<float>(unit.screenY) / m_scale};
    for (size_t i = 0; i < m_setup.battle.deployFrontier.size(); ++i)
        unit.frontierInside.push_back(InFrontier(i, world.x, world.y) ? 1 : 0);
    unit.terrainMask = DeployTerrainMask(unit.arm);
    unit.movedInDrag = 0;
    for (TBriefingUnit* child : unit.children)
        StartDragState(*child);
}

bool CBriefingMap::CrossesSegment(const TBriefingSegment& segment, const TPointI& from, const TPointI& to) const
{
    if (segment.noCrossing)
        return false;
    // A point on the line counts with the positive side. A step from there onto the line is
    // therefore no crossing, while one from the negative side is.
    const bool sideFrom = Cross(segment.a, segment.b, from) >= 0;
    const bool sideTo = Cross(segment.a, segment.b, to) >= 0;
    if (sideFrom == sideTo)
        return false;
    // The step crosses the line; it crosses the segment when the segment's ends lie on either
    // side of the step (or on it).
    const int64_t e0 = Cross(from, to, segment.a), e1 = Cross(from, to, segment.b);
    return (e0 <= 0 && e1 >= 0) || (e0 >= 0 && e1 <= 0);
}

// Corrects only the distance from the line, so the part of the step along the segment is kept and
// the unit slides along the border.
TPointI CBriefingMap::PushBack(const TBriefingSegment& segment, const TPointI& from, const TPointI& to) const
{
    const float dx = static_cast<float>(segment.b.x - segment.a.x), dy = static_cast<float>(segment.b.y - segment.a.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment whose ends fall on the same pixel has no direction; the step is given up.
    if (length <= 0.0f)
        return from;
    // The normal points to the side of positive cross products; the point goes one pixel past
    // the line on the side the step came from.
    const float nx = -dy / length, ny = dx / length;
    const float distance = static_cast<float>(Cross(segment.a, segment.b, to)) / length;
    const float target = Cross(segment.a, segment.b, from) >= 0 ? 1.0f : -1.0f;
    // For the segment (0,0) to (10,0) and a step from (5,3) to (5,-2), the distance is -2 and the
    // target 1, so the point moves by 3 to (5,1).
    const float shift = target - distance;
    return {Round(static_cast<float>(to.x) + nx * shift), Round(static_cast<float>(to.y) + ny * shift)};
}

// Tries to bring the dragged unit under the cursor and returns false if it stays where it was. A
// refused step changes nothing, so the next one starts again from the last accepted position.
bool CBriefingMap::DragTo(int32_t x, int32_t y)
{
    if (!m_dragged)
        return false;
    TBriefingUnit& unit = *m_dragged;
    const TPointI from{unit.tentativeX, unit.tentativeY};
    TPointI want{x - m_grab.x - m_offset.x, y - m_grab.y - m_offset.y};
    bool crossing = true;
    // Pushing the point back from one segment can carry it across another, as in a corner, so the
    // whole list is tested again until a pass finds no crossing. The number of passes is limited,
    // and if the last one still had a crossing the step is dropped.
    for (int32_t pass = 0; pass < kMaxPushBacks && crossing; ++pass)
    {
        crossing = false;
        for (const TBriefingSegment& segment : m_segments)
            if (CrossesSegment(segment, from, want))
            {
                want = PushBack(segment, from, want);
                crossing = true;
            }
    }
    if (crossing)
        return false;
    const TVec2 world{static_cast<float>(want.x) / m_scale, static_cast<float>(want.y) / m_scale};
    // The unit may neither enter a frontier polygon nor leave one it started in. There is no
    // sliding here: the step is refused.
    for (size_t i = 0; i < unit.frontierInside.size(); ++i)
        if (InFrontier(i, world.x, world.y) != (unit.frontierInside[i] != 0))
            return false;
    // The stopping rules above look at the dragged unit alone. Its children move by the same
    // amount and may cross a border, which CheckMove then finds.
    MoveTree(unit, want.x - from.x, want.y - from.y);
    // Kept for EndDrag, which decides by it whether the units stay or go back.
    m_placementValid = CheckMove(unit) ? 1 : 0;
    PlaceSelectionMark();
    return true;
}

void CBriefingMap::MoveTree(TBriefingUnit& unit, int32_t dx, int32_t dy)
{
    const TPointI from{unit.tentativeX, unit.tentativeY};
    const TPointI to{from.x + dx, from.y + dy};
    // Covers a unit whose list does not match the segments, so that the index below stays within
    // it.
    if (unit.segmentSide.size() != m_segments.size())
        unit.segmentSide.assign(m_segments.size(), 0);
    // Each crossing flips the mark: crossing a border and coming back leaves 0, and a unit that
    // ends on the other side keeps 1.
    for (size_t i = 0; i < m_segments.size(); ++i)
        if (CrossesSegment(m_segments[i], from, to))
            unit.segmentSide[i] ^= 1;
    unit.tentativeX = to.x;
    unit.tentativeY = to.y;
    unit.movedInDrag = 1;
    PlaceUnitVisuals(unit, to.x, to.y);
    for (TBriefingUnit* child : unit.children)
        MoveTree(*child, dx, dy);
}

// Decides whether the tree could be dropped where it now stands. One unit on the far side of a
// segment, on forbidden terrain or inside a frontier polygon makes the whole tree invalid.
bool CBriefingMap::CheckMove(const TBriefingUnit& unit) const
{
    for (const uint8_t crossed : unit.segmentSide)
        if (crossed)
            return false;
    const float x = static_cast<float>(unit.tentativeX) / m_scale, y = static_cast<float>(unit.tentativeY) / m_scale;
    // Without an attribute grid the terrain is not tested. A mask of 0, as for a unit without an
    // arm, allows any ground.
    if (m_attributes && (m_attributes->GetByteAt(x, y) & unit.terrainMask) != 0)
        return false;
    // Stricter than DragTo: a unit that started inside a frontier polygon can be moved about in
    // it, but cannot be dropped there.
    for (size_t i = 0; i < m_setup.battle.deployFrontier.size(); ++i)
        if (InFrontier(i, x, y))
            return false;
    for (const TBriefingUnit* child : unit.children)
        if (!CheckMove(*child))
            return false;
    return true;
}

void CBriefingMap::EndDrag()
{
    if (!m_dragged)
        return;
    TBriefingUnit& unit = *m_dragged;
    // Cleared before the redraw, so that PlaceUnits treats the tree like the others again.
    m_dragged = nullptr;
    // A drop on an invalid place, or a press without any move, puts the tree back where it was.
    if (m_placementValid && unit.movedInDrag)
    {
        CommitTree(unit);
        // The parent's position is the mean of its children, so it has to follow. A top unit has
        // no parent and nothing happens.
        Recentre(unit.parent);
    }
    else
        ResetTree(unit);
    m_placementValid = 0;
    Redraw();
}

// Ends a pan as well as a drag. The offset stays where the pan had brought it, while dragged units
// return to their start.
void CBriefingMap::CancelDrag()
{
    m_panning = 0;
    if (!m_dragged)
        return;
    ResetTree(*m_dragged);
    m_dragged = nullptr;
    m_placementValid = 0;
    Redraw();
}

void CBriefingMap::CommitTree(TBriefingUnit& unit)
{
    unit.screenX = unit.tentativeX;
    unit.screenY = unit.tentativeY;
    // World positions are regained from whole pixels, so a drop is as fine as the scale: at 0.002
    // one pixel is 500 world units, and pixel 215 becomes 107500.
    unit.x = Round(static_cast<float>(unit.screenX) / m_scale);
    unit.y = Round(static_cast<float>(unit.screenY) / m_scale);
    unit.moved = 1;
    unit.movedInDrag = 0;
    for (TBriefingUnit* child : unit.children)
        CommitTree(*child);
}

void CBriefingMap::ResetTree(TBriefingUnit& unit)
{
    // The real positions were not touched during the drag, so copying them back undoes it.
    unit.tentativeX = unit.screenX;
    unit.tentativeY = unit.screenY;
    unit.movedInDrag = 0;
    std::fill(unit.segmentSide.begin(), unit.segmentSide.end(), 0);
    for (TBriefingUnit* child : unit.children)
        ResetTree(*child);
}

void CBriefingMap::Recentre(TBriefingUnit* unit)
{
    // A parent stands at the mean of its children, up to the top of the tree.
    for (; unit && !unit->children.empty(); unit = unit->parent)
    {
        int64_t x = 0, y = 0;
        for (const TBriefingUnit* child : unit->children)
        {
            x += child->x;
            y += child->y;
        }
        const int64_t n = static_cast<int64_t>(unit->children.size());
        unit->x = static_cast<int32_t>(x / n);
        unit->y = static_cast<int32_t>(y / n);
    }
}

// --- garrisons and paratroopers ---

bool CBriefingMap::PlaceGarrison(TBriefingCity& city)
{
    // Refused if none are left, if the place already has one, or if it lies in another side's
    // zone.
    if (m_data.garrisonsLeft <= 0 || city.garrisonSlot >= 0 ||
        InOtherSidesZone(static_cast<float>(city.x), static_cast<float>(city.y)))
        return false;
    for (int32_t slot = 0; slot < SlotCount(); ++slot)
    {
        // Takes the first free slot, so one given up by RemoveGarrison is used again. The place
        // remembers the slot's index, which is its only link to it.
        TGarrisonSlot& garrison = m_data.garrisons[slot];
        if (garrison.placed)
            continue;
        garrison = {city.x, city.y, 1};
        city.garrisonSlot = slot;
        --m_data.garrisonsLeft;
        Redraw();
        return true;
    }
    return false;
}

// A place without a garrison is left alone, which keeps garrisonsLeft from rising past what was
// handed out.
void CBriefingMap::RemoveGarrison(TBriefingCity& city)
{
    if (city.garrisonSlot < 0 || city.garrisonSlot >= kMaxGarrisonSlots)
        return;
    m_data.garrisons[city.garrisonSlot].placed = 0;
    city.garrisonSlot = -1;
    ++m_data.garrisonsLeft;
    Redraw();
}

// All refusals come before the first change, so a failed drop leaves counters and units as they
// were.
bool CBriefingMap::PlaceParatrooper(float x, float y)
{
    if (m_data.paratroopersLeft <= 0 || InOtherSidesZone(x, y))
        return false;
    const TBattleInfo& battle = m_setup.battle;
    if (battle.playingAreaPresent && !PointInRect(battle.playingArea, {x, y}))
        return false;
    if (m_attributes && (m_attributes->GetByteAt(x, y) & DeployTerrainMask(kParatrooperArm)) != 0)
        return false;
    // Dropped units stand behind the units read, so the search starts at unitsRead. Squared
    // distances are compared, which saves the root; exactly kParatrooperSpacing apart is allowed.
    for (size_t i = m_data.unitsRead; i < m_data.units.size(); ++i)
    {
        const TBriefingUnit& other = *m_data.units[i];
        const float dx = static_cast<float>(other.x) - x, dy = static_cast<float>(other.y) - y;
        if (other.paratrooper && dx * dx + dy * dy < kParatrooperSpacing * kParatrooperSpacing)
            return false;
    }
    auto unit = std::make_unique<TBriefingUnit>();
    unit->x = Round(x);
    unit->y = Round(y);
    // Continues the count of the list, as reading does, so the index equals the unit's place in
    // it.
    unit->index = static_cast<int32_t>(m_data.units.size());
    unit->kind = ENT_BATTALION;
    unit->arm = kParatrooperArm;
    unit->country = LocalCountry();
    unit->side = m_data.localSide;
    unit->deployable = 1;
    unit->paratrooper = 1;
    unit->terrainMask = DeployTerrainMask(kParatrooperArm);
    // The next number of the country's counter: after its divisions and its units without a
    // parent.
    int32_t number = 0;
    // Numbers of children, such as 21 for a regiment of division 2, are left out. With divisions 1
    // and 2 and one earlier drop numbered 3, the next is 4.
    for (const std::unique_ptr<TBriefingUnit>& other : m_data.units)
        if (other->country == unit->country && (other->kind == ENT_DIVISION || !other->parent))
            number = std::max(number, other->number);
    unit->number = number + 1;
    unit->numberLabel = OrdinalText(unit->number);
    const char* kindName = EntKindName(ENT_BATTALION);
    const char* translated = TranslateString(MakeNameKey(kindName), nullptr);
    unit->name = unit->numberLabel + " " + (translated ? translated : kindName) + " " +
                 g_NameTables.countries[unit->country].name;
    if (unit->country >= 0 && unit->country < kBriefingCountries)
        ++m_data.tallies[unit->country][kParatrooperArm];
    --m_data.paratroopersLeft;
    // Taken before the move, after which the pointer is empty; the unit itself stays at the same
    // address.
    TBriefingUnit& placed = *unit;
    m_data.units.push_back(std::move(unit));
    placed.screenX = placed.tentativeX = Round(static_cast<float>(placed.x) * m_scale);
    placed.screenY = placed.tentativeY = Round(static_cast<float>(placed.y) * m_scale);
    CreateUnitVisuals(placed);
    Redraw();
    return true;
}

// Undoes a drop. It refuses units that were read from the battle file, as well as one that is not
// found behind them.
bool CBriefingMap::RemoveParatrooper(TBriefingUnit& unit)
{
    if (!unit.paratrooper)
        return false;
    size_t at = m_data.unitsRead;
    while (at < m_data.units.size() && m_data.units[at].get() != &unit)
        ++at;
    if (at == m_data.units.size())
        return false;
    // These pointers must let go before the unit is destroyed. The redraw at the end then notices
    // the changed selection and empties the panel.
    if (m_selected == &unit)
        m_selected = nullptr;
    if (m_dragged == &unit)
        m_dragged = nullptr;
    if (unit.country >= 0 && unit.country < kBriefingCountries && unit.arm >= 0 && unit.arm < kBriefingArms)
        --m_data.tallies[unit.country][unit.arm];
    ++m_data.paratroopersLeft;
    // Each unit behind takes its predecessor's index, number, name and label, so that the indices
    // stay consecutive.
    int32_t index = unit.index, number = unit.number;
    std::string name = unit.name, label = unit.numberLabel;
    for (size_t i = at + 1; i < m_data.units.size(); ++i)
    {
        TBriefingUnit& next = *m_data.units[i];
        // The swaps pass the values down the list. If the units with the indices 10, 11 and 12
        // lose the first, the second takes 10 and leaves 11 for the third. Positions stay with
        // their units.
        std::swap(index, next.index);
        std::swap(number, next.number);
        std::swap(name, next.name);
        std::swap(label, next.numberLabel);
        const auto found = m_unitVisuals.find(&next);
        if (found != m_unitVisuals.end() && found->second.number)
            found->second.number->SetText(next.numberLabel.c_str());
    }
    // Before the erase, which destroys the unit; the reference must not be used after that.
    DeleteUnitVisuals(unit);
    m_data.units.erase(m_data.units.begin() + static_cast<std::ptrdiff_t>(at));
    Redraw();
    return true;
}

// --- input ---

TBriefingUnit* CBriefingMap::UnitOfArea(const CClickArea* area) const
{
    // Units without a click area hold a null one, so a null argument has to be turned away before
    // the comparison.
    if (!area)
        return nullptr;
    for (const auto& [unit, visuals] : m_unitVisuals)
        if (visuals.area == area)
            return const_cast<TBriefingUnit*>(unit);
    return nullptr;
}

// Returns -1 if the area belongs to no place. The test for a null area keeps places without one
// from matching.
int32_t CBriefingMap::CityOfArea(const CClickArea* area) const
{
    for (size_t i = 0; area && i < m_cityVisuals.size(); ++i)
        if (m_cityVisuals[i].area == area)
            return static_cast<int32_t>(i);
    return -1;
}

// Pans and drags follow the input manager's cursor; the event's own coordinates stand in when
// there is no manager.
TPointI CBriefingMap::Cursor(int32_t x, int32_t y) const
{
    return g_pItfInputMgr ? g_pItfInputMgr->Cursor() : TPointI{x, y};
}

// Returns whether the map has used the event. While planning is false, all but a double click is
// turned away.
bool CBriefingMap::HandleInput(const TItfInputData& input, bool planning)
{
    if (!input.event)
        return false;
    const TItfEvent& event = *input.event;
    // Once the plan is confirmed (or a question is open) only a placed paratrooper's removal
    // stays open; a drag or a pan begun before ends where it stood.
    if (!planning && event.type != UIE_MOUSE_DOUBLE_CLICK)
    {
        if (m_dragged || m_panning)
            CancelDrag();
        return false;
    }
    TBriefingUnit* unit = UnitOfArea(input.area);
    const int32_t city = CityOfArea(input.area);
    // The click areas of units and places count as part of the map, so the wheel and the mouse
    // button work over them too.
    const bool onMap = input.area && (input.area == m_mapArea || unit || city >= 0);
    switch (event.type)
    {
    case UIE_KEY_DOWN:
    case UIE_MOUSE_START_DRAG:
        if (event.key != KEY_BUTTON_1 || !onMap)
            return false;
        if (unit)
        {
            // A battalion of a regiment or a division stands for its whole tree.
            TBriefingUnit* root = Root(unit);
            // A press and the start of a drag both arrive here. If the press has already begun the
            // drag, the second event must not select again and reset it. A unit that is selected
            // but no longer dragged is picked up anew.
            if (root != m_selected || (root->deployable && !m_dragged))
                Select(root, event.x, event.y);
        }
        else if (event.type == UIE_MOUSE_START_DRAG)
        {
            m_panning = 1;
            // The pan moves by the difference to this point, which is brought up to date after
            // each step.
            m_lastCursor = Cursor(event.x, event.y);
        }
        return true;
    case UIE_MOUSE_DRAG:
    {
        const TPointI cursor = Cursor(event.x, event.y);
        if (m_dragged)
            DragTo(cursor.x, cursor.y);
        else if (m_panning)
        {
            PanBy(cursor.x - m_lastCursor.x, cursor.y - m_lastCursor.y);
            m_lastCursor = cursor;
        }
        else
            return false;
        return true;
    }
    case UIE_KEY_UP:
    case UIE_MOUSE_FINAL_DRAG:
        // The button's release and the final drag event may both arrive: the first ends the
        // action, and the second finds nothing to end and is passed on.
        if (event.key != KEY_BUTTON_1 || (!m_dragged && !m_panning))
            return false;
        m_panning = 0;
        EndDrag();
        return true;
    case UIE_MOUSE_WHEEL:
    {
        if (!onMap)
            return false;
        Zoom(event.wheel, event.x, event.y);
        return true;
    }
    case UIE_MOUSE_IN:
    case UIE_MOUSE_OUT:
        if (city < 0)
            return false;
        m_data.cities[static_cast<size_t>(city)].hovered = event.type == UIE_MOUSE_IN ? 1 : 0;
        // Shows or hides the place's labels at once, without waiting for the next frame.
        UpdateFrame(0.0f);
        return true;
    case UIE_MOUSE_CLICK:
        if (event.key != KEY_BUTTON_1 || !onMap)
            return false;
        if (m_data.paratrooperMode)
        {
            // Paratrooper mode comes first, so in this mode a click on a place drops a unit there.
            // The click counts as used even if the drop is refused.
            const TVec2 world = WorldAt(event.x, event.y);
            PlaceParatrooper(world.x, world.y);
        }
        else if (m_data.garrisonMode && city >= 0)
        {
            TBriefingCity& place = m_data.cities[static_cast<size_t>(city)];
            // A second click on the same place takes the garrison away again.
            if (place.garrisonSlot >= 0)
                RemoveGarrison(place);
            else
                PlaceGarrison(place);
        }
        return true;
    case UIE_MOUSE_DOUBLE_CLICK:
        // In a placement mode two quick clicks mean placing, so they must not remove a unit.
        if (!unit || m_data.paratrooperMode || m_data.garrisonMode)
            return false;
        return RemoveParatrooper(*unit);
    default:
        return false;
    }
}

// --- what tests look at ---

CV2D_Quad* CBriefingMap::UnitIcon(const TBriefingUnit& unit) const
{
    // Null for regiments, divisions and maps without visuals. ApplyColour and PlaceSelectionMark
    // rely on that to pass over such units.
    const auto found = m_unitVisuals.find(&unit);
    return found == m_unitVisuals.end() ? nullptr : found->second.icon;
}

CV2D_Text* CBriefingMap::UnitLabel(const TBriefingUnit& unit) const
{
    const auto found = m_unitVisuals.find(&unit);
    // Gives the number label; the arrival date and time are separate texts.
    return found == m_unitVisuals.end() ? nullptr : found->second.number;
}

CV2D_Quad* CBriefingMap::CityIcon(size_t city) const
{
    return city < m_cityVisuals.size() ? m_cityVisuals[city].icon : nullptr;
}

CV2D_Text* CBriefingMap::CityLabel(size_t city) const
{
    return city < m_cityVisuals.size() ? m_cityVisuals[city].label : nullptr;
}

CV2D_Text* CBriefingMap::CityKindLabel(size_t city) const
{
    return city < m_cityVisuals.size() ? m_cityVisuals[city].kindLabel : nullptr;
}

CV2D_Quad* CBriefingMap::GarrisonIcon(int32_t slot) const
{
    // An index past the slots that were given icons gives null, even if the garrisons array has
    // such a slot.
    return slot >= 0 && static_cast<size_t>(slot) < m_garrisonIcons.size() ? m_garrisonIcons[slot] : nullptr;
}

CV2D_Text* CBriefingMap::AirfieldLabel(int32_t slot) const
{
    // Slots without an airfield have no label and give null as well.
    return slot >= 0 && slot < kMaxAirfieldSlots ? m_airfieldVisuals[slot].label : nullptr;
}

CClickArea* CBriefingMap::MapArea() const
{
    return m_mapArea;
}

CClickArea* CBriefingMap::UnitArea(const TBriefingUnit& unit) const
{
    const auto found = m_unitVisuals.find(&unit);
    return found == m_unitVisuals.end() ? nullptr : found->second.area;
}

CClickArea* CBriefingMap::CityArea(size_t city) const
{
    return city < m_cityVisuals.size() ? m_cityVisuals[city].area : nullptr;
}
