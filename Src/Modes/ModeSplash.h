// The first screens of the game until their interface screens land: the splash screen (the
// title over a winter landscape), which gives way to the main menu after five seconds, and the
// main menu (the title and its entries), which starts the menu music "WAR" when no music is
// playing. Both belong to the mode manager like every mode and own the visuals they show.
#pragma once

#include "Modes/Mode.h"
#include "Modes/TitleScreen.h"

#include <cstdint>

class CModeManager;

class CModeSplash final : public CMode
{
public:
    explicit CModeSplash(CModeManager& manager) : m_manager(manager) {}
    int Init() override;
    // Switches to the main menu once the splash time is over.
    void Update() override;

    static constexpr int32_t kShowMilliseconds = 5000;
    static constexpr const char* kFooter = "An operational game of the Second World War";

private:
    CModeManager& m_manager;
    int32_t m_endTime = 0;
    CTitleScreen m_screen;
};

class CModeMainMenu final : public CMode
{
public:
    // Shows the menu and starts the menu music when no music is playing.
    int Init() override;

    // The entries of the menu, top to bottom.
    static constexpr const char* kEntries[] = {"Campaign",  "Single Battle", "Multiplayer", "Battle Editor",
                                               "Load Game", "Settings",      "Credits",     "Quit"};

private:
    CTitleScreen m_screen;
};
