// The goals page of the developer traces: the battle's goals with whether the battle has ended,
// and each side's score, printed down the left of the screen. It only reads the goals manager.
#pragma once

class CDebugDrawMgr;
class CGoalsMgr;

// Prints the goals page's lines from (30, 30), 15 pixels apart.
void DrawGoalsTrace(const CGoalsMgr& goals, CDebugDrawMgr& debug);
