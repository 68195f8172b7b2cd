#include "Game/Hud/IC_Header.h"

int32_t CIC_Header::Init()
{
    return 0;
}
