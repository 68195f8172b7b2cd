// Fuzzes the corpse list's saved-game section: any bytes as the saved game (its header, then
// the section), with a registry of three dead entities for the ids to name. Every corpse read
// is one of them; an id naming none fails the stream.
#include "Base/Node.h"
#include "Game/CorpseList.h"
#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    static std::unique_ptr<CEnt> entities[3];
    for (std::unique_ptr<CEnt>& entity : entities)
        if (!entity)
        {
            entity = std::make_unique<CEnt>();
            entity->reprCtr = std::make_unique<CReprCtr>();
        }
    CSaveStream in;
    if (!OpenSavedGameInput("corpses", data, size, in))
        return 0;
    CCorpseList list;
    list.Load(in, 0);
    for (const CCorpseList::TCorpse& corpse : list.Corpses())
        if (corpse.entity != entities[0].get() && corpse.entity != entities[1].get() &&
            corpse.entity != entities[2].get())
            __builtin_trap();
    return 0;
}
