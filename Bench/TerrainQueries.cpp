// Speed of the ground queries every unit, visual and picked point makes: the map's ground height
// at scattered points of an 8 x 8 map of rolling ground, and rays cast down at it from a camera
// height at the angles of the strategic view.
#include "Base/Random.h"
#include "Game/Logistics/TerrainMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// A map of rolling ground, made once.
CTerrainMap& RollingMap()
{
    static CTerrainMap* map = []
    {
        auto* made = new CTerrainMap();
        made->CreateTiles();
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t c = 0; c < 8; ++c)
            {
                CTerrainTile& tile = *made->Tile(c, r);
                for (int32_t j = 0; j < CTerrainTile::kSamples; ++j)
                    for (int32_t i = 0; i < CTerrainTile::kSamples; ++i)
                    {
                        const float x = tile.OriginX() + i * 312.5f, y = tile.OriginY() + j * 312.5f;
                        tile.SetSampleHeight(i, j, 300.0f + 200.0f * std::sin(x / 7000.0f) * std::cos(y / 5000.0f));
                    }
            }
        return made;
    }();
    return *map;
}

void GroundHeightAtScatteredPoints(benchmark::State& state)
{
    const CTerrainMap& map = RollingMap();
    CRandom random(5);
    std::vector<TVec3> points(4096);
    for (TVec3& p : points)
        p = {random.Next01() * 400000.0f, random.Next01() * 400000.0f, 0.0f};
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const TVec3& p : points)
            sum += map.GroundHeightAt(p.x, p.y);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(GroundHeightAtScatteredPoints);

void RaysFromTheCamera(benchmark::State& state)
{
    const CTerrainMap& map = RollingMap();
    CRandom random(9);
    std::vector<TVec3> origins(256), directions(256);
    for (size_t k = 0; k < origins.size(); ++k)
    {
        origins[k] = {50000.0f + random.Next01() * 300000.0f, 50000.0f + random.Next01() * 300000.0f, 20000.0f};
        const float angle = random.Next01() * 6.2831853f;
        directions[k] = {std::cos(angle), std::sin(angle), -0.5f - random.Next01()};
    }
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
} // namespace

BENCHMARK_MAIN();
