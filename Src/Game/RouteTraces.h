// The routes page of the developer traces: the road route each battalion follows, from the unit
// to its destination, in its side's colour, and the last path the route planner of the computer's
// groups found around obstacles, with a panel of counts. It only reads the world.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

class CDebugDrawMgr;
class CEnt;
class CRoutePlanner;
class CTerrainHeights;

// Where the page's lines start.
inline constexpr int32_t kRoutesTraceX = 30;
inline constexpr int32_t kRoutesTraceTop = 30;

// Draws the page; returns how many units' road routes it drew.
int32_t DrawRoutesTrace(CDebugDrawMgr& debug, const std::list<std::unique_ptr<CEnt>>& entities,
                        const CRoutePlanner& planner, const CTerrainHeights* heights);
