// The bar representation (`CRepr_Bar`, TYPE "BAR"): up to three small gauges over an entity in
// one bars visual of the graphic world: life, supplies, effectiveness, fortify and hold progress,
// a structure's demolition countdown, an engineer's task and a gun's reload. Each BARDATA block
// of its aspect adds one bar (a PLAYER_EXCLUSIVE one only over the local side's own units); every
// frame the bars read their value and maximum from the owner, and a maximum of 0 or less shows an
// empty bar. The bars lay themselves out against the unit's arm symbol or the structure's state
// icon while that shows, else over the entity at the representation's place (at the aspect's
// alternate offset while its criteria row hides what they sit above). The visual belongs to the
// graphic world; the click area, given back on destruction, to the input manager. Main thread.
#pragma once

#include "Game/Ent/Repr/Repr.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>

class CClickArea;
class CVI_Bar2D;

// The BARTYPE codes; a text not in the table gives BARTYPE_NONE, which shows nothing.
enum EBarType : int32_t
{
    BARTYPE_LIFE = 0,
    BARTYPE_SUPPLIES = 1,
    BARTYPE_EFFECTIVENESSLIFE = 2,
    BARTYPE_FORTIFYTIME = 3,
    BARTYPE_HOLDTIME = 4,
    BARTYPE_DESTRUCTTIME = 5,
    BARTYPE_TASKTIME = 6,
    BARTYPE_RELOADINGTIME = 7,
    BARTYPE_NONE = 9,
};

// The code of a BARTYPE text (exact case), or BARTYPE_NONE.
int32_t BarTypeFromName(const char* name);
// The filled share of a value against a maximum, held to 0..1: 0 when the maximum is 0 or less
// or either is no number.
float BarShare(float value, float maximum);
// A gun's reload: the seconds until its first weapon is ready again (0 once it is) and that
// weapon's reload time; false for an owner without a battalion brain and arm.
bool ReadReload(const CEnt& owner, float& remaining, float& reloadTime);
// The battalion's bars that come and go with what the unit does: the reload bar of a gun while it
// reloads, the fortify and hold bars while the unit digs in, the task bar while it works.
void SwitchBattalionBars(const CReprCtr& container, const CEnt& owner);

class CRepr_Bar final : public CRepr
{
public:
    static constexpr int32_t kBars = 3;
    static constexpr float kDefaultHeightShare = 0.22f;
    static constexpr float kDefaultWidthShare = 1.0f;

    // (firing time - now) / (firing time - start time); 0 when no countdown was started (start
    // time 0) or the two times coincide.
    static float GetTimeFraction(float firingTime, float startTime, float now);

    CRepr_Bar() = default;
    // Retires the visual and gives the click area back.
    ~CRepr_Bar() override;

    // The common keys, the bars visual, the BARDATA1..3 blocks of an aspect, the click area. 0, or
    // 1 with Error().
    int32_t Init(const TDtbNode* node) override;
    // One BARDATA block: its colours, sizes, overlay flag and BARTYPE become a bar; a
    // PLAYER_EXCLUSIVE block over another side's unit adds none. 0, or 1 when the visual is full.
    int32_t ReadBarData(const TDtbNode* block);
    // Notes the arm symbol and, on a structure with a countdown bar, its state icon to lay out
    // against; 0.
    int32_t Link(CReprCtr& container) override;
    // Stores the wish and applies it at once.
    void SetEnabled(uint8_t on) override;
    // The bars read their values every frame.
    bool WantsFrameUpdate() const override { return true; }
    // While visible: each bar's value and maximum from the owner; the visual is marked changed.
    void UpdateFrame() override;
    // Moves the visual to the representation's place.
    void Place() override;
    // The base rule; shown at its place, against the anchor that shows, clickable while shown; a
    // bar coming into view reads its values at once.
    void ApplyVisibility() override;
    // Its look follows only its container's look inputs and its own noted state.
    bool SteadyLook() const override { return true; }
    // POS_CAMORIENTED_OFFSET, or the aspect's alternate offset while its criteria row is hidden.
    TVec2 GetScreenOffset() const override;

    // The visual, or null (none made, or deleted by the world).
    CVI_Bar2D* Visual() const;
    CClickArea* ClickArea() const { return m_area; }
    int32_t BarCount() const { return m_count; }
    int32_t BarType(int32_t bar) const { return bar >= 0 && bar < m_count ? m_types[bar] : BARTYPE_NONE; }
    // The last value and maximum a bar read.
    float Value(int32_t bar) const { return bar >= 0 && bar < m_count ? m_values[bar] : 0.0f; }
    float Maximum(int32_t bar) const { return bar >= 0 && bar < m_count ? m_maxima[bar] : 0.0f; }

private:
    // A bar's value and maximum by its type now; false leaves them as they were.
    bool Read(int32_t type, float& value, float& maximum) const;
    // The visual of the anchor that shows (the state icon before the arm symbol), or null.
    CVisual* ShownAnchor() const;

    CGPointer_Visual m_visual;
    CClickArea* m_area = nullptr;
    int32_t m_types[kBars] = {BARTYPE_NONE, BARTYPE_NONE, BARTYPE_NONE};
    float m_values[kBars] = {};
    float m_maxima[kBars] = {};
    int32_t m_count = 0;
    const CRepr* m_armAnchor = nullptr;
    const CRepr* m_stateAnchor = nullptr;
};
