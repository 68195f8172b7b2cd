// The splash screen (mode 3, the default first mode): the screen "Game_Splash", which gives way
// to the main menu after five seconds of the mode manager's clock, at a mouse click (a press and
// its release) or at any key; ESCAPE ends the program instead.
#pragma once

#include "Modes/Mode.h"

#include <cstdint>

class CModeManager;

class CModeSplash final : public CMode
{
public:
    explicit CModeSplash(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen, starts the five seconds and listens to the keys; the screen's error code
    // when it cannot be shown.
    int Init() override;
    // Switches to the main menu once the time is over or a click was pressed and released.
    void Update() override;
    // ESCAPE ends the program; any other key goes to the main menu.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr int32_t kShowMilliseconds = 5000;
    static constexpr const char* kScreenName = "Game_Splash";

private:
    CModeManager& m_manager;
    int32_t m_endTime = 0;
    // A mouse button was seen down: its release skips the splash.
    uint8_t m_clickSeen = 0;
};
