// The saved games of SAVED_GAMES/ shown in a screen's list: the load-game screen and the game's
// save/load window fill their list "___SAVEDGAMES_LIST" the same way, one row per saved game,
// each row's id its index among the entries.
#pragma once

#include "Modes/ModeGame.h"

#include <memory>
#include <vector>

class CItfScreenRef;

inline constexpr const char* kSavedGamesListItem = "___SAVEDGAMES_LIST";

// Lists the saved games into `games` and, one row each, into the screen's list (emptied first,
// then laid out so that the rows show; a screen without the list only gets `games` filled).
void FillSavedGameList(const CItfScreenRef& screen, std::vector<std::unique_ptr<TSavedGameEntry>>& games);
