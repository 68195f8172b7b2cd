#include "Graphics/World/GWAWeather.h"

#include "Graphics/Visual/Visual.h"
#include "Graphics/World/VisualizationMgr.h"

int CGWA_Weather::Init()
{
    return JoinPasses({PASS_WEATHER});
}

void CGWA_Weather::Draw(int32_t /*pass*/)
{
    if (g_pVisualizationMgr && !g_pVisualizationMgr->showWeather)
        return;
    ++drawnPasses;
}
