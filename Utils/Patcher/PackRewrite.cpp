/*
 * Applies a patch archive to an installed DATA.PACK and to loose files beside it. ApplyPatch opens
 * the pack, reads the archive's directory and resolves the loose targets, then runs CPackMerge in
 * a fixed order: Merge edits a list of work entries, Lay turns it into sizes and a new directory,
 * and Write streams that directory and the contents to a sink. The new pack and the loose files go
 * into one replace set, which is committed last. Archive entries below looseCount are loose files,
 * the rest belong in the pack.
 */
#include "Patcher/PackRewrite.h"

#include "Base/LittleEndian.h"
#include "Base/PackFormat.h"
#include "Base/TextHelpers.h"
#include "Patcher/PatchError.h"
#include "Platform/LooseFiles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace
{
std::string FileNameOf(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The real path of an existing folder; empty when it does not exist.
std::string RealFolder(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::string();
    return resolved;
}

// The file a loose entry replaces: its folder resolved without regard to case and required to lie
// inside the installation, its name matched against an existing file without regard to case.
std::string LooseTarget(const std::string& installRoot, const std::string& path)
{
    const std::string joined = installRoot + "/" + path;
    const size_t slash = path.find_last_of('/');
    const std::string folder = RealFolder(Platform::ResolveLoosePath(
        slash == std::string::npos ? installRoot : installRoot + "/" + path.substr(0, slash)));
    // The slash after the root keeps out a sibling with a longer name: with the root /opt/game,
    // the folder /opt/game/maps passes and /opt/game2 does not.
    if (folder.empty() || (folder != installRoot && folder.rfind(installRoot + "/", 0) != 0))
        throw CPatchError(FormatPatchText(PatchTexts::kCannotPatchFile, joined.c_str()));
    // Only the file name is taken from this second lookup; the folder part stays the real path
    // checked above.
    const std::string target = folder + "/" + FileNameOf(Platform::ResolveLoosePath(folder + "/" + FileNameOf(path)));
    // Only a regular file (or none) is replaced: a folder in its place would fail its rename
    // after the pack had already been renamed.
    struct stat st;
    // lstat reports a symbolic link as the link itself, so a link passes whatever it points to.
    // When nothing exists there, lstat fails and the target is accepted.
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        throw CPatchError(FormatPatchText(PatchTexts::kCannotPatchFile, joined.c_str()));
    return target;
}

// The sizes are compared first because a string_view need not end in a zero byte; strncasecmp is
// then bounded by the common length.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// FNV-1a over the upper-cased bytes, continuing from `hash`: a folder's hash continued with a
// file name equals the hash of the whole path.
constexpr uint64_t kHashSeed = 14695981039346656037ull;
uint64_t HashUpper(uint64_t hash, std::string_view text)
{
    for (char c : text)
    {
        const uint8_t byte = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

void AppendName(std::string& names, std::string_view name)
{
    names.append(name);
    names.push_back('\0');
}
} // namespace

// The file name is joined without a slash, so installFolder has to end in one. Throws CPatchError
// on failure and never returns null.
std::unique_ptr<CPackFile> OpenInstalledPack(const std::string& installFolder)
{
    const std::string named = installFolder + "DATA.PACK";
    const std::string path = Platform::ResolveLoosePath(named);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw CPatchError(FormatPatchText(PatchTexts::kCannotOpenPack, named.c_str()));
    uint8_t header[PackFormat::kHeaderSize];
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // The header is read here, ahead of Open, so that a wrong id and a wrong version get messages
    // of their own. A file shorter than the header skips both tests and ends as unreadable below.
    if (got == sizeof header && std::memcmp(header, PackFormat::kMagic, 4) != 0)
        throw CPatchError(PatchTexts::kPackWrongId);
    if (got == sizeof header && ReadU32LE(header + 4) != PackFormat::kVersion)
        throw CPatchError(FormatPatchText(PatchTexts::kPackWrongVersion, static_cast<int>(ReadU32LE(header + 4)),
                                          static_cast<int>(PackFormat::kVersion)));
    auto pack = std::make_unique<CPackFile>();
    if (got != sizeof header || pack->Open(path.c_str()) != 0 || !pack->IsOpen())
        throw CPatchError(PatchTexts::kPackUnreadable);
    return pack;
}

// Climbs from the folder to the root and joins the names in reverse, each followed by a slash:
// MAPS inside DATA gives "DATA/MAPS/". On false, `out` is left as it was.
bool GetPackFolderPath(const CPackFile& pack, std::string& out, uint32_t folder)
{
    const auto& folders = pack.Folders();
    std::vector<const char*> parts;
    uint32_t current = folder;
    while (current != PackFormat::kNoParent)
    {
        // A chain of parents cannot be longer than the number of folders, so reaching that number
        // means that the parents form a loop.
        if (current >= folders.size() || parts.size() >= folders.size())
            return false;
        parts.push_back(folders[current].name);
        current = folders[current].parent;
    }
    out.clear();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    {
        out += *it;
        out += '/';
    }
    return true;
}

// Takes the first five characters as the "DATA/" of the root, folder 0, and descends one folder
// for each further slash. What follows the last slash is the file name and is not looked up: for
// DATA/gfx/a.bmp only GFX is searched, and its index is returned.
uint32_t FindPackFolder(const CPackFile& pack, std::string_view path)
{
    const auto& folders = pack.Folders();
    std::string walked = "DATA/";
    std::string_view rest = path.size() >= 5 ? path.substr(5) : std::string_view();
    uint32_t current = 0;
    size_t slash;
    while ((slash = rest.find_first_of("/\\")) != std::string_view::npos)
    {
        const std::string part = AsciiUpper(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
        const TPackFolder& folder = folders[current];
        bool found = false;
        for (uint32_t i = 0; i < folder.subfolderCount && !found; ++i)
        {
            if (part == folders[folder.firstSubfolder + i].name)
            {
                current = folder.firstSubfolder + i;
                found = true;
            }
        }
        if (!found)
            throw CPatchError(FormatPatchText(PatchTexts::kMissingFolder, part.c_str(), walked.c_str()));
        walked += part + "/";
    }
    return current;
}

// Gives each old file a work entry with the file's own index as its id. m_order holds these ids in
// directory order, so a later insertion moves ids there while the entries and the path index stay
// put. The first file and file count of each folder are copied because Merge changes them; the
// pack itself is not changed.
CPackMerge::CPackMerge(const CPackFile& pack) : m_pack(pack)
{
    const auto& folders = pack.Folders();
    m_folderPaths.resize(folders.size());
    for (uint32_t i = 0; i < folders.size(); ++i)
    {
        if (!GetPackFolderPath(pack, m_folderPaths[i], i))
            throw CPatchError(PatchTexts::kPackUnreadable);
        m_folderHashes.push_back(HashUpper(kHashSeed, m_folderPaths[i]));
        m_firstFile.push_back(folders[i].firstFile);
        m_fileCount.push_back(folders[i].fileCount);
    }
    const auto& files = pack.Files();
    m_entries.resize(files.size());
    m_order.resize(files.size());
    for (uint32_t i = 0; i < files.size(); ++i)
    {
        TWorkEntry& entry = m_entries[i];
        entry.oldFile = i;
        entry.source = i;
        entry.folder = files[i].folder;
        m_order[i] = i;
        IndexPath(HashUpper(m_folderHashes[entry.folder], files[i].name), i);
    }
}

// The result is a view, valid only as long as the text behind it. For an added path without a
// slash, npos + 1 wraps to 0 and the whole path is the name.
std::string_view CPackMerge::NameOf(const TWorkEntry& entry) const
{
    if (entry.oldFile != kAdded)
        return m_pack.Files()[entry.oldFile].name;
    const std::string_view path = entry.addedPath;
    return path.substr(path.find_last_of("/\\") + 1);
}

// An old file is compared in two parts, folder and then name, which saves building its full path.
// The size test must come first, since substr throws when it starts past the end.
bool CPackMerge::PathEquals(const TWorkEntry& entry, std::string_view path) const
{
    if (entry.oldFile == kAdded)
        return EqualNoCase(path, entry.addedPath);
    const std::string& folder = m_folderPaths[entry.folder];
    return path.size() >= folder.size() && EqualNoCase(path.substr(0, folder.size()), folder) &&
           EqualNoCase(path.substr(folder.size()), NameOf(entry));
}

// An open-addressed table with linear probing, where kAdded marks a free slot. It is kept at most
// half full, so every probe meets a free slot and ends. With 1024 slots the 513th path makes it
// grow to 2048; sizes stay powers of two, which the mask needs.
void CPackMerge::IndexPath(uint64_t hash, uint32_t entry)
{
    if (2 * (m_indexed + 1) > m_byPath.size())
    {
        std::vector<TPathSlot> old = std::move(m_byPath);
        m_byPath.assign(std::max<size_t>(1024, 2 * old.size()), TPathSlot{});
        m_indexed = 0;
        for (const TPathSlot& slot : old)
            if (slot.entry != kAdded)
                IndexPath(slot.hash, slot.entry);
    }
    const size_t mask = m_byPath.size() - 1;
    size_t at = static_cast<size_t>(hash) & mask;
    while (m_byPath[at].entry != kAdded)
        at = (at + 1) & mask;
    m_byPath[at] = {hash, entry};
    ++m_indexed;
}

uint32_t CPackMerge::FindPath(uint64_t hash, std::string_view path) const
{
    // An old file keeps its order among the old files (the lowest index first); an added path is
    // unique, so the lowest matching index is the first match of the work list.
    uint32_t match = kAdded;
    if (m_byPath.empty())
        return match;
    const size_t mask = m_byPath.size() - 1;
    // The search runs on to a free slot even after a match, because growing the table can change
    // the order in which equal hashes are met. The cheap tests of hash and index come before the
    // comparison of paths.
    for (size_t at = static_cast<size_t>(hash) & mask; m_byPath[at].entry != kAdded; at = (at + 1) & mask)
        if (m_byPath[at].hash == hash && m_byPath[at].entry < match && PathEquals(m_entries[m_byPath[at].entry], path))
            match = m_byPath[at].entry;
    return match;
}

// An entry whose path is known only redirects the source of its work entry, keeping its place in
// the order; any other becomes the last file of its folder. Added paths are indexed at once, so
// when a path occurs twice in the archive the later entry wins.
void CPackMerge::Merge(const std::vector<TPatchEntry>& entries, size_t firstPackEntry)
{
    for (size_t e = firstPackEntry; e < entries.size(); ++e)
    {
        const std::string& path = entries[e].path;
        const uint64_t hash = HashUpper(kHashSeed, path);
        const uint32_t match = FindPath(hash, path);
        if (match != kAdded)
        {
            m_entries[match].source = static_cast<uint32_t>(e);
            m_entries[match].fromPatch = true;
            continue;
        }
        const uint32_t folder = FindPackFolder(m_pack, path);
        // The files of a folder are a contiguous range of m_order, so a folder with first file 3
        // and 2 files gets its new one at 5.
        const uint64_t at = uint64_t{m_firstFile[folder]} + m_fileCount[folder];
        if (m_order.size() >= UINT32_MAX - 1 || at > m_order.size())
            throw CPatchError(PatchTexts::kPackTooLarge);
        const uint32_t id = static_cast<uint32_t>(m_entries.size());
        m_entries.push_back({kAdded, static_cast<uint32_t>(e), folder, true, path});
        m_order.insert(m_order.begin() + static_cast<ptrdiff_t>(at), id);
        IndexPath(hash, id);
        ++m_fileCount[folder];
        // Ranges that start at or behind the new file move up by one. The folder itself is left
        // out because an empty one has its start exactly at the insertion point and would
        // otherwise lose the new file.
        for (uint32_t f = 0; f < m_firstFile.size(); ++f)
            if (f != folder && m_firstFile[f] >= at)
                ++m_firstFile[f];
    }
}

// Builds the directory in memory: header, names, folder records, file records. It has to follow
// the last Merge and precede Write, which uses the directory, m_sizes and m_dataBytes set here.
void CPackMerge::Lay(const CPatchArchive& archive)
{
    const auto& folders = m_pack.Folders();
    const auto& files = m_pack.Files();
    const auto& patch = archive.Entries();

    std::string names;
    std::vector<uint32_t> folderNames, fileNames;
    for (const TPackFolder& folder : folders)
    {
        // The offset is taken before the name is appended. For the names DATA and GFX the offsets
        // are 0 and 5, since DATA takes five bytes with its closing zero.
        folderNames.push_back(static_cast<uint32_t>(names.size()));
        AppendName(names, folder.name);
    }
    for (uint32_t id : m_order)
    {
        fileNames.push_back(static_cast<uint32_t>(names.size()));
        AppendName(names, NameOf(m_entries[id]));
    }
    if (names.size() > UINT32_MAX)
        throw CPatchError(PatchTexts::kPackTooLarge);

    m_sizes.clear();
    std::string fileTable;
    fileTable.reserve(PackFormat::kFileRecordSize * m_order.size());
    uint64_t offset = 0;
    for (size_t i = 0; i < m_order.size(); ++i)
    {
        const TWorkEntry& entry = m_entries[m_order[i]];
        const uint32_t size = entry.fromPatch ? patch[entry.source].size : files[entry.source].size;
        // The sum is made in 64 bits and checked before it is narrowed for the table. Offsets
        // count from the start of the data, not of the pack: sizes 100 and 40 give offsets 0 and
        // 100, and 140 data bytes in all.
        if (offset + size > UINT32_MAX)
            throw CPatchError(PatchTexts::kPackTooLarge);
        AppendU32LE(fileTable, fileNames[i]);
        AppendU32LE(fileTable, static_cast<uint32_t>(offset));
        AppendU32LE(fileTable, size);
        AppendU32LE(fileTable, entry.folder);
        m_sizes.push_back(size);
        offset += size;
    }
    m_dataBytes = offset;

    m_directory.assign(PackFormat::kMagic, 4);
    AppendU32LE(m_directory, PackFormat::kVersion);
    AppendU32LE(m_directory, static_cast<uint32_t>(names.size()));
    AppendU32LE(m_directory, static_cast<uint32_t>(folders.size()));
    AppendU32LE(m_directory, static_cast<uint32_t>(m_order.size()));
    m_directory += names;
    for (uint32_t f = 0; f < folders.size(); ++f)
    {
        AppendU32LE(m_directory, folderNames[f]);
        AppendU32LE(m_directory, folders[f].firstSubfolder);
        AppendU32LE(m_directory, folders[f].subfolderCount);
        // These two fields come from the copies that Merge adjusted. The others are the old
        // pack's, since folders are neither added nor moved.
        AppendU32LE(m_directory, m_firstFile[f]);
        AppendU32LE(m_directory, m_fileCount[f]);
        AppendU32LE(m_directory, folders[f].parent);
    }
    m_directory += fileTable;
}

// Sends the contents in m_order without gaps, the same order in which Lay counted the offsets.
// Progress is reported once per file, even when several files share one write.
void CPackMerge::Write(const CPatchArchive& archive, const TPackSink& sink, const TProgressFn& progress) const
{
    const auto& files = m_pack.Files();
    const auto& patch = archive.Entries();
    const uint8_t* stored = m_pack.StoredBytes() + m_pack.DataStart();
    sink(m_directory.data(), m_directory.size());
    uint64_t written = 0;
    size_t next = 0;
    while (next < m_order.size())
    {
        // Old files that lie one after the other in the old pack go out in one write.
        const TWorkEntry& first = m_entries[m_order[next]];
        const uint8_t* bytes =
            first.fromPatch ? archive.EntryBytes(patch[first.source]) : stored + files[first.source].dataOffset;
        uint64_t runBytes = m_sizes[next];
        size_t end = next + 1;
        while (!first.fromPatch && end < m_order.size())
        {
            const TWorkEntry& entry = m_entries[m_order[end]];
            // Old files of 10 and 5 bytes at offsets 0 and 10 go out as one write of 15; a next
            // file at offset 20 starts a new run, as does one from the patch.
            if (entry.fromPatch || stored + files[entry.source].dataOffset != bytes + runBytes)
                break;
            runBytes += m_sizes[end++];
        }
        sink(bytes, runBytes);
        for (; next < end; ++next)
        {
            written += m_sizes[next];
            // With no data bytes the share would divide by zero, so empty files report 100 at
            // once.
            if (progress)
                progress(m_dataBytes == 0 ? 100 : static_cast<uint32_t>(written * 100 / m_dataBytes));
        }
    }
}

void ApplyPatch(const std::string& installFolder, CPatchArchive& archive, const TApplyHooks& hooks)
{
    std::unique_ptr<CPackFile> pack = OpenInstalledPack(installFolder);
    archive.ReadDirectory();
    const auto& entries = archive.Entries();
    const size_t looseCount = archive.Header().looseCount;

    const std::string installRoot = RealFolder(Platform::ResolveLoosePath(installFolder));
    std::vector<std::string> looseTargets;
    // All loose targets are resolved, and the merge is laid out, before the first Begin, so a bad
    // path or an oversized pack throws before any replacement is written.
    for (size_t i = 0; i < looseCount; ++i)
        looseTargets.push_back(LooseTarget(installRoot, entries[i].path));

    CPackMerge merge(*pack);
    merge.Merge(entries, looseCount);
    merge.Lay(archive);

    CReplaceSet replace(hooks.fault);
    const TPackSink toFile = [&replace](const void* data, size_t size) { replace.Write(data, size); };
    replace.Begin(Platform::ResolveLoosePath(installRoot + "/DATA.PACK"), PatchTexts::kCannotCreateFile);
    merge.Write(archive, toFile, hooks.progress);
    replace.End();
    for (size_t i = 0; i < looseCount; ++i)
    {
        // looseTargets was filled in archive order, so index i names the same file in both lists.
        replace.Begin(looseTargets[i], PatchTexts::kCannotPatchFile);
        replace.Write(archive.EntryBytes(entries[i]), entries[i].size);
        replace.End();
    }
    // Write has taken its last bytes from the old pack, which can therefore be closed before the
    // commit; `merge` must not be used after this.
    pack.reset();
    replace.Commit();
}
