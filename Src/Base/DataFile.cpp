/*
 * Routes reads to either a pack entry or a loose FILE, and sends writes to loose files alone. A
 * successful open leaves one of `loose` and `entry` set; the later calls test `loose` first, then
 * `entry`, and fail a closed handle. A pack read keeps its position in the entry, not in the
 * handle, and goes through the global pack object, which must therefore outlive the open handles.
 * Closing nulls both pointers, so a handle can be closed twice or reused for another file.
 */
#include "Base/DataFile.h"

#include "Base/LittleEndian.h"
#include "Base/PackFile.h"
#include "Platform/LooseFiles.h"

#include <cstdarg>
#include <cstring>
#include <strings.h>

namespace
{
// Sets the flag and gives the failure result in one expression. Nothing here clears the flag, not
// even a new open, so a reused handle still reports an earlier failure until its owner resets it.
int Fail(TDataFile& file)
{
    file.error = 1;
    return 1;
}

// The pack object can exist without an open pack, since OpenPackFile creates it before trying to
// open; both cases count as no pack.
CPackFile* OpenPack()
{
    return g_pPackFile && g_pPackFile->IsOpen() ? g_pPackFile : nullptr;
}

int OpenDataFileCore(TDataFile& file)
{
    // The pack takes precedence: a path it lacks fails at once unless looseFallback lets the
    // search go on to disk.
    if (CPackFile* pack = OpenPack(); pack && file.usePack)
    {
        if (TPackFileEntry* entry = pack->FindPackFile(file.path))
        {
            // Paired with the ReleaseEntry in CloseDataFileHandle.
            pack->AcquireEntry(*entry);
            file.entry = entry;
            return 0;
        }
        if (!file.looseFallback)
            return Fail(file);
    }
    file.loose = Platform::OpenLooseFile(file.path, "rb");
    // The handle stays loose from here on: a later open with it skips the pack unless usePack is
    // set again.
    file.usePack = 0;
    return file.loose ? 0 : Fail(file);
}

struct TDirAlias
{
    const char* alias;
    int number;
    const char* path;
};

// Each path ends in a slash, so a file name can be appended directly.
constexpr TDirAlias kDirAliases[] = {
    {"DIR_DATA", 1, "DATA/"},
    {"DIR_LOGS", 2, "LOGS/"},
    {"DIR_FONTS", 3, "DATA/GRAPHICS/FONTS/"},
    {"DIR_GRAPHICS", 4, "DATA/GRAPHICS/"},
    {"DIR_INTERFACE", 5, "DATA/INTERFACE/"},
    {"DIR_INTERFACE_GRAPHICS", 6, "DATA/GRAPHICS/INTERFACE/"},
    {"DIR_3DMODELS", 8, "DATA/GRAPHICS/3DMODELS/"},
    {"DIR_MUSIC", 9, "DATA/SOUND/MUSIC/"},
    {"DIR_OUTPUT", 10, "OUTPUT/"},
    {"DIR_PARTICLES", 11, "DATA/GRAPHICS/PARTICLES/"},
    {"DIR_SOUNDFX", 12, "DATA/SOUND/FX/"},
    {"DIR_SHADERS", 13, "DATA/SHADERS/"},
    {"DIR_SPRITES", 14, "DATA/GRAPHICS/SPRITES/"},
    {"DIR_VIDEOS", 15, "DATA/VIDEOS/"},
    {"DIR_WORLD", 16, "DATA/WORLD/"},
    {"DIR_TEXT", 17, "DATA/TEXT/"},
    {"DIR_CURSORS", 0, "DATA/GRAPHICS/CURSORS/"},
    {"DIR_DATAWORK", 18, "../DATA WORK/"},
    {"DIR_DW_INTERFACE", 19, "../DATA WORK/GRAPHICS/INTERFACE/"},
    {"DIR_DW_PARTICLES", 20, "../DATA WORK/GRAPHICS/PARTICLES/"},
    {"DIR_DW_SPRITES", 21, "../DATA WORK/GRAPHICS/SPRITES/"},
};
} // namespace

TDataFile::~TDataFile()
{
    CloseDataFile(*this);
}

// Inserts no separator, so the folder must bring its own slash. The folder is cut first, which
// keeps the subtraction from wrapping: "DATA/WORLD/" takes 11 characters and leaves 244 for the
// name. Longer input is cut without an error.
std::string JoinDataPath(std::string_view folder, std::string_view name)
{
    std::string path;
    path.reserve(kMaxDataPath);
    path.append(folder.substr(0, kMaxDataPath));
    path.append(name.substr(0, kMaxDataPath - path.size()));
    return path;
}

// Any file the handle still holds is closed first. `path` must not point into file.path, which is
// cleared before the text is copied.
int OpenDataFile(const char* path, TDataFile& file)
{
    CloseDataFileHandle(file);
    file.path.clear();
    if (!path)
        return Fail(file);
    file.path = path;
    return OpenDataFileCore(file);
}

int OpenDataFileInDir(TDataFile& file, std::string_view folder, std::string_view name)
{
    return OpenDataFile(JoinDataPath(folder, name).c_str(), file);
}

int OpenTerrainFile(TDataFile& file, std::string_view name)
{
    // The extension is added after the join, so even a name that was cut keeps it.
    return OpenDataFile((JoinDataPath("DATA/WORLD/TERRAIN/", name) + ".TRNF").c_str(), file);
}

int OpenDataFileForWrite(const char* path, TDataFile& file)
{
    CloseDataFileHandle(file);
    file.path.clear();
    if (!path)
        return Fail(file);
    file.path = path;
    file.usePack = 0;
    // Mode "wb" empties an existing file. Folders are created only after this first attempt fails,
    // followed by a single retry; a path without a slash has no folder to create and fails
    // directly.
    file.loose = Platform::OpenLooseFile(file.path, "wb");
    if (!file.loose)
    {
        size_t slash = file.path.find_last_of('/');
        if (slash != std::string::npos && Platform::MakeFolders(file.path.substr(0, slash)))
            file.loose = Platform::OpenLooseFile(file.path, "wb");
    }
    return file.loose ? 0 : Fail(file);
}

int OpenDataFileForWriteInDir(std::string_view folder, TDataFile& file, std::string_view name)
{
    return OpenDataFileForWrite(JoinDataPath(folder, name).c_str(), file);
}

int CreateTerrainFile(std::string_view name, TDataFile& file)
{
    return OpenDataFileForWrite((JoinDataPath("DATA/WORLD/TERRAIN/", name) + ".TRNF").c_str(), file);
}

// On failure the buffer may already hold part of the data, so its contents count only when 0 is
// returned.
int ReadDataFile(TDataFile& file, size_t n, void* buffer)
{
    if (file.loose)
        return std::fread(buffer, 1, n, file.loose) == n ? 0 : Fail(file);
    if (file.entry && g_pPackFile)
        return g_pPackFile->ReadEntry(*file.entry, n, buffer) == 0 ? 0 : Fail(file);
    return Fail(file);
}

int WriteDataFile(TDataFile& file, size_t n, const void* bytes)
{
    if (!file.loose || std::fwrite(bytes, 1, n, file.loose) != n)
        return Fail(file);
    return 0;
}

int WriteDataU32(TDataFile& file, uint32_t v)
{
    uint8_t b[4];
    WriteU32LE(b, v);
    return WriteDataFile(file, 4, b);
}

int WriteDataF32(TDataFile& file, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return WriteDataU32(file, bits);
}

int ReadDataU32(TDataFile& file, uint32_t& out)
{
    uint8_t b[4];
    if (ReadDataFile(file, 4, b) != 0)
        return 1;
    out = ReadU32LE(b);
    return 0;
}

int ReadDataF32(TDataFile& file, float& out)
{
    uint8_t b[4];
    if (ReadDataFile(file, 4, b) != 0)
        return 1;
    out = ReadF32LE(b);
    return 0;
}

int WriteDataText(TDataFile& file, const char* text)
{
    if (!text)
        return Fail(file);
    return WriteDataFile(file, std::char_traits<char>::length(text), text);
}

int WriteDataFormat(TDataFile& file, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Formatting uses up an argument list, so the measuring pass runs on a copy and the original
    // is left for the real pass.
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        va_end(args);
        return Fail(file);
    }
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is the string's own terminator slot: for "%d" with 1234 the length is 4, the
    // string holds 4 characters and vsnprintf is given room for 5.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return WriteDataFile(file, text.size(), text.data());
}

uint64_t GetDataFileSize(TDataFile& file)
{
    if (file.entry)
        return file.entry->size;
    if (!file.loose)
        return 0;
    // Measures by moving to the end, so calling this on a file being written sends the next write
    // back to the start. A failed ftell counts as size 0 and sets no error flag.
    std::fseek(file.loose, 0, SEEK_END);
    long size = std::ftell(file.loose);
    std::rewind(file.loose);
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

int SeekDataFile(TDataFile& file, uint64_t position)
{
    if (file.loose)
        return ::fseeko(file.loose, static_cast<off_t>(position), SEEK_SET) == 0 ? 0 : Fail(file);
    if (file.entry && g_pPackFile)
        return g_pPackFile->SeekEntry(*file.entry, position) == 0 ? 0 : Fail(file);
    return Fail(file);
}

uint64_t TellDataFile(TDataFile& file)
{
    if (file.loose)
    {
        off_t position = ::ftello(file.loose);
        return position < 0 ? 0 : static_cast<uint64_t>(position);
    }
    return file.entry ? file.entry->position : 0;
}

uint64_t DataFileBytesLeft(TDataFile& file)
{
    // The position must be taken before the size, because measuring a loose file rewinds it; it is
    // put back below. At position 40 of 100 bytes the result is 60, and a position past the end
    // gives 0 instead of wrapping.
    const uint64_t position = TellDataFile(file);
    const uint64_t size = GetDataFileSize(file);
    if (file.loose)
        ::fseeko(file.loose, static_cast<off_t>(position), SEEK_SET);
    return size > position ? size - position : 0;
}

int SkipDataFile(TDataFile& file, int64_t n)
{
    if (file.loose)
        return ::fseeko(file.loose, static_cast<off_t>(n), SEEK_CUR) == 0 ? 0 : Fail(file);
    if (file.entry)
    {
        // Signed arithmetic lets n be negative: from position 10, a skip of -20 gives -10 and is
        // refused instead of becoming a huge unsigned offset.
        int64_t target = static_cast<int64_t>(file.entry->position) + n;
        return target >= 0 ? SeekDataFile(file, static_cast<uint64_t>(target)) : Fail(file);
    }
    return Fail(file);
}

int RewindDataFile(TDataFile& file)
{
    return SeekDataFile(file, 0);
}

// Leaves error, usePack and looseFallback as they are, so they carry over to the next open.
void CloseDataFileHandle(TDataFile& file)
{
    if (file.loose)
        std::fclose(file.loose);
    file.loose = nullptr;
    if (file.entry && g_pPackFile)
        g_pPackFile->ReleaseEntry(*file.entry);
    file.entry = nullptr;
}

void CloseDataFile(TDataFile& file)
{
    CloseDataFileHandle(file);
    file.path.clear();
    file.path.shrink_to_fit();
}

bool LoadDataFile(const char* path, std::vector<uint8_t>& out)
{
    TDataFile file;
    if (OpenDataFile(path, file) != 0)
        return false;
    // An empty file succeeds without a read. If the read fails, `out` keeps the full size with
    // incomplete contents; if the open fails, it is untouched.
    out.resize(GetDataFileSize(file));
    return out.empty() || ReadDataFile(file, out.size(), out.data()) == 0;
}

bool DataFileExists(std::string_view folder, std::string_view name, bool usePack)
{
    std::string path = JoinDataPath(folder, name);
    // looseFallback plays no part here: a name found only on disk is reported as absent while the
    // pack is used, though a handle with that flag could open it.
    if (CPackFile* pack = OpenPack(); pack && usePack)
        return pack->FindPackFile(path) != nullptr;
    return Platform::LooseFileExists(path);
}

void ListDataFolder(std::string_view pattern, std::vector<std::string>& list)
{
    CPackFile* pack = OpenPack();
    if (pack)
    {
        size_t star = pattern.find('*');
        std::string_view suffix = star == std::string_view::npos ? std::string_view() : pattern.substr(star + 1);
        if (const TPackFolder* folder = pack->FindPackPath(pattern))
        {
            for (uint32_t i = 0; i < folder->fileCount; ++i)
            {
                std::string_view name = pack->Files()[folder->firstFile + i].name;
                // The length test comes first because the subtraction below would wrap for a name
                // shorter than the suffix.
                if (name.size() >= suffix.size() &&
                    ::strncasecmp(name.data() + name.size() - suffix.size(), suffix.data(), suffix.size()) == 0)
                    list.emplace_back(name);
            }
        }
    }
    for (const Platform::TFolderEntry& e : Platform::ListLooseFolder(pattern))
        if (!pack || !e.isFolder)
            list.push_back(e.name);
}

const char* FindDirAlias(std::string_view alias)
{
    // Comparing lengths first keeps "DIR_DATA" from matching "DIR_DATAWORK", and bounds the
    // comparison for a view that has no terminator.
    for (const TDirAlias& row : kDirAliases)
        if (std::char_traits<char>::length(row.alias) == alias.size() &&
            ::strncasecmp(row.alias, alias.data(), alias.size()) == 0)
            return row.path;
    return nullptr;
}

int OpenPackFile(std::string* error)
{
    // The object is kept when opening fails and is reused by the next call.
    if (!g_pPackFile)
        g_pPackFile = new CPackFile;
    int result = g_pPackFile->Open("DATA.PACK");
    if (result != 0 && error)
        *error = g_pPackFile->LastError();
    return result;
}
