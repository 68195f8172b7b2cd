/*
 * Decides what the map shows at the current zoom and owns the visuals that accompany an order
 * being given. UpdateVisCriteria turns zoom and the unit-look settings into one stored byte per
 * table row; readers fetch it through CriteriaResult, and marker styles combine it with a switch
 * of their own. The view switches are public fields that FileSwitch maps to file positions, so
 * loading and saving share one order. The arrows, range area and border exist between
 * CreateVisuals and ReleaseVisuals; outside that span the Show and Hide methods draw nothing.
 * Hooks to the interface, queues and road network are optional and tested before each call.
 */
#include "Graphics/World/VisualizationMgr.h"

#include "Base/DataFile.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/TableBorder.h"
#include "Sound/SoundMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Set by the constructor and cleared by the destructor, so code that can run outside a game has to
// test it for null.
CVisualizationMgr* g_pVisualizationMgr = nullptr;

// clang-format off
const TVisCriteria kVisCriteria[kVisCriteriaCount] = {
    {"NO_CRITERIA",              0, {1, 1, 1}, 0.0f,  0.0f, VISCB_NONE},
    {"NO_VISIBLE",               0, {0, 0, 0}, 0.0f,  0.0f, VISCB_NONE},
    {"DIVISION_MARKER",          0, {0, 0, 1}, 0.7f,  3.0f, VISCB_NONE},
    {"DIVISION_FLAG",            0, {1, 1, 1}, 0.7f,  3.0f, VISCB_NONE},
    {"DIVISION_ARROW",           0, {1, 1, 1}, 0.7f,  3.0f, VISCB_NONE},
    {"REGIMENT_MARKER",          0, {0, 1, 0}, 1.2f,  3.0f, VISCB_NONE},
    {"REGIMENT_FLAG",            0, {0, 0, 0}, 0.7f,  3.0f, VISCB_NONE},
    {"REGIMENT_ARROW",           0, {0, 0, 0}, 0.3f,  3.0f, VISCB_NONE},
    {"REGIMENT_ICON",            0, {1, 1, 1}, 0.7f,  3.0f, VISCB_NONE},
    {"INDEP_REGIMENT_MARKER",    0, {0, 1, 1}, 0.7f,  4.0f, VISCB_NONE},
    {"INDEP_REGIMENT_FLAG",      0, {1, 1, 1}, 0.7f,  3.0f, VISCB_NONE},
    {"INDEP_REGIMENT_ARROW",     0, {1, 1, 1}, 0.7f,  3.0f, VISCB_NONE},
    {"INDEP_REGIMENT_ICON",      0, {0, 0, 0}, 0.7f,  3.0f, VISCB_NONE},
    {"BATALLION_WEAPON",         0, {0, 1, 1}, 0.35f, 4.0f, VISCB_NONE},
    {"BATALLION_FLAG",           0, {0, 0, 0}, 0.7f,  4.0f, VISCB_NONE},
    {"BATALLION_BARS",           0, {1, 0, 0}, 0.35f, 2.5f, VISCB_NONE},
    {"BATALLION_ARROW",          0, {1, 1, 1}, 0.3f,  4.0f, VISCB_NONE},
    {"BATALLION_INFORT_ICON",    0, {1, 0, 0}, 1.5f,  6.5f, VISCB_NONE},
    {"BATALLION_SHOOTABLE_ICON", 0, {1, 0, 0}, 1.0f,  3.5f, VISCB_NONE},
    {"BATALLION_DISCOVERY_ICON", 0, {1, 1, 1}, 1.5f,  6.5f, VISCB_NONE},
    {"BATALLION_GROUP_MODELS",   0, {1, 0, 0}, 0.4f,  6.5f, VISCB_MODELS_ONLY},
    {"BATALLION_MARKER",         0, {1, 0, 0}, 0.4f,  6.5f, VISCB_MARKERS_ONLY},
    {"BATALLION_HOLD",           0, {1, 0, 0}, 0.4f,  6.5f, VISCB_NONE},
    {"BATALLION_ARM",            0, {0, 1, 0}, 0.4f,  4.0f, VISCB_ARM},
    {"BATALLION_ARM_NEAR",       0, {1, 0, 0}, 0.4f,  4.0f, VISCB_MODELS_ONLY},
    {"BATALLION_STATUS_ICON",    0, {1, 0, 0}, 0.4f,  3.5f, VISCB_NONE},
    {"BATALLION_ADJACENCY_ICON", 0, {1, 0, 0}, 0.7f,  3.5f, VISCB_NONE},
    {"INDEP_BATALLION_FLAG",     0, {1, 1, 1}, 0.7f,  4.0f, VISCB_NONE},
    {"INDEP_BATALLION_ARROW",    0, {1, 1, 1}, 0.7f,  4.0f, VISCB_NONE},
    {"SURRENDER_FLAG",           0, {1, 1, 0}, 0.7f,  4.0f, VISCB_NONE},
    {"CITY",                     0, {1, 1, 0}, 0.7f,  4.0f, VISCB_NONE},
    {"NAME_CITY",                0, {0, 1, 1}, 0.3f,  4.0f, VISCB_NONE},
    {"TOWN",                     0, {1, 1, 0}, 0.7f,  3.8f, VISCB_NONE},
    {"NAME_TOWN",                0, {0, 1, 0}, 0.3f,  3.8f, VISCB_NONE},
    {"VILLAGE",                  0, {1, 1, 0}, 0.7f,  2.0f, VISCB_NONE},
    {"NAME_VILLAGE",             0, {0, 1, 0}, 0.3f,  2.0f, VISCB_NONE},
    {"CITY_WARNINGICON",         0, {1, 1, 1}, 0.7f,  1.0f, VISCB_NONE},
    {"ENTNAME",                  0, {0, 1, 1}, 0.7f,  4.0f, VISCB_NONE},
    {"BRIDGE",                   0, {1, 1, 0}, 0.7f,  2.4f, VISCB_NONE},
    {"AIRFIELD_ICON",            0, {0, 1, 1}, 0.7f,  4.0f, VISCB_NONE},
    {"AIRFIELD_MODEL",           0, {1, 1, 0}, 0.7f,  4.0f, VISCB_NONE},
    {"AIRGROUP_ICON",            0, {0, 1, 1}, 0.7f,  4.0f, VISCB_NONE},
    {"AIRGROUP_MODEL",           0, {1, 1, 0}, 0.7f,  4.0f, VISCB_NONE},
    {"MINEFIELD_ICON",           0, {1, 1, 0}, 0.7f,  2.4f, VISCB_MINEFIELDS},
    {"MINEFIELD_AREA",           0, {1, 0, 0}, 0.7f,  2.0f, VISCB_MINEFIELDS},
    {"BUNKER",                   0, {1, 1, 0}, 0.7f,  2.4f, VISCB_NONE},
    {"FORTRESS",                 0, {1, 0, 0}, 0.7f,  4.0f, VISCB_NONE},
    {"SUPPLY_DEPOT",             0, {1, 1, 0}, 0.7f,  2.4f, VISCB_NONE},
    {"DOMINATION_FRONTIER",      0, {0, 1, 1}, 0.7f,  4.0f, VISCB_NONE},
    {"SCREEN_MARKERS",           0, {0, 0, 1}, 0.7f,  4.0f, VISCB_NONE},
    {"DIR ARROWS",               0, {1, 1, 1}, 0.3f,  4.0f, VISCB_NONE},
    {"FORTRESS_AREAS",           0, {1, 1, 0}, 0.3f,  4.0f, VISCB_NONE},
};
// clang-format on

namespace
{
// The light's direction before it is normalised.
constexpr TVec3 kLightDirection{970.0f, -127.0f, -611.0f};
// One press of a light key.
constexpr float kLightStep = 0.1f;
// In radians: 0.0349066 is 2 degrees, the turn for one press of a cursor key.
constexpr float kLightTurn = 0.0349066f;
// An arrow's size for the direction arrow.
constexpr float kDirArrowSize = 1.0f;

// Row n of the page is drawn at y = 120 + 14 * n, so the fourth row (n = 3) lands at 162.
constexpr int32_t kTraceX = 10;
constexpr int32_t kTraceTop = 120;
constexpr int32_t kTraceLineHeight = 14;
constexpr uint32_t kTraceColour = 0xFFFFFFFFu;

// Turns a direction about the vertical axis by `yaw`, then up or down by `pitch` (a unit
// direction); a zero direction stays as it is.
TVec3 RotateDirection(const TVec3& v, float yaw, float pitch)
{
    // Without this test a zero vector would come back as a unit vector, because
    // RotateDirectionPitch rebuilds its result from angles and ignores the input length.
    if (Vec3Length(v) <= kMathEpsilon)
        return v;
    // Plain rotation in the x-y plane: (1, 0) becomes (cos yaw, sin yaw), so a positive yaw turns
    // from +x towards +y. The height z is left for the pitch step.
    const float c = std::cos(yaw), s = std::sin(yaw);
    return RotateDirectionPitch({v.x * c - v.y * s, v.x * s + v.y * c, v.z}, pitch);
}

// Where a route begins: its first waypoint, else the point it joins its first road at, else
// `fallback`.
TVec2 RouteStart(const TRoadArrowRoute& route, const TVec2& fallback)
{
    if (!route.waypoints.empty())
        return route.waypoints.front();
    // front() needs at least one segment; ShowRoadArrow returns before calling here when the route
    // has none.
    const std::vector<TVec3>& points = route.segments.front().points;
    const auto index = static_cast<size_t>(route.startIndex);
    // The sign is tested on the original value, since a negative index has already become a huge
    // size_t in the cast. An index past the last point also ends at the fallback.
    if (route.startIndex < 0 || index >= points.size())
        return fallback;
    return {points[index].x, points[index].y};
}

// Steps red, green and blue by 0.1 for each pressed key; up and down together cancel out. The
// fourth component is not touched.
void StepColour(float colour[4], bool up[3], bool down[3])
{
    for (int i = 0; i < 3; ++i)
        colour[i] += (up[i] ? kLightStep : 0.0f) - (down[i] ? kLightStep : 0.0f);
}
} // namespace

// Linear search where the first match wins. Row 0 is itself a real row (NO_CRITERIA, visible at
// every level), so a result of 0 does not tell an unknown name from that one.
int ParseVisCriteria(const char* name)
{
    for (int row = 0; row < kVisCriteriaCount; ++row)
    {
        const char* rowName = kVisCriteria[row].name;
        // When either pointer is null the pointers themselves are compared, which is true only if
        // both are null; strcmp therefore never receives a null.
        if (!name || !rowName ? name == rowName : std::strcmp(name, rowName) == 0)
            return row;
    }
    return 0;
}

TVec3 RotateDirectionPitch(const TVec3& v, float angle)
{
    // For a vertical vector x and y are both 0 and atan2 gives heading 0, so tilting it moves it
    // in the x-z plane.
    const float heading = std::atan2(v.y, v.x);
    // The elevation is not held at the vertical: once it passes 90 degrees its cosine turns
    // negative and the horizontal part points the opposite way. As an example, (1, 0, 0) with
    // angle 0.1 gives about (0.995, 0, 0.100).
    const float elevation = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)) + angle;
    return {std::cos(heading) * std::cos(elevation), std::sin(heading) * std::cos(elevation), std::sin(elevation)};
}

// With DIVISION_MARKER's limits 0.7 and 3.0, zoom 0.5 gives level 0, 0.7 and 3.0 both give 1, and
// 3.1 gives 2. A larger zoom value means a farther view here, as farView also uses it.
int VisCriteriaLevel(const TVisCriteria& row, float zoom)
{
    if (zoom < row.limit1)
        return 0;
    return zoom > row.limit2 ? 2 : 1;
}

uint8_t VisCriteriaResult(const TVisCriteria& row, int level, bool unitModels, bool unitMarkers)
{
    // The level indexes a three-byte array without a check, so it has to be 0, 1 or 2, as
    // VisCriteriaLevel returns it.
    const uint8_t v = row.levels[level];
    switch (row.callback)
    {
    // BATALLION_ARM has levels 0, 1, 0: with models on it shows only in the middle range, with
    // models off it is 1 at every zoom.
    case VISCB_ARM:
        return unitModels ? v : 1;
    // BATALLION_GROUP_MODELS and BATALLION_MARKER share their levels and limits and differ only in
    // this callback and the next. With models on, exactly one of them is therefore 1 below zoom
    // 0.4, and with models off neither is.
    case VISCB_MODELS_ONLY:
        return unitModels && !unitMarkers ? v : 0;
    case VISCB_MARKERS_ONLY:
        return unitModels && unitMarkers ? v : 0;
    // VISCB_MINEFIELDS also arrives here and passes its byte unchanged; CriteriaResult applies the
    // minefields switch at read time, so flipping it needs no new run of the criteria.
    default:
        return v;
    }
}

// The setup is held by reference and is still read by the destructor through ReleaseVisuals, so it
// has to outlive the manager.
CVisualizationMgr::CVisualizationMgr(CSetup& setup) : m_setup(setup)
{
    // Every style starts switched on, yet no marker counts as shown until the first criteria
    // update, because the results start at 0.
    std::fill_n(m_styleSwitches, kVisCriteriaCount, uint8_t{1});
    lightDirection = Vec3Normalized(kLightDirection);
    g_pVisualizationMgr = this;
}

CVisualizationMgr::~CVisualizationMgr()
{
    ReleaseVisuals();
    // If another manager has been constructed since, the global already points to that one and
    // must stay.
    if (g_pVisualizationMgr == this)
        g_pVisualizationMgr = nullptr;
}

// Maps a file position, counted from 1, to the field that holds it. The order of this array is the
// file format: moving an entry would make existing files load into the wrong switches.
uint8_t* CVisualizationMgr::FileSwitch(int position)
{
    // Positions 11 and 27 both hold showScreenMarkers: 11 is shown at once when read, 27 decides.
    uint8_t* const order[kVisFlagsFileBytes] = {
        &switch5,           &showDomination,     &showBridgeIcons, &showTownIcons,      &switch42,
        &showRivers,        &showMinefieldIcons, &switch47,        &switch46,           &showBunkerIcons,
        &showScreenMarkers, &showBattalionIcons, &explorerSwitch,  &showDivisionLabels, &showSupplyRoutes,
        &showSupplyLayer,   &soundEffectsOn,     &postOnLoad,      &switch56,           &switch57,
        &switch58,          &terrainSwitch,      &reducedScene,    &showWeather,        &dominationSwitch,
        &nearSwitch2,       &showScreenMarkers,  &nearSwitch4,
    };
    return position >= 1 && position <= kVisFlagsFileBytes ? order[position - 1] : nullptr;
}

int CVisualizationMgr::LoadVisFlags(const char* path)
{
    int read = 0;
    TDataFile file;
    file.usePack = 0;
    if (OpenDataFile(path, file) == 0)
        read = LoadVisFlagsFrom(file);
    CloseDataFile(file);
    settingA = m_setup.profile.effectsVolume > 0.0f ? 1 : 0;
    settingB = m_setup.profile.terrainDetail != 0 ? 1 : 0;
    // Has to follow the read: terrain detail 0 overrides whatever position 22 of the file put into
    // terrainSwitch.
    if (!settingB)
        terrainSwitch = 1;
    // Also after the read, since position 17 decides whether the effects sound at all.
    ApplyEffectsVolume();
    return read;
}

int CVisualizationMgr::LoadVisFlagsFrom(TDataFile& file)
{
    // The position advances only after a successful read, so position - 1 is the number of bytes
    // taken. A 5-byte file fails at position 6 and returns 5; a complete one leaves the loop at 29
    // and returns 28.
    int position = 1;
    for (; position <= kVisFlagsFileBytes; ++position)
    {
        uint8_t byte = 0;
        if (ReadDataFile(file, 1, &byte) != 0)
            break;
        *FileSwitch(position) = byte != 0 ? 1 : 0;
        // The screen markers are shown at once; position 27 sets the switch again later.
        if (position == 11)
            ApplyScreenMarkers();
    }
    return position - 1;
}

int CVisualizationMgr::SaveVisFlags(const char* path)
{
    TakeOwnerValues();
    uint8_t bytes[kVisFlagsFileBytes];
    // showScreenMarkers is written at both 11 and 27, so in a saved file the two positions agree.
    for (int position = 1; position <= kVisFlagsFileBytes; ++position)
        bytes[position - 1] = *FileSwitch(position);
    TDataFile file;
    if (OpenDataFileForWrite(path, file) != 0)
        return 1;
    WriteDataFile(file, sizeof bytes, bytes);
    // Taken after the write and before the file is handed to CloseDataFile, so the result reports
    // the write's own error state.
    const int result = file.error ? 1 : 0;
    CloseDataFile(file);
    return result;
}

void CVisualizationMgr::TakeOwnerValues()
{
    // Only the terrain add-on keeps a switch of its own. showDomination (position 2) is the
    // header's own switch, which the domination grid follows together with the zoom: taking the
    // grid's shown state back would store "off" whenever the game is saved zoomed in, and lose
    // the player's choice. postOnLoad (position 18) has no keeper in the interface.
    if (m_world)
        if (auto* terrain = dynamic_cast<CGWA_Terrain*>(m_world->FindAddOn(ADDON_TERRAIN)))
            terrainSwitch = terrain->simpleTerrain;
}

void CVisualizationMgr::ApplyStoredOptions()
{
    if (postOnLoad)
    {
        // The message carries the address of this local, which is valid only until the end of the
        // block.
        uint32_t command = kPostOnLoadCommand;
        SendNodeMessage(kPostOnLoadNode, MSGSC_DEFAULT, MSG_INTERFACE, -1, &command);
    }
    ApplyScreenMarkers();
}

void CVisualizationMgr::ApplyScreenMarkers()
{
    // Without a hook the switch still keeps its value, and a later ApplyStoredOptions passes it on
    // once the hook is set.
    if (m_hooks.screenMarkers)
        m_hooks.screenMarkers(showScreenMarkers);
}

// Muting never overwrites the profile's volume, so switching the effects on again brings back the
// user's level.
float CVisualizationMgr::EffectsVolume() const
{
    return soundEffectsOn ? m_setup.profile.effectsVolume : 0.0f;
}

void CVisualizationMgr::ApplyEffectsVolume() const
{
    if (g_pSoundMgr)
        g_pSoundMgr->SetEffectsVolume(EffectsVolume());
}

void CVisualizationMgr::ClearCriteriaResults()
{
    // The command queues are not told here. The next criteria update takes its "before" picture
    // from these zeros, so it refreshes the markers if any row becomes shown.
    std::memset(m_results, 0, sizeof m_results);
}

void CVisualizationMgr::MarkerStylesShown(uint8_t shown[kVisCriteriaCount]) const
{
    // Stored as exactly 0 or 1, so the memcmp in RefreshMarkersIfChanged compares shown states and
    // not raw result bytes.
    for (int row = 0; row < kVisCriteriaCount; ++row)
        shown[row] = MarkerStyleShown(row) ? 1 : 0;
}

// Second half of a pair: the caller takes MarkerStylesShown before its change and passes it in
// afterwards. All 52 rows are compared, not just those in kMarkerStyles.
void CVisualizationMgr::RefreshMarkersIfChanged(const uint8_t before[kVisCriteriaCount])
{
    uint8_t after[kVisCriteriaCount];
    MarkerStylesShown(after);
    if (std::memcmp(before, after, sizeof after) != 0 && m_hooks.refreshMarkers)
        m_hooks.refreshMarkers();
}

bool CVisualizationMgr::MarkerStyleShown(int style) const
{
    return MarkerStyleSwitch(style) != 0 && CriteriaResult(style) != 0;
}

uint8_t CVisualizationMgr::MarkerStyleSwitch(int style) const
{
    return style >= 0 && style < kVisCriteriaCount ? m_styleSwitches[style] : 0;
}

void CVisualizationMgr::SetMarkerStyleSwitch(int style, bool on)
{
    if (style < 0 || style >= kVisCriteriaCount)
        return;
    // The snapshot has to come before the assignment. Switching off a style whose row result is
    // already 0 changes nothing on the map, so no refresh follows.
    uint8_t before[kVisCriteriaCount];
    MarkerStylesShown(before);
    m_styleSwitches[style] = on ? 1 : 0;
    RefreshMarkersIfChanged(before);
}

void CVisualizationMgr::UpdateVisCriteria()
{
    if (const CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr)
        UpdateVisCriteria(camera->ZoomScale());
}

void CVisualizationMgr::UpdateVisCriteria(float zoom)
{
    // The unit-look settings are read afresh on each run, which is why SetUnitModels and
    // SetUnitMarkers rerun the criteria after writing them.
    const bool models = m_setup.profile.models3D != 0;
    const bool markers = m_setup.profile.natoSymbols != 0;
    // A zoom that crosses a marker row's limit shows or hides its markers at once.
    uint8_t before[kVisCriteriaCount];
    MarkerStylesShown(before);
    // Example: BATALLION_MARKER at zoom 0.3 is below 0.4, so level 0 and byte 1; with models and
    // markers both on the result is 1, with markers off it is 0.
    for (int row = 0; row < kVisCriteriaCount; ++row)
        m_results[row] =
            VisCriteriaResult(kVisCriteria[row], VisCriteriaLevel(kVisCriteria[row], zoom), models, markers);
    RefreshMarkersIfChanged(before);
}

uint8_t CVisualizationMgr::CriteriaResult(int row) const
{
    if (row < 0 || row >= kVisCriteriaCount)
        return 0;
    // The minefields switch hides the belts and their icons at every zoom, at once.
    if (kVisCriteria[row].callback == VISCB_MINEFIELDS && !showMinefieldIcons)
        return 0;
    return m_results[row];
}

// Does not renew the row results; those change only through UpdateVisCriteria.
void CVisualizationMgr::OnCameraUpdate(const CCamera& camera)
{
    const float zoom = camera.ZoomScale();
    farView = zoom > kFarViewZoom ? 1 : 0;
    // The profile setting is tested first, so the search for a piece in view is skipped when the
    // user has the border off.
    if (m_tableBorder)
        m_tableBorder->SetVisible(m_setup.profile.tableBorder && m_tableBorder->AnyPieceInView(camera));
    // A hidden area needs no update, because ShowRangeArea computes the radius again before
    // showing it.
    if (m_rangeArea && m_rangeArea->visible)
        SetRangeRadius(zoom);
}

float CVisualizationMgr::Zoom() const
{
    return m_world ? m_world->Camera().ZoomScale() : 0.0f;
}

// Expects an existing range area; both callers test for it. At zoom 2 the normal area gets 600 for
// both radii, the wide one 1000 with a current radius of 750, so the size grows in step with the
// zoom.
void CVisualizationMgr::SetRangeRadius(float zoom)
{
    m_rangeArea->SetRadius(zoom * (rangeAreaWide ? kRangeFactorWide : kRangeFactor));
    m_rangeArea->SetCurrentRadius(zoom * (rangeAreaWide ? kRangeCurrentWide : kRangeFactor));
}

int CVisualizationMgr::CreateVisuals(CGRWorld& world)
{
    // Visuals from an earlier call are killed first, since the pointers to them are overwritten
    // below. KillVisuals is used instead of ReleaseVisuals so that the effects volume stays as it
    // is.
    KillVisuals();
    m_world = &world;
    m_rangeArea = world.CreateArea(kRangeAreaColour, kRangeFactor, TVec2{}, nullptr);
    m_rangeArea->visible = 0;
    m_tableBorder = std::make_unique<Table_Border>();
    // A border that cannot be created is dropped, and from then on a null m_tableBorder means
    // there is none; its users test for that.
    if (m_tableBorder->Create(world, world.Bounds()) != 0)
        m_tableBorder.reset();
    else
        m_tableBorder->SetVisible(false);
    // The arrows are made once and kept hidden; the Show methods only move them and switch their
    // visibility.
    m_roadArrow = world.CreateRoadArrow(kOrderArrowColour);
    m_roadArrow->width = kOrderArrowWidth;
    for (CVI_MoveArrow*& arrow : m_moveArrows)
    {
        arrow = world.CreateMoveArrow(TVec2{}, TVec2{}, kOrderArrowColour);
        arrow->width = kOrderArrowWidth;
    }
    m_dirArrow = world.CreateDirArrow(kOrderArrowColour, kDirArrowSize);
    m_roadArrow->visible = 0;
    m_moveArrows[0]->visible = 0;
    m_moveArrows[1]->visible = 0;
    m_dirArrow->visible = 0;
    // Hands the loaded switch to the add-on, which is its keeper from here on. TakeOwnerValues
    // copies it back before a save, so without this step a save would store the add-on's own value
    // over the loaded one. The add-on has to be in the world already.
    if (auto* terrain = dynamic_cast<CGWA_Terrain*>(world.FindAddOn(ADDON_TERRAIN)))
        terrain->simpleTerrain = terrainSwitch;
    world.SetRiversFlag(showRivers);
    ApplyLight(world);
    return 0;
}

void CVisualizationMgr::ReleaseVisuals()
{
    KillVisuals();
    // The game's own switch no longer holds the effects: they play at the user's volume again.
    if (g_pSoundMgr)
        g_pSoundMgr->SetEffectsVolume(m_setup.profile.effectsVolume);
}

void CVisualizationMgr::KillVisuals()
{
    // m_world marks whether visuals exist, which makes repeated calls harmless, such as
    // ReleaseVisuals followed by the destructor.
    if (!m_world)
        return;
    // The world owns these visuals, so this has to run while the world still exists. The pointers
    // are cleared afterwards because the Show and Hide methods take a non-null pointer for a
    // usable visual.
    KillVisual(m_rangeArea);
    KillVisual(m_roadArrow);
    KillVisual(m_moveArrows[0]);
    KillVisual(m_moveArrows[1]);
    KillVisual(m_dirArrow);
    m_rangeArea = nullptr;
    m_roadArrow = nullptr;
    m_moveArrows[0] = m_moveArrows[1] = nullptr;
    m_dirArrow = nullptr;
    m_tableBorder.reset();
    m_world = nullptr;
}

// Leaves the direction arrow and the range area as they are. The null tests let it run before
// CreateVisuals, as each Show method calls it first.
void CVisualizationMgr::HideOrderArrows()
{
    if (m_roadArrow)
        m_roadArrow->visible = 0;
    for (CVI_MoveArrow* arrow : m_moveArrows)
        if (arrow)
            arrow->visible = 0;
}

void CVisualizationMgr::SetMoveArrowEnd(int index, const TVec2& end)
{
    // Masking with 1 keeps the index inside the two-element array: 2 selects the first arrow, 3
    // the second.
    if (CVI_MoveArrow* arrow = m_moveArrows[index & 1])
    {
        arrow->SetPendingEnd(end);
        arrow->CenterOnEnds();
    }
}

void CVisualizationMgr::PlaceMoveArrow(int index, const TVec2& from, const TVec2& to)
{
    CVI_MoveArrow* arrow = m_moveArrows[index & 1];
    if (!arrow)
        return;
    // The start goes in first because SetMoveArrowEnd finishes by laying the arrow out from both
    // ends; the other way round the layout would still use the old start.
    arrow->SetPendingStart(from);
    SetMoveArrowEnd(index, to);
    arrow->width = kOrderArrowWidth;
    arrow->visible = 1;
}

void CVisualizationMgr::ShowOrderArrow(const TVec2& from, const TVec2& to)
{
    HideOrderArrows();
    PlaceMoveArrow(0, from, to);
}

// The target comes before the waypoint in the parameters, although the drawn path runs from,
// waypoint, target.
void CVisualizationMgr::ShowOrderArrow2(const TVec2& from, const TVec2& target, const TVec2& waypoint)
{
    HideOrderArrows();
    PlaceMoveArrow(0, from, waypoint);
    PlaceMoveArrow(1, waypoint, target);
}

bool CVisualizationMgr::ShowRoadArrow(const TVec2& unit, const TVec2& roadA, const TVec2& roadB)
{
    HideOrderArrows();
    // The search runs once per call and its result is kept in the manager, so the arrow's route
    // and the start point below come from the same answer.
    m_roadRoute = m_hooks.findRoute ? m_hooks.findRoute(roadA, roadB) : TRoadArrowRoute{};
    if (!m_roadRoute.valid)
        return false;
    // The return value tells whether a route exists, not whether it was drawn, so a valid route
    // without visuals or segments still gives true. The segment test also protects RouteStart,
    // which reads the first segment.
    if (!m_world || !m_roadArrow || m_roadRoute.segments.empty())
        return true;
    m_roadArrow->SetRoute(m_roadRoute);
    m_roadArrow->visible = 1;
    // Bridges the gap between the unit's position and the place where the route begins; roadA
    // stands in when the route names no usable start point.
    PlaceMoveArrow(0, unit, RouteStart(m_roadRoute, roadA));
    return true;
}

void CVisualizationMgr::ShowDirectionArrow(const TVec2& dragStart, const TVec2& dragEnd)
{
    HideOrderArrows();
    if (!m_dirArrow || !m_world)
        return;
    const TCameraHooks& hooks = m_world->Camera().Hooks();
    // The height comes from the camera's hook; without one the arrow lies at height 0.
    const float ground = hooks.groundHeight ? hooks.groundHeight(dragStart.x, dragStart.y) : 0.0f;
    // Angle from the +x axis in radians: a drag from (0, 0) to (0, 10) gives about 1.571, and a
    // drag of no length gives 0.
    const float heading = std::atan2(dragEnd.y - dragStart.y, dragEnd.x - dragStart.x);
    m_dirArrow->SetPosDir({dragStart.x, dragStart.y, ground}, {0.0f, 0.0f, heading});
    m_dirArrow->visible = 1;
}

void CVisualizationMgr::ShowRangeArea(const TVec2& position, bool wide)
{
    HideOrderArrows();
    if (!m_rangeArea)
        return;
    // Set before SetRangeRadius, which picks its factors by this switch.
    rangeAreaWide = wide ? 1 : 0;
    m_rangeArea->colour = kRangeAreaColour;
    m_rangeArea->SetPosition2D(position);
    SetRangeRadius(Zoom());
    m_rangeArea->visible = 1;
}

void CVisualizationMgr::HideRangeArea()
{
    if (m_rangeArea)
        m_rangeArea->visible = 0;
}

void CVisualizationMgr::SetScreenMarkers(bool on)
{
    showScreenMarkers = on ? 1 : 0;
    ApplyScreenMarkers();
}

void CVisualizationMgr::SetSoundEffects(bool on)
{
    soundEffectsOn = on ? 1 : 0;
    ApplyEffectsVolume();
}

void CVisualizationMgr::SetUnitModels(bool on)
{
    // The new value goes into the shared profile first, because the criteria run in
    // UnitLooksChanged reads it from there.
    m_setup.profile.models3D = on ? 1 : 0;
    UnitLooksChanged(false);
}

void CVisualizationMgr::SetUnitMarkers(bool on)
{
    m_setup.profile.natoSymbols = on ? 1 : 0;
    UnitLooksChanged(true);
}

void CVisualizationMgr::UnitLooksChanged(bool markers)
{
    // Runs before the hook, so representations that ask for a row during their refresh get results
    // that match the new setting. Without a graphics camera the old results stay.
    UpdateVisCriteria();
    if (m_hooks.refreshUnitLooks)
        m_hooks.refreshUnitLooks(markers);
}

void CVisualizationMgr::SetShowRivers(bool on)
{
    // Kept even when there is no world; CreateVisuals hands it over later.
    showRivers = on ? 1 : 0;
    if (m_world)
        m_world->SetRiversFlag(showRivers);
}

// These numbers are not file positions: switch5 is number 5 here but position 1 in the file, and
// showDomination is 6 here but position 2.
uint8_t CVisualizationMgr::Switch(int number) const
{
    // Every entity's circles ask at every frame: one field is read, no table of them made.
    switch (number)
    {
    case 0:
        return farView;
    case 1:
        return nearSwitch1;
    case 2:
        return nearSwitch2;
    case 3:
        return nearSwitch3;
    case 4:
        return nearSwitch4;
    case 5:
        return switch5;
    case 6:
        return showDomination;
    case 7:
        return explorerSwitch;
    case 8:
        return dominationSwitch;
    case 9:
        return showScreenMarkers;
    default:
        return 0;
    }
}

void CVisualizationMgr::ApplyLight(CGRWorld& world) const
{
    std::copy_n(lightColour, 4, world.lightColour);
    std::copy_n(ambientColour, 4, world.ambientColour);
    // The world receives the direction both as stored and at unit length, so a caller may set
    // lightDirection to any length.
    world.rawLightDirection = lightDirection;
    world.lightDirection = Vec3Normalized(lightDirection);
}

void CVisualizationMgr::TuneLight(const TVisTraceKeys& keys)
{
    bool up[3] = {keys.w, keys.e, keys.r};
    bool down[3] = {keys.s, keys.d, keys.f};
    // Shift chooses the colour: W alone takes the directional red from 1.0 to 1.1, SHIFT+W the
    // ambient red from 0.75 to 0.85. With no key pressed the steps are all zero.
    StepColour(keys.shift ? ambientColour : lightColour, up, down);
    const bool turned = keys.shift && (keys.left || keys.right || keys.up || keys.down);
    if (turned)
    {
        // Left turns by a positive yaw and right by a negative one; pressing both cancels the
        // turn, though the frame still counts as tuned.
        const float yaw = (keys.left ? kLightTurn : 0.0f) - (keys.right ? kLightTurn : 0.0f);
        const float pitch = (keys.up ? kLightTurn : 0.0f) - (keys.down ? kLightTurn : 0.0f);
        lightDirection = Vec3Normalized(RotateDirection(lightDirection, yaw, pitch));
    }
    // Only a key hands the light to the world: while the page merely shows, the world keeps the
    // game's daylight.
    const bool tuned = turned || std::find(up, up + 3, true) != up + 3 || std::find(down, down + 3, true) != down + 3;
    if (tuned && m_world)
        ApplyLight(*m_world);
}

void CVisualizationMgr::TraceVisualization(CDebugDrawMgr& debug, const TVisTraceKeys& keys)
{
    // Runs before the printing, so the page shows the colours and direction with this frame's keys
    // applied.
    TuneLight(keys);
    int32_t line = 0;
    // Each call takes the next row through the shared counter, so a line added anywhere pushes the
    // later ones down without new coordinates.
    const auto print = [&debug, &line](const char* format, auto... values)
    { debug.DebugText(kTraceX, kTraceTop + kTraceLineHeight * line++, kTraceColour, format, values...); };
    print("%s", "Table Border visible:");
    print("                      %s", m_tableBorder && m_tableBorder->Visible() ? "TRUE" : "FALSE");
    print("%s", "WER        -> increase RGB directional light");
    print("%s", "SDF        -> decrease RGB directional light");
    print("%s", "SHIFT+WER  -> increase RGB ambient light");
    print("%s", "SHIFT+SDF  -> decrease RGB ambient light");
    print("%s", "SHIFT+CURSORS -> move light");
    print("%s", "Light     color: ");
    print("                 %.2f  %.2f  %.2f ", lightColour[0], lightColour[1], lightColour[2]);
    print("%s", "Ambient   color: ");
    print("                 %.2f  %.2f  %.2f ", ambientColour[0], ambientColour[1], ambientColour[2]);
    print("%s", "Light Vector: ");
    print("( %5.2f, %5.2f, %5.2f )", lightDirection.x, lightDirection.y, lightDirection.z);
    print("%s", "CTRL+ALT+123 -> switch order markers");
    for (int i = 0; i < 3; ++i)
    {
        const int style = kMarkerStyles[i];
        // The flip comes before the row is printed, so the page shows the new state in the same
        // frame.
        if (keys.markerStyle[i])
            SetMarkerStyleSwitch(style, MarkerStyleSwitch(style) == 0);
        // The three styles have level bytes 1, 1, 1 and no callback, so once the criteria have run
        // "(hidden)" goes with OFF. Beside ON it means the results are still cleared.
        print("%d %-21s %s%s", i + 1, kVisCriteria[style].name, MarkerStyleSwitch(style) ? "ON" : "OFF",
              MarkerStyleShown(style) ? "" : " (hidden)");
    }
}
