#include "Game/ShotRules.h"

#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"

float CShotRulesPlaceholder::ComputeShotCasualties(const CEnt& target, const TShotDesc& shot) const
{
    if (shot.weapon >= static_cast<uint32_t>(kWeaponCount))
        return 0.0f;
    const auto* battalion = dynamic_cast<const CGE_Battalion*>(target.gameEntity.get());
    const float resistance = battalion && battalion->arm ? battalion->arm->resistance : 0.0f;
    const float casualties = shot.strength * shot.effectiveness * g_dataTables.weapons[shot.weapon].power;
    return resistance > 0.0f ? casualties / resistance : casualties;
}

void CShotRulesPlaceholder::ShowLossMarker(const TLossMarker& marker)
{
    if (m_markers.size() == kKeptMarkers)
        m_markers.pop_front();
    m_markers.push_back(marker);
}
