// The map's ground as the forest generator reads it (`CMapForestGround`): heights from the
// terrain, impassable ground from the attribute grid's bit 6, roads from the road network's
// polylines (filed in a grid of 1 km buckets at the first road question) and the density from
// the tree picture "DATA/GRAPHICS/TERRAIN/TreesInWorld.bmp" (read at the first density
// question). The running game and the forests' data tool both plant through it, so both make
// the same trees. While one lives it is the forest's ground (g_pForestGround). It refers to the
// heights, the grid and the network, which must outlive it. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Image.h"
#include "Graphics/World/ForestGen.h"

#include <cstdint>
#include <functional>
#include <vector>

class CRoadNetwork;
class CTerrainHeights;
struct TCellFlagGrid;

// Each road's polyline on the map plane, the network's polylines first read from their cache
// (or traced, which writes it) when the network has none yet.
std::vector<std::vector<TVec2>> ForestRoadPolylines(CRoadNetwork& roads, const CTerrainHeights* heights);

class CMapForestGround final : public CForestGround
{
public:
    static constexpr float kBucketSize = 1000.0f;
    // The farthest a road keeps a tree.
    static constexpr float kMostReach = 300.0f;

    using TRoadSource = std::function<std::vector<std::vector<TVec2>>()>;

    // `roads` gives each road's polyline when the first road question comes.
    CMapForestGround(const CTerrainHeights& heights, const TCellFlagGrid& cells, TRoadSource roads);
    ~CMapForestGround() override;
    CMapForestGround(const CMapForestGround&) = delete;
    CMapForestGround& operator=(const CMapForestGround&) = delete;

    float Density(float u, float v) const override;
    float GroundHeight(float x, float y) const override;
    bool Impassable(float x, float y) const override;
    // Whether a road segment lies within `distance` (at most kMostReach counts) of the point.
    bool RoadWithin(float x, float y, float distance) const override;

    // Uses this picture in place of the file's (north at the top, density in green).
    void SetTrees(TImage trees);

private:
    struct TSegment
    {
        TVec2 a, b;
    };
    void FileRoads() const;

    const CTerrainHeights& m_heights;
    const TCellFlagGrid& m_cells;
    TRoadSource m_roadSource;
    mutable TImage m_trees;
    mutable bool m_treesRead = false;
    mutable bool m_roadsFiled = false;
    mutable std::vector<TSegment> m_segments;
    mutable std::vector<std::vector<uint32_t>> m_buckets;
    mutable int32_t m_columns = 0, m_rows = 0;
    TRectF m_rect;
};
