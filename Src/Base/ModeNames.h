// The mode ids and their "MODE_" names: the vocabulary shared by the set-up (which names the
// first mode) and the mode manager (which creates modes by id). Plain data, no state.
#pragma once

#include <cstdint>
#include <string_view>

enum EModeId : int32_t
{
    MODE_NONE = -1,
    MODE_MAIN_MENU = 0,
    MODE_SETTINGS_MENU = 1,
    MODE_GAME = 2,
    MODE_SPLASH = 3,
    MODE_BATTLESELECTION = 4,
    MODE_BATTLEINTRO = 5,
    MODE_BATTLE_EDITOR = 6,
    MODE_GAME_SELECTION = 7,
    MODE_PREGAME_ROOM = 8,
    MODE_SKIP_MENUS = 9,
    MODE_LOADGAME = 10,
    MODE_INPUTPLAYERNAME = 11,
    MODE_VICTORY = 12,
    MODE_CREDITS = 13,
};

inline constexpr int32_t kModeCount = 14;

// The name of a mode id ("MODE_SPLASH"), or null outside 0..13.
const char* ModeName(int32_t id);
// The id of a "MODE_" name compared without regard to case, or -1 when absent.
int32_t FindModeName(std::string_view name);
