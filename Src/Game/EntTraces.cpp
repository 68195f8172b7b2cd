/*
 * Draws debug text and shapes for the entities, switched by the page's options. DrawEntitiesTrace
 * runs through the list once: an entity that is neither dead nor filtered out gets its world
 * shapes, then, if its point projects onto the screen, a CEntTraceLines of its own. That object
 * carries the next row's height, so the component lines and the game entity's lines stack in call
 * order with no gap for options that are off. The kind counts are made beforehand and ignore the
 * selection filter.
 */
#include "Game/EntTraces.h"

#include "Base/Maths.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/Ent/Motor.h"
#include "Game/Ent/Vision.h"
#include "Game/GameWorld.h"

#include <cmath>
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
constexpr uint32_t kEntAttackColour = 0xFFFF2020u;
constexpr uint32_t kEntBombardedColour = 0xFFFF9000u;

// A battalion's brain; null for other entities.
const CBR_Battalion* EntTraceBattalion(const CEnt& entity)
{
    return entity.brain ? entity.brain->AsBattalion() : nullptr;
}

// The entity a battalion's brain names by id, while it is in the world.
const CEnt* EntTraceNamed(int32_t id)
{
    // Tested before the cast: -1 would turn into 4294967295 and be looked up as an id.
    return id >= 0 ? FindEntityById(static_cast<uint32_t>(id)) : nullptr;
}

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
    const CBR_Battalion* battalion = EntTraceBattalion(entity);
    if (!battalion)
        return;
    // The unit it attacks, and the enemy whose fire last fell on it.
    if (debug.Option(ENTOPT_ATTACK))
        if (const CEnt* target = EntTraceNamed(battalion->state.target))
            debug.AddDebugLine3D(entity.position, target->position, kEntAttackColour);
    // Drawn from the shooter to this entity, the reverse of the attack line; an id that names
    // nobody in the world draws nothing.
    if (debug.Option(ENTOPT_BOMBARDING))
        if (const CEnt* shooter = EntTraceNamed(battalion->state.threatSource))
            debug.AddDebugLine3D(shooter->position, entity.position, kEntBombardedColour);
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
    if (const CBR_Battalion* battalion = EntTraceBattalion(entity))
    {
        if (lines.Option(ENTOPT_ATTACK))
        {
            const CEnt* target = EntTraceNamed(battalion->state.target);
            // The distance is flat, x and y only: offsets of 300 and 400 print 500 m whatever the
            // heights.
            if (target)
                lines.Line("Attack: %s (%.0f m)%s", target->name.c_str(),
                           static_cast<double>(std::hypot(target->position.x - entity.position.x,
                                                          target->position.y - entity.position.y)),
                           battalion->state.noPursuit ? " no pursuit" : "");
            else
                lines.Line("Attack: none");
        }
        if (lines.Option(ENTOPT_BOMBARDING))
        {
            const CEnt* shooter = EntTraceNamed(battalion->state.threatSource);
            lines.Line("Bombarded by: %s", shooter ? shooter->name.c_str() : "none");
        }
    }
    // Passing the same `lines` lets the game entity's text continue below the rows already
    // written.
    if (entity.gameEntity)
        entity.gameEntity->DebugDraw(lines);
}

void DrawEntCounters(CDebugDrawMgr& debug, const std::list<std::unique_ptr<CEnt>>& entities)
{
    // Dead entities are counted too, as long as they are in the list. The range test below keeps
    // an unexpected kind from writing outside the array.
    int32_t counts[kEntKindCount] = {};
    for (const auto& entity : entities)
        if (entity && entity->kind >= 0 && entity->kind < kEntKindCount)
            ++counts[entity->kind];
    int32_t y = kEntCountersTop;
    for (int32_t kind = 0; kind < kEntKindCount; ++kind)
    {
        // An absent kind takes no row: y moves only after a print, so the first two kinds present
        // stand at 140 and 155 whatever their numbers.
        if (counts[kind] == 0)
            continue;
        debug.DebugText(kEntCountersX, y, kEntNeutralColour, "%s: %i", EntKindName(kind), counts[kind]);
        y += kEntTraceLine;
    }
}
} // namespace

void CEntTraceLines::Line(const char* format, ...)
{
    // vsnprintf cuts a longer line to fit the buffer and still ends it with a zero.
    char text[kDebugTextBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign in an
    // entity's name is printed and not interpreted.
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
    // Each entity's lines stand beside it.
    const CDebugDrawMgr::CAnchored anchored(debug);
    for (const auto& entity : entities)
    {
        if (!entity || entity->dead || (onlySelected && !entity->selected))
            continue;
        // Done before the screen test, so an entity outside the view still gets its circle and the
        // lines to and from it.
        DrawEntityWorld(debug, *entity);
        float x = 0.0f, y = 0.0f;
        // An empty projection is tested before the call, since calling an empty std::function
        // throws. The right and bottom edges are outside: at width 1920, x = 1919.5 passes and
        // 1920 does not.
        if (!project || !project(entity->position, x, y) || x < 0.0f || y < 0.0f || x >= static_cast<float>(width) ||
            y >= static_cast<float>(height))
            continue;
        // A point at 100.7, 50.2 starts its text at 112, 62: the cast drops the fraction before
        // the offset is added.
        CEntTraceLines lines(debug, static_cast<int32_t>(x) + kEntTraceOffset,
                             static_cast<int32_t>(y) + kEntTraceOffset, EntTraceColour(*entity));
        DrawEntityLines(lines, *entity);
    }
}
