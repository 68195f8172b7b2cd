// The move arrow (`CVI_MoveArrow`): a straight ribbon on the ground from a unit to its move
// target, one vertex pair every 200 units and an arrow head 120 units long at the target. Its
// owner hands it new end points (SetPendingStart, SetPendingEnd); the next draw follows them: a
// start that moved along the arrow's line only hides the steps already passed, any other change
// lays the ribbon out again. An arrow shorter than its head is hidden. It draws itself through
// the graphic world's device and keeps the head's triangle for the interface's clicks.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/ArrowRibbon.h"
#include "Graphics/Visual/Visual.h"

#include <cstdint>
#include <vector>

// The length of one step of a move arrow's ribbon.
inline constexpr float kMoveArrowStep = 200.0f;

class CVI_MoveArrow final : public CVisual
{
public:
    CVI_MoveArrow() = default;

    using CVisual::Init;
    // An arrow from `from` to `to` in `colour`, filed in every grid cell it covers and laid out
    // at once; 0 always.
    int Init(const TVec2& from, const TVec2& to, uint32_t colour);
    // Lays the ribbon out from the start point to the end point and centres the visual on them;
    // an arrow no longer than its head is hidden with no geometry.
    void Build();
    // Radius half the pending ends' distance, position their midpoint on z = 0.
    void CenterOnEnds();
    // Follows the pending points (a new layout or a re-aim), draws the ribbon unless hidden,
    // then the base steps.
    void PrepareRender() override;
    // The head's triangle grown for clicking: the wings pushed out and all three points raised
    // with the camera's size factor; the default position while there is no geometry.
    const TVec3* GetHeadTriangle() const override;
    // Stores the alpha and puts it in the colour's alpha.
    void SetAlpha(float alpha) override;

    // Where the arrow now begins (the unit as it moves): the next draw re-aims it.
    void SetPendingStart(const TVec2& point);
    // Where the arrow now ends: the next draw lays it out again from the pending points.
    void SetPendingEnd(const TVec2& point);

    bool Hidden() const { return m_hidden != 0; }
    bool UpToDate() const { return m_upToDate != 0; }
    bool Placed() const { return m_placed != 0; }
    uint32_t Progress() const { return m_progress; }
    const TVec2& Start() const { return m_start; }
    const TVec2& End() const { return m_end; }
    const TVec2& Current() const { return m_current; }
    const TVec2& Side() const { return m_side; }
    const CArrowRibbon& Ribbon() const { return m_ribbon; }
    const std::vector<TVec3>& CentrePoints() const { return m_centres; }

    uint32_t colour = 0xFF10FF10u;
    float width = 10.0f;

private:
    // A pending start ahead on the line advances the arrow, any other lays it out from there.
    void ReAim();
    // Whether `point` lies on the arrow's line, ahead of where the arrow now begins.
    bool AheadOnLine(const TVec2& point) const;
    // Hides the steps passed before `point` and moves the step's pair there.
    void Advance(const TVec2& point);

    TVec2 m_start, m_end;
    mutable TVec3 m_headTriangle[3];
    TVec2 m_current;
    TVec2 m_side;
    CArrowRibbon m_ribbon;
    std::vector<TVec3> m_centres; // the n step points and the head's base, on the ground
    uint32_t m_progress = 0;
    uint8_t m_upToDate = 1;
    uint8_t m_placed = 1;
    TVec2 m_pendingEnd, m_pendingStart;
    uint8_t m_hidden = 0;
};
