#include "MapScreenPlaces.h"

#include "Base/Maths.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAForest.h"
#include "Graphics/World/TerrainHeights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace
{
// The line of sight is sampled this often, and the ground may rise this much above it at a
// sample before it counts as in the way (the ground between samples is smooth at this step).
constexpr float kSightStep = 40.0f;
constexpr float kSightSlack = 2.0f;
// A river or road place keeps this far from any tree, and from the other layer.
constexpr float kTreeClearance = 150.0f;
constexpr float kLayerClearance = 250.0f;

// One place that qualified: its screen point and how large it shows (larger is better).
struct TScreenPlace
{
    bool found = false;
    float x = -1.0f, y = -1.0f;
    float size = 0.0f;

    void Offer(float px, float py, float psize)
    {
        if (found && psize <= size)
            return;
        found = true;
        x = px;
        y = py;
        size = psize;
    }
};

// The screen point of a world point when it lies ahead, well inside the picture and in sight.
bool Visible(const TVec3& point, const CTerrainHeights& heights, float& x, float& y)
{
    const CDevice3D& device = g_pGraphicsMgr->Device();
    return g_pGraphicsMgr->WorldToScreenF(point, x, y) &&
           MapScreenPlaces::WellInside(x, y, static_cast<float>(device.BackBufferWidth()),
                                       static_cast<float>(device.BackBufferHeight())) &&
           MapScreenPlaces::InSight(point, g_pGraphicsMgr->Camera()->Position(), heights);
}

// How many pixels a world length shows as at `point` (its size across the view).
float ScreenSize(const TVec3& point, float length)
{
    const TVec3& right = g_pGraphicsMgr->Camera()->Right();
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
    g_pGraphicsMgr->WorldToScreenF(point, ax, ay);
    g_pGraphicsMgr->WorldToScreenF(
        TVec3{point.x + right.x * length, point.y + right.y * length, point.z + right.z * length}, bx, by);
    return std::hypot(bx - ax, by - ay);
}

// The trees of the forest layer as world points at their feet, with their heights; each cell's
// trees are read from the forests file the first time they are asked for.
class CTreeIndex
{
public:
    explicit CTreeIndex(const CGWA_Forest* forest) : m_forest(forest) {}

    // Calls `take` (foot, height, trees in its cell) with every tree whose cell lies within `reach` cells of the
    // point's cell.
    template <typename TTake> void ForEachNear(float x, float y, int32_t reach, TTake take) const
    {
        if (!m_forest || m_forest->Grid().cellSize <= 0.0f)
            return;
        const TForestGrid& grid = m_forest->Grid();
        const auto column = static_cast<int32_t>(std::floor((x - grid.originX) / grid.cellSize));
        const auto row = static_cast<int32_t>(std::floor((y - grid.originY) / grid.cellSize));
        for (int32_t r = row - reach; r <= row + reach; ++r)
            for (int32_t c = column - reach; c <= column + reach; ++c)
                ForEachInCell(c, r, take);
    }

    // Calls `take` with every tree of the map and the number of trees in its cell.
    template <typename TTake> void ForEachCell(TTake take) const
    {
        if (!m_forest)
            return;
        for (int32_t r = 0; r < m_forest->Grid().rows; ++r)
            for (int32_t c = 0; c < m_forest->Grid().columns; ++c)
                ForEachInCell(c, r,
                              [&](const TVec3& foot, float height, uint32_t count) { take(foot, height, count); });
    }

    // Whether a tree stands within `distance` of the point.
    bool TreeWithin(float x, float y, float distance) const
    {
        bool near = false;
        ForEachNear(x, y, 1,
                    [&](const TVec3& foot, float, uint32_t) {
                        near = near || Distance2D(TVec2{foot.x, foot.y}, TVec2{x, y}) < distance;
                    });
        return near;
    }

private:
    template <typename TTake> void ForEachInCell(int32_t column, int32_t row, TTake take) const
    {
        const TForestGrid& grid = m_forest->Grid();
        const TForestData& data = m_forest->Data();
        if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows ||
            data.cells.size() != static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows))
            return;
        const size_t index = static_cast<size_t>(row) * static_cast<size_t>(grid.columns) + static_cast<size_t>(column);
        const TForestCell& cell = data.cells[index];
        auto [at, added] = m_read.try_emplace(index);
        if (added && m_forest->ReadTrees(cell, at->second) != 0)
            at->second.clear();
        const float x0 = grid.originX + static_cast<float>(column) * grid.cellSize;
        const float y0 = grid.originY + static_cast<float>(row) * grid.cellSize;
        for (const TForestTree& tree : at->second)
            take(TVec3{x0 + DecodeForestCoord(tree.x, grid.cellSize), y0 + DecodeForestCoord(tree.y, grid.cellSize),
                       TerrainCodeToMetres(tree.z)},
                 static_cast<float>(tree.height), cell.count);
    }

    const CGWA_Forest* m_forest;
    mutable std::unordered_map<size_t, std::vector<TForestTree>> m_read;
};

// The centre of the river section that shows widest, clear of trees and roads (the mesh holds
// each section's centre after its first two bank vertices, then its next two bank vertices).
TScreenPlace RiverPlace(const CGRWorld& world, const CRoadNetwork& roads, const CTreeIndex& trees,
                        const CTerrainHeights& heights)
{
    TScreenPlace best;
    for (const std::unique_ptr<TRiver>& river : world.Rivers())
        for (size_t i = 0; 2 * i + 3 < river->banks.size() && 3 * i + 2 < river->vertices.size(); ++i)
        {
            const TRiverVertex& centre = river->vertices[3 * i + 2];
            const TVec3 middle{centre.x, centre.y, centre.z};
            float x = 0.0f, y = 0.0f;
            if (!Visible(middle, heights, x, y) || trees.TreeWithin(middle.x, middle.y, kTreeClearance) ||
                roads.IsRoadNear(middle.x, middle.y, kLayerClearance))
                continue;
            float lx = 0.0f, ly = 0.0f, rx = 0.0f, ry = 0.0f;
            g_pGraphicsMgr->WorldToScreenF(river->banks[2 * i], lx, ly);
            g_pGraphicsMgr->WorldToScreenF(river->banks[2 * i + 1], rx, ry);
            best.Offer(x, y, std::hypot(rx - lx, ry - ly));
        }
    return best;
}

// Whether a river section's middle lies within `distance` of the point.
bool RiverWithin(const CGRWorld& world, float x, float y, float distance)
{
    for (const std::unique_ptr<TRiver>& river : world.Rivers())
        for (const TVec3& point : river->centreLine)
            if (Distance2D(TVec2{point.x, point.y}, TVec2{x, y}) < distance)
                return true;
    return false;
}

// The road polyline point nearest the eye, clear of trees and rivers.
TScreenPlace RoadPlace(const CGRWorld& world, const CRoadNetwork& roads, const CTreeIndex& trees,
                       const CTerrainHeights& heights)
{
    TScreenPlace best;
    for (const std::unique_ptr<TRoadEdge>& edge : roads.Edges())
        for (const TVec3& point : edge->points)
        {
            const TVec3 ground{point.x, point.y, heights.GroundHeightAt(point.x, point.y)};
            float x = 0.0f, y = 0.0f;
            if (!Visible(ground, heights, x, y) || trees.TreeWithin(ground.x, ground.y, kTreeClearance) ||
                RiverWithin(world, ground.x, ground.y, kLayerClearance))
                continue;
            best.Offer(x, y, ScreenSize(ground, 1.0f));
        }
    return best;
}

// The middle of a tree of the thickest wood in view: the tree whose cell holds the most trees
// times how tall it shows, so that trees stand all about the place on the screen.
TScreenPlace ForestPlace(const CTreeIndex& trees, const CTerrainHeights& heights)
{
    TScreenPlace best;
    trees.ForEachCell(
        [&](const TVec3& foot, float height, uint32_t treesInCell)
        {
            const TVec3 middle{foot.x, foot.y, foot.z + 0.5f * height};
            float x = 0.0f, y = 0.0f;
            if (Visible(middle, heights, x, y))
                best.Offer(x, y, static_cast<float>(treesInCell) * ScreenSize(middle, height));
        });
    return best;
}

void PrintPlace(const char* kind, const TScreenPlace& place)
{
    std::printf("%s %d %d\n", kind, place.found ? static_cast<int32_t>(place.x) : -1,
                place.found ? static_cast<int32_t>(place.y) : -1);
}
} // namespace

namespace MapScreenPlaces
{
bool WellInside(float x, float y, float width, float height)
{
    return x >= kEdgeMargin * width && x <= (1.0f - kEdgeMargin) * width && y >= kEdgeMargin * height &&
           y <= (1.0f - kEdgeMargin) * height;
}

bool InSight(const TVec3& point, const TVec3& eye, const CTerrainHeights& heights)
{
    const float length = Distance2D(TVec2{point.x, point.y}, TVec2{eye.x, eye.y});
    for (float walked = kSightStep; walked < length; walked += kSightStep)
    {
        const float t = walked / length;
        const float x = point.x + (eye.x - point.x) * t, y = point.y + (eye.y - point.y) * t;
        if (heights.GroundHeightAt(x, y) > point.z + (eye.z - point.z) * t + kSightSlack)
            return false;
    }
    return true;
}

void Print(const CGRWorld& world, const CRoadNetwork& roads, const CTerrainHeights& heights)
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Camera())
        return;
    const CTreeIndex trees(dynamic_cast<const CGWA_Forest*>(world.FindAddOn(ADDON_FOREST)));
    PrintPlace("river", RiverPlace(world, roads, trees, heights));
    PrintPlace("road", RoadPlace(world, roads, trees, heights));
    PrintPlace("forest", ForestPlace(trees, heights));
    std::fflush(stdout);
}
} // namespace MapScreenPlaces
