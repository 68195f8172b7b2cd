#include "Base/Checksum.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"

#include <bit>
#include <string>
#include <vector>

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
    std::vector<uint8_t> bytes;
    if (path && LoadDataFile(path, bytes))
        AddChecksum(acc, bytes.data(), bytes.size());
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
