// The map's ground as the forest generator reads it (`CMapForestGround`): heights from the
// terrain, impassable ground from the attribute grid's bit 6, roads from the road network's
// nearness question (its polylines read or traced at the first road question) and the density from
// the tree picture "DATA/GRAPHICS/TERRAIN/TreesInWorld.bmp" (read at the first density
// question). The running game and the forests' data tool both plant through it, so both make
// the same trees. While one lives it is the forest's ground (g_pForestGround). It refers to the
// heights, the grid and the network, which must outlive it. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Image.h"
#include "Graphics/World/ForestGen.h"

#include <functional>

class CRoadNetwork;
class CTerrainHeights;
struct TCellFlagGrid;

// The network's `IsRoadNear`, its polylines first read from their cache (or traced, which writes
// it) when the network has none yet.
std::function<bool(float x, float y, float radius)> ForestRoadQuery(CRoadNetwork& roads,
                                                                    const CTerrainHeights* heights);

class CMapForestGround final : public CForestGround
{
public:
    // The farthest a road keeps a tree.
    static constexpr float kMostReach = 300.0f;

    // Whether a road lies within the radius of the point.
    using TRoadQuery = std::function<bool(float x, float y, float radius)>;

    CMapForestGround(const CTerrainHeights& heights, const TCellFlagGrid& cells, TRoadQuery roadNear);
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
    const CTerrainHeights& m_heights;
    const TCellFlagGrid& m_cells;
    TRoadQuery m_roadNear;
    mutable TImage m_trees;
    mutable bool m_treesRead = false;
};
