#include "Base/Checksum.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

namespace
{
// A multiple of 4: the bytes a file is summed in at a time.
constexpr size_t kChecksumBlockBytes = 64 * 1024;
} // namespace

void AddChecksumWord(TChecksum& acc, uint32_t value)
{
    acc.sum += std::rotr(value, static_cast<int>(acc.rotation));
    acc.rotation = (acc.rotation + 1) & 31;
}

void AddChecksumFloat(TChecksum& acc, float value)
{
    AddChecksumWord(acc, std::bit_cast<uint32_t>(value));
}

void AddChecksum(TChecksum& acc, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    size_t i = 0;
    for (; i + 4 <= length; i += 4)
        AddChecksumWord(acc, ReadU32LE(p + i));
    for (; i < length; ++i)
        AddChecksumWord(acc, p[i]);
}

void ChecksumFile(TChecksum& acc, const char* path)
{
    TDataFile file;
    if (!path || OpenDataFile(path, file) != 0)
        return;
    // The file is summed a block at a time (whole words in every block but the last, so the sum
    // is the whole file's), and counts only once it has been read to its end.
    std::array<uint8_t, kChecksumBlockBytes> block;
    TChecksum sum = acc;
    for (uint64_t left = GetDataFileSize(file); left > 0;)
    {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
        if (ReadDataFile(file, n, block.data()) != 0)
            return;
        AddChecksum(sum, block.data(), n);
        left -= n;
    }
    acc = sum;
}

void ChecksumFilePath(TChecksum& acc, std::string_view folder, std::string_view name)
{
    ChecksumFile(acc, JoinDataPath(folder, name).c_str());
}

void ChecksumBattleFile(std::string_view name, TChecksum& acc)
{
    ChecksumFilePath(acc, "DATA/WORLD/", name);
}

uint32_t BattleFileChecksum(std::string_view name)
{
    TChecksum acc;
    ChecksumBattleFile(name, acc);
    return acc.sum;
}
