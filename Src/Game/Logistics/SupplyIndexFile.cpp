#include "Game/Logistics/SupplyIndexFile.h"

#include "Base/LittleEndian.h"

std::vector<uint8_t> EncodeSupplyIndex(uint32_t key, float cellSize, uint32_t across, uint32_t down,
                                       const std::vector<std::vector<TSupplyIndexEntry>>& cells)
{
    size_t size = kSupplyIndexHeadBytes;
    for (const std::vector<TSupplyIndexEntry>& cell : cells)
        size += 4 + cell.size() * kSupplyIndexEntryBytes;
    std::vector<uint8_t> bytes(size);
    uint8_t* at = bytes.data();
    WriteU32LE(at, key);
    WriteF32LE(at + 4, cellSize);
    WriteU32LE(at + 8, across);
    WriteU32LE(at + 12, down);
    at += kSupplyIndexHeadBytes;
    for (const std::vector<TSupplyIndexEntry>& cell : cells)
    {
        WriteU32LE(at, static_cast<uint32_t>(cell.size()));
        at += 4;
        for (const TSupplyIndexEntry& entry : cell)
        {
            WriteU32LE(at, entry.segment);
            WriteU16LE(at + 4, entry.weight);
            at += kSupplyIndexEntryBytes;
        }
    }
    return bytes;
}

bool DecodeSupplyIndex(const uint8_t* bytes, size_t size, TSupplyIndexFile& out)
{
    out = {};
    if (!bytes || size < kSupplyIndexHeadBytes)
        return false;
    out.key = ReadU32LE(bytes);
    out.cellSize = ReadF32LE(bytes + 4);
    out.across = ReadU32LE(bytes + 8);
    out.down = ReadU32LE(bytes + 12);
    size_t at = kSupplyIndexHeadBytes;
    // Every cell takes at least its count's 4 bytes.
    const uint64_t cellCount = static_cast<uint64_t>(out.across) * out.down;
    if (cellCount > (size - at) / 4)
        return false;
    out.cells.resize(static_cast<size_t>(cellCount));
    for (std::vector<TSupplyIndexEntry>& cell : out.cells)
    {
        if (size - at < 4)
            return false;
        const uint32_t count = ReadU32LE(bytes + at);
        at += 4;
        if (count > (size - at) / kSupplyIndexEntryBytes)
            return false;
        cell.resize(count);
        for (TSupplyIndexEntry& entry : cell)
        {
            entry.segment = ReadU32LE(bytes + at);
            entry.weight = ReadU16LE(bytes + at + 4);
            at += kSupplyIndexEntryBytes;
        }
    }
    return at == size;
}
