// The road network the saved-section fuzz targets read routes against: four nodes along x, 1000
// apart, joined in a chain (edge k from node k to node k + 1), each edge traced in three points
// (its first point twice, then its last).
#pragma once

#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"

#include <cstdint>
#include <vector>

// Loads the chain into `network`.
inline void LoadChainRoads(CRoadNetwork& network)
{
    std::vector<TRoadsFileNode> nodes(4);
    for (uint32_t i = 0; i < 4; ++i)
        nodes[i].position = {1000.0f * static_cast<float>(i), 0.0f, 0.0f};
    LoadRoadsFromBytes(network, EncodeRoadsFile(1, nodes, {{0, 1}, {1, 2}, {2, 3}}), nullptr);
    for (const auto& edge : network.Edges())
        edge->points = {edge->a->position, edge->a->position, edge->b->position};
}
