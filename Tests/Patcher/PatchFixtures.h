// Fixtures of the patcher's tests: patch archives laid out byte by byte (so a test can damage any
// field), packs made by the game's pack writer or from explicit tables (empty folders, parent
// cycles), installations in temporary folders with an install key of their own, and snapshots of
// a folder's files for "nothing changed" checks.
#pragma once

#include "Base/LittleEndian.h"
#include "Base/PackFile.h"
#include "Base/PackFormat.h"
#include "Base/PackWriter.h"
#include "Platform/InstallKey.h"
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace PatchFixtures
{
struct TArchiveFile
{
    std::string path;
    std::string bytes; // pack files as they read back: the archive stores them scrambled
};

// The bytes of a patcher file: `image` (standing for the program), then the archive and its trailer.
inline std::string MakeArchive(const std::string& version, const std::vector<TArchiveFile>& loose,
                               const std::vector<TArchiveFile>& pack, const std::string& image = "program image")
{
    const uint32_t h = static_cast<uint32_t>(image.size());
    const size_t count = loose.size() + pack.size();
    std::string header("TXRV", 4);
    AppendU32LE(header, 1);
    AppendU32LE(header, static_cast<uint32_t>(count));
    AppendU32LE(header, static_cast<uint32_t>(loose.size()));
    std::string text = version;
    text.resize(64, '\0');
    header += text;
    std::string directory, data;
    uint32_t offset = static_cast<uint32_t>(80 + 268 * count);
    for (size_t i = 0; i < count; ++i)
    {
        const bool isLoose = i < loose.size();
        const TArchiveFile& file = isLoose ? loose[i] : pack[i - loose.size()];
        std::string path = file.path;
        path.resize(256, '\0');
        directory += path;
        AppendU32LE(directory, offset);
        AppendU32LE(directory, static_cast<uint32_t>(file.bytes.size()));
        directory += std::string(1, isLoose ? '\0' : '\1') + std::string(3, '\0');
        std::string stored = file.bytes;
        if (!isLoose)
            PackFormat::Scramble(reinterpret_cast<uint8_t*>(stored.data()), stored.size(), 0);
        data += stored;
        offset += static_cast<uint32_t>(file.bytes.size());
    }
    std::string out = image + header + directory + data;
    AppendU32LE(out, h);
    return out;
}

// Offsets of fields in a MakeArchive result whose image was `imageSize` bytes long.
inline size_t EntryField(size_t imageSize, size_t entry, size_t field)
{
    return imageSize + 80 + 268 * entry + field;
}

inline void PutU32(std::string& bytes, size_t at, uint32_t value)
{
    WriteU32LE(reinterpret_cast<uint8_t*>(bytes.data() + at), value);
}

// A pack laid out from explicit tables; file bytes are given as they read back.
struct TRawFolder
{
    std::string name;
    uint32_t firstSubfolder = 0, subfolderCount = 0, firstFile = 0, fileCount = 0;
    uint32_t parent = PackFormat::kNoParent;
};
struct TRawFile
{
    std::string name;
    std::string bytes;
    uint32_t folder = 0;
};
inline std::string MakeRawPack(const std::vector<TRawFolder>& folders, const std::vector<TRawFile>& files)
{
    std::string names, folderTable, fileTable, data;
    for (const TRawFolder& f : folders)
    {
        AppendU32LE(folderTable, static_cast<uint32_t>(names.size()));
        names += f.name + '\0';
        for (uint32_t v : {f.firstSubfolder, f.subfolderCount, f.firstFile, f.fileCount, f.parent})
            AppendU32LE(folderTable, v);
    }
    for (const TRawFile& f : files)
    {
        AppendU32LE(fileTable, static_cast<uint32_t>(names.size()));
        names += f.name + '\0';
        AppendU32LE(fileTable, static_cast<uint32_t>(data.size()));
        AppendU32LE(fileTable, static_cast<uint32_t>(f.bytes.size()));
        AppendU32LE(fileTable, f.folder);
        std::string stored = f.bytes;
        PackFormat::Scramble(reinterpret_cast<uint8_t*>(stored.data()), stored.size(), 0);
        data += stored;
    }
    std::string out("KXRV", 4);
    AppendU32LE(out, 1);
    AppendU32LE(out, static_cast<uint32_t>(names.size()));
    AppendU32LE(out, static_cast<uint32_t>(folders.size()));
    AppendU32LE(out, static_cast<uint32_t>(files.size()));
    return out + names + folderTable + fileTable + data;
}

// Every file below `folder` (relative path -> bytes), for comparing a folder before and after.
inline std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).generic_string()] =
                TestSupport::ReadFile(entry.path().string());
    return files;
}

// A pack entry's bytes as the game reads them; "<missing>" when the pack lacks the path.
inline std::string ReadPackEntry(CPackFile& pack, const std::string& path)
{
    TPackFileEntry* entry = pack.FindPackFile(path);
    if (!entry)
        return "<missing>";
    std::string bytes(entry->size, '\0');
    pack.AcquireEntry(*entry);
    const int failed = pack.ReadEntry(*entry, bytes.size(), bytes.data());
    pack.ReleaseEntry(*entry);
    return failed ? "<unreadable>" : bytes;
}

// An installed game in a temporary folder: DATA.PACK, the game program "velmarra", an install
// key of its own at version "1.0", and the patcher file "Patcher" with "PatchFileInTest" beside.
class CInstallation
{
public:
    CInstallation()
    {
        m_keyPath = m_scratch.Path() + "/install-key";
        ::setenv("VELMARRA_INSTALL_KEY", m_keyPath.c_str(), 1);
        std::filesystem::create_directories(Folder());
        SetKey(Folder(), "1.0");
    }

    std::string Folder() const { return m_scratch.Path() + "/game"; }
    std::string PatcherPath() const { return m_scratch.Path() + "/Patcher"; }
    std::string PatchPath() const { return m_scratch.Path() + "/PatchFileInTest"; }
    std::string PackPath() const { return Folder() + "/DATA.PACK"; }
    const std::string& KeyPath() const { return m_keyPath; }

    void SetKey(const std::string& installPath, const std::string& version) const
    {
        std::filesystem::remove(m_keyPath);
        Platform::CInstallKey key;
        key.Create("SOFTWARE\\Quenvar\\Velmarra");
        key.Set("Install Path", installPath);
        key.Set("Version", version);
    }
    std::string KeyVersion() const
    {
        Platform::CInstallKey key;
        return key.Open("SOFTWARE\\Quenvar\\Velmarra") ? key.Get("Version").value_or("<none>") : "<no key>";
    }

    // Writes DATA.PACK with the game's pack writer; paths below DATA/.
    void WritePack(const std::map<std::string, std::string>& files) const
    {
        CPackWriter writer;
        for (const auto& [path, bytes] : files)
            writer.AddFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        std::string error;
        if (!writer.Write(PackPath(), &error))
            throw std::runtime_error(error);
    }
    void WriteFile(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = std::filesystem::path(Folder()) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void WritePatch(const std::string& bytes) const
    {
        std::FILE* f = std::fopen(PatchPath().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // A small game: three folders with files, the program, and a patch to "1.1".
    void WriteStandardGame() const
    {
        WritePack(StandardPack());
        WriteFile("velmarra", "old program");
    }
    static std::map<std::string, std::string> StandardPack()
    {
        return {{"INTERFACE/TranslatedStrings.CSV", "old strings"},
                {"INTERFACE/ITF_MENU.DTB", "menu screen"},
                {"SETUP/Setup.DTB", "setup"},
                {"WORLD/01_First.bat", "first battle"},
                {"WORLD/02_Second.bat", "second battle"}};
    }

    std::map<std::string, std::string> Files() const { return Snapshot(Folder()); }

private:
    TestSupport::CTempFolder m_scratch;
    std::string m_keyPath;
};
} // namespace PatchFixtures
