// The battle editor's map panel as drawn: in one clip group over the 744 x 568 panel, the
// minimap picture and its two paper grains, the three deployment zones, the playing area's frame
// with its handles and divider sliders, the places with their base markers and the units' icons
// (a second icon while a unit stands where it may not), and the selected place's country flag
// beside its marker. It draws what the document and the view
// hold and decides nothing; it owns its visuals and the panel's click area and releases them with
// itself. Main thread only.
#pragma once

#include "Modes/BattleDocument.h"
#include "Modes/EditorMapView.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CCA_2D_Box;
class CNode;
class CV2D_Lines;
class CV2D_Quad;
class CV2D_Tris;
class CVisual2D;
struct TClipGroup;

class CEditorMapPanel
{
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kGrey = 0xFFAAAAAAu;

    CEditorMapPanel() = default;
    ~CEditorMapPanel();
    CEditorMapPanel(const CEditorMapPanel&) = delete;
    CEditorMapPanel& operator=(const CEditorMapPanel&) = delete;

    // Builds the clip group, the picture, the grains, the frame and zones, and registers the
    // panel's click area for `owner`; nothing without a draw-block manager.
    void Create(const CNode* owner);
    // Places every visual after a change of the view, the area, the units or the places.
    void Redraw(const CBattleDocument& document, const CEditorMapView& view);
    // The blink: `selected` and its subordinates (or, with none, the selected place) take
    // white in the on phase and grey in the off phase; so do the other base markers.
    void Blink(const TEditorUnit* selected, int32_t selectedCity, bool on);

    // The country flag "FLAG_COUNTRY_%s" of place `city` of `cities` beside its marker (none for
    // -1 or a place without a country's flag); rebuilt only when the country changes.
    void ShowCityFlag(const std::vector<TEditorCity>& cities, int32_t city);

    // The new unit's preview beside the type boxes: its small icon (a battalion's from the sprites'
    // block SPRITES_MISC) and the big one of its country (nothing until a country is chosen);
    // rebuilt only when the template changed.
    void ShowPreview(const TEditorUnit& model);

    // What tests look at (null when not drawn).
    CV2D_Quad* UnitIcon(const TEditorUnit& unit) const;
    CV2D_Quad* WrongIcon(const TEditorUnit& unit) const;
    CV2D_Quad* BaseMarker(size_t city) const;
    CV2D_Quad* CityFlag() const { return m_cityFlag; }
    CV2D_Quad* Preview() const { return m_preview; }
    CCA_2D_Box* Area() const { return m_area; }

private:
    struct TUnitVisuals
    {
        CV2D_Quad* icon = nullptr;
        CV2D_Quad* wrong = nullptr;
        int32_t kind = -1, country = -1, arm = -1;
    };
    struct TCityVisuals
    {
        CV2D_Quad* marker = nullptr;
        CV2D_Quad* base = nullptr;
    };

    void SyncUnits(const CBattleDocument& document);
    void DeleteUnitVisuals(TUnitVisuals& visuals);
    void BlinkTree(const TEditorUnit& unit, uint32_t colour);
    void Delete(CVisual2D* visual);

    TClipGroup* m_clip = nullptr;
    CV2D_Quad* m_background = nullptr;
    CV2D_Quad* m_noise[2] = {nullptr, nullptr};
    CV2D_Tris* m_zones = nullptr;
    CV2D_Lines* m_frame = nullptr;
    std::vector<CV2D_Quad*> m_sliders; // one per handle
    CCA_2D_Box* m_area = nullptr;
    CV2D_Quad* m_preview = nullptr;
    CV2D_Quad* m_previewBig = nullptr;
    CV2D_Quad* m_cityFlag = nullptr;
    int32_t m_flagCountry = -1;             // the country whose flag m_cityFlag shows
    int32_t m_previewKey[3] = {-2, -2, -2}; // kind, country and arm shown
    std::unordered_map<const TEditorUnit*, TUnitVisuals> m_units;
    std::vector<TCityVisuals> m_cities;
    std::vector<const TEditorCity*> m_cityRecords;
};
