// The shipped minimap picture against the map it shows: pixel = world x 1024 / 400000 on both
// axes (the top row along the map's y = 0 edge). The rivers file's water, the roads file's
// cities, towns and villages and the tree picture's woods all fall on the picture where the 3D
// map has them, and the open ground is shaded by its hills.
#include "Base/DataFile.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/World/RiversFile.h"
#include "ShippedPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t kSide = 1024;
constexpr float kMapSide = 400000.0f;

struct TRgb8
{
    int r, g, b;
    int Sum() const { return r + g + b; }
};

TRgb8 Channels(uint32_t argb)
{
    return {static_cast<int>((argb >> 16) & 0xFFu), static_cast<int>((argb >> 8) & 0xFFu),
            static_cast<int>(argb & 0xFFu)};
}

bool IsWater(TRgb8 c)
{
    return c.b > c.r + 40 && c.b > c.g + 15;
}

bool IsPlace(TRgb8 c)
{
    return c.r > c.g + 50 && c.r > c.b + 50;
}

class MinimapPicture : public TestSupport::CShippedDataTest
{
protected:
    void SetUp() override
    {
        CShippedDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_picture = Load("DATA/GRAPHICS/INTERFACE/MINIMAP/MinimapArdennes.bmp");
    }

    static TDecodedImage Load(const char* path)
    {
        std::vector<uint8_t> bytes;
        TDecodedImage image;
        std::string error;
        EXPECT_TRUE(LoadDataFile(path, bytes)) << path;
        EXPECT_TRUE(DecodeBmp(bytes.data(), bytes.size(), image, &error)) << path << ": " << error;
        return image;
    }

    // The picture's pixel over a world point; true when the point lies on the map.
    bool At(float x, float y, TRgb8& out) const
    {
        if (x < 0.0f || y < 0.0f || x >= kMapSide || y >= kMapSide)
            return false;
        const auto px = static_cast<uint32_t>(x * kSide / kMapSide), py = static_cast<uint32_t>(y * kSide / kMapSide);
        out = Channels(m_picture.pixels[size_t(py) * kSide + px]);
        return true;
    }

    // Where the roads file's nodes of these kinds stand.
    static std::vector<TVec3> RoadNodes(std::initializer_list<int32_t> kinds)
    {
        CNodeRegistry registry;
        g_pNodeRegistry = &registry;
        InitNameTables();
        std::vector<TVec3> found;
        {
            CRoadNetwork roads;
            EXPECT_EQ(roads.Load("Roads.DAT", nullptr), 0);
            for (const auto& node : roads.Nodes())
                if (std::find(kinds.begin(), kinds.end(), node->kind) != kinds.end())
                    found.push_back(node->position);
        }
        g_pNodeRegistry = nullptr;
        return found;
    }

    TDecodedImage m_picture;
};

TEST_F(MinimapPicture, IsOneSquarePictureOfTheWholeMapInItsOwnBlock)
{
    EXPECT_EQ(m_picture.width, kSide);
    EXPECT_EQ(m_picture.height, kSide);
    EXPECT_TRUE(DataFileExists("DATA/GRAPHICS/INTERFACE/", "MINIMAP_ARDENNES.TBK", true));
    EXPECT_TRUE(DataFileExists("DATA/GRAPHICS/INTERFACE/", "MINIMAP_ARDENNES.DDS", true));
}

TEST_F(MinimapPicture, WaterLiesOnTheRiversFilesCoursesAndNotBesideThem)
{
    // Roads cross the rivers on bridges, drawn over the water: those crossings are left out.
    const std::vector<TVec3> bridges = RoadNodes({ENT_BRIDGE_LIGHT, ENT_BRIDGE_HEAVY});
    const auto nearBridge = [&](float x, float y)
    {
        return std::any_of(bridges.begin(), bridges.end(),
                           [&](const TVec3& b) { return std::hypot(b.x - x, b.y - y) < 2000.0f; });
    };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadDataFile("DATA/WORLD/Rivers.DAT", bytes));
    std::vector<TRiverRecord> rivers;
    std::string error;
    ASSERT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), rivers, error), 0) << error;
    ASSERT_EQ(rivers.size(), 3u);
    int32_t onCourse = 0, wetOnCourse = 0, beside = 0, wetBeside = 0;
    for (const TRiverRecord& river : rivers)
        for (size_t j = 0; j + 1 < river.banks.size() / 2; j += 8)
        {
            const TVec2 &l = river.banks[2 * j], &r = river.banks[2 * j + 1];
            TRgb8 c{};
            if (nearBridge((l.x + r.x) * 0.5f, (l.y + r.y) * 0.5f))
                continue;
            if (At((l.x + r.x) * 0.5f, (l.y + r.y) * 0.5f, c))
            {
                ++onCourse;
                wetOnCourse += IsWater(c) ? 1 : 0;
            }
            // Six kilometres across the flow, to either side.
            const float across = 6000.0f / std::max(1.0f, std::hypot(r.x - l.x, r.y - l.y));
            for (float side : {-1.0f, 1.0f})
                if (At((l.x + r.x) * 0.5f + side * (r.x - l.x) * across,
                       (l.y + r.y) * 0.5f + side * (r.y - l.y) * across, c))
                {
                    ++beside;
                    wetBeside += IsWater(c) ? 1 : 0;
                }
        }
    ASSERT_GT(onCourse, 300);
    EXPECT_GE(wetOnCourse * 100, onCourse * 97) << wetOnCourse << " of " << onCourse;
    EXPECT_LE(wetBeside * 100, beside * 3) << wetBeside << " of " << beside;
}

TEST_F(MinimapPicture, EveryCityTownAndVillageOfTheRoadsFileIsAPlaceOnIt)
{
    const std::pair<int32_t, size_t> kinds[] = {{ENT_CITY, 8}, {ENT_TOWN, 25}, {ENT_VILLAGE, 70}};
    for (const auto& [kind, fewest] : kinds)
    {
        const std::vector<TVec3> places = RoadNodes({kind});
        EXPECT_GE(places.size(), fewest) << kind;
        for (const TVec3& place : places)
        {
            TRgb8 c{};
            if (At(place.x, place.y, c))
                EXPECT_TRUE(IsPlace(c)) << "kind " << kind << " at " << place.x << " " << place.y;
        }
    }
}

TEST_F(MinimapPicture, WoodsOfTheTreePictureAreDarkAndOpenGroundIsShadedByItsHills)
{
    // The tree picture holds the map's north edge (largest y) in its top row.
    const TDecodedImage trees = Load("DATA/GRAPHICS/TERRAIN/TreesInWorld.bmp");
    ASSERT_EQ(trees.width, kSide);
    ASSERT_EQ(trees.height, kSide);
    int64_t woodSum = 0, openSum = 0;
    int32_t woods = 0, open = 0, darkest = 765, lightest = 0;
    for (uint32_t py = 0; py < kSide; py += 3)
        for (uint32_t px = 0; px < kSide; px += 3)
        {
            const int green = Channels(trees.pixels[size_t(kSide - 1 - py) * kSide + px]).g;
            const TRgb8 c = Channels(m_picture.pixels[size_t(py) * kSide + px]);
            // Water, roads and places are left out: the ground alone is compared.
            if (IsWater(c) || c.r > c.b + 15)
                continue;
            if (green >= 220)
            {
                woodSum += c.Sum();
                ++woods;
            }
            else if (green == 0)
            {
                openSum += c.Sum();
                ++open;
                darkest = std::min(darkest, c.Sum());
                lightest = std::max(lightest, c.Sum());
            }
        }
    ASSERT_GT(woods, 1000);
    ASSERT_GT(open, 1000);
    EXPECT_LT(woodSum / woods + 150, openSum / open) << "woods read dark against the snow";
    EXPECT_GT(lightest - darkest, 120) << "slopes facing the light and away from it differ";
}
} // namespace
