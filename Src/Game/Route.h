// A road route owned by a move command or a motor: the road nodes it passes, the road edges
// between them with the direction each is walked in, and the point indices where it starts on
// its first edge and ends on its last. A plain value of numbers (the road network's node and
// edge numbers, resolved by the network that owns them): copying it copies every member, so a
// command and its queued copy never share storage. Saved and loaded through the save stream; a
// load that fails leaves the route as it was.
#pragma once

#include <cstdint>
#include <vector>

class CSaveStream;

struct TRoute
{
    std::vector<uint32_t> nodes;     // road-node numbers, first to last
    std::vector<uint32_t> edges;     // road-edge numbers between consecutive nodes
    std::vector<uint8_t> directions; // per edge: 1 when walked from its first node to its second
    int32_t startIndex = 0;          // point index on the first edge where the route begins
    int32_t endIndex = 0;            // point index on the last edge where the route ends
    uint8_t flag = 0;                // set when the route has fewer than two usable edges

    // Empties the route.
    void Clear() { *this = TRoute{}; }
    bool Empty() const { return nodes.empty(); }

    // Writes marker, the counted node, edge and direction lists, start and end index, the flag
    // and a closing marker.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote (markers are not compared); 0 on success, 1 when the stream is
    // short or a count claims more than it holds, and then the route is unchanged.
    int Load(CSaveStream& stream);

    bool operator==(const TRoute&) const = default;
};
