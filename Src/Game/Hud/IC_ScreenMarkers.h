// The screen markers of the battle: markers at the screen's edge pointing at the enemy divisions
// and at the battles going on, that blink when first shown and centre the camera when clicked.
#pragma once

#include "Game/BattleGrid.h"
#include "Interface/ItfManager.h"

class CIC_ScreenMarkers final : public CItfCtr, public IBattleMarkerListener
{
public:
    CIC_ScreenMarkers() : CItfCtr(ITFCTR_SCREEN_MARKERS) {}
    // Makes a marker for every enemy division; 0 on success.
    int32_t Init() override;
    // A battle's marker, as the battle grid opens and ends battles.
    void AddMarker(int32_t type, int32_t battleId) override;
    void RemoveMarker(int32_t battleId) override;
    // Places every marker again (the setting that shows them changed).
    void UpdateMarkers();
    // The setting that shows the markers; a change places them at once.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled != 0; }

private:
    uint8_t m_enabled = 1;
};
