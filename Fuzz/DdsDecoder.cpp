// DDS files of any bytes: decoded with every level turned into pixels, or refused.
#include "Graphics/ImageCodecs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDdsImage dds;
    if (!DecodeDds(data, size, dds, nullptr))
        return 0;
    std::vector<uint32_t> argb;
    for (int level = 0; level < static_cast<int>(dds.levels.size()); ++level)
        if (!DdsLevelToArgb(dds, level, argb))
            __builtin_trap();
    return 0;
}
