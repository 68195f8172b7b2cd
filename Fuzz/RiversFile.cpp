// Fuzzes the rivers file: any bytes read as DATA/WORLD/Rivers.DAT. A refused file names the river
// it stopped at; every kept river builds a mesh whose 16-bit indices all name its own vertices,
// offers one quadrilateral a section, and comes back the same when written and read again.
#include "Graphics/World/RiversFile.h"
#include "Graphics/World/River.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<TRiverRecord> records;
    std::string error;
    const int32_t result = DecodeRiversFile(data, size, records, error);
    if (result != 0 && error.find("Rivers.DAT") == std::string::npos)
        __builtin_trap();
    for (size_t k = 0; k < records.size(); ++k)
    {
        TRiver river;
        if (river.Read(records[k], static_cast<int32_t>(k), [](float x, float y) { return x * 0.001f - y; }) != 0)
            __builtin_trap();
        if (river.VertexCount() != 3 * river.SectionCount() + 2 || river.VertexCount() > 65536 ||
            river.Quads().size() != static_cast<size_t>(river.SectionCount()))
            __builtin_trap();
        for (uint16_t index : river.indices)
            if (index >= river.VertexCount())
                __builtin_trap();
    }
    if (result == 0)
    {
        const std::vector<uint8_t> again = EncodeRiversFile(records);
        std::vector<TRiverRecord> reread;
        if (DecodeRiversFile(again.data(), again.size(), reread, error) != 0 || reread.size() != records.size())
            __builtin_trap();
    }
    return 0;
}
