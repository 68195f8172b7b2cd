#include "Graphics/World/TerrainHeights.h"

const CTerrainHeights* g_pTerrainHeights = nullptr;

uint16_t TerrainMetresToCode(float metres)
{
    const float code = (metres + 300.0f) / 12300.0f * 65536.0f;
    if (!(code > 0.0f))
        return 0;
    if (code >= 65535.0f)
        return 65535;
    return static_cast<uint16_t>(code);
}
