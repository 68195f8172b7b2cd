#include "Game/GameSpeedPlaceholder.h"

#include "Game/Order.h"

void CGameSpeedPlaceholder::ChangeZoom(uint32_t mode)
{
    if (mode == TIMEZOOM_DECREASE && m_level > 0)
        --m_level;
    else if (mode == TIMEZOOM_INCREASE && m_level + 1 < kLevelCount)
        ++m_level;
    else if (mode == TIMEZOOM_RESET)
        m_level = kStartLevel;
}

void CGameSpeedPlaceholder::StartBreak(int32_t slot)
{
    (void)slot;
    ++m_breaks;
}
