// The scale gauge (TYPE "SCALE_GAUGE"): the distance scale of the 3D view. Every frame it
// measures the screen length of its current step (two ground points a step apart, projected
// from the screen centre) and moves at most one step towards a length of 100 .. 500 pixels; it
// draws a bar of that length from its left edge with 10 or 5 ticks along its bottom (below the
// label when it has no SIZE) and a label ("%.0f mts" or "%.0f kms") at its top left. Without a graphics manager or a
// ground under the centre it keeps its step. It owns its lines and its label.
#pragma once

#include "Interface/ItfElem.h"

#include <cstdint>

class CV2D_Lines;
class CV2D_Text;

class CIE_ScaleGauge : public CItfElem
{
public:
    static constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;
    static constexpr int32_t kTickHeight = 4;
    static constexpr int32_t kMaxBarLength = 4096;

    CIE_ScaleGauge() = default;
    // Deletes the lines and the label.
    ~CIE_ScaleGauge() override;

    // The common keywords, then COLOR and FONT.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The base update, then one frame of the scale measured through the program's camera.
    void Update() override;
    // Places the element; the bar and the label follow.
    void Place() override;
    // The bar and the label follow the element's visibility.
    void SetVisible(bool visible) override;
    // The anchor cross, then the element's rectangle in red.
    void DrawDevMark() override;

    // One frame of the scale: at most one step towards the wanted length, from the current
    // step's squared screen length, then the bar (of the new step's length) and the label.
    void StepFrame(float lengthSquared);
    // The squared screen length of `metres` measured from the screen centre through the program's
    // camera; false without a graphics manager or a ground under the centre.
    static bool MeasureStep(float metres, float& lengthSquared);

    int32_t StepIndex() const { return m_step; }
    // The bar's length in pixels, held within the element's width when it has a SIZE.
    int32_t BarLength() const { return m_barLength; }
    const CV2D_Lines* Bar() const { return m_bar; }
    const CV2D_Text* Label() const { return m_label; }

private:
    void Redraw();

    int32_t m_step = 0;
    int32_t m_barLength = 0;
    float m_lengthSquared = 0.0f;
    uint32_t m_colour = kDefaultColour;
    int32_t m_font = -1;
    CV2D_Lines* m_bar = nullptr;
    CV2D_Text* m_label = nullptr;
    TPointI m_penOffset;
};
