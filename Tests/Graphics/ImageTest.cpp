#include "Graphics/Image.h"

#include "Base/PackWriter.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using GraphicsTest::MakeImage;

// Pixel i holds i + 1 in every channel byte's low bits, so each place is told apart.
TImage Numbered(uint32_t w, uint32_t h)
{
    std::vector<uint32_t> pixels(size_t{w} * h);
    for (uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i + 1;
    return MakeImage(w, h, pixels);
}

TEST(Image, HalveSizeAveragesEachChannelOfTwoByTwoBlocks)
{
    // 3 x 2: the odd right column is dropped; each channel is averaged on its own, rounding
    // down, and a full alpha channel does not spill into the others.
    TImage image = MakeImage(3, 2,
                             {0xFF000004u, 0x01FF0000u, 0x12345678u, //
                              0xFD000003u, 0x00FF0001u, 0x00000000u});
    image.HalveSize();
    ASSERT_EQ(image.width, 1u);
    ASSERT_EQ(image.height, 1u);
    EXPECT_EQ(image.pixels[0], 0x7F7F0002u);

    struct TCase
    {
        uint32_t w, h, halvedW, halvedH;
    } cases[] = {{1, 4, 0, 2}, {4, 1, 2, 0}, {5, 5, 2, 2}, {0, 0, 0, 0}};
    for (const TCase& c : cases)
    {
        TImage odd = Numbered(c.w, c.h);
        odd.HalveSize();
        EXPECT_EQ(odd.width, c.halvedW) << c.w << "x" << c.h;
        EXPECT_EQ(odd.height, c.halvedH) << c.w << "x" << c.h;
        EXPECT_EQ(odd.pixels.size(), size_t{c.halvedW} * c.halvedH);
    }
}

TEST(Image, BlitCopiesClippedToTheDestination)
{
    const TImage source = Numbered(3, 2); // 1 2 3 / 4 5 6
    struct TCase
    {
        int32_t x, y;
        std::vector<uint32_t> expected; // a 4 x 3 destination
    } cases[] = {
        {0, 0, {1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}},
        {2, 1, {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 4, 5}},   // cut at the right and bottom
        {-1, -1, {5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, // cut at the left and top
        {-3, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // wholly left of it
        {4, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},   // wholly right of it
        {0, -2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // wholly above it
        {-2147483647, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const TCase& c : cases)
    {
        TImage destination = MakeImage(4, 3, std::vector<uint32_t>(12, 0));
        TImage::Blit(source, destination, c.x, c.y);
        EXPECT_EQ(destination.pixels, c.expected) << c.x << "," << c.y;
    }
    // A source wider than the destination is cut to it.
    TImage narrow = MakeImage(2, 1, {0, 0});
    TImage::Blit(source, narrow, -1, 0);
    EXPECT_EQ(narrow.pixels, (std::vector<uint32_t>{2, 3}));
}

TEST(Image, SampleWrappedWrapsAndTakesNegativesAsZero)
{
    const TImage image = Numbered(4, 2); // 1 2 3 4 / 5 6 7 8
    struct TCase
    {
        float u, v;
        uint32_t expected;
    } cases[] = {{0.0f, 0.0f, 1},  {0.99f, 0.0f, 4}, {1.0f, 0.0f, 1},  {1.3f, 0.6f, 6}, {-0.3f, 0.0f, 1},
                 {0.5f, -2.0f, 3}, {2.75f, 1.5f, 8}, {1e30f, 0.0f, 1}, {NAN, NAN, 1}};
    for (const TCase& c : cases)
        EXPECT_EQ(image.SampleWrapped(c.u, c.v), c.expected) << c.u << "," << c.v;
    EXPECT_EQ(TImage{}.SampleWrapped(0.5f, 0.5f), 0u);
}

TEST(Image, PadKeepsRowsAndFillsWithTransparentZero)
{
    TImage image = Numbered(3, 5);
    image.Pad(NextPowerOfTwo(3) - 3, NextPowerOfTwo(5) - 5);
    ASSERT_EQ(image.width, 4u);
    ASSERT_EQ(image.height, 8u);
    EXPECT_EQ(image.pixels[0], 1u);
    EXPECT_EQ(image.pixels[3], 0u);
    EXPECT_EQ(image.pixels[4], 4u);
    EXPECT_EQ(image.pixels[4 * 4 + 2], 15u);
    for (size_t i = 4 * 5; i < image.pixels.size(); ++i)
        EXPECT_EQ(image.pixels[i], 0u) << i;
}
// The tree map is read through the file layer into an image emptied first: the pack's copy
// before a loose one, and nothing at all (not even the old size) when there is none.
class TreesInWorldImage : public GraphicsTest::CDataFolderTest
{
protected:
    static constexpr const char* kPath = "DATA/GRAPHICS/TERRAIN/TreesInWorld.bmp";

    // An image still holding an earlier picture, name and origin.
    static TImage Used()
    {
        TImage image = MakeImage(5, 1, std::vector<uint32_t>(5, 0x12345678u));
        image.sourceName = "earlier.bmp";
        image.origin[0] = 7;
        return image;
    }

    void TearDown() override
    {
        g_pPackFile = m_previousPack;
        GraphicsTest::CDataFolderTest::TearDown();
    }

    CPackFile m_pack;
    CPackFile* m_previousPack = g_pPackFile;
};

TEST_F(TreesInWorldImage, LoadsTheLooseFileOrThePacksCopyIntoAnEmptiedImage)
{
    const TDecodedImage loose{3, 2, {0x00102030u, 0x00405060u, 0x00708090u, 0x00A0B0C0u, 0x00D0E0F0u, 0x00010203u}};
    GraphicsTest::WriteBytes(kPath, EncodeBmp24(loose));
    TImage image = Used();
    ASSERT_EQ(LoadTreesInWorldImage(image), 0);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    std::vector<uint32_t> opaque = loose.pixels;
    for (uint32_t& p : opaque)
        p |= 0xFF000000u;
    EXPECT_EQ(image.pixels, opaque);
    EXPECT_EQ(image.sourceName, kPath);
    EXPECT_EQ(image.origin[0], 0) << "the earlier picture's origin went with it";

    // With a pack open, its copy is read first.
    CPackWriter writer;
    writer.AddFile("GRAPHICS/TERRAIN/TreesInWorld.bmp", EncodeBmp24(GraphicsTest::Solid(2, 2, 0xFF00FF00u)));
    std::string error;
    ASSERT_TRUE(writer.Write("DATA.PACK", &error)) << error;
    ASSERT_EQ(m_pack.Open("DATA.PACK"), 0);
    g_pPackFile = &m_pack;
    image = Used();
    ASSERT_EQ(LoadTreesInWorldImage(image), 0);
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.pixels, std::vector<uint32_t>(4, 0xFF00FF00u));
}

TEST_F(TreesInWorldImage, AMissingOrDamagedFileLeavesTheImageEmpty)
{
    struct TCase
    {
        const char* name;
        std::vector<uint8_t> bytes; // empty: no file
    } cases[] = {
        {"missing", {}},
        {"not a picture", {'B', 'M', 0, 0}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(kPath);
        if (!c.bytes.empty())
            GraphicsTest::WriteBytes(kPath, c.bytes);
        TImage image = Used();
        EXPECT_EQ(LoadTreesInWorldImage(image), 1);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0u);
        EXPECT_EQ(image.height, 0u);
        EXPECT_TRUE(image.sourceName.empty());
        EXPECT_EQ(image.SampleWrapped(0.5f, 0.5f), 0u) << "nothing is read from pixels it does not hold";
    }
}
} // namespace
