// Speed of the ground queries every unit, visual and picked point makes: the map's ground height
// at scattered points of an 8 x 8 map of rolling ground, beside a brute-force reference (the tile
// found by a search of the grid, the point's triangle by barycentric tests of both halves of its
// square), and rays cast down at it from a camera height at the angles of the strategic view,
// beside a march along the ray in 10-unit steps.
#include "Base/Random.h"
#include "Game/Logistics/TerrainMap.h"
#include "RatioReporter.h"
#include "RollingGround.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// A map of rolling ground, made once.
CTerrainMap& RollingMap()
{
    static CTerrainMap* map = []
    {
        auto* made = new CTerrainMap();
        FillRollingGround(*made);
        return made;
    }();
    return *map;
}

// Rays from a camera height at the angles of the strategic view, from a fixed seed.
struct TRays
{
    TRays()
    {
        CRandom random(9);
        for (size_t k = 0; k < origins.size(); ++k)
        {
            origins[k] = {50000.0f + random.Next01() * 300000.0f, 50000.0f + random.Next01() * 300000.0f, 20000.0f};
            const float angle = random.Next01() * 6.2831853f;
            directions[k] = {std::cos(angle), std::sin(angle), -0.5f - random.Next01()};
        }
    }
    std::vector<TVec3> origins = std::vector<TVec3>(256), directions = std::vector<TVec3>(256);
};

// Sums the height `heightOf` gives at 4,096 scattered points of the map, once an iteration.
template <typename THeightOf> void HeightsAtScatteredPoints(benchmark::State& state, THeightOf heightOf)
{
    CRandom random(5);
    std::vector<TVec3> points(4096);
    for (TVec3& p : points)
        p = {random.Next01() * 400000.0f, random.Next01() * 400000.0f, 0.0f};
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const TVec3& p : points)
            sum += heightOf(p.x, p.y);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

void GroundHeightAtScatteredPoints(benchmark::State& state)
{
    const CTerrainMap& map = RollingMap();
    HeightsAtScatteredPoints(state, [&map](float x, float y) { return map.GroundHeightAt(x, y); });
}
BENCHMARK(GroundHeightAtScatteredPoints);

// The height on the plane of whichever of the square's two triangles holds the point, each
// tested by its barycentric coordinates; the tile found by walking the grid.
float BruteForceHeight(const CTerrainMap& map, float x, float y)
{
    for (int32_t r = 0; r < map.Rows(); ++r)
        for (int32_t c = 0; c < map.Columns(); ++c)
        {
            const CTerrainTile& tile = *map.Tile(c, r);
            const float lx = x - tile.OriginX(), ly = y - tile.OriginY();
            if (lx < 0.0f || ly < 0.0f || lx > CTerrainTile::kSize || ly > CTerrainTile::kSize)
                continue;
            const int32_t i = std::min(static_cast<int32_t>(lx / CTerrainTile::kSpacing), CTerrainTile::kSquares - 1);
            const int32_t j = std::min(static_cast<int32_t>(ly / CTerrainTile::kSpacing), CTerrainTile::kSquares - 1);
            const float s = CTerrainTile::kSpacing;
            const TVec3 a{i * s, j * s, tile.SampleHeight(i, j)};
            const TVec3 b{(i + 1) * s, j * s, tile.SampleHeight(i + 1, j)};
            const TVec3 c2{(i + 1) * s, (j + 1) * s, tile.SampleHeight(i + 1, j + 1)};
            const TVec3 d{i * s, (j + 1) * s, tile.SampleHeight(i, j + 1)};
            const TVec3* triangles[2][3] = {{&a, &b, &c2}, {&a, &c2, &d}};
            for (const auto& t : triangles)
            {
                const TVec3 &p0 = *t[0], &p1 = *t[1], &p2 = *t[2];
                const float det = (p1.y - p2.y) * (p0.x - p2.x) + (p2.x - p1.x) * (p0.y - p2.y);
                const float w0 = ((p1.y - p2.y) * (lx - p2.x) + (p2.x - p1.x) * (ly - p2.y)) / det;
                const float w1 = ((p2.y - p0.y) * (lx - p2.x) + (p0.x - p2.x) * (ly - p2.y)) / det;
                const float w2 = 1.0f - w0 - w1;
                if (w0 >= -1e-4f && w1 >= -1e-4f && w2 >= -1e-4f)
                    return w0 * p0.z + w1 * p1.z + w2 * p2.z;
            }
        }
    return 0.0f;
}

void BruteForceHeightAtScatteredPoints(benchmark::State& state)
{
    const CTerrainMap& map = RollingMap();
    HeightsAtScatteredPoints(state, [&map](float x, float y) { return BruteForceHeight(map, x, y); });
}
BENCHMARK(BruteForceHeightAtScatteredPoints);

void RaysFromTheCamera(benchmark::State& state)
{
    const CTerrainMap& map = RollingMap();
    const TRays rays;
    const std::vector<TVec3>& origins = rays.origins;
    const std::vector<TVec3>& directions = rays.directions;
    for (auto _ : state)
    {
        int32_t hits = 0;
        TVec3 hit;
        for (size_t k = 0; k < origins.size(); ++k)
            hits += map.IntersectRay(origins[k], directions[k], hit);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(origins.size()));
}
BENCHMARK(RaysFromTheCamera);

// The same rays marched in 10-unit steps until the point is under the ground or off the map.
void RaysMarchedInTenUnitSteps(benchmark::State& state)
{
    const CTerrainMap& map = RollingMap();
    const TRays rays;
    const std::vector<TVec3>& origins = rays.origins;
    const std::vector<TVec3>& directions = rays.directions;
    for (auto _ : state)
    {
        int32_t hits = 0;
        for (size_t k = 0; k < origins.size(); ++k)
        {
            const TVec3& d = directions[k];
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const TVec3 step{d.x / length * 10.0f, d.y / length * 10.0f, d.z / length * 10.0f};
            TVec3 p = origins[k];
            while (p.x >= 0.0f && p.y >= 0.0f && p.x <= 400000.0f && p.y <= 400000.0f)
            {
                if (p.z <= map.GroundHeightAt(p.x, p.y))
                {
                    ++hits;
                    break;
                }
                p = {p.x + step.x, p.y + step.y, p.z + step.z};
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(origins.size()));
}
BENCHMARK(RaysMarchedInTenUnitSteps);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            std::printf("GroundHeightAt is %.1f times as fast as the brute-force "
                        "barycentric reference.\n",
                        TimeRatio(reporter, "GroundHeightAtScatteredPoints", "BruteForceHeightAtScatteredPoints"));
            std::printf("IntersectRay is %.1f times as fast as a march in 10-unit "
                        "steps.\n",
                        TimeRatio(reporter, "RaysFromTheCamera", "RaysMarchedInTenUnitSteps"));
        });
}
