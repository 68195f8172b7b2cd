#include "Game/Ent/GE_SupplyHolder.h"

void CGE_SupplyHolder::AddDelivery(uint8_t counted, float amount)
{
    (void)counted;
    (void)amount;
}

float CGE_SupplyHolder::AverageAll() const
{
    return 0.0f;
}

float CGE_SupplyHolder::AverageCounted() const
{
    return 0.0f;
}

void CGE_SupplyHolder::ExpireDeliveries(float now)
{
    (void)now;
}

bool CGE_SupplyHolder::ReachesBaseCity(int32_t side) const
{
    (void)side;
    return false;
}

void CGE_SupplyHolder::CheckBlocked()
{
}
