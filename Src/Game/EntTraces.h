// The entities' developer page: under each entity on the screen the lines its page options ask
// for (general, vision, supplies, motor, brain, airfield and minefield lines, and a battalion's
// attack target and the enemy that last shelled it), and in the world its position marker, its
// motor's and brain's debug lines, its vision circle and lines to that target and from that
// enemy. "Only
// selected" keeps it to the selected entities. The page reads the entities and changes nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

class CDebugDrawMgr;
class CEnt;
struct TVec3;

// Option indices of the entities page.
enum EEntTraceOption : int32_t
{
    ENTOPT_ONLY_SELECTED = 9,
    ENTOPT_MINEFIELDS = 10,
    ENTOPT_AIRFIELDS = 11,
    ENTOPT_ATTACK = 12,
    ENTOPT_GENERAL = 13,
    ENTOPT_VISION = 14,
    ENTOPT_COUNTERS = 15,
    ENTOPT_POSITIONS = 16,
    ENTOPT_SUPPLIES = 17,
    ENTOPT_BOMBARDING = 18,
    ENTOPT_MOTOR = 19,
    ENTOPT_BRAIN = 20,
};

// The lines an entity writes under its place on the screen, one under the other.
class CEntTraceLines
{
public:
    CEntTraceLines(CDebugDrawMgr& debug, int32_t x, int32_t y, uint32_t colour)
        : m_debug(debug), m_x(x), m_y(y), m_colour(colour)
    {
    }
    // Prints a line and moves down one line.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Whether an option of the entities page is on.
    bool Option(int32_t index) const;
    int32_t Count() const { return m_count; }

private:
    CDebugDrawMgr& m_debug;
    int32_t m_x, m_y;
    uint32_t m_colour;
    int32_t m_count = 0;
};

// Where a world point falls on the screen; false when it is behind the camera.
using TEntTraceProjection = std::function<bool(const TVec3& point, float& x, float& y)>;

// Draws the page for the entities in their order: only the selected ones while "Only selected"
// is on; the screen lines only for entities the projection puts on a screen of `width` x
// `height`. With "Ent counters" on the page's column lists how many entities of each kind exist.
void DrawEntitiesTrace(CDebugDrawMgr& debug, const std::list<std::unique_ptr<CEnt>>& entities,
                       const TEntTraceProjection& project, int32_t width, int32_t height);
