#include "Game/Logistics/ForestGround.h"

#include "Game/CellFlagGrid.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttrBuilder.h"
#include "Graphics/World/TerrainHeights.h"

#include <algorithm>
#include <cmath>

namespace
{
float SegmentDistanceSq(const TVec2& a, const TVec2& b, float x, float y)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    float t = length > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = a.x + t * dx - x, py = a.y + t * dy - y;
    return px * px + py * py;
}
} // namespace

std::vector<std::vector<TVec2>> ForestRoadPolylines(CRoadNetwork& roads, const CTerrainHeights* heights)
{
    const auto& edges = roads.Edges();
    const bool traced = std::any_of(edges.begin(), edges.end(), [](const auto& edge) { return !edge->points.empty(); });
    if (!edges.empty() && !traced && roads.LoadRoadGraphCache() != 0)
        roads.BuildRoadGraph(heights);
    TTerrainAttrInput input;
    SetTerrainAttrRoads(input, CRoadLogicSource(roads));
    return std::move(input.roads);
}

CMapForestGround::CMapForestGround(const CTerrainHeights& heights, const TCellFlagGrid& cells, TRoadSource roads)
    : m_heights(heights), m_cells(cells), m_roadSource(std::move(roads)), m_rect(heights.Rect())
{
    g_pForestGround = this;
}

CMapForestGround::~CMapForestGround()
{
    if (g_pForestGround == this)
        g_pForestGround = nullptr;
}

void CMapForestGround::SetTrees(TImage trees)
{
    m_trees = std::move(trees);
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
    FileRoads();
    if (m_buckets.empty() || !(distance > 0.0f))
        return false;
    const float column = std::floor((x - m_rect.x) / kBucketSize), row = std::floor((y - m_rect.y) / kBucketSize);
    if (!(column >= 0.0f && row >= 0.0f && column < static_cast<float>(m_columns) && row < static_cast<float>(m_rows)))
        return false;
    const float reach = std::min(distance, kMostReach);
    const size_t bucket = static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
    for (const uint32_t index : m_buckets[bucket])
        if (SegmentDistanceSq(m_segments[index].a, m_segments[index].b, x, y) < reach * reach)
            return true;
    return false;
}

void CMapForestGround::FileRoads() const
{
    if (m_roadsFiled)
        return;
    m_roadsFiled = true;
    if (!(m_rect.w > 0.0f && m_rect.h > 0.0f))
        return;
    m_columns = static_cast<int32_t>(std::ceil(m_rect.w / kBucketSize));
    m_rows = static_cast<int32_t>(std::ceil(m_rect.h / kBucketSize));
    m_buckets.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), {});
    const std::vector<std::vector<TVec2>> roads = m_roadSource ? m_roadSource() : std::vector<std::vector<TVec2>>{};
    // Each segment is filed in every bucket within the farthest reach of it, so a question
    // looks in its own bucket only.
    const auto clampCell = [](float value, int32_t last)
    { return static_cast<int32_t>(std::clamp(std::floor(value), 0.0f, static_cast<float>(last))); };
    for (const std::vector<TVec2>& road : roads)
        for (size_t k = 0; k + 1 < road.size(); ++k)
        {
            const TVec2 a = road[k], b = road[k + 1];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
                continue;
            const auto index = static_cast<uint32_t>(m_segments.size());
            m_segments.push_back({a, b});
            const int32_t c0 = clampCell((std::min(a.x, b.x) - kMostReach - m_rect.x) / kBucketSize, m_columns - 1);
            const int32_t c1 = clampCell((std::max(a.x, b.x) + kMostReach - m_rect.x) / kBucketSize, m_columns - 1);
            const int32_t r0 = clampCell((std::min(a.y, b.y) - kMostReach - m_rect.y) / kBucketSize, m_rows - 1);
            const int32_t r1 = clampCell((std::max(a.y, b.y) + kMostReach - m_rect.y) / kBucketSize, m_rows - 1);
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t c = c0; c <= c1; ++c)
                    m_buckets[static_cast<size_t>(r) * static_cast<size_t>(m_columns) + static_cast<size_t>(c)]
                        .push_back(index);
        }
}
