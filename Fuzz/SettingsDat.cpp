// Fuzzes the reader of the player's Settings.DAT: any bytes must leave a terminated, bounded
// profile and never read past the file.
#include "Base/DataFile.h"
#include "Base/Setup.h"
#include "BytesAsDataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    TDataFile file;
    if (!OpenBytesAsDataFile(bytes, file))
        return 0;
    CSetup setup;
    setup.LoadSettingsFrom(file);
    const CSetup::TProfile& p = setup.profile;
    if (::strnlen(p.loginName, sizeof(p.loginName)) >= sizeof(p.loginName) ||
        ::strnlen(p.displayName, sizeof(p.displayName)) >= sizeof(p.displayName) || p.multisampling.size() > 4096)
        __builtin_trap();
    return 0;
}
