// Typed text from the window system: any bytes, as UTF-8, turned into Western code-page bytes.
#include "Platform/Window.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string out = Platform::Utf8ToWestern(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every character takes at least one input byte and gives at most one output byte.
    if (out.size() > size)
        std::abort();
    return 0;
}
