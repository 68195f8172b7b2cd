// The road network as the logic grid reads it (`CRoadLogicSource`): its nodes with their
// positions and its edges as roads, each with its polyline, in the network's table order. It
// references the network, which must outlive it; it never changes it.
#pragma once

#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"

class CRoadLogicSource final : public CLogicRoadSource
{
public:
    explicit CRoadLogicSource(const CRoadNetwork& network) : m_network(network) {}

    // Every node of the network.
    size_t NodeCount() const override { return m_network.Nodes().size(); }
    // Node `index` and its position on the map plane.
    const TRoadNode* Node(size_t index, TVec2& position) const override
    {
        const TRoadNode& node = *m_network.Nodes()[index];
        position = {node.position.x, node.position.y};
        return &node;
    }
    // Every edge is a road.
    size_t RoadCount() const override { return m_network.Edges().size(); }
    const TRoadEdge* Road(size_t index) const override { return m_network.Edges()[index].get(); }
    // The points of the edge's polyline (none before it is traced or read).
    size_t RoadPointCount(size_t road) const override { return m_network.Edges()[road]->points.size(); }
    // Point `point` of the edge's polyline on the map plane.
    TVec2 RoadPoint(size_t road, size_t point) const override
    {
        const TVec3& p = m_network.Edges()[road]->points[point];
        return {p.x, p.y};
    }

private:
    const CRoadNetwork& m_network;
};
