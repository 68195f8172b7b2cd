// Fuzzes a whole saved game through CGame::Load: any bytes as SAVED_GAMES/F.DAT of a folder that
// holds a small flat battle ("TEST.BAT" with a road of two places). A load either fails with its
// error said and no half-built battle left, or gives a battle that saves again.
#include "AspectFiles.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "BattleFiles.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "IdleLink.h"
#include "SavedGameInput.h"
#include "TerrainFiles.h"

#include <cstdint>

namespace
{
// The battle's files in the target's folder, once.
bool WriteBattle(CSetup& setup)
{
    const std::vector<uint8_t> roads = EncodeRoadsFile(
        5, {{{150000.0f, 160000.0f, 0.0f}, "A", "TOWN"}, {{156000.0f, 160000.0f, 0.0f}, "B", "VILLAGE"}}, {{0, 1}});
    return TestSupport::WriteFlatTerrain() && TestSupport::WriteBattleWorldFiles(setup) &&
           TestSupport::WriteShippedAspects() &&
           TestSupport::WriteWorkingFile("DATA/WORLD/Roads.DAT", std::string(roads.begin(), roads.end())) &&
           TestSupport::WriteWorkingFile("DATA/WORLD/TEST.BAT",
                                         "[\r\n    .NAME \"Test\"\r\n    .TIME_START \"1944/12/15 - 05:00\"\r\n"
                                         "    .ROADS_FILE \"Roads.DAT\"\r\n]\r\n");
}
} // namespace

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
        return WriteBattle(setup);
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
