// The tests' own reading of a patch file, written from the archive's layout and nothing of the
// builder's: the trailer's header offset, the 80-byte header and the 268-byte directory
// entries, each field at its fixed place, so the builder's output is checked field by field.
#pragma once

#include "Base/LittleEndian.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace PatchBuildTest
{
struct TArchiveEntry
{
    std::string path;
    uint32_t offset = 0; // from the header
    uint32_t size = 0;
    uint8_t kind = 0;
    bool pathTerminated = false;
};

struct TArchiveView
{
    uint32_t headerOffset = 0;
    std::string magic;
    uint32_t version = 0;
    uint32_t count = 0;
    uint32_t looseCount = 0;
    std::string patchVersion;
    bool versionTerminated = false;
    std::vector<TArchiveEntry> entries;

    // The entry's bytes as stored in the file.
    std::vector<uint8_t> Data(const std::vector<uint8_t>& file, const TArchiveEntry& entry) const
    {
        const uint8_t* start = file.data() + headerOffset + entry.offset;
        return std::vector<uint8_t>(start, start + entry.size);
    }
};

// Reads the trailer, header and directory; false when any of them lies outside the file or an
// entry's data does.
inline bool ReadArchiveView(const std::vector<uint8_t>& file, TArchiveView& out)
{
    if (file.size() < 4)
        return false;
    out.headerOffset = ReadU32LE(file.data() + file.size() - 4);
    const uint64_t h = out.headerOffset;
    if (h + 80 > file.size())
        return false;
    const uint8_t* header = file.data() + h;
    out.magic.assign(reinterpret_cast<const char*>(header), 4);
    out.version = ReadU32LE(header + 4);
    out.count = ReadU32LE(header + 8);
    out.looseCount = ReadU32LE(header + 12);
    const char* version = reinterpret_cast<const char*>(header + 16);
    out.versionTerminated = std::memchr(version, 0, 64) != nullptr;
    out.patchVersion.assign(version, out.versionTerminated ? std::strlen(version) : 64);
    if (h + 80 + 268ull * out.count > file.size())
        return false;
    out.entries.clear();
    for (uint32_t i = 0; i < out.count; ++i)
    {
        const uint8_t* record = header + 80 + 268ull * i;
        TArchiveEntry entry;
        const char* path = reinterpret_cast<const char*>(record);
        entry.pathTerminated = std::memchr(path, 0, 256) != nullptr;
        entry.path.assign(path, entry.pathTerminated ? std::strlen(path) : 256);
        entry.offset = ReadU32LE(record + 256);
        entry.size = ReadU32LE(record + 260);
        entry.kind = record[264];
        if (h + entry.offset + entry.size > file.size())
            return false;
        out.entries.push_back(entry);
    }
    return true;
}

// A whole file's bytes; empty when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace PatchBuildTest
