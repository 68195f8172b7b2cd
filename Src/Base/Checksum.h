// The rotate-and-add data checksum that lets two players compare their data and battle files.
// The accumulator carries over from one file to the next, so a sum over several files depends
// on their order. Files are read through the file layer (pack or loose); a file that does not
// open adds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct TChecksum
{
    uint32_t sum = 0;
    uint32_t rotation = 0; // 0 to 31
};

// Adds the whole little-endian 32-bit words, then the remaining bytes, each rotated right by the
// rotation count, which steps by one (mod 32) per value.
void AddChecksum(TChecksum& acc, const void* bytes, size_t length);
// Adds the whole file at path.
void ChecksumFile(TChecksum& acc, const char* path);
// Adds folder + name (joined, at most 255 characters).
void ChecksumFilePath(TChecksum& acc, std::string_view folder, std::string_view name);
// Adds "DATA/WORLD/" + name.
void ChecksumBattleFile(std::string_view name, TChecksum& acc);
