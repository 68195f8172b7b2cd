// The bar (TYPE "BAR"): shows a 0..1 real number that it asks its block's owner for every frame,
// as a rectangle growing from one edge, coloured from red through yellow to green (a gradient,
// or the same colours as steps), inside an optional border. It owns its two rectangles: the
// border on the element's layer + 1, the bar on layer + 2. The background colour is read but,
// as the bar keeps no margin, no background is drawn.
#pragma once

#include "Interface/BarLook.h"
#include "Interface/ItfElem.h"

#include <cstdint>

class CV2D_NoTexQuad;

class CIE_Bar : public CItfElem
{
public:
    CIE_Bar() = default;
    // Deletes the rectangles.
    ~CIE_Bar() override;

    // The common keywords, then DATAID (required), SIZE (required), DIR, BORDER, COLOR_BORDER and
    // COLOR_BACKGROUND.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The base update, then the value from the owner (a real-number data id) and the bar redrawn.
    void Update() override;
    // Places the element; the rectangles follow.
    void Place() override;
    // The rectangles follow the element's visibility.
    void SetVisible(bool visible) override;

    // Shows a value: the bar's length and colour follow it.
    void SetValue(float value);

    int32_t DataId() const { return m_dataId; }
    float Value() const { return m_value; }
    int32_t Direction() const { return m_direction; }
    int32_t BorderWidth() const { return m_border; }
    uint32_t BorderColour() const { return m_borderColour; }
    uint32_t BackgroundColour() const { return m_backgroundColour; }
    bool Gradient() const { return m_gradient != 0; }
    // The rectangle the bar fills now, and its colour.
    TScreenRect FillRect() const;
    uint32_t FillColour() const { return BarColor(m_colors, m_value, m_gradient != 0); }

private:
    void Redraw();

    CV2D_NoTexQuad* m_bar = nullptr;
    CV2D_NoTexQuad* m_borderQuad = nullptr;
    int32_t m_dataId = -1;
    float m_value = 0.0f;
    int32_t m_margin = 0;
    int32_t m_border = 0;
    int32_t m_inset = 0;
    uint32_t m_backgroundColour = 0xFFFFFFFFu;
    uint32_t m_borderColour = 0xFF000000u;
    TBarColors m_colors;
    uint8_t m_gradient = 1;
    int32_t m_direction = BAR_RIGHT;
};
