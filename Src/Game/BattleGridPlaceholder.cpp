/*
 * Keeps a sliding window of the newest 64 reports; the count also includes those already dropped
 * from it.
 */
#include "Game/BattleGridPlaceholder.h"

void CBattleGridPlaceholder::AddCasualties(const TVec2& position, int32_t side, const TVec2& origin, float share)
{
    if (m_reports.size() == kKeptReports)
        m_reports.pop_front();
    m_reports.push_back({position, side, origin, share});
    ++m_count;
    if (side == 0 || side == 1)
        m_total[side] += share;
}
