// The game mode's score detail screen and the end-of-battle report to the server.
#include "Modes/ModeGame.h"

void CModeGame::OpenScoreDetail()
{
}

void CModeGame::HandleScoreDetailMessage(TNodeMsg& msg)
{
    (void)msg;
}

void CModeGame::SendEndBattleInfo(int32_t result)
{
    (void)result;
}
