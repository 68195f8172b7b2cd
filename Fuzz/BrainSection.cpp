// Fuzzes the brains' saved sections: any bytes as the saved game (its header, whose side picks
// the layout of the queue's block, then sections in turn), read alternately as a battalion
// brain's base section with its command queue (for an Allied unit, kept as the kind an Allied
// peer shows) and as a supply parcel's section. A sound section gives a queue of the local
// peer's kind owned by the brain, holding only commands of known codes; the queue then answers
// its reads and repairs without leaving its commands. A damaged section fails the stream.
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/BR_SupplyParcel.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <memory>

namespace
{
// An Allied battalion at (100, 200) under a set-up whose local side is the Allies.
CEnt& Unit()
{
    static CSetup setup;
    static CEnt unit;
    static const bool made = []
    {
        InitNameTables();
        setup.profile.localSide = SIDE_ALLIES;
        g_pSetup = &setup;
        unit.kind = ENT_BATTALION;
        unit.position = {100.0f, 200.0f, 0.0f};
        unit.gameEntity = std::make_unique<CGameEntity>(&unit);
        unit.gameEntity->side = SIDE_ALLIES;
        return true;
    }();
    (void)made;
    return unit;
}

// Traps on a queue that is not the brain's sound queue, then works it.
void CheckQueue(CBrain& brain)
{
    CCommandCtr* queue = brain.commandCtr.get();
    if (!queue)
        return;
    if (queue->brain != &brain || queue->Kind() != CommandCtrKindFor(brain, SIDE_ALLIES))
        __builtin_trap();
    for (const auto& command : queue->Commands())
        if (!command || command->command >= 40)
            __builtin_trap();
    queue->RefreshPoints();
    (void)queue->GetFinalHeading();
    (void)queue->HeadIsRoadMove();
    brain.DrawQueuedOrders();
    queue->CutRoutesAtBridge(1);
    const size_t count = queue->Count();
    size_t popped = 0;
    while (queue->PopHead())
        ++popped;
    if (popped != count)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEnt& unit = Unit();
    CSaveStream in;
    if (!OpenSavedGameInput("brain", data, size, in))
        return 0;
    for (int section = 0; !in.Failed(); ++section)
    {
        std::unique_ptr<CBrain> brain;
        if (section % 2 == 0)
        {
            brain = std::make_unique<CBrain>();
            brain->typeCode = BRAIN_BATTALION;
        }
        else
            brain = CreateBrain(ENT_SUPPLY_PARCEL);
        brain->owner = &unit;
        brain->Load(in);
        if (in.Failed())
            break;
        CheckQueue(*brain);
    }
    return 0;
}
