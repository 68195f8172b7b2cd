// The screen markers of the battle: markers at the screen's edge pointing at the enemy divisions
// the player sees (none for one whose units are all under the fog of war) and at the battles going
// on, that blink when first shown and centre the camera when clicked.
// The controller owns its markers, each with its quad (drawn over the interface) and its screen
// click area (owned by the input manager, released through it). While it exists the running
// world's battle grid tells it of battles opening and ending; when it goes, the world's marker log
// takes them back. It places the markers when the view changed (Render) and every 60 game
// seconds; a marker whose division is gone or whose battle ended is dropped then.
#pragma once

#include "Game/BattleGrid.h"
#include "Game/Hud/MarkerPlacement.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CCA_2D_Box;

class CIC_ScreenMarkers final : public CItfCtr, public IBattleMarkerListener
{
public:
    // The marker types: an enemy division, a battle.
    static constexpr int32_t kEnemyMarker = 0;
    static constexpr int32_t kMarkerTypeCount = 2;
    // Game seconds between two placements while the view stands still.
    static constexpr float kRefreshSeconds = 60.0f;
    // The draw order of the markers' quads: above the interface screens.
    static constexpr int32_t kMarkerLayer = 8192;

    // One marker: what it points at, whether the last placement showed it, its quad and its area.
    struct TScreenMarker
    {
        int32_t type = kEnemyMarker;
        uint8_t visible = 0;
        uint8_t blinkStarted = 0; // set at its first showing, never cleared
        uint32_t targetId = 0;    // the division's entity id, or the battle's id
        TVisual2DPtr<CV2D_Quad> visual;
        CCA_2D_Box* area = nullptr;
    };

    CIC_ScreenMarkers() : CItfCtr(ITFCTR_SCREEN_MARKERS) {}
    // Releases every marker and gives the battle grid's markers back to the world's log.
    ~CIC_ScreenMarkers() override;

    // Joins the update and render lists, takes the shown flag from the settings (the view's own
    // switch when a game runs), takes the battle grid's markers and makes a marker for every
    // enemy division; 0.
    int32_t Init() override;
    // A click on a marker's area centres the camera on what it points at.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Places the markers when the view changed or 60 game seconds passed, then blinks the new ones.
    void Update() override;
    // The view was rebuilt: the markers are placed again at the next update.
    void Render() override;

    // Adds a marker of a type (0 enemy division, 1 battle) for a target; other types are ignored.
    void AddMarker(int32_t type, int32_t targetId) override;
    // Drops the marker of the battle `battleId` (the battle grid's markers; an enemy division's
    // id may equal a battle's, so only battle markers are searched).
    void RemoveMarker(int32_t battleId) override;
    // Drops the markers whose target is gone, hides those of hidden divisions (fog of war, a corpse
    // out of sight), places the rest.
    void UpdateMarkers();
    // The setting that shows the markers; a change places (or hides) them at once.
    void SetEnabled(bool enabled);
    // Whether the markers are shown at all.
    bool Enabled() const { return m_enabled != 0; }

    // The side whose divisions are marked: the local side's enemy, -1 for none.
    int32_t EnemySide() const { return m_enemySide; }
    // The markers of a type (0 or 1), in the order they were added.
    const std::vector<std::unique_ptr<TScreenMarker>>& Markers(int32_t type) const
    {
        return m_markers[static_cast<size_t>(type)];
    }
    // The markers blinking now.
    size_t BlinkCount() const { return m_blinks.size(); }
    // Whether the next update places the markers (the view changed), and the game time after
    // which it places them anyway.
    bool RefreshPending() const { return m_refreshNow != 0; }
    float NextRefresh() const { return m_nextRefresh; }

private:
    struct TBlinkEntry
    {
        TScreenMarker* marker = nullptr;
        TMarkerBlink blink;
    };
    // A marker type's texture block and the size its last quad was made with.
    struct TMarkerType
    {
        const char* block;
        TPointI size;
    };

    // Where a marker points: the division's position, or the battle's centre; false when gone.
    bool TargetPosition(const TScreenMarker& marker, TVec3& out) const;
    // Placement of one marker towards `target`; a battle marker is sized by its `units`.
    void Place(TScreenMarker& marker, const TVec3& target, float radius, uint32_t units);
    // The marker's quad and area hidden and off.
    void Hide(TScreenMarker& marker);
    // The area takes the marker's visible flag.
    static void MatchArea(TScreenMarker& marker);
    // The battle's colour on its marker.
    void ColourBattle(TScreenMarker& marker) const;
    // Releases a marker's quad, area and blink; erases it from its list.
    void Drop(std::vector<std::unique_ptr<TScreenMarker>>& list, size_t index);
    void UpdateEnemyMarkers();
    void UpdateBattleMarkers();
    // One frame of every blink.
    void StepBlinks(float now);

    uint8_t m_enabled = 1;
    int32_t m_enemySide = -1;
    std::array<std::vector<std::unique_ptr<TScreenMarker>>, kMarkerTypeCount> m_markers;
    std::vector<TBlinkEntry> m_blinks;
    uint8_t m_refreshNow = 1;
    float m_nextRefresh = 0.0f;
    std::array<TMarkerType, kMarkerTypeCount> m_types{{{"PANEL_HEADER", {}}, {"PANEL_HEADER", {}}}};
    const char* m_enemyWord = "<INVALID>";
};

// Shows or hides the running battle's screen markers (the interface manager's controller 6), when
// it has them; the view's screen-markers switch calls it.
void ShowScreenMarkers(bool shown);
