// The rewrite of the installed DATA.PACK with a patch: every file of the old pack plus the
// archive's pack entries, an entry of the same path (compared without regard to case) replacing
// the old file's bytes under the old name, a new one appended at the end of its folder's run with
// the later folders' runs moved up by one. Names, folder and file tables are built afresh and
// every file's bytes are copied as stored (still scrambled), never decoded. ApplyPatch writes the
// new pack and the loose files beside their targets and renames them over the targets only once
// every one is whole (CReplaceSet). Failures are CPatchError with the player's text; nothing of
// the installation changes before the first rename. Single-threaded.
#pragma once

#include "Base/PackFile.h"
#include "Patcher/PatchArchive.h"
#include "Patcher/ReplaceSet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Opens installFolder + "DATA.PACK" with the game's pack reader; the reader's refusals as the
// patcher's texts (cannot open, wrong id, wrong version, unreadable tables or a parent cycle).
std::unique_ptr<CPackFile> OpenInstalledPack(const std::string& installFolder);

// The folder's full path from the root with "/" after each part ("DATA/WORLD/"); false when its
// parent links run past the folder count (a cycle) or leave the table.
bool GetPackFolderPath(const CPackFile& pack, std::string& out, uint32_t folder);

// The index of the folder named by the text up to the last "/" of `path` ("DATA/WORLD/x.bat"),
// its parts after "DATA/" upper-cased and walked from the root; the missing-folder text when a
// part is not there.
uint32_t FindPackFolder(const CPackFile& pack, std::string_view path);

// Receives the new pack's bytes in order.
using TPackSink = std::function<void(const void* data, size_t size)>;
// Told the share of the data written after each file, 0..100 (100 when there is no data).
using TProgressFn = std::function<void(uint32_t percent)>;

class CPackMerge
{
public:
    // The work list of an open pack: its files in file-table order under their full paths; the
    // unreadable-pack text when a folder's parent links form a cycle.
    explicit CPackMerge(const CPackFile& pack);

    // Merges the archive's entries from `firstPackEntry` on, in order: the missing-folder text
    // stops it before anything is written.
    void Merge(const std::vector<TPatchEntry>& entries, size_t firstPackEntry);

    // Builds the header, names and tables of the new pack; the too-large text when its data
    // offsets would pass 32 bits. Needs the archive the merged entries came from.
    void Lay(const CPatchArchive& archive);
    // Writes the laid-out pack: directory, then each file's stored bytes, telling the progress.
    void Write(const CPatchArchive& archive, const TPackSink& sink, const TProgressFn& progress) const;

    // The number of files of the new pack.
    size_t FileCount() const { return m_order.size(); }

private:
    // One file of the new pack: an old file (kept or replaced) or a file the patch adds.
    struct TWorkEntry
    {
        uint32_t oldFile = kAdded; // the old pack's file whose place and name it keeps
        uint32_t source = 0;       // an archive entry when fromPatch, else the old file
        uint32_t folder = 0;
        bool fromPatch = false;
        std::string addedPath; // the full path of an added file
    };
    static constexpr uint32_t kAdded = UINT32_MAX;

    // Whether the entry's full path equals `path` without regard to case.
    bool PathEquals(const TWorkEntry& entry, std::string_view path) const;
    std::string_view NameOf(const TWorkEntry& entry) const;
    void IndexPath(uint64_t hash, uint32_t entry);
    // The first entry of the work list whose path equals `path`; kAdded when none.
    uint32_t FindPath(uint64_t hash, std::string_view path) const;

    const CPackFile& m_pack;
    std::vector<std::string> m_folderPaths;
    std::vector<uint64_t> m_folderHashes; // of each folder path, upper-cased
    std::vector<TWorkEntry> m_entries;    // stable: m_order and m_byPath hold indices into it
    std::vector<uint32_t> m_order;
    // An open-addressing table from the hash of an entry's upper-cased full path to the entry
    // (kAdded in empty slots); kept at most half full.
    struct TPathSlot
    {
        uint64_t hash = 0;
        uint32_t entry = kAdded;
    };
    std::vector<TPathSlot> m_byPath;
    size_t m_indexed = 0;
    std::vector<uint32_t> m_firstFile;
    std::vector<uint32_t> m_fileCount;
    std::string m_directory; // header, names, folder and file tables
    std::vector<uint32_t> m_sizes;
    uint64_t m_dataBytes = 0;
};

struct TApplyHooks
{
    TProgressFn progress;
    TWriteFaultHook fault;
};

// Brings the installation in `installFolder` to the archive's version: checks the archive whole,
// resolves the loose files inside the installation, merges the pack, writes DATA.PACK_NEW and
// the loose files' temporaries, then renames the pack, then the loose files.
void ApplyPatch(const std::string& installFolder, CPatchArchive& archive, const TApplyHooks& hooks);
