#include "Game/Hud/IC_GlobalKeys.h"

int32_t CIC_GlobalKeys::Init()
{
    return 0;
}
