/*
 * Draws a distance bar whose length follows the camera. Update measures the current step on
 * screen, StepFrame picks the next step and rescales the measured length, and Redraw rebuilds bar
 * and label from the stored step and squared length. Moving or showing the element also goes
 * through Redraw, which needs no new measurement.
 */
#include "Interface/IE_ScaleGauge.h"

#include "Base/Maths.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/ScaleSteps.h"
#include "Interface/WidgetVisuals.h"

#include <algorithm>
#include <cmath>

CIE_ScaleGauge::~CIE_ScaleGauge()
{
    DeleteWidgetVisual(m_bar);
    DeleteWidgetVisual(m_label);
}

int32_t CIE_ScaleGauge::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_ScaleGauge::Init");
    // The block's font and the present size are the starting values that FONT and SIZE may
    // replace.
    m_font = block->Font();
    int32_t size[2] = {m_size.x, m_size.y};
    if (reader.ReadColor(node, "COLOR", m_colour) != 0 || reader.ReadFont(node, "FONT", m_font) != 0 ||
        reader.ReadInt2(node, "SIZE", size) != 0)
        return 1;
    SetSize(size[0], size[1]);
    if (g_pDrawBlockMgr)
    {
        m_bar = g_pDrawBlockMgr->CreateLines(m_layer, nullptr);
        m_bar->SetVisible(false);
    }
    m_label = CreateWidgetText(m_font, m_layer, m_colour, m_filtered != 0);
    Redraw();
    return 0;
}

bool CIE_ScaleGauge::MeasureStep(float metres, float& lengthSquared)
{
    if (!g_pGraphicsMgr)
        return false;
    const TPointI screen = ItfScreenSize();
    TVec3 near;
    if (!g_pGraphicsMgr->ScreenToGround(static_cast<float>(screen.x / 2), static_cast<float>(screen.y / 2), near))
        return false;
    const TVec3 far{near.x + metres, near.y, near.z};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!g_pGraphicsMgr->WorldToScreenF(near, x0, y0) || !g_pGraphicsMgr->WorldToScreenF(far, x1, y1))
        return false;
    // Kept squared until Redraw takes the root: offsets of 30 and 40 pixels give 2500, a bar of
    // 50.
    lengthSquared = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
    return true;
}

void CIE_ScaleGauge::Update()
{
    CItfElem::Update();
    float lengthSquared = 0.0f;
    // When the measurement fails, the last bar and label stay as they are.
    if (MeasureStep(ScaleStepMetres(m_step), lengthSquared))
        StepFrame(lengthSquared);
}

void CIE_ScaleGauge::StepFrame(float lengthSquared)
{
    const int32_t next = NextScaleStep(m_step, lengthSquared);
    // The new step is as much longer or shorter on screen as it is on the ground.
    const float ratio = ScaleStepMetres(next) / ScaleStepMetres(m_step);
    // Changed only after the ratio is taken, which needs the old step.
    m_step = next;
    // The ratio is squared because the length is. A step twice as long turns 2500 into 10000, so
    // the bar grows from 50 to 100 pixels.
    m_lengthSquared = lengthSquared * ratio * ratio;
    Redraw();
}

void CIE_ScaleGauge::Redraw()
{
    // Without a SIZE the bar takes the length it measures, under the label.
    const int32_t longest = m_size.x > 0 ? m_size.x - 1 : kMaxBarLength;
    // A width of 200 allows at most 199, which keeps the end tick on the element's last column.
    m_barLength = std::clamp(TruncToInt32(std::sqrt(m_lengthSquared)), 0, longest);
    if (m_bar)
    {
        m_bar->Clear();
        // A height of 40 puts the base line at 39; without one it lies 8 pixels below the label's
        // line height.
        const int32_t base = m_size.y > 0 ? m_size.y - 1 : FontLineHeight(m_font) + 2 * kTickHeight;
        m_bar->AddLine(m_colour, 0, base, m_barLength, base);
        const int32_t ticks = ScaleStepTicks(m_step);
        for (int32_t i = 0; i <= ticks; ++i)
        {
            // Multiplying before dividing spreads the rounding: length 199 with 10 ticks puts tick
            // 5 at 99, and the last tick falls exactly on 199.
            const int32_t x = static_cast<int32_t>(int64_t{m_barLength} * i / ticks);
            const int32_t height = i == 0 || i == ticks ? 2 * kTickHeight : kTickHeight;
            m_bar->AddLine(m_colour, x, base - height, x, base);
        }
        m_bar->SetPosition(m_pos.x, m_pos.y);
        m_bar->SetVisible(IsVisible());
    }
    if (m_label)
    {
        m_label->SetText(ScaleStepLabel(m_step).c_str());
        MeasureText(m_font, m_label->Text().c_str(), &m_penOffset);
        m_label->SetPosition(ItfSaturatingAdd(m_pos.x, m_penOffset.x), ItfSaturatingAdd(m_pos.y, m_penOffset.y));
        m_label->SetVisible(IsVisible());
    }
}

void CIE_ScaleGauge::Place()
{
    CItfElem::Place();
    Redraw();
}

void CIE_ScaleGauge::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    // Redraw reads IsVisible, so the base call has to come first.
    Redraw();
}

void CIE_ScaleGauge::DrawDevMark()
{
    CItfElem::DrawDevMark();
    if (IsVisible())
        DrawWidgetDevRect(m_pos, m_size);
}
