// What the grids' developer pages share: the cell outlines they draw on the ground under the
// cursor or over a battle, the text lines they print down the left of the screen, and the
// domination page's overlay picture: one texel per domination cell in the colouring the page's
// options choose, painted into the logic grid's shared overlay. The pages only read the grids. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Game/DominationGrid.h"

#include <cstdarg>
#include <cstdint>

class CDebugDrawMgr;
class CFortressList;
class CRoadNetwork;
class CGridOverlay;
class CTerrainHeights;
class CTexBlockMgr;

// Where the pages' lines start, how far apart they stand and their colour.
inline constexpr int32_t kGridTraceX = 30;
inline constexpr int32_t kGridTraceTop = 30;
inline constexpr int32_t kGridTraceLine = 15;
inline constexpr uint32_t kGridTraceColour = 0xFFFFFFFFu;

// The two ways a page outlines a cell: the cell under the cursor (its sides run on 500 m beyond
// both corners, bright red) and a cell of a battle (its sides and both diagonals, dark red).
enum EGridOutline : int32_t
{
    GRID_OUTLINE_CURSOR = 0,
    GRID_OUTLINE_BATTLE = 1,
};
inline constexpr float kGridOutlineOverrun = 500.0f;
inline constexpr uint32_t kGridCursorColour = 0xFFFF0000u;
inline constexpr uint32_t kGridBattleColour = 0xFF800000u;

// The ground height at a point, 0 without heights (or where no tile holds it).
float TraceGroundHeight(const CTerrainHeights* heights, float x, float y);
// Outlines the ground rectangle (x0, y0) - (x1, y1) in a style, its corners on the ground.
void TraceGroundOutline(CDebugDrawMgr& debug, const CTerrainHeights* heights, float x0, float y0, float x1, float y1,
                        EGridOutline style);

// Prints the lines of a page one under the other from a start line.
class CGridTraceText
{
public:
    CGridTraceText(CDebugDrawMgr& debug, int32_t top) : m_debug(debug), m_y(top) {}
    // Prints a line and moves down one line.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t Y() const { return m_y; }

private:
    CDebugDrawMgr& m_debug;
    int32_t m_y;
};

// The logic grid page's drawings over the whole map that its options ask for: every road node
// coloured from red (its side just changed) to blue (held an hour or more), every road in its
// holder's colour, the road held by the side of the road node nearest the cursor, the
// connections between places and depots, and the fortress zones' circles. `now` is game time.
void DrawLogicGridMapOptions(CDebugDrawMgr& debug, CRoadNetwork& roads, const CFortressList* fortresses,
                             const TVec3* cursorGround, const CTerrainHeights* heights, float now);

// The colouring the domination page's options ask for: the settled sides, else the raw sides,
// else the shown countries, else the stronger side's countries; false when none is on.
bool DominationTraceColouring(const CDebugDrawMgr& debug, EDominationColouring& colouring);
// Paints the grid in the page's colouring into the overlay picture (as many texels as the grid
// has cells) and lays the picture over the grid's cells; false, nothing painted, when no
// colouring is on or no picture could be made. The caller has the picture drawn in the frame.
bool PaintDominationTrace(const CDominationGrid& grid, CGridOverlay& overlay, CTexBlockMgr& blocks,
                          const CDebugDrawMgr& debug);
