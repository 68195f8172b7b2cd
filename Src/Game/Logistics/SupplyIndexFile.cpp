/*
 * Turns the per-cell road index into little-endian bytes and back: a head with key, cell size and
 * cell counts, then for each cell an entry count and its entries. Filling does no bounds checks of
 * its own, so CheckSupplyIndex has to accept the bytes before FillSupplyIndex walks them.
 */
#include "Game/Logistics/SupplyIndexFile.h"

#include "Base/LittleEndian.h"

std::vector<uint8_t> EncodeSupplyIndex(uint32_t key, float cellSize, uint32_t across, uint32_t down,
                                       const std::vector<std::vector<TSupplyIndexEntry>>& cells)
{
    size_t size = kSupplyIndexHeadBytes;
    for (const std::vector<TSupplyIndexEntry>& cell : cells)
        size += 4 + cell.size() * kSupplyIndexEntryBytes;
    // Sized exactly beforehand, so the writes below need no growth and at ends on the last byte's
    // successor.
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

bool CheckSupplyIndex(const uint8_t* bytes, size_t size, uint32_t edges, TSupplyIndexHead& head)
{
    head = {};
    if (!bytes || size < kSupplyIndexHeadBytes)
        return false;
    head.key = ReadU32LE(bytes);
    head.cellSize = ReadF32LE(bytes + 4);
    head.across = ReadU32LE(bytes + 8);
    head.down = ReadU32LE(bytes + 12);
    size_t at = kSupplyIndexHeadBytes;
    const uint64_t cellCount = static_cast<uint64_t>(head.across) * head.down;
    // Each cell needs at least its 4-byte count: with 8 bytes left, a head claiming 3 cells is
    // refused here.
    if (cellCount > (size - at) / 4)
        return false;
    for (uint64_t cell = 0; cell < cellCount; ++cell)
    {
        if (size - at < 4)
            return false;
        const uint32_t count = ReadU32LE(bytes + at);
        at += 4;
        // Dividing the bytes left avoids an overflowing product and keeps at from passing size,
        // which the unsigned size - at depends on.
        if (count > (size - at) / kSupplyIndexEntryBytes)
            return false;
        for (uint32_t i = 0; i < count; ++i, at += kSupplyIndexEntryBytes)
            if (ReadU32LE(bytes + at) >= edges)
                return false;
    }
    // Bytes left over after the last cell refuse the file too.
    return at == size;
}

void FillSupplyIndex(const uint8_t* bytes, std::vector<std::vector<TSupplyIndexEntry>>& cells)
{
    size_t at = kSupplyIndexHeadBytes;
    // The vector sets the number of cells, so the caller must have matched it to the head's across
    // x down.
    for (std::vector<TSupplyIndexEntry>& cell : cells)
    {
        const uint32_t count = ReadU32LE(bytes + at);
        at += 4;
        cell.resize(count);
        for (TSupplyIndexEntry& entry : cell)
        {
            entry.segment = ReadU32LE(bytes + at);
            entry.weight = ReadU16LE(bytes + at + 4);
            at += kSupplyIndexEntryBytes;
        }
    }
}
