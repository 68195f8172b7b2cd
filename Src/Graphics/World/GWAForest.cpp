#include "Graphics/World/GWAForest.h"

#include "Graphics/Visual/Visual.h"
#include "Graphics/World/VisualizationMgr.h"

int CGWA_Forest::Init()
{
    return JoinPasses({PASS_FOREST, PASS_SHADOW});
}

void CGWA_Forest::Draw(int32_t /*pass*/)
{
    if (g_pVisualizationMgr && g_pVisualizationMgr->reducedScene)
        return;
    ++drawnPasses;
}
