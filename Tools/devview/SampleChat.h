// The screen view's chat channel: stands in for a network session while the view shows a screen,
// so that a chat window has lines to show. Once a chat window hears the chat it delivers a few
// sample lines, from a player of each side; the lines a window sends are printed
// ("chat sent TEXT"). It is the program's chat channel from construction to destruction.
#pragma once

#include "Interface/ChatChannel.h"

#include <cstdint>
#include <string>

class CSampleChat final : public IItfChatChannel
{
public:
    // Installs itself as the program's chat channel when none is installed.
    CSampleChat();
    // Uninstalls itself.
    ~CSampleChat() override;
    CSampleChat(const CSampleChat&) = delete;
    CSampleChat& operator=(const CSampleChat&) = delete;

    // Prints the line.
    void SendChat(const std::string& text) override;
    void SetChatReceiver(int32_t nodeId) override { m_receiver = nodeId; }
    int32_t ChatReceiver() const override { return m_receiver; }
    // Even player indexes are on the Allies' side (0), odd ones on the Axis' (1).
    int32_t PlayerSide(uint32_t playerIndex) const override;

    // Delivers the sample lines to the receiver, once, as soon as there is one.
    void Update();

private:
    int32_t m_receiver = -1;
    uint8_t m_delivered = 0;
};
