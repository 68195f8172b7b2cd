// Fuzzes the install key store's reader on arbitrary text: every key path, name and value it reads
// stands within one line, and no name holds "=".
#include "Platform/InstallKey.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Platform::TInstallKeyStore keys =
        Platform::ParseInstallKeyStore(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, values] : keys)
    {
        if (key.find('\n') != std::string::npos)
            std::abort();
        for (const auto& [name, value] : values)
            if (name.find_first_of("=\n") != std::string::npos || value.find('\n') != std::string::npos)
                std::abort();
    }
    return 0;
}
