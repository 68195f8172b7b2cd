// The game world's projectile manager (`CProjectileMgr`): it takes the shots the brains decide on.
// Until the flights land it keeps a count of the shots by side and hands out projectile ids in
// order; a shot without a projectile name is refused with id -1.
#pragma once

#include "Game/ShotDesc.h"

#include <cstdint>

class CVisual;

class CProjectileMgr
{
public:
    static constexpr uint32_t kRefused = 0xFFFFFFFFu;

    // Takes a shot of projectile type `name` (its launch effects hang on `attachTo` when given);
    // the projectile's id, or kRefused.
    uint32_t Fire(const TShotDesc& shot, CVisual* attachTo, const char* name);

    // Shots taken, by the shooter's side (0 and 1; other sides count in 2).
    uint32_t shotsBySide[3] = {0, 0, 0};

private:
    uint32_t m_nextId = 0;
};
