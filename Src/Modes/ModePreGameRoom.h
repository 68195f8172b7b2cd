// The pre-game room (mode 8): the players of an online game wait, swap sides and start.
#pragma once

#include "Modes/Mode.h"

class CModeManager;

class CModePreGameRoom final : public CMode
{
public:
    explicit CModePreGameRoom(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen; its error code when it cannot be shown.
    int Init() override;
    // The screen's interface commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_PreGameRoom";

private:
    CModeManager& m_manager;
};
