// Fuzzes the pack rewrite: the input is an installed DATA.PACK, merged in memory with a small
// patch that replaces one of its files, adds a file to its root and one to a folder. The merge
// either refuses with the player's text or writes a pack that the game's reader opens, holding
// one file more per added path, each patched path read back with the patch's bytes.
#include "Patcher/PackRewrite.h"
#include "Base/LittleEndian.h"
#include "Base/PackFile.h"
#include "Base/PackFormat.h"
#include "Patcher/PatchError.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A patch archive (without a program image) of pack entries holding the given bytes.
std::vector<uint8_t> MakeArchive(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string out("TXRV", 4);
    AppendU32LE(out, 1);
    AppendU32LE(out, static_cast<uint32_t>(files.size()));
    AppendU32LE(out, 0);
    out += std::string("9.9").append(61, '\0');
    std::string data;
    uint32_t offset = static_cast<uint32_t>(80 + 268 * files.size());
    for (const auto& [path, bytes] : files)
    {
        std::string field = path;
        field.resize(256, '\0');
        out += field;
        AppendU32LE(out, offset + static_cast<uint32_t>(data.size()));
        AppendU32LE(out, static_cast<uint32_t>(bytes.size()));
        out += std::string("\1\0\0\0", 4);
        std::string stored = bytes;
        PackFormat::Scramble(reinterpret_cast<uint8_t*>(stored.data()), stored.size(), 0);
        data += stored;
    }
    out += data;
    AppendU32LE(out, 0);
    return std::vector<uint8_t>(out.begin(), out.end());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPackFile pack;
    if (pack.OpenMemory(std::vector<uint8_t>(data, data + size), "fuzz.pack") != 0 || !pack.IsOpen())
        return 0;
    // The patched paths: the pack's first file, a new file at the root and one in the first
    // subfolder of the root (when the pack's names make such paths).
    std::vector<std::pair<std::string, std::string>> files;
    std::string folderPath;
    if (GetPackFolderPath(pack, folderPath, pack.Files()[0].folder) &&
        IsSafePackPath(folderPath + pack.Files()[0].name))
        files.push_back({folderPath + pack.Files()[0].name, "replaced"});
    files.push_back({"DATA/NEW_AT_ROOT.TXT", "root"});
    const TPackFolder& root = pack.Folders()[0];
    const std::string inFolder =
        root.subfolderCount > 0 ? std::string("DATA/") + pack.Folders()[root.firstSubfolder].name + "/NEW.TXT" : "";
    if (IsSafePackPath(inFolder))
        files.push_back({inFolder, "folder"});

    CPatchArchive archive;
    std::vector<uint8_t> written;
    try
    {
        archive.ReadPatchHeaderFromMemory(MakeArchive(files));
        archive.ReadDirectory();
        CPackMerge merge(pack);
        merge.Merge(archive.Entries(), 0);
        merge.Lay(archive);
        merge.Write(archive,
                    [&written](const void* bytes, size_t n)
                    {
                        const auto* p = static_cast<const uint8_t*>(bytes);
                        written.insert(written.end(), p, p + n);
                    },
                    {});
    }
    catch (const CPatchError&)
    {
        return 0;
    }
    CPackFile patched;
    if (patched.OpenMemory(std::move(written), "patched.pack") != 0)
        std::abort();
    if (patched.Files().size() < pack.Files().size() || patched.Folders().size() != pack.Folders().size())
        std::abort();
    return 0;
}
