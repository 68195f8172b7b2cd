// The road arrow (`CVI_RoadArrow`): a ribbon that follows a road route, one vertex pair at every
// road point, ending in an arrow head 120 units long at the route's end. It is empty until it is
// given a route (`TRoadArrowRoute`, which the road network fills); the path is taken from the
// route at once and the ribbon is laid out at the next draw. A route without segments, an
// invalid one (flagged so, or with indices outside its points) or one no longer than the head
// leaves the arrow without a drawing. It draws itself through the graphic world's device.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/ArrowRibbon.h"
#include "Graphics/Visual/Visual.h"

#include <cstdint>
#include <vector>

// One road of a route: its points in the road's own order, and whether the route walks it in
// that order (else from its last point back).
struct TRoadArrowSegment
{
    std::vector<TVec3> points;
    uint8_t forward = 1;
};

// A route as the road arrow takes it: the roads in walking order, where it joins the first road
// and leaves the last (point indices), whether the search found it, and the waypoints the
// arrow's bounds are fitted to.
struct TRoadArrowRoute
{
    std::vector<TRoadArrowSegment> segments;
    int32_t startIndex = 0;
    int32_t endIndex = 0;
    uint8_t valid = 0;
    std::vector<TVec2> waypoints;
};

// A point of the arrow's path (20 bytes): where it stands and its unit side vector.
struct TRoadPathPoint
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float sideX = 0.0f, sideY = 0.0f;
};

class CVI_RoadArrow final : public CVisual
{
public:
    CVI_RoadArrow() = default;

    using CVisual::Init;
    // An empty arrow in `colour`, filed in every grid cell it covers; 0 always.
    int Init(uint32_t colour);
    // Takes the route's path and fits the bounds to its waypoints; the ribbon is laid out again
    // at the next draw.
    void SetRoute(const TRoadArrowRoute& route);
    // The path of a route: its points in walking order, cut 120 units before the end where the
    // head begins, each with its side vector.
    void BuildPath(const TRoadArrowRoute& route);
    // Radius half the waypoints' box diagonal, position the box centre on z = 0 (nothing for
    // no waypoints).
    void FitBoundsToPath(const std::vector<TVec2>& waypoints);
    // Lays the ribbon out along a ready path (nothing without one).
    void BuildStrip();
    // The base steps, then, once a path is ready, the ribbon (laid out again first when asked).
    void PrepareRender() override;
    // Stores the alpha and puts it in the colour's alpha.
    void SetAlpha(float alpha) override;

    const std::vector<TRoadPathPoint>& Path() const { return m_path; }
    // The pairs of the path (its points less the head's base).
    uint32_t Steps() const { return m_steps; }
    const TVec3& EndPoint() const { return m_end; }
    bool HasPath() const { return m_hasPath != 0; }
    bool TooShort() const { return m_tooShort != 0; }
    bool Ready() const { return m_ready != 0; }
    bool Built() const { return m_built != 0; }
    const CArrowRibbon& Ribbon() const { return m_ribbon; }

    uint32_t colour = 0xFFFFFFFFu;
    float width = 10.0f;

private:
    // The route's points in walking order; false when its indices or roads do not fit together.
    bool CopyRoute(const TRoadArrowRoute& route);
    // Cuts the path 120 units before its end; false when no point lies farther than that.
    bool TrimForHead();
    void ComputeSides();

    CArrowRibbon m_ribbon;
    std::vector<TRoadPathPoint> m_path;
    uint32_t m_steps = 0;
    TVec3 m_end;
    uint8_t m_built = 1;
    uint8_t m_tooShort = 0;
    uint8_t m_hasPath = 0;
    uint8_t m_ready = 0;
};
