// Fuzzes the patch builder's manifest reader on arbitrary text: it reads or refuses, and what it
// reads holds only sound paths, loose files first, each path and the version within their fields.
#include "PatchManifest.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TPatchManifest manifest;
    std::string error;
    if (!ReadPatchManifest(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", manifest, error))
        return 0;
    if (manifest.version.empty() || manifest.version.size() > PatchManifest::kMaxVersionLength)
        std::abort();
    bool packSeen = false;
    for (const TPatchManifestEntry& entry : manifest.entries)
    {
        const std::string fault =
            entry.loose ? PatchManifest::LoosePathFault(entry.path) : PatchManifest::PackPathFault(entry.path);
        if (!fault.empty() || entry.path.size() > PatchManifest::kMaxPathLength || (entry.loose && packSeen))
            std::abort();
        packSeen = packSeen || !entry.loose;
    }
    return 0;
}
