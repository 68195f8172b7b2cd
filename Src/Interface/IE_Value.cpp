/*
 * Prints a value asked of the owner on each update and lays it out as one text or as one text per
 * character. Update formats the answer and calls SetText only when the printed string differs from
 * the one shown. SetText then adjusts the number of visuals, measures, resizes, places and sets
 * visibility, in that order. The character positions it stores in m_charX are what Place uses
 * afterwards, so the two must stay in step.
 */
#include "Interface/IE_Value.h"

#include "Base/Maths.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/WidgetVisuals.h"

CIE_Value::~CIE_Value()
{
    DeleteVisuals();
}

int32_t CIE_Value::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_Value::Init");
    m_font = block->Font();
    bool multiline = false;
    if (reader.ReadDataId(node, "DATAID", m_dataId) != 0 || reader.ReadInt(node, "INT_MINCHARS", m_minDigits) != 0 ||
        reader.ReadInt(node, "MONOSPACE_DIST", m_charDistance) != 0 || reader.ReadFont(node, "FONT", m_font) != 0 ||
        reader.ReadColor(node, "COLOR", m_colour) != 0 || reader.ReadBool(node, "MULTILINE", multiline) != 0 ||
        reader.ReadInt(node, "MULTILINE_MAXWIDTH", m_maxWidth) != 0 ||
        reader.ReadInt(node, "MULTILINE_GAPY", m_lineGap) != 0)
        return 1;
    m_multiline = multiline ? 1 : 0;
    // Gives the element its visuals, size and place for an empty text before the first value
    // arrives.
    SetText("");
    return 0;
}

void CIE_Value::DeleteVisuals()
{
    for (CV2D_Text* visual : m_visuals)
        DeleteWidgetVisual(visual);
    m_visuals.clear();
}

void CIE_Value::MatchVisuals()
{
    // Spaced characters need one visual each, so an empty string needs none; otherwise a single
    // visual is kept even for an empty text.
    const size_t wanted = Monospaced() ? m_string.size() : 1;
    while (m_visuals.size() > wanted)
    {
        DeleteWidgetVisual(m_visuals.back());
        m_visuals.pop_back();
    }
    while (m_visuals.size() < wanted)
    {
        CV2D_Text* visual = CreateWidgetText(m_font, m_layer, m_colour, m_filtered != 0);
        // Stops instead of trying again forever; m_visuals may then be shorter than the string,
        // which is why its users check the index or the size.
        if (!visual)
            return;
        // Wrapping applies only to the single text; a visual holding one character has nothing to
        // wrap.
        if (m_multiline && !Monospaced())
            visual->SetWrap(m_maxWidth, FontLineHeight(m_font) + m_lineGap);
        m_visuals.push_back(visual);
    }
}

void CIE_Value::SetText(const std::string& text)
{
    m_string = text;
    MatchVisuals();
    const TPointI whole = MeasureText(m_font, m_string.c_str(), &m_penOffset);
    // The first character alone supplies the height of an unwrapped value.
    const TPointI first = MeasureText(m_font, m_string.substr(0, 1).c_str());
    int32_t width = whole.x;
    m_charX.clear();
    if (Monospaced())
    {
        // Each character stands after the ones before it and `distance` pixels per gap.
        for (size_t i = 0; i < m_string.size(); ++i)
        {
            // The width of the whole prefix is measured, not a sum of single widths. With a
            // distance of 2 and a prefix \"12\" 15 pixels wide, the third character stands at 15 +
            // 2 * 2 = 19.
            m_charX.push_back(TruncToInt32(MeasureText(m_font, m_string.substr(0, i).c_str()).x +
                                           static_cast<double>(i) * m_charDistance));
            if (i < m_visuals.size())
                m_visuals[i]->SetText(m_string.substr(i, 1).c_str());
        }
        // Gaps lie only between characters: three characters 24 pixels wide with a distance of 2
        // make 24 + 2 * 2 = 28. The empty test keeps size() - 1 from wrapping round.
        if (!m_string.empty())
            width = TruncToInt32(width + static_cast<double>(m_string.size() - 1) * m_charDistance);
    }
    else if (!m_visuals.empty())
        m_visuals[0]->SetText(m_string.c_str());
    int32_t height = first.y;
    // A wrapped text takes the visual's bounds, which are valid only now that its text is set.
    if (m_multiline && !Monospaced() && !m_visuals.empty() && m_visuals[0]->Font())
        width = m_visuals[0]->Bounds().w, height = m_visuals[0]->Bounds().h;
    SetSize(width, height);
    Place();
    // Visuals just made by MatchVisuals must take on the element's present visibility.
    SetVisible(IsVisible());
}

void CIE_Value::Update()
{
    CItfElem::Update();
    TItfMsgData answer;
    std::string text;
    // An unanswered request or a value that cannot be formatted leaves the last text standing, and
    // an unchanged text skips the whole layout.
    if (RequestData(m_dataId, answer) && FormatItfValue(DataIdKind(m_dataId), answer, m_minDigits, text) &&
        text != m_string)
        SetText(text);
}

void CIE_Value::Place()
{
    CItfElem::Place();
    for (size_t i = 0; i < m_visuals.size(); ++i)
    {
        // The single text always starts at the pen origin; only spaced characters carry an offset
        // of their own.
        const int32_t x = Monospaced() && i < m_charX.size() ? m_charX[i] : 0;
        m_visuals[i]->SetPosition(ItfSaturatingAdd(ItfSaturatingAdd(m_pos.x, m_penOffset.x), x),
                                  ItfSaturatingAdd(m_pos.y, m_penOffset.y));
    }
}

void CIE_Value::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    for (CV2D_Text* visual : m_visuals)
        visual->SetVisible(visible);
}

void CIE_Value::DrawDevMark()
{
    CItfElem::DrawDevMark();
    if (IsVisible())
        DrawWidgetDevRect(m_pos, m_size);
}
