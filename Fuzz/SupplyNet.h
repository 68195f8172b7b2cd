// The supply fuzz targets' fixed world: four road nodes in a ring on a map of 5 x 4 supply cells
// (10000 x 8000 from its origin at (-2000, 1000)), every edge carrying supplies for a side.
#pragma once

#include "Base/NameTables.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/SupplyGrid.h"

#include <cstdint>
#include <vector>

inline constexpr TRectF kSupplyFuzzMap{-2000.0f, 1000.0f, 10000.0f, 8000.0f};

// Loads the ring into `roads` (its edges' sides 0, 1, 2, 0) and sets `grid` up over the map.
inline void MakeSupplyFuzzWorld(CRoadNetwork& roads, CSupplyGrid& grid)
{
    static const bool named = []
    {
        InitNameTables();
        return true;
    }();
    (void)named;
    const std::vector<TRoadsFileNode> nodes = {{{-1500.0f, 1500.0f, 0.0f}, "A", "UNKNOWN", 0, 0},
                                               {{2500.0f, 2500.0f, 0.0f}, "B", "UNKNOWN", 0, 0},
                                               {{7500.0f, 8500.0f, 0.0f}, "C", "UNKNOWN", 0, 0},
                                               {{0.0f, 7000.0f, 0.0f}, "D", "UNKNOWN", 0, 0}};
    LoadRoadsFromBytes(roads, EncodeRoadsFile(7, nodes, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}), nullptr);
    const int32_t sides[] = {0, 1, 2, 0};
    for (size_t i = 0; i < roads.Edges().size(); ++i)
    {
        roads.Edges()[i]->carriesSupplies = 1;
        roads.Edges()[i]->side = sides[i];
    }
    grid.Setup(kSupplyFuzzMap, nullptr);
}

// Traps unless every index entry names one of the roads' edges.
inline void CheckSupplyIndexEdges(const CSupplyGrid& grid, const CRoadNetwork& roads)
{
    for (int32_t row = 0; row < grid.CellsDown(); ++row)
        for (int32_t column = 0; column < grid.CellsAcross(); ++column)
            for (const TSupplyIndexEntry& entry : grid.Index(column, row))
                if (entry.segment >= roads.Edges().size())
                    __builtin_trap();
}

// Changes every edge's side and restamps it, then reads every cell's accessibility.
inline void RestampSupplyFuzzWorld(CSupplyGrid& grid, const CRoadNetwork& roads)
{
    for (const auto& edge : roads.Edges())
    {
        edge->side = (edge->side + 1) % 3;
        grid.StampSegment(roads, *edge, false);
    }
    for (float y = kSupplyFuzzMap.y - 3000.0f; y < kSupplyFuzzMap.y + kSupplyFuzzMap.h + 3000.0f; y += 1000.0f)
        for (float x = kSupplyFuzzMap.x - 3000.0f; x < kSupplyFuzzMap.x + kSupplyFuzzMap.w + 3000.0f; x += 1000.0f)
            for (int32_t side = 0; side < 3; ++side)
            {
                const float value = grid.GetAccessibility(side, x, y);
                if (!(value >= 0.0f && value <= 1.0001f))
                    __builtin_trap();
            }
}
