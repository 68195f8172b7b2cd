// The load-game screen (mode 10): the saved games, one of which is loaded.
#pragma once

#include "Modes/Mode.h"

class CModeManager;

class CModeLoadGame final : public CMode
{
public:
    explicit CModeLoadGame(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen; its error code when it cannot be shown.
    int Init() override;
    // The screen's interface commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_LoadGame";

private:
    CModeManager& m_manager;
};
