/*
 * Joins a text editor to the keyboard focus and to the owner's data. ReadKeywords picks a one-line
 * or multi-line editor and makes the optional frame parts; after that the field works through the
 * common editor interface. SetFocus is the centre: clicks, commands, hiding and destruction go
 * through it, and it registers with the input managers and reports the text on the way out. The
 * owner's value flows in through Update only while the field has no focus, so it cannot overwrite
 * what is being typed.
 */
#include "Interface/IE_EditText.h"

#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Graphics/Visual2D.h"
#include "Input/InputManager.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/ListLayout.h"

#include <algorithm>

namespace
{
// Pixels between the text area and the frame on each side, so the frame is 4 pixels wider and
// higher than the element.
constexpr int32_t kFieldMargin = 2;
// The most characters a field holds, whatever NUM_CHARS says.
constexpr int32_t kMaxCapacity = 1 << 16;
} // namespace

CIE_EditText::~CIE_EditText()
{
    // Must come before the editor is released, because the report reads the text from it.
    SetFocus(false, true);
    m_editor.reset();
    if (g_pDrawBlockMgr)
    {
        g_pDrawBlockMgr->DeleteVisual(m_border);
        g_pDrawBlockMgr->DeleteVisual(m_background);
    }
}

// Reads and checks all the values before it makes the editor or a visual, so a failed read leaves
// none of them behind.
int32_t CIE_EditText::ReadKeywords(const TDtbNode* node, CItfReader& reader)
{
    bool resetOnEnter = true, keepFocus = false;
    int32_t capacity = 0, lines = 1, font = m_block ? m_block->Font() : 0;
    // A negative size means that none was given; it is then worked out from the font.
    int32_t sizeX = -1, sizeY = -1;
    uint32_t colour = 0xFFFFFFFFu, borderColour = 0, backgroundColour = 0;
    const char* style = nullptr;
    if (reader.ReadDataId(node, "DATAID", m_dataId) != 0 ||
        reader.ReadBool(node, "RESET_ON_ENTER", resetOnEnter) != 0 ||
        reader.ReadBool(node, "KEEP_FOCUS", keepFocus) != 0 || reader.ReadCommand(node, "ORDER", m_command) != 0)
        return 1;
    if (!reader.Find(node, "NUM_CHARS", true) || reader.ReadInt(node, "NUM_CHARS", capacity) != 0 ||
        reader.ReadFont(node, "FONT", font) != 0 || reader.ReadInt(node, "MULTILINE", lines) != 0)
        return 1;
    if (lines < 1)
        return reader.Fail(reader.Find(node, "MULTILINE", false), "MULTILINE", "is below 1");
    // The height is read only for a multi-line field; a single line takes its height from the
    // font.
    if (reader.ReadInt(node, "SIZEX_PIXELS", sizeX) != 0 ||
        (lines > 1 && reader.ReadInt(node, "SIZEY_PIXELS", sizeY) != 0) ||
        reader.ReadColor(node, "COLOR", colour) != 0 || reader.ReadColor(node, "BORDER_COLOR", borderColour) != 0 ||
        reader.ReadColor(node, "BACKGROUND_COLOR", backgroundColour) != 0 ||
        reader.ReadString(node, "EDIT_STYLE", style) != 0)
        return 1;
    // Pixel values and the capacity stay within what the arithmetic below can hold.
    capacity = std::clamp(capacity, 0, kMaxCapacity);
    // Negative values bypass the clamp so that they still mark a size to be worked out below.
    sizeX = sizeX < 0 ? sizeX : ClampWidgetPixels(sizeX);
    sizeY = sizeY < 0 ? sizeY : ClampWidgetPixels(sizeY);
    lines = std::min(lines, kWidgetPixelLimit);
    m_resetOnEnter = resetOnEnter ? 1 : 0;
    m_keepFocus = keepFocus ? 1 : 0;
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(font) : nullptr;
    int32_t wWidth = 0, wHeight = 0;
    if (face)
        face->MeasureText("w", wWidth, wHeight);
    const int32_t lineHeight = face ? face->LineHeight() : 0;
    // The width of "w" stands for every character: 20 characters at 9 pixels give 180. Without a
    // font the width and height come out as 0.
    if (sizeX < 0)
        sizeX = capacity * wWidth;
    if (sizeY < 0)
        sizeY = lines * lineHeight;
    SetSize(sizeX, lines > 1 ? sizeY : lineHeight);
    // The text stands a layer above the field's background and border, which share the
    // element's layer: within one layer the draw order is that of the blocks' creation.
    const int32_t textLayer = ItfSaturatingAdd(m_layer, 1);
    if (lines > 1)
    {
        auto box = std::make_unique<TEditBox>();
        box->Create(g_pDrawBlockMgr, capacity, font, m_pos, {sizeX, sizeY}, sizeY, colour, textLayer);
        m_editor = std::move(box);
    }
    else
    {
        auto line = std::make_unique<TEditLine>();
        line->Create(g_pDrawBlockMgr, capacity, font, m_pos, sizeX, colour, textLayer);
        line->SetStyle(FindEditStyle(style));
        line->SetResetOnEnter(resetOnEnter);
        m_editor = std::move(line);
    }
    m_editor->SetTarget(Id());
    // The keyword's presence decides whether the part exists, not its colour value; the same holds
    // for the border.
    if (g_pDrawBlockMgr && reader.Find(node, "BACKGROUND_COLOR", false))
    {
        m_background = g_pDrawBlockMgr->CreateNoTexQuad(m_layer, nullptr);
        m_background->SetColor(backgroundColour);
    }
    if (g_pDrawBlockMgr && reader.Find(node, "BORDER_COLOR", false))
    {
        m_border = g_pDrawBlockMgr->CreateLines(m_layer, nullptr);
        // The box is drawn from its own origin; Place later moves it up and left by the margin.
        m_border->AddBox({0, 0, m_size.x + 2 * kFieldMargin, m_size.y + 2 * kFieldMargin}, borderColour);
    }
    return 0;
}

int32_t CIE_EditText::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_EditText::Init");
    if (ReadKeywords(node, reader) != 0)
        return 1;
    ShowParts();
    CreateClickArea();
    return 0;
}

void CIE_EditText::SetFocus(bool focus, bool notify)
{
    // Asking for the state the field already has does nothing, so a second drop sends no second
    // report.
    if ((m_focused != 0) == focus)
        return;
    // Changed before any manager is called or message is sent, so a nested call for the same state
    // returns at the test above.
    m_focused = focus ? 1 : 0;
    if (m_editor)
        m_editor->ShowCaret(focus);
    if (focus)
    {
        if (g_pItfInputMgr)
        {
            g_pItfInputMgr->AddListener(Id());
            g_pItfInputMgr->SetFocusedElem(Id());
        }
        if (g_pInputMgr)
            g_pInputMgr->SetTextEntry(true);
        if (g_pItfInputMgr)
            g_pItfInputMgr->AddFocus(Id());
        return;
    }
    if (g_pItfInputMgr)
    {
        g_pItfInputMgr->RemoveListener(Id());
        g_pItfInputMgr->RemoveFocus(Id());
        // Cleared only if it still names this field; an element that has taken the focus meanwhile
        // keeps it.
        if (g_pItfInputMgr->FocusedElem() == Id())
            g_pItfInputMgr->SetFocusedElem(-1);
    }
    if (g_pInputMgr)
        g_pInputMgr->SetTextEntry(false);
    // Sent last, when the field has already given up the keys.
    if (notify)
        SendText(m_command);
}

// Sends nothing when the field has no command or no editor yet.
void CIE_EditText::SendText(int32_t command) const
{
    if (command == ITFCMD_NONE || !m_editor)
        return;
    TItfMsgData data;
    data.command = command;
    data.data.dataId = -1;
    data.data.answered = 0;
    data.data.value.text = m_editor->Text();
    data.text = m_editor->Text();
    SendItfMessage(OwnerId(), data);
}

void CIE_EditText::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || !msg->data)
        return;
    if (msg->kind == MSG_INPUT_EVENT)
    {
        const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event;
        // Taking the focus by a click sends no report. A disabled field ignores the click.
        if (event && event->type == UIE_MOUSE_CLICK && m_enabled)
            SetFocus(true, false);
        else if (event && (event->type == UIE_KEY_STROKE || event->type == UIE_TEXT) && m_editor && g_pInputMgr)
            m_editor->HandleInput(*event, *g_pInputMgr);
        CItfElem::ReceiveMessage(msg);
        return;
    }
    // Interface commands are handled here alone and do not reach the base class.
    if (msg->kind == MSG_INTERFACE)
        HandleCommand(static_cast<const TItfMsgData*>(msg->data)->command, *static_cast<const TItfMsgData*>(msg->data));
}

void CIE_EditText::HandleCommand(int32_t command, const TItfMsgData& data)
{
    switch (command)
    {
    case ITFCMD_SET_FOCUS:
        // Only the low byte counts: 1 takes the focus, while 0 and 0x100 both drop it with a
        // report.
        SetFocus((data.value & 0xFF) != 0, true);
        break;
    case ITFCMD_NOLONGER_ELITE_KEY_RECEIVER:
        // Another element took the keys: the owner hears the text now and again as the focus goes.
        if (!m_keepFocus && m_focused)
        {
            // This report goes out while the field still has the focus; SetFocus sends the other
            // after dropping it.
            SendText(m_command);
            SetFocus(false, true);
        }
        break;
    case ITFCMD_ACTIVATE:
        // Set before SetVisible, which reads it to decide on the focus and on showing the parts.
        m_enabled = 1;
        SetVisible(true);
        break;
    case ITFCMD_DEACTIVATE:
        // The element counts as visible afterwards, but ShowParts hides its text, border and
        // background.
        m_enabled = 0;
        SetVisible(true);
        break;
    case ITFCMD_DISABLE:
        SetVisible(false);
        break;
    case ITFCMD_CANCEL:
        // Dropped without notifying, so the owner gets the cancel command in place of the field's
        // own.
        SetFocus(false, false);
        SendText(ITFCMD_CANCEL_TEXT_ENTRY);
        break;
    case ITFCMD_ENTER:
        // A field without the focus reports nothing here.
        SetFocus(false, true);
        break;
    default:
        break;
    }
}

void CIE_EditText::Update()
{
    // This also skips the base class's update, both while focused and when there is no data id to
    // ask for.
    if (m_focused || m_dataId < 0)
        return;
    CItfElem::Update();
    TItfMsgData answer;
    if (RequestData(m_dataId, answer) && m_editor)
        m_editor->SetText(answer.data.value.text);
}

void CIE_EditText::Place()
{
    CItfElem::Place();
    // Clamped so that the margin arithmetic below stays in range.
    m_pos = ClampWidgetPoint(m_pos);
    if (m_editor)
        m_editor->SetPosition(m_pos.x, m_pos.y);
    // A field at (100, 50) of 80 by 16 pixels gets a frame at (98, 48) of 84 by 20.
    const TScreenRect around{m_pos.x - kFieldMargin, m_pos.y - kFieldMargin, m_size.x + 2 * kFieldMargin,
                             m_size.y + 2 * kFieldMargin};
    if (m_border)
        m_border->SetPosition(around.x, around.y);
    if (m_background)
    {
        m_background->SetPosition(around.x, around.y);
        m_background->SetSizeWH(around.w, around.h);
    }
}

void CIE_EditText::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    // Runs before ShowParts, so the caret is switched off and the text reported before the parts
    // are hidden.
    if (!visible || !m_enabled)
        SetFocus(false, true);
    ShowParts();
}

void CIE_EditText::ShowParts()
{
    const bool shown = m_visible && m_enabled;
    if (m_editor)
        m_editor->SetVisible(shown);
    if (m_border)
        m_border->SetVisible(shown);
    if (m_background)
        m_background->SetVisible(shown);
}
