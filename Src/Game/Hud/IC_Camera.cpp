#include "Game/Hud/IC_Camera.h"

int32_t CIC_Camera::Init()
{
    return 0;
}
