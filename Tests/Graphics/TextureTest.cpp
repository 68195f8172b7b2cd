/*
 * Checks that a texture list hands out one counted record per path, unlinks a record when its last
 * holder lets go, and puts a placeholder where a bitmap is missing or its mask does not fit. The
 * list tests run without a device by using a kind that loads nothing; the others write small
 * bitmaps to the data folder and read the texels back. Walk is the common check: it returns the
 * records in order and tests the links on the way.
 */
#include "Graphics/Texture.h"
#include "Graphics/Image.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

namespace
{
using GraphicsTest::CDataFolderTest;
using GraphicsTest::CDeviceTest;
using GraphicsTest::Solid;
using GraphicsTest::WriteBytes;

constexpr int32_t kNoLoader = 99; // a kind that loads nothing and needs no device

// The records of a list in order, checking every back link and the tail on the way.
std::vector<CTexture*> Walk(const CTextureList& list)
{
    std::vector<CTexture*> records;
    // The walk starts from Head(), so the first record's prevLink must equal Head(), and an empty
    // list passes only if Tail() equals Head() too.
    const CTexture* previous = list.Head();
    for (CTexture* t = list.First(); t; t = t->next)
    {
        EXPECT_EQ(t->prevLink, previous);
        records.push_back(t);
        previous = t;
    }
    EXPECT_EQ(list.Tail(), previous);
    return records;
}

TEST(TextureList, RecordsAreSharedByPathWhateverItsCase)
{
    CTextureList list(nullptr);
    CTexture* first = list.LoadTexture("DATA/GRAPHICS/DECALS/", "Crater.tga", kNoLoader);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->refCount, 1);
    ASSERT_TRUE(first->path);
    EXPECT_EQ(*first->path, "DATA/GRAPHICS/DECALS/Crater.tga");
    EXPECT_EQ(list.LoadTexture("DATA/GRAPHICS/DECALS/", "Crater.tga", kNoLoader), first);
    // TEXKIND_FILE here still finds the record made with kNoLoader: the kind plays no part in the
    // match, and the call only adds the third holder.
    EXPECT_EQ(list.LoadTexture("data/graphics/decals/", "CRATER.TGA", TEXKIND_FILE), first);
    EXPECT_EQ(first->refCount, 3);
    EXPECT_EQ(list.FindTexture("Data/Graphics/Decals/crater.TGA"), first);
    // The whole path has to match, so the name without its extension finds nothing.
    EXPECT_EQ(list.FindTexture("DATA/GRAPHICS/DECALS/Crater"), nullptr);
    EXPECT_EQ(list.FindTexture(nullptr), nullptr);
    EXPECT_EQ(Walk(list).size(), 1u);
}

TEST(TextureList, ReleasingTheLastHolderUnlinksWhereverTheRecordStands)
{
    struct TCase
    {
        const char* what;
        int released; // index among three records
        std::vector<int> left;
    } cases[] = {{"first", 0, {1, 2}}, {"middle", 1, {0, 2}}, {"tail", 2, {0, 1}}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTextureList list(nullptr);
        CTexture* records[3];
        for (int i = 0; i < 3; ++i)
            records[i] = list.LoadTexture("DATA/", std::to_string(i).c_str(), kNoLoader);
        // This returns the record already in records[c.released] and raises its count to 2, so the
        // first release below must leave it listed and the second unlinks it.
        CTexture* held = list.LoadTexture("DATA/", std::to_string(c.released).c_str(), kNoLoader);
        list.ReleaseTexture(held);
        EXPECT_EQ(Walk(list).size(), 3u); // a second holder keeps it listed
        list.ReleaseTexture(held);
        std::vector<CTexture*> expected;
        // For the middle case, left is {0, 2}, so records[0] and records[2] must remain in that
        // order. Only addresses are compared; the released record is not read.
        for (int i : c.left)
            expected.push_back(records[i]);
        EXPECT_EQ(Walk(list), expected);
        // A later record goes after the remaining tail; a released path loads anew.
        CTexture* again = list.LoadTexture("DATA/", std::to_string(c.released).c_str(), kNoLoader);
        // The new record may lie at the old one's address, so the fresh count and the place at the
        // tail prove the reload, not the pointer.
        EXPECT_EQ(again->refCount, 1);
        EXPECT_EQ(Walk(list).back(), again);
    }
    CTextureList single(nullptr);
    single.ReleaseTexture(single.LoadTexture("DATA/", "only", kNoLoader));
    EXPECT_TRUE(Walk(single).empty());
    EXPECT_EQ(single.Tail(), single.Head());
}

TEST_F(CDeviceTest, BmpTexturesKeepTheirSizeBeforePaddingAndABadMaskShowsPinky)
{
    // The mask's low byte becomes the texel's alpha: 0xC8 at pixel 0 turns 0xFF204060 into
    // 0xC8204060. The other mask pixels are black.
    TDecodedImage mask = Solid(3, 5, 0xFF000000u);
    mask.pixels[0] = 0xFF0000C8u;
    WriteBytes("DATA/GRAPHICS/Units.bmp", EncodeBmp24(Solid(3, 5, 0xFF204060u)));
    WriteBytes("DATA/GRAPHICS/Units_Mask.bmp", EncodeBmp24(mask));
    WriteBytes("DATA/GRAPHICS/Bad.bmp", EncodeBmp24(Solid(3, 5, 0xFF204060u)));
    // A 2 x 2 mask cannot cover a 3 x 5 image, which is what makes this pair bad.
    WriteBytes("DATA/GRAPHICS/Bad_Mask.bmp", EncodeBmp24(Solid(2, 2, 0xFFFFFFFFu)));
    struct TCase
    {
        const char* file;
        uint32_t textureSide, texel0, texel3, recordWidth, recordHeight;
    } cases[] = {
        {"Units.bmp", 4, 0xC8204060u, 0u, 3, 5},        // 4 x 8, padded with transparent zero
        {"Bad.bmp", 8, 0xFFFF00FFu, 0xFFFF00FFu, 3, 5}, // the placeholder, not padded
        {"Missing.bmp", 8, 0xFFFF00FFu, 0xFFFF00FFu, 0, 0},
    };
    CTextureList list(m_device.get());
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        CTexture* record = list.LoadTexture("DATA/GRAPHICS/", c.file, TEXKIND_BMP);
        ASSERT_NE(record->texture, nullptr);
        EXPECT_EQ(record->texture->Width(), c.textureSide);
        // The record keeps the bitmap's own size, 3 x 5, even where the texture is padded or
        // replaced; a missing file leaves 0 x 0.
        EXPECT_EQ(record->width, c.recordWidth);
        EXPECT_EQ(record->height, c.recordHeight);
        std::vector<uint32_t> pixels;
        ASSERT_EQ(m_device->ReadTexturePixels(record->texture, pixels), 0);
        EXPECT_EQ(pixels[0], c.texel0);
        // Texel 3 is the fourth in the top row, one past the 3 pixel wide image, so for Units.bmp
        // it lies in the padding.
        EXPECT_EQ(pixels[3], c.texel3);
        ASSERT_TRUE(record->path);
    }
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(CDeviceTest, NeutralTexturesLoadAndReleaseWithTheList)
{
    WriteBytes("DATA/GRAPHICS/NeutralBump.bmp", EncodeBmp24(Solid(2, 2, 0xFF8080FFu)));
    WriteBytes("DATA/GRAPHICS/NeutralColor.bmp", EncodeBmp24(Solid(2, 2, 0xFFFFFFFFu)));
    CTextureList list(m_device.get());
    // This record must be gone after the neutral load, since the walk below expects the three
    // neutral records and nothing else.
    list.LoadTexture("DATA/", "stale", kNoLoader);
    ASSERT_EQ(list.LoadNeutralTextures(), 0);
    EXPECT_EQ(Walk(list), (std::vector<CTexture*>{list.NeutralBump(), list.NeutralColor(), list.NeutralSpecular()}));
    std::vector<uint32_t> pixels;
    ASSERT_EQ(m_device->ReadTexturePixels(list.NeutralBump()->texture, pixels), 0);
    EXPECT_EQ(pixels[0], 0xFF8080FFu);
    // A missing neutral texture shows the placeholder.
    ASSERT_EQ(m_device->ReadTexturePixels(list.NeutralSpecular()->texture, pixels), 0);
    EXPECT_EQ(pixels[0], 0xFFFF00FFu);
    list.ReleaseNeutralTextures();
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.NeutralColor(), nullptr);
}

TEST_F(CDataFolderTest, AnImageOwnedByARecordIsFreedWithIt)
{
    CTextureList list(nullptr);
    CTexture* record = list.LoadTexture("DATA/", "owned", kNoLoader);
    record->image = new TImage;
    record->image->Allocate(2, 2, 1);
    // Setting ownsImage hands the image to the record, so the test must not delete it itself.
    record->ownsImage = 1;
    list.ReleaseTexture(record); // the sanitizer reports a leak if the image stays
    EXPECT_EQ(list.First(), nullptr);
}
} // namespace
