// The credits (mode 13): the screen "Game_Credits"; ESCAPE or the screen's BACK returns to the
// main menu.
#pragma once

#include "Modes/Mode.h"

class CModeManager;

class CModeCredits final : public CMode
{
public:
    explicit CModeCredits(CModeManager& manager) : m_manager(manager) {}
    // Listens to the keys and shows the screen; the screen's error code when it cannot be shown.
    int Init() override;
    // ESCAPE or BACK: back to the main menu.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_Credits";

private:
    CModeManager& m_manager;
};
