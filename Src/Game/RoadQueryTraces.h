// The logic grid page's views of the questions the rules ask of the map: the borders between the
// sides of the domination grid, the road route from the selected unit (or the view's centre) to
// the cursor, the roads that several supply connections share, where each unit would flee to, the
// roads each city lists around it, and the nearest road point to the cursor with a stretch of road
// through it. Each view follows its option of the page. The views only read the world; the road
// searches they run use the network's own scratch fields, as the order previews do. Main thread
// only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <list>
#include <memory>

class CDebugDrawMgr;
class CDominationGrid;
class CEnt;
class CLogicGrid;
class CRoadNetwork;
class CTerrainHeights;

// How the stretch of road points through the cursor's road point runs: half each way, ahead of
// it or behind it (the road network's stretch modes).
inline constexpr int32_t kRoadPointsAlignments = 3;
// The stretch's length and the rings about the road point, in metres.
inline constexpr float kRoadPointsStretch = 350.0f;
inline constexpr float kRoadPointsNear = 10.0f;
// How far from a road the ends of the route to the cursor may lie.
inline constexpr float kTraceRouteRoadRadius = 5000.0f;

// What the views read of the running world this frame.
struct TRoadQueryTrace
{
    CRoadNetwork* roads = nullptr;
    const CLogicGrid* grid = nullptr;
    const CDominationGrid* domination = nullptr;
    const std::list<std::unique_ptr<CEnt>>* entities = nullptr;
    const CTerrainHeights* heights = nullptr;
    const TVec3* cursorGround = nullptr; // null: the cursor is off the ground
    const TVec3* routeStart = nullptr;   // where the route to the cursor starts; null: none
    int32_t alignment = 0;               // the stretch's mode, 0 .. kRoadPointsAlignments - 1
};

// Draws the views whose options are on.
void DrawRoadQueryTraces(CDebugDrawMgr& debug, const TRoadQueryTrace& world);
