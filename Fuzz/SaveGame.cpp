// Fuzzes a whole saved game through CGame::Load: any bytes as SAVED_GAMES/F.DAT of a folder that
// holds a small flat battle ("TEST.BAT" with a road of two places). A load either fails with its
// error said and no half-built battle left, or gives a battle that saves again.
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "IdleLink.h"
#include "RoadBattleFiles.h"
#include "SavedGameInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    static CSetup setup;
    static TestSupport::CIdleLink link;
    if (!WriteSavedGameInput("savegame", data, size))
        return 0;
    static const bool ready = []
    {
        InitNameTables();
        return TestSupport::WriteRoadBattle(setup);
    }();
    if (!ready)
        return 0;
    CGame game(setup, link);
    if (game.Load("F.DAT") != 0)
    {
        if (game.LoadError().empty() || game.GameWorld())
            __builtin_trap();
        return 0;
    }
    if (!game.GameWorld() || game.Save("G.DAT") != 0)
        __builtin_trap();
    game.Tick(1.0f);
    return 0;
}
