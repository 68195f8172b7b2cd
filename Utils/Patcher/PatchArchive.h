// The patch archive appended to the patcher's own file. Its last 4 bytes hold H, the offset of an
// 80-byte header (magic "TXRV", archive version 1, entry count C, loose-file count L, the patch
// version text); C directory entries of 268 bytes follow it (path, data offset from H, size,
// kind), the first L naming loose files of the installation and the rest files of DATA.PACK;
// then the files' bytes. The archive is held mapped read-only (or in memory). Every field is
// checked against the file before any entry is handed out, and data reads never leave the
// archive: failures are CPatchError with the player's text.
#pragma once

#include "Patcher/MappedFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PatchArchiveFormat
{
inline constexpr char kMagic[4] = {'T', 'X', 'R', 'V'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kTrailerSize = 4;
inline constexpr size_t kHeaderSize = 80;
inline constexpr size_t kVersionTextSize = 64;
inline constexpr size_t kEntrySize = 268;
inline constexpr size_t kPathSize = 256;
} // namespace PatchArchiveFormat

struct TPatchHeader
{
    char magic[4] = {};
    uint32_t archiveVersion = 0;
    uint32_t entryCount = 0; // C
    uint32_t looseCount = 0; // L: the first L entries are loose files
    std::string version;     // the patch version text, at most 63 characters
    uint64_t offset = 0;     // H: where the header stands in the file
};

enum EPatchEntryKind : uint8_t
{
    PATCH_ENTRY_LOOSE = 0,
    PATCH_ENTRY_PACK = 1,
};

struct TPatchEntry
{
    std::string path;        // loose: relative to the installation; pack: "DATA/..."
    uint32_t dataOffset = 0; // from H
    uint32_t size = 0;
    uint8_t kind = PATCH_ENTRY_LOOSE;
};

// Whether a loose entry's path stays inside the installation: relative, "/"-separated, without
// empty, "." or ".." parts or "\", and not the pack or its temporary.
bool IsSafeLoosePath(std::string_view path);
// Whether a pack entry's path begins "DATA/" and names a file by plain parts.
bool IsSafePackPath(std::string_view path);

class CPatchArchive
{
public:
    // Maps the patch file and reads its trailer and header; "Could not open the patch file" when
    // it cannot be read, the corrupted text when the header lies outside it or its version text
    // is empty, unterminated or holds anything but printable ASCII.
    void ReadPatchHeader(const std::string& path);
    // The same over bytes held in memory (tests and fuzzing).
    void ReadPatchHeaderFromMemory(std::vector<uint8_t> bytes);

    // Checks the magic, the archive version and the whole directory (entries, kinds, data
    // ranges, paths of printable ASCII, terminated texts) and keeps the
    // entries. Throws before handing out anything.
    void ReadDirectory();

    const TPatchHeader& Header() const { return m_header; }
    const std::vector<TPatchEntry>& Entries() const { return m_entries; }
    // The entry's bytes as stored (pack entries stay scrambled), inside the archive.
    const uint8_t* EntryBytes(const TPatchEntry& entry) const
    {
        return m_file.Data() + m_header.offset + entry.dataOffset;
    }

private:
    void ReadHeader();

    CMappedFile m_file;
    TPatchHeader m_header;
    std::vector<TPatchEntry> m_entries;
};
