/*
 * Passes casualty questions to the shared computation, noting each result in the history when
 * there is one, and loss markers to the projectile manager.
 */
#include "Game/ShotRules.h"

#include "Game/DesyncHistory.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/ProjectileMgr.h"

#include <algorithm>

float CWorldShotRules::ComputeShotCasualties(const CEnt& target, const TShotDesc& shot) const
{
    // The leading :: picks the free function; without it the name would mean this method.
    const float casualties = ::ComputeShotCasualties(shot, target);
    if (m_history)
    {
        const auto* battalion = BattalionRules(target.gameEntity.get());
        const uint32_t men = battalion ? static_cast<uint32_t>(std::max(battalion->men, 0)) : 0;
        m_history->Record(m_tick ? *m_tick : 0, target.Id(), target.name, casualties, shot.effectiveness, men);
    }
    return casualties;
}

void CWorldShotRules::ShowLossMarker(const TLossMarker& marker)
{
    m_projectiles.AddFloatingText(marker.position, marker.count, marker.kind);
}
