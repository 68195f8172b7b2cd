// The rotate-and-add checksum: every value is a 32-bit word, added rotated right by a count that
// steps by one (mod 32) per word. One accumulator serves everything that sums words: the data
// files and rule switches two players compare, and the world's synchronisation sum. It carries
// over from one call to the next, so a sum over several files or values depends on their order.
// Files are read through the file layer (pack or loose); a file that does not open adds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct TChecksum
{
    uint32_t sum = 0;
    uint32_t rotation = 0; // 0 to 31
};

// Adds one 32-bit value rotated right by the rotation count, then steps the count.
void AddChecksumWord(TChecksum& acc, uint32_t value);
// Adds a float as its IEEE-754 bit pattern.
void AddChecksumFloat(TChecksum& acc, float value);
// Adds the whole little-endian 32-bit words of a buffer, then each remaining byte as a word.
void AddChecksum(TChecksum& acc, const void* bytes, size_t length);
// Adds the whole file at path.
void ChecksumFile(TChecksum& acc, const char* path);
// Adds folder + name (joined, at most 255 characters).
void ChecksumFilePath(TChecksum& acc, std::string_view folder, std::string_view name);
// Adds "DATA/WORLD/" + name.
void ChecksumBattleFile(std::string_view name, TChecksum& acc);
// The sum of battle file `name` alone: what tells two players they hold the same battle.
uint32_t BattleFileChecksum(std::string_view name);
