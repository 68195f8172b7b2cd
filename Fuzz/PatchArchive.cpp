// Fuzzes the patch archive's reader: the trailer, the header and the whole directory's checks on
// arbitrary bytes, then every accepted entry's bytes are read to their end. An accepted version
// text is printable ASCII, fit to stand in the install key.
#include "Patcher/PatchArchive.h"
#include "Base/TextHelpers.h"
#include "Patcher/PatchError.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPatchArchive archive;
    try
    {
        archive.ReadPatchHeaderFromMemory(std::vector<uint8_t>(data, data + size));
        archive.ReadDirectory();
    }
    catch (const CPatchError&)
    {
        return 0;
    }
    if (!IsPrintableAscii(archive.Header().version))
        std::abort();
    uint32_t sum = 0;
    for (const TPatchEntry& entry : archive.Entries())
    {
        const uint8_t* bytes = archive.EntryBytes(entry);
        for (uint32_t i = 0; i < entry.size; ++i)
            sum += bytes[i];
    }
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
