// A small world for the route planner and the road point queries: a 2048 x 2048 attribute grid of
// 100-unit cells, a T of roads (A (0, 12000) - B (10000, 12000) - C (20000, 12000), and B - D
// (10000, 20000)) with straight polylines of 21 points, a river (impassable) two cells wide down
// x = 10000 with the road's row as its only crossing, a deep forest square, a ford block just
// south of the road and a forest band across the south. The logic grid files the roads.
#pragma once

#include "Base/Node.h"
#include "Game/DataTables.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/RoutePlanner.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TestSupport
{
class CRouteTestWorld
{
public:
    static constexpr float kCell = 100.0f;
    static constexpr int32_t kRiverColumn = 100; // and the next one
    static constexpr int32_t kRoadRow = 120;

    CRouteTestWorld()
    {
        g_pNodeRegistry = &registry;
        cells = std::make_unique<CTerrainAttrMap>();
        TCellFlagGrid& grid = cells->grid;
        grid.cellWidth = grid.cellHeight = kCell;
        for (int32_t row = 0; row < TCellFlagGrid::kSize; ++row)
            if (row != kRoadRow)
                Mark(kRiverColumn, row, FL_NOTRANS), Mark(kRiverColumn + 1, row, FL_NOTRANS);
        for (int32_t row = 30; row < 40; ++row)
            for (int32_t column = 30; column < 40; ++column)
                Mark(column, row, FL_DEEP_FOREST);
        for (int32_t row = 114; row <= 116; ++row)
            Mark(50, row, FL_RIVER_TRANS);
        for (int32_t column = 0; column < 100; ++column)
            Mark(column, 60, FL_FOREST), Mark(column, 61, FL_FOREST);

        std::vector<TRoadsFileNode> nodes{{{0.0f, 12000.0f, 0.0f}, "", "UNKNOWN"},
                                          {{10000.0f, 12000.0f, 0.0f}, "", "UNKNOWN"},
                                          {{20000.0f, 12000.0f, 0.0f}, "", "UNKNOWN"},
                                          {{10000.0f, 20000.0f, 0.0f}, "", "UNKNOWN"}};
        loaded = LoadRoadsFromBytes(network, EncodeRoadsFile(1, nodes, {{0, 1}, {1, 2}, {1, 3}}), nullptr);
        for (const auto& edge : network.Edges())
        {
            edge->points.clear();
            const TVec3 a = edge->a->position, b = edge->b->position;
            for (int i = 0; i <= 20; ++i)
            {
                const float t = static_cast<float>(i) / 20.0f;
                edge->points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f});
            }
        }
        logicGrid.Init(TRectF{0.0f, 0.0f, kCell * TCellFlagGrid::kSize, kCell * TCellFlagGrid::kSize});
        logicGrid.FileRoadNodes(CRoadLogicSource(network));
        logicGrid.FileRoads(CRoadLogicSource(network));

        world.cells = cells.get();
        world.logicGrid = &logicGrid;
        world.roads = &network;
        world.roadBounds = {-100000.0f, -100000.0f, 400000.0f, 400000.0f};
        world.meanSpeed = 5.0f;
        world.roadUseCost = 120.0f;
    }
    ~CRouteTestWorld() { g_pNodeRegistry = nullptr; }
    CRouteTestWorld(const CRouteTestWorld&) = delete;
    CRouteTestWorld& operator=(const CRouteTestWorld&) = delete;

    void Mark(int32_t column, int32_t row, uint8_t bits)
    {
        cells->grid.cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + static_cast<size_t>(column)] |= bits;
    }
    TRoadEdge* Edge(size_t i) const { return network.Edges()[i].get(); }
    TRoadNode* Node(size_t i) const { return network.Nodes()[i].get(); }

    CNodeRegistry registry;
    CRoadNetwork network;
    CLogicGrid logicGrid;
    std::unique_ptr<CTerrainAttrMap> cells;
    TRouteWorld world;
    int32_t loaded = -1;
};
} // namespace TestSupport
