// The chat channel: what the chat window needs of the network session, seen from the interface
// (which sits below the network layer). The session installs itself as the program's channel
// while it lives; the chat window sends its lines through it, tells it which node hears the
// chat while the window is shown, and asks it for the side of a sender. A received line reaches
// that node as MSG_NEV_CHAT carrying a TItfChatNotice, valid only during the delivery.
#pragma once

#include <cstdint>
#include <string>

// One received chat line: the sender's player index as the server gave it, the sender's name
// and the text.
struct TItfChatNotice
{
    uint32_t playerIndex = 0;
    const char* name = "";
    const char* text = "";
};

class IItfChatChannel
{
public:
    virtual ~IItfChatChannel() = default;
    // Sends a chat line to the other players.
    virtual void SendChat(const std::string& text) = 0;
    // The node that hears received chat lines (-1: none).
    virtual void SetChatReceiver(int32_t nodeId) = 0;
    virtual int32_t ChatReceiver() const = 0;
    // The side (slot value) of a player record; -1 when the index names no record.
    virtual int32_t PlayerSide(uint32_t playerIndex) const = 0;
};

// The program's chat channel: the current network session, null when none.
extern IItfChatChannel* g_pItfChatChannel;
