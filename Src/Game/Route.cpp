/*
 * Keeps a road route as matching lists of numbers, where edge i leads from node i to node i + 1
 * and direction i tells which way it is walked. BuildEdges fills the lists from a path of nodes,
 * and NextTarget uses them up from the front as the route is walked. The route holds no pointers,
 * so Length, NextTarget and the check in Load look the numbers up in the network they are given.
 * Load reads into a separate route and takes it over only once it has passed every test.
 */
#include "Game/Route.h"

#include "Base/Maths.h"
#include "Game/CellFlagGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>

namespace
{
void SaveList(CSaveStream& stream, const std::vector<uint32_t>& list)
{
    stream.WriteU32(static_cast<uint32_t>(list.size()));
    for (uint32_t v : list)
        stream.WriteU32(v);
}

void LoadList(CSaveStream& stream, std::vector<uint32_t>& list)
{
    // The argument is the size of one entry in bytes, by which the count is held against what the
    // stream still has.
    list.resize(stream.ReadCount(4));
    for (uint32_t& v : list)
        v = stream.ReadU32();
}

int32_t LastIndex(const TRoadEdge& edge)
{
    // Gives -1 for an edge without points, which is why callers raise it to 0 before using it as
    // an index.
    return static_cast<int32_t>(edge.points.size()) - 1;
}

// The 2D length of the polyline between two of its point indices (in either order).
float SpanLength(const TRoadEdge& edge, int32_t from, int32_t to)
{
    // Without points there is nothing to sum, so the edge's own length counts in full, whatever
    // the indices.
    if (edge.points.empty())
        return edge.Length();
    const int32_t last = LastIndex(edge);
    // Ordering the ends lets backward walks use the same sum: from 3 to 1 on five points adds the
    // pieces 1-2 and 2-3. Indices off the polyline are pulled to its nearest end.
    int32_t lo = std::clamp(std::min(from, to), 0, last);
    const int32_t hi = std::clamp(std::max(from, to), 0, last);
    float length = 0.0f;
    for (; lo < hi; ++lo)
        length += Distance2D(edge.points[lo], edge.points[lo + 1]);
    return length;
}

// Whether `index` names a point of the edge's polyline (0 for an edge without one).
bool IndexOnEdge(const TRoadEdge& edge, int32_t index)
{
    return index >= 0 && index <= std::max(LastIndex(edge), 0);
}
} // namespace

void TRoute::BuildEdges(const std::vector<TRoadNode*>& path, int32_t start, int32_t end)
{
    nodes.clear();
    edges.clear();
    directions.clear();
    flag = 0;
    for (const TRoadNode* node : path)
        nodes.push_back(static_cast<uint32_t>(node->number));
    // The route stores only numbers, so the edges found are kept here for reading their polylines
    // below.
    std::vector<const TRoadEdge*> built;
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        const TRoadEdge* joining = nullptr;
        // The first match wins: where two edges join the same nodes, their order in the list
        // decides, not their length.
        for (const TRoadEdge* edge : path[i]->edges)
            if (edge->a == path[i + 1] || edge->b == path[i + 1])
            {
                joining = edge;
                break;
            }
        // The nodes were all copied above, so after a gap the route has more nodes than its edges
        // need.
        if (joining == nullptr)
            break;
        built.push_back(joining);
        edges.push_back(static_cast<uint32_t>(joining->number));
        directions.push_back(joining->a == path[i] ? 1 : 0);
    }
    startIndex = start;
    endIndex = end;
    // Returning here also guarantees a second edge for the trimming below, which reads it.
    if (edges.size() < 2)
    {
        flag = 1;
        return;
    }
    const bool forward = directions[0] != 0;
    // The route starts where its first edge ends, so nothing of that edge is left to walk: on six
    // points walked forward, that is a start of 5.
    if ((forward && start == LastIndex(*built[0])) || (!forward && start == 0))
    {
        nodes.erase(nodes.begin());
        edges.erase(edges.begin());
        directions.erase(directions.begin());
        // The direction list has already lost its first entry but the local list has not, so
        // directions[0] and built[1] belong to the same edge. The start moves to the end at which
        // that edge is entered.
        startIndex = directions[0] != 0 ? 0 : std::max(LastIndex(*built[1]), 0);
        flag = 1;
    }
}

bool TRoute::StartsAt(const TRoadNode& node, int32_t index) const
{
    return !edges.empty() && nodes[0] == static_cast<uint32_t>(node.number) && endIndex == index;
}

float TRoute::Length(const CRoadNetwork& network) const
{
    const auto& table = network.Edges();
    float length = 0.0f;
    const size_t count = std::min(edges.size(), directions.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (edges[i] >= table.size())
            return length;
        const TRoadEdge& edge = *table[edges[i]];
        const bool forward = directions[i] != 0;
        const int32_t far = forward ? LastIndex(edge) : 0;
        const int32_t near = forward ? 0 : LastIndex(edge);
        // The first edge begins at the start index and the last stops at the end index; a single
        // edge does both. For two forward edges of five and four points, start 2 and end 1 sum
        // points 2 to 4, then 0 to 1.
        const int32_t from = i == 0 ? startIndex : near;
        const int32_t to = i + 1 == count ? endIndex : far;
        length += SpanLength(edge, from, to);
    }
    return length;
}

// Here the end index is a position on the first edge, and the route itself is changed. A passable
// point is returned without stepping past it, so calling again with the same cells gives the same
// point.
TVec3 TRoute::NextTarget(const CRoadNetwork& network, const TCellFlagGrid& cells)
{
    const auto& table = network.Edges();
    while (!edges.empty() && !directions.empty() && !nodes.empty() && edges[0] < table.size())
    {
        const TRoadEdge& edge = *table[edges[0]];
        const bool forward = directions[0] != 0;
        // An edge without points leads straight to the node at its far end, with no look at the
        // cells.
        if (edge.points.empty())
            return forward ? edge.b->position : edge.a->position;
        if (IndexOnEdge(edge, endIndex))
        {
            const TVec3& point = edge.points[endIndex];
            if ((cells.GetByteAt(point.x, point.y) & TCellFlagGrid::kImpassableBit) == 0)
                return point;
            // Walking forward on four points, a blocked point 2 leads to 3; if that is blocked
            // too, 4 is off the edge and the edge is dropped.
            endIndex += forward ? 1 : -1;
            if (IndexOnEdge(edge, endIndex))
                continue;
        }
        // The first edge's end is passed: walk on from the start of the next one.
        nodes.erase(nodes.begin());
        // All three lists lose their first entry together, or edges and nodes would no longer
        // match.
        edges.erase(edges.begin());
        directions.erase(directions.begin());
        if (!edges.empty() && !directions.empty() && edges[0] < table.size())
            endIndex = directions[0] != 0 ? 0 : std::max(LastIndex(*table[edges[0]]), 0);
    }
    // Also reached when the first edge's number is past the table; the lists then stay as they
    // are.
    return TVec3{};
}

void TRoute::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    SaveList(stream, nodes);
    SaveList(stream, edges);
    stream.WriteU32(static_cast<uint32_t>(directions.size()));
    for (uint8_t d : directions)
        stream.WriteU8(d);
    // Load casts back the same way, so a negative index survives the trip.
    stream.WriteU32(static_cast<uint32_t>(startIndex));
    stream.WriteU32(static_cast<uint32_t>(endIndex));
    stream.WriteU8(flag);
    stream.WriteMarker();
}

// Indexes directions[i] and nodes[i + 1] unchecked, so Load must have compared the list sizes
// first. The node numbers are tested before the edge loop looks them up.
bool TRoute::FitsNetwork(const CRoadNetwork& network) const
{
    const auto& nodeTable = network.Nodes();
    const auto& edgeTable = network.Edges();
    for (uint32_t node : nodes)
        if (node >= nodeTable.size())
            return false;
    for (size_t i = 0; i < edges.size(); ++i)
    {
        if (edges[i] >= edgeTable.size())
            return false;
        const TRoadEdge& edge = *edgeTable[edges[i]];
        const TRoadNode* from = nodeTable[nodes[i]].get();
        const TRoadNode* to = nodeTable[nodes[i + 1]].get();
        const bool joins = directions[i] != 0 ? (edge.a == from && edge.b == to) : (edge.b == from && edge.a == to);
        if (!joins)
            return false;
    }
    if (edges.empty())
        return true;
    // NextTarget moves the end index along the first edge, so it may name a point of either end.
    const TRoadEdge& first = *edgeTable[edges.front()];
    const TRoadEdge& last = *edgeTable[edges.back()];
    return IndexOnEdge(first, startIndex) && (IndexOnEdge(last, endIndex) || IndexOnEdge(first, endIndex));
}

int TRoute::Load(CSaveStream& stream, const CRoadNetwork* network)
{
    TRoute read;
    stream.ReadMarker();
    LoadList(stream, read.nodes);
    LoadList(stream, read.edges);
    read.directions.resize(stream.ReadCount(1));
    for (uint8_t& d : read.directions)
        d = stream.ReadU8();
    read.startIndex = static_cast<int32_t>(stream.ReadU32());
    read.endIndex = static_cast<int32_t>(stream.ReadU32());
    read.flag = stream.ReadU8();
    stream.ReadMarker();
    // Three nodes allow at most two edges, with exactly as many directions. Spare nodes pass,
    // since BuildEdges leaves them after a gap.
    bool sound =
        read.directions.size() == read.edges.size() && (read.edges.empty() || read.edges.size() < read.nodes.size());
    for (uint8_t d : read.directions)
        sound = sound && d <= 1;
    if (sound && network != nullptr)
        sound = read.FitsNetwork(*network);
    if (!sound)
        stream.error = 1;
    // Covers failed reads as well as the error set just above, so the route is replaced only after
    // a complete, accepted read.
    if (stream.Failed())
        return 1;
    *this = std::move(read);
    return 0;
}
