/*
 * Finds routes over the road network in two layers. The node search keeps its parent links,
 * priorities and visited marks in the network's nodes, so each run overwrites the last one's and
 * copies its result into `path` before it returns. The position search first turns both road
 * positions into points, then takes one of three ways: the same edge, two edges with a common
 * node, or a node search for the four pairs of end nodes. Each way yields a list of nodes and a
 * length, and the route builds its edges from that list.
 */
#include "Game/Logistics/RouteSearch.h"

#include "Base/Maths.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Route.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>

namespace
{
bool Inside(const TRectF& bounds, const TVec3& p)
{
    return PointInRect(bounds, TVec2{p.x, p.y});
}

// The point that decides whether an edge lies within the bounds: its polyline's middle point,
// or the middle of its two nodes for an edge not traced yet.
TVec3 EdgeMiddle(const TRoadEdge& edge)
{
    // With 5 points this is point 2; with 2 points it is point 1, the last one.
    if (!edge.points.empty())
        return edge.points[edge.points.size() / 2];
    return TVec3{(edge.a->position.x + edge.b->position.x) * 0.5f, (edge.a->position.y + edge.b->position.y) * 0.5f,
                 (edge.a->position.z + edge.b->position.z) * 0.5f};
}

// One waiting node of the search. The open list is taken lowest priority first and, among equal
// priorities, first queued first; the insertion number keeps that order in the heap.
struct TOpenEntry
{
    float priority;
    uint64_t order;
    TRoadNode* node;
};

// The standard heap keeps its greatest entry on top, so the comparison is turned round: of
// priorities 4 and 9 the 9 counts as less, and the 4 is taken first.
struct TTakenLater
{
    bool operator()(const TOpenEntry& x, const TOpenEntry& y) const
    {
        return x.priority != y.priority ? x.priority > y.priority : x.order > y.order;
    }
};

int32_t LastIndex(const TRoadEdge& edge)
{
    // An edge without points gives 0 here instead of -1, which lets its one index 0 pass.
    return std::max(static_cast<int32_t>(edge.points.size()) - 1, 0);
}

// The point a road position names, false when the edge is missing or the index off its polyline
// (an edge not traced yet has the one index 0, at its node A).
bool PositionPoint(const TRoadPos& pos, TVec3& point)
{
    if (pos.edge == nullptr || pos.index < 0 || pos.index > LastIndex(*pos.edge))
        return false;
    point = pos.edge->points.empty() ? pos.edge->a->position : pos.edge->points[pos.index];
    return true;
}

// Leaves the route without edges and flagged: no route was computed.
void Refuse(TRoute& route)
{
    route.nodes.clear();
    route.edges.clear();
    route.directions.clear();
    route.flag = 1;
}

// The node a road position lies on: A at index 0, B at the last index, else none.
TRoadNode* NodeAtPosition(const TRoadPos& pos)
{
    // On an edge not traced yet index 0 is also the last index; testing it first makes the answer
    // node A.
    if (pos.index == 0)
        return pos.edge->a;
    return pos.index == LastIndex(*pos.edge) ? pos.edge->b : nullptr;
}

// Null when the edges do not touch. For two edges between the same two nodes the answer is the
// first edge's A.
TRoadNode* SharedNode(const TRoadEdge& x, const TRoadEdge& y)
{
    if (x.a == y.a || x.a == y.b)
        return x.a;
    return x.b == y.a || x.b == y.b ? x.b : nullptr;
}
} // namespace

TRectF RouteSearchBounds(const CRoadNetwork& network, const TRectF& mapRect)
{
    const TRectF* area = network.PlayingArea();
    return area != nullptr ? *area : mapRect;
}

bool IsUnusableBridgeNode(const TRoadNode& node)
{
    if (node.kind != ENT_BRIDGE_LIGHT && node.kind != ENT_BRIDGE_HEAVY)
        return false;
    return node.entity == nullptr || node.IsUnusableBridge();
}

void FindRouteBetweenNodes(CRoadNetwork& network, const TRectF& bounds, TRoadNode* start, TRoadNode* goal,
                           std::vector<TRoadNode*>& path, float* length)
{
    path.clear();
    if (start == nullptr || goal == nullptr)
    {
        if (start != nullptr)
            path.push_back(start);
        if (length != nullptr)
            *length = kNoRouteLength;
        return;
    }
    bool found = false;
    // The loop below tests for the goal before it tests for a bridge, so an unusable goal has to
    // be ruled out here.
    if (!IsUnusableBridgeNode(*goal))
    {
        network.ResetSearchFlags();
        // The walk back from the goal ends at the node without a parent, so a link left by an
        // earlier search must go.
        start->parent = nullptr;
        start->priority = DistanceSq2D(start->position, goal->position);
        std::priority_queue<TOpenEntry, std::vector<TOpenEntry>, TTakenLater> open;
        uint64_t queued = 0;
        open.push({start->priority, queued++, start});
        while (!open.empty())
        {
            TRoadNode* node = open.top().node;
            open.pop();
            // Tested when a node is taken, not when it is queued, so it covers the start as well.
            if (!Inside(bounds, node->position))
                continue;
            if (node == goal)
            {
                found = true;
                break;
            }
            // A start on such a bridge is dropped here too, and the search ends without a way.
            if (IsUnusableBridgeNode(*node))
                continue;
            node->visited = 1;
            for (TRoadEdge* edge : node->edges)
            {
                TRoadNode* next = edge->Other(node);
                if (next->visited != 0 || !Inside(bounds, EdgeMiddle(*edge)))
                    continue;
                // A node still waiting may be queued again and given a new parent; both entries
                // have the same priority, as it depends on the node's position alone. Visited
                // nodes are passed over above, so a parent was always visited before its child and
                // the links form no loop.
                next->parent = node;
                next->priority = DistanceSq2D(next->position, goal->position);
                open.push({next->priority, queued++, next});
            }
        }
    }
    float total = kNoRouteLength;
    if (found)
    {
        total = 0.0f;
        // Runs from goal to start, adding the step to the node stored just before. With start and
        // goal the same, the path is that one node and the length 0.
        for (TRoadNode* node = goal; node != nullptr; node = node->parent)
        {
            if (!path.empty())
                total += Distance2D(node->position, path.back()->position);
            path.push_back(node);
        }
        std::reverse(path.begin(), path.end());
    }
    else
        path.push_back(start);
    if (length != nullptr)
        *length = total;
}

void FindRouteBetweenPositions(CRoadNetwork& network, const TRectF& bounds, const TRoadPos& from, const TRoadPos& to,
                               TRoute& route, float* length)
{
    // Set before the checks, so that the early returns through Refuse report an unknown length.
    if (length != nullptr)
        *length = kUnknownRouteLength;
    route.nodes.clear();
    route.flag = 0;
    TVec3 fromPoint, toPoint;
    if (!PositionPoint(from, fromPoint) || !PositionPoint(to, toPoint) || !Inside(bounds, toPoint))
        return Refuse(route);
    TRoadEdge& eA = *from.edge;
    TRoadEdge& eB = *to.edge;
    std::vector<TRoadNode*> path;
    float total = kUnknownRouteLength;
    if (&eA == &eB)
    {
        const TRoadNode* at = NodeAtPosition(to);
        if (at != nullptr && IsUnusableBridgeNode(*at))
            return Refuse(route);
        // The node order gives the direction of travel: from index 2 to 5 it is A, B, otherwise B,
        // A.
        path = from.index < to.index ? std::vector<TRoadNode*>{eA.a, eA.b} : std::vector<TRoadNode*>{eA.b, eA.a};
        total = Distance2D(fromPoint, toPoint);
    }
    else if (TRoadNode* shared = SharedNode(eA, eB))
    {
        if (IsUnusableBridgeNode(*shared))
            return Refuse(route);
        // The far ends are listed too, so that both edges appear as pairs of neighbouring nodes.
        path = {eA.Other(shared), shared, eB.Other(shared)};
        total = Distance2D(fromPoint, shared->position) + Distance2D(shared->position, toPoint);
    }
    else
    {
        TRoadNode* const atA = NodeAtPosition(from);
        TRoadNode* const atB = NodeAtPosition(to);
        // A position on a node offers that node twice; the pairs then repeat, and the strict
        // comparison below keeps the first.
        TRoadNode* const starts[2] = {atA ? atA : eA.a, atA ? atA : eA.b};
        TRoadNode* const ends[2] = {atB ? atB : eB.a, atB ? atB : eB.b};
        float best = 0.0f;
        int chosen = -1;
        for (int pair = 0; pair < 4; ++pair)
        {
            float pairLength = kNoRouteLength;
            // Pair 2, for example, searches from starts[1] to ends[0]. Without a way each length
            // is kNoRouteLength, so pair 0 stays chosen and the total stays at or above that mark.
            FindRouteBetweenNodes(network, bounds, starts[pair / 2], ends[pair % 2], path, &pairLength);
            if (chosen < 0 || pairLength < best)
            {
                best = pairLength;
                chosen = pair;
            }
        }
        TRoadNode* const startNode = starts[chosen / 2];
        TRoadNode* const endNode = ends[chosen % 2];
        // `path` holds the result of the last pair tried, so the chosen pair is searched once
        // more.
        FindRouteBetweenNodes(network, bounds, startNode, endNode, path, nullptr);
        total = best + Distance2D(fromPoint, startNode->position) + Distance2D(endNode->position, toPoint);
        // The route begins with the edge under the start and ends with the edge under the goal.
        if (path.size() > 1)
        {
            // For a start inside edge A-B and a path that begins B, A, the edge is already in the
            // path and nothing is added; if it begins B, C, node A goes in front.
            TRoadNode* const head = atA ? (eA.a == path.front() ? eA.b : eA.a) : eA.Other(startNode);
            if (atA != nullptr || (head != path[0] && head != path[1]))
                path.insert(path.begin(), head);
            // Counted after the insertion above, as the tail is compared with the path's last two
            // nodes.
            const size_t n = path.size();
            TRoadNode* const tail = atB ? (eB.a == path.back() ? eB.b : eB.a) : eB.Other(endNode);
            if (atB != nullptr || (tail != path[n - 1] && tail != path[n - 2]))
                path.push_back(tail);
        }
    }
    if (total == kUnknownRouteLength)
        total = 0.0f;
    if (length != nullptr)
        *length = total;
    route.BuildEdges(path, from.index, to.index);
}
