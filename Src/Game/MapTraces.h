// The map's developer pages: the roads page (the names of the places on the road graph where they
// stand on the screen, and the graph as a mesh of 100 m wide quads along every road, made once
// while the page is on) and the terrains page (the tile and the attribute cell under the cursor,
// with the cell outlined on the ground). The pages only read the map.
#pragma once

#include <cstdint>
#include <functional>

class CDebugDrawMgr;
class CRoadNetwork;
class CTerrainAttrMap;
class CTerrainMap;
struct TVec3;

// Where a world point falls on the screen; false when it is behind the camera.
using TMapTraceProjection = std::function<bool(const TVec3& point, float& x, float& y)>;

// Width of the roads page's quads.
inline constexpr float kRoadTraceWidth = 100.0f;

// Writes the name of every node of a named kind (not a plain point, crossroad or depot) that the
// projection puts on a screen of `width` x `height`; the number written.
int32_t DrawRoadNodeNames(CDebugDrawMgr& debug, const CRoadNetwork& roads, const TMapTraceProjection& project,
                          int32_t width, int32_t height);
// A triangle object of the graph: a quad kRoadTraceWidth wide along each segment of every edge's
// polyline (the straight line between its nodes without one); its id, 0 for a graph without edges.
int32_t BuildRoadTraceMesh(CDebugDrawMgr& debug, const CRoadNetwork& roads);
// The terrains page's lines about the ground point under the cursor: "Terreno bajo cursor" with
// the tile's column and row, then the attribute cell's text; the cell outlined on the ground.
// Nothing without a point or off the tiles.
void DrawTerrainTrace(CDebugDrawMgr& debug, const CTerrainMap& map, const CTerrainAttrMap* attributes,
                      const TVec3* cursorGround);
