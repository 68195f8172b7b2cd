// The shipped aspect files for the games the tests start: copied from the source tree's data
// into DATA/SCRIPTS/ASPECTS/ under the working folder, where a game without a pack reads them.
#pragma once

#include "BattleFiles.h"
#include "Graphics/World/Aspect.h"

#include <string>

namespace TestSupport
{
// Copies the three aspect files; false when one cannot be copied.
inline bool WriteShippedAspects()
{
    for (const char* file : kAspectFiles)
        if (!CopyShippedFile(std::string(kAspectFolder) + file))
            return false;
    return true;
}
} // namespace TestSupport
