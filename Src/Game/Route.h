// A road route owned by a move command or a motor: the road nodes it passes, the road edges
// between them with the direction each is walked in, and the point indices where it starts on
// its first edge and ends on its last. A plain value of numbers (the road network's node and
// edge numbers, resolved by the network that owns them): copying it copies every member, so a
// command and its queued copy never share storage. Saved and loaded through the save stream; a
// load that fails sets the stream's error and leaves the route as it was (a fresh route stays
// empty). The search that fills routes is in Game/Logistics/RouteSearch.h.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

class CRoadNetwork;
class CSaveStream;
struct TCellFlagGrid;
struct TRoadNode;

struct TRoute
{
    std::vector<uint32_t> nodes;     // road-node numbers, first to last
    std::vector<uint32_t> edges;     // road-edge numbers between consecutive nodes
    std::vector<uint8_t> directions; // per edge: 1 when walked from its first node to its second
    int32_t startIndex = 0;          // point index on the first edge where the route begins
    int32_t endIndex = 0;            // point index on the last edge where the route ends
    uint8_t flag = 0;                // set when the route has fewer than two usable edges or dropped its first

    // Empties the route.
    void Clear() { *this = TRoute{}; }
    bool Empty() const { return nodes.empty(); }
    // Copies another route's nodes, edges, directions and scalars (a copied order's own route).
    void Assign(const TRoute& other) { *this = other; }

    // Builds the edges between the consecutive `path` nodes of `network` (the first edge of each
    // node joining the next; a gap ends the edges there), stores the indices and sets the flag
    // for fewer than two edges; a first edge the start index already lies at the far end of is
    // dropped with its first node. The path's nodes become the route's nodes.
    void BuildEdges(const std::vector<TRoadNode*>& path, int32_t start, int32_t end);
    // Whether the route has edges, begins at `node` and ends at point `index` (a cached route the
    // group planner can reuse).
    bool StartsAt(const TRoadNode& node, int32_t index) const;
    // The 2D length along the polylines: the first edge from the start index on in the walking
    // direction, every middle edge, the last edge up to the end index; 0 without edges. An edge
    // number past the network's table ends the sum there.
    float Length(const CRoadNetwork& network) const;
    // The point at the end index on the first edge, after moving that index on in the walking
    // direction past points in impassable cells of `cells` (dropping an edge and its first node
    // once its end is passed); the origin when no edge is left.
    TVec3 NextTarget(const CRoadNetwork& network, const TCellFlagGrid& cells);

    // Writes marker, the counted node, edge and direction lists, start and end index, the flag
    // and a closing marker.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote (markers are not compared); 0 on success. A short stream, a count
    // claiming more than it holds, a direction byte other than 0 or 1, more edges than node
    // pairs or a direction count other than the edge count fail; with `network`, so do numbers
    // outside its tables, an edge that does not join its two nodes in its direction and an index
    // off its polyline. A failure sets the stream's error and leaves the route as it was.
    int Load(CSaveStream& stream, const CRoadNetwork* network = nullptr);

    bool operator==(const TRoute&) const = default;

private:
    // Whether the numbers agree with the network's tables and polylines.
    bool FitsNetwork(const CRoadNetwork& network) const;
};
