#include "Game/Hud/IC_InGameChat.h"

int32_t CIC_InGameChat::Init()
{
    return 0;
}
