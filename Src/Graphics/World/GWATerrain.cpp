#include "Graphics/World/GWATerrain.h"

#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"

int CGWA_Terrain::Init()
{
    return JoinPasses({PASS_TERRAIN});
}

bool CGWA_Terrain::SimpleBranch() const
{
    return simpleTerrain || (g_pVisualizationMgr && g_pVisualizationMgr->reducedScene);
}

void CGWA_Terrain::Draw(int32_t /*pass*/)
{
    if (g_pGRWorld)
        g_pGRWorld->Device().DrawGroundRect(g_pGRWorld->Bounds(), 0.0f, kSnowColour);
}
