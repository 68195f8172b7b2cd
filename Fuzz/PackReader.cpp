// Fuzzes the DATA.PACK directory reader and entry reads on arbitrary bytes.
#include "Base/PackFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    FILE* stream = ::fmemopen(copy.data(), copy.size() ? copy.size() : 1, "rb");
    if (!stream)
        return 0;
    CPackFile pack;
    if (pack.OpenStream(stream, "fuzz.pack") == 0)
    {
        std::vector<uint8_t> buffer;
        for (size_t i = 0; i < pack.Files().size() && i < 64; ++i)
        {
            TPackFileEntry& entry = pack.File(i);
            pack.AcquireEntry(entry);
            buffer.resize(entry.size);
            pack.ReadEntry(entry, buffer.size(), buffer.data());
            pack.ReleaseEntry(entry);
        }
        for (const TPackFolder& folder : pack.Folders())
            pack.FindPackFile(std::string("DATA/") + folder.name + "/X");
        pack.FindPackFile("DATA/A/B/C.TXT");
    }
    return 0;
}
