/*
 * Runs one or more interface screens with sample content and prints what their widgets do, so that
 * a run can be read from its output. Init shows the first screen and, if asked, the message
 * window; ShowScreen opens a screen and has its lists filled by interface commands sent to it.
 * From then on messages arrive in ProcessMessage, Update polls the filled lists for scrolling, and
 * PostRender counts frames and moves to the next screen. m_lists belongs to the screen now shown
 * and is rebuilt with each change.
 */
#include "ScreenView.h"

#include "Base/Application.h"
#include "Interface/IE_List.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"

#include <charconv>
#include <cstdio>

namespace
{
// Sample rows of the lists, by list name: the columns of one table of units and their strengths,
// and the saved games of the save/load screen.
struct TListSample
{
    const char* list;
    std::vector<const char*> rows;
};

const TListSample kListSamples[] = {
    {"DEV_LIST_NAMES",
     {"1st Grenadier Battalion", "2nd Grenadier Battalion", "3rd Grenadier Battalion", "Panzer Battalion 21",
      "Reconnaissance Company", "Anti-Tank Company", "Field Artillery Battery", "Heavy Mortar Company",
      "Engineer Company", "Signals Platoon", "Supply Column", "Field Hospital"}},
    {"DEV_LIST_SIZES",
     {"812 men", "790 men", "845 men", "54 tanks", "126 men", "9 guns", "4 guns", "12 mortars", "180 men", "46 men",
      "30 trucks", "64 men"}},
    {"___SAVEDGAMES_LIST",
     {"2026-12-13   6: 5: 0  (01_FirstLight Allies)  RIDGE_AT_DAWN",
      "2026-12-13   6:40:12  (01_FirstLight Allies)  QUICKSAVEGAME",
      "2026-12-13   7: 2:31  (01_FirstLight Axis)  BRIDGEHEAD"}},
};
} // namespace

bool ScreenView::ParseMsgWin(const std::string& text, TScreenAsked& asked)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0)
        return false;
    // The first comma divides key and kind: HELLO,3 gives the key HELLO and kind 3, while a second
    // comma lands in the number and fails it. The asked values are written after every check, so a
    // malformed text leaves them as they were.
    const char* first = text.data() + comma + 1;
    const char* end = text.data() + text.size();
    int32_t kind = 0;
    const auto [last, error] = std::from_chars(first, end, kind);
    if (error != std::errc() || last != end || first == end)
        return false;
    asked.msgKey = text.substr(0, comma);
    asked.msgKind = kind;
    return true;
}

bool ScreenView::ParseScreens(const std::string& text, TScreenAsked& asked)
{
    std::vector<std::string> screens;
    for (size_t begin = 0;;)
    {
        const size_t comma = text.find(',', begin);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        // An empty name is refused wherever it stands: for "A," the second round begins at 2, the
        // text's end, and finds nothing.
        if (end == begin)
            return false;
        screens.push_back(text.substr(begin, end - begin));
        if (comma == std::string::npos)
            break;
        begin = comma + 1;
    }
    asked.screens = std::move(screens);
    return true;
}

int CScreenView::Init()
{
    if (m_asked.screens.empty() || !ShowScreen(0))
        return 1;
    ListenToKeys();
    if (!m_asked.msgKey.empty() && g_pMsgPanel)
    {
        g_pMsgPanel->Show(CMsgPanel::kFont, m_asked.msgKey.c_str(), m_asked.msgKind);
        std::printf("message window %s kind %d\n", m_asked.msgKey.c_str(), m_asked.msgKind);
    }
    std::fflush(stdout);
    return 0;
}

bool CScreenView::ShowScreen(size_t index)
{
    const std::string& name = m_asked.screens[index];
    m_shown = index;
    // The watched lists are those of the screen before; FillLists enters the new screen's.
    m_lists.clear();
    if (const int32_t result = OpenScreen(name.c_str()); result != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the screen %s could not be loaded (error %d)\n", name.c_str(), result);
        return false;
    }
    FillLists();
    std::printf("screen %s shown\n", name.c_str());
    std::fflush(stdout);
    return true;
}

void CScreenView::FillLists()
{
    const CGraphicItf* screen = Screen().Get();
    const int32_t addItem = FindItfCommand("LIST_ADDITEM");
    for (const TListSample& sample : kListSamples)
    {
        // A screen gets just the samples whose list it has; the others are passed over.
        if (!screen || !dynamic_cast<const CIE_List*>(Screen().FindElem(sample.list)))
            continue;
        for (const char* row : sample.rows)
        {
            TItfMsgData data = MakeItfCommand(addItem, sample.list);
            data.text = row;
            SendNodeMessage(screen->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
        }
        // Back at the top: the rows are laid out and shown.
        TItfMsgData top = MakeItfCommand(FindItfCommand("CHANGE_POS"), sample.list);
        SendNodeMessage(screen->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &top);
        m_lists.push_back({sample.list, 0});
    }
}

void CScreenView::ProcessMessage(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || !msg.data)
        return;
    auto& data = *static_cast<TItfMsgData*>(msg.data);
    // A request hands its data to Answer by reference, so the sample can go back in the sender's
    // own message; a command's value is kept instead.
    if (msg.scope == MSGSC_REQUEST_ITFDATA)
    {
        m_samples.Answer(data);
        std::printf("request %s\n", DataIdName(data.data.dataId));
    }
    else
    {
        std::printf("command %s %s\n", ItfCommandName(data.command), CWidgetSamples::Describe(data).c_str());
        m_samples.Keep(data);
    }
    std::fflush(stdout);
}

void CScreenView::Update()
{
    m_chat.Update();
    for (TWatchedList& watched : m_lists)
    {
        const auto* list = dynamic_cast<const CIE_List*>(Screen().FindElem(watched.name.c_str()));
        if (!list || list->Scrolled() == watched.scrolled)
            continue;
        watched.scrolled = list->Scrolled();
        std::printf("list %s scrolled %d\n", watched.name.c_str(), watched.scrolled);
        std::fflush(stdout);
    }
}

void CScreenView::PostRender()
{
    ++m_framesDone;
    const size_t next = m_shown + 1;
    // With three frames a screen, the third frame brings up screen 1 and the sixth screen 2.
    // ShowScreen moves m_shown on even when loading fails, so the same screen is not tried again
    // on the next frame.
    if (next >= m_asked.screens.size() || m_framesDone != next * ScreenView::kFramesPerScreen)
        return;
    if (!ShowScreen(next))
    {
        ReportAppFailure("velmarra-devview: a screen shown in turn did not load");
        if (g_pModeMgr)
            g_pModeMgr->RequestQuit();
    }
}
