/*
 * Manages a byte buffer with a write position, filled from a whole file, from another block or by
 * appends. Loading leaves the position at 0, so a following append writes over the loaded bytes
 * from the start, whereas a copy continues at the source's position. Routines that replace the
 * buffer go through MemBlockRelease, which frees only owned data.
 */
#include "Base/MemBlock.h"

#include "Base/DataFile.h"

#include <algorithm>
#include <cstring>

TMemBlock::~TMemBlock()
{
    MemBlockRelease(*this);
}

void MemBlockRelease(TMemBlock& block)
{
    // Borrowed data keeps its pointer and capacity; size and position stay as they are in either
    // case.
    if (!block.ownsData)
        return;
    delete[] block.data;
    block.data = nullptr;
    block.capacity = 0;
    block.ownsData = 0;
}

int MemBlockLoadFile(TMemBlock& block, TDataFile& file)
{
    MemBlockRelease(block);
    block.size = block.capacity = block.position = 0;
    block.step = kMemBlockStep;
    const uint64_t size = GetDataFileSize(file);
    if (size > static_cast<uint64_t>(INT32_MAX) || SeekDataFile(file, 0) != 0)
        return 1;
    // An empty file still gets one byte, so the block ends up owning a real allocation.
    uint8_t* data = new uint8_t[size > 0 ? size : 1];
    if (size > 0 && ReadDataFile(file, size, data) != 0)
    {
        delete[] data;
        return 1;
    }
    block.data = data;
    block.ownsData = 1;
    block.size = block.capacity = static_cast<int32_t>(size);
    return 0;
}

void MemBlockCopy(TMemBlock& block, const TMemBlock& source)
{
    // Copying onto itself must stop here, because the release below would free the bytes to be
    // copied.
    if (&block == &source)
        return;
    MemBlockRelease(block);
    block.position = source.position;
    block.capacity = source.capacity;
    block.step = source.step;
    block.size = source.size;
    // The copy holds capacity bytes so that appends within it stay inside the block.
    block.data = new uint8_t[std::max(source.capacity, 1)];
    if (source.size > 0)
        std::memcpy(block.data, source.data, static_cast<size_t>(source.size));
    block.ownsData = 1;
}

void MemBlockAppend(TMemBlock& block, const void* bytes, int32_t n)
{
    if (n <= 0)
        return;
    const int64_t need = int64_t{block.position} + n;
    if (need > block.capacity)
    {
        const int64_t step = std::max(block.step, 1);
        // Always adds at least one step: with step 5120 and capacity 0, a need of 100 gives 5120,
        // and a need of exactly 5120 gives 10240.
        const int64_t grown = block.capacity + step * ((need - block.capacity) / step + 1);
        uint8_t* data = new uint8_t[grown];
        if (block.data && block.capacity > 0)
            std::memcpy(data, block.data, static_cast<size_t>(block.capacity));
        // Release only after the old bytes are copied, since it may free them.
        MemBlockRelease(block);
        block.data = data;
        block.ownsData = 1;
        block.capacity = static_cast<int32_t>(grown);
    }
    std::memcpy(block.data + block.position, bytes, static_cast<size_t>(n));
    block.position += n;
    block.size = std::max(block.size, block.position);
}
