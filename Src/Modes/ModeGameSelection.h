// The online game selection (mode 7): the games open on the server, joined with their password.
#pragma once

#include "Modes/Mode.h"

class CModeManager;

class CModeGameSelection final : public CMode
{
public:
    explicit CModeGameSelection(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen; its error code when it cannot be shown.
    int Init() override;
    // The screen's interface commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_GameSelection";

private:
    CModeManager& m_manager;
};
