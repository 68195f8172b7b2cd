/*
 * Plans a move and writes it out as a list of orders. PlanRoute first tries to follow the road to
 * a destination lying on it; failing that, FindBestRoute fills up to six slots with straight, grid
 * and road candidates, and EmitRoute turns the one GetRouteCost finds cheapest into orders. Grid
 * paths come from a best-first search over a window of nodes centred on the goal cell, walked back
 * by BuildPath and shortened by Smooth. The mask, goal cell, start and goal sit in members during
 * a search, so one search must end before the next begins.
 */
#include "Game/RoutePlanner.h"

#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RouteSearch.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Order.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// A corner is cut only when the path turns by more than 70 degrees.
constexpr float kCornerCos = 0.34202014f;
// Corner points are tried at these shares of the way toward the corner.
constexpr float kCornerShares[] = {0.2f, 0.4f, 0.6f};
// Both sides of a corner must be longer than this (squared) to be cut.
constexpr float kCornerMinSq = 500.0f;
// Legs whose first two points lie closer than this (squared) add no order.
constexpr float kLegMinSq = 1.0f;

float DistSq(const TVec2& a, const TVec2& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

float LegLength(const TPointPath& leg)
{
    float length = 0.0f;
    for (size_t i = 1; i < leg.size(); ++i)
        length += std::sqrt(DistSq(leg[i - 1], leg[i]));
    return length;
}

bool IsTrivialLeg(const TPointPath& leg)
{
    return leg.size() == 2 && DistSq(leg[0], leg[1]) < 1.0f;
}

TVec2 RoadPoint(const TRoadPos& pos)
{
    const TVec3& p = pos.edge->points[static_cast<size_t>(pos.index)];
    return {p.x, p.y};
}

bool SamePos(const TRoadPos& a, const TRoadPos& b)
{
    return a.edge == b.edge && a.index == b.index;
}

float SpeedOf(const TRouteWorld& world)
{
    return world.meanSpeed > 0.0f ? world.meanSpeed : 1.0f;
}

bool IsPlannedMove(uint32_t code)
{
    return code == CMD_MOVE || code == CMD_MOVE_FLEE || code == CMD_MOVE_SABOTAGE || code == CMD_MOVE_REPAIR;
}

// One order of move kind `code` to a point; `option` goes to plain moves only. A leg follows
// the one before it and is not cut again.
std::unique_ptr<TOD_Command> MoveOrder(uint32_t code, uint32_t entity, const TVec2& to, uint8_t option, uint8_t road)
{
    std::unique_ptr<TOD_Command> leg;
    switch (code)
    {
    case CMD_MOVE_FLEE:
        leg = NewCmdMoveFlee(entity, to.x, to.y, road);
        break;
    case CMD_MOVE_SABOTAGE:
        leg = NewCmdMoveSabotage(entity, to.x, to.y, road);
        break;
    case CMD_MOVE_REPAIR:
        leg = NewCmdMoveRepair(entity, to.x, to.y, road);
        break;
    default:
        leg = NewCmdMove(entity, to.x, to.y, option, road);
        break;
    }
    leg->append = 1;
    leg->prepare = 0;
    return leg;
}

// The orders of a planned route: the first leg's points (the last one marked for the road when a
// road part follows), the road part's end, then the last leg's points as plain moves (flights
// stay flights).
void EmitRoute(const TPlannedRoute& route, uint32_t entity, uint32_t code, uint8_t option,
               std::vector<std::unique_ptr<TOD_Command>>& out)
{
    // A first leg {from, p, road point} with a road part and a last leg {exit, to} gives four
    // orders: p unmarked, the road point and the exit marked for the road, then the destination
    // unmarked.
    const bool hasRoad = !route.road.nodes.empty();
    const TPointPath& first = route.firstLeg;
    if (first.size() >= 2 && DistSq(first[0], first[1]) > kLegMinSq)
        for (size_t i = 1; i < first.size(); ++i)
            out.push_back(MoveOrder(code, entity, first[i], option, hasRoad && i + 1 == first.size() ? 1 : 0));
    const TPointPath& last = route.lastLeg;
    // The exit point is ordered even when the last leg is dropped as too short, because it is what
    // sends the unit along the road.
    if (hasRoad && !last.empty())
        out.push_back(MoveOrder(code, entity, last[0], option, 1));
    // Sabotage and repair moves become plain moves past the road, and so carry the option there; a
    // straight or grid route has no last leg and keeps its own code throughout.
    const uint32_t lastCode = code == CMD_MOVE_FLEE ? CMD_MOVE_FLEE : CMD_MOVE;
    if (last.size() >= 2 && DistSq(last[0], last[1]) > kLegMinSq)
        for (size_t i = 1; i < last.size(); ++i)
            out.push_back(MoveOrder(lastCode, entity, last[i], option, 0));
}

// The orders of a road-follow route: onto the road near the unit (unless already there), then
// along the road to the destination's road point.
void EmitRoadFollow(const TPlannedRoute& route, uint32_t entity, uint32_t code, uint8_t option,
                    std::vector<std::unique_ptr<TOD_Command>>& out)
{
    // Indexes three points directly, so it takes only routes from FindRoadFollowRoute: unit, road
    // point near it, the destination's road point.
    const TPointPath& leg = route.firstLeg;
    if (DistSq(leg[0], leg[1]) > kLegMinSq)
        out.push_back(MoveOrder(code, entity, leg[1], option, 1));
    out.push_back(MoveOrder(code, entity, leg[2], option, 1));
}
} // namespace

float MeanArmSpeed()
{
    float sum = 0.0f;
    for (int32_t arm = 0; arm < kArmCount; ++arm)
        sum += g_dataTables.arms[arm].speed * (1.0f / static_cast<float>(kArmCount));
    return sum > 0.0f ? sum : 1.0f;
}

void CRoutePlanner::Init(float cellWidth)
{
    m_window.clear();
    m_r = 0;
    m_width = 0;
    m_windowMade = true;
    m_windowCellWidth = cellWidth;
    if (!(cellWidth > 0.0f) || !std::isfinite(cellWidth))
        return;
    // The cap comes before the conversion, as a tiny width could give a value too large for an
    // int32_t. Width 50 gives 200 cells, so 401 a side and 160801 nodes; width 30 gives 333.3, cut
    // to 256.
    const float cells = std::min(kWindowReach / cellWidth, static_cast<float>(kMaxWindowCells));
    m_r = static_cast<int32_t>(cells);
    m_width = 2 * m_r + 1;
    // The vector was cleared above, so every node starts with stamps of 0, a number no search
    // uses. Resizing can move the nodes, so this must not happen while a search holds pointers to
    // them.
    m_window.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_width));
    for (int32_t dy = -m_r; dy <= m_r; ++dy)
        for (int32_t dx = -m_r; dx <= m_r; ++dx)
        {
            TSearchNode& node = *NodeAt(dx, dy);
            node.dx = dx;
            node.dy = dy;
            node.distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        }
}

void CRoutePlanner::Release()
{
    m_window = {};
    m_open = {};
    m_raw = {};
    m_smoothed = {};
    m_listHead = nullptr;
    m_r = m_width = 0;
    m_windowMade = false;
}

void CRoutePlanner::EnsureWindow(const CTerrainAttrMap& cells)
{
    if (!m_windowMade || m_windowCellWidth != cells.grid.cellWidth)
        Init(cells.grid.cellWidth);
}

// Rows run along dy. With m_r 2 and m_width 5, offset (-1, 1) is index 3 * 5 + 1 = 16. Both
// offsets must lie within -m_r to m_r; callers see to this.
CRoutePlanner::TSearchNode* CRoutePlanner::NodeAt(int32_t dx, int32_t dy)
{
    return &m_window[static_cast<size_t>(dy + m_r) * static_cast<size_t>(m_width) + static_cast<size_t>(dx + m_r)];
}

// Adds a node to the open list in use, or moves it after Expand has given it a better f. Both
// kinds must give the same order, lowest f first and then earliest push, so that switching them
// does not alter the path.
void CRoutePlanner::PushOpen(TSearchNode& node)
{
    if (m_openKind == EOpenList::Heap)
    {
        // Among equal f the earlier insertion comes first, as in the sorted list.
        node.insertion = ++m_insertions;
        // A node pushed again gets a new number; its older entry stays in the heap and no longer
        // matches, which is how PopOpen knows to skip it.
        m_open.push_back({node.f, node.insertion, &node});
        // std::push_heap keeps the greatest on top, so the comparison is turned round to bring up
        // the smallest f. PopOpen must use the same comparison or the heap order breaks.
        std::push_heap(m_open.begin(), m_open.end(),
                       [](const TOpenEntry& a, const TOpenEntry& b)
                       { return a.f > b.f || (a.f == b.f && a.insertion > b.insertion); });
        return;
    }
    if (node.prev)
        node.prev->next = node.next;
    else if (m_listHead == &node)
        m_listHead = node.next;
    if (node.next)
        node.next->prev = node.prev;
    node.next = node.prev = nullptr;
    TSearchNode* before = nullptr;
    TSearchNode* at = m_listHead;
    // Passes nodes of equal f, so the newcomer goes behind them: 7 into 5, 7, 9 lands between 7
    // and 9.
    while (at && !(at->f > node.f))
    {
        before = at;
        at = at->next;
    }
    node.prev = before;
    node.next = at;
    if (at)
        at->prev = &node;
    if (before)
        before->next = &node;
    else
        m_listHead = &node;
}

CRoutePlanner::TSearchNode* CRoutePlanner::PopOpen()
{
    if (m_openKind == EOpenList::Heap)
    {
        while (!m_open.empty())
        {
            std::pop_heap(m_open.begin(), m_open.end(),
                          [](const TOpenEntry& a, const TOpenEntry& b)
                          { return a.f > b.f || (a.f == b.f && a.insertion > b.insertion); });
            const TOpenEntry entry = m_open.back();
            m_open.pop_back();
            // Entries left behind by a re-parented node are stale.
            if (entry.insertion == entry.node->insertion && entry.node->closed != m_searchId)
                return entry.node;
        }
        return nullptr;
    }
    TSearchNode* head = m_listHead;
    if (!head)
        return nullptr;
    m_listHead = head->next;
    if (m_listHead)
        m_listHead->prev = nullptr;
    head->next = head->prev = nullptr;
    return head;
}

void CRoutePlanner::Expand(CTerrainAttrMap& cells, TSearchNode& current, int32_t stepX, int32_t stepY)
{
    const int32_t dx = current.dx + stepX, dy = current.dy + stepY;
    if (std::abs(dx) > m_r || std::abs(dy) > m_r)
        return;
    TSearchNode& node = *NodeAt(dx, dy);
    if (node.closed == m_searchId)
        return;
    if ((cells.grid.GetCellByte({m_goalCell.x + dx, m_goalCell.y + dy}) & m_mask) != 0)
        return;
    if (node.open == m_searchId)
    {
        // Every step costs the same, so fewer steps means a lower g. An equal count keeps the old
        // parent, so the first one found stays.
        if (current.steps + 1 >= node.steps)
            return;
        node.steps = current.steps + 1;
        node.parent = &current;
        node.g = current.g + m_straightCost;
        node.f = node.g + node.distance;
        PushOpen(node);
        return;
    }
    node.open = m_searchId;
    node.steps = current.steps + 1;
    node.parent = &current;
    // g is in world units and distance in cells: with 50-unit cells g grows by 47.5 a step while
    // distance changes by at most 1, so steps weigh far more than nearness.
    node.g = current.g + m_straightCost;
    node.f = node.g + node.distance;
    // Links may be left from an earlier search, and PushOpen would try to unlink the node through
    // them.
    node.next = node.prev = nullptr;
    PushOpen(node);
    ++m_openCount;
}

std::optional<TPointPath> CRoutePlanner::FindGridPath(CTerrainAttrMap& cells, const TVec2& from, const TVec2& to,
                                                      uint8_t mask)
{
    // Without a cell size there are no cells to search (and no window).
    EnsureWindow(cells);
    const float cellWidth = cells.grid.cellWidth;
    if (m_window.empty())
        return std::nullopt;
    m_straightCost = cellWidth * 0.95f;
    m_diagonalCost = m_straightCost * std::sqrt(2.0f) * 0.95f;
    m_start = from;
    m_goal = to;
    m_openCount = 0;
    m_pathSteps = -1;
    if (cells.IsSegmentFree(from, to, mask, false, nullptr))
        return TPointPath{from, to};

    // 0 is the stamp of untouched nodes, so it must never serve as a search number.
    if (++m_searchId == 0)
    {
        // The stamps wrapped: stale stamps could now read as current.
        for (TSearchNode& node : m_window)
            node.open = node.closed = 0;
        m_searchId = 1;
    }
    m_mask = mask;
    m_goalCell = cells.grid.WorldToCell(to.x, to.y);
    const TPointI startCell = cells.grid.WorldToCell(from.x, from.y);
    if ((cells.grid.GetCellByte(startCell) & mask) != 0 || (cells.grid.GetCellByte(m_goalCell) & mask) != 0)
        return std::nullopt;
    const int64_t offX = int64_t{startCell.x} - m_goalCell.x, offY = int64_t{startCell.y} - m_goalCell.y;
    if (std::llabs(offX) > m_r || std::llabs(offY) > m_r)
        return std::nullopt;

    m_open.clear();
    m_listHead = nullptr;
    TSearchNode* centre = NodeAt(0, 0);
    TSearchNode* current = NodeAt(static_cast<int32_t>(offX), static_cast<int32_t>(offY));
    // The start is closed by hand, as it never goes through PopOpen; its null parent is what ends
    // the walk in BuildPath.
    current->steps = 0;
    current->parent = nullptr;
    current->g = 0.0f;
    current->f = current->distance;
    current->closed = m_searchId;
    current->open = 0;
    while (current != centre)
    {
        // The four directions are tried in a fixed order. Equal f falls back to push order, so
        // changing this sequence can change the path chosen, and peers must agree on it.
        Expand(cells, *current, -1, 0);
        Expand(cells, *current, 0, -1);
        Expand(cells, *current, 1, 0);
        Expand(cells, *current, 0, 1);
        current = PopOpen();
        if (!current)
            break;
        current->closed = m_searchId;
    }
    // A null parent at the centre means start and goal share a cell: the loop never ran, and the
    // straight segment was already found blocked, so there is no path.
    if (current != centre || centre->parent == nullptr)
        return std::nullopt;
    m_pathSteps = centre->steps;
    return BuildPath(cells, *centre);
}

// Follows the parents from goal to start and keeps a cell only where the step direction changes,
// so ten cells in line add no points between their ends. The exact start and goal are added
// outside the cell centres. Smooth works goal first, and its result is turned round at the end.
TPointPath CRoutePlanner::BuildPath(CTerrainAttrMap& cells, const TSearchNode& goal)
{
    const auto centreOf = [&](const TSearchNode& node)
    { return cells.CellCentre(m_goalCell.x + node.dx, m_goalCell.y + node.dy); };
    m_raw.clear();
    m_raw.push_back(m_goal);
    m_raw.push_back(centreOf(goal));
    const TSearchNode* node = &goal;
    TPointI lastStep{0, 0};
    bool stepped = false;
    while (node->parent)
    {
        const TPointI step{node->parent->dx - node->dx, node->parent->dy - node->dy};
        if (stepped && (step.x != lastStep.x || step.y != lastStep.y))
            m_raw.push_back(centreOf(*node));
        lastStep = step;
        stepped = true;
        node = node->parent;
    }
    m_raw.push_back(centreOf(*node));
    m_raw.push_back(m_start);
    Smooth(cells);
    return TPointPath(m_smoothed.rbegin(), m_smoothed.rend());
}

// Walks the raw path with l the last point kept, a the corner in question and b the point after
// it. When l sees b, a is dropped; otherwise a is kept, perhaps moved to soften the corner. l is
// read afresh from the result, so a dropped or moved corner affects the tests that follow.
void CRoutePlanner::Smooth(CTerrainAttrMap& cells)
{
    const auto free = [&](const TVec2& a, const TVec2& b) { return cells.IsSegmentFree(a, b, m_mask, false, nullptr); };
    m_smoothed.clear();
    m_smoothed.push_back(m_raw.front());
    for (size_t i = 1; i + 1 < m_raw.size(); ++i)
    {
        const TVec2 l = m_smoothed.back();
        const TVec2 a = m_raw[i], b = m_raw[i + 1];
        if (free(l, b))
            continue;
        TVec2 kept = a;
        const float ab = DistSq(a, b), la = DistSq(l, a);
        if (ab > kCornerMinSq && la > kCornerMinSq)
        {
            const float lenLA = std::sqrt(la), lenAB = std::sqrt(ab);
            // The dot product of the two unit directions is the cosine of the turn: 1 for straight
            // on, 0 for a right angle, which is below 0.342 and so is cut. Both lengths are above
            // 22, so neither division is by 0.
            const float dot =
                ((a.x - l.x) / lenLA) * ((b.x - a.x) / lenAB) + ((a.y - l.y) / lenLA) * ((b.y - a.y) / lenAB);
            if (dot < kCornerCos)
            {
                bool haveQ = false, haveR = false;
                TVec2 q, r;
                // q lies on the side between a and b and must be reachable from l; r lies on the
                // side between l and a and must see b. With l (0, 0), a (100, 0), b (100, 100),
                // share 0.2 tries q (100, 80) and r (20, 0), the longest cuts first. The rest of
                // each cut runs along an existing side and is not tested.
                for (float share : kCornerShares)
                {
                    if (haveQ && haveR)
                        break;
                    if (!haveQ)
                    {
                        const TVec2 candidate{b.x + (a.x - b.x) * share, b.y + (a.y - b.y) * share};
                        if (free(l, candidate))
                        {
                            q = candidate;
                            haveQ = true;
                        }
                    }
                    if (!haveR)
                    {
                        const TVec2 candidate{l.x + (a.x - l.x) * share, l.y + (a.y - l.y) * share};
                        if (free(candidate, b))
                        {
                            r = candidate;
                            haveR = true;
                        }
                    }
                }
                if (haveQ && haveR)
                    kept = DistSq(r, l) < DistSq(q, b) ? q : r;
                else if (haveQ)
                    kept = q;
                else if (haveR)
                    kept = r;
            }
        }
        m_smoothed.push_back(kept);
    }
    m_smoothed.push_back(m_raw.back());
}

// With speed 10, legs of 100 and 50, a road cost of 30 and a use cost of 5, the total is 10 + 30 +
// 5 + 5 + 5 = 55 seconds, which beats a straight route of 600 units at 60.
float CRoutePlanner::GetRouteCost(const TRouteWorld& world, const TPlannedRoute& route)
{
    const float speed = SpeedOf(world);
    float cost = LegLength(route.firstLeg) / speed + route.roadCost + LegLength(route.lastLeg) / speed;
    if (route.roadCost > 0.0f)
    {
        if (!IsTrivialLeg(route.firstLeg))
            cost += world.roadUseCost;
        if (!IsTrivialLeg(route.lastLeg))
            cost += world.roadUseCost;
    }
    return cost;
}

void CRoutePlanner::AddRoadRoutes(const TRouteWorld& world, const TVec2& from, const TVec2& to, uint8_t mask,
                                  std::optional<TPlannedRoute> (&slots)[kRouteSlots])
{
    CTerrainAttrMap& cells = *world.cells;
    // Road access at each end: a road point reached straight, and the nearest one when it can
    // be reached only around obstacles.
    struct TAccess
    {
        bool straight = false;
        TRoadPos straightPos;
        std::optional<TPointPath> gridLeg;
        TRoadPos gridPos;
    };
    const auto access = [&](const TVec2& at, bool atStart)
    {
        TAccess result;
        TRoadPos fallback;
        bool fallbackSet = false;
        result.straight = world.logicGrid->FindNearestFreeRoadPoint(at.x, at.y, result.straightPos, mask, cells,
                                                                    fallback, fallbackSet);
        if (fallbackSet && !(result.straight && SamePos(result.straightPos, fallback)))
        {
            const TVec2 road = RoadPoint(fallback);
            result.gridLeg = atStart ? FindGridPath(cells, at, road, mask) : FindGridPath(cells, road, at, mask);
            result.gridPos = fallback;
        }
        return result;
    };
    const TAccess start = access(from, true);
    const TAccess goal = access(to, false);
    // Without road access at either end the move goes over the ground alone.
    if ((!start.straight && !start.gridLeg) || (!goal.straight && !goal.gridLeg))
        return;

    const float speed = SpeedOf(world);
    // Joins two accesses by road, or gives nothing. The searched length starts at kNoRouteLength,
    // so a search that leaves it untouched also counts as no route.
    const auto roadRoute = [&](const TRoadPos& a, const TRoadPos& b, TPointPath first, TPointPath last)
    {
        std::optional<TPlannedRoute> route;
        TRoute road;
        float searched = kNoRouteLength;
        FindRouteBetweenPositions(*world.roads, world.roadBounds, a, b, road, &searched);
        const float length = road.Length(*world.roads);
        if (road.edges.empty() || searched < 0.0f || searched >= kNoRouteLength || length >= kNoRouteLength)
            return route;
        route.emplace();
        route->firstLeg = std::move(first);
        route->road = std::move(road);
        route->roadCost = length / speed;
        route->lastLeg = std::move(last);
        return route;
    };
    const auto straightFirst = [&] { return TPointPath{from, RoadPoint(start.straightPos)}; };
    const auto straightLast = [&] { return TPointPath{RoadPoint(goal.straightPos), to}; };
    if (start.straight && goal.straight)
        slots[2] = roadRoute(start.straightPos, goal.straightPos, straightFirst(), straightLast());
    // Grid legs are copied, not moved, because one can serve two slots: the goal's in 3 and 5, the
    // start's in 4 and 5.
    if (start.straight && goal.gridLeg)
        slots[3] = roadRoute(start.straightPos, goal.gridPos, straightFirst(), *goal.gridLeg);
    if (start.gridLeg && goal.straight)
        slots[4] = roadRoute(start.gridPos, goal.straightPos, *start.gridLeg, straightLast());
    if (start.gridLeg && goal.gridLeg)
        slots[5] = roadRoute(start.gridPos, goal.gridPos, *start.gridLeg, *goal.gridLeg);
}

std::optional<TPlannedRoute> CRoutePlanner::FindBestRoute(const TRouteWorld& world, const TVec2& from, const TVec2& to,
                                                          uint8_t mask)
{
    CTerrainAttrMap& cells = *world.cells;
    if ((cells.grid.GetByteAt(to.x, to.y) & mask) != 0)
        return std::nullopt;
    std::optional<TPlannedRoute> slots[kRouteSlots];
    // Slot 0: straight; a short straight move is taken at once.
    if (cells.IsSegmentFree(from, to, mask, false, nullptr))
    {
        slots[0].emplace();
        slots[0]->firstLeg = {from, to};
        // The limit is 2000 units: a free move of 1999 returns here without any road search, while
        // one of exactly 2000 goes on to be compared with the roads.
        if (DistSq(from, to) < kShortMoveSq)
            return slots[0];
    }
    else if (std::optional<TPointPath> grid = FindGridPath(cells, from, to, mask))
    {
        // Slot 1: around the obstacles.
        slots[1].emplace();
        slots[1]->firstLeg = std::move(*grid);
    }

    if (world.logicGrid && world.roads)
        AddRoadRoutes(world, from, to, mask, slots);
    std::optional<TPlannedRoute>* best = nullptr;
    float bestCost = 0.0f;
    for (std::optional<TPlannedRoute>& slot : slots)
    {
        if (!slot)
            continue;
        const float cost = GetRouteCost(world, *slot);
        // Strictly less, so on equal cost the lower slot wins and ground routes come before road
        // ones.
        if (!best || cost < bestCost)
        {
            best = &slot;
            bestCost = cost;
        }
    }
    return best ? std::move(*best) : std::nullopt;
}

// Gives the targets of a move along the road, not a line to walk: the road part and last leg stay
// empty and no cost is worked out. That is why it goes to EmitRoadFollow and not to EmitRoute.
std::optional<TPlannedRoute> CRoutePlanner::FindRoadFollowRoute(const TRouteWorld& world, const TVec2& unit,
                                                                const TVec2& destination) const
{
    if (!world.logicGrid)
        return std::nullopt;
    TRoadPos atGoal, atUnit;
    if (!world.logicGrid->FindNearestRoadPoint(destination.x, destination.y, kRoadFollowGoalReach, atGoal) ||
        !world.logicGrid->FindNearestRoadPoint(unit.x, unit.y, kRoadFollowUnitReach, atUnit))
        return std::nullopt;
    const TVec2 near = RoadPoint(atUnit);
    const TCellFlagGrid& grid = world.cells->grid;
    // A unit on impassable ground joins the road however it can; one on open ground does not step
    // onto a road point that lies in an impassable cell.
    if ((grid.GetByteAt(unit.x, unit.y) & TCellFlagGrid::kImpassableBit) == 0 &&
        (grid.GetByteAt(near.x, near.y) & TCellFlagGrid::kImpassableBit) != 0)
        return std::nullopt;
    TPlannedRoute route;
    route.firstLeg = {unit, near, RoadPoint(atGoal)};
    return route;
}

void CRoutePlanner::PlanRoute(const TRouteWorld& world, const TVec2& destination, const TVec2& from, uint32_t entity,
                              uint32_t mask, uint32_t code, uint8_t option,
                              std::vector<std::unique_ptr<TOD_Command>>& out)
{
    if (!IsPlannedMove(code) || !world.cells)
        return;
    // Tried first and never weighed against the other routes: when it applies, FindBestRoute is
    // not run.
    if (std::optional<TPlannedRoute> follow = FindRoadFollowRoute(world, from, destination))
    {
        EmitRoadFollow(*follow, entity, code, option, out);
        return;
    }
    if (std::optional<TPlannedRoute> route = FindBestRoute(world, from, destination, static_cast<uint8_t>(mask)))
        EmitRoute(*route, entity, code, option, out);
}

void CRoutePlanner::PlanRoute(const TVec2& destination, const TVec2& from, const CEnt& unit, uint32_t code,
                              uint8_t option, std::vector<std::unique_ptr<TOD_Command>>& out)
{
    if (!IsPlannedMove(code))
        return;
    const uint32_t id = static_cast<uint32_t>(unit.Id());
    CGameWorld* game = g_pGameWorld;
    if (!game || !game->terrainAttr)
    {
        // A world without its attribute map knows no obstacles: one leg straight there.
        out.push_back(MoveOrder(code, id, destination, option, 0));
        return;
    }
    TRouteWorld world;
    world.cells = game->terrainAttr.get();
    // The road fields are set together or not at all, because a road search also needs the
    // terrain's rectangle for its bounds. Left null, planning goes over the ground alone.
    if (game->logicGrid && game->roads && game->TerrainMap())
    {
        world.logicGrid = game->logicGrid.get();
        world.roads = game->roads.get();
        world.roadBounds = RouteSearchBounds(*game->roads, game->TerrainMap()->Rect());
    }
    world.meanSpeed = MeanArmSpeed();
    world.roadUseCost = g_dataTables.misc.pathfinderCostRoadUse;
    const uint32_t mask = unit.gameEntity ? unit.gameEntity->GetTerrainMask() : 0;
    PlanRoute(world, destination, from, id, mask, code, option, out);
}
