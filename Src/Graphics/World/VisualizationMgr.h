// The visualisation manager (`CVisualizationMgr`, g_pVisualizationMgr while a game runs): the
// running game's view options (switches that show or hide families of map content), the
// level-of-detail table `VISCRITERIA` and its 52 results per camera zoom, the per-style show
// flags of the command-queue markers (a row's result and a switch per row), the order arrows and
// range area shown while the player gives an order, the table border, and the scene's light
// that the developer page tunes (in a battle the game's daylight owns the world's light).
// Its switches persist in ./VisFlags.DAT (28 bytes, one a switch) and in saved games. It owns
// the table border; its other visuals belong to the graphic world and are killed, never deleted.
// A short or missing file leaves the switches it does not hold at their values. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/VI_RoadArrow.h"

#include <cstdint>
#include <functional>
#include <memory>

class CCamera;
class CDebugDrawMgr;
class CGRWorld;
class CSetup;
class CVI_Area;
class CVI_DirArrow;
class CVI_MoveArrow;
class Table_Border;
struct TDataFile;

inline constexpr int kVisCriteriaCount = 52;
inline constexpr int kVisFlagsFileBytes = 28;
inline constexpr const char* kVisFlagsPath = "./VisFlags.DAT";
inline constexpr uint32_t kOrderArrowColour = 0x5CFFFF00u;
inline constexpr uint32_t kRangeAreaColour = 0x5C1010C0u;
inline constexpr float kOrderArrowWidth = 50.0f;
inline constexpr float kFarViewZoom = 3.0f;
inline constexpr float kRangeFactor = 300.0f;
inline constexpr float kRangeFactorWide = 500.0f;
inline constexpr float kRangeCurrentWide = 375.0f;
// What the manager sends node 2 after reading a file whose postOnLoad is set.
inline constexpr int32_t kPostOnLoadNode = 2;
inline constexpr uint32_t kPostOnLoadCommand = 0x60;

// How a row's visibility byte is passed through the user's unit-look settings or a view switch.
enum EVisCriteriaCallback : uint8_t
{
    VISCB_NONE = 0,
    VISCB_ARM = 1,          // the byte with 3D unit models on, else 1
    VISCB_MODELS_ONLY = 2,  // the byte with models on and markers off, else 0
    VISCB_MARKERS_ONLY = 3, // the byte with models and markers on, else 0
    VISCB_MINEFIELDS = 4,   // the byte while the view's minefields switch is on, else 0 (read fresh)
};

// One row of VISCRITERIA: visible at zoom level 0, 1 and 2, the level limits, the callback.
struct TVisCriteria
{
    const char* name;
    uint32_t word;
    uint8_t levels[3];
    float limit1, limit2;
    EVisCriteriaCallback callback;
};

extern const TVisCriteria kVisCriteria[kVisCriteriaCount];

// The row of a name (exact text; a null name matches only a null row name); 0 when unknown.
int ParseVisCriteria(const char* name);
// The zoom level of a row: 0 below limit 1, 2 above limit 2, else 1 (both limits give 1).
int VisCriteriaLevel(const TVisCriteria& row, float zoom);
// A row's byte through its callback with the 3D-unit-models and unit-markers settings.
uint8_t VisCriteriaResult(const TVisCriteria& row, int level, bool unitModels, bool unitMarkers);
// The marker styles of the battalions' command-queue markers: each is a row of the table above,
// whose result for the zoom, with the view's switch of that style, shows or hides the markers.
// The local side's units in a formation (BATALLION_ARROW), its independent, detached or
// group-led units (INDEP_BATALLION_ARROW), and every other side's units (DIR ARROWS).
inline constexpr int kMarkerStyleFormed = 16;
inline constexpr int kMarkerStyleIndependent = 28;
inline constexpr int kMarkerStyleOther = 50;
inline constexpr int kMarkerStyles[] = {kMarkerStyleFormed, kMarkerStyleIndependent, kMarkerStyleOther};

// The unit direction with v's heading and v's elevation raised by `angle` (lowered when negative),
// as the light keys turn the light: (cos h cos e, sin h cos e, sin e) with h = atan2(y, x) and
// e = atan2(z, |(x, y)|) + angle.
TVec3 RotateDirectionPitch(const TVec3& v, float angle);

// What the manager reaches of the game above it, which sets these hooks: the screen-markers
// controller (interface controller 6), the representations' refresh after a unit-look change, the
// command queues' refresh after a marker style was shown or hidden, and the road network's route
// between two road positions (an empty route without a hook).
struct TVisHooks
{
    std::function<void(uint8_t shown)> screenMarkers;
    std::function<void(bool markersChanged)> refreshUnitLooks;
    std::function<void()> refreshMarkers;
    std::function<TRoadArrowRoute(const TVec2& from, const TVec2& to)> findRoute;
};

// The keys of the developer page this frame (pressed this frame; shift held).
struct TVisTraceKeys
{
    bool shift = false;
    bool w = false, e = false, r = false, s = false, d = false, f = false;
    bool left = false, right = false, up = false, down = false;
    // CONTROL+ALT with 1, 2 or 3: the switch of the marker style kMarkerStyles[i] flips.
    bool markerStyle[3] = {};
};

class CVisualizationMgr
{
public:
    // The defaults of every switch and the light; no visuals; becomes g_pVisualizationMgr.
    explicit CVisualizationMgr(CSetup& setup);
    // Releases the visuals; g_pVisualizationMgr null.
    ~CVisualizationMgr();
    CVisualizationMgr(const CVisualizationMgr&) = delete;
    CVisualizationMgr& operator=(const CVisualizationMgr&) = delete;

    // Reads the flags file (nothing when it is missing), then takes settingA and settingB from the
    // user settings, forces terrainSwitch when the terrain detail is 0 and sets the effects
    // volume. The number of bytes read (0 for a missing file).
    int LoadVisFlags(const char* path = kVisFlagsPath);
    // The same from an open file: bytes in position order until the file ends.
    int LoadVisFlagsFrom(TDataFile& file);
    // Writes the 28 bytes in position order, the owners' values first; 0, or 1 when it failed.
    int SaveVisFlags(const char* path = kVisFlagsPath);
    // The game start's last step: postOnLoad's message, and showScreenMarkers to its controller.
    void ApplyStoredOptions();

    // Sets all 52 results to 0 (game start and load).
    void ClearCriteriaResults();
    // The 52 results for the graphics camera's zoom (nothing without a camera).
    void UpdateVisCriteria();
    void UpdateVisCriteria(float zoom);
    // The result of a row; 0 outside the table.
    uint8_t CriteriaResult(int row) const;
    // Whether the command-queue markers of a marker style (a row) show: its switch is on and its
    // row's result for the zoom is 1. False outside the table.
    bool MarkerStyleShown(int style) const;
    // The view's switch of a marker style (on at the start; kept for the running game only).
    uint8_t MarkerStyleSwitch(int style) const;
    // Sets a style's switch; the markers are refreshed at once when that shows or hides them.
    void SetMarkerStyleSwitch(int style, bool on);

    // The per-frame update: farView, the border's visibility, the range area's radius. It leaves
    // the world's light to the game's daylight.
    void OnCameraUpdate(const CCamera& camera);

    // The range area, table border, road, move and direction arrows, all hidden; terrainSwitch
    // goes to the terrain add-on and the light to the world. 0 always (a border whose model is
    // missing is left out).
    int CreateVisuals(CGRWorld& world);
    // Kills the visuals, frees the border and applies the user's effects volume (also without
    // visuals, so effects muted by the game's switch play again after it).
    void ReleaseVisuals();

    // Each order visual first hides the road arrow and both move arrows.
    // The first move arrow from the unit to the target.
    void ShowOrderArrow(const TVec2& from, const TVec2& to);
    // The first move arrow to the waypoint, the second from there to the target.
    void ShowOrderArrow2(const TVec2& from, const TVec2& target, const TVec2& waypoint);
    // Searches the road route between two road positions once; when there is one, the kept road
    // arrow takes it and the first move arrow runs from the unit to its start. False (nothing more
    // shown) when there is no route.
    bool ShowRoadArrow(const TVec2& unit, const TVec2& roadA, const TVec2& roadB);
    // The direction arrow at the drag's start on the ground, turned along the drag.
    void ShowDirectionArrow(const TVec2& dragStart, const TVec2& dragEnd);
    // The range area about a point, its radius following the zoom (wide: 500, else 300).
    void ShowRangeArea(const TVec2& position, bool wide);
    void HideRangeArea();
    // Hides the road arrow and both move arrows.
    void HideOrderArrows();
    // A move arrow's new end (0 the first, 1 the second): laid out again, centred on its ends.
    void SetMoveArrowEnd(int arrow, const TVec2& end);

    // Header buttons: each sets its switch and applies it.
    void SetScreenMarkers(bool on);
    void SetSoundEffects(bool on);
    // The user's unit-look settings: written, the criteria rerun, the representations refreshed.
    void SetUnitModels(bool on);
    void SetUnitMarkers(bool on);
    // The river-names switch, handed to the graphic world's river labels.
    void SetShowRivers(bool on);

    // A switch by its number in field order (0 farView .. 9 showScreenMarkers); 0 beyond.
    uint8_t Switch(int number) const;
    // The effects volume soundEffectsOn asks for: the user's, or 0.
    float EffectsVolume() const;

    // The developer page: border state, key help, light colours and direction, the marker styles'
    // switches (CONTROL+ALT+1, 2, 3 flip them); a frame whose keys tune the light hands it to the
    // graphic world (the game's daylight takes it back at its next tick, so in a running battle
    // the tuning is seen while it is paused).
    void TraceVisualization(CDebugDrawMgr& debug, const TVisTraceKeys& keys);
    // Hands the light to the graphic world (until the game's daylight rewrites it).
    void ApplyLight(CGRWorld& world) const;

    TVisHooks& Hooks() { return m_hooks; }
    Table_Border* TableBorder() const { return m_tableBorder.get(); }
    CVI_Area* RangeArea() const { return m_rangeArea; }
    CVI_RoadArrow* RoadArrow() const { return m_roadArrow; }
    CVI_MoveArrow* MoveArrow(int index) const { return m_moveArrows[index & 1]; }
    CVI_DirArrow* DirArrow() const { return m_dirArrow; }
    bool HasVisuals() const { return m_world != nullptr; }

    // The switches, in their table's order (1 = on).
    uint8_t farView = 0;
    uint8_t nearSwitch1 = 1, nearSwitch2 = 1, nearSwitch3 = 1, nearSwitch4 = 1;
    uint8_t switch5 = 0;
    uint8_t showDomination = 1;
    uint8_t explorerSwitch = 1;
    uint8_t dominationSwitch = 1;
    uint8_t showScreenMarkers = 1;
    uint8_t rangeAreaWide = 0;
    uint8_t showBridgeIcons = 1, showTownIcons = 1;
    uint8_t switch42 = 1;
    uint8_t showRivers = 1;
    uint8_t showMinefieldIcons = 1, showBunkerIcons = 1;
    uint8_t switch46 = 1, switch47 = 1;
    uint8_t showBattalionIcons = 1, showDivisionLabels = 1;
    uint8_t showSupplyRoutes = 0, showSupplyLayer = 1;
    uint8_t reducedScene = 0;
    uint8_t showWeather = 1;
    uint8_t soundEffectsOn = 1;
    uint8_t postOnLoad = 0;
    uint8_t switch56 = 1, switch57 = 0, switch58 = 0;
    uint8_t terrainSwitch = 0;
    // The terrain shows the attribute picture in place of its textures (the terrain page's key A).
    uint8_t terrainAttrView = 0;
    // The header's side switches: off, that side's units are hidden from the map like unseen
    // enemies (kept for the running game only, neither in the file nor in saved games).
    uint8_t showAlliedUnits = 1, showAxisUnits = 1;
    float lightColour[4] = {1.0f, 0.99f, 0.76f, 0.0f};
    float ambientColour[4] = {0.75f, 0.74f, 0.88f, 0.0f};
    TVec3 lightDirection;
    uint8_t settingA = 0, settingB = 0;

private:
    // The switch at a file position (1..28).
    uint8_t* FileSwitch(int position);
    void ApplyScreenMarkers();
    // Kills the visuals and frees the border; nothing without visuals.
    void KillVisuals();
    void ApplyEffectsVolume() const;
    // The owners' values before a write: the terrain add-on's switch.
    void TakeOwnerValues();
    float Zoom() const;
    void SetRangeRadius(float zoom);
    // The criteria again and the representations refreshed after a unit-look change.
    void UnitLooksChanged(bool markers);
    void TuneLight(const TVisTraceKeys& keys);
    // Whether each row's markers show, for telling a change.
    void MarkerStylesShown(uint8_t shown[kVisCriteriaCount]) const;
    // The markers refreshed when a row's shown state differs from `before`.
    void RefreshMarkersIfChanged(const uint8_t before[kVisCriteriaCount]);
    // A move arrow from one point to another, shown at the order width.
    void PlaceMoveArrow(int index, const TVec2& from, const TVec2& to);

    CSetup& m_setup;
    TVisHooks m_hooks;
    uint8_t m_results[kVisCriteriaCount] = {};
    uint8_t m_styleSwitches[kVisCriteriaCount];
    CGRWorld* m_world = nullptr;
    CVI_Area* m_rangeArea = nullptr;
    CVI_RoadArrow* m_roadArrow = nullptr;
    TRoadArrowRoute m_roadRoute;
    CVI_MoveArrow* m_moveArrows[2] = {};
    CVI_DirArrow* m_dirArrow = nullptr;
    std::unique_ptr<Table_Border> m_tableBorder;
};

// The running game's visualisation manager; null outside a game.
extern CVisualizationMgr* g_pVisualizationMgr;
