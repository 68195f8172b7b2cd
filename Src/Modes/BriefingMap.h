// The briefing's battle map: a flat, scrollable and zoomable picture of the map inside the screen
// rectangle (25, 116, 510 x 510), drawn with 2D visuals in one clip group: the minimap picture,
// noise, the playing area with shading outside it, the deployment zones and frontier, objective
// arrows, places by scale (each with its name and, below it, what kind of place it is), the units'
// icons and labels, garrisons, airfields, the selected unit's mark (a dark plate under its
// battalions' icons and a yellow box around them, following a drag) and the selected-unit panel.
// It carries out the player's deployment on the briefing's data: dragging
// deployable units (stopped by zone outlines and the area's edges, refused into the frontier and
// onto ground their arm may not stand on), placing and removing garrisons on places, dropping
// and removing paratroopers, zooming and panning. A drag is stopped only where it crosses a
// stopping segment itself, not that segment's line beyond its ends. The map owns its visuals and
// click areas and releases them with itself; main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Vertex2D.h"
#include "Modes/BriefingData.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CCA_2D_Box;
class CClickArea;
class CNode;
class CSetup;
class CV2D_Lines;
class CV2D_NoTexQuad;
class CV2D_Quad;
class CV2D_Text;
class CV2D_Tris;
class CVisual2D;
struct TCellFlagGrid;
struct TClipGroup;
struct TItfInputData;

// A line that stops dragged units: a zone's outline edge or an edge of the playing area, in
// world units and in map pixels (world times the scale, rounded).
struct TBriefingSegment
{
    TVec2 worldA, worldB;
    TPointI a, b;
    uint8_t visible = 0;
    uint8_t noCrossing = 0; // left out of the crossing test
};

class CBriefingMap
{
public:
    static constexpr int32_t kLeft = 25, kTop = 116, kSize = 510;
    static constexpr int32_t kCentreX = 280, kCentreY = 371;
    static constexpr float kMaxScale = 0.05f;
    static constexpr float kParatrooperSpacing = 1500.0f;
    static constexpr int32_t kMaxPushBacks = 30;
    static constexpr float kTownScale = 0.003f, kVillageScale = 0.006f;
    static constexpr int32_t kParatrooperArm = 4;

    CBriefingMap(CBriefingData& data, const CSetup& setup);
    // Releases every visual of the map.
    ~CBriefingMap();
    CBriefingMap(const CBriefingMap&) = delete;
    CBriefingMap& operator=(const CBriefingMap&) = delete;

    // The terrain attribute cells the move check reads (null: every cell is free).
    void SetAttributes(const TCellFlagGrid* grid) { m_attributes = grid; }
    // The node that receives the events of the map's click areas (the briefing mode); set before
    // CreateVisuals.
    void SetOwner(const CNode* owner) { m_owner = owner; }
    // The geometry: map size, full-map and starting scale, the offset centring the shown area.
    void Layout(float mapWidth, float mapHeight);
    // Builds the clip group, the layers, the units' icons and labels, the garrison icons and the
    // selected-unit panel; 0, or 1 (and nothing built) when its picture blocks or its font are missing.
    int32_t CreateVisuals();
    // Places every visual after a change of scale, offset, selection, placement or option.
    void Redraw();
    // Per frame in the briefing state: places by scale, the selected unit's blink.
    void UpdateFrame(float seconds);
    // The map's mouse handling; true when the event was the map's. Outside `planning` (the plan
    // is confirmed or a question is open) only the removal of a placed paratrooper is handled.
    bool HandleInput(const TItfInputData& input, bool planning = true);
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
    // Puts a dragged tree back where it stood and stops a pan.
    void CancelDrag();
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
    bool Panning() const { return m_panning != 0; }
    const std::vector<TBriefingSegment>& Segments() const { return m_segments; }
    // The screen pixel of a unit: the offset plus its map pixel.
    TPointI ScreenOf(const TBriefingUnit& unit) const;
    // The world point under a screen pixel.
    TVec2 WorldAt(int32_t x, int32_t y) const;
    // Whether a world point lies in a deployment zone of a side other than the player's.
    bool InOtherSidesZone(float x, float y) const;
    // Whether a world point lies inside a frontier polygon `index`.
    bool InFrontier(size_t index, float x, float y) const;
    // The colour of a unit's icon now (plain, or the selected unit's blink).
    uint32_t IconColour(const TBriefingUnit& unit) const;
    // The visuals (tests look at them; null without a draw-block manager).
    CV2D_Quad* UnitIcon(const TBriefingUnit& unit) const;
    // The unit's number label (hidden when it found no free place).
    CV2D_Text* UnitLabel(const TBriefingUnit& unit) const;
    CV2D_Quad* CityIcon(size_t city) const;
    CV2D_Text* CityLabel(size_t city) const;
    // The place's second label: the kind of place, or that it is a base city.
    CV2D_Text* CityKindLabel(size_t city) const;
    CV2D_Quad* GarrisonIcon(int32_t slot) const;
    CV2D_Text* AirfieldLabel(int32_t slot) const;
    CV2D_NoTexQuad* PanelBox() const { return m_panelBox; }
    // The selected unit's mark: the plate under its icons and the yellow box around them.
    CV2D_NoTexQuad* SelectedPlate() const { return m_selectedPlate; }
    CV2D_Lines* SelectedBox() const { return m_selectedBox; }
    const std::vector<CV2D_Quad*>& PanelIcons() const { return m_panelIcons; }
    CClickArea* MapArea() const;
    CClickArea* UnitArea(const TBriefingUnit& unit) const;
    CClickArea* CityArea(size_t city) const;

private:
    struct TUnitVisuals
    {
        CV2D_Quad* icon = nullptr;
        CV2D_Text* number = nullptr;
        CV2D_Text* date = nullptr;
        CV2D_Text* time = nullptr;
        CCA_2D_Box* area = nullptr;
    };
    struct TCityVisuals
    {
        CV2D_Quad* icon = nullptr;
        CV2D_Quad* marker = nullptr;
        CV2D_Text* label = nullptr;
        CV2D_Text* kindLabel = nullptr;
        CCA_2D_Box* area = nullptr;
    };
    struct TAirfieldVisuals
    {
        CV2D_Quad* icon = nullptr;
        CV2D_Text* label = nullptr;
    };

    void BuildSegments();
    void RescaleSegments();
    void PlaceUnits();
    void PlaceUnitVisuals(const TBriefingUnit& unit, int32_t mapX, int32_t mapY);
    // The box of a unit's labels (number, then arrival date and time) stacked.
    static TScreenRect LabelStackSize(const TUnitVisuals& visuals);
    // Stacks a unit's labels in `place`, centred across it; an empty place hides them.
    static void PlaceLabelStack(const TUnitVisuals& visuals, const TScreenRect& place);
    // Moves the units' labels apart so that none covers another; the selected unit's go first,
    // and a label that finds no free place around its icon is hidden.
    void SpreadUnitLabels();
    void CreateUnitVisuals(TBriefingUnit& unit);
    void DeleteUnitVisuals(const TBriefingUnit& unit);
    void RebuildGeometry();
    void PlaceGeometry();
    void PlaceShading();
    void PlaceObjectiveLines();
    void PlaceCities();
    void PlaceGarrisons();
    void PlaceAirfields();
    void ShowPanel();
    void HidePanel();
    // Puts the selected unit's plate and box around its battalions' icons where they stand now.
    void PlaceSelectionMark();
    void ApplyColour(TBriefingUnit& unit, uint32_t colour);
    void StartDragState(TBriefingUnit& unit);
    bool CrossesSegment(const TBriefingSegment& segment, const TPointI& from, const TPointI& to) const;
    TPointI PushBack(const TBriefingSegment& segment, const TPointI& from, const TPointI& to) const;
    bool CheckMove(const TBriefingUnit& unit) const;
    void MoveTree(TBriefingUnit& unit, int32_t dx, int32_t dy);
    void CommitTree(TBriefingUnit& unit);
    void ResetTree(TBriefingUnit& unit);
    void Recentre(TBriefingUnit* unit);
    int32_t LocalCountry() const;
    int32_t SlotCount() const;
    TBriefingUnit* UnitOfArea(const CClickArea* area) const;
    int32_t CityOfArea(const CClickArea* area) const;
    TPointI Cursor(int32_t x, int32_t y) const;
    void DeleteVisual(CVisual2D*& visual);
    template <class T> void Delete(T*& visual)
    {
        CVisual2D* v = visual;
        DeleteVisual(v);
        visual = nullptr;
    }

    CBriefingData& m_data;
    const CSetup& m_setup;
    const TCellFlagGrid* m_attributes = nullptr;
    const CNode* m_owner = nullptr;
    float m_scale = 0.0f, m_fullScale = 0.0f;
    float m_mapWidth = 0.0f, m_mapHeight = 0.0f;
    TRectF m_area;
    TPointI m_offset;
    int32_t m_sizePixels = 0, m_heightPixels = 0;
    TBriefingUnit* m_selected = nullptr;
    TBriefingUnit* m_dragged = nullptr;
    uint8_t m_placementValid = 0;
    uint8_t m_panning = 0;
    TPointI m_lastCursor, m_grab;
    float m_blink = 0.0f;
    std::vector<TBriefingSegment> m_segments;

    TClipGroup* m_clip = nullptr;
    CV2D_Quad* m_background = nullptr;
    CV2D_Quad* m_noise[2] = {nullptr, nullptr};
    CV2D_Lines* m_segmentLines = nullptr;
    CV2D_Lines* m_outlines = nullptr; // the playing area's box and the map's outline
    CV2D_NoTexQuad* m_shading[4] = {nullptr, nullptr, nullptr, nullptr};
    CV2D_Tris* m_zones = nullptr;
    CV2D_Tris* m_frontier = nullptr;
    std::vector<CV2D_Lines*> m_objectiveLines;
    float m_geometryScale = -1.0f;
    CCA_2D_Box* m_mapArea = nullptr;
    std::unordered_map<const TBriefingUnit*, TUnitVisuals> m_unitVisuals;
    std::vector<TCityVisuals> m_cityVisuals;
    std::vector<CV2D_Quad*> m_garrisonIcons;
    TAirfieldVisuals m_airfieldVisuals[kMaxAirfieldSlots];
    CV2D_NoTexQuad* m_panelBox = nullptr;
    CV2D_Text* m_panelName = nullptr;
    CV2D_NoTexQuad* m_selectedPlate = nullptr;
    CV2D_Lines* m_selectedBox = nullptr;
    CV2D_Quad* m_emblem = nullptr;
    std::vector<CV2D_Quad*> m_panelIcons;
    const TBriefingUnit* m_panelUnit = nullptr; // the unit the panel shows
};
