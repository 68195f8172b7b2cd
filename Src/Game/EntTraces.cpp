#include "Game/EntTraces.h"

#include "Base/Maths.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/Ent/Motor.h"
#include "Game/Ent/Vision.h"

#include <cstdarg>
#include <cstdio>

namespace
{
constexpr int32_t kEntTraceLine = 15;
// The lines start this far right of and below the entity's point.
constexpr int32_t kEntTraceOffset = 12;
// The kind counts' column on the left of the screen.
constexpr int32_t kEntCountersX = 10;
constexpr int32_t kEntCountersTop = 140;
constexpr uint32_t kEntAlliedColour = 0xFF80C0FFu;
constexpr uint32_t kEntAxisColour = 0xFFFF9080u;
constexpr uint32_t kEntNeutralColour = 0xFFFFFFFFu;
constexpr uint32_t kEntVisionColour = 0xFF40FF40u;
constexpr uint32_t kEntPositionColour = 0xFFFFFF00u;
constexpr int32_t kEntVisionSegments = 32;

uint32_t EntTraceColour(const CEnt& entity)
{
    const int32_t side = entity.gameEntity ? entity.gameEntity->side : SIDE_NEUTRAL;
    return side == SIDE_ALLIES ? kEntAlliedColour : side == SIDE_AXIS ? kEntAxisColour : kEntNeutralColour;
}

// The world drawings of one entity: its marker, its vision circle, its motor's and brain's lines.
void DrawEntityWorld(CDebugDrawMgr& debug, const CEnt& entity)
{
    if (debug.Option(ENTOPT_POSITIONS))
        debug.AddDebugMarker3D(entity.position, kEntPositionColour);
    if (debug.Option(ENTOPT_VISION) && entity.vision && entity.vision->radius > 0.0f)
        debug.AddDebugCircle3D(entity.vision->radius, entity.position, kEntVisionSegments, kEntVisionColour);
    if (debug.Option(ENTOPT_MOTOR) && entity.motor)
        entity.motor->DebugDraw();
    if (debug.Option(ENTOPT_BRAIN) && entity.brain)
        entity.brain->DebugDraw();
}

// The lines under one entity: the components' lines, then its game entity's.
void DrawEntityLines(CEntTraceLines& lines, const CEnt& entity)
{
    if (lines.Option(ENTOPT_VISION) && entity.vision)
        lines.Line("Vision radius: %.0f", static_cast<double>(entity.vision->radius));
    if (lines.Option(ENTOPT_MOTOR) && entity.motor)
        lines.Line("Motor state: %i speed: %.1f", entity.motor->state, static_cast<double>(entity.motor->speed));
    if (lines.Option(ENTOPT_BRAIN) && entity.brain)
        lines.Line("Brain state: %i", entity.brain->StateValue());
    if (entity.gameEntity)
        entity.gameEntity->DebugDraw(lines);
}

void DrawEntCounters(CDebugDrawMgr& debug, const std::list<std::unique_ptr<CEnt>>& entities)
{
    int32_t counts[kEntKindCount] = {};
    for (const auto& entity : entities)
        if (entity && entity->kind >= 0 && entity->kind < kEntKindCount)
            ++counts[entity->kind];
    int32_t y = kEntCountersTop;
    for (int32_t kind = 0; kind < kEntKindCount; ++kind)
    {
        if (counts[kind] == 0)
            continue;
        debug.DebugText(kEntCountersX, y, kEntNeutralColour, "%s: %i", EntKindName(kind), counts[kind]);
        y += kEntTraceLine;
    }
}
} // namespace

void CEntTraceLines::Line(const char* format, ...)
{
    char text[kDebugTextBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_debug.DebugText(m_x, m_y, m_colour, "%s", text);
    m_y += kEntTraceLine;
    ++m_count;
}

bool CEntTraceLines::Option(int32_t index) const
{
    return m_debug.Option(index) != 0;
}

void DrawEntitiesTrace(CDebugDrawMgr& debug, const std::list<std::unique_ptr<CEnt>>& entities,
                       const TEntTraceProjection& project, int32_t width, int32_t height)
{
    if (debug.Option(ENTOPT_COUNTERS))
        DrawEntCounters(debug, entities);
    const bool onlySelected = debug.Option(ENTOPT_ONLY_SELECTED) != 0;
    for (const auto& entity : entities)
    {
        if (!entity || entity->dead || (onlySelected && !entity->selected))
            continue;
        DrawEntityWorld(debug, *entity);
        float x = 0.0f, y = 0.0f;
        if (!project || !project(entity->position, x, y) || x < 0.0f || y < 0.0f || x >= static_cast<float>(width) ||
            y >= static_cast<float>(height))
            continue;
        CEntTraceLines lines(debug, static_cast<int32_t>(x) + kEntTraceOffset,
                             static_cast<int32_t>(y) + kEntTraceOffset, EntTraceColour(*entity));
        DrawEntityLines(lines, *entity);
    }
}
