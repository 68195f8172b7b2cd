/*
 * Joins a typed input line to a scrolling list of received chat. Key and text events pass through
 * ReceiveMessage to m_input, whose Enter comes back to this node as an interface command and sends
 * the text to the chat channel. Incoming notices go through AddChatLine, which wraps them, and
 * PushLine, which stores them in m_lines; ShowLines then copies the stored lines to the visuals.
 * Two subscriptions, keys and chat, are worked out from visibility and the flags set by
 * SetKeysTaken and KeepOnChat, and must be given up before the node goes.
 */
#include "Interface/IE_ChatWindow.h"

#include "Base/FrameClock.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Graphics/Visual2D.h"
#include "Input/InputManager.h"
#include "Interface/ChatChannel.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ListLayout.h"

#include <algorithm>

namespace
{
// The longest chat text the network carries.
constexpr int32_t kInputCapacity = 511;
// Pixels between the input window's corner and its text, both across and down.
constexpr int32_t kInputMargin = 2;
// The most output lines a window shows, whatever OUT_WINDOW_LINES says.
constexpr int32_t kMaxOutputLines = 256;
} // namespace

CIE_ChatWindow::~CIE_ChatWindow()
{
    HearKeys(false);
    HearChat(false);
    if (g_pDrawBlockMgr)
        for (size_t i = 0; i < m_nameVisuals.size(); ++i)
        {
            g_pDrawBlockMgr->DeleteVisual(m_nameVisuals[i]);
            g_pDrawBlockMgr->DeleteVisual(m_textVisuals[i]);
        }
}

int32_t CIE_ChatWindow::ReadKeywords(const TDtbNode* node, CItfReader& reader)
{
    int32_t outPos[2] = {0, 0}, inpPos[2] = {0, 0};
    // Every one of these keywords is required, and all are looked for before any value is read.
    for (const char* keyword :
         {"OUT_WINDOW_POS", "OUT_WINDOW_WIDTH", "OUT_WINDOW_LINES", "INP_WINDOW_POS", "INP_WINDOW_WIDTH", "FONT"})
        if (!reader.Find(node, keyword, true))
            return 1;
    if (reader.ReadInt2(node, "OUT_WINDOW_POS", outPos) != 0 ||
        reader.ReadInt(node, "OUT_WINDOW_WIDTH", m_outWidth) != 0 ||
        reader.ReadInt(node, "OUT_WINDOW_LINES", m_outLineCount) != 0 ||
        reader.ReadInt2(node, "INP_WINDOW_POS", inpPos) != 0 ||
        reader.ReadInt(node, "INP_WINDOW_WIDTH", m_inpWidth) != 0 || reader.ReadFont(node, "FONT", m_font) != 0)
        return 1;
    m_outPos = ClampWidgetPoint({outPos[0], outPos[1]});
    m_inpPos = ClampWidgetPoint({inpPos[0], inpPos[1]});
    m_outWidth = ClampWidgetPixels(m_outWidth);
    m_inpWidth = ClampWidgetPixels(m_inpWidth);
    // The count sizes m_lines through a cast to size_t, so a negative one must not get through: -5
    // becomes 0 and 1000 becomes 256. With 0 lines AddChatLine drops each notice.
    m_outLineCount = std::clamp(m_outLineCount, 0, kMaxOutputLines);
    return 0;
}

int32_t CIE_ChatWindow::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_ChatWindow::Init");
    if (ReadKeywords(node, reader) != 0)
        return 1;
    m_input.Create(g_pDrawBlockMgr, kInputCapacity, m_font, {}, m_inpWidth, 0xFFFFFFFFu, m_layer);
    // Makes the window the target of its own editor, so that Enter arrives in ReceiveMessage as
    // ITFCMD_ENTER.
    m_input.SetTarget(Id());
    m_lines.assign(static_cast<size_t>(m_outLineCount), TChatLine{});
    // Name and text visuals are created in pairs, one pair per stored line, so one index serves
    // both lists and m_lines. Without a manager both stay empty and the loops over them do
    // nothing.
    if (g_pDrawBlockMgr)
        for (int32_t i = 0; i < m_outLineCount; ++i)
        {
            m_nameVisuals.push_back(g_pDrawBlockMgr->CreateText(m_font, m_layer, nullptr));
            m_textVisuals.push_back(g_pDrawBlockMgr->CreateText(m_font, m_layer, nullptr));
        }
    // Applies the current flag once more now that the visuals exist, and sets up the key and chat
    // subscriptions to match.
    SetVisible(m_visible != 0);
    return 0;
}

void CIE_ChatWindow::Update()
{
    CItfElem::Update();
    // The channel has one receiver, so if another node has taken the place, this claims it back.
    // It also registers the window with a channel that did not exist yet when HearChat set the
    // flag.
    if (m_hearingChat && g_pItfChatChannel && g_pItfChatChannel->ChatReceiver() != Id())
        g_pItfChatChannel->SetChatReceiver(Id());
}

void CIE_ChatWindow::Place()
{
    CItfElem::Place();
    m_pos = ClampWidgetPoint(m_pos);
    m_input.SetPosition(m_pos.x + m_inpPos.x + kInputMargin, m_pos.y + m_inpPos.y + kInputMargin);
    ShowLines();
}

void CIE_ChatWindow::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    m_input.SetVisible(visible);
    for (size_t i = 0; i < m_nameVisuals.size(); ++i)
    {
        m_nameVisuals[i]->SetVisible(visible);
        m_textVisuals[i]->SetVisible(visible);
    }
    // Keys need a visible window, but chat does not: a hidden window kept on chat goes on
    // collecting lines and has them ready when shown.
    HearKeys(visible && m_keysTaken);
    HearChat(visible || m_chatKept);
}

void CIE_ChatWindow::SetKeysTaken(bool taken)
{
    m_keysTaken = taken ? 1 : 0;
    HearKeys(m_visible && taken);
}

void CIE_ChatWindow::KeepOnChat(bool kept)
{
    m_chatKept = kept ? 1 : 0;
    HearChat(m_visible || kept);
}

void CIE_ChatWindow::HearKeys(bool on)
{
    // Acts on changes alone. Without this, hiding a window that was not hearing keys would switch
    // off text entry that something else had turned on.
    if ((m_hearingKeys != 0) == on)
        return;
    m_hearingKeys = on ? 1 : 0;
    if (g_pItfInputMgr)
    {
        if (on)
            g_pItfInputMgr->AddListener(Id());
        else
            g_pItfInputMgr->RemoveListener(Id());
    }
    if (g_pInputMgr)
        g_pInputMgr->SetTextEntry(on);
}

void CIE_ChatWindow::HearChat(bool on)
{
    m_hearingChat = on ? 1 : 0;
    if (!g_pItfChatChannel)
        return;
    // Gives the place up only while this window still holds it, so that a receiver registered
    // later is not removed.
    if (on)
        g_pItfChatChannel->SetChatReceiver(Id());
    else if (g_pItfChatChannel->ChatReceiver() == Id())
        g_pItfChatChannel->SetChatReceiver(-1);
}

void CIE_ChatWindow::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || !msg->data)
        return;
    if (msg->kind == MSG_NEV_CHAT)
    {
        AddChatLine(*static_cast<const TItfChatNotice*>(msg->data));
        return;
    }
    if (msg->kind == MSG_INPUT_EVENT)
    {
        const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event;
        // An edit field of the screen that holds the focus takes the keys and the typed text.
        const bool otherFocused =
            g_pItfInputMgr && g_pItfInputMgr->FocusedElem() >= 0 && g_pItfInputMgr->FocusedElem() != Id();
        if (event && (event->type == UIE_KEY_STROKE || event->type == UIE_TEXT) && g_pInputMgr && !otherFocused &&
            m_keysTaken)
        {
            m_input.HandleInput(*event, *g_pInputMgr);
            m_lastTyping = g_frameClock.totalSeconds;
        }
        CItfElem::ReceiveMessage(msg);
        return;
    }
    if (msg->kind != MSG_INTERFACE)
        return;
    const auto& data = *static_cast<const TItfMsgData*>(msg->data);
    // Both commands show the window. Enter sends nothing when the window is hidden or the line is
    // empty. The text is read from m_input itself, so the command has to arrive before the editor
    // empties its line, which it does after reporting Enter.
    if (data.command == ITFCMD_ACTIVATE || data.command == ITFCMD_DEACTIVATE)
        SetVisible(true);
    else if (data.command == ITFCMD_DISABLE)
        SetVisible(false);
    else if (data.command == ITFCMD_ENTER && g_pItfChatChannel && m_visible && m_input.Length() > 0)
        g_pItfChatChannel->SendChat(m_input.Text());
}

uint32_t CIE_ChatWindow::SideColour(int32_t side)
{
    // Any side other than 0 or 1, including the -1 used when there is no channel, gets the neutral
    // colour.
    return side == 0 ? kAlliesColour : side == 1 ? kAxisColour : kNeutralColour;
}

int32_t CIE_ChatWindow::TextWidth(const std::string& text) const
{
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(m_font) : nullptr;
    int32_t w = 0, h = 0;
    if (face)
        face->MeasureText(text, w, h);
    return w;
}

void CIE_ChatWindow::AddChatLine(const TItfChatNotice& notice)
{
    if (m_outLineCount <= 0)
        return;
    // The name is cut before the colon is added, so the separator survives a long name.
    std::string name(notice.name ? notice.name : "");
    name.resize(std::min(name.size(), static_cast<size_t>(kMaxNameChars)));
    name += ": ";
    // A sender the player records do not hold counts as no sender.
    const int32_t side = g_pItfChatChannel ? g_pItfChatChannel->PlayerSide(notice.playerIndex) : -1;
    const uint32_t colour = SideColour(side);
    const std::string text(notice.text ? notice.text : "");
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(m_font) : nullptr;
    std::vector<std::string> pieces;
    // Each piece is wrapped to the width left beside the name: a window of 300 with a name of 60
    // wraps at 240, for the following lines too. Without a font the text stays in one piece.
    if (face)
        for (const TTextLine& piece : face->WrapText(text, m_outWidth - TextWidth(name)))
            pieces.push_back(piece.text);
    else
        pieces.push_back(text);
    // The name goes on the first piece alone; the others have an empty one and so start at the
    // left edge. A message with more pieces than the window has lines keeps its last ones.
    for (size_t i = 0; i < pieces.size(); ++i)
        PushLine({i == 0 ? name : std::string(), pieces[i], colour});
    ShowLines();
    m_lastMessage = g_frameClock.totalSeconds;
}

void CIE_ChatWindow::PushLine(const TChatLine& line)
{
    if (m_used < m_outLineCount)
    {
        m_lines[static_cast<size_t>(m_used++)] = line;
        return;
    }
    // When full, the oldest line rotates to the back and is overwritten: A, B, C with D added
    // becomes B, C, A and then B, C, D. This needs at least one line, which AddChatLine makes sure
    // of.
    std::rotate(m_lines.begin(), m_lines.begin() + 1, m_lines.end());
    m_lines.back() = line;
}

void CIE_ChatWindow::ShowLines()
{
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(m_font) : nullptr;
    const int32_t lineHeight = face ? face->LineHeight() : 0;
    const int32_t ascent = face ? face->MaxAscent() : 0;
    for (size_t i = 0; i < m_nameVisuals.size(); ++i)
    {
        const TChatLine& line = m_lines[i];
        const int32_t x = m_pos.x + m_outPos.x;
        const int32_t y = m_pos.y + m_outPos.y + static_cast<int32_t>(i) * lineHeight + ascent;
        m_nameVisuals[i]->SetText(line.name.c_str());
        m_nameVisuals[i]->SetColor(line.colour);
        m_nameVisuals[i]->SetPosition(x, y);
        m_textVisuals[i]->SetText(line.text.c_str());
        // The text starts where the name ends; an empty name measures 0.
        m_textVisuals[i]->SetPosition(x + TextWidth(line.name), y);
    }
}
