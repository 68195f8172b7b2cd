#include "TerrainTextures.h"
#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"
#include "TerrainMaterials.h"

#include "Graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kSeed = 19440611u;
constexpr float kTileSpan = 50000.0f;

// One map's plan and everything painted from it.
struct TPaintedMap
{
    explicit TPaintedMap(uint32_t seed)
        : plan(seed), field(plan), rivers(plan), forests(plan, field, rivers), painter(plan, field, rivers, forests)
    {
    }
    CMapPlan plan;
    CHeightField field;
    CRiverDistance rivers;
    CForestPlan forests;
    CTerrainPainter painter;
};

// A texture tile as the game reads it: through its DDS file, level 0.
std::vector<uint32_t> AsRead(const TDecodedImage& tile)
{
    const std::vector<uint8_t> bytes = EncodeTerrainDds(tile);
    TDdsImage dds;
    std::string error;
    std::vector<uint32_t> argb;
    EXPECT_TRUE(DecodeDds(bytes.data(), bytes.size(), dds, &error)) << error;
    EXPECT_TRUE(DdsLevelToArgb(dds, 0, argb));
    return argb;
}

// The texel the terrain shader samples for a map point in a texture tile of `level` that is
// `side` pixels wide: the tile spans uv 0..1 over its map tiles and v is flipped, so the top row
// is the tile's north edge. Gives the tile's column and row too.
size_t ShaderTexel(float x, float y, int32_t level, uint32_t side, int32_t& column, int32_t& row)
{
    const float u = x / (kTileSpan * static_cast<float>(TerrainTexTileSpan(level)));
    const float v = y / (kTileSpan * static_cast<float>(TerrainTexTileSpan(level)));
    column = static_cast<int32_t>(std::floor(u));
    row = static_cast<int32_t>(std::floor(v));
    const float s = u - std::floor(u), t = 1.0f - (v - std::floor(v));
    const auto px = static_cast<size_t>(s * static_cast<float>(side));
    const auto py = static_cast<size_t>(t * static_cast<float>(side));
    return py * side + px;
}

// The named ground colour nearest to a pixel.
uint32_t NearestGround(uint32_t argb)
{
    auto distance = [argb](uint32_t rgb)
    {
        int32_t sum = 0;
        for (int32_t shift : {0, 8, 16})
        {
            const int32_t d = int32_t((argb >> shift) & 0xFF) - int32_t((rgb >> shift) & 0xFF);
            sum += d * d;
        }
        return sum;
    };
    const uint32_t grounds[] = {kTerrainSnow, kTerrainRock, kTerrainForest, kTerrainMarsh};
    return *std::min_element(std::begin(grounds), std::end(grounds),
                             [&](uint32_t a, uint32_t b) { return distance(a) < distance(b); });
}

class TerrainTextures : public testing::Test
{
protected:
    static void SetUpTestSuite() { map = new TPaintedMap(kSeed); }
    static void TearDownTestSuite() { delete map; }

    // A point where the woods are dense all about, well away from the rivers.
    static bool FindDenseForest(float& x, float& y)
    {
        for (float py = 30000.0f; py < 370000.0f; py += 2500.0f)
            for (float px = 30000.0f; px < 370000.0f; px += 2500.0f)
            {
                bool dense = map->rivers.At(px, py).distance > 5000.0f;
                for (float d : {-300.0f, 0.0f, 300.0f})
                    dense = dense && map->forests.DensityAt(px + d, py) >= 1.0f &&
                            map->forests.DensityAt(px, py + d) >= 1.0f;
                // Not on a tile's edge, where the texel would fall in the next tile.
                if (dense && std::fmod(px, kTileSpan) > 1000.0f && std::fmod(py, kTileSpan) > 1000.0f)
                {
                    x = px;
                    y = py;
                    return true;
                }
            }
        return false;
    }

    static TPaintedMap* map;
};
TPaintedMap* TerrainTextures::map = nullptr;

TEST_F(TerrainTextures, SameSeedPaintsTheSamePixels)
{
    const TPaintedMap again(kSeed);
    EXPECT_EQ(map->painter.PaintTile(3, 5).pixels, again.painter.PaintTile(3, 5).pixels);
    EXPECT_EQ(EncodeTerrainDds(map->painter.PaintTile(3, 5)), EncodeTerrainDds(again.painter.PaintTile(3, 5)));
}

TEST_F(TerrainTextures, ForestsCoverAThirdOfTheLandDenserOnHighGroundAndNoneInChannels)
{
    int32_t land = 0, wooded = 0;
    std::vector<std::pair<float, float>> heightAndDensity;
    for (int32_t j = 0; j < CHeightField::kSide; j += 3)
        for (int32_t i = 0; i < CHeightField::kSide; i += 3)
        {
            const float x = static_cast<float>(i) * CHeightField::kSpacing;
            const float y = static_cast<float>(j) * CHeightField::kSpacing;
            const float density = map->forests.DensityAt(x, y);
            ASSERT_GE(density, 0.0f);
            ASSERT_LE(density, 1.0f);
            const float river = map->rivers.At(x, y).distance;
            if (river < CForestPlan::kChannelEdge)
                EXPECT_EQ(density, 0.0f) << x << ", " << y;
            if (river < CForestPlan::kChannelEdge + CForestPlan::kChannelFade)
                continue;
            ++land;
            wooded += density >= 0.5f;
            heightAndDensity.emplace_back(map->field.At(i, j), density);
        }
    const float share = static_cast<float>(wooded) / static_cast<float>(land);
    EXPECT_GT(share, 0.28f);
    EXPECT_LT(share, 0.39f);
    // The highest quarter of the land is more wooded than the lowest.
    std::sort(heightAndDensity.begin(), heightAndDensity.end());
    const size_t quarter = heightAndDensity.size() / 4;
    float low = 0.0f, high = 0.0f;
    for (size_t k = 0; k < quarter; ++k)
    {
        low += heightAndDensity[k].second;
        high += heightAndDensity[heightAndDensity.size() - 1 - k].second;
    }
    EXPECT_GT(high, 1.3f * low);
}

TEST_F(TerrainTextures, RiverDistanceIsExactNearTheCoursesAndCappedFarAway)
{
    for (const CRiverCourse& river : map->plan.Rivers())
        for (float f : {0.3f, 0.5f, 0.7f})
        {
            const TPlanPoint on = river.PointAt(river.Length() * f);
            if (on.x < 0.0f || on.y < 0.0f || on.x > kMapSize || on.y > kMapSize)
                continue;
            const TRiverPlace place = map->rivers.At(on.x, on.y);
            EXPECT_LT(place.distance, 1.0f) << river.Name();
            EXPECT_GT(place.width, 0.0f) << river.Name();
        }
    EXPECT_LE(map->rivers.At(-50000.0f, -50000.0f).distance, CRiverDistance::kFar);
}

// Through the texel the shader samples: a river's centre line is marsh, a dense wood is forest.
TEST_F(TerrainTextures, LevelZeroTilesShowTheGroundAtTheShadersTexel)
{
    struct TCase
    {
        const char* what;
        float x, y;
        uint32_t ground;
    };
    std::vector<TCase> cases;
    for (const CRiverCourse& river : map->plan.Rivers())
    {
        const TPlanPoint on = river.PointAt(river.Length() * 0.5f);
        cases.push_back({river.Name().c_str(), on.x, on.y, kTerrainMarsh});
    }
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(FindDenseForest(x, y));
    cases.push_back({"dense forest", x, y, kTerrainForest});
    for (const TCase& c : cases)
    {
        int32_t column = 0, row = 0;
        const size_t texel = ShaderTexel(c.x, c.y, 0, kTerrainTileSide0, column, row);
        const std::vector<uint32_t> pixels = AsRead(map->painter.PaintTile(column, row));
        EXPECT_EQ(NearestGround(pixels[texel]), c.ground) << c.what << " at " << c.x << ", " << c.y;
        // The same texel mirrored north to south is some other ground, so a flipped tile fails.
        const size_t mirrored =
            (kTerrainTileSide0 - 1 - texel / kTerrainTileSide0) * kTerrainTileSide0 + texel % kTerrainTileSide0;
        EXPECT_NE(pixels[mirrored], pixels[texel]) << c.what;
    }
}

// Each map tile painted one colour: every level's tile holds, at the shader's texel for a map
// point, the colour of the map tile under that point.
TEST(TerrainMosaic, LevelTilesAndTheGlobalPictureAreNorthUpAndInTheirPlace)
{
    auto colourOf = [](int32_t column, int32_t row)
    { return 0xFF000000u | uint32_t(column * 30) << 16 | uint32_t(row * 30); };
    CTerrainMosaic mosaic;
    TDecodedImage solid;
    solid.width = solid.height = kTerrainTileSide0;
    for (int32_t row = 0; row < CHeightField::kTiles; ++row)
        for (int32_t column = 0; column < CHeightField::kTiles; ++column)
        {
            solid.pixels.assign(size_t(kTerrainTileSide0) * kTerrainTileSide0, colourOf(column, row));
            mosaic.Place(column, row, solid);
        }
    const TPlanPoint points[] = {{10000.0f, 20000.0f},
                                 {130000.0f, 390000.0f},
                                 {260000.0f, 70000.0f},
                                 {390000.0f, 340000.0f},
                                 {180000.0f, 210000.0f}};
    for (int32_t level = 1; level < kTerrainTexLevels; ++level)
        for (const TPlanPoint& p : points)
        {
            int32_t column = 0, row = 0;
            const size_t texel = ShaderTexel(p.x, p.y, level, kTerrainTileSide, column, row);
            const TDecodedImage tile = mosaic.LevelTile(level, column, row);
            ASSERT_EQ(tile.width, kTerrainTileSide);
            EXPECT_EQ(tile.pixels[texel], colourOf(int32_t(p.x / kTileSpan), int32_t(p.y / kTileSpan)))
                << "level " << level << " at " << p.x << ", " << p.y;
        }
    // The global picture by the shader's map-wide coordinates: u = x / span, v = 1 - y / span.
    for (const TPlanPoint& p : points)
    {
        const auto px = static_cast<size_t>(p.x / kMapSize * CTerrainMosaic::kSide);
        const auto py = static_cast<size_t>((1.0f - p.y / kMapSize) * CTerrainMosaic::kSide);
        EXPECT_EQ(mosaic.Whole().pixels[py * CTerrainMosaic::kSide + px],
                  colourOf(int32_t(p.x / kTileSpan), int32_t(p.y / kTileSpan)));
    }
}

TEST(TerrainMosaic, TilesAreDxt1AtTheirSizeWithFullMipChains)
{
    TDecodedImage level0;
    level0.width = level0.height = kTerrainTileSide0;
    level0.pixels.assign(size_t(kTerrainTileSide0) * kTerrainTileSide0, 0xFFE8ECF2u);
    CTerrainMosaic mosaic;
    struct TCase
    {
        TDecodedImage image;
        uint32_t side;
        size_t levels;
    };
    const TCase cases[] = {{level0, 1024, 11},
                           {mosaic.LevelTile(1, 3, 0), 512, 10},
                           {mosaic.LevelTile(2, 1, 1), 512, 10},
                           {mosaic.LevelTile(3, 0, 0), 512, 10},
                           {mosaic.Whole(), 2048, 12}};
    for (const TCase& c : cases)
    {
        const std::vector<uint8_t> bytes = EncodeTerrainDds(c.image);
        TDdsImage dds;
        std::string error;
        ASSERT_TRUE(DecodeDds(bytes.data(), bytes.size(), dds, &error)) << error;
        EXPECT_EQ(dds.format, Platform::ETextureFormat::DXT1);
        EXPECT_EQ(dds.width, c.side);
        EXPECT_EQ(dds.height, c.side);
        EXPECT_EQ(dds.levels.size(), c.levels);
    }
    EXPECT_EQ(TerrainTexTileName(0, 3, 5), "Terrain_0_03_05.dds");
    EXPECT_EQ(TerrainTexTileName(3, 0, 0), "Terrain_3_00_00.dds");
}

// The materials are multiplied in at twice their sample: their mean must be mid-grey, and they
// are laid edge to edge, so their first and last columns and rows must meet smoothly.
TEST(TerrainMaterials, MaterialsAreMidGreyTileAndSurviveTheirFileFormat)
{
    // Each case with the channels (bit shifts) that must average mid-grey.
    struct TCase
    {
        const char* name;
        TDecodedImage image;
        std::vector<int32_t> midGrey;
    };
    const TCase cases[] = {{"detail", MakeDetailMaterial(kSeed), {0, 8, 16}},
                           {"large", MakeLargeMaterial(kSeed), {0, 8, 16}},
                           {"sea noise", MakeSeaNoise(kSeed), {8, 16}},
                           {"sea colour", MakeSeaColour(kSeed), {}}};
    for (const TCase& c : cases)
    {
        const uint32_t side = c.image.width;
        auto channel = [&](uint32_t x, uint32_t y, int32_t shift)
        { return int32_t((c.image.pixels[size_t(y) * side + x] >> shift) & 0xFF); };
        for (int32_t shift : c.midGrey)
        {
            double sum = 0.0;
            for (uint32_t k = 0; k < side * side; ++k)
                sum += (c.image.pixels[k] >> shift) & 0xFF;
            EXPECT_NEAR(sum / (side * side), 127.5, 4.0) << c.name << " channel " << shift;
        }
        // The seam (last column to first) differs no more than neighbouring columns do.
        double seam = 0.0, inner = 0.0, seamRows = 0.0;
        for (uint32_t k = 0; k < side; ++k)
        {
            seam += std::abs(channel(side - 1, k, 8) - channel(0, k, 8));
            seamRows += std::abs(channel(k, side - 1, 8) - channel(k, 0, 8));
            inner += std::abs(channel(side / 2, k, 8) - channel(side / 2 + 1, k, 8));
        }
        EXPECT_GT(inner, 0.0) << c.name << " has no texture";
        EXPECT_LE(seam, 2.0 * inner + side) << c.name;
        EXPECT_LE(seamRows, 2.0 * inner + side) << c.name;
    }
    const std::vector<uint8_t> tga = EncodeTga32(MakeDetailMaterial(kSeed), false);
    TDecodedImage read;
    std::string error;
    ASSERT_TRUE(DecodeTga(tga.data(), tga.size(), read, &error)) << error;
    EXPECT_EQ(read.width, 512u);
    EXPECT_EQ(read.pixels, MakeDetailMaterial(kSeed).pixels);
}
} // namespace
