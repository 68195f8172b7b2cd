// The shipped aspect files for the games the tests start: copied from the source tree's data
// into DATA/SCRIPTS/ASPECTS/ under the working folder, where a game without a pack reads them.
#pragma once

#include "Graphics/World/Aspect.h"
#include "TestSupport.h"

#include <filesystem>
#include <system_error>

namespace TestSupport
{
// Copies the three aspect files; false when one cannot be copied.
inline bool WriteShippedAspects()
{
    std::error_code error;
    std::filesystem::create_directories(kAspectFolder, error);
    for (const char* file : kAspectFiles)
    {
        const std::filesystem::path from = SourceDir() + "/Data/" + kAspectFolder + file;
        std::filesystem::copy_file(from, std::string(kAspectFolder) + file,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            return false;
    }
    return true;
}
} // namespace TestSupport
