/*
 * Checks the picture codecs from two sides. Encoded pictures are decoded and compared with their
 * source, and byte arrays built by hand pin down the stored layout, so an encoder and decoder that
 * share a mistake cannot agree unnoticed. The refusal tests start from input that is otherwise
 * valid, change one thing per case, and expect both a false result and an error text. Helpers in
 * the anonymous namespace supply the pictures and headers. They return fresh values, so the tests
 * share no state and run in any order.
 */
#include "Graphics/ImageCodecs.h"
#include "Base/LittleEndian.h"
#include "Platform/TextureBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using Platform::ETextureFormat;

namespace
{
// Takes ints so that the tables below can mix decimal and hex literals without a cast on each.
// Values are expected in 0 to 255, since the cast keeps just the low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// A picture whose every colour survives 5:6:5 and whose alphas are 0 or 255, so the block
// codecs give it back exactly.
TDecodedImage BlockExactPicture(uint32_t w, uint32_t h)
{
    // Each 4 x 4 block holds two colours: red and blue, or white and black.
    static const uint32_t colors[2][2] = {{0xFFFF0000u, 0xFF0000FFu}, {0xFFFFFFFFu, 0xFF000000u}};
    // Widening w before the multiplication makes the product a size_t, so it is not cut to 32 bits
    // where size_t is wider.
    TDecodedImage image{w, h, std::vector<uint32_t>(size_t{w} * h)};
    // The first index picks the block's colour pair and the second picks a 2 x 2 square inside the
    // block. Pixel (2, 0) is in block 0 and square 1, so it is blue; pixel (4, 0) is in block 1
    // and square 0, so it is white. The uniform 2 x 2 squares also make the first mip level exact,
    // with no rounding.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            image.pixels[size_t{y} * w + x] = colors[(x / 4 + y / 4) % 2][(x / 2 + y / 2) % 2];
    return image;
}

// Gives scattered opaque colours rather than a smooth ramp. The product wraps modulo 2^32 and its
// low 24 bits become the colour, so pixel 0 is 0xFF000000 and pixel 1 is 0xFF3779B1. The odd
// multiplier keeps the colours distinct for the first 2^24 pixels, so a swapped row or column
// shows up in a comparison.
TDecodedImage Gradient(uint32_t w, uint32_t h)
{
    TDecodedImage image{w, h, std::vector<uint32_t>(size_t{w} * h)};
    for (uint32_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0xFF000000u | (i * 2654435761u & 0x00FFFFFFu);
    return image;
}

// --- BMP ---

TEST(BmpCodec, RoundTripKeepsColoursOfOddWidthsAndComesOutOpaque)
{
    // Width 3 is chosen because its rows need padding; a width of 4 would give 12 bytes with none
    // and hide a stride mistake.
    TDecodedImage picture = Gradient(3, 5);
    // Alpha is cleared first so that the 0xFF expected after decoding must come from the codec and
    // not from the source picture.
    for (uint32_t& p : picture.pixels)
        p &= 0x00FFFFFFu; // BMP holds no alpha
    const std::vector<uint8_t> file = EncodeBmp24(picture);
    EXPECT_EQ(file.size(), 54u + 12u * 5u); // rows of 9 bytes padded to 12
    TDecodedImage read;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), read, &error)) << error;
    // The sizes are asserted, not merely expected, because the loop below indexes the source
    // picture by the decoded pixel count.
    ASSERT_EQ(read.width, 3u);
    ASSERT_EQ(read.height, 5u);
    for (size_t i = 0; i < read.pixels.size(); ++i)
        EXPECT_EQ(read.pixels[i], picture.pixels[i] | 0xFF000000u) << i;
}

// A 2 x 2 32-bit BMP by hand, rows stored top-down (negative height) or bottom-up.
std::vector<uint8_t> HandMadeBmp32(int32_t height)
{
    // The 54 header bytes are followed by 2 x 2 pixels of 4 bytes. Fields not written here stay
    // zero, among them the file size at offset 2, the plane count at 26 and the compression at 30,
    // where zero means uncompressed.
    std::vector<uint8_t> file(54 + 16, 0);
    file[0] = 'B';
    file[1] = 'M';
    WriteU32LE(file.data() + 10, 54);
    WriteU32LE(file.data() + 14, 40);
    WriteU32LE(file.data() + 18, 2);
    // A height of -2 is stored as 0xFFFFFFFE, the two's complement pattern that marks top-down
    // rows.
    WriteU32LE(file.data() + 22, static_cast<uint32_t>(height));
    WriteU16LE(file.data() + 28, 32);
    // Pixels are stored blue, green, red and then a fourth byte, so 1, 2, 3, 0 should read as
    // 0xFF030201. The fourth byte is zero here while the tests expect alpha 255, so it must not be
    // taken as alpha.
    const uint8_t rows[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    std::memcpy(file.data() + 54, rows, 16);
    return file;
}

// The same 16 pixel bytes serve both files, so the expected vectors differ just by their two rows
// changing places.
TEST(BmpCodec, HeightSignChoosesTheRowOrder)
{
    TDecodedImage read;
    const std::vector<uint8_t> topDown = HandMadeBmp32(-2), bottomUp = HandMadeBmp32(2);
    ASSERT_TRUE(DecodeBmp(topDown.data(), topDown.size(), read, nullptr));
    EXPECT_EQ(read.pixels, (std::vector<uint32_t>{0xFF030201u, 0xFF060504u, 0xFF090807u, 0xFF0C0B0Au}));
    ASSERT_TRUE(DecodeBmp(bottomUp.data(), bottomUp.size(), read, nullptr));
    EXPECT_EQ(read.pixels, (std::vector<uint32_t>{0xFF090807u, 0xFF0C0B0Au, 0xFF030201u, 0xFF060504u}));
}

TEST(BmpCodec, RefusesBadHeadersSizesAndLayoutsWithAReason)
{
    // Some values aim at arithmetic limits. Height 0x80000000 is the lowest int32_t, whose
    // negation does not fit the type. The oversized height is -(kMaxImageSide + 2) as a signed
    // number, so the limit must hold for top-down files too. Pixel offset 0xFFFFFFF0 plus the 16
    // pixel bytes wraps to 0 in 32 bits, so a bounds check done in that width would pass it.
    struct TCase
    {
        const char* name;
        size_t offset; // where to patch, or SIZE_MAX to cut the file to `value` bytes
        int bytes;
        uint32_t value;
    } cases[] = {
        {"not BM", 0, 1, 'X'},
        {"info header too short", 14, 4, 12},
        {"zero width", 18, 4, 0},
        {"negative width", 18, 4, 0xFFFFFFFEu},
        {"zero height", 22, 4, 0},
        {"lowest height", 22, 4, 0x80000000u},
        {"oversized width", 18, 4, kMaxImageSide + 1},
        {"oversized height", 22, 4, 0xFFFFFFFFu - kMaxImageSide - 1},
        {"8-bit", 28, 2, 8},
        {"compressed", 30, 4, 1},
        {"pixel data offset past the end", 10, 4, 0xFFFFFFF0u},
        {"truncated pixel data", SIZE_MAX, 0, 54 + 10},
        {"truncated header", SIZE_MAX, 0, 40},
    };
    for (const TCase& c : cases)
    {
        // Each case patches a new copy of a file that decodes correctly, so a refusal can come
        // from that one change alone.
        std::vector<uint8_t> file = HandMadeBmp32(2);
        if (c.offset == SIZE_MAX)
            file.resize(c.value);
        else if (c.bytes == 1)
            file[c.offset] = static_cast<uint8_t>(c.value);
        else if (c.bytes == 2)
            WriteU16LE(file.data() + c.offset, static_cast<uint16_t>(c.value));
        else
            WriteU32LE(file.data() + c.offset, c.value);
        TDecodedImage read;
        std::string error;
        EXPECT_FALSE(DecodeBmp(file.data(), file.size(), read, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // The headers alone, with the whole file's size, are refused for the same reason.
        uint32_t width = 0, height = 0;
        // The minimum keeps the length passed in from running past the buffer of a file cut short,
        // while the third argument still gives the full file size for the checks on pixel data.
        std::string sizeError;
        EXPECT_FALSE(
            DecodeBmpSize(file.data(), std::min(file.size(), kBmpHeaderBytes), file.size(), width, height, &sizeError))
            << c.name;
        // Comparing the texts ties both functions to the same checks in the same order; rewording
        // or reordering them in just one breaks this.
        EXPECT_EQ(sizeError, error) << c.name;
    }
}

TEST(BmpCodec, TheHeadersAloneGiveTheSizeOfBothRowOrders)
{
    // Both signs must report a height of 2: the sign tells the row order and is not part of the
    // size.
    for (int32_t rawHeight : {2, -2})
    {
        const std::vector<uint8_t> file = HandMadeBmp32(rawHeight);
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(DecodeBmpSize(file.data(), kBmpHeaderBytes, file.size(), width, height, nullptr)) << rawHeight;
        EXPECT_EQ(width, 2u);
        EXPECT_EQ(height, 2u);
        // Fewer bytes than the headers are no size, whatever the file's length.
        EXPECT_FALSE(DecodeBmpSize(file.data(), kBmpHeaderBytes - 1, file.size(), width, height, nullptr));
    }
}

// --- TGA ---

TEST(TgaCodec, PlainAndRunLengthRoundTrips)
{
    TDecodedImage picture = Gradient(7, 3);
    // A half-transparent pixel shows that alpha is stored, unlike in the BMP test.
    picture.pixels[2] = 0x80123456u;
    // Rows are 7 pixels wide, so pixels 8 to 13 finish the second row and pixel 14 opens the
    // third. The equal colours therefore cross a row boundary, which must read back correctly
    // whether or not the encoder splits the run there.
    for (int i = 8; i < 15; ++i) // a run inside the second row
        picture.pixels[static_cast<size_t>(i)] = 0x40FF0000u;
    for (bool runLength : {false, true})
    {
        const std::vector<uint8_t> file = EncodeTga32(picture, runLength);
        TDecodedImage read;
        std::string error;
        ASSERT_TRUE(DecodeTga(file.data(), file.size(), read, &error)) << error;
        EXPECT_EQ(read.width, 7u);
        EXPECT_EQ(read.height, 3u);
        EXPECT_EQ(read.pixels, picture.pixels) << "run-length " << runLength;
    }
    // Seven equal pixels take 28 bytes raw, but a run packet needs 5: one count byte and one
    // 4-byte pixel. That saving outweighs the count bytes of the packets around it.
    EXPECT_LT(EncodeTga32(picture, true).size(), EncodeTga32(picture, false).size());
}

TEST(TgaCodec, HandMadeFilesReadInTheirStoredOrder)
{
    // 24-bit, 2 x 2, bottom row first (descriptor 0), one byte of identification field.
    const std::vector<uint8_t> bottomUp =
        Bytes({1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0, 0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    TDecodedImage read;
    // The byte 0xEE is the identification field and must be skipped; reading it as pixel data
    // would shift each colour by one byte.
    ASSERT_TRUE(DecodeTga(bottomUp.data(), bottomUp.size(), read, nullptr));
    EXPECT_EQ(read.pixels, (std::vector<uint32_t>{0xFF090807u, 0xFF0C0B0Au, 0xFF030201u, 0xFF060504u}));
    // Grey, run-length, 3 x 1 top-first: a run of two 0x10 then one raw 0x80.
    const std::vector<uint8_t> grey =
        Bytes({0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 8, 0x20, 0x81, 0x10, 0x00, 0x80});
    // In a packet byte the top bit marks a run and the low seven bits hold the count less one. So
    // 0x81 repeats 0x10 twice and 0x00 introduces one raw pixel. Each grey value fills all three
    // colour channels.
    ASSERT_TRUE(DecodeTga(grey.data(), grey.size(), read, nullptr));
    EXPECT_EQ(read.pixels, (std::vector<uint32_t>{0xFF101010u, 0xFF101010u, 0xFF808080u}));
}

TEST(TgaCodec, RefusesUnsupportedAndBrokenFiles)
{
    const std::vector<uint8_t> good = EncodeTga32(Gradient(4, 4), true);
    // A cut of 0 leaves the length alone, and offset 0 with value 0 means no patch. In the last
    // case 0xFF lands on the first byte after the 18-byte header and, as a packet byte, asks for a
    // run of 128 pixels in a picture of 16. The identification case claims 255 bytes in a file of
    // 40.
    struct TCase
    {
        const char* name;
        size_t offset;
        uint8_t value;
        size_t cut;
    } cases[] = {
        {"colour-mapped", 1, 1, 0},
        {"unknown type", 2, 9, 0},
        {"16-bit", 16, 16, 0},
        {"zero width", 12, 0, 0},
        {"truncated header", 0, 0, 10},
        {"truncated body", 0, 0, 30},
        {"identification field past the end", 0, 255, 40},
        {"run past the end", 18, 0xFF, 0},
    };
    for (const TCase& c : cases)
    {
        std::vector<uint8_t> file = good;
        if (c.cut)
            file.resize(c.cut);
        if (c.offset || c.value)
            file[c.offset] = c.value;
        // Width takes two bytes, so the high one is cleared too and the width is zero whatever the
        // base picture measures.
        if (c.offset == 12)
            file[13] = 0;
        TDecodedImage read;
        std::string error;
        EXPECT_FALSE(DecodeTga(file.data(), file.size(), read, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // A run-length body far too small for the size it claims is refused before any allocation.
    std::vector<uint8_t> huge =
        Bytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x40, 32, 0x20, 0xFF, 1, 2, 3, 4});
    TDecodedImage read;
    // The header claims 16384 x 16384 pixels, 1 GiB once decoded. Even at 128 pixels per 5-byte
    // run that needs about 10 MB of body, and just one such run is present.
    EXPECT_FALSE(DecodeTga(huge.data(), huge.size(), read, nullptr));
}

// --- DXT blocks ---

TEST(DxtBlocks, HandMadeBlocksDecodeToTheirPalettes)
{
    // The index byte 0xE4 holds 0, 1, 2, 3 from the low bits up, so the first four texels show the
    // whole palette. The order of the endpoints selects the DXT1 mode: 0xF800 above 0x001F gives
    // two blends at thirds, such as 0xAA and 0x55. The reverse order gives one midpoint, 0x7F, and
    // a transparent entry.
    struct TCase
    {
        const char* name;
        ETextureFormat format;
        std::vector<uint8_t> block;
        // DXT3 alphas are nibbles, low one first, so 0x0F, 0x85 gives F, 0, 5, 8. DXT5 uses 3-bit
        // indices: 0x88, 0x0E reads as 0, 1, 2, 7, and entry 2 is 6 * 255 / 7, rounded down to 218
        // or 0xDA. With the first endpoint not above the second, 0xF2, 0x01 reads as 2, 6, 7, 0;
        // entry 2 is 255 / 5 = 0x33, while 6 and 7 are fixed at 0 and 255.
        uint32_t first4[4];
    } cases[] = {
        {"DXT1 four colours",
         ETextureFormat::DXT1,
         Bytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0}),
         {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu}},
        {"DXT1 three colours and transparent",
         ETextureFormat::DXT1,
         Bytes({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}),
         {0xFF0000FFu, 0xFFFF0000u, 0xFF7F007Fu, 0x00000000u}},
        {"DXT3 explicit alpha",
         ETextureFormat::DXT3,
         Bytes({0x0F, 0x85, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}),
         {0xFFFFFFFFu, 0x00FFFFFFu, 0x55FFFFFFu, 0x88FFFFFFu}},
        {"DXT5 eight alphas",
         ETextureFormat::DXT5,
         Bytes({255, 0, 0x88, 0x0E, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}),
         {0xFFFFFFFFu, 0x00FFFFFFu, 0xDAFFFFFFu, 0x24FFFFFFu}},
        {"DXT5 six alphas with 0 and 255",
         ETextureFormat::DXT5,
         Bytes({0, 255, 0xF2, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}),
         {0x33FFFFFFu, 0x00FFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu}},
    };
    for (const TCase& c : cases)
    {
        uint32_t texels[16];
        Platform::DecodeDxtBlock(c.format, c.block.data(), texels);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(texels[i], c.first4[i]) << c.name << " texel " << i;
    }
}

TEST(DxtBlocks, LevelsOfSidesNotMultipleOfFourUseWholeBlocksAndShortDataIsRefused)
{
    // Sides round up to whole blocks: 5 x 3 needs 2 x 1 blocks of 8 bytes, and even a single DXT5
    // texel takes a full 16-byte block.
    EXPECT_EQ(Platform::TextureLevelSize(ETextureFormat::DXT1, 5, 3), 2u * 1u * 8u);
    EXPECT_EQ(Platform::TextureLevelSize(ETextureFormat::DXT5, 1, 1), 16u);
    // A 6 x 5 picture covers 2 x 2 blocks, 32 bytes in DXT1. The right and bottom blocks are
    // partly outside it, so decoding must write just the 30 texels that exist.
    const TDecodedImage picture = BlockExactPicture(6, 5);
    const std::vector<uint8_t> level = Platform::EncodeDxtLevel(ETextureFormat::DXT1, 6, 5, picture.pixels.data());
    std::vector<uint32_t> read(30);
    ASSERT_TRUE(Platform::DecodeDxtLevel(ETextureFormat::DXT1, 6, 5, level.data(), level.size(), read.data()));
    EXPECT_EQ(read, picture.pixels);
    EXPECT_FALSE(Platform::DecodeDxtLevel(ETextureFormat::DXT1, 6, 5, level.data(), level.size() - 1, read.data()));
}

// --- DDS ---

// The header of a DDS file written field by field.
std::vector<uint8_t> HandMadeDdsHeader(const char* fourCC, uint32_t w, uint32_t h, uint32_t mips)
{
    // Four bytes of magic and a 124-byte header, with no pixel data; callers append the levels.
    std::vector<uint8_t> file(128, 0);
    std::memcpy(file.data(), "DDS ", 4);
    WriteU32LE(file.data() + 4, 124);
    // The mip count flag is set just when a count is given. With mips at 0 the file describes a
    // single level, as the decoding test below expects.
    WriteU32LE(file.data() + 8, 0x1007 | (mips ? 0x20000 : 0));
    WriteU32LE(file.data() + 12, h);
    WriteU32LE(file.data() + 16, w);
    WriteU32LE(file.data() + 28, mips);
    WriteU32LE(file.data() + 76, 32);
    if (fourCC)
    {
        WriteU32LE(file.data() + 80, 0x4);
        std::memcpy(file.data() + 84, fourCC, 4);
    }
    else
    {
        // Without a four-character code the pixel format is 32-bit RGB with alpha, described by a
        // mask per channel. These masks match the 0xAARRGGBB layout used for pixels in this code.
        WriteU32LE(file.data() + 80, 0x41);
        WriteU32LE(file.data() + 88, 32);
        WriteU32LE(file.data() + 92, 0x00FF0000u);
        WriteU32LE(file.data() + 96, 0x0000FF00u);
        WriteU32LE(file.data() + 100, 0x000000FFu);
        WriteU32LE(file.data() + 104, 0xFF000000u);
    }
    WriteU32LE(file.data() + 108, 0x1000);
    return file;
}

TEST(DdsCodec, HandMadeFilesDecodeInEachFormat)
{
    struct TCase
    {
        const char* fourCC;
        ETextureFormat format;
        std::vector<uint8_t> level0;
        uint32_t texel0, texel1;
    } cases[] = {
        {"DXT1", ETextureFormat::DXT1, Bytes({0x00, 0xF8, 0x1F, 0x00, 0x04, 0, 0, 0}), 0xFFFF0000u, 0xFF0000FFu},
        {"DXT3", ETextureFormat::DXT3, Bytes({0x0F, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}), 0xFFFFFFFFu,
         0x00FFFFFFu},
        {"DXT5", ETextureFormat::DXT5, Bytes({255, 0, 0x08, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}), 0xFFFFFFFFu,
         0x00FFFFFFu},
        {nullptr, ETextureFormat::A8R8G8B8, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}), 0x04030201u,
         0x08070605u},
    };
    for (const TCase& c : cases)
    {
        const bool compressed = c.fourCC != nullptr;
        // A compressed case is 4 x 4, exactly one block, and the uncompressed one is 2 x 2, so the
        // 8 or 16 bytes of each case fill level 0 exactly.
        std::vector<uint8_t> file = HandMadeDdsHeader(c.fourCC, compressed ? 4 : 2, compressed ? 4 : 2, 0);
        file.insert(file.end(), c.level0.begin(), c.level0.end());
        TDdsImage dds;
        std::string error;
        ASSERT_TRUE(DecodeDds(file.data(), file.size(), dds, &error)) << error;
        EXPECT_EQ(dds.format, c.format);
        ASSERT_EQ(dds.levels.size(), 1u);
        std::vector<uint32_t> argb;
        ASSERT_TRUE(DdsLevelToArgb(dds, 0, argb));
        EXPECT_EQ(argb[0], c.texel0) << (c.fourCC ? c.fourCC : "A8R8G8B8");
        EXPECT_EQ(argb[1], c.texel1) << (c.fourCC ? c.fourCC : "A8R8G8B8");
    }
}

TEST(DdsCodec, EncodeThenDecodeGivesTheMipChainBack)
{
    const TDecodedImage picture = BlockExactPicture(16, 8);
    for (ETextureFormat format :
         {ETextureFormat::A8R8G8B8, ETextureFormat::DXT1, ETextureFormat::DXT3, ETextureFormat::DXT5})
    {
        // A count of 0 asks for the full chain, down to 1 x 1.
        const std::vector<uint8_t> file = EncodeDdsWithMips(picture, format, 0);
        TDdsImage dds;
        std::string error;
        ASSERT_TRUE(DecodeDds(file.data(), file.size(), dds, &error)) << error;
        EXPECT_EQ(dds.format, format);
        EXPECT_EQ(dds.width, 16u);
        EXPECT_EQ(dds.height, 8u);
        ASSERT_EQ(dds.levels.size(), 5u); // 16x8, 8x4, 4x2, 2x1, 1x1
        std::vector<uint32_t> level0;
        ASSERT_TRUE(DdsLevelToArgb(dds, 0, level0));
        // Just level 0 is compared, since it alone is exact in each format. A 4 x 4 block of level
        // 1 already mixes red, blue, white and black, which two endpoints and their blends cannot
        // hold.
        EXPECT_EQ(level0, picture.pixels) << static_cast<int>(format);
    }
    // Uncompressed levels keep the mean of each 2 x 2 block exactly.
    const std::vector<uint8_t> file = EncodeDdsWithMips(picture, ETextureFormat::A8R8G8B8, 2);
    TDdsImage dds;
    ASSERT_TRUE(DecodeDds(file.data(), file.size(), dds, nullptr));
    ASSERT_EQ(dds.levels.size(), 2u);
    std::vector<uint32_t> level1;
    ASSERT_TRUE(DdsLevelToArgb(dds, 1, level1));
    EXPECT_EQ(level1, BuildMipChain(picture, 2)[1]);
}

TEST(DdsCodec, RefusesWhatItCannotReadWithAReason)
{
    struct TCase
    {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Builds a 4 x 4 DXT1 file with one field overwritten. The default 8 extra bytes are exactly
    // its one block, so nothing but the patch can cause a refusal. The truncated case writes the
    // magic value back unchanged and differs only in having 7 bytes.
    auto patched = [](size_t offset, uint32_t value, size_t extra = 8)
    {
        std::vector<uint8_t> file = HandMadeDdsHeader("DXT1", 4, 4, 0);
        file.resize(file.size() + extra);
        WriteU32LE(file.data() + offset, value);
        return file;
    };
    std::vector<TCase> cases = {
        {"truncated header", std::vector<uint8_t>(100, 0)},
        {"not DDS", patched(0, 0x12345678u)},
        {"wrong header size", patched(4, 100)},
        {"zero width", patched(16, 0)},
        {"zero height", patched(12, 0)},
        {"oversized", patched(16, kMaxImageSide * 2)},
        {"negative-looking width", patched(16, 0x80000000u)},
        {"cube map", patched(112, 0x200)},
        {"volume", patched(112, 0x200000)},
        {"unknown four-character code", patched(84, 0x30315844u)},
        {"no pixel format kind", patched(80, 0)},
        {"truncated level", patched(0, 0x20534444u, 7)},
    };
    // A 4 x 4 picture has three levels, 4, 2 and 1, so a count of 4 is one too many. Four blocks
    // need 32 bytes and 64 are added, which rules out missing data as the reason.
    std::vector<uint8_t> tooManyMips = HandMadeDdsHeader("DXT1", 4, 4, 4);
    tooManyMips.resize(tooManyMips.size() + 64);
    cases.push_back({"more mips than the size allows", tooManyMips});
    std::vector<uint8_t> rgb24 = HandMadeDdsHeader(nullptr, 2, 2, 0);
    WriteU32LE(rgb24.data() + 88, 24);
    // Four 24-bit pixels need 12 bytes, so 16 are plenty and the bit count alone is at fault.
    rgb24.resize(rgb24.size() + 16);
    cases.push_back({"24-bit RGB", rgb24});
    for (const TCase& c : cases)
    {
        TDdsImage dds;
        std::string error;
        EXPECT_FALSE(DecodeDds(c.file.data(), c.file.size(), dds, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(MipChain, EachLevelIsTheFlooredMeanOfTheBlockAboveWithEdgesClamped)
{
    // 3 x 1: level 1 is 1 x 1 from columns 0 and 1 of the single row (the row clamped).
    const TDecodedImage picture{3, 1, {0x01020304u, 0x02030405u, 0xFFFFFFFFu}};
    // The mean is taken per channel. With the row counted twice, the lowest byte is (4 + 5 + 4 +
    // 5) / 4 = 4.5, floored to 4. The third column has no partner and is dropped; its 0xFF values
    // would otherwise show in the result.
    const auto chain = BuildMipChain(picture, 0);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1], (std::vector<uint32_t>{0x01020304u}));
    const TDecodedImage square{2, 2, {0x00000000u, 0x00000001u, 0x00000001u, 0x00000001u}};
    EXPECT_EQ(BuildMipChain(square, 0)[1][0], 0u); // 3 / 4 rounds down
    // A count of 1 keeps just the source level, whereas 0 above runs to 1 x 1.
    EXPECT_EQ(BuildMipChain(square, 1).size(), 1u);
}
} // namespace
