// Bitmap fonts: both file formats on small fixtures, the completion of unknown characters,
// measuring, boxes, wrapping, immediate drawing, and the fonts the build bakes.
#include "Graphics/Font.h"
#include "Base/TextHelpers.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Image.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using GraphicsTest::Solid;
using GraphicsTest::WriteBytes;
using GraphicsTest::WriteText;

// The rectangle fixture loaded as slot 2 from a temporary folder, without a device.
class FontTest : public GraphicsTest::CDataFolderTest
{
protected:
    void SetUp() override
    {
        CDataFolderTest::SetUp();
        GraphicsTest::WriteFixtureFonts();
        ASSERT_EQ(m_font.Load(kDefaultFontSlot, nullptr), 0);
    }

    CFont m_font;
};

std::vector<std::string> LineTexts(const std::vector<TTextLine>& lines)
{
    std::vector<std::string> texts;
    for (const TTextLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

// Parses a format-0 file whose picture comes from memory.
int ParseMarked(CFont& font, const std::string& text, const TImage& picture, TImage& texture)
{
    CKeyValueText file;
    file.SetText(text);
    file.Parse();
    return font.Parse(
        0, file, [&picture](const char*, TImage& out) { return out = picture, 0; }, texture);
}

TImage ToImage(const TDecodedImage& d)
{
    return GraphicsTest::MakeImage(d.width, d.height, d.pixels);
}
} // namespace

TEST(FontTable, NamesAreFoundIgnoringCase)
{
    struct TCase
    {
        const char* name;
        int32_t slot;
    } cases[] = {{"FNT_SYSTEM", 0},     {"fnt_system", 0},  {"FNT_MONO12S", 9}, {"fnt_mono15B", 18},
                 {"FNT_DISPLAY20", 36}, {"FNT_MONO99", -1}, {"", -1},           {nullptr, -1}};
    for (const TCase& c : cases)
        EXPECT_EQ(FindFontByName(c.name), c.slot) << (c.name ? c.name : "null");
}

TEST_F(FontTest, GlyphRectanglesAreReadAndBadLinesSkipped)
{
    struct TCase
    {
        uint8_t code;
        int32_t width, height, extra, xOffset, yOffset;
        float u, v;
    } cases[] = {{'A', 6, 8, 0, 0, 6, 0.0f, 0.0f},
                 {'B', 5, 10, 0, -1, 7, 8.0f / 32, 0.0f},
                 {' ', 3, 1, 1, 0, 0, 16.0f / 32, 0.0f}, // the space keeps its size
                 {'g', 5, 10, 0, 0, 6, 20.0f / 32, 0.0f}};
    for (const TCase& c : cases)
    {
        const TGlyph& g = m_font.Glyph(c.code);
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(g.defined);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.extra, c.extra);
        EXPECT_EQ(g.xOffset, c.xOffset);
        EXPECT_EQ(g.yOffset, c.yOffset);
        EXPECT_FLOAT_EQ(g.u, c.u);
        EXPECT_FLOAT_EQ(g.v, c.v);
    }
    // The line of seven fields named 'C'; codes 300 and -5 are no byte: neither wrote anywhere.
    EXPECT_FALSE(m_font.Glyph('C').defined);
    EXPECT_EQ(m_font.Slot(), kDefaultFontSlot);
    EXPECT_EQ(m_font.MarginY(), 3);
    EXPECT_EQ(m_font.MaxHeight(), 10);
    EXPECT_EQ(m_font.LineHeight(), 13);
    EXPECT_EQ(m_font.MaxAscent(), 7);
    EXPECT_EQ(m_font.MaxDescent(), 3);
}

TEST_F(FontTest, UnknownCharactersTakeTheFirstDefinedGlyphButStayUndefined)
{
    const TGlyph& space = m_font.Glyph(' ');
    for (uint8_t code : {uint8_t{0}, uint8_t{'C'}, uint8_t{1}, uint8_t{0xE9}, uint8_t{255}})
    {
        const TGlyph& g = m_font.Glyph(code);
        EXPECT_FALSE(g.defined) << int(code);
        EXPECT_EQ(g.width, space.width) << int(code);
        EXPECT_EQ(g.extra, space.extra) << int(code);
        EXPECT_FLOAT_EQ(g.u, space.u) << int(code);
    }
}

TEST_F(FontTest, FontsThatCannotBeReadFail)
{
    struct TCase
    {
        const char* name;
        const char* text; // null: no file at all
    } cases[] = {{"missing file", nullptr},
                 {"empty file", ""},
                 {"no glyph", "*File Fixture.bmp\r\n*Chars\r\n*G 65,0,0,5,7\r\n"},
                 {"missing picture", "*File Nowhere.bmp\r\n*Chars\r\n*G 65,0,0,5,7,0,6\r\n"},
                 {"no picture named", "*Chars\r\n*G 65,0,0,5,7,0,6\r\n"}};
    const std::string path = std::string(kFontFolder) + kFontTable[7].file;
    for (const TCase& c : cases)
    {
        std::filesystem::remove(path);
        if (c.text)
            WriteText(path, c.text);
        CFont font;
        EXPECT_EQ(font.Load(7, nullptr), 1) << c.name;
    }
    CFont outside;
    EXPECT_EQ(outside.Load(kFontSlots, nullptr), 1);
}

TEST_F(FontTest, MeasuringAndBoxesFollowTheGlyphMetrics)
{
    struct TCase
    {
        const char* text;
        int32_t width, height, offsetX, offsetY;
    } cases[] = {{"", 0, 1, 0, 0},
                 {"AB", 11, 10, 0, 7},  // ascent 7 (B), descent 2 (B)
                 {"Ag", 11, 10, 0, 6},  // ascent 6, descent 3 (g)
                 {"BA", 11, 10, -1, 7}, // the first character's offset
                 {"A A", 16, 8, 0, 6}};
    for (const TCase& c : cases)
    {
        int32_t w = -1, h = -1;
        TPointI offset;
        m_font.MeasureText(c.text, w, h, &offset);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
        EXPECT_EQ(offset.x, c.offsetX) << c.text;
        EXPECT_EQ(offset.y, c.offsetY) << c.text;
    }
    EXPECT_EQ(m_font.GetTextBox("", 10, 20), (TScreenRect{10, 20, 1, 1}));
    // A from 10 to 16 (rows 14..22), then B one to the right of the pen at 16: 17..22, rows 13..23.
    EXPECT_EQ(m_font.GetTextBox("AB", 10, 20), (TScreenRect{10, 13, 13, 11}));
}

TEST_F(FontTest, WrappingCutsBetweenWordsAndInsideWordsTooWideForTheLine)
{
    // Advances when wrapping: 'A' 6, 'B' 6, ' ' 4.
    struct TCase
    {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
        std::vector<int32_t> spans;
    } cases[] = {
        {"AA AA", 100, {"AA AA"}, {5}},
        {"AA AA", 12, {"AA", "AA"}, {3, 2}},   // the word fits without its space: cut after it
        {"AA AAA", 20, {"AA", "AAA"}, {3, 3}}, // cut before the word that passes the width
        {"AB AB AB", 16, {"AB", "AB", "AB"}, {3, 3, 2}},
        {"AAAAAA", 13, {"AA", "AA", "AA"}, {2, 2, 2}}, // a word wider than the line is cut
        {"A AAAAAA", 13, {"A", "AA", "AA", "AA"}, {2, 2, 2, 2}},
        {"A", 3, {"A", ""}, {1, 0}}, // one character wider than the line
        {"", 10, {""}, {0}},
    };
    for (const TCase& c : cases)
    {
        const std::vector<TTextLine> lines = m_font.WrapText(c.text, c.width);
        EXPECT_EQ(LineTexts(lines), c.lines) << c.text << " in " << c.width;
        std::vector<int32_t> spans;
        for (const TTextLine& line : lines)
            spans.push_back(line.span);
        EXPECT_EQ(spans, c.spans) << c.text << " in " << c.width;
    }
    // Lines stand one text height below each other.
    const std::vector<TTextLine> lines = m_font.WrapText("AB AB", 16);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].y, 0);
    EXPECT_EQ(lines[1].y, 10);
}

TEST_F(FontTest, BlockVerticesPlaceEachGlyphFromThePen)
{
    std::vector<TVertex2DTex> v;
    m_font.BuildBlockVertices("AC", 0xFF123456u, v, 100, 50);
    ASSERT_EQ(v.size(), 8u);
    // 'A': left at the pen, top 6 above the baseline, 6 x 8.
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[0].y, 44);
    EXPECT_FLOAT_EQ(v[2].x, 106);
    EXPECT_FLOAT_EQ(v[2].y, 52);
    EXPECT_EQ(v[0].color, 0xFF123456u);
    EXPECT_GT(v[0].u, 0.0f); // nudged inward
    EXPECT_LT(v[2].u, 6.0f / 32);
    // 'C' is not defined: the space's metrics from the pen at 106, texture corner (0, 0).
    EXPECT_FLOAT_EQ(v[4].x, 106);
    EXPECT_FLOAT_EQ(v[6].x, 109);
    for (int i = 4; i < 8; ++i)
        EXPECT_TRUE(v[i].u == 0 && v[i].v == 0) << i;
}

TEST_F(FontTest, MarkedPicturesGiveCentredGlyphsWithTheirShadow)
{
    CFont font;
    TImage texture;
    ASSERT_EQ(
        ParseMarked(font, GraphicsTest::kFixtureMarkedFont, ToImage(GraphicsTest::FixtureMarkedPicture()), texture), 0);
    ASSERT_EQ(font.Complete(), 0);
    ASSERT_EQ(texture.width, 16u);
    ASSERT_EQ(texture.height, 8u);
    // 'A' was 3 wide in a cell of 4: its end marker moved to take the shadow column.
    const TGlyph& a = font.Glyph('A');
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 4);
    EXPECT_EQ(a.xOffset, 0);
    EXPECT_EQ(a.extra, 0);
    EXPECT_FLOAT_EQ(a.u, 0.0f);
    EXPECT_FLOAT_EQ(font.Glyph('B').u, 4.0f / 16);
    EXPECT_EQ(font.SpaceAdvance(), 4);
    EXPECT_EQ(font.RowHeight(), 4);
    EXPECT_EQ(font.LineHeight(), 5);
    // The glyph's pixels, and its shadow below-right of them (not under the marker row).
    auto at = [&](uint32_t x, uint32_t y) { return texture.pixels[y * 16 + x]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(3, 0), 0u);
    EXPECT_EQ(at(3, 1), 0xFF000000u);
    EXPECT_EQ(at(3, 3), 0xFF000000u);
    // The glyph of unknown characters (width 5, after the others) lies far outside this small
    // picture: it is read as transparent, and unknown characters get its metrics.
    EXPECT_EQ(font.Glyph('Z').width, 5);
    EXPECT_FALSE(font.Glyph('Z').defined);
    EXPECT_FLOAT_EQ(font.Glyph('Z').u, 8.0f / 16);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 8; x < 13; ++x)
            EXPECT_EQ(at(x, y), 0u) << x << "," << y;
}

TEST_F(FontTest, TheUnknownGlyphReadsOnlyTheRowsThePictureHolds)
{
    // 21840 is column 40 of the picture's last row: one of the glyph's rows is inside.
    TDecodedImage picture = Solid(200, 110, 0);
    for (uint32_t x = 40; x < 45; ++x)
        picture.pixels[109 * 200 + x] = 0xFFFFFFFFu;
    picture.pixels[0] = 0xFF00FF00u; // one glyph "A" at the top left
    picture.pixels[3] = 0xFFFF0000u;
    CFont font;
    TImage texture;
    ASSERT_EQ(ParseMarked(font, GraphicsTest::kFixtureMarkedFont, ToImage(picture), texture), 0);
    const uint32_t x0 = static_cast<uint32_t>(font.Glyph(0).u * 16);
    EXPECT_EQ(texture.pixels[x0], 0xFFFFFFFFu);
    EXPECT_EQ(texture.pixels[16 + x0], 0u);

    // Values a marked file can hold without harm: rows and sizes out of range are refused.
    for (const char* text :
         {"*File M.bmp\r\n*Altura 0\r\n*Anchura 4\r\n*AnchuraTextura 16\r\n*AlturaTextura 8\r\n*Chars A",
          "*File M.bmp\r\n*Altura 4\r\n*Anchura 4\r\n*AnchuraTextura 99999\r\n*AlturaTextura 8\r\n*Chars A",
          "*File M.bmp\r\n*Altura 4\r\n*Anchura 4\r\n*AlturaTextura 8\r\n*Chars A"})
    {
        CFont bad;
        EXPECT_EQ(ParseMarked(bad, text, ToImage(picture), texture), 1) << text;
    }
}

TEST(BakedFonts, EveryFontOfTheTableLoadsWithTheWesternPage)
{
    GraphicsTest::CRunFolderPack pack;
    if (!pack.IsOpen())
        GTEST_SKIP() << "the build made no DATA.PACK";
    int32_t lastHeight = 0;
    for (int32_t slot = 0; slot < kFontSlots; ++slot)
    {
        CFont font;
        ASSERT_EQ(font.Load(slot, nullptr), 0) << kFontTable[static_cast<size_t>(slot)].file;
        for (uint8_t code : {uint8_t{'A'}, uint8_t{'z'}, uint8_t{'0'}, uint8_t{0xE9}, uint8_t{0xDF}, uint8_t{0x80}})
            EXPECT_TRUE(font.Glyph(code).defined) << slot << ": " << int(code);
        EXPECT_FALSE(font.Glyph(0x81).defined) << slot; // a byte the page leaves empty
        EXPECT_FALSE(font.Glyph(7).defined) << slot;
        int32_t w = 0, h = 0;
        font.MeasureText("Valmont", w, h);
        EXPECT_GT(w, 0);
        if (slot == 0)
        {
            // The system font: every glyph advances one cell of 8.
            for (uint8_t code : {uint8_t{'i'}, uint8_t{'W'}, uint8_t{' '}})
            {
                const TGlyph& g = font.Glyph(code);
                EXPECT_EQ(-g.xOffset + g.extra + g.width, 8) << int(code);
            }
        }
        if (slot >= 1 && slot <= 4) // Mono7, Mono9, Mono9s, Mono10 grow
        {
            EXPECT_GE(font.LineHeight(), lastHeight) << slot;
            lastHeight = font.LineHeight();
        }
    }
}

class FontDrawTest : public GraphicsTest::CDeviceTest
{
protected:
    void SetUp() override
    {
        CDeviceTest::SetUp();
        GraphicsTest::WriteFixtureFonts();
        m_graphics = std::make_unique<CGraphicsMgr>(*m_device);
        ASSERT_EQ(m_font.Load(kDefaultFontSlot, m_device.get()), 0);
        ASSERT_NE(m_font.Texture(), nullptr);
        ASSERT_NE(m_font.FallbackTexture(), nullptr);
    }
    void TearDown() override
    {
        m_font.ReleaseTextures();
        m_graphics.reset();
        CDeviceTest::TearDown();
    }

    std::unique_ptr<CGraphicsMgr> m_graphics;
    CFont m_font;
};

TEST_F(FontDrawTest, TextIsDrawnAtThePenAndUnknownCharactersShowThePlaceholder)
{
    m_device->BeginFrame();
    // "AC": 'A' at 10..15 x 14..21 in green; 'C' (unknown) with the pink placeholder after it.
    EXPECT_EQ(m_font.DrawText(*m_graphics, "AC", 10, 20, 0xFF00FF00u, 1.0f), 10);
    EXPECT_EQ(m_font.DrawText(*m_graphics, "B", 30, 40, 0xFFFFFFFFu, 2.0f), 11); // 1 + 5 x 2
    m_font.DrawTextCentred(*m_graphics, {40, 0, 20, 10}, "A", 0xFF0000FFu);
    m_device->EndFrame();
    const auto frame = Shown();
    EXPECT_EQ(At(frame, 10, 14), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 15, 21), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 9, 17), 0xFF080B0Au);  // left of the glyph
    EXPECT_EQ(At(frame, 12, 22), 0xFF080B0Au); // below it
    // The placeholder checker (magenta or black, never the green text colour).
    const uint32_t unknown = At(frame, 17, 20);
    EXPECT_TRUE(unknown == 0xFFFF00FFu || unknown == 0xFF000000u) << std::hex << unknown;
    // 'B' at scale 2: 10 x 20 from (31, 33).
    EXPECT_EQ(At(frame, 31, 33), 0xFFFFFFFFu);
    EXPECT_EQ(At(frame, 40, 47), 0xFFFFFFFFu);
    // Centred: 'A' is 6 x 8 in a box of 20 x 10 at (40, 0): from x 47, y 1.
    EXPECT_EQ(At(frame, 47, 1), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 46, 1), 0xFF080B0Au);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

// A rectangle font reads only its picture's size when it loads and makes its texture from the
// picture as it is when the texture is first asked for; a picture gone by then leaves the font
// drawing nothing, and a mask of another size still fails the load itself.
TEST_F(FontDrawTest, ARectangleFontReadsItsPictureWhenFirstDrawn)
{
    const std::string picture = std::string(kFontFolder) + "Fixture.bmp";
    CFont repainted, gone, masked;
    ASSERT_EQ(repainted.Load(kDefaultFontSlot, m_device.get()), 0);
    ASSERT_EQ(gone.Load(kDefaultFontSlot, m_device.get()), 0);
    WriteBytes(picture, EncodeBmp24(Solid(32, 16, 0xFFFF0000u)));
    m_device->BeginFrame();
    EXPECT_EQ(repainted.DrawText(*m_graphics, "A", 10, 20, 0xFFFFFFFFu, 1.0f), 6);
    std::filesystem::remove(picture);
    EXPECT_EQ(gone.Texture(), nullptr);
    EXPECT_EQ(gone.DrawText(*m_graphics, "A", 30, 20, 0xFFFFFFFFu, 1.0f), 6);
    m_device->EndFrame();
    const auto frame = Shown();
    EXPECT_EQ(At(frame, 10, 14), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 30, 14), 0xFF080B0Au);
    EXPECT_NE(repainted.Texture(), nullptr);

    WriteBytes(picture, EncodeBmp24(Solid(32, 16, 0xFFFFFFFFu)));
    WriteBytes(std::string(kFontFolder) + "Fixture_Mask.bmp", EncodeBmp24(Solid(8, 8, 0xFFFFFFFFu)));
    EXPECT_EQ(masked.Load(kDefaultFontSlot, m_device.get()), 1);
}
