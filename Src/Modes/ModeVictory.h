// The victory screen (mode 12): the screen "Game_Victory" shows how the battle ended (a caption
// and a text chosen from the result, the winner's background, the offensive side's caption and
// the scores) and plays the winner's or the loser's sound; a click after 3 s, on release, or 60 s
// without one, returns to the main menu. The game mode gives it the result before the switch.
#pragma once

#include "Modes/Mode.h"

#include <cstdint>

class CModeManager;

class CModeVictory final : public CMode
{
public:
    explicit CModeVictory(CModeManager& manager) : m_manager(manager) {}
    int Init() override { return 0; }

    static constexpr const char* kScreenName = "Game_Victory";

private:
    [[maybe_unused]] CModeManager& m_manager;
};
