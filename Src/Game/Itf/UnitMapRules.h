// The rules the unit panel's map input decides by, apart from the panel itself: which sides are
// enemies, how far the second button must drag before the unit is turned, whether a bombing
// point lies in range, and where a unit works on a bridge (the nearest reachable road point
// beside it, by a free straight segment or by road). Pure functions over the caller's values;
// the running world's answers (segments of the attribute map, road routes) come through
// `CWorldWorkReach`, so every choice can be tested on a map of the test's own. Nothing here
// draws random numbers or changes the world.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

class CClickArea;
class CEnt;
class CGameWorld;
struct TRoadEdge;
struct TRoadPos;

// How far from a bridge (or a unit's target) its road point may lie.
inline constexpr float kBridgeRoadRadius = 350.0f;
// How far from a unit its road may lie when it goes to work by road (as far as a road move reaches).
inline constexpr float kUnitRoadRadius = 5000.0f;
// The best distance a work position must beat: farther than any map is wide.
inline constexpr float kNoWorkDistance = 4000000.0f;

// Whether two sides fight each other: the Allies (0) and the Axis (1); no other pair.
bool AreEnemySides(int32_t a, int32_t b);
// BRIDGE_LIGHT and BRIDGE_HEAVY.
bool IsBridgeKind(int32_t kind);
// Whether a bridge can be crossed: standing and its brain at rest (a bridge's game entity answers
// the destroyed query with this).
bool IsUsableBridge(const CEnt& bridge);
// Whether the pointer at `now` lies at least sqrt(`pixelsSq`) pixels from the press point.
bool DragPastThreshold(const TPointI& press, const TPointI& now, int32_t pixelsSq);
// Whether a bombing point `distance` away is in reach: from the minimum range up to the maximum
// range plus the bonus, both ends included.
bool InBombingRange(float distance, float minRange, float maxRange, float bonus);
// The heading (radians, as entities face) of an arrow drawn from one ground point to another.
float OrientationHeading(const TVec2& from, const TVec2& to);

// Whether an entity has left play: removed from the world or destroyed.
bool IsOutOfPlay(const CEnt& entity);
// The unit whose child list holds the entity, or null.
CEnt* SuperiorOf(const CEnt& entity);
// The 2D position of an entity.
TVec2 PositionOf(const CEnt& entity);
// Where a unit's next order starts: the end of a battalion's queued commands, else where the
// unit stands.
TVec2 UnitTargetPosition(const CEnt& unit);
// The terrain attribute flags the unit may not cross (none without a game entity).
uint8_t TerrainMaskOf(const CEnt& unit);
// The entity a click area stands for: a world area's owner, or the unit an interface element's
// block is bound to; null for none.
CEnt* EntityOfArea(const CClickArea* area);
// The point of a road position, on the map plane (the origin for none).
TVec2 RoadPointOf(const TRoadPos& road);

// How a unit reaches a point: the straight segment, or the road.
class IWorkReach
{
public:
    virtual ~IWorkReach() = default;
    // Whether the unit may walk the straight segment.
    virtual bool SegmentFree(const TVec2& from, const TVec2& to) = 0;
    // The length of the way by road from one point to the other; negative or kNoWorkDistance and
    // more when there is none.
    virtual float RoadDistance(const TVec2& from, const TVec2& to) = 0;
};

// The work position chosen: found, its point, whether the unit must go by road, its distance.
struct TWorkPosition
{
    uint8_t found = 0;
    TVec2 point;
    uint8_t byRoad = 0;
    float distance = kNoWorkDistance;
};

// The nearest reachable candidate from `start`: each is measured by the straight distance when
// the segment to it is free, else by road; only a distance below the best so far (starting from
// kNoWorkDistance) wins, so the first of two equal candidates stays.
TWorkPosition ChooseWorkPosition(const TVec2& start, const std::vector<TVec2>& candidates, IWorkReach& reach);
// The road points beside point `index` of an edge's polyline: the one before and the one after,
// only one at either end of the road, none for an index off the polyline.
std::vector<TVec2> WorkCandidatesBeside(const TRoadEdge& edge, int32_t index);

// The running world's reach for one unit: straight segments on the attribute map with the
// unit's terrain mask, ways by road from the road points nearest either end.
class CWorldWorkReach final : public IWorkReach
{
public:
    CWorldWorkReach(CGameWorld& world, uint8_t terrainMask) : m_world(world), m_mask(terrainMask) {}

    // False without an attribute map.
    bool SegmentFree(const TVec2& from, const TVec2& to) override;
    // The straight way to the road, then the road route; negative without roads or a route.
    float RoadDistance(const TVec2& from, const TVec2& to) override;

private:
    CGameWorld& m_world;
    uint8_t m_mask;
};
