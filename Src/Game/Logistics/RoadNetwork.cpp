/*
 * Loads a map's road graph and derives from it the paths, depots and sides that supply and control
 * work with. Parse builds nodes and edges from the roads file, BuildLinks folds runs of two-edge
 * nodes into chains, and BuildConnections finds paths between settlements and depots, along which
 * CreateSupplyDepots can place more depots. The network owns these objects and they point at each
 * other by raw pointers, so they must be dropped together. Searches that start with
 * ResetSearchFlags share one set of flags on the nodes and edges, so one must end before the next
 * begins.
 */
#include "Game/Logistics/RoadNetwork.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/Maths.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Game/Ent/Ent.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadSegmentIndex.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace
{
constexpr const char* kWorldFolder = "DATA/WORLD/";
// Position 12 bytes, name 32, kind 32, then two 4-byte values: 84 in all. Parse reads at these
// fixed offsets, so the size and the offsets change together.
constexpr size_t kNodeRecordBytes = 84;
constexpr size_t kEdgeRecordBytes = 8;
constexpr size_t kNameField = 32;
// Counted in edges: a node 18 edges from the start can still be an end point, but the search goes
// no further from it.
constexpr int32_t kConnectionDepth = 18;
// The distance within which a depot's nearest node is looked for.
constexpr float kDepotSearchStart = 400000.0f;
constexpr int32_t kCityEdgeDepth = 12;
constexpr float kCityEdgeRadius = 30000.0f;
// Every 18th point of a polyline is asked for its side; one of 40 points is sampled at 0, 18 and
// 36.
constexpr size_t kSideSampleStep = 18;

// The kind of a 32-byte name field, which need not end in a zero (31 characters are read).
int32_t KindFromField(const uint8_t* field)
{
    char text[kNameField] = {};
    std::memcpy(text, field, kNameField - 1);
    return EntKindFromName(text);
}

// The edge a two-edge node is left by when it was entered by `arrived`.
TRoadEdge* LeaveBy(const TRoadNode& node, const TRoadEdge* arrived)
{
    return node.edges[0] == arrived ? node.edges[1] : node.edges[0];
}

// Hands `visit` each road filed in the grid's cells of the square around the point, in the
// grid's order (a road in several cells comes once per cell) until it returns true; whether it did.
template <typename TVisit> bool ForEachRoadNear(const CLogicGrid& grid, float x, float y, float radius, TVisit visit)
{
    const TGridCellRange range = grid.GetCellRange(x, y, radius);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
            if (const TLogicCell* cell = grid.Cell(column, row))
                for (const TRoadEdge* edge : cell->roads)
                    if (visit(*edge))
                        return true;
    return false;
}

// Gives -1 for an empty polyline, which callers must rule out before clamping or indexing with it.
int32_t LastIndex(const TRoadEdge& edge)
{
    return static_cast<int32_t>(edge.points.size()) - 1;
}
} // namespace

bool TRoadNode::IsSettlement() const
{
    return kind == ENT_CITY || kind == ENT_TOWN || kind == ENT_VILLAGE;
}

// Goes by the entity's kind, not the node's: a bridge node without an entity never counts as
// unusable.
bool TRoadNode::IsUnusableBridge() const
{
    if (entity == nullptr || (entity->kind != ENT_BRIDGE_LIGHT && entity->kind != ENT_BRIDGE_HEAVY))
        return false;
    return entity->dead != 0 || (entity->gameEntity && entity->gameEntity->destroyed != 0);
}

// The unit direction from A to B of the node's first edge. Its sign depends on how that edge is
// stored, so a caller that needs a particular way along the bridge has to choose the sign itself.
bool TRoadNode::BridgeAxis(TVec2& axis) const
{
    if ((kind != ENT_BRIDGE_LIGHT && kind != ENT_BRIDGE_HEAVY) || edges.empty())
        return false;
    const TRoadEdge& first = *edges.front();
    const float dx = first.b->position.x - first.a->position.x;
    const float dy = first.b->position.y - first.a->position.y;
    const float length = std::hypot(dx, dy);
    // Written as a negation so that a length that is not a number is refused along with zero.
    if (!(length > 0.0f))
        return false;
    axis = {dx / length, dy / length};
    return true;
}

// Tells a depot made on a plain road point from one the roads file already named:
// CreateSupplyDepots changes kind but leaves mapKind as loaded.
bool TRoadNode::IsRoadDepot() const
{
    return kind == ENT_SUPPLY_DEPOT && entity != nullptr && mapKind == ENT_UNKNOWN;
}

// Walks whole points and stops before the limit would be passed: with points 100 apart and a limit
// of 250 it ends two points on with 200 walked. leftBy is set only when the walk runs off an end
// of the edge. The step must be 1 or -1, since a step of 0 would never end.
void TRoadEdge::WalkPoints(int32_t from, int32_t step, float limit, int32_t& reached, float& walked,
                           TRoadNode*& leftBy) const
{
    reached = from;
    walked = 0.0f;
    leftBy = nullptr;
    const int32_t last = LastIndex(*this);
    // An edge without points leaves leftBy null, so a search does not pass through it.
    if (last < 0)
        return;
    int32_t index = std::clamp(from, 0, last);
    reached = index;
    while (true)
    {
        const int32_t next = index + step;
        if (next < 0 || next > last)
        {
            leftBy = next < 0 ? a : b;
            return;
        }
        const float length = Distance2D(points[static_cast<size_t>(index)], points[static_cast<size_t>(next)]);
        if (walked + length > limit)
            return;
        walked += length;
        index = next;
        reached = index;
    }
}

// Before the edge has a polyline this is the straight distance between its nodes. Connections
// built before the roads are traced or read therefore get their lengths from straight edges.
float TRoadEdge::Length() const
{
    if (points.size() < 2)
        return a && b ? Distance2D(a->position, b->position) : 0.0f;
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        length += Distance2D(points[i - 1], points[i]);
    return length;
}

// Worked out once per value of `now` and then answered from the cache, so a side that changes
// within the same moment shows only when the time differs. The result is 2 unless both ends and
// each edge agree and no bridge on the way is unusable.
int32_t TRoadConnection::Side(float now)
{
    if (now == sideTime)
        return side;
    sideTime = now;
    side = start->side;
    if (start->side != end->side)
        side = 2;
    for (const TRoadEdge* edge : edges)
    {
        if (side == 2)
            break;
        if (edge->a->IsUnusableBridge() || edge->b->IsUnusableBridge() || edge->side != side)
            side = 2;
    }
    return side;
}

// Projects the point on the segment and clamps to its ends; a segment of no length is treated as
// the point a. From (0,0) to (10,0) and the point (13,4), t is 1.3, so b is used and the result is
// 9 + 16 = 25. It is squared, so compare it with a squared radius.
float PointSegmentDistanceSq(const TVec3& a, const TVec3& b, float px, float py)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSq = dx * dx + dy * dy;
    float qx = a.x;
    float qy = a.y;
    if (lengthSq > 0.0f)
    {
        const float t = ((px - a.x) * dx + (py - a.y) * dy) / lengthSq;
        if (t >= 1.0f)
        {
            qx = b.x;
            qy = b.y;
        }
        else if (t > 0.0f)
        {
            qx = a.x + t * dx;
            qy = a.y + t * dy;
        }
    }
    return (px - qx) * (px - qx) + (py - qy) * (py - qy);
}

// Each segment must have its ends on different sides of the other's line. A point exactly on the
// line counts as the positive side, so a polyline that crosses at one of its own vertices is
// counted for one of the two segments, not both. Segments on one common line give four zeros and
// do not cross.
bool SegmentsCross(const TVec3& p1, const TVec3& p2, const TVec3& q1, const TVec3& q2)
{
    const auto orient = [](const TVec3& a, const TVec3& b, const TVec3& c)
    { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    const float o1 = orient(p1, p2, q1);
    const float o2 = orient(p1, p2, q2);
    const float o3 = orient(q1, q2, p1);
    const float o4 = orient(q1, q2, p2);
    return ((o1 >= 0.0f && o2 < 0.0f) || (o1 < 0.0f && o2 >= 0.0f)) &&
           ((o3 >= 0.0f && o4 < 0.0f) || (o3 < 0.0f && o4 >= 0.0f));
}

// Follows the road through two-edge nodes until at least `distance` is covered, and ends at a
// junction or a dead end. Unlike WalkPoints it stops on the point that reaches the distance: with
// points 100 apart, 250 gives 300 walked. A distance of 0 lists only the start point.
TRoadWalkEnd RoadWalk(const TRoadPos& start, bool forward, float distance, std::vector<TVec3>* points)
{
    TRoadWalkEnd end;
    end.pos = start;
    end.backward = !forward;
    TRoadEdge* edge = start.edge;
    if (edge == nullptr || edge->points.empty())
        return end;
    int32_t index = std::clamp(start.index, 0, LastIndex(*edge));
    end.pos.index = index;
    if (points)
        points->push_back(edge->points[static_cast<size_t>(index)]);
    while (end.walked < distance)
    {
        const int32_t next = index + (forward ? 1 : -1);
        if (next < 0 || next > LastIndex(*edge))
        {
            TRoadNode* node = next < 0 ? edge->a : edge->b;
            if (node->edges.size() != 2)
                break;
            // Back at the start edge the walk has gone round a ring of two-edge nodes: it ends.
            TRoadEdge* following = LeaveBy(*node, edge);
            if (following->points.empty() || following == edge || following == start.edge)
                break;
            // Direction is relative to the current edge, so it is set anew on each one: entered at
            // A the points run upward, entered at B downward.
            forward = following->a == node;
            edge = following;
            index = forward ? 0 : LastIndex(*edge);
            // Going over to the next edge adds no length and lists no point; the loop test runs
            // again first.
            continue;
        }
        const TVec3& from = edge->points[static_cast<size_t>(index)];
        const TVec3& to = edge->points[static_cast<size_t>(next)];
        end.walked += Distance2D(from, to);
        index = next;
        if (points)
            points->push_back(to);
    }
    end.pos = {edge, index};
    end.backward = !forward;
    return end;
}

CRoadNetwork::CRoadNetwork() = default;
CRoadNetwork::~CRoadNetwork() = default;

// Objects that hold raw pointers go before the ones they point to. The paths, the error text and
// the restored flag are left alone, as LoadFrom calls this after Load has set the paths.
void CRoadNetwork::Clear()
{
    m_connections.clear();
    m_links.clear();
    m_edges.clear();
    m_nodes.clear();
    m_segmentIndex.reset();
    m_stamp = m_roadKey = 0;
    m_initialised = 0;
}

// A map with an empty name or a roads file that does not open is not a failure: it gives an empty
// network and 0. Only a file that opens but cannot be read or parsed gives 1, with the reason in
// m_error.
int32_t CRoadNetwork::Load(const std::string& name, const TRectF* playingArea)
{
    Clear();
    m_error.clear();
    m_roadsPath = JoinDataPath(kWorldFolder, name);
    const size_t dot = m_roadsPath.find('.');
    // Cut at the first dot: a path ending in Roads.dat gives RoadsEx.DAT. Without a dot the whole
    // path is kept and the ending added.
    m_cachePath = m_roadsPath.substr(0, dot) + "Ex.DAT";
    if (name.empty())
        return 0;
    TDataFile file;
    file.looseFallback = 1;
    if (OpenDataFile(m_roadsPath.c_str(), file) != 0)
        return 0;
    const int32_t result = LoadFrom(file, playingArea);
    CloseDataFile(file);
    return result;
}

int32_t CRoadNetwork::LoadFrom(TDataFile& file, const TRectF* playingArea)
{
    Clear();
    const uint64_t size = GetDataFileSize(file);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size == 0)
        return 0;
    if (ReadDataFile(file, bytes.size(), bytes.data()) != 0)
    {
        m_error = "the roads file " + m_roadsPath + " cannot be read whole";
        return 1;
    }
    // Set before Parse, which already asks NodeInside for the edges' inside and touches flags.
    m_hasArea = playingArea ? 1 : 0;
    if (playingArea)
        m_area = *playingArea;
    if (!Parse(bytes))
    {
        Clear();
        return 1;
    }
    BuildLinks();
    return 0;
}

// Without a playing area every node counts as inside.
bool CRoadNetwork::NodeInside(const TRoadNode& node) const
{
    return m_hasArea == 0 || PointInRect(m_area, TVec2{node.position.x, node.position.y});
}

// Each count is checked against the bytes left before anything is reserved or read, and a failure
// leaves a part-built graph that LoadFrom clears.
bool CRoadNetwork::Parse(const std::vector<uint8_t>& bytes)
{
    const std::string refused = "the roads file " + m_roadsPath + " is damaged: ";
    size_t at = 0;
    const auto left = [&] { return bytes.size() - at; };
    if (left() < 8)
    {
        m_error = refused + "its head is short";
        return false;
    }
    m_stamp = ReadU32LE(&bytes[0]);
    const uint32_t nodeCount = ReadU32LE(&bytes[4]);
    at = 8;
    // Dividing the bytes left avoids an overflow that multiplying the count could cause. With 1000
    // bytes left, 11 records of 84 fit and a count of 12 is refused.
    if (nodeCount > left() / kNodeRecordBytes)
    {
        m_error = refused + "its node count is beyond the file";
        return false;
    }
    // The key sums the stamp, the counts, the raw position bytes, the kinds as read and the edges'
    // ends, wrapping as unsigned arithmetic does. Names and countries do not enter it.
    uint32_t key = m_stamp + nodeCount;
    m_nodes.reserve(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i, at += kNodeRecordBytes)
    {
        const uint8_t* record = &bytes[at];
        auto node = std::make_unique<TRoadNode>();
        node->position = {ReadF32LE(record), ReadF32LE(record + 4), ReadF32LE(record + 8)};
        for (size_t b = 0; b < 12; ++b)
            key += record[b];
        node->name = MakeNameKeyFromField(record + 12);
        node->kind = KindFromField(record + 44);
        key += static_cast<uint32_t>(node->kind);
        node->kept = ReadU32LE(record + 76);
        const uint32_t country = ReadU32LE(record + 80);
        node->country = static_cast<int32_t>(country);
        // The unsigned comparison also sends a negative country to -1, so GetCountrySide gets only
        // numbers within the table.
        node->countrySide = country < static_cast<uint32_t>(kCountryCount) ? GetCountrySide(node->country) : -1;
        // Equal to the node's place in m_nodes; ConnectFrom indexes its arrival table by it.
        node->number = static_cast<int32_t>(i);
        m_nodes.push_back(std::move(node));
    }
    if (left() < 4)
    {
        m_error = refused + "its edge count is missing";
        return false;
    }
    const uint32_t edgeCount = ReadU32LE(&bytes[at]);
    at += 4;
    if (edgeCount > left() / kEdgeRecordBytes)
    {
        m_error = refused + "its edge count is beyond the file";
        return false;
    }
    key += edgeCount;
    m_edges.reserve(edgeCount);
    for (uint32_t i = 0; i < edgeCount; ++i, at += kEdgeRecordBytes)
    {
        const uint32_t a = ReadU32LE(&bytes[at]);
        const uint32_t b = ReadU32LE(&bytes[at + 4]);
        if (a >= nodeCount || b >= nodeCount)
        {
            m_error = refused + "edge " + std::to_string(i) + " names a node it does not hold";
            return false;
        }
        key += a + b;
        auto edge = std::make_unique<TRoadEdge>();
        edge->a = m_nodes[a].get();
        edge->b = m_nodes[b].get();
        edge->number = static_cast<int32_t>(i);
        for (TRoadNode* end : {edge->a, edge->b})
        {
            end->edges.push_back(edge.get());
            // The third edge turns an unnamed point into a crossroad, while places that already
            // have a kind keep it.
            if (end->edges.size() > 2 && end->kind == ENT_UNKNOWN)
                end->kind = ENT_CROSSROAD;
        }
        const bool insideA = NodeInside(*edge->a);
        const bool insideB = NodeInside(*edge->b);
        edge->inside = insideA && insideB ? 1 : 0;
        edge->touches = insideA || insideB ? 1 : 0;
        m_edges.push_back(std::move(edge));
    }
    // Copied only after all the edges are in, so crossroads found above are part of the map's
    // kind.
    for (const auto& node : m_nodes)
        node->mapKind = node->kind;
    m_roadKey = key;
    return true;
}

// Builds one link for each chain of edges that leaves a junction and runs through two-edge nodes
// to the next junction or dead end. A link between two junctions is listed at both but runs from
// start to end only, so a user must check which end it stands at. A ring without a junction gets
// no link.
void CRoadNetwork::BuildLinks()
{
    for (const auto& junction : m_nodes)
    {
        if (junction->edges.size() <= 2)
            continue;
        for (TRoadEdge* first : junction->edges)
        {
            std::vector<TRoadEdge*> chain{first};
            TRoadNode* at = first->Other(junction.get());
            // A chain holds each edge once, so the walk ends even on a damaged graph.
            while (at->edges.size() == 2 && chain.size() <= m_edges.size())
            {
                TRoadEdge* next = LeaveBy(*at, chain.back());
                chain.push_back(next);
                at = next->Other(at);
            }
            // The same chain walked the other way from a junction already done.
            TRoadLink* back = nullptr;
            // The reverse chain ends with the edge this one begins with. The edge is compared as
            // well as the ends, because two junctions may be joined by several chains.
            for (TRoadLink* link : at->links)
                if (link->end == junction.get() && link->start == at && link->edges.back() == first &&
                    link->edges.size() == chain.size())
                    back = link;
            if (back != nullptr)
            {
                junction->links.push_back(back);
                continue;
            }
            auto link = std::make_unique<TRoadLink>();
            link->start = junction.get();
            link->end = at;
            link->edges = std::move(chain);
            junction->links.push_back(link.get());
            m_links.push_back(std::move(link));
        }
    }
}

// Discards and rebuilds all the connections, so pointers to old ones must not be kept. Each pair
// of places is normally found twice, once from each end; CreateSupplyDepots relies on rerunning
// this to get both ways back.
void CRoadNetwork::BuildConnections()
{
    m_connections.clear();
    for (const auto& node : m_nodes)
    {
        node->connections.clear();
        for (TRoadEdge* edge : node->edges)
            edge->scratch.clear();
    }
    for (const auto& node : m_nodes)
    {
        const bool depot = node->kind == ENT_SUPPLY_DEPOT && node->entity != nullptr;
        if (node->IsSettlement() || depot)
            ConnectFrom(*node);
    }
    for (const auto& edge : m_edges)
        edge->carriesSupplies = 0;
    for (const auto& connection : m_connections)
        for (TRoadEdge* edge : connection->edges)
            edge->carriesSupplies = 1;
}

// A breadth-first search that gives each place found the path with the fewest edges, not the
// shortest length. It does not pass through an end point: from A along a road through B to C, A is
// joined to B but not to C.
void CRoadNetwork::ConnectFrom(TRoadNode& start)
{
    const auto endpoint = [](const TRoadNode& node)
    { return node.IsSettlement() || (node.kind == ENT_SUPPLY_DEPOT && node.entity != nullptr); };
    // Only places inside the playing area are joined: one outside produces nothing and holds
    // nothing, so a path to or from it carries nothing.
    if (!NodeInside(start))
        return;
    // A settlement in play follows its roads where they leave the area and come back into it; a
    // depot's search stays inside.
    const bool crossesBorder = start.IsSettlement() && start.entity && start.entity->gameEntity &&
                               start.entity->gameEntity->inPlayingArea != 0;
    ResetSearchFlags();
    std::deque<std::pair<TRoadNode*, int32_t>> queue{{&start, 0}};
    start.visited = 1;
    start.parent = nullptr;
    // The parent pointers give only the nodes; this keeps the edge each was entered by, which
    // matters where two edges join the same pair.
    std::vector<TRoadEdge*> arrivedBy(m_nodes.size(), nullptr);
    while (!queue.empty())
    {
        auto [node, depth] = queue.front();
        queue.pop_front();
        if (node != &start && endpoint(*node))
        {
            auto connection = std::make_unique<TRoadConnection>();
            connection->start = &start;
            connection->end = node;
            for (TRoadNode* at = node; at != &start; at = at->parent)
                connection->edges.push_back(arrivedBy[static_cast<size_t>(at->number)]);
            // Collected from the far end back, so reversed to run from start to end, the order in
            // which CreateSupplyDepots steps through the nodes.
            std::reverse(connection->edges.begin(), connection->edges.end());
            for (const TRoadEdge* edge : connection->edges)
                connection->length += edge->Length();
            start.connections.push_back(connection.get());
            m_connections.push_back(std::move(connection));
            continue;
        }
        if (depth >= kConnectionDepth)
            continue;
        for (TRoadEdge* edge : node->edges)
        {
            TRoadNode* far = edge->Other(node);
            if (far->visited)
                continue;
            // An end point outside the area ends the way there without a connection; a plain
            // road point outside is passed through only by a settlement's search.
            const bool inside = NodeInside(*far);
            if (!inside && (endpoint(*far) || !crossesBorder))
                continue;
            far->visited = 1;
            far->parent = node;
            arrivedBy[static_cast<size_t>(far->number)] = edge;
            queue.emplace_back(far, depth + 1);
        }
    }
}

// Drops the second connection of each pair, then turns plain road points on long connections into
// depots through rule.make. Returns how many were made. The connections still describe the graph
// before the new depots, so BuildConnections has to run again afterwards.
int32_t CRoadNetwork::CreateSupplyDepots(const TRoadDepotRule& rule)
{
    // One connection per pair of end points, whichever way it was found.
    const auto samePair = [](const TRoadConnection& a, const TRoadConnection& b)
    { return (a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start); };
    std::vector<std::unique_ptr<TRoadConnection>> kept;
    for (auto& connection : m_connections)
    {
        const bool duplicate =
            std::any_of(kept.begin(), kept.end(), [&](const auto& other) { return samePair(*other, *connection); });
        if (!duplicate)
            kept.push_back(std::move(connection));
    }
    m_connections = std::move(kept);
    for (const auto& node : m_nodes)
        node->connections.clear();
    for (const auto& connection : m_connections)
        connection->start->connections.push_back(connection.get());
    // Keeps the spacing from being a zero divisor; the thinning above has been done by then.
    if (rule.minLength <= 0.0f || rule.newDepotDist <= 0.0f || !rule.make)
        return 0;
    int32_t made = 0;
    for (const auto& connection : m_connections)
    {
        if (connection->length < rule.minLength)
            continue;
        // With minLength 5000, newDepotDist 2000 and a length of 9500, 4500 / 2000 is cut to 2 and
        // gives 3 depots, wanted at a quarter, half and three quarters of the way.
        const int32_t count = static_cast<int32_t>((connection->length - rule.minLength) / rule.newDepotDist) + 1;
        const TVec3& from = connection->start->position;
        const TVec3& to = connection->end->position;
        for (int32_t i = 1; i <= count; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(count + 1);
            // Wanted places lie on the straight line between the ends; the connection's node
            // nearest to each is used, so a winding road still gets its depot on the road.
            const TVec3 point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0.0f};
            TRoadNode* nearest = nullptr;
            float best = kDepotSearchStart;
            TRoadNode* at = connection->start;
            const auto consider = [&](TRoadNode* node)
            {
                const float d = Distance2D(node->position, point);
                if (d < best)
                {
                    best = d;
                    nearest = node;
                }
            };
            consider(at);
            for (TRoadEdge* edge : connection->edges)
            {
                at = edge->Other(at);
                consider(at);
            }
            // A depot outside the playing area could be neither reached nor held.
            if (!nearest || nearest->kind != ENT_UNKNOWN || !NodeInside(*nearest))
                continue;
            CEnt* depot = rule.make(*nearest);
            if (!depot)
                continue;
            nearest->entity = depot;
            nearest->kind = ENT_SUPPLY_DEPOT;
            ++made;
        }
    }
    return made;
}

// Gives each city the edges found within 12 steps whose far node lies within the radius. The edge
// marks keep an edge from being listed twice for one city, but two cities may share edges because
// the flags are reset for each.
void CRoadNetwork::BuildCityEdgeLists()
{
    for (const auto& city : m_nodes)
    {
        city->cityEdges.clear();
        // The entity decides when there is one, and the node's kind only without it; the centre is
        // chosen the same way.
        const bool isCity = city->entity ? city->entity->kind == ENT_CITY : city->kind == ENT_CITY;
        if (!isCity)
            continue;
        const TVec3 centre = city->entity ? city->entity->position : city->position;
        ResetSearchFlags();
        std::vector<std::pair<TRoadNode*, int32_t>> stack{{city.get(), 0}};
        city->visited = 1;
        while (!stack.empty())
        {
            auto [node, depth] = stack.back();
            stack.pop_back();
            if (depth >= kCityEdgeDepth)
                continue;
            for (TRoadEdge* edge : node->edges)
            {
                TRoadNode* far = edge->Other(node);
                if (edge->mark || Distance2D(centre, far->position) > kCityEdgeRadius)
                    continue;
                edge->mark = 1;
                city->cityEdges.push_back(edge);
                if (!far->visited)
                {
                    far->visited = 1;
                    stack.emplace_back(far, depth + 1);
                }
            }
        }
    }
}

// Nodes first, then edges, because an edge's side comes from its ends. Called before the polylines
// exist, the sampling finds no points and the ends alone decide.
void CRoadNetwork::UpdateNodeSides(const CRoadDominationSource& domination, float now)
{
    for (const auto& node : m_nodes)
    {
        const TRoadDominationCell cell = domination.CellAt(node->position.x, node->position.y);
        if (cell.side == node->side)
            continue;
        const bool alliesHold = cell.side == SIDE_ALLIES && cell.strength[1] <= 0 && cell.strength[0] > 0;
        const bool axisHolds = cell.side == SIDE_AXIS && cell.strength[0] <= 0 && cell.strength[1] > 0;
        // A held node goes over to the other side only when its old side has no strength left in
        // the cell. A node held by the axis stays so at strengths of 40 and 5, and changes at 40
        // and 0. A node at 2 takes any side, and a cell at 2 always releases the node.
        if (node->side == 2 || alliesHold || axisHolds || cell.side == 2)
        {
            node->side = cell.side;
            node->controllingCell = cell.value;
            node->sideChangeTime = now;
        }
    }
    for (const auto& edge : m_edges)
    {
        if (!edge->touches)
            continue;
        int32_t side = 2;
        // An edge that crosses the border follows its end inside the area; the end outside has no
        // say.
        if (!edge->inside)
            side = NodeInside(*edge->a) ? edge->a->side : edge->b->side;
        else if (edge->a->side == edge->b->side)
        {
            side = edge->a->side;
            for (size_t i = 0; i < edge->points.size() && side != 2; i += kSideSampleStep)
                if (domination.CellAt(edge->points[i].x, edge->points[i].y).side != side)
                    side = 2;
        }
        // Changes made before the network is initialised are not queued, so the first pass stamps
        // no supplies.
        if (side != edge->side && m_initialised)
            m_changedEdges.push_back(edge.get());
        edge->side = side;
    }
    // Restamped once every side is known, so the cells recomputed see the final sides.
    if (m_supplies)
        for (TRoadEdge* edge : m_changedEdges)
            m_supplies->StampSegment(*edge, false);
    m_changedEdges.clear();
}

// Clears only visited and mark. The parent pointers stay from the last search and mean something
// only for nodes that the current one has visited.
void CRoadNetwork::ResetSearchFlags()
{
    for (const auto& node : m_nodes)
        node->visited = 0;
    for (const auto& edge : m_edges)
        edge->mark = 0;
}

// Gathers the edges reachable from the start over nodes and edges of its own side. An edge of
// another side is marked and dropped, so the spread stops there. A null start gives an empty list,
// with the flags still reset.
void CRoadNetwork::CollectSideEdges(TRoadNode* start, std::vector<TRoadEdge*>& out)
{
    out.clear();
    ResetSearchFlags();
    if (start == nullptr)
        return;
    std::vector<TRoadNode*> stack{start};
    while (!stack.empty())
    {
        TRoadNode* node = stack.back();
        stack.pop_back();
        for (TRoadEdge* edge : node->edges)
        {
            if (edge->mark)
                continue;
            edge->mark = 1;
            if (edge->side != node->side)
                continue;
            out.push_back(edge);
            TRoadNode* far = edge->Other(node);
            if (!far->visited && far->side == node->side)
                stack.push_back(far);
        }
        node->visited = 1;
    }
}

// The index is built from the polylines on the first question and kept, so whatever changes the
// points must reset it, as LoadRoadGraphCache and BuildRoadGraph do; otherwise answers come from
// the old roads.
bool CRoadNetwork::IsRoadNear(float x, float y, float radius) const
{
    if (!m_segmentIndex)
    {
        std::vector<std::vector<TVec2>> roads;
        roads.reserve(m_edges.size());
        for (const auto& edge : m_edges)
        {
            std::vector<TVec2>& road = roads.emplace_back();
            road.reserve(edge->points.size());
            for (const TVec3& point : edge->points)
                road.push_back({point.x, point.y});
        }
        m_segmentIndex = std::make_unique<CRoadSegmentIndex>(roads);
    }
    return m_segmentIndex->AnyWithin(x, y, radius);
}

bool CRoadNetwork::FindNearestRoadPos(const CLogicGrid& grid, float x, float y, float radius, TRoadPos& out) const
{
    return grid.FindNearestRoadPoint(x, y, radius, out);
}

// Lists the points around a position in the direction of its edge, from behind to ahead: mode 0
// splits the length, 1 goes only ahead, 2 only behind. Either walk may pass its share by part of a
// segment. The returned list is a member that the next call overwrites.
const std::vector<TVec3>& CRoadNetwork::CollectRoadStretch(const TRoadPos& pos, float length, int32_t mode)
{
    m_stretch.clear();
    if (pos.edge == nullptr || pos.edge->points.empty())
        return m_stretch;
    const float behind = mode == 0 ? length * 0.5f : (mode == 2 ? length : 0.0f);
    const float ahead = mode == 0 ? length * 0.5f : (mode == 1 ? length : 0.0f);
    RoadWalk(pos, false, behind, &m_stretch);
    std::reverse(m_stretch.begin(), m_stretch.end());
    // The walk ahead starts with the position's point, already listed.
    m_stretch.pop_back();
    RoadWalk(pos, true, ahead, &m_stretch);
    return m_stretch;
}

// Walks from the nearest road point both ways and spreads through the nodes, recording for each
// edge the node it was entered by and the distance left there. With 1000 allowed and 300 walked to
// a node, its new edges are recorded with 700.
void CRoadNetwork::CollectEdgesWithinRoadDistance(const CLogicGrid& grid, float x, float y, float distance,
                                                  std::vector<TRoadReach>& out)
{
    out.clear();
    TRoadPos start;
    if (!FindNearestRoadPos(grid, x, y, kNearestRoadRadius, start))
        return;
    ResetSearchFlags();
    // Marked from the start, so the edge the search stands on is not itself put in `out`.
    start.edge->mark = 1;
    std::vector<std::pair<TRoadNode*, float>> reached;
    for (const int32_t step : {-1, 1})
    {
        int32_t index = 0;
        float walked = 0.0f;
        TRoadNode* node = nullptr;
        start.edge->WalkPoints(start.index, step, distance, index, walked, node);
        if (node != nullptr)
            reached.emplace_back(node, distance - walked);
    }
    while (!reached.empty())
    {
        auto [node, remaining] = reached.back();
        reached.pop_back();
        if (node->visited)
            continue;
        node->visited = 1;
        for (TRoadEdge* edge : node->edges)
        {
            if (edge->mark)
                continue;
            edge->mark = 1;
            out.push_back({edge, node, remaining});
            int32_t index = 0;
            float walked = 0.0f;
            TRoadNode* left = nullptr;
            const bool fromA = edge->a == node;
            edge->WalkPoints(fromA ? 0 : LastIndex(*edge), fromA ? 1 : -1, remaining, index, walked, left);
            // Only an edge walked to its other end passes the search on; one where the distance
            // runs out is listed but leads nowhere further.
            if (left != nullptr && left != node)
                reached.emplace_back(left, remaining - walked);
        }
    }
}

// Writes no counts: LoadState takes the same fields in the same order from a network with the same
// nodes and edges, so the two methods must change together.
void CRoadNetwork::SaveState(CSaveStream& stream) const
{
    stream.WriteMarker();
    for (const auto& node : m_nodes)
    {
        stream.WriteNodeRef(node->entity ? node->entity->Id() : -1);
        stream.WriteU32(static_cast<uint32_t>(node->countrySide));
        stream.WriteU32(static_cast<uint32_t>(node->country));
        stream.WriteU32(static_cast<uint32_t>(node->kind));
        stream.WriteU32(static_cast<uint32_t>(node->side));
        stream.WriteU32(node->controllingCell);
        stream.WriteF32(node->sideChangeTime);
    }
    // The sides the places and the supplies follow: without them a loaded battle would hand
    // places over that the running one kept.
    for (const auto& edge : m_edges)
        stream.WriteU32(static_cast<uint32_t>(edge->side));
    stream.WriteMarker();
}

// One byte per edge, in table order and without a marker, apart from the main state.
void CRoadNetwork::SaveSupplied(CSaveStream& stream) const
{
    for (const auto& edge : m_edges)
        stream.WriteU8(edge->supplied);
}

// Anything but 0 or 1 is taken as damage and fails the stream. Edges read before that keep their
// new values.
int32_t CRoadNetwork::LoadSupplied(CSaveStream& stream)
{
    for (const auto& edge : m_edges)
    {
        const uint8_t supplied = stream.ReadU8();
        if (stream.Failed() || supplied > 1)
        {
            stream.error = 1;
            return 1;
        }
        edge->supplied = supplied;
    }
    return 0;
}

// Has to run after the entities are in the registry, since the nodes find theirs by id, and before
// InitRoadNetwork. A failure returns 1 with the earlier nodes already changed, so the network
// should not be used after it.
int32_t CRoadNetwork::LoadState(CSaveStream& stream)
{
    // Makes InitRoadNetwork skip placing depots and recomputing domination, which would otherwise
    // work over the state read here.
    m_restored = 1;
    stream.ReadMarker();
    for (const auto& node : m_nodes)
    {
        const auto id = static_cast<int32_t>(stream.ReadU32());
        const auto countrySide = static_cast<int32_t>(stream.ReadU32());
        const auto country = static_cast<int32_t>(stream.ReadU32());
        const auto kind = static_cast<int32_t>(stream.ReadU32());
        const uint32_t side = stream.ReadU32();
        const uint32_t controllingCell = stream.ReadU32();
        const float changeTime = stream.ReadF32();
        if (stream.Failed())
            return 1;
        // Read as unsigned, so a negative side is a huge number and is refused by the same test.
        if (side > 2)
        {
            stream.error = 1;
            return 1;
        }
        CNode* entity = g_pNodeRegistry && id != -1 ? g_pNodeRegistry->GetNode(id) : nullptr;
        // A reference to no entity is damage, not a node without one.
        if (id != -1 && !dynamic_cast<CEnt*>(entity))
        {
            stream.error = 1;
            return 1;
        }
        node->entity = dynamic_cast<CEnt*>(entity);
        node->countrySide = countrySide;
        node->country = country;
        // A kind the table does not hold comes only from damage: the file's kind stays.
        if (kind >= -1 && kind < kEntKindCount)
            node->kind = kind;
        node->side = static_cast<int32_t>(side);
        node->controllingCell = controllingCell;
        node->sideChangeTime = changeTime;
    }
    for (const auto& edge : m_edges)
    {
        const uint32_t side = stream.ReadU32();
        if (stream.Failed() || side > 2)
        {
            stream.error = 1;
            return 1;
        }
        edge->side = static_cast<int32_t>(side);
    }
    stream.ReadMarker();
    return stream.Failed() ? 1 : 0;
}
