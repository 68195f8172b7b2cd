/*
 * Shows a text label by pairing the base element with one text visual. Init reads the keywords,
 * makes the visual and hands the text to ChangeText, which the CHANGE_TEXT command uses too. From
 * there the path is fixed: the visual takes the text, the element takes its size, and Place aligns
 * it and moves the visual along. Without a draw block manager there is no visual, yet the string
 * and the placing are still kept.
 */
#include "Interface/IE_Text.h"

#include "Base/Dtb.h"
#include "Base/StringTables.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"

CIE_Text::~CIE_Text()
{
    // The visual goes back through the manager that made it, so nothing is released once that
    // manager is gone.
    if (g_pDrawBlockMgr)
        g_pDrawBlockMgr->DeleteVisual(m_text);
}

int32_t CIE_Text::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_Text::Init");
    // The block's font is the default; a FONT keyword read below replaces it.
    m_font = block->Font();
    const char* key = nullptr;
    bool multiline = false;
    if (!reader.Find(node, "IDTEXT", true) || reader.ReadString(node, "IDTEXT", key) != 0 ||
        reader.ReadColor(node, "COLOR", m_colour) != 0 || reader.ReadFont(node, "FONT", m_font) != 0 ||
        reader.ReadBool(node, "MULTILINE", multiline) != 0 ||
        reader.ReadInt(node, "MULTILINE_MAXWIDTH", m_maxWidth) != 0 ||
        reader.ReadInt(node, "MULTILINE_GAPY", m_lineGap) != 0)
        return 1;
    m_multiline = multiline ? 1 : 0;
    // A key the string tables lack shows as itself, so that the missing text is seen.
    const char* translated = TranslateString(MakeNameKey(key), nullptr);
    const char* text = translated ? translated : key;
    if (g_pDrawBlockMgr)
    {
        m_text = g_pDrawBlockMgr->CreateText(m_font, m_layer, nullptr);
        m_text->SetColor(m_colour);
        m_text->SetFiltering(m_filtered != 0);
        if (m_multiline)
            m_text->SetWrap(m_maxWidth, FontLineHeight(m_font) + m_lineGap);
        m_text->SetVisible(IsVisible());
    }
    ChangeText(text);
    return 0;
}

void CIE_Text::ChangeText(const char* text)
{
    // A null text shows as an empty one, so CHANGE_TEXT without a text blanks the label.
    m_string = text ? text : "";
    if (m_text)
        m_text->SetText(m_string.c_str());
    // Must follow SetText, as a wrapped text is sized by the visual's bounds, and precede Place,
    // as the alignment depends on the size.
    FitToText();
    Place();
}

void CIE_Text::FitToText()
{
    // Measured even for a wrapped text, because this call also sets the pen offset that Place
    // adds; only the size is replaced by the wrapped bounds.
    TPointI size = MeasureText(m_font, m_string.c_str(), &m_penOffset);
    if (m_multiline && m_text && m_text->Font())
        size = {m_text->Bounds().w, m_text->Bounds().h};
    SetSize(size.x, size.y);
}

void CIE_Text::Place()
{
    CItfElem::Place();
    if (m_text)
        m_text->SetPosition(ItfSaturatingAdd(m_pos.x, m_penOffset.x), ItfSaturatingAdd(m_pos.y, m_penOffset.y));
}

void CIE_Text::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    if (m_text)
        m_text->SetVisible(visible);
}

void CIE_Text::ReceiveMessage(TNodeMsg* msg)
{
    if (msg && msg->kind == MSG_INTERFACE && msg->data)
    {
        const TItfMsgData& data = *static_cast<const TItfMsgData*>(msg->data);
        if (data.command == ITFCMD_CHANGE_TEXT)
            return ChangeText(data.text);
        if (data.command == ITFCMD_ACTIVATE || data.command == ITFCMD_DISABLE)
            SetVisible(data.command == ITFCMD_ACTIVATE);
        // Interface commands with data end here, so the base sees only other kinds of message,
        // such as raw input.
        return;
    }
    CItfElem::ReceiveMessage(msg);
}

void CIE_Text::DrawDevMark()
{
    CItfElem::DrawDevMark();
    if (!IsVisible() || !g_pDebugDrawMgr || !g_pDebugDrawMgr->Option(kItfDevMarkOption))
        return;
    const int32_t x1 = ItfSaturatingAdd(m_pos.x, m_size.x);
    const int32_t y1 = ItfSaturatingAdd(m_pos.y, m_size.y);
    g_pDebugDrawMgr->AddDebugLine2D(m_pos.x, m_pos.y, x1, m_pos.y, kDevRectColour);
    g_pDebugDrawMgr->AddDebugLine2D(x1, m_pos.y, x1, y1, kDevRectColour);
    g_pDebugDrawMgr->AddDebugLine2D(x1, y1, m_pos.x, y1, kDevRectColour);
    g_pDebugDrawMgr->AddDebugLine2D(m_pos.x, y1, m_pos.x, m_pos.y, kDevRectColour);
}
