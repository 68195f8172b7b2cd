// Fuzzes the forests file's reader for a map of 4 x 4 forest cells. An input whose first byte is
// even is the file itself; an odd first byte makes the rest a list of patches (a 32-bit offset
// and a byte each) applied to a valid file of a few trees, so the checks of counts, ranges and
// kinds run past the first test. A file the reader accepts must give every cell a range inside
// the trees, in cell order, and every tree a kind of 0 to 8; and it must write back to the same
// bytes.
#include "Base/LittleEndian.h"
#include "Graphics/World/ForestFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kCells = 16;

std::vector<uint8_t> ValidFile()
{
    TForestData data;
    for (uint32_t cell = 0; cell < kCells; ++cell)
    {
        data.cells.push_back({static_cast<uint32_t>(data.trees.size()), cell % 3});
        for (uint32_t k = 0; k < cell % 3; ++k)
            data.trees.push_back({static_cast<uint16_t>(cell * 1000), 500, 9000, 40, 60, 70,
                                  static_cast<uint8_t>((cell + k) % 9), 0x21, 0});
    }
    return EncodeForestsFile(data);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t> file;
    if (size > 0 && (bytes[0] & 1))
    {
        file = ValidFile();
        for (size_t i = 1; i + 5 <= size; i += 5)
        {
            const uint32_t offset = ReadU32LE(bytes + i);
            if (!file.empty())
                file[offset % file.size()] = bytes[i + 4];
        }
    }
    else if (size > 0)
        file.assign(bytes + 1, bytes + size);
    TForestData data;
    std::string error;
    if (DecodeForestsFile(file.data(), file.size(), kCells, data, error) != 0)
    {
        if (!data.cells.empty() || !data.trees.empty() || error.empty())
            std::abort();
        return 0;
    }
    uint64_t end = 0;
    for (const TForestCell& cell : data.cells)
    {
        if (cell.first < end || uint64_t{cell.first} + cell.count > data.trees.size())
            std::abort();
        end = uint64_t{cell.first} + cell.count;
    }
    for (const TForestTree& tree : data.trees)
        if (tree.kind >= kForestKindCount)
            std::abort();
    const std::vector<uint8_t> again = EncodeForestsFile(data);
    if (again.size() > file.size() || !std::equal(again.begin(), again.end(), file.begin()))
        std::abort();
    return 0;
}
