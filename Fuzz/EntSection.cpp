// Fuzzes an entity's saved-game section: any bytes as the saved game (its header, then one
// entity's section) read by CEnt::Load into a fresh entity. A section that loads names a kind of
// the table, and only the components that kind can have.
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    static const bool named = []
    {
        InitNameTables();
        return true;
    }();
    (void)named;
    CSaveStream in;
    if (!OpenSavedGameInput("entsection", data, size, in))
        return 0;
    CEnt entity;
    if (entity.Load(in) != 0)
        return 0;
    if (entity.kind < -1 || entity.kind >= kEntKindCount)
        __builtin_trap();
    if (entity.gameEntity && !CGameEntity::Create(entity.kind))
        __builtin_trap();
    if (entity.gameEntity && (entity.gameEntity->owner != &entity || entity.gameEntity->country < 0 ||
                              entity.gameEntity->country >= kCountryCount))
        __builtin_trap();
    return 0;
}
