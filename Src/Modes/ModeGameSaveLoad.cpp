// The game mode's save/load screen and the check of a saved game before it is loaded.
#include "Modes/ModeGame.h"

#include "Game/Game.h"
#include "Game/SaveStream.h"

void CModeGame::OpenSaveLoadWindow()
{
}

void CModeGame::HandleSaveLoadMessage(TNodeMsg& msg)
{
    (void)msg;
}

int32_t CModeGame::CheckSavedGame(const char* name)
{
    CSaveStream stream;
    std::string error;
    return CheckSavedGameFile(name, stream, error);
}
