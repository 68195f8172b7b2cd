#include "Game/ProjectileMgr.h"

uint32_t CProjectileMgr::Fire(const TShotDesc& shot, CVisual* attachTo, const char* name)
{
    (void)attachTo;
    if (name == nullptr || name[0] == 0)
        return kRefused;
    ++shotsBySide[shot.side < 2 ? shot.side : 2];
    return m_nextId++;
}
