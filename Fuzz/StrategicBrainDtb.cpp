// StrategicBrain.DTB of any text: read or refused with a message naming the file; whatever the
// outcome every order code is one of the command table's or its none code, and the next
// re-valuation time is the game time handed in once the file could be parsed.
#include "Game/Ent/Brain/StrategicBrain.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CStrategicBrain brain;
    const int result = brain.InitFromText(std::string_view(reinterpret_cast<const char*>(data), size), 77.0f);
    if (result != 0 && brain.LastError().rfind(kStrategicBrainPath, 0) != 0)
        __builtin_trap();
    if (!brain.LastError().empty() && result == 0)
        __builtin_trap();
    for (int32_t side = 0; side < 2; ++side)
        for (const TStrategicRow& row : brain.Table(side).rows)
            if (row.order < 0 || row.order > 41)
                __builtin_trap();
    if (brain.LastError().find("cannot be") == std::string::npos && brain.NextRevaluationTime() != 77.0f)
        __builtin_trap();
    return 0;
}
