/*
 * Claims the program's chat channel slot if it is free, and hands a fixed four-line conversation
 * to whichever node registers as receiver; repeated Update calls wait for that node, then send
 * once.
 */
#include "SampleChat.h"

#include "Base/Node.h"

#include <cstdio>

namespace
{
// Sample players: the even indexes for the Allies, the odd for the Axis.
constexpr uint32_t kPlayerCount = 4;

const TItfChatNotice kSampleLines[] = {
    {0, "Harcourt", "Our armour is across the river."},
    {1, "Vollmer", "Then hold it there if you can."},
    {2, "Delacroix", "Artillery is ready on the ridge, two batteries."},
    {3, "Brandt", "Good luck with the fog."},
};
} // namespace

CSampleChat::CSampleChat()
{
    if (!g_pItfChatChannel)
        g_pItfChatChannel = this;
}

CSampleChat::~CSampleChat()
{
    if (g_pItfChatChannel == this)
        g_pItfChatChannel = nullptr;
}

void CSampleChat::SendChat(const std::string& text)
{
    std::printf("chat sent %s\n", text.c_str());
    std::fflush(stdout);
}

int32_t CSampleChat::PlayerSide(uint32_t playerIndex) const
{
    return playerIndex < kPlayerCount ? static_cast<int32_t>(playerIndex % 2) : -1;
}

void CSampleChat::Update()
{
    if (m_delivered || m_receiver < 0)
        return;
    // Set before the loop, so an Update call made while a line is being handled sends nothing
    // twice.
    m_delivered = 1;
    for (const TItfChatNotice& line : kSampleLines)
    {
        TItfChatNotice notice = line;
        SendNodeMessageData(m_receiver, MSG_NEV_CHAT, &notice);
    }
}
