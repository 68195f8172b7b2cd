// Fuzzes the saved-game stream's header and typed reads on arbitrary file contents.
#include "Game/SaveStream.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
// Runs in a folder of its own, where each input becomes SAVED_GAMES/F.DAT.
struct TFolder
{
    TFolder()
    {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("velmarra-fuzz-save-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "SAVED_GAMES");
        std::filesystem::current_path(p);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TFolder folder;
    FILE* f = std::fopen("SAVED_GAMES/F.DAT", "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CSaveStream in;
    if (in.OpenRead("F.DAT") != 0)
        return 0;
    uint8_t block[64];
    char key[32];
    float v[3];
    for (int i = 0; i < 8 && !in.Failed(); ++i)
    {
        in.ReadU32();
        in.ReadU8();
        in.ReadVec3(v);
        std::unique_ptr<char[]> s = in.ReadOptString();
        in.ReadNameKey(key);
        in.ReadBlock(block, sizeof block);
    }
    return 0;
}
