#include "Game/Logistics/SupplyDisplay.h"

#include "Game/Logistics/SupplyNetwork.h"

void CSupplyDisplay::CreateRoadIcons(CSupplyNetwork& network)
{
    (void)network;
}

void CSupplyDisplay::UpdateRoadOverlay(CSupplyNetwork& network, bool force)
{
    (void)network;
    (void)force;
}

void CSupplyDisplay::UpdateTexture(CSupplyNetwork& network)
{
    (void)network;
}
