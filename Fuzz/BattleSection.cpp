// Battle files of any text through the DTB reader and the battle file's section readers: read
// whole or refused with a message naming the file, and units never nest deeper than the limit.
#include "Base/BattleSections.h"
#include "Base/Dtb.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
constexpr const char* kPath = "DATA/WORLD/FUZZ.BAT";

int32_t Depth(const TBattleUnit& unit)
{
    int32_t deepest = 0;
    for (const TBattleUnit& child : unit.children)
        deepest = std::max(deepest, Depth(child));
    return deepest + 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDtbReader reader;
    if (reader.ParseText(std::string_view(reinterpret_cast<const char*>(data), size)) != 0)
        return 0;
    TBattleSections sections;
    std::string error;
    if (!ReadBattleSections(reader.Root(), kPath, sections, error) && error.rfind(kPath, 0) != 0)
        __builtin_trap();
    for (const TBattleUnit& unit : sections.armies)
        if (Depth(unit) > kMaxBattleUnitDepth)
            __builtin_trap();
    for (const TBattleUnit& unit : sections.reinforcements)
        if (Depth(unit) > kMaxBattleUnitDepth)
            __builtin_trap();
    return 0;
}
