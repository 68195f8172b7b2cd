// The battle selection (mode 4): the battles, their options and the favourites.
#pragma once

#include "Modes/Mode.h"

class CModeManager;

class CModeBattleSelection final : public CMode
{
public:
    explicit CModeBattleSelection(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen; its error code when it cannot be shown.
    int Init() override;
    // The screen's interface commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_BattleSelection";

private:
    CModeManager& m_manager;
};
