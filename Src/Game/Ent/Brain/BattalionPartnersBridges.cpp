// The battalions' answers from the temporary bridges they build: the world's bridge manager
// builds and removes them; without a running world nothing is built.
#include "Game/Ent/Brain/BR_Structure.h"
#include "Game/Ent/Brain/BattalionPartners.h"
#include "Game/GameWorld.h"

int32_t CBattalionPartners::BuildBridge(const TVec2& from, const TVec2& to)
{
    if (!g_pGameWorld || !g_pGameWorld->tempBridges)
        return -1;
    const int32_t slot = g_pGameWorld->tempBridges->BuildTemporaryBridge(-1, from.x, from.y, to.x, to.y);
    if (slot >= 0)
        ++StructureTally().tempBridgesLaid;
    return slot;
}

void CBattalionPartners::ReleaseBridge(int32_t bridge)
{
    if (g_pGameWorld && g_pGameWorld->tempBridges)
        g_pGameWorld->tempBridges->RemoveTemporaryBridge(bridge);
}
