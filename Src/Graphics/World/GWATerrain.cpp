#include "Graphics/World/GWATerrain.h"

#include "Graphics/World/GRWorld.h"

int CGWA_Terrain::Init()
{
    return JoinPasses({PASS_TERRAIN});
}

void CGWA_Terrain::Draw(int32_t /*pass*/)
{
    if (g_pGRWorld)
        g_pGRWorld->Device().DrawGroundRect(g_pGRWorld->Bounds(), 0.0f, kSnowColour);
}
