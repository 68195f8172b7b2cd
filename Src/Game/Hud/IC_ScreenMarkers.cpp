#include "Game/Hud/IC_ScreenMarkers.h"

int32_t CIC_ScreenMarkers::Init()
{
    return 0;
}

void CIC_ScreenMarkers::AddMarker(int32_t type, int32_t battleId)
{
    (void)type;
    (void)battleId;
}

void CIC_ScreenMarkers::RemoveMarker(int32_t battleId)
{
    (void)battleId;
}

void CIC_ScreenMarkers::UpdateMarkers()
{
}

void CIC_ScreenMarkers::SetEnabled(bool enabled)
{
    m_enabled = enabled ? 1 : 0;
    UpdateMarkers();
}
