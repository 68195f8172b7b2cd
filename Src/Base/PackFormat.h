// The DATA.PACK format shared by its reader and its writer: the header and record sizes and the
// scrambling of entry contents. Each byte of an entry is XOR-ed with a key byte that depends
// only on its position within the entry, so the reader and the writer agree by construction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace PackFormat
{
inline constexpr char kMagic[4] = {'K', 'X', 'R', 'V'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 20;
inline constexpr size_t kFolderRecordSize = 24;
inline constexpr size_t kFileRecordSize = 16;
inline constexpr uint32_t kNoParent = 0xFFFFFFFFu;

// Key byte at position p: q = p + kOffset; low 8 bits of q + kMultiplier * (q / kDivisor).
inline constexpr uint32_t kOffset = 91;
inline constexpr uint32_t kDivisor = 13;
inline constexpr uint32_t kMultiplier = 167;

inline uint8_t KeyByte(uint64_t position)
{
    uint64_t q = position + kOffset;
    return static_cast<uint8_t>(q + kMultiplier * (q / kDivisor));
}

// XORs `n` bytes, which stand at `position` within their entry, with the key. Scrambling and
// unscrambling are the same operation. The key repeats every 256 * kDivisor positions, so a
// table of one period serves every position.
void Scramble(uint8_t* bytes, size_t n, uint64_t position);
// Writes the scrambled (or unscrambled) copy of `n` bytes of `source` to `target` in one pass.
void ScrambleCopy(uint8_t* target, const uint8_t* source, size_t n, uint64_t position);
} // namespace PackFormat
