// Fuzzes the DATA.PACK directory reader and entry reads on arbitrary bytes.
#include "Base/PackFile.h"

#include <cstdint>
#include <vector>

// Opens the input as an in-memory pack and, if that succeeds, reads up to 64 of its entries, then
// looks up paths.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPackFile pack;
    if (pack.OpenMemory(std::vector<uint8_t>(data, data + size), "fuzz.pack") == 0)
    {
        std::vector<uint8_t> buffer;
        for (size_t i = 0; i < pack.Files().size() && i < 64; ++i)
        {
            TPackFileEntry& entry = pack.File(i);
            pack.AcquireEntry(entry);
            // Sized afresh for each entry, so the length passed to the read matches the buffer's
            // real size.
            buffer.resize(entry.size);
            pack.ReadEntry(entry, buffer.size(), buffer.data());
            pack.ReleaseEntry(entry);
        }
        // Folder names come from the input itself, so the lookup also meets names no real pack
        // would hold.
        for (const TPackFolder& folder : pack.Folders())
            pack.FindPackFile(std::string("DATA/") + folder.name + "/X");
        pack.FindPackFile("DATA/A/B/C.TXT");
    }
    return 0;
}
