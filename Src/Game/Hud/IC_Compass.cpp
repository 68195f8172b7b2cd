#include "Game/Hud/IC_Compass.h"

int32_t CIC_Compass::Init()
{
    return 0;
}
