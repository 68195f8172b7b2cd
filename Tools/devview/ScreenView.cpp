#include "ScreenView.h"

#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"

#include <charconv>
#include <cstdio>

namespace
{
// Sample answers, one per value kind.
constexpr float kSampleReal = 0.5f;
constexpr int32_t kSampleInt = 42;
constexpr const char* kSampleText = "Sample";

void AnswerWithSample(TItfMsgData& data)
{
    switch (DataIdKind(data.data.dataId))
    {
    case DATAKIND_FLAG:
    case DATAKIND_ENUM:
        data.data.value.i = 1;
        break;
    case DATAKIND_REAL:
        data.data.value.f = kSampleReal;
        break;
    case DATAKIND_INT:
        data.data.value.i = kSampleInt;
        break;
    case DATAKIND_TEXT:
        data.data.value.text = kSampleText;
        break;
    default:
        return;
    }
    data.data.answered = 1;
}
} // namespace

bool ScreenView::ParseMsgWin(const std::string& text, TScreenAsked& asked)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0)
        return false;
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

int CScreenView::Init()
{
    if (const int32_t result = OpenScreen(m_asked.screen.c_str()); result != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the screen %s could not be loaded (error %d)\n", m_asked.screen.c_str(),
                     result);
        return 1;
    }
    ListenToKeys();
    std::printf("screen %s shown\n", m_asked.screen.c_str());
    if (!m_asked.msgKey.empty() && g_pMsgPanel)
    {
        g_pMsgPanel->Show(CMsgPanel::kFont, m_asked.msgKey.c_str(), m_asked.msgKind);
        std::printf("message window %s kind %d\n", m_asked.msgKey.c_str(), m_asked.msgKind);
    }
    std::fflush(stdout);
    return 0;
}

void CScreenView::ProcessMessage(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || !msg.data)
        return;
    auto& data = *static_cast<TItfMsgData*>(msg.data);
    if (msg.scope == MSGSC_REQUEST_ITFDATA)
    {
        AnswerWithSample(data);
        std::printf("request %s\n", DataIdName(data.data.dataId));
    }
    else
        std::printf("command %s %.31s\n", ItfCommandName(data.command), data.name.text);
    std::fflush(stdout);
}
