/*
 * Checks the terrain map's queries: which tile covers a position, how high the ground is, and
 * where a ray meets it. Tests that need files work in a temporary folder, while the others fill
 * the tiles in memory after CreateTiles. Heights set on a tile are compared within a tolerance, or
 * against the value read back from the tile, because they are stored as sample codes. The ray
 * tests share a fixture whose slow march along the ray gives the expected hit.
 */
#include "Game/Logistics/TerrainMap.h"

#include "Base/Random.h"
#include "TerrainFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

constexpr float kEnd = 400000.0f;
// The largest float under the edge, 399999.96875, must still fall in the last column or row, while
// 400000 itself is outside.
const float kBelowEnd = std::nextafter(kEnd, 0.0f);
const float kBelowTileEdge = std::nextafter(50000.0f, 0.0f);

TEST(TerrainMap, RegistersItselfWhileItLives)
{
    {
        // The inner scope destroys the map before the last two checks, which need the global
        // pointer cleared and the free PositionToCell to cope without a map.
        CTerrainMap map;
        EXPECT_EQ(g_pTerrainMap, &map);
        map.CreateTiles();
        map.Tile(0, 0)->Fill(42.0f);
        EXPECT_EQ(PositionToCell(10.0f, 10.0f), map.Tile(0, 0));
    }
    EXPECT_EQ(g_pTerrainMap, nullptr);
    EXPECT_EQ(PositionToCell(10.0f, 10.0f), nullptr);
}

TEST(TerrainMap, AnswersTheDrawnTerrainsHeightQuestionsWhileItLives)
{
    {
        CTerrainMap map;
        EXPECT_EQ(g_pTerrainHeights, &map);
        const CTerrainHeights& heights = map;
        EXPECT_EQ(heights.TileSampleHeight(0, 0, 0, 0), 0.0f); // before the tiles exist
        map.CreateTiles();
        // Column and row differ, so a mix-up of the two would read another tile.
        map.Tile(2, 5)->Fill(80.0f);
        map.Tile(2, 5)->SetSampleHeight(160, 7, 33.0f);
        const TRectF rect = heights.Rect();
        EXPECT_EQ(rect.x, 0.0f);
        EXPECT_EQ(rect.w, 400000.0f);
        EXPECT_EQ(rect.h, 400000.0f);
        EXPECT_EQ(heights.Columns(), 8);
        EXPECT_EQ(heights.Rows(), 8);
        // Samples run from 0 to 160 on each axis. Tile column 8, tile row -1, sample 161 and
        // sample -1 are each just out of range and must give 0.
        const struct
        {
            int32_t column, row, i, j;
            float metres;
        } samples[] = {{2, 5, 160, 7, map.Tile(2, 5)->SampleHeight(160, 7)},
                       {2, 5, 0, 0, map.Tile(2, 5)->SampleHeight(0, 0)},
                       {2, 4, 3, 3, map.Tile(2, 4)->SampleHeight(3, 3)},
                       {8, 0, 0, 0, 0.0f},
                       {0, -1, 0, 0, 0.0f},
                       {2, 5, 161, 0, 0.0f},
                       {2, 5, 0, -1, 0.0f}};
        for (const auto& s : samples)
            EXPECT_EQ(heights.TileSampleHeight(s.column, s.row, s.i, s.j), s.metres)
                << s.column << ", " << s.row << " sample " << s.i << ", " << s.j;
        EXPECT_NEAR(heights.TileSampleHeight(2, 5, 160, 7), 33.0f, 0.2f);
        // 110000 / 50000 is 2.2 and 260000 / 50000 is 5.2, so this point lies in tile (2, 5), well
        // away from the lowered sample (160, 7).
        EXPECT_EQ(heights.GroundHeightAt(110000.0f, 260000.0f), map.GroundHeightAt(110000.0f, 260000.0f));
        EXPECT_NEAR(heights.GroundHeightAt(110000.0f, 260000.0f), 80.0f, 0.2f);
        EXPECT_EQ(heights.LowestHeightAround(110000.0f, 260000.0f, 2), map.LowestHeightAround(110000.0f, 260000.0f, 2));
    }
    EXPECT_EQ(g_pTerrainHeights, nullptr);
}

TEST(TerrainMap, PositionToCellFloorsIntoTheTileGrid)
{
    CTerrainMap map;
    EXPECT_EQ(map.PositionToCell(0.0f, 0.0f), nullptr); // before the tiles exist
    map.CreateTiles();
    // Every ordered comparison with NaN is false, so a range check that only looks for values too
    // small or too large would let it through. The slightly negative cases catch truncation, which
    // would turn -0.001 into column 0 where flooring gives -1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct TCase
    {
        float x, y;
        int32_t column, row; // -1: outside
    } cases[] = {
        {0.0f, 0.0f, 0, 0},         {kBelowTileEdge, kBelowTileEdge, 0, 0},
        {50000.0f, 50000.0f, 1, 1}, {kBelowEnd, 1.0f, 7, 0},
        {1.0f, kBelowEnd, 0, 7},    {kEnd, 1.0f, -1, -1},
        {1.0f, kEnd, -1, -1},       {-0.001f, 1.0f, -1, -1},
        {1.0f, -0.001f, -1, -1},    {nan, 1.0f, -1, -1},
    };
    for (const TCase& c : cases)
    {
        const CTerrainTile* tile = map.PositionToCell(c.x, c.y);
        // Neither 0 nor 1, so the checks below fail if GroundHeightAtEx leaves the flag unwritten.
        uint8_t inside = 9;
        map.GroundHeightAtEx(c.x, c.y, inside);
        if (c.column < 0)
        {
            EXPECT_EQ(tile, nullptr) << c.x << ", " << c.y;
            EXPECT_EQ(inside, 0);
            EXPECT_EQ(map.GroundHeightAt(c.x, c.y), 0.0f);
        }
        else
        {
            EXPECT_EQ(tile, map.Tile(c.column, c.row)) << c.x << ", " << c.y;
            EXPECT_EQ(inside, 1);
        }
    }
    EXPECT_EQ(map.Rect().w, kEnd);
    EXPECT_EQ(map.TileUnderCursor(nullptr), nullptr);
    const TVec3 cursor{120000.0f, 60000.0f, 0.0f};
    EXPECT_EQ(map.TileUnderCursor(&cursor), map.Tile(2, 1));
}

TEST(TerrainMap, LoadTilesNamesTheFirstFileThatFails)
{
    CTempFolder folder;
    CScopedWorkingFolder here(folder.Path());
    ASSERT_TRUE(TestSupport::WriteTerrainFiles([](int32_t c, int32_t r) { return float(10 * c + r); }, 5, 2));
    CTerrainMap map;
    EXPECT_EQ(map.LoadTiles(), 1);
    EXPECT_EQ(map.FailedFile(), "DATA/WORLD/TERRAIN/Terrain_005_002.TRNF");
    // The point is in tile (5, 3), written at 10 * 5 + 3 = 53. It lies one row past the missing
    // tile, whose own samples stay at code 0.
    EXPECT_NEAR(map.GroundHeightAt(260000.0f, 190000.0f), 53.0f, 0.2f);
    EXPECT_EQ(map.Tile(5, 2)->SampleCode(3, 3), 0);
    // Once the missing file exists, a second load on the same map must succeed and clear the name
    // left by the first.
    folder.Write("DATA/WORLD/TERRAIN/Terrain_005_002.TRNF", std::string(51842, '\0'));
    EXPECT_EQ(map.LoadTiles(), 0);
    EXPECT_TRUE(map.FailedFile().empty());
}

// With the developer switch for final files, the loaded tiles are stitched and written back:
// tiles written at different heights come back with identical shared edges, the corners that
// four tiles share included.
TEST(TerrainMap, LoadTilesCanWriteTheTilesBackStitched)
{
    CTempFolder folder;
    CScopedWorkingFolder here(folder.Path());
    ASSERT_TRUE(TestSupport::WriteTerrainFiles([](int32_t c, int32_t r) { return float(40 * c + 7 * r); }));
    {
        // This map stitches and writes the files, then goes away. The checks use a second map that
        // loads without the switch, so matching edges can only come from the files.
        CTerrainMap map;
        ASSERT_EQ(map.LoadTiles(true), 0);
    }
    CTerrainMap map;
    ASSERT_EQ(map.LoadTiles(), 0);
    // Sample 160 of a tile lies on sample 0 of the next. The values 0 and 160 for k are the
    // corners, 1 and 159 their neighbours.
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c)
            for (int32_t k : {0, 1, 80, 159, 160})
            {
                if (c < 7)
                    EXPECT_EQ(map.Tile(c, r)->SampleCode(160, k), map.Tile(c + 1, r)->SampleCode(0, k)) << c << r;
                if (r < 7)
                    EXPECT_EQ(map.Tile(c, r)->SampleCode(k, 160), map.Tile(c, r + 1)->SampleCode(k, 0)) << c << r;
            }
    EXPECT_NEAR(map.Tile(2, 3)->SampleHeight(80, 80), 101.0f, 0.2f) << "inner samples keep their height";
    // Tile (2, 3) was written at 80 + 21 = 101 and tile (3, 3) at 120 + 21 = 141, so the shared
    // edge becomes 121.
    EXPECT_NEAR(map.Tile(2, 3)->SampleHeight(160, 80), 121.0f, 0.4f) << "the mean with the next column";
}

TEST(TerrainMap, LowestHeightAroundSkipsGroundAtWaterLevel)
{
    CTerrainMap map;
    map.CreateTiles();
    CTerrainTile& tile = *map.Tile(0, 0);
    tile.Fill(100.0f);
    tile.SetSampleHeight(10, 10, 60.0f);
    tile.SetSampleHeight(11, 10, 2.0f);
    // Both come to 3437.5, exactly sample 11 on each axis, which puts the 60 m and 2 m samples
    // right beside the point. The 2 m one is lower but must be passed over.
    const float x = 10 * 312.5f + 312.5f, y = 10 * 312.5f + 312.5f;
    EXPECT_NEAR(map.LowestHeightAround(x, y, 1), tile.SampleHeight(10, 10), 0.01f);
    // Even a reach of 0 has to take in sample (10, 10), one step back on both axes.
    EXPECT_NEAR(map.LowestHeightAround(x, y, 0), tile.SampleHeight(10, 10), 0.01f);
    EXPECT_NEAR(map.LowestHeightAround(20000.0f, 20000.0f, 2), tile.SampleHeight(0, 0), 0.01f);
    EXPECT_EQ(map.Steepness(20000.0f, 20000.0f), 0.0f);
    EXPECT_GT(map.Steepness(x, y), 30.0f);
}

// An 8 x 8 map of rolling ground with a little noise in every sample.
class TerrainMapRays : public testing::Test
{
protected:
    // Heights stay between about 100 and 520 m, which the rays starting at 2000 m below rely on.
    // The fixed seed gives the same ground on every run.
    void SetUp() override
    {
        map.CreateTiles();
        CRandom random(7);
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t c = 0; c < 8; ++c)
            {
                CTerrainTile& tile = *map.Tile(c, r);
                for (int32_t j = 0; j < CTerrainTile::kSamples; ++j)
                    for (int32_t i = 0; i < CTerrainTile::kSamples; ++i)
                    {
                        const float x = tile.OriginX() + i * 312.5f, y = tile.OriginY() + j * 312.5f;
                        const float h =
                            300.0f + 200.0f * std::sin(x / 7000.0f) * std::cos(y / 5000.0f) + 20.0f * random.Next01();
                        tile.SetSampleHeight(i, j, h);
                    }
            }
        // Neighbouring tiles drew different noise for the edge they share, so without stitching
        // the ground would jump there. StitchEdges takes the next row's tile first, then the next
        // column's. In the last row and column the index passed to Tile is 8, beyond the grid.
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t c = 0; c < 8; ++c)
                map.Tile(c, r)->StitchEdges(map.Tile(c, r + 1), map.Tile(c + 1, r));
    }

    // The first ground point by marching the ray in 1 m ground steps and halving the last step.
    bool March(const TVec3& o, const TVec3& d, TVec3& hit) const
    {
        // The direction needs a ground part: with x and y both zero the step would be infinite.
        const float ground = std::hypot(d.x, d.y);
        const double step = 1.0 / ground;
        auto at = [&](double t) { return TVec3{float(o.x + d.x * t), float(o.y + d.y * t), float(o.z + d.z * t)}; };
        auto below = [&](double t)
        {
            const TVec3 p = at(t);
            return p.z <= map.GroundHeightAt(p.x, p.y);
        };
        for (double t = 0.0;; t += step)
        {
            // Leaving the map is tested before the height, since ground outside reads as 0 and
            // could pass for a hit.
            const TVec3 p = at(t);
            if (!map.PositionToCell(p.x, p.y))
                return false;
            if (!below(t))
                continue;
            double lo = t - step, hi = t;
            // The conditional picks which bound to overwrite, so hi stays at or below the ground
            // and lo above it. Thirty halvings shrink a 1 m step to about a billionth of a metre.
            for (int32_t k = 0; k < 30; ++k)
                (below((lo + hi) / 2) ? hi : lo) = (lo + hi) / 2;
            hit = at(hi);
            return true;
        }
    }

    CTerrainMap map;
};

TEST_F(TerrainMapRays, RayMeetsTheGroundWhereAMarchDoes)
{
    CRandom random(11);
    int32_t hits = 0;
    for (int32_t k = 0; k < 150; ++k)
    {
        const float angle = random.Next01() * 6.2831853f;
        // Some rays run along the grid lines or straight down.
        const float ca = k % 10 == 3 ? 0.0f : std::cos(angle), sa = k % 10 == 5 ? 0.0f : std::sin(angle);
        // Ordinary rays drop 0.03 to 1.03 m per metre of ground, so shallow ones can cross tiles.
        // The steep case drops 1000 m per metre but keeps a ground part, which March needs.
        const float slope = k % 10 == 7 ? 1000.0f : 0.03f + random.Next01();
        // Braced values are evaluated left to right, so x always takes its random number before y.
        // The start is at least 10000 m from the map's edges.
        const TVec3 o{10000.0f + random.Next01() * 380000.0f, 10000.0f + random.Next01() * 380000.0f, 0.0f};
        const TVec3 origin{o.x, o.y, map.GroundHeightAt(o.x, o.y) + 50.0f + random.Next01() * 1500.0f};
        const TVec3 direction{ca, sa, -slope};
        TVec3 expected, hit;
        const bool marched = March(origin, direction, expected);
        ASSERT_EQ(map.IntersectRay(origin, direction, hit), marched ? 1 : 0) << k;
        if (!marched)
            continue;
        ++hits;
        EXPECT_NEAR(hit.x, expected.x, 1.0f) << k;
        EXPECT_NEAR(hit.y, expected.y, 1.0f) << k;
        EXPECT_NEAR(hit.z, expected.z, 1.0f) << k;
    }
    // Rays that leave the map skip the position checks, so this makes sure enough of them really
    // compared a hit.
    EXPECT_GT(hits, 100);
}

TEST_F(TerrainMapRays, RayFromUnderTheGroundSeesNothingAndOneFromTheGroundIsTraced)
{
    const float x = 123456.0f, y = 234567.0f, h = map.GroundHeightAt(x, y);
    TVec3 hit;
    // Half a metre under the surface counts as no hit, even though this ray climbs out through the
    // ground. Starting exactly on it, as in the next call, hits at once.
    EXPECT_EQ(map.IntersectRay({x, y, h - 0.5f}, {0.3f, 0.2f, 1.0f}, hit), 0);
    EXPECT_EQ(map.IntersectRay({x, y, h}, {0.3f, 0.2f, -1.0f}, hit), 1);
    EXPECT_NEAR(hit.x, x, 1.0f);
    EXPECT_NEAR(hit.y, y, 1.0f);
    EXPECT_EQ(map.IntersectRay({-5.0f, y, 2000.0f}, {1.0f, 0.0f, -1.0f}, hit), 0); // starts outside
}

TEST_F(TerrainMapRays, RayLeavingThroughAnyEdgeMissesAndOneCrossingTilesHitsBeyond)
{
    // The start is the corner where four tiles meet, far above the highest ground, so level or
    // rising rays can only leave the map.
    const TVec3 middle{200000.0f, 200000.0f, 2000.0f};
    TVec3 hit;
    for (TVec3 d : {TVec3{1.0f, 0.1f, 0.0f}, TVec3{-1.0f, 0.1f, 0.0f}, TVec3{0.1f, 1.0f, 0.0f},
                    TVec3{0.1f, -1.0f, 0.0f}, TVec3{0.0f, -1.0f, 0.001f}})
        EXPECT_EQ(map.IntersectRay(middle, d, hit), 0) << d.x << ", " << d.y;
    // From tile (3, 3) east and gently down: 2000 m over 600 m ground is met several tiles on.
    const TVec3 east{1.0f, 0.0f, -0.01f};
    // The ray sinks 1 m per 100 m. It reaches 520 m, the highest possible ground, near x = 308000
    // and 100 m, the lowest, near x = 350000, so it must hit between them. With y constant it
    // stays in row 3.
    ASSERT_EQ(map.IntersectRay({160000.0f, 175000.0f, 2000.0f}, east, hit), 1);
    EXPECT_GT(hit.x, 250000.0f);
    EXPECT_EQ(map.PositionToCell(hit.x, hit.y)->Row(), 3);
}
} // namespace
