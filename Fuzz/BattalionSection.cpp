// Fuzzes the battalion's saved block: any bytes as the saved game (its header, then the game
// entity's base block and the battalion's own), loaded into a battalion with a registry of two
// units for its adjacent ids to name. Whatever the bytes, the unit that comes back holds an arm
// of the table or none, no more men than its maximum, numbers in its rules' fields and a
// terminated remaining-time text, and its panel texts and speed can be asked for.
#include "Base/Node.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    static std::unique_ptr<CEnt> units[2];
    for (std::unique_ptr<CEnt>& unit : units)
        if (!unit)
        {
            unit = std::make_unique<CEnt>();
            unit->kind = ENT_BATTALION;
        }
    CSaveStream in;
    if (!OpenSavedGameInput("battalion", data, size, in))
        return 0;
    CGE_Battalion battalion;
    battalion.Load(in);
    const bool armSound =
        battalion.armIndex == -1 ? battalion.arm == nullptr : battalion.arm == &g_dataTables.arms[battalion.armIndex];
    if (!armSound || battalion.men < 0 || battalion.men > battalion.maxMen || !std::isfinite(battalion.effectiveness) ||
        !std::isfinite(battalion.casualtyCredit) || !(battalion.supplyCapacity > 0.0f) ||
        std::memchr(battalion.remainingTimeText, 0, CGE_Battalion::kTextBytes) == nullptr)
        __builtin_trap();
    for (const CEnt* adjacent : battalion.adjacentBattalions)
        if (adjacent != units[0].get() && adjacent != units[1].get())
            __builtin_trap();
    for (int32_t item = INFO_NUM_UNITS; item <= INFO_HISTORYMESSAGES; ++item)
    {
        TInfoTextRequest request;
        request.item = item;
        battalion.GetInfoText(request);
        if (std::memchr(request.text, 0, sizeof request.text) == nullptr)
            __builtin_trap();
    }
    if (!std::isfinite(battalion.GetSpeed()) || !std::isfinite(battalion.GetValueB()))
        __builtin_trap();
    return 0;
}
