// Fuzzes the projectile manager's saved-game section: any bytes as the saved game (its header,
// then the section), with one projectile type "A" on disk to read again. Every projectile kept
// has its type; the kept ones then fly and land without a world to strike.
#include "Base/Node.h"
#include "Game/ProjectileMgr.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteSavedGameInput("projectiles", data, size))
        return 0;
    static const bool typeWritten = []
    {
        std::error_code error;
        std::filesystem::create_directories(kProjectileFolder, error);
        FILE* f = std::fopen((std::string(kProjectileFolder) + "PROJ_A.DTB").c_str(), "wb");
        if (!f)
            return false;
        std::fputs("[ .PROJECTILE { .GRAV 9.81 .SPEED 300 } .FX { .END { .PSYS \"X\" } } ]\r\n", f);
        std::fclose(f);
        return true;
    }();
    if (!typeWritten)
        return 0;
    CSaveStream in;
    if (in.OpenRead("F.DAT") != 0)
        return 0;
    CProjectileMgr manager;
    manager.Load(in);
    for (const std::unique_ptr<TProjectile>& p : manager.Projectiles())
        if (!p->info || manager.FindProjInfo(p->info->name) != p->info)
            __builtin_trap();
    for (int tick = 0; tick < 3; ++tick)
        manager.Update();
    manager.UpdateVisuals(0.02f);
    return 0;
}
