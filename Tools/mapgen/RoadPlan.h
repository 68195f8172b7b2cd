// The map's road network as the map plan's next layer: the settlements and the roads between
// them as a graph of nodes and edges, the form the game's roads file holds. Each city joins its
// 2-4 nearest cities by main roads; towns join the nearest city or town (and a second one when it
// is not much farther); a river town's road runs over its bridge to the village across the river
// and on to the nearest city or town either side; villages join the nearest point of the network,
// by minor roads that keep to low ground, then chain to their nearest settlements so that the
// network has loops. Roads are chains of plain bend nodes, at most four edges between their ends
// plus a bridge node wherever a road crosses a river's centre line (square to the river: an
// oblique road turns onto it by an approach bend on each bank) and a plain junction node wherever
// two roads cross; a spur from each side's airfield node (a plain node 30 km from the map's west
// or east edge, midway north to south) joins the network. Made once from the plan's sources; the
// same sources give the same graph.
#pragma once

#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"
#include "Settlements.h"

#include <cstdint>
#include <string>
#include <vector>

struct TPlanRoadNode
{
    std::string name; // empty for plain nodes
    int32_t kind = 0; // an entity kind: ENT_UNKNOWN, ENT_CITY .. ENT_VILLAGE, ENT_BRIDGE_LIGHT, ENT_BRIDGE_HEAVY
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t country = 0;
};

struct TPlanRoadEdge
{
    uint32_t a = 0, b = 0; // node indices
    bool main = false;     // a main road between cities
};

// Whether segment pq crosses segment ab inside pq (ends excluded) and at a point of ab from a
// on (b excluded, so a chain of segments counts a crossing once); `t` is the fraction along pq.
bool SegmentsCross(TPlanPoint p, TPlanPoint q, TPlanPoint a, TPlanPoint b, float& t);

class CRoadPlan
{
public:
    // The airfield nodes' distance from the map's west and east edges, and their band of y.
    static constexpr float kAirfieldInset = 30000.0f;
    static constexpr float kAirfieldBandLow = 150000.0f;
    static constexpr float kAirfieldBandHigh = 250000.0f;

    // Places the settlements and lays the roads; the sources must agree (made from one plan).
    CRoadPlan(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
              const CForestPlan& forests);

    const std::vector<TSettlement>& Settlements() const { return m_settlements; }
    // Nodes: the settlements first, in their order, then the airfields, bends and bridges.
    const std::vector<TPlanRoadNode>& Nodes() const { return m_nodes; }
    // Edges in the order the roads were laid, each road's from its start to its end.
    const std::vector<TPlanRoadEdge>& Edges() const { return m_edges; }
    // The Allies' (west) and the Axis' (east) airfield node.
    uint32_t AirfieldNode(int32_t side) const { return m_airfields[side == 0 ? 0 : 1]; }

private:
    class CBuilder;

    std::vector<TSettlement> m_settlements;
    std::vector<TPlanRoadNode> m_nodes;
    std::vector<TPlanRoadEdge> m_edges;
    uint32_t m_airfields[2] = {0, 0};
};
