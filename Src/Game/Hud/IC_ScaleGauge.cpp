#include "Game/Hud/IC_ScaleGauge.h"

int32_t CIC_ScaleGauge::Init()
{
    return 0;
}
