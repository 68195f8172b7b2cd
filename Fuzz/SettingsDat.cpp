// Fuzzes the reader of the player's Settings.DAT: any bytes must leave a terminated, bounded
// profile and never read past the file.
#include "Base/DataFile.h"
#include "Base/Setup.h"
#include "BytesAsDataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSetup setup;
    if (!ReadBytesAsDataFile(data, size, [&setup](TDataFile& file) { setup.LoadSettingsFrom(file); }))
        return 0;
    const CSetup::TProfile& p = setup.profile;
    if (::strnlen(p.loginName, sizeof(p.loginName)) >= sizeof(p.loginName) ||
        ::strnlen(p.displayName, sizeof(p.displayName)) >= sizeof(p.displayName) || p.multisampling.size() > 4096)
        __builtin_trap();
    return 0;
}
