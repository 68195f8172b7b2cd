/*
 * Maps mode ids to names and back through one table, whose order must follow EModeId because the
 * id is the index.
 */
#include "Base/ModeNames.h"

#include <strings.h>

namespace
{
constexpr const char* kModeNames[kModeCount] = {
    "MODE_MAIN_MENU",   "MODE_SETTINGS_MENU",   "MODE_GAME",           "MODE_SPLASH",       "MODE_BATTLESELECTION",
    "MODE_BATTLEINTRO", "MODE_BATTLE_EDITOR",   "MODE_GAME_SELECTION", "MODE_PREGAME_ROOM", "MODE_SKIP_MENUS",
    "MODE_LOADGAME",    "MODE_INPUTPLAYERNAME", "MODE_VICTORY",        "MODE_CREDITS",
};
} // namespace

const char* ModeName(int32_t id)
{
    return id >= 0 && id < kModeCount ? kModeNames[id] : nullptr;
}

int32_t FindModeName(std::string_view name)
{
    for (int32_t id = 0; id < kModeCount; ++id)
    {
        std::string_view known = kModeNames[id];
        // Equal lengths are required first, so "MODE_GAME" cannot match "MODE_GAME_SELECTION" and
        // neither view is read past its end.
        if (known.size() == name.size() && ::strncasecmp(known.data(), name.data(), name.size()) == 0)
            return id;
    }
    return -1;
}
