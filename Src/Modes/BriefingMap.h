// The briefing's battle map: a flat, scrollable and zoomable picture of the map inside the screen
// rectangle (25, 116, 510 x 510), drawn with 2D visuals in one clip group: the minimap picture,
// noise, the playing area with shading outside it, the deployment zones and frontier, objective
// arrows, places by scale, the units' icons and labels, garrisons, airfields and the
// selected-unit panel. It carries out the player's deployment on the briefing's data: dragging
// deployable units (stopped by zone outlines and the area's edges, refused into the frontier and
// onto ground their arm may not stand on), placing and removing garrisons on places, dropping
// and removing paratroopers, zooming and panning.
#pragma once

#include "Base/Maths.h"
#include "Modes/BriefingData.h"

#include <cstdint>

class CSetup;
struct TCellFlagGrid;
struct TItfInputData;

class CBriefingMap
{
public:
    static constexpr int32_t kLeft = 25, kTop = 116, kSize = 510;
    static constexpr int32_t kCentreX = 280, kCentreY = 371;
    static constexpr float kMaxScale = 0.05f;
    static constexpr float kParatrooperSpacing = 1500.0f;

    CBriefingMap(CBriefingData& data, const CSetup& setup);
    // Releases every visual of the map.
    ~CBriefingMap();
    CBriefingMap(const CBriefingMap&) = delete;
    CBriefingMap& operator=(const CBriefingMap&) = delete;

    // The terrain attribute cells the move check reads (null: every cell is free).
    void SetAttributes(const TCellFlagGrid* grid) { m_attributes = grid; }
    // The geometry: map size, full-map and starting scale, the offset centring the shown area.
    void Layout(float mapWidth, float mapHeight);
    // Builds the clip group, the layers, the units' icons and labels, the garrison icons and the
    // selected-unit panel; 0, or the failing visual's error.
    int32_t CreateVisuals();
    // Places every visual after a change of scale, offset, selection, placement or option.
    void Redraw();
    // Per frame in the briefing state: places by scale, the selected unit's blink.
    void UpdateFrame(float seconds);
    // The map's mouse handling; true when the event was the map's.
    bool HandleInput(const TItfInputData& input);
    // The city icons of the placement mode now on.
    void OnPlacementModeChanged();

    // One wheel step of `wheel` with the cursor at (x, y).
    void Zoom(int32_t wheel, int32_t x, int32_t y);
    void PanBy(int32_t dx, int32_t dy);
    // Selects a unit (null: none); a deployable one starts a drag grabbed at (x, y).
    void Select(TBriefingUnit* unit, int32_t x, int32_t y);
    // The dragged unit follows the cursor at (x, y); false when the step was refused.
    bool DragTo(int32_t x, int32_t y);
    // Drops the dragged unit: placed when valid, else back where it was.
    void EndDrag();
    bool PlaceGarrison(TBriefingCity& city);
    void RemoveGarrison(TBriefingCity& city);
    bool PlaceParatrooper(float x, float y);
    bool RemoveParatrooper(TBriefingUnit& unit);

    float Scale() const { return m_scale; }
    float FullScale() const { return m_fullScale; }
    TPointI Offset() const { return m_offset; }
    int32_t SizePixels() const { return m_sizePixels; }
    TBriefingUnit* Selected() const { return m_selected; }
    TBriefingUnit* Dragged() const { return m_dragged; }
    bool PlacementValid() const { return m_placementValid != 0; }

private:
    [[maybe_unused]] CBriefingData& m_data;
    [[maybe_unused]] const CSetup& m_setup;
    const TCellFlagGrid* m_attributes = nullptr;
    float m_scale = 0.0f, m_fullScale = 0.0f;
    float m_mapWidth = 0.0f, m_mapHeight = 0.0f;
    TPointI m_offset;
    int32_t m_sizePixels = 0;
    TBriefingUnit* m_selected = nullptr;
    TBriefingUnit* m_dragged = nullptr;
    uint8_t m_placementValid = 0;
};
