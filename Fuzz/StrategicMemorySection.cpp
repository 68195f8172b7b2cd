// Fuzzes the strategic brain's memory that a saved game carries over: any bytes as the saved game
// (its header, then the deciders' memory and the bridges' ledger) read into a memory and a ledger
// that hold a record each beforehand. What they accept holds only numbers, sides from none to
// Neutral and no more shunned targets a decider than it keeps; what they refuse leaves the stream
// failed and the record that was there.
#include "Game/Ent/Brain/BridgeLedger.h"
#include "Game/Ent/Brain/DecisionMemory.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t kKeptDecider = 1000001;
constexpr int32_t kKeptBridge = 1000002;

bool SideOk(int32_t side)
{
    return side >= -1 && side <= 2;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("strategicmemory", data, size, in))
        return 0;
    CDecisionMemory memory;
    TDecision kept;
    kept.target = 5;
    kept.order = CMD_MOVE;
    memory.Remember(kKeptDecider, kept);
    memory.Load(in);
    if (in.Failed())
    {
        if (!memory.Last(kKeptDecider) || memory.Last(kKeptDecider)->target != 5)
            __builtin_trap();
        return 0;
    }
    CBridgeLedger ledger;
    ledger.ChargeLaid(kKeptBridge, 1);
    ledger.Load(in);
    if (in.Failed())
    {
        if (ledger.Record(kKeptBridge).chargedBy != 1)
            __builtin_trap();
        return 0;
    }
    // What was read is sound, for the small ids a fuzzed record most often names.
    for (int32_t id = 0; id < 64; ++id)
    {
        if (const TDecision* last = memory.Last(id))
            if (!std::isfinite(last->time) || !std::isfinite(last->at.x) || !std::isfinite(last->at.y) ||
                !SideOk(last->targetSide) || last->target < 0)
                __builtin_trap();
        const std::vector<TShunned> shunned = memory.Shunned(id);
        if (shunned.size() > CDecisionMemory::kMaxShunned)
            __builtin_trap();
        for (const TShunned& entry : shunned)
            if (entry.target < 0 || !std::isfinite(entry.until))
                __builtin_trap();
        const TBridgeRecord record = ledger.Record(id);
        if (!SideOk(record.chargedBy) || !SideOk(record.blownBy) || !SideOk(record.repairingBy) ||
            !SideOk(record.repairedBy) || !std::isfinite(record.blownAt) || !std::isfinite(record.repairedAt))
            __builtin_trap();
    }
    return 0;
}
