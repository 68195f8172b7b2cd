// The player-name screen (mode 11): the user name, password and nick of online play.
#pragma once

#include "Modes/Mode.h"

class CModeManager;

class CModeInputPlayerName final : public CMode
{
public:
    explicit CModeInputPlayerName(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen; its error code when it cannot be shown.
    int Init() override;
    // The screen's interface commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_InputPlayerName";

private:
    CModeManager& m_manager;
};
