// What the player sees of the supply network (`CSupplyDisplay`): crates along the roads that carry
// supplies for the local side, thinned out as the camera rises and filled as full as the holders
// they join; and the supply texture the terrain drapes, coloured by domination and supply. It
// reads the network, the roads, the holders and the domination and changes nothing of the rules.
// The icons' places and states are kept without a graphic world (their sprites exist only with
// one); the texture's texels likewise, uploaded and handed to the terrain only while a graphic
// world runs. Game thread only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CDebugDrawMgr;
class CGRWorld;
class CGridOverlay;
class CSupplyNetwork;
class CVI_Sprite2D;
struct TRoadConnection;
struct TRoadEdge;
struct TRoadNode;

// One supply icon along a road.
struct TRoadSupplyIcon
{
    const TRoadEdge* segment = nullptr; // the road edge it stands on
    int32_t point = 0;                  // its polyline point
    CVI_Sprite2D* sprite = nullptr;     // null without a graphic world
    uint8_t shown = 0;
    float fill = 0.0f; // the fill ratio it was last shown with
};

// The two view switches that choose what the supply texture shows.
struct TSupplyViewFlags
{
    bool supplies = true;   // the supply layer (green, and alpha where contested)
    bool domination = true; // the domination colours (blue own ground, red the enemy's)

    bool operator==(const TSupplyViewFlags&) const = default;
};

class CSupplyDisplay
{
public:
    // The camera heights that start levels 1 to 5.
    static constexpr float kCameraLevels[5] = {0.6f, 1.2f, 3.0f, 20.0f, 20.0f};
    // Road points between two icons along a road.
    static constexpr int32_t kIconSpacing = 8;
    static constexpr float kIconAlpha = 0.2f;
    // The deepest level icons are shown at.
    static constexpr int32_t kMaxIconLevel = 3;
    static constexpr const char* kIconAspect = "ROAD_DOMINATION_ICON";
    static constexpr const char* kIconBlock = "SPRITES_MISC";
    static constexpr const char* kIconImage = "ICON_ROADSUPPLIES";
    // The level the overlay starts at: none, so the first update recomputes every icon.
    static constexpr int32_t kNoLevel = -1;

    CSupplyDisplay();
    // Kills the icon sprites.
    ~CSupplyDisplay();
    CSupplyDisplay(const CSupplyDisplay&) = delete;
    CSupplyDisplay& operator=(const CSupplyDisplay&) = delete;

    // Places the icons along every road once (later calls do nothing): every kIconSpacing
    // points of the road's edges in order, the count running on across edges; each gets a
    // hidden sprite at alpha kIconAlpha while a graphic world and the aspect exist.
    void CreateRoadIcons(CSupplyNetwork& network);
    // Shows the icons for the graphics camera's height and the visualisation manager's supply
    // routes switch (shown without a manager); also rebuilds the texture when the view switches changed since it was
    // last built.
    void UpdateRoadOverlay(CSupplyNetwork& network, bool force);
    // The same for a given camera height and icon wish (every icon recomputed when forced or
    // when the level changed).
    void UpdateRoadOverlay(CSupplyNetwork& network, bool force, float cameraHeight, bool wanted);
    // Refills the texture with the visualisation manager's switches (both on without one) and
    // uploads it.
    void UpdateTexture(CSupplyNetwork& network);
    void UpdateTexture(CSupplyNetwork& network, TSupplyViewFlags flags);
    // Takes the texture off the terrain and drops it.
    void ReleaseTexture();

    // The developer page while the "SUPPLIES" trace is on: the cell under `cursorGround` (none: no
    // cell lines) with both sides' words, the game seconds to the next generation and what the
    // cities acquired; with its options, the holders on the screen (34), the texture refilled (35;
    // the minimap refills its pictures itself), the roads
    // (36) and the nodes' places (37). `frame` steps the roads' colour phase.
    void DrawTrace(CSupplyNetwork& network, CDebugDrawMgr& debug, const TVec3* cursorGround, float nextGenerationIn,
                   uint32_t frame);

    // The level of a camera height: the table entries not above it, counted until a larger one.
    static int32_t CameraLevel(float cameraHeight);
    // The fill ratio of icons on `segment`: over the connections holding it, the holders'
    // supplies at both ends over their capacities; 0 when the capacities sum to 0.
    float FillRatio(const TRoadEdge& segment) const;
    // One texel (ARGB, so B G R A in memory) of a cell: `dominationSide` is the domination
    // cell's side, `own` and `other` the local and the other side's accessibility words.
    static uint32_t Texel(int32_t localSide, int32_t dominationSide, uint16_t own, uint16_t other,
                          TSupplyViewFlags flags);
    // The texture's side for `cells` cells: the next power of two (1 at least).
    static int32_t TextureSide(int32_t cells);

    // Each road's icons in creation order: the links' first, then the edges in no link.
    const std::vector<std::vector<TRoadSupplyIcon>>& Roads() const { return m_roads; }
    bool IconsCreated() const { return m_created != 0; }
    int32_t OverlayLevel() const { return m_level; }
    // The texture's texels (row 0 at the map's smallest y) and sides.
    const std::vector<uint32_t>& Texels() const { return m_texels; }
    int32_t TextureWidth() const { return m_width; }
    int32_t TextureHeight() const { return m_height; }
    TSupplyViewFlags TextureFlags() const { return m_flags; }
    uint32_t TextureBuilds() const { return m_builds; }
    // The uploaded picture; null until a graphic world ran an update.
    const CGridOverlay* Overlay() const { return m_overlay.get(); }

private:
    void TraceHolders(const CSupplyNetwork& network, CDebugDrawMgr& debug) const;
    void TraceRoads(const CSupplyNetwork& network, CDebugDrawMgr& debug, uint32_t frame) const;
    void AddRoad(const std::vector<TRoadEdge*>& edges, const TRoadNode* start);
    void ShowIcon(TRoadSupplyIcon& icon, bool shown, float fill);
    void Upload(const CSupplyNetwork& network);

    std::vector<std::vector<TRoadSupplyIcon>> m_roads;
    std::unordered_map<const TRoadEdge*, std::vector<const TRoadConnection*>> m_connectionsOf;
    uint8_t m_created = 0;
    // The graphic world the sprites were made in: they are killed only while it runs.
    CGRWorld* m_iconWorld = nullptr;
    int32_t m_level = kNoLevel;
    std::vector<uint32_t> m_texels;
    int32_t m_width = 0;
    int32_t m_height = 0;
    TSupplyViewFlags m_flags;
    uint8_t m_textureBuilt = 0;
    uint32_t m_builds = 0;
    std::unique_ptr<CGridOverlay> m_overlay;
};
