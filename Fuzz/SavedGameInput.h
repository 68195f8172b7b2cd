// The saved-game fuzz targets' input as a saved game: the target runs in a temporary folder of
// its own (made on the first input, named by the target and the process), and each input is
// written there as SAVED_GAMES/F.DAT for CSaveStream::OpenRead("F.DAT").
#pragma once

#include "Game/SaveStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

// Writes the input as SAVED_GAMES/F.DAT of the target's folder; false when it cannot.
inline bool WriteSavedGameInput(const char* target, const uint8_t* data, size_t size)
{
    static const bool ready = [target]
    {
        const std::filesystem::path p = std::filesystem::temp_directory_path() /
                                        ("velmarra-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::create_directories(p / "SAVED_GAMES", error);
        std::filesystem::current_path(p, error);
        return !error;
    }();
    FILE* f = ready ? std::fopen("SAVED_GAMES/F.DAT", "wb") : nullptr;
    if (!f)
        return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

// Writes the input as the saved game F.DAT and opens `in` on it; false when either fails.
inline bool OpenSavedGameInput(const char* target, const uint8_t* data, size_t size, CSaveStream& in)
{
    return WriteSavedGameInput(target, data, size) && in.OpenRead("F.DAT") == 0;
}
