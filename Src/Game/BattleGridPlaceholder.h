// The battle grid's stand-in (`CBattleGridPlaceholder`) until the battles on the map's cells
// land: it takes the casualty reports of struck units (where, which side, from where the shot
// came, the share of the unit's men) and keeps the newest of them with a running count and
// total per side, so the battle rules that come later find what was reported.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// One casualty report.
struct TBattleReport
{
    TVec2 position;
    int32_t side = 0;
    TVec2 origin;
    float share = 0.0f; // casualties as a share of the unit's maximum men
};

class CBattleGridPlaceholder
{
public:
    static constexpr size_t kKeptReports = 64;

    // Records a report (the oldest kept one goes when the list is full).
    void AddCasualties(const TVec2& position, int32_t side, const TVec2& origin, float share);

    // The newest reports, oldest first.
    const std::deque<TBattleReport>& Reports() const { return m_reports; }
    uint32_t ReportCount() const { return m_count; }
    // The summed shares reported for side 0 or 1; 0 for any other side.
    float TotalShare(int32_t side) const { return side == 0 || side == 1 ? m_total[side] : 0.0f; }

private:
    std::deque<TBattleReport> m_reports;
    uint32_t m_count = 0;
    float m_total[2] = {0.0f, 0.0f};
};
