/*
 * Builds the window from two separate parts: the background and buttons belong to the held screen
 * and are switched by commands sent by name, while the lines are text visuals that the panel
 * creates, measures and hides itself. The Show methods go through ShowLines, which sets the texts,
 * places them and then calls Layout. Init has to succeed before the screen can appear, and
 * SetOwner decides which node the buttons answer to. Close hides both parts but keeps the texts
 * and the owner, so Layout can bring the same window back.
 */
#include "Interface/MsgPanel.h"

#include "Base/NameKey.h"
#include "Base/Node.h"
#include "Base/StringTables.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

CMsgPanel* g_pMsgPanel = nullptr;

// The order is tied to the columns of kKindTable, so a name moved here needs its column moved in
// each row.
const char* const kMsgPanelElems[kMsgPanelElemCount] = {
    "___WINDOW_BG",     "___BUTTON_YES", "___BUTTON_NO",   "___BUTTON_OK",
    "___BUTTON_CANCEL", "___PAUSE_IMG",  "___WINDOW_TEXT", "___WINDOW_TEXT_2",
};

namespace
{
constexpr int32_t kOn = ITFCMD_ACTIVATE;
constexpr int32_t kOff = ITFCMD_DISABLE;
// The kind value is the row index, so this count, the table and EMsgPanelKind have to change
// together.
constexpr int32_t kKindCount = 5;
// Per kind, the command of each element in the order of kMsgPanelElems.
constexpr int32_t kKindTable[kKindCount][kMsgPanelElemCount] = {
    {kOn, kOn, kOn, kOff, kOff, kOff, kOn, kOn},     // question: YES and NO
    {kOn, kOff, kOff, kOn, kOff, kOff, kOn, kOn},    // information: OK
    {kOn, kOff, kOff, kOff, kOn, kOff, kOn, kOn},    // cancellable progress: CANCEL
    {kOn, kOff, kOff, kOff, kOff, kOff, kOn, kOn},   // progress without an answer
    {kOff, kOff, kOff, kOff, kOff, kOn, kOff, kOff}, // pause: the image alone
};
// The text area starts this far below the background's top edge.
constexpr int32_t kTextMargin = 12;
constexpr const char* kScreenName = "MsgPanel";
constexpr const char* kBackground = "___WINDOW_BG";
constexpr const char* kOkButton = "___BUTTON_OK";

// The translation of a key; empty for an empty key or one the tables do not hold.
const char* Translated(const char* key)
{
    if (!key || !*key)
        return "";
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : "";
}
} // namespace

bool MsgPanelKindCommands(int32_t kind, std::array<int32_t, kMsgPanelElemCount>& commands)
{
    if (kind < 0 || kind >= kKindCount)
        return false;
    for (int32_t i = 0; i < kMsgPanelElemCount; ++i)
        commands[i] = kKindTable[kind][i];
    return true;
}

int32_t MsgPanelTextArea(int32_t kind, int32_t bgTop, int32_t bgHeight, int32_t okTop)
{
    if (kind == MSGPANEL_PROGRESS)
        return bgHeight - 2 * kTextMargin;
    // With the background at 100 and OK at 260 the area is 260 - 100 - 12 = 148 high; kind 3 on a
    // background 200 high gets 200 - 24 = 176 instead.
    return okTop - bgTop - kTextMargin;
}

// Multiplies before dividing to keep precision. With bgTop 100, area 148 and height 20, a single
// line starts at 112 + 74 - 10 = 176, and two lines start at 112 + 49 - 10 = 151 and 112 + 98 - 10
// = 200.
int32_t MsgPanelLineTop(int32_t count, int32_t line, int32_t bgTop, int32_t area, int32_t height)
{
    const int32_t top = bgTop + kTextMargin;
    if (count <= 1)
        return top + area / 2 - height / 2;
    if (count == 2)
        return top + area * line / 3 - height / 2;
    return top + area * line / 4 - height / 3;
}

// Members are destroyed in reverse order of declaration, so the text visuals go before the screen
// reference is given back.
CMsgPanel::~CMsgPanel() = default;

int32_t CMsgPanel::Init()
{
    if (const int32_t result = m_screen.Acquire(kScreenName); result != 0)
        return result;
    m_screen.Hide();
    return 0;
}

void CMsgPanel::SetOwner(const CNode& node)
{
    CGraphicItf* screen = m_screen.Get();
    if (!screen)
        return;
    if (screen->OwnerId() != -1)
        screen->HideAndDetach();
    m_ownerId = node.Id();
    // Shown once for the new owner (its blocks take the owner, and the screen goes above the
    // screens shown before), then closed until a Show.
    m_screen.Show(m_ownerId);
    // Close clears the shown state without calling HideAndDetach as Hide would, so the screen
    // keeps its new owner.
    Close();
}

void CMsgPanel::Show(int32_t font, const char* key, int32_t kind)
{
    ShowLines({{font, Translated(key)}}, kind);
}

void CMsgPanel::ShowTwoLines(const char* key1, const char* key2, int32_t kind, int32_t font)
{
    ShowLines({{font, Translated(key1)}, {kFont, Translated(key2)}}, kind);
}

void CMsgPanel::ShowThreeLines(const char* key1, const char* key2, const char* key3)
{
    ShowLines({{kTitleFont, Translated(key1)}, {kFont, Translated(key2)}, {kFont, Translated(key3)}},
              MSGPANEL_INFORMATION);
}

void CMsgPanel::ShowThreeTexts(const char* text1, const char* text2, const char* text3)
{
    ShowLines({{kFont, text1 ? text1 : ""}, {kFont, text2 ? text2 : ""}, {kFont, text3 ? text3 : ""}},
              MSGPANEL_INFORMATION);
}

void CMsgPanel::ShowLines(std::initializer_list<TLineText> lines, int32_t kind)
{
    // m_lines has three slots, so a fourth text would index past its end. The texts are set before
    // PlaceLines because it measures them, and Layout then hides lines left over from a longer
    // message.
    m_lineCount = 0;
    for (const TLineText& line : lines)
        SetLine(m_lineCount++, line.font, line.text);
    PlaceLines(kind);
    Layout(kind);
}

void CMsgPanel::Layout(int32_t kind)
{
    if (CGraphicItf* screen = m_screen.Get())
        screen->SetShown(true);
    for (int32_t i = 0; i < 3; ++i)
        if (m_lines[i])
            m_lines[i]->SetVisible(i < m_lineCount);
    std::array<int32_t, kMsgPanelElemCount> commands{};
    // For an unknown kind the screen and the lines stay shown, but no element gets a command, so
    // the buttons are left as the last kind set them.
    if (!MsgPanelKindCommands(kind, commands))
        return;
    for (int32_t i = 0; i < kMsgPanelElemCount; ++i)
        m_screen.SendCommand(commands[i], kMsgPanelElems[i]);
    // The pause image stands alone: no text over it.
    if (kind == MSGPANEL_PAUSE)
        for (TVisual2DPtr<CV2D_Text>& line : m_lines)
            if (line)
                line->SetVisible(false);
}

void CMsgPanel::Close()
{
    if (CGraphicItf* screen = m_screen.Get())
        screen->SetShown(false);
    for (TVisual2DPtr<CV2D_Text>& line : m_lines)
        if (line)
            line->SetVisible(false);
}

bool CMsgPanel::IsOpen() const
{
    return m_screen.Get() && m_screen.Get()->IsShown();
}

CV2D_Text* CMsgPanel::SetLine(int32_t index, int32_t font, const char* text)
{
    TVisual2DPtr<CV2D_Text>& line = m_lines[index];
    // The visual is made at first use and kept for later messages; without a draw block manager
    // the line stays null, which the other methods check for.
    if (!line && g_pDrawBlockMgr)
        line = TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(font, kTextLayer, nullptr),
                                       TVisual2DDeleter{g_pDrawBlockMgr});
    if (!line)
        return nullptr;
    if (line->FontSlot() != font)
        line->SetFont(font);
    line->SetColor(kTextColour);
    line->SetVisible(true);
    line->SetText(text);
    return line.get();
}

void CMsgPanel::PlaceLines(int32_t kind)
{
    const CItfElem* background = m_screen.FindElem(kBackground);
    const CItfElem* ok = m_screen.FindElem(kOkButton);
    if (!background)
        return;
    const TPointI bgPos = background->Position();
    const TPointI bgSize = background->GetSize();
    // Without an OK button the text area runs down to the background's bottom edge.
    const int32_t okTop = ok ? ok->Position().y : bgPos.y + bgSize.y;
    const int32_t area = MsgPanelTextArea(kind, bgPos.y, bgSize.y, okTop);
    for (int32_t i = 0; i < m_lineCount; ++i)
    {
        CV2D_Text* line = m_lines[i].get();
        if (!line)
            continue;
        const TScreenRect& box = line->Bounds();
        // An empty text counts as size zero, whatever its bounds say.
        const TPointI size{line->Text().empty() ? 0 : box.w, line->Text().empty() ? 0 : box.h};
        line->SetPosition(bgPos.x + (bgSize.x - size.x) / 2,
                          MsgPanelLineTop(m_lineCount, i + 1, bgPos.y, area, size.y));
    }
}
