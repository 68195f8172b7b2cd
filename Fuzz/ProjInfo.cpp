// Fuzzes the projectile file reader: any bytes as the text of a PROJ_<name>.DTB file. A type it
// keeps has an effect script, and a speed and gravity that are numbers; one it refuses is not
// cached.
#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Game/ProjectileMgr.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDtbReader reader;
    if (reader.ParseText(std::string_view(reinterpret_cast<const char*>(data), size)) != 0 || !reader.Root())
        return 0;
    CProjectileMgr manager;
    const TNameKey name = MakeNameKey("FUZZ");
    const TProjInfo* info = manager.LoadProjInfoFrom(name, reader.Root(), "fuzz");
    if (manager.FindProjInfo(name) != info)
        __builtin_trap();
    if (info && (!info->fx || !std::isfinite(info->speed) || !std::isfinite(info->grav)))
        __builtin_trap();
    return 0;
}
