/*
 * Grants each battalion's supply request in full after a random delay, drawing on no stock and
 * treating all ground as equally well supplied. RequestSupplies queues, and ServeRequests writes
 * the delivery into the battalion and empties the queue.
 */
#include "Game/Logistics/SupplyNetworkPlaceholder.h"

#include "Base/Node.h"
#include "Base/Random.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"

#include <cstring>

float CSupplyNetwork::GetAccessibility(const TVec2& position, int32_t side) const
{
    (void)position;
    (void)side;
    return 1.0f;
}

void CSupplyNetwork::RequestSupplies(int32_t unitId, float amount, float now)
{
    m_requests.push_back({unitId, amount, now});
}

void CSupplyNetwork::ServeRequests()
{
    for (const TRequest& request : m_requests)
    {
        CEnt* entity = g_pNodeRegistry ? dynamic_cast<CEnt*>(g_pNodeRegistry->GetNode(request.unitId)) : nullptr;
        auto* unit = entity ? dynamic_cast<CGE_Battalion*>(entity->gameEntity.get()) : nullptr;
        if (!unit || unit->destroyed)
            continue;
        // Reseeded from the unit and the request's time, so every peer draws the same delay.
        uint32_t timeBits = 0;
        // The raw bits are copied because a cast would drop the fraction and give times 10.25 and
        // 10.75 the same seed.
        std::memcpy(&timeBits, &request.time, sizeof timeBits);
        SimRandom().Seed(static_cast<uint32_t>(request.unitId) * 2654435761u ^ timeBits);
        const float span = unit->deliveryDelayMax - unit->deliveryDelayMin;
        // Bounds of 2 and 6 with a draw of 0.5 give 4; without a positive span the minimum is used
        // and nothing is drawn.
        const float delay = unit->deliveryDelayMin + (span > 0.0f ? span * SimRandom().Next01() : 0.0f);
        unit->deliveryPending = 1;
        unit->deliveryAmount = request.amount;
        unit->deliveryTime = request.time + delay;
        ++m_served;
    }
    m_requests.clear();
}
