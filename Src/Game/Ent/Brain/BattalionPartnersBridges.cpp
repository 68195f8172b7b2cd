// The battalions' answers from the temporary bridges they build.
#include "Game/Ent/Brain/BattalionPartners.h"

int32_t CBattalionStandIns::BuildBridge(const TVec2& from, const TVec2& to)
{
    (void)from;
    (void)to;
    return m_nextBridge++;
}

void CBattalionStandIns::ReleaseBridge(int32_t bridge)
{
    (void)bridge;
}
