#include "Game/Hud/IC_MiniMap.h"

int32_t CIC_MiniMap::Init()
{
    return 0;
}
