/*
 * Runs the start-up steps in order, stopping at the first that fails; objects made by then stay
 * with the caller.
 */
#include "LocalBattle.h"

#include "Base/Setup.h"
#include "Game/Game.h"
#include "Net/NetClient.h"

#include <cstdio>

bool StartLocalBattle(const char* battle, std::unique_ptr<CNetClient>& link, std::unique_ptr<CGame>& game)
{
    if (!g_pSetup)
        return false;
    // Set before the game is made from the same set-up; a name too long for the field is cut.
    std::snprintf(g_pSetup->dev.battleFile, sizeof g_pSetup->dev.battleFile, "%s", battle);
    link = std::make_unique<CNetClient>();
    if (link->StartLocal() != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the local session does not start\n");
        return false;
    }
    game = std::make_unique<CGame>(*g_pSetup, *link);
    if (game->Start() != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the battle %s does not start: %s\n", battle,
                     game->StartError().c_str());
        return false;
    }
    return true;
}
