// Writes a patch file: a program image (the patcher) followed by the patch archive, or the
// archive alone (the patcher's test file). The archive is an 80-byte header ("TXRV", version 1,
// entry count, loose count, version text), 268-byte directory entries (path, data offset from the
// header, size, kind), the files' bytes in directory order without gaps, and a trailer: the last
// four bytes hold the header's offset in the file. All integers are little-endian u32. Pack
// files' bytes are stored scrambled exactly as DATA.PACK stores an entry's contents, so the
// patcher copies them into the pack unchanged; loose files are stored as they are.
// The output appears whole or not at all: it is written under a temporary name and renamed.
#pragma once

#include "PatchManifest.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PatchArchiveLayout
{
inline constexpr char kMagic[4] = {'T', 'X', 'R', 'V'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 80;
inline constexpr size_t kVersionField = 64;
inline constexpr size_t kEntrySize = 268;
inline constexpr size_t kPathField = 256;
inline constexpr uint8_t kKindLoose = 0;
inline constexpr uint8_t kKindPack = 1;
} // namespace PatchArchiveLayout

// One file of the archive, as its directory entry sees it.
struct TPatchEntryInfo
{
    std::string path;
    bool loose = false;
    uint64_t size = 0;
};

// The header and directory of an archive whose data follow them in entry order; false with the
// fault when the entries are not loose first, a text outgrows its field, or an offset or the
// archive passes 32 bits.
bool BuildPatchDirectory(std::string_view version, const std::vector<TPatchEntryInfo>& entries,
                         std::vector<uint8_t>& out, std::string& error);

// The file an entry's bytes come from: `path` in the first of `folders` that holds it as a
// regular file; empty when none does.
std::string FindPatchSource(std::string_view path, const std::vector<std::string>& folders);

// Writes the patch file `outPath`: the bytes of `program` (an executable copy) then the archive,
// or the archive alone when `program` is empty. Each entry's bytes come from FindPatchSource.
// False with the fault; the temporary file is removed then and `outPath` left as it was.
bool WritePatchFile(const TPatchManifest& manifest, const std::vector<std::string>& sourceFolders,
                    const std::string& program, const std::string& outPath, std::string& error);
