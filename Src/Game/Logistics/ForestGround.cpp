/*
 * Answers the forest generator's questions by passing each to the terrain heights, the cell flags,
 * the tree picture or a road query. The picture and the road polylines are prepared on first use,
 * each behind its own flag.
 */
#include "Game/Logistics/ForestGround.h"

#include "Game/CellFlagGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Graphics/World/TerrainHeights.h"

#include <algorithm>

std::function<bool(float x, float y, float radius)> ForestRoadQuery(CRoadNetwork& roads, const CTerrainHeights* heights)
{
    return [&roads, heights, checked = false](float x, float y, float radius) mutable
    {
        if (!checked)
        {
            // Set before the work, so a failed load is not tried again at every question.
            checked = true;
            const auto& edges = roads.Edges();
            const bool traced =
                std::any_of(edges.begin(), edges.end(), [](const auto& edge) { return !edge->points.empty(); });
            if (!edges.empty() && !traced && roads.LoadRoadGraphCache() != 0)
                roads.BuildRoadGraph(heights);
        }
        return roads.IsRoadNear(x, y, radius);
    };
}

CMapForestGround::CMapForestGround(const CTerrainHeights& heights, const TCellFlagGrid& cells, TRoadQuery roadNear)
    : m_heights(heights), m_cells(cells), m_roadNear(std::move(roadNear))
{
    g_pForestGround = this;
}

CMapForestGround::~CMapForestGround()
{
    // A ground made later may have taken the pointer over, and must keep it.
    if (g_pForestGround == this)
        g_pForestGround = nullptr;
}

void CMapForestGround::SetTrees(TImage trees)
{
    m_trees = std::move(trees);
    // Without this the first Density call would load the file over the given picture.
    m_treesRead = true;
}

float CMapForestGround::Density(float u, float v) const
{
    if (!m_treesRead)
    {
        m_treesRead = true;
        LoadTreesInWorldImage(m_trees);
    }
    return ForestDensityAt(m_trees, u, v);
}

float CMapForestGround::GroundHeight(float x, float y) const
{
    return m_heights.GroundHeightAt(x, y);
}

bool CMapForestGround::Impassable(float x, float y) const
{
    return m_cells.TestBit6(x, y) != 0;
}

bool CMapForestGround::RoadWithin(float x, float y, float distance) const
{
    // With an empty query or a distance of 0 or less no road counts; 450 is asked as 300.
    return m_roadNear && distance > 0.0f && m_roadNear(x, y, std::min(distance, kMostReach));
}
