// A growable memory block used by the texture-block loaders: it loads a whole data file, copies
// another block, and appends bytes, growing in whole steps of its growth step (0x1400 bytes by
// default). A block that owns its data frees it on release and destruction.
#pragma once

#include <cstddef>
#include <cstdint>

struct TDataFile;

inline constexpr int32_t kMemBlockStep = 0x1400;

struct TMemBlock
{
    uint8_t ownsData = 0;
    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
    int32_t step = kMemBlockStep;
    int32_t position = 0;
    uint8_t flag = 0;

    TMemBlock() = default;
    ~TMemBlock();
    TMemBlock(const TMemBlock&) = delete;
    TMemBlock& operator=(const TMemBlock&) = delete;
};

// Resets the block and reads the whole file into it; 0 on success, 1 when it cannot be read.
int MemBlockLoadFile(TMemBlock& block, TDataFile& file);
// Makes the block an owned copy of the source's first size bytes, with its position and step.
void MemBlockCopy(TMemBlock& block, const TMemBlock& source);
// Appends n bytes at the position, growing capacity by whole steps when needed.
void MemBlockAppend(TMemBlock& block, const void* bytes, int32_t n);
// Frees owned data and forgets it.
void MemBlockRelease(TMemBlock& block);
