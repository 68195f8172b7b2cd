// The settings menu (mode 1): display, sound and mouse settings, written on leaving.
#pragma once

#include "Modes/Mode.h"

class CModeManager;

class CModeSettingsMenu final : public CMode
{
public:
    explicit CModeSettingsMenu(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen; its error code when it cannot be shown.
    int Init() override;
    // The screen's interface commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_SettingsMenu";

private:
    CModeManager& m_manager;
};
