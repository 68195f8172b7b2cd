/*
 * Shows the latest battle message for a while and then fades it out. Update asks the owner for the
 * text, and a text that differs from the last one restarts a countdown. AlphaOf turns that
 * countdown into opacity, so the timing counts updates, not seconds.
 */
#include "Interface/IE_FadingText.h"

#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/ListLayout.h"

#include <algorithm>

CIE_FadingText::~CIE_FadingText()
{
    if (g_pDrawBlockMgr)
        g_pDrawBlockMgr->DeleteVisual(m_text);
}

int32_t CIE_FadingText::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_FadingText::Init");
    m_font = block ? block->Font() : 0;
    if (reader.ReadColor(node, "COLOR", m_colour) != 0 || reader.ReadFont(node, "FONT", m_font) != 0)
        return 1;
    int32_t size[2] = {0, 0};
    if (reader.Find(node, "SIZE", false))
    {
        if (reader.ReadInt2(node, "SIZE", size) != 0)
            return 1;
        SetSize(size[0], size[1]);
    }
    if (g_pDrawBlockMgr)
    {
        m_text = g_pDrawBlockMgr->CreateText(m_font, m_layer, nullptr);
        // Text wraps only at a given positive width; otherwise it keeps its own line breaks.
        if (size[0] > 0)
            m_text->SetWrap(size[0], FontLineHeight(m_font));
        m_text->SetColor(m_colour);
        m_text->SetText(" ");
        m_text->SetVisible(m_visible != 0);
    }
    return 0;
}

float CIE_FadingText::AlphaOf(int32_t counter)
{
    // Opaque until kFadeUpdates remain, then falling evenly: half of them left gives 0.5. A
    // negative count gives 0.
    return counter <= kFadeUpdates ? static_cast<float>(std::max(counter, 0)) / kFadeUpdates : 1.0f;
}

void CIE_FadingText::Update()
{
    CItfElem::Update();
    TItfMsgData answer;
    // The same text arriving again does not restart the countdown, even after it has faded out.
    if (RequestData(DATAID_BATTLEMESSAGE, answer) && DataIdKind(DATAID_BATTLEMESSAGE) == DATAKIND_TEXT &&
        answer.data.value.text && answer.data.value.text != m_last)
    {
        m_last = answer.data.value.text;
        if (m_text)
        {
            m_text->SetText(m_last);
            // The element takes the size of the new text, replacing the one from SIZE.
            SetSize(m_text->Bounds().w, m_text->Bounds().h);
        }
        Place();
        m_counter = kShowUpdates;
    }
    // Also runs in the update that set the counter, and stops at 0.
    m_counter = std::max(m_counter - 1, 0);
    if (m_text)
        m_text->SetAlpha(AlphaOf(m_counter));
}

void CIE_FadingText::Place()
{
    CItfElem::Place();
    m_pos = ClampWidgetPoint(m_pos);
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(m_font) : nullptr;
    // Moved down by the font's ascent so that the top of the text, not its baseline, lies at the
    // element's position: y 100 with an ascent of 12 gives 112.
    if (m_text)
        m_text->SetPosition(m_pos.x, m_pos.y + (face ? face->MaxAscent() : 0));
}

void CIE_FadingText::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    if (m_text)
        m_text->SetVisible(visible);
}
