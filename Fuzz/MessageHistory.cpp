// Fuzzes the loading of a message history from a saved game: whatever the file holds, every text
// must come back terminated within its entry, and a refused load must leave the history alone.
#include "Game/MessageHistory.h"
#include "Game/SaveStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
// Runs in a folder of its own, where each input becomes SAVED_GAMES/H.DAT.
struct TFolder
{
    TFolder()
    {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("velmarra-fuzz-history-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "SAVED_GAMES");
        std::filesystem::current_path(p);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TFolder folder;
    FILE* f = std::fopen("SAVED_GAMES/H.DAT", "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CSaveStream in;
    if (in.OpenRead("H.DAT") != 0)
        return 0;
    CMessageHistory history;
    const bool loaded = history.Load(in) == 0;
    const char* const* ordered = history.GetOrdered();
    for (int i = 0; i < CMessageHistory::kEntries; ++i)
        if (std::strlen(ordered[i]) > CMessageHistory::kCapacity || (!loaded && ordered[i][0] != '\0'))
            std::abort();
    return 0;
}
