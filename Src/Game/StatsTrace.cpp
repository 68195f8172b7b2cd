/*
 * Draws a legend of the followed entities and below it two charts of the same samples, one for
 * values and one for brain states. DrawStatsTrace lays out the page from top to bottom, and
 * DrawStatsChart asks StatsChartScale for the range before it turns samples into pixels. An
 * entry's index picks its colour in the legend and in both charts, so a curve can be matched to
 * its name.
 */
#include "Game/StatsTrace.h"

#include "Base/NameKey.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/Brain/BattalionBrainState.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GoalsMgr.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr uint32_t kStatsTextColour = 0xFFFFFFFFu;
constexpr uint32_t kStatsFrameColour = 0xFF808080u;
constexpr uint32_t kStatsHourColour = 0xFFC0C0C0u;
constexpr int32_t kStatsChartGap = 40;
constexpr int32_t kStatsHourMark = 6;
constexpr float kStatsSecondsPerHour = 3600.0f;
// One colour per followed entity, in turn.
constexpr uint32_t kStatsEntryColours[] = {0xFFFF4040u, 0xFF40FF40u, 0xFF4080FFu, 0xFFFFFF40u, 0xFFFF40FFu,
                                           0xFF40FFFFu, 0xFFFFA040u, 0xFFA0A0FFu, 0xFFFFFFFFu, 0xFF80FF80u,
                                           0xFFFF8080u, 0xFF8080FFu, 0xFFC0FF40u, 0xFFFF40A0u};
constexpr size_t kStatsEntryColourCount = sizeof kStatsEntryColours / sizeof kStatsEntryColours[0];

float StatsSampleValue(const TStatsEntry::TSample& sample, bool states)
{
    return states ? static_cast<float>(sample.state) : sample.value;
}

// A linear search by id; null when the entity is no longer in the list, which the legend shows as
// "?".
const CEnt* StatsEntityWithId(const std::list<std::unique_ptr<CEnt>>& entities, int32_t id)
{
    for (const auto& entity : entities)
        if (entity && entity->Id() == id)
            return entity.get();
    return nullptr;
}

// One chart with its top-left corner at (x, top).
void DrawStatsChart(CDebugDrawMgr& debug, const std::vector<TStatsEntry>& entries, bool states, const char* name,
                    int32_t x, int32_t top)
{
    const TStatsChartScale scale = StatsChartScale(entries, states);
    // The longest entry sets the width, as each sample takes one pixel column.
    size_t width = 0;
    for (const TStatsEntry& entry : entries)
        width = std::max(width, entry.samples.size());
    debug.DebugText(x, top, kStatsTextColour, "%s [max. %.2f] [time subdiv %.1f min]", name,
                    static_cast<double>(scale.maximum), static_cast<double>(scale.minutesPerSample));
    // With two entries the first chart has top 75, so its frame runs from row 94 to row 194.
    const int32_t chartTop = top + kStatsTraceLine + 4;
    const int32_t bottom = chartTop + kStatsChartHeight;
    const int32_t right = x + static_cast<int32_t>(std::max<size_t>(width, 1));
    debug.AddDebugRectOutline2D(x, chartTop, right - x + 1, kStatsChartHeight + 1, kStatsFrameColour);
    // Screen rows grow downwards, so values are taken off the bottom row: with a maximum of 4, a
    // value of 1 lies 25 pixels above it. The maximum is at least 1, so the division is sound.
    const auto rowOf = [&](float value)
    { return bottom - static_cast<int32_t>(std::lround(value / scale.maximum * kStatsChartHeight)); };
    // The hours along the bottom, from the longest entry's samples.
    for (const TStatsEntry& entry : entries)
    {
        // Only the first entry of full width gives the marks; the break below stops a second one
        // from drawing over them.
        if (entry.samples.size() != width)
            continue;
        for (size_t i = 1; i < entry.samples.size(); ++i)
        {
            // A mark falls on the first sample of a new hour: game times 3590 and 3610 give hours
            // 0 and 1, so the second is marked "1h".
            const float hour = std::floor(entry.samples[i].gameTime / kStatsSecondsPerHour);
            if (hour == std::floor(entry.samples[i - 1].gameTime / kStatsSecondsPerHour))
                continue;
            const int32_t at = x + static_cast<int32_t>(i);
            debug.AddDebugLine2D(at, bottom, at, bottom + kStatsHourMark, kStatsHourColour);
            debug.DebugText(at, bottom + kStatsHourMark, kStatsHourColour, "%.0fh", static_cast<double>(hour));
        }
        break;
    }
    for (size_t e = 0; e < entries.size(); ++e)
    {
        const std::vector<TStatsEntry::TSample>& samples = entries[e].samples;
        const uint32_t colour = kStatsEntryColours[e % kStatsEntryColourCount];
        // Starts at the second sample, since each line joins a sample to the one before; an entry
        // with a single sample draws nothing.
        for (size_t i = 1; i < samples.size(); ++i)
        {
            const int32_t x0 = x + static_cast<int32_t>(i - 1), x1 = x + static_cast<int32_t>(i);
            debug.AddDebugLine2D(x0, rowOf(StatsSampleValue(samples[i - 1], states)), x1,
                                 rowOf(StatsSampleValue(samples[i], states)), colour);
            // The name is written one text line above the curve, at the first sample in the new
            // state.
            if (states && samples[i].state != samples[i - 1].state)
                debug.DebugText(x1, rowOf(StatsSampleValue(samples[i], states)) - kStatsTraceLine, colour, "%s",
                                BattalionStateName(samples[i].state));
        }
    }
}
} // namespace

TStatsChartScale StatsChartScale(const std::vector<TStatsEntry>& entries, bool states)
{
    TStatsChartScale scale;
    scale.maximum = 1.0f;
    for (const TStatsEntry& entry : entries)
    {
        for (const TStatsEntry::TSample& sample : entry.samples)
            scale.maximum = std::max(scale.maximum, StatsSampleValue(sample, states));
        // The first entry with a time span sets the step, as an average over its gaps: three
        // samples at 0, 60 and 120 seconds give 120 / 2 / 60 = 1 minute.
        if (scale.minutesPerSample == 0.0f && entry.samples.size() >= 2)
            scale.minutesPerSample = (entry.samples.back().gameTime - entry.samples.front().gameTime) /
                                     static_cast<float>(entry.samples.size() - 1) / 60.0f;
    }
    return scale;
}

void DrawStatsTrace(const CGoalsMgr& goals, const std::list<std::unique_ptr<CEnt>>& entities, CDebugDrawMgr& debug)
{
    const std::vector<TStatsEntry>& entries = goals.Stats();
    int32_t y = kStatsTraceTop;
    if (entries.empty())
    {
        debug.DebugText(kStatsTraceX, y, kStatsTextColour, "No ents specified for gather stats");
        return;
    }
    for (size_t e = 0; e < entries.size(); ++e)
    {
        const CEnt* entity = StatsEntityWithId(entities, entries[e].entityId);
        debug.DebugText(kStatsTraceX, y, kStatsEntryColours[e % kStatsEntryColourCount], "%s (%s)",
                        entity ? entity->name.c_str() : "?", NameKeyText(UnitTypeName(entries[e].arm)).c_str());
        y += kStatsTraceLine;
    }
    y += kStatsTraceLine;
    DrawStatsChart(debug, entries, false, "Value", kStatsTraceX, y);
    // Steps over the first chart's title and height and leaves a gap for its hour marks and their
    // labels: from 75 the second chart starts at 230.
    y += kStatsTraceLine + kStatsChartHeight + kStatsChartGap;
    DrawStatsChart(debug, entries, true, "State", kStatsTraceX, y);
}
