/*
 * Turns a bar's keywords into two rectangles and redraws them whenever value, place or visibility
 * changes. Init reads and clamps the settings, creates the rectangles and draws them once. After
 * that Update, Place and SetVisible each run the base class first and end in Redraw, which works
 * out geometry and colour afresh from the members, so no drawn state has to be kept in step.
 */
#include "Interface/IE_Bar.h"

#include "Graphics/Visual2D.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/WidgetVisuals.h"

#include <algorithm>

namespace
{
constexpr int32_t kMaxBorder = 65535;
}

CIE_Bar::~CIE_Bar()
{
    DeleteWidgetVisual(m_bar);
    DeleteWidgetVisual(m_borderQuad);
}

int32_t CIE_Bar::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_Bar::Init");
    int32_t size[2] = {0, 0};
    const char* direction = nullptr;
    if (!reader.Find(node, "DATAID", true) || reader.ReadDataId(node, "DATAID", m_dataId) != 0 ||
        !reader.Find(node, "SIZE", true) || reader.ReadInt2(node, "SIZE", size) != 0 ||
        reader.ReadString(node, "DIR", direction) != 0 || reader.ReadInt(node, "BORDER", m_border) != 0 ||
        reader.ReadColor(node, "COLOR_BORDER", m_borderColour) != 0 ||
        reader.ReadColor(node, "COLOR_BACKGROUND", m_backgroundColour) != 0)
        return 1;
    if (direction)
    {
        m_direction = FindBarDirection(direction);
        if (m_direction < 0)
            return reader.Fail(reader.Find(node, "DIR", false), "DIR", "names no direction");
    }
    // A border wider than any element is no border width a screen can mean: held to 0 .. 65535.
    m_border = std::clamp(m_border, 0, kMaxBorder);
    // The clamp has to come first, so that this product stays small: 65535 gives 131070. A border
    // of 3 with a margin of 0 gives an inset of 6, which covers both sides.
    m_inset = 2 * (m_margin + m_border);
    SetSize(size[0], size[1]);
    if (m_border > 0)
        m_borderQuad = CreateWidgetRect(ItfSaturatingAdd(m_layer, 1), m_borderColour);
    m_bar = CreateWidgetRect(ItfSaturatingAdd(m_layer, 2), FillColour());
    Redraw();
    return 0;
}

void CIE_Bar::Update()
{
    CItfElem::Update();
    TItfMsgData answer;
    // The float member of the answer means something only for a real-number id. Without an answer,
    // or with another kind, the last value stays on show.
    if (RequestData(m_dataId, answer) && DataIdKind(m_dataId) == DATAKIND_REAL)
        SetValue(answer.data.value.f);
}

void CIE_Bar::SetValue(float value)
{
    m_value = value;
    Redraw();
}

TScreenRect CIE_Bar::FillRect() const
{
    return BarFillRect({m_pos.x, m_pos.y, m_size.x, m_size.y}, m_inset, m_direction, m_value);
}

void CIE_Bar::Redraw()
{
    // Null when the border width is 0, as Init then creates no border rectangle.
    if (m_borderQuad)
    {
        m_borderQuad->SetPosition(m_pos.x, m_pos.y);
        m_borderQuad->SetSize(m_size);
        m_borderQuad->SetVisible(IsVisible());
    }
    if (m_bar)
    {
        const TScreenRect fill = FillRect();
        m_bar->SetPosition(fill.x, fill.y);
        m_bar->SetSizeWH(fill.w, fill.h);
        m_bar->SetColor(FillColour());
        // A fill with no width or height is hidden rather than drawn as an empty rectangle.
        m_bar->SetVisible(IsVisible() && fill.w > 0 && fill.h > 0);
    }
}

void CIE_Bar::Place()
{
    CItfElem::Place();
    Redraw();
}

void CIE_Bar::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    Redraw();
}
