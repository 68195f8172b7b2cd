#include "Graphics/AtlasPacker.h"
#include "Graphics/Image.h"

#include <gtest/gtest.h>

namespace
{
// Whether two placed regions of (w + g) x (h + g) texels overlap.
bool Overlap(const TAtlasPicture& a, const TAtlasPlace& pa, const TAtlasPicture& b, const TAtlasPlace& pb, int32_t g)
{
    return pa.x < pb.x + static_cast<int32_t>(b.width) + g && pb.x < pa.x + static_cast<int32_t>(a.width) + g &&
           pa.y < pb.y + static_cast<int32_t>(b.height) + g && pb.y < pa.y + static_cast<int32_t>(a.height) + g;
}

// Every picture inside the atlas with its gutter, and no two overlapping.
void ExpectValidPacking(const std::vector<TAtlasPicture>& pictures, const std::vector<TAtlasPlace>& places,
                        int32_t width, int32_t height, int32_t g)
{
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        EXPECT_GE(places[i].x, 0);
        EXPECT_GE(places[i].y, 0);
        EXPECT_LE(places[i].x + static_cast<int32_t>(pictures[i].width) + 2 * g, width) << i;
        EXPECT_LE(places[i].y + static_cast<int32_t>(pictures[i].height) + 2 * g, height) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Overlap(pictures[i], places[i], pictures[j], places[j], g)) << i << " and " << j;
    }
}

// A fixed mix of small and long pictures.
std::vector<TAtlasPicture> Mixed(size_t count)
{
    std::vector<TAtlasPicture> pictures;
    uint32_t s = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        s = s * 214013u + 2531011u;
        const uint32_t w = 4 + (s >> 16) % 60;
        s = s * 214013u + 2531011u;
        const uint32_t h = 4 + (s >> 16) % 60;
        pictures.push_back({w, h});
    }
    return pictures;
}

TEST(AtlasPacker, OrderIsLargestSideFirstKeepingListOrderForEqualSides)
{
    const std::vector<TAtlasPicture> pictures = {{10, 20}, {30, 5}, {20, 10}, {5, 30}, {1, 1}};
    EXPECT_EQ(AtlasPackingOrder(pictures), (std::vector<uint32_t>{1, 3, 0, 2, 4}));
}

TEST(AtlasPacker, WidePictureTakesTheFirstBandAndTallOneTheFirstColumn)
{
    const std::vector<TAtlasPicture> pictures = {{100, 50}, {50, 100}};
    std::vector<TAtlasPlace> places;
    ASSERT_TRUE(PackAtlas(pictures, AtlasPackingOrder(pictures), 256, 256, 1, true, places, nullptr));
    EXPECT_EQ(places[0].x, 0);
    EXPECT_EQ(places[0].y, 0);
    EXPECT_EQ(places[1].x, 0);
    EXPECT_EQ(places[1].y, 51); // below the 101 x 51 texels the wide one marks

    // A third wide picture goes to the right of the first band.
    const std::vector<TAtlasPicture> three = {{100, 50}, {50, 100}, {60, 40}};
    ASSERT_TRUE(PackAtlas(three, AtlasPackingOrder(three), 256, 256, 1, true, places, nullptr));
    EXPECT_EQ(places[2].x, 101);
    EXPECT_EQ(places[2].y, 0);
}

TEST(AtlasPacker, TheScanFallbackFindsRoomTheBandSearchCannot)
{
    // Once the tall picture fills the right edge from top to bottom, no band has a free run
    // reaching that edge, but the bottom left of the atlas is still free for the last one.
    const std::vector<TAtlasPicture> fits = {{12, 6}, {4, 8}, {12, 2}};
    const std::vector<uint32_t> order = {0, 1, 2};
    std::vector<TAtlasPlace> places;
    uint32_t failed = 99;
    EXPECT_FALSE(PackAtlas(fits, order, 16, 8, 0, false, places, &failed));
    EXPECT_EQ(failed, 2u);
    ASSERT_TRUE(PackAtlas(fits, order, 16, 8, 0, true, places, &failed));
    EXPECT_EQ(places[2].x, 0);
    EXPECT_EQ(places[2].y, 6);
    ExpectValidPacking(fits, places, 16, 8, 0);
}

TEST(AtlasPacker, APictureLargerThanTheAtlasFailsNamingIt)
{
    const std::vector<TAtlasPicture> pictures = {{8, 8}, {40, 8}, {8, 8}};
    std::vector<TAtlasPlace> places;
    uint32_t failed = 99;
    EXPECT_FALSE(PackAtlas(pictures, AtlasPackingOrder(pictures), 32, 32, 0, true, places, &failed));
    EXPECT_EQ(failed, 1u);
    // The gutter counts on both sides.
    EXPECT_FALSE(PackAtlas({{32, 4}}, {0}, 32, 32, 1, true, places, &failed));
    EXPECT_TRUE(PackAtlas({{30, 4}}, {0}, 32, 32, 1, true, places, &failed));
}

TEST(AtlasPacker, AutomaticSizesArePowersOfTwoThatHoldEveryPicture)
{
    struct TCase
    {
        std::vector<TAtlasPicture> pictures;
        int32_t gutter;
    } cases[] = {
        {{{1, 1}}, 0},    {{{64, 64}}, 0}, {{{100, 50}, {50, 100}}, 1},
        {{{3000, 4}}, 0}, // too wide for any size: the search stops at 2048
        {Mixed(40), 1},   {Mixed(300), 2},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pictures.size());
        const std::vector<uint32_t> order = AtlasPackingOrder(c.pictures);
        int32_t w = 0, h = 0;
        ChooseAtlasSize(c.pictures, order, c.gutter, w, h);
        EXPECT_GE(w, 8);
        EXPECT_GE(h, 8);
        EXPECT_LE(w, 2048);
        EXPECT_LE(h, 2048);
        EXPECT_EQ(w & (w - 1), 0) << w;
        EXPECT_EQ(h & (h - 1), 0) << h;
        std::vector<TAtlasPlace> places;
        if (c.pictures[0].width > 2048)
            continue;
        ASSERT_TRUE(PackAtlas(c.pictures, order, w, h, c.gutter, true, places, nullptr)) << w << "x" << h;
        ExpectValidPacking(c.pictures, places, w, h, c.gutter);
    }
    int32_t w = 0, h = 0;
    ChooseAtlasSize({{64, 64}}, {0}, 0, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
}

TEST(AtlasPacker, ComposeCopiesEachPictureInsideItsGutter)
{
    TImage a, b;
    a.Allocate(2, 1, 0xFF0000FFu);
    b.Allocate(1, 2, 0xFF00FF00u);
    TImage atlas;
    atlas.Allocate(8, 8, 0);
    ComposeAtlas({&a, &b}, {{0, 0}, {3, 2}}, 1, atlas);
    EXPECT_EQ(atlas.pixels[0], 0u);
    EXPECT_EQ(atlas.pixels[1 * 8 + 1], 0xFF0000FFu);
    EXPECT_EQ(atlas.pixels[1 * 8 + 2], 0xFF0000FFu);
    EXPECT_EQ(atlas.pixels[1 * 8 + 3], 0u);
    EXPECT_EQ(atlas.pixels[3 * 8 + 4], 0xFF00FF00u);
    EXPECT_EQ(atlas.pixels[4 * 8 + 4], 0xFF00FF00u);
}
} // namespace
