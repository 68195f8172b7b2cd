/*
 * Folds the game's data files and the set-up's switches into one 32-bit sum, and turns a program
 * file's last write time into a count of seconds. The walk takes the open pack's directory if
 * there is one, else the loose folders on disk, and both walks use the same name filter. A single
 * running state passes through the recursion and then takes the switches, so the order of the
 * visits and of the words is part of the result.
 */
#include "Modes/DataChecksum.h"

#include "Base/Checksum.h"
#include "Base/DataFile.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Platform/LooseFiles.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace
{
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Depth-first walk in which files and subfolders of one level are taken together in name order.
// `dir` must end with a slash, since names are appended to it directly.
void AddLooseFolder(TChecksum& state, const std::string& dir)
{
    std::vector<Platform::TFolderEntry> entries = Platform::ListLooseFolder(dir + "*");
    // The file system lists in an order of its own; two machines must sum the same data alike.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const Platform::TFolderEntry& entry : entries)
    {
        // Names starting with a dot are not descended into; this also keeps "." and ".." from
        // sending the recursion round in circles.
        if (!entry.isFolder && IsChecksummedDataName(entry.name))
            ChecksumFilePath(state, dir, entry.name);
        else if (entry.isFolder && entry.name[0] != '.')
            AddLooseFolder(state, dir + entry.name + "/");
    }
}

// Takes a folder's files first and then its subfolders, in the order of the pack's directory,
// without sorting. `visited` needs one entry per folder of the pack, as it is indexed by folder
// number.
void AddPackFolder(TChecksum& state, const CPackFile& pack, uint32_t index, const std::string& dir,
                   std::vector<bool>& visited)
{
    // The directory is checked for ranges when read, not for loops: walk each folder once.
    if (index >= pack.Folders().size() || visited[index])
        return;
    // Marked before the descent, so a folder that lists itself or one of its parents ends the
    // recursion there.
    visited[index] = true;
    const TPackFolder& folder = pack.Folders()[index];
    for (uint32_t i = 0; i < folder.fileCount; ++i)
    {
        const TPackFileEntry& file = pack.Files()[folder.firstFile + i];
        if (IsChecksummedDataName(file.name))
            ChecksumFilePath(state, dir, file.name);
    }
    for (uint32_t i = 0; i < folder.subfolderCount; ++i)
    {
        const uint32_t sub = folder.firstSubfolder + i;
        // The index is tested here because the name is read before the recursive call makes its
        // own range test.
        const char* name = sub < pack.Folders().size() ? pack.Folders()[sub].name : nullptr;
        if (name && name[0] != '.')
            AddPackFolder(state, pack, sub, dir + name + "/", visited);
    }
}
} // namespace

// The extension runs from the last dot and includes it, and case is ignored: "a.b.dat" gives
// ".dat" and passes. The skipped names are compared whole, so "forests.dat" is left out while
// "OldForests.dat" counts.
bool IsChecksummedDataName(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = name.substr(dot);
    constexpr std::string_view kExtensions[] = {".BAT", ".ANIM", ".MODEL", ".DTB", ".DAT", ".TRNF"};
    constexpr std::string_view kSkipped[] = {"GRTerrainVerts.DAT", "Forests.DAT", "SetupDev.DTB"};
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](std::string_view e) { return EqualsNoCase(e, extension); }) &&
           std::none_of(std::begin(kSkipped), std::end(kSkipped),
                        [&](std::string_view s) { return EqualsNoCase(s, name); });
}

uint32_t ComputeDataChecksum(const CSetup& setup)
{
    TChecksum state;
    if (g_pPackFile && g_pPackFile->IsOpen())
    {
        std::vector<bool> visited(g_pPackFile->Folders().size());
        AddPackFolder(state, *g_pPackFile, 0, "DATA/", visited);
    }
    else
        AddLooseFolder(state, "DATA/");

    // The rule switches, each one value: a byte switch and a 32-bit code alike.
    AddChecksumWord(state, setup.dev.allowTimeouts);
    // Signed codes are cast so that they enter the sum as one 32-bit word.
    AddChecksumWord(state, static_cast<uint32_t>(setup.dev.startMode));
    AddChecksumWord(state, setup.dev.enemyFog);
    AddChecksumWord(state, setup.dev.canControlEnemies);
    AddChecksumWord(state, setup.dev.startPaused);
    AddChecksumWord(state, setup.dev.factionFrontier);
    AddChecksumWord(state, setup.dev.defaultSupplies);
    AddChecksumWord(state, setup.dev.limitTimeZoom);
    AddChecksumWord(state, setup.dev.canAddBridgeGuardians);
    AddChecksumWord(state, setup.precalcs.createTerrainAttrFile);
    AddChecksumWord(state, static_cast<uint32_t>(setup.precalcs.createTerrainAttrBitmap));
    AddChecksumWord(state, setup.precalcs.createTerrainTexGroups);
    AddChecksumWord(state, setup.precalcs.createFinalTerrainFiles);
    AddChecksumWord(state, setup.precalcs.createForestsFile);
    AddChecksumWord(state, setup.precalcs.createGrTerrainVertsFile);
    AddChecksumWord(state, setup.precalcs.createRoadsExFile);
    AddChecksumWord(state, static_cast<uint32_t>(setup.net.checkSync));
    return state.sum;
}

uint32_t BuildNumberFromWriteTime(const Platform::TFileWriteTime& time)
{
    // The write time as a count of 100-nanosecond units since 1601-01-01 UTC, less the epoch.
    constexpr int64_t kUnitsTo1970 = 116444736000000000;
    constexpr int64_t kBuildEpoch = 128546238456250000; // 2008-05-07 08:50:45.625 UTC
    const int64_t units = time.seconds * 10000000 + kUnitsTo1970 + time.nanoseconds / 100;
    // Example: 1210150247 seconds after 1970 lies 13750000 units past the epoch, which is 1.375
    // seconds and gives 1 after truncation.
    const double seconds = static_cast<double>(units - kBuildEpoch) * 1e-7;
    if (seconds <= 0.0)
        return 0;
    // The limit is tested before the cast, because converting a double too large for 32 bits is
    // undefined.
    return seconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

uint32_t ComputeBuildNumber(const std::string& programPath)
{
    const std::optional<Platform::TFileWriteTime> time = Platform::FileWriteTime(programPath);
    return time ? BuildNumberFromWriteTime(*time) : 0;
}
