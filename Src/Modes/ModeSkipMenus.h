// The skip-menus mode (mode 9): a start without menus that goes straight into a battle. Only
// the local game is built: entering it starts the local session and switches to the game mode,
// so a battle set up in the set-up runs at once; quitting that battle ends the program.
#pragma once

#include "Modes/Mode.h"

class CModeManager;

class CModeSkipMenus final : public CMode
{
public:
    explicit CModeSkipMenus(CModeManager& manager) : m_manager(manager) {}
    // Starts the local session and asks for the game mode; 1 when the session does not start.
    int Init() override;

private:
    CModeManager& m_manager;
};
