/*
 * Prints the goals manager's state as six text lines, stepping one y position down the screen from
 * the heading to the last score. It works from the manager's public fields and Score(), so the
 * totals shown are those the manager holds at the moment of the call.
 */
#include "Game/GoalsTrace.h"

#include "DevTools/DebugDrawMgr.h"
#include "Game/GoalsMgr.h"

#include <cstdio>

namespace
{
constexpr int32_t kGoalsTraceX = 30;
constexpr int32_t kGoalsTraceTop = 30;
constexpr int32_t kGoalsTraceLine = 15;
constexpr uint32_t kGoalsTraceColour = 0xFFFFFFFFu;
} // namespace

void DrawGoalsTrace(const CGoalsMgr& goals, CDebugDrawMgr& debug)
{
    // One flag serves both goal lines: it tells that the battle is over, not which goal ended it.
    const char* accomplished = goals.ended ? "TRUE" : "FALSE";
    char endDate[32];
    std::snprintf(endDate, sizeof endDate, "%02d/%02d/%4d", static_cast<int>(goals.endDate.month),
                  static_cast<int>(goals.endDate.day), static_cast<int>(goals.endDate.year));
    int32_t y = kGoalsTraceTop;
    debug.DebugText(kGoalsTraceX, y, kGoalsTraceColour, "BATTLE GOALS:");
    y += kGoalsTraceLine;
    debug.DebugText(kGoalsTraceX, y, kGoalsTraceColour, "    -1 - ANNIHILATION  (Accomplished: *%s* )", accomplished);
    y += kGoalsTraceLine;
    debug.DebugText(kGoalsTraceX, y, kGoalsTraceColour,
                    "    -1 - POINTS: %0.2f points before %s ( Accomplished: *%s* )",
                    static_cast<double>(goals.objectivePoints), endDate, accomplished);
    y += kGoalsTraceLine;
    debug.DebugText(kGoalsTraceX, y, kGoalsTraceColour, "FACTION SCORE:");
    y += kGoalsTraceLine;
    // The cast drops the fraction towards zero, so a total of 12.9 prints as 12 and -0.5 as 0.
    debug.DebugText(kGoalsTraceX, y, kGoalsTraceColour, "    ALLIES - %i",
                    static_cast<int>(goals.Score().sides[SIDE_ALLIES].totalScore));
    y += kGoalsTraceLine;
    debug.DebugText(kGoalsTraceX, y, kGoalsTraceColour, "    AXIS - %i",
                    static_cast<int>(goals.Score().sides[SIDE_AXIS].totalScore));
}
