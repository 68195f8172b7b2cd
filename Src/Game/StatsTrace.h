// The statistics page of the developer traces: the entities the battle file follows, each as its
// name and arm, and two charts of their samples over game time, one of the sampled value and one
// of the brain's state, one pixel a sample, with a mark at every whole hour and, on the state
// chart, the state's name where an entity's state changes. It only reads the goals manager and
// the entities.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CDebugDrawMgr;
class CEnt;
class CGoalsMgr;
struct TStatsEntry;

// Where the page starts, its line step, and the charts' size.
inline constexpr int32_t kStatsTraceX = 30;
inline constexpr int32_t kStatsTraceTop = 30;
inline constexpr int32_t kStatsTraceLine = 15;
inline constexpr int32_t kStatsChartHeight = 100;

// One chart's scale: its highest value, and the minutes between two samples.
struct TStatsChartScale
{
    float maximum = 0.0f;
    float minutesPerSample = 0.0f;
};
// The scale of a chart of the entries' values (`states`: their brain states); the highest value
// is at least 1 so that an all-zero chart still has one.
TStatsChartScale StatsChartScale(const std::vector<TStatsEntry>& entries, bool states);

void DrawStatsTrace(const CGoalsMgr& goals, const std::list<std::unique_ptr<CEnt>>& entities, CDebugDrawMgr& debug);
