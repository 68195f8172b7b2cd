// The patch manifest: a DTB text that names what a patch brings, the version it brings the game
// to, the loose files written into the installation folder and the files merged into the data
// pack. Reading it checks every path the way the patcher will, so that a manifest the builder
// accepts never makes an archive the patcher refuses. Parsing owns nothing outside the result.
//
//   { .VERSION "1.1"  .LOOSE ( "velmarra" )  .PACK ( "DATA/WORLD/15_TheFerry.bat" ) }
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TPatchManifestEntry
{
    std::string path; // loose: relative to the installation folder; pack: "DATA/..." inside the pack
    bool loose = false;
};

struct TPatchManifest
{
    std::string version;
    // The loose files first, in their order, then the pack files in theirs: the archive's order.
    std::vector<TPatchManifestEntry> entries;

    size_t LooseCount() const;
};

namespace PatchManifest
{
// The longest path and version texts the archive's fixed fields hold, their NUL excluded.
inline constexpr size_t kMaxPathLength = 255;
inline constexpr size_t kMaxVersionLength = 63;

// Why a loose path would leave the installation or clash with the pack; empty when it is sound:
// relative, forward slashes only, no empty, "." or ".." part, not the pack or its temporary file.
std::string LoosePathFault(std::string_view path);
// Why a pack path is unsound; empty when it begins "DATA/", names a file and has sound parts.
std::string PackPathFault(std::string_view path);
} // namespace PatchManifest

// Reads a manifest from its text; false with the fault in `error` ("<name>: <what>").
bool ReadPatchManifest(std::string_view text, std::string_view name, TPatchManifest& out, std::string& error);
