// Fuzzes the battalion brain's saved section: any bytes as the saved game (its header, whose side
// picks the layout of the queue's block, then sections in turn), each loaded into the brain of an
// Allied battalion with a registry of three units for its references to name. A sound section
// gives a brain whose queue is its own and of the local peer's kind, whose entity references are
// units of the registry or none, which holds at most six contacts and falling pieces only while
// FALLING (each falling with the divisor 1.0); the brain then saves again. A damaged section fails
// the stream and leaves the brain as it was.
#include "AlliedSetup.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <memory>

namespace
{
bool KnownOrNone(const TAlliedBattalions& stage, const CEnt* entity)
{
    if (!entity)
        return true;
    for (const std::unique_ptr<CEnt>& unit : stage.units)
        if (unit.get() == entity)
            return true;
    return false;
}

// Traps on a brain a sound section cannot give.
void CheckBrain(const TAlliedBattalions& stage, CBR_Battalion& brain)
{
    const TBattalionBrainState& s = brain.state;
    if (CCommandCtr* queue = brain.commandCtr.get())
    {
        if (queue->brain != &brain || queue->Kind() != CommandCtrKindFor(brain, SIDE_ALLIES))
            __builtin_trap();
        for (const auto& command : queue->Commands())
            if (!command || command->command >= 40)
                __builtin_trap();
    }
    for (const CEnt* entity : {s.group, s.homeGroup, s.minefield, s.coveredUnit, s.droppedBy})
        if (!KnownOrNone(stage, entity))
            __builtin_trap();
    if (s.contacts.size() > static_cast<size_t>(kMaxKnownContacts))
        __builtin_trap();
    if (s.state != BST_FALLING && (!s.fallingPieces.empty() || s.droppedBy))
        __builtin_trap();
    for (const TFallingPiece& piece : s.fallingPieces)
        if (piece.fallDivisor != 1.0f)
            __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TAlliedBattalions& stage = AlliedBattalions();
    CSaveStream in;
    if (!OpenSavedGameInput("battalion-brain", data, size, in))
        return 0;
    while (!in.Failed())
    {
        CBR_Battalion brain;
        brain.owner = stage.units[0].get();
        brain.state.bridgeTimer = -7.0f;
        brain.Load(in);
        if (in.Failed())
        {
            if (brain.state.bridgeTimer != -7.0f || !brain.state.fallingPieces.empty())
                __builtin_trap();
            break;
        }
        CheckBrain(stage, brain);
        CSaveStream out;
        if (out.OpenWrite("OUT.DAT", "fuzz", SIDE_ALLIES) == 0)
            brain.Save(out);
    }
    return 0;
}
