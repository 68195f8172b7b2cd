#include "Game/Logistics/SupplyNetwork.h"

#include "Base/Node.h"
#include "Base/Random.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/SaveStream.h"

#include <cstring>

CSupplyNetwork::CSupplyNetwork() = default;
CSupplyNetwork::~CSupplyNetwork() = default;

void CSupplyNetwork::SetupGrid(const TSupplyContext& context, const TRectF& mapRect)
{
    m_context = context;
    grid.Setup(mapRect, context.playingArea);
}

void CSupplyNetwork::Init()
{
}

void CSupplyNetwork::GenerateSupplies()
{
}

void CSupplyNetwork::SpreadSupplyAlongRoads()
{
}

void CSupplyNetwork::Request(CEnt* requester, float amount, float priority)
{
    m_requests.push_back({requester, amount, priority});
}

float CSupplyNetwork::GetAccessibility(int32_t side, float x, float y) const
{
    return grid.GetAccessibility(side, x, y);
}

void CSupplyNetwork::StampSegment(const TRoadEdge& edge, bool initial)
{
    if (m_context.roads)
        grid.StampSegment(*m_context.roads, edge, initial);
}

void CSupplyNetwork::Save(CSaveStream& stream) const
{
    grid.Save(stream);
}

int32_t CSupplyNetwork::Load(CSaveStream& stream, const TSupplyContext& context, const TRectF& mapRect)
{
    SetupGrid(context, mapRect);
    return grid.Load(stream, context.roads);
}

float CSupplyNetwork::GetAccessibility(const TVec2& position, int32_t side) const
{
    (void)position;
    (void)side;
    return 1.0f;
}

void CSupplyNetwork::RequestSupplies(int32_t unitId, float amount, float now)
{
    m_legacy.push_back({unitId, amount, now});
}

void CSupplyNetwork::ServeRequests()
{
    m_requests.clear();
    for (const TLegacyRequest& request : m_legacy)
    {
        CEnt* entity = g_pNodeRegistry ? dynamic_cast<CEnt*>(g_pNodeRegistry->GetNode(request.unitId)) : nullptr;
        auto* unit = entity ? dynamic_cast<CGE_Battalion*>(entity->gameEntity.get()) : nullptr;
        if (!unit || unit->destroyed)
            continue;
        // Reseeded from the unit and the request's time, so every peer draws the same delay.
        uint32_t timeBits = 0;
        std::memcpy(&timeBits, &request.time, sizeof timeBits);
        SimRandom().Seed(static_cast<uint32_t>(request.unitId) * 2654435761u ^ timeBits);
        const float span = unit->deliveryDelayMax - unit->deliveryDelayMin;
        const float delay = unit->deliveryDelayMin + (span > 0.0f ? span * SimRandom().Next01() : 0.0f);
        unit->deliveryPending = 1;
        unit->deliveryAmount = request.amount;
        unit->deliveryTime = request.time + delay;
        ++m_served;
    }
    m_legacy.clear();
}
