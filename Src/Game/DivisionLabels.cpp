/*
 * Draws country-coloured name labels from a pool that grows to the largest number needed in a
 * frame. A frame runs BeginFrame, then Place for each label, then HideRest; m_used is both the
 * count and the index of the next pooled label. Skipping HideRest would leave labels from a fuller
 * earlier frame on the screen.
 */
#include "Game/DivisionLabels.h"

#include "Base/Color.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"

namespace
{
// The labels' font: FNT_MONO12B.
constexpr int32_t kFont = 8;
// The quad lies under the text; both under the interface.
constexpr int32_t kQuadLayer = MAPLAYER_LABEL_BACKS, kTextLayer = MAPLAYER_LABELS;
// The quad reaches this far around the text.
constexpr int32_t kPadX = 4, kPadY = 2;
// White and black with alphas matching the class constants: 0xE6 is 230 of 255, about 0.9, and
// 0x66 is 102 of 255, or 0.4. They show on a new label whose country has no colour of its own.
constexpr uint32_t kFirstTextColour = 0xE6FFFFFFu;
constexpr uint32_t kFirstQuadColour = 0x66000000u;
} // namespace

bool DivisionLabelColour(int32_t country, float rgb[3])
{
    struct TCountryColour
    {
        int32_t country;
        float r, g, b;
    };
    static constexpr TCountryColour kColours[] = {
        {7, 0.6f, 1.0f, 0.6f},
        {2, 0.7f, 0.7f, 1.0f},
        {1, 1.0f, 0.5f, 0.5f},
    };
    for (const TCountryColour& colour : kColours)
        if (colour.country == country)
        {
            rgb[0] = colour.r;
            rgb[1] = colour.g;
            rgb[2] = colour.b;
            return true;
        }
    return false;
}

CDivisionLabels::~CDivisionLabels()
{
    // The visuals can only be deleted through the manager, so without one the pointers are left
    // alone.
    if (!g_pDrawBlockMgr)
        return;
    for (TLabel& label : m_labels)
    {
        g_pDrawBlockMgr->DeleteVisual(label.text);
        g_pDrawBlockMgr->DeleteVisual(label.back);
    }
}

void CDivisionLabels::Place(const char* text, int32_t country, const TPointI& pixel)
{
    const size_t index = static_cast<size_t>(m_used++);
    if (!g_pDrawBlockMgr)
        return;
    if (index == m_labels.size())
    {
        TLabel made;
        made.back = g_pDrawBlockMgr->CreateNoTexQuad(kQuadLayer, nullptr);
        made.back->SetColor(kFirstQuadColour);
        made.text = g_pDrawBlockMgr->CreateText(kFont, kTextLayer, nullptr);
        made.text->SetColor(kFirstTextColour);
        m_labels.push_back(made);
    }
    // Taken after the push_back above, which may move the pool's elements.
    TLabel& label = m_labels[index];
    label.text->SetText(text ? text : "");
    // Country 7 gives text of (0.6, 1.0, 0.6) on a quad of (0.15, 0.25, 0.15).
    if (float rgb[3]; DivisionLabelColour(country, rgb))
    {
        label.text->SetColor(PackColorARGB(kTextAlpha, rgb[0], rgb[1], rgb[2]));
        // The quad takes the country's hue darkened, so that the light text reads on it.
        label.back->SetColor(PackColorARGB(kQuadAlpha, rgb[0] * kQuadShade, rgb[1] * kQuadShade, rgb[2] * kQuadShade));
    }
    // The width must be read after SetText, as it depends on the new text; half of it is the shift
    // that centres the label.
    const int32_t width = label.text->Bounds().w;
    label.text->SetPosition(pixel.x - width / 2, pixel.y);
    // The quad follows the text where its laid-out lines stand.
    const TScreenRect& bounds = label.text->Bounds();
    // Text standing at (350, 200) and measuring 100 by 16 gets a quad at (346, 198) of 108 by 20;
    // the size adds the padding twice, once for each side.
    label.back->SetPosition(bounds.x - kPadX, bounds.y - kPadY);
    label.back->SetSizeWH(bounds.w + 2 * kPadX, bounds.h + 2 * kPadY);
    // A reused label may have been hidden by HideRest in an earlier frame.
    label.text->SetVisible(true);
    label.back->SetVisible(true);
}

void CDivisionLabels::HideRest()
{
    // When no visuals were made, the pool is empty and the loop does nothing, however high m_used
    // is.
    for (size_t i = static_cast<size_t>(m_used); i < m_labels.size(); ++i)
    {
        m_labels[i].text->SetVisible(false);
        m_labels[i].back->SetVisible(false);
    }
}
