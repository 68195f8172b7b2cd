// The first screens of the game until their interface screens land: the splash screen, which
// gives way to the main menu after five seconds, and the main menu, which starts the menu music
// "WAR" when no music is playing. Both belong to the mode manager like every mode.
#pragma once

#include "Modes/Mode.h"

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

private:
    CModeManager& m_manager;
    int32_t m_endTime = 0;
};

class CModeMainMenu final : public CMode
{
public:
    // Starts the menu music when no music is playing.
    int Init() override;
};
