// PNG bytes as the screenshot tests read them: decoded or refused.
#include "Platform/PngFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb;
    Platform::DecodePng(data, size, width, height, argb);
    return 0;
}
