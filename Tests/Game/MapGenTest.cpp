#include "HeightField.h"
#include "MapPlan.h"

#include "Game/Logistics/TerrainMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kSeed = 19440611u;

// The map made once for the suite: its plan, its field and a terrain map of the tiles cut from it.
class MapGen : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        plan = new CMapPlan(kSeed);
        field = new CHeightField(*plan);
        map = new CTerrainMap();
        map->CreateTiles();
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t c = 0; c < 8; ++c)
                field->CutTile(c, r, *map->Tile(c, r));
    }
    static void TearDownTestSuite()
    {
        delete map;
        delete field;
        delete plan;
    }

    static std::vector<uint8_t> TileBytes(const CHeightField& from, int32_t column, int32_t row)
    {
        auto tile = std::make_unique<CTerrainTile>();
        from.CutTile(column, row, *tile);
        std::vector<uint8_t> bytes(CTerrainTile::kFileBytes);
        tile->Encode(bytes.data());
        return bytes;
    }

    static CMapPlan* plan;
    static CHeightField* field;
    static CTerrainMap* map;
};
CMapPlan* MapGen::plan = nullptr;
CHeightField* MapGen::field = nullptr;
CTerrainMap* MapGen::map = nullptr;

TEST_F(MapGen, SameSeedGivesTheSameTilesAndAnotherSeedOthers)
{
    const CHeightField again(CMapPlan{kSeed});
    const CHeightField other(CMapPlan{kSeed + 1});
    for (auto [c, r] : {std::pair{0, 0}, std::pair{3, 5}, std::pair{7, 7}})
    {
        EXPECT_EQ(TileBytes(*field, c, r), TileBytes(again, c, r)) << c << ", " << r;
        EXPECT_NE(TileBytes(*field, c, r), TileBytes(other, c, r)) << c << ", " << r;
    }
}

// The plan ground keeps to its 180-700 m hills; the ground's hill country rises above the 850 m
// of hill cells in places; tiles share their edges.
TEST_F(MapGen, HeightsStayInTheirRangeAndTilesShareTheirEdges)
{
    float low = 1e9f, high = -1e9f, planLow = 1e9f, planHigh = -1e9f;
    for (int32_t j = 0; j < CHeightField::kSide; ++j)
        for (int32_t i = 0; i < CHeightField::kSide; ++i)
        {
            low = std::min(low, field->At(i, j));
            high = std::max(high, field->At(i, j));
            planLow = std::min(planLow, field->PlanAt(i, j));
            planHigh = std::max(planHigh, field->PlanAt(i, j));
        }
    EXPECT_GE(planLow, 1.0f);
    EXPECT_LE(planHigh, 700.0f);
    EXPECT_GT(planHigh, 600.0f);
    EXPECT_GE(low, 1.0f);
    EXPECT_GT(high, 850.0f); // the hill country reaches up
    EXPECT_LT(high, 1300.0f);
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c)
            for (int32_t k = 0; k < CTerrainTile::kSamples; ++k)
            {
                if (c < 7)
                    ASSERT_EQ(map->Tile(c, r)->SampleCode(160, k), map->Tile(c + 1, r)->SampleCode(0, k));
                if (r < 7)
                    ASSERT_EQ(map->Tile(c, r)->SampleCode(k, 160), map->Tile(c, r + 1)->SampleCode(k, 0));
            }
}

TEST_F(MapGen, RiversHaveThreeNamedCoursesOfTheirWidths)
{
    ASSERT_EQ(plan->Rivers().size(), 3u);
    const char* names[] = {"Morvelle", "Lisonne", "Velbach"};
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(plan->Rivers()[k].Name(), names[k]);
        EXPECT_GE(plan->Rivers()[k].Width(), 180.0f);
        EXPECT_LE(plan->Rivers()[k].Width(), 300.0f);
    }
    // The Velbach ends on the Lisonne's centre line.
    const CRiverCourse& velbach = plan->Rivers()[2];
    TCoursePlace place;
    ASSERT_TRUE(plan->Rivers()[1].Nearest(velbach.Course().back().x, velbach.Course().back().y, 100.0f, place));
    EXPECT_LT(place.distance, 1.0f);
}

// Every 5 km of each course inside the map and away from the other rivers, the valley floor lies
// level from the centre line out to 1.5 km on both sides, 20 m above the bed: the water the game
// lays just above the ground inside the banks meets the ground at both banks.
TEST_F(MapGen, ValleyFloorsLieLevelFromBankToBank)
{
    for (const CRiverCourse& river : plan->Rivers())
    {
        int32_t sections = 0;
        for (float station = 3000.0f; station < river.Length() - 3000.0f; station += 5000.0f)
        {
            const TPlanPoint at = river.PointAt(station), along = river.DirectionAt(station);
            const float nx = -along.y, ny = along.x;
            if (std::min(at.x, at.y) < 2000.0f || std::max(at.x, at.y) > kMapSize - 2000.0f)
                continue;
            bool nearOther = false;
            for (const CRiverCourse& other : plan->Rivers())
            {
                TCoursePlace place;
                nearOther |= &other != &river && other.Nearest(at.x, at.y, 4000.0f, place);
            }
            if (nearOther)
                continue;
            const float floor = river.BedAt(station) + 20.0f;
            for (float offset = -1500.0f; offset <= 1500.0f; offset += 100.0f)
                EXPECT_NEAR(map->GroundHeightAt(at.x + nx * offset, at.y + ny * offset), floor, 1.0f)
                    << river.Name() << " at " << station << ", " << offset;
            ++sections;
        }
        EXPECT_GT(sections, 10) << river.Name();
    }
}
} // namespace
