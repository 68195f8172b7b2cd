// The route planner of computer-controlled units and groups (`CRoutePlanner`): turns a move of a
// unit to a destination into move orders that follow a passable route. Straight across open
// ground when nothing blocks it, around obstacles by a grid search over the terrain attribute
// grid, along the road network for long moves; the cheapest of up to six candidate routes wins.
// The planner owns the grid search's window of nodes, made once for the grid's cell width and
// reused by every search (per-search stamps, never cleared). Runs in the game tick on every peer:
// no random numbers, fixed tie-breaks, so every peer plans the same orders. Not re-entrant.
#pragma once

#include "Base/Maths.h"
#include "Game/Route.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CEnt;
class CLogicGrid;
class CRoadNetwork;
class CTerrainAttrMap;
class TOD_Command;

// A path of map points, first to last.
using TPointPath = std::vector<TVec2>;

// A planned route: a first leg of points, a road part (may be empty) and a last leg of points.
struct TPlannedRoute
{
    TPointPath firstLeg;
    TRoute road;
    float roadCost = 0.0f; // seconds along the road part; 0 without one
    TPointPath lastLeg;
};

// What a plan reads of the world. The planner keeps no pointer to it beyond one call.
struct TRouteWorld
{
    CTerrainAttrMap* cells = nullptr; // the terrain attribute grid and its segment test
    CLogicGrid* logicGrid = nullptr;  // road point queries; null: no roads
    CRoadNetwork* roads = nullptr;    // road routes; null: no roads
    TRectF roadBounds;                // the bounds road routes keep to
    float meanSpeed = 1.0f;           // metres per second; 0 or less is taken as 1
    float roadUseCost = 0.0f;         // seconds added for each leg onto or off a road
};

class CRoutePlanner
{
public:
    // How the grid search keeps its open nodes: a binary heap on (f, insertion number), or the
    // sorted list the heap reproduces (each node inserted before the first of strictly greater
    // f), kept for comparison.
    enum class EOpenList
    {
        Heap,
        SortedList
    };

    // The candidate routes of a move: straight, around obstacles, and four kinds of road access.
    static constexpr size_t kRouteSlots = 6;

    // How far the grid search reaches from its goal on each axis, in world units.
    static constexpr float kWindowReach = 10000.0f;
    // The widest window half-width in cells (a tiny cell width would ask for an enormous window).
    static constexpr int32_t kMaxWindowCells = 256;
    // Moves shorter than this (squared) that a straight line serves take it at once.
    static constexpr float kShortMoveSq = 4000000.0f;
    // How near a road point the destination must lie for the road-follow route, and the unit.
    static constexpr float kRoadFollowGoalReach = 1.0f;
    static constexpr float kRoadFollowUnitReach = 350.0f;

    // Sizes and fills the node window for a cell width: half-width truncate(10000 / width)
    // cells, at most kMaxWindowCells. A width of 0 or less (or not a number) leaves no window,
    // and then no grid search finds anything.
    void Init(float cellWidth);
    // Frees the window and the lists.
    void Release();

    // Appends to `out` the orders that take `unit` from `from` to `destination` with the move
    // command `code` (MOVE, MOVE_FLEE, MOVE_SABOTAGE or MOVE_REPAIR), `option` passed to plain
    // moves; nothing when no route exists. Reads the running game's world. The orders are
    // numbered 0, appended and not to be cut again; the caller numbers and hands them on.
    void PlanRoute(const TVec2& destination, const TVec2& from, const CEnt& unit, uint32_t code, uint8_t option,
                   std::vector<std::unique_ptr<TOD_Command>>& out);
    // The same on a given world with a given movement mask.
    void PlanRoute(const TRouteWorld& world, const TVec2& destination, const TVec2& from, uint32_t entity,
                   uint32_t mask, uint32_t code, uint8_t option, std::vector<std::unique_ptr<TOD_Command>>& out);

    // The grid path from `from` to `to` around cells with a bit of `mask`, smoothed, from the
    // start position to the goal position; [from, to] when the straight segment is free. None
    // when a blocked end, a start more than the window's reach from the goal or no way.
    std::optional<TPointPath> FindGridPath(CTerrainAttrMap& cells, const TVec2& from, const TVec2& to, uint8_t mask);
    // The cheapest of the straight, grid and four road-access routes (see the slots in the
    // source); none when the destination's cell is blocked or no route exists.
    std::optional<TPlannedRoute> FindBestRoute(const TRouteWorld& world, const TVec2& from, const TVec2& to,
                                               uint8_t mask);
    // The road candidates of a move (slots 2 to 5): each end's straight or around-obstacle access
    // to its nearest road point, joined by the road route between them; none without access at
    // both ends.
    void AddRoadRoutes(const TRouteWorld& world, const TVec2& from, const TVec2& to, uint8_t mask,
                       std::optional<TPlannedRoute> (&slots)[kRouteSlots]);
    // The route along the road a unit stands on to a destination on a road: a first leg [unit,
    // road point near the unit, the destination's road point]; none when either is off the road
    // or the unit stands on passable ground beside a road point in an impassable cell.
    std::optional<TPlannedRoute> FindRoadFollowRoute(const TRouteWorld& world, const TVec2& unit,
                                                     const TVec2& destination) const;
    // Estimated travel seconds: the legs' lengths over the mean speed plus the road part's cost,
    // and the road use cost for each leg that is not trivial when there is a road part.
    static float GetRouteCost(const TRouteWorld& world, const TPlannedRoute& route);

    void SetOpenList(EOpenList kind) { m_openKind = kind; }
    // The window's half-width in cells; 0 without a window.
    int32_t WindowCells() const { return m_r; }
    // The steps of the last grid search's path from start cell to goal cell; -1 when it found none
    // or did not search.
    int32_t PathSteps() const { return m_pathSteps; }
    // The last found grid path before smoothing: the goal, the cell centres where it turns, the
    // start (goal first).
    const TPointPath& LastRawPath() const { return m_raw; }
    // How many nodes the last grid search opened.
    int32_t OpenCount() const { return m_openCount; }

private:
    // One cell of the window, named by its offset from the window centre (the goal cell).
    struct TSearchNode
    {
        int32_t dx = 0, dy = 0;
        float distance = 0.0f; // from the centre, in cells
        int32_t steps = 0;     // steps from the start cell
        uint32_t closed = 0;   // the search that closed it
        uint32_t open = 0;     // the search that opened it
        TSearchNode* parent = nullptr;
        TSearchNode* next = nullptr; // the sorted open list
        TSearchNode* prev = nullptr;
        float g = 0.0f;
        float f = 0.0f;
        uint32_t insertion = 0; // its current heap entry
    };
    struct TOpenEntry
    {
        float f;
        uint32_t insertion;
        TSearchNode* node;
    };

    TSearchNode* NodeAt(int32_t dx, int32_t dy);
    void Expand(CTerrainAttrMap& cells, TSearchNode& current, int32_t dx, int32_t dy);
    void PushOpen(TSearchNode& node);
    TSearchNode* PopOpen();
    TPointPath BuildPath(CTerrainAttrMap& cells, const TSearchNode& goal);
    void Smooth(CTerrainAttrMap& cells);
    // Makes the window for the grid's cell width when it was made for another.
    void EnsureWindow(const CTerrainAttrMap& cells);

    std::vector<TSearchNode> m_window;
    int32_t m_r = 0;
    int32_t m_width = 0;
    float m_windowCellWidth = 0.0f;
    bool m_windowMade = false;
    uint32_t m_searchId = 0;
    float m_straightCost = 0.0f;
    float m_diagonalCost = 0.0f;
    TVec2 m_start, m_goal;
    TPointI m_goalCell;
    uint8_t m_mask = 0;
    EOpenList m_openKind = EOpenList::Heap;
    std::vector<TOpenEntry> m_open;    // binary heap on (f, insertion number)
    TSearchNode* m_listHead = nullptr; // the sorted list's head
    uint32_t m_insertions = 0;
    TPointPath m_raw;
    TPointPath m_smoothed;
    int32_t m_openCount = 0;
    int32_t m_pathSteps = -1;
};

// The mean of the arms' march speeds in the unit tables, 1 when that is 0 or less.
float MeanArmSpeed();
