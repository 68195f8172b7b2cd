#include "Game/ShotRules.h"

#include "Game/ProjectileMgr.h"

float CWorldShotRules::ComputeShotCasualties(const CEnt& target, const TShotDesc& shot) const
{
    return ::ComputeShotCasualties(shot, target);
}

void CWorldShotRules::ShowLossMarker(const TLossMarker& marker)
{
    m_projectiles.AddFloatingText(marker.position, marker.count, marker.kind);
}
