/*
 * Turns a number from the owner into a translated word and keeps that word aligned in the element.
 * ShowValue selects and measures the word, then Place uses the measured size and pen offset to
 * position it. Init creates the text object, which the destructor deletes.
 */
#include "Interface/IE_RangeText.h"

#include "Base/StringTables.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/RangeTables.h"
#include "Interface/WidgetVisuals.h"

CIE_RangeText::~CIE_RangeText()
{
    DeleteWidgetVisual(m_text);
}

int32_t CIE_RangeText::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_RangeText::Init");
    const char* subtype = nullptr;
    int32_t align = -1;
    int32_t box[2] = {0, 0};
    if (!reader.Find(node, "DATAID", true) || reader.ReadDataId(node, "DATAID", m_dataId) != 0 ||
        !reader.Find(node, "FONT", true) || reader.ReadFont(node, "FONT", m_font) != 0 ||
        reader.ReadString(node, "SUBTYPE", subtype) != 0 || reader.ReadAlign(node, "ALIGN", align) != 0 ||
        reader.ReadInt2(node, "SIZE", box) != 0 || reader.ReadColor(node, "COLOR", m_colour) != 0)
        return 1;
    if (subtype)
    {
        m_subtype = FindRangeTextSubtype(subtype);
        if (m_subtype < 0)
            return reader.Fail(reader.Find(node, "SUBTYPE", false), "SUBTYPE", "names no range-text subtype");
    }
    m_textAlign = align >= 0 && align < kItfAlignCount ? align : ALIGN_MIDDLE_MIDDLE;
    // A box without positive sides makes ShowValue fit the element to each new word.
    m_box = {box[0], box[1]};
    m_text = CreateWidgetText(m_font, m_layer, m_colour, m_filtered != 0);
    SetSize(m_box.x, m_box.y);
    return 0;
}

bool CIE_RangeText::ShowValue(double value)
{
    // Stored even when no range covers the value, so Value() can be newer than the word on screen.
    m_value = value;
    const char* key = SelectRangeText(m_subtype, value);
    if (key)
    {
        // A key the string tables lack shows as itself, so that the missing text is seen.
        const char* translated = TranslateString(MakeNameKey(key), nullptr);
        m_string = translated ? translated : key;
        if (m_text)
            m_text->SetText(m_string.c_str());
        // Measured again for each word, since both the extent and the pen offset depend on the
        // string.
        m_textSize = MeasureText(m_font, m_string.c_str(), &m_penOffset);
        // Both sides must be unset: a SIZE of 120 by 0 keeps the element's size as given.
        if (m_box.x <= 0 && m_box.y <= 0)
            SetSize(m_textSize.x, m_textSize.y);
    }
    // Follows the measuring, because alignment depends on the new word and element size.
    Place();
    return key != nullptr;
}

void CIE_RangeText::Update()
{
    CItfElem::Update();
    TItfMsgData answer;
    if (RequestData(m_dataId, answer))
        ShowValue(AnswerAsNumber(DataIdKind(m_dataId), answer));
}

void CIE_RangeText::Place()
{
    CItfElem::Place();
    if (!m_text)
        return;
    const TPointI at = ItfAlignedPosition(m_pos, m_size, {0, 0}, m_textAlign, m_textAlign, m_textSize);
    // The aligned point is the corner of the word's extent; the pen offset moves from there to
    // where the text is drawn.
    m_text->SetPosition(ItfSaturatingAdd(at.x, m_penOffset.x), ItfSaturatingAdd(at.y, m_penOffset.y));
}

void CIE_RangeText::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    if (m_text)
        m_text->SetVisible(visible);
}
