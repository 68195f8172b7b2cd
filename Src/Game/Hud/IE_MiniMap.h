// The minimap (element type "MINIMAP", always named "__MINIMAP__"): the whole battle map as one
// picture ("MINIMAP_ARDENNES") in a small window clipped to the element, the ground the camera
// sees outlined in red, the overlay layers (domination frontier, supply coverage) and the units
// scheme on top. The wheel zooms it in 21 levels about the cursor, a left drag pans the zoomed
// map, a left click moves the camera there keeping its height. The layers and the scheme read
// the element's rectangle, clip group, world rectangle, scale, pan and map size below to draw in
// map coordinates. The element owns its visuals, its layers and its units scheme.
#pragma once

#include "Base/Maths.h"
#include "Graphics/DrawBlocks.h"
#include "Interface/ItfElem.h"

#include <cstdint>
#include <memory>
#include <vector>

class CClickArea;
class CMinimapLayer;
class CUnitsScheme;
class CV2D_Lines;
class CV2D_Quad;
struct TItfEvent;

class CIE_MiniMap final : public CItfElem
{
public:
    // The element's fixed name, whatever its screen file says.
    static constexpr const char* kName = "__MINIMAP__";
    // The map picture: block and entry of that name.
    static constexpr const char* kPicture = "MINIMAP_ARDENNES";
    // The map's top-left corner from the element's at zoom level 0, on both axes.
    static constexpr int32_t kInset = 3;
    static constexpr int32_t kMaxZoomLevel = 20;
    // Wheel delta of one zoom level.
    static constexpr int32_t kWheelNotch = 120;
    // Each zoom level widens the map by this fraction of its level-0 size.
    static constexpr float kZoomStep = 0.25f;
    // A drag pans by the cursor's movement times this.
    static constexpr float kDragGain = 1.5f;
    static constexpr uint32_t kOutlineColour = 0xFFFF0000u;
    // The layer toggles the element answers (interface commands).
    static constexpr int32_t kToggleLayerRoads = 35; // names a layer that is never made
    static constexpr int32_t kToggleLayerSupplies = 36;
    static constexpr int32_t kToggleLayerDomination = 37;
    // Layer kinds: the index of each layer in the element's layers.
    static constexpr int32_t kLayerDomination = 0;
    static constexpr int32_t kLayerSupplies = 1;

    CIE_MiniMap();
    // Destroys the layers, the visuals, the clip group and the units scheme.
    ~CIE_MiniMap() override;

    // Makes a minimap for the element factory.
    static std::unique_ptr<CItfElem> Make();
    // Registers the type "MINIMAP" in the element factory; true when it was taken.
    static bool RegisterType();

    // Input events go to the pointer handling, the layer toggles to the layers, the rest to the
    // base.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Common keywords, then SIZE (required); builds the visuals, the layers and the units
    // scheme; 0, or non-zero when a keyword, a layer or the scheme failed.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // Per frame: the layers, the camera outline, the units scheme.
    void Update() override;
    // Moves the clip group, the map and the outline with the element; the layers rebuild.
    void Place() override;
    // The click area, the map, the outline, the layers and the scheme follow the flag.
    void SetVisible(bool visible) override;
    // The base mark, the clip rectangle in red and the cursor's and camera's coordinates.
    void DrawDevMark() override;

    // --- what the layers and the scheme read ---
    // The element's screen rectangle: its position (the block's origin included) and size.
    TScreenRect ScreenRect() const { return {m_pos.x, m_pos.y, m_size.x, m_size.y}; }
    // The draw-block manager the minimap's visuals are made in; null when the program has none.
    CDrawBlockMgr* DrawBlocks() const { return g_pDrawBlockMgr; }
    // The clip group covering the element; every visual of the minimap is made in it.
    TClipGroup* ClipGroup() const { return m_clipGroup; }
    // The element's shown flag (the layers' visuals show only while it is set).
    bool Shown() const { return IsVisible(); }
    // The world rectangle the map picture covers (the terrain map's rectangle).
    const TRectF& WorldRect() const { return m_worldRect; }
    // Map pixels per world unit on each axis.
    const TVec2& Scale() const { return m_scale; }
    // The map's top-left corner relative to the element's position.
    const TPointI& Pan() const { return m_pan; }
    // The drawn size of the map picture.
    const TPointI& MapSize() const { return m_mapSize; }
    // The map's top-left corner on the screen: element position plus pan.
    TPointI MapOrigin() const { return {m_pos.x + m_pan.x, m_pos.y + m_pan.y}; }
    // The picture's own size in texels.
    const TPointI& ImageSize() const { return m_imageSize; }
    int32_t ZoomLevel() const { return m_zoomLevel; }
    // The map's size against its level-0 size: level x 0.25 + 1.
    float ZoomFactor() const { return static_cast<float>(m_zoomLevel) * kZoomStep + 1.0f; }
    // The map pixel of a world point, relative to the map's top-left corner.
    TPointI WorldToMap(float wx, float wy) const;
    // The screen pixel of a world point.
    TPointI WorldToScreen(float wx, float wy) const;
    // The world point under a screen pixel.
    TVec2 ScreenToWorld(int32_t x, int32_t y) const;

    CV2D_Quad* MapQuad() const { return m_mapQuad; }
    CV2D_Lines* ViewportLines() const { return m_viewportLines; }
    // The layers whose Init succeeded, by kind.
    const std::vector<CMinimapLayer*>& Layers() const { return m_layers; }
    CUnitsScheme* UnitsScheme() const { return m_unitsScheme.get(); }

    // --- the player's actions, as the pointer events make them ---
    // Zooms by a wheel delta keeping the world point under `anchor` (a screen pixel) in place.
    void ZoomBy(int32_t delta, const TPointI& anchor);
    // Pans the zoomed map by a cursor movement (nothing at zoom level 0).
    void PanBy(int32_t dx, int32_t dy);
    // Moves the camera over the world point under a screen pixel, keeping its height.
    void MoveCameraTo(int32_t x, int32_t y);
    // Casts the back buffer's corners onto the ground and outlines them on the map; keeps the
    // last outline when a corner misses the ground.
    void UpdateViewport();

private:
    // Pointer events on the element's click area.
    void HandleInput(const TItfEvent& event, const CClickArea* area);
    // The layer toggles; false for commands the element leaves to the base.
    bool HandleCommand(int32_t command);
    // Makes the domination and then the supplies layer; 0, or the first failure.
    int32_t CreateLayers();
    // Keeps the map covering the element's inner rectangle.
    void ClampPan();
    // Moves the map and the outline to the map's origin with the map's size.
    void PlaceMap();

    TClipGroup* m_clipGroup = nullptr;
    CV2D_Quad* m_mapQuad = nullptr;
    CV2D_Lines* m_viewportLines = nullptr;
    std::vector<CMinimapLayer*> m_layers;
    TPointI m_imageSize;
    TRectF m_worldRect;
    TVec2 m_scale{1.0f, 1.0f};
    TPointI m_pan{kInset, kInset};
    TPointI m_mapSize;
    int32_t m_zoomLevel = 0;
    TPointI m_lastCursor;
    std::vector<std::unique_ptr<CMinimapLayer>> m_updateList;
    std::unique_ptr<CUnitsScheme> m_unitsScheme;
};
