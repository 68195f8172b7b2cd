// A road route owned by a move command: the road nodes it passes, the point indices where it
// enters and leaves each road, and its cost. A plain value: copying it copies every member, so a
// command and its queued copy never share storage. The road network fills it when it lands.
#pragma once

#include <cstdint>
#include <vector>

struct TRoute
{
    std::vector<int32_t> nodes;        // road-node indices, first to last
    std::vector<int32_t> entryIndices; // per road: the point where the route joins it
    std::vector<int32_t> exitIndices;  // per road: the point where the route leaves it
    float cost = 0.0f;                 // above 0 for a route with a road part

    // Empties the route.
    void Clear() { *this = TRoute{}; }
    bool Empty() const { return nodes.empty(); }
};
