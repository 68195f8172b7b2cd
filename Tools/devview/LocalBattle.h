// The start of a shipped battle for a developer view that shows it on its own: the battle file
// goes into the developer set-up, a local session starts and the game starts the battle on it.
// A failure is printed on standard error and gives false.
#pragma once

#include <memory>

class CGame;
class CNetClient;

bool StartLocalBattle(const char* battle, std::unique_ptr<CNetClient>& link, std::unique_ptr<CGame>& game);
