/*
 * Checks how texture blocks, atlases packed from several pictures, are defined, built, saved, read
 * back and looked up. Tests write a definitions file and small bitmaps; LoadDTB turns the
 * definitions into blocks and entries, then BuildOrLoadBlocks reads a block's saved layout or,
 * lacking a usable one, packs its pictures. The first group needs no open device and turns texture
 * creation off, while the last has one and follows use counts, read-back and blocks the program
 * draws. Lookups go by name keys that ignore case and fall back to the PINKY picture when nothing
 * matches.
 */
#include "Base/FrameClock.h"
#include "Graphics/Image.h"
#include "Graphics/TexBlockLayout.h"
#include "Graphics/TexBlockMgr.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using GraphicsTest::CDataFolderTest;
using GraphicsTest::CDeviceTest;
using GraphicsTest::Solid;
using GraphicsTest::WriteBytes;
using GraphicsTest::WriteText;

// extra is pasted in as it stands, so a test can add keys such as .HOTSPOT or .LANGUAGE_VERS to a
// single picture.
std::string Tex(const std::string& file, const std::string& name, const std::string& extra = "")
{
    return ".TEX { .FILE \"" + file + "\" .NAME \"" + name + "\" " + extra + " }\n";
}

// keys go before the picture list. Folders and format are fixed here, so cases that need others,
// or that leave a key out, spell their block by hand.
std::string Block(const std::string& name, const std::string& keys, const std::string& pictures)
{
    return ".BLOCK { .NAME \"" + name + "\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 " +
           keys + " .TEXLIST { " + pictures + " } }\n";
}

// LoadDTB refuses definitions without a one-picture PINKY block, so nearly every test puts this
// first. It takes up two lines, because Tex ends its line inside the block.
const std::string kPinky = Block("PINKY", "", Tex("PINKY.BMP", "PINKY"));

// The definitions file with CR LF line ends, as the reader counts its lines.
void WriteDefinitions(const std::string& blocks)
{
    std::string text;
    for (char c : "[\n" + blocks + "]\n")
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteText("DATA/GRAPHICS/TexBlocks.dtb", text);
}

// path is relative to DATA/GRAPHICS and may name a language folder. The file has 24 bits a pixel,
// so the alpha in argb is not stored.
void WritePicture(const std::string& path, uint32_t w, uint32_t h, uint32_t argb)
{
    WriteBytes("DATA/GRAPHICS/" + path, EncodeBmp24(Solid(w, h, argb)));
}

// save makes BuildOrLoadBlocks write the .TBK and .DDS files of the blocks it builds; without it a
// build leaves nothing on disk.
TTexBlockOptions Options(int32_t language = 0, bool save = false)
{
    TTexBlockOptions options;
    options.language = language;
    options.saveMissing = save;
    // The tests using these options have no open device on which a texture could be made.
    options.makeTextures = false;
    return options;
}

// Block managers on a device that is never opened: definitions and building need none.
class TexBlocks : public CDataFolderTest
{
protected:
    CDevice3D m_device{TDevice3DSettings{}};
};

TEST_F(TexBlocks, LanguageLinesGiveFiveEntriesAndTheLookupFollowsTheLanguage)
{
    // A is entry 0, the language line of B becomes entries 1 to 5, and C is entry 6, seven in all.
    // A language of -1 marks a picture shared by all languages.
    WriteDefinitions(kPinky +
                     Block("ITF", "", Tex("A.bmp", "A") + Tex("B.bmp", "B", ".LANGUAGE_VERS YES") + Tex("C.bmp", "C")));
    // The entry for B is 1 plus the language: language 3 gives entry 4.
    struct TCase
    {
        int32_t language;
        size_t entryOfB;
    } cases[] = {{0, 1}, {3, 4}, {4, 5}};
    for (const TCase& c : cases)
    {
        // The language is an option given at construction, so each case needs a manager of its
        // own.
        CTexBlockMgr blocks(m_device, Options(c.language));
        ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
        TTexBlock* itf = blocks.FindBlock(MakeNameKey("itf"));
        ASSERT_NE(itf, nullptr);
        ASSERT_EQ(itf->entries.size(), 7u);
        const int32_t languages[7] = {-1, 0, 1, 2, 3, 4, -1};
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(itf->entries[i].language, languages[i]) << i;
        EXPECT_EQ(itf->entries[6].name, MakeNameKey("C"));
        EXPECT_EQ(blocks.FindTextureOrDefault(MakeNameKey("ITF"), MakeNameKey("b")), &itf->entries[c.entryOfB])
            << c.language;
        // Unlike the manager's lookup, FindFirstEntry takes no account of the language and returns
        // the first of the five.
        EXPECT_EQ(itf->FindFirstEntry(MakeNameKey("B")), &itf->entries[1]);
    }
}

TEST_F(TexBlocks, LanguagePicturesAreTakenFromTheirLanguageFolder)
{
    // The block and its picture are both language versions: the first gives the files on disk a
    // suffix, the second gives B five entries.
    WriteDefinitions(kPinky + Block("ITF", ".LANGUAGE_VERS YES", Tex("B.bmp", "B", ".LANGUAGE_VERS YES")));
    // The sizes serve as marks: an entry's width tells which file it was read from. The 2 x 2
    // picture outside the language folders must not be used for any of the five.
    WritePicture("B.bmp", 2, 2, 0xFF000001u);
    WritePicture("_EN/B.bmp", 6, 6, 0xFF000002u);
    WritePicture("_FR/B.bmp", 10, 10, 0xFF000003u);
    WritePicture("_IT/B.bmp", 12, 12, 0xFF000004u);
    CTexBlockMgr blocks(m_device, Options(4, true));
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    ASSERT_EQ(blocks.BuildOrLoadBlocks(), 0) << blocks.LastError();
    TTexBlock* itf = blocks.FindBlock(MakeNameKey("ITF"));
    // The block is still found as ITF; only its file base takes the language suffix, so blocks
    // saved for two languages do not overwrite each other.
    EXPECT_EQ(itf->fileBase, "ITF_IT");
    // English, its own; Spanish and German: none of their own, so the set-up's (Italian);
    // French, its own; Italian, its own.
    const uint32_t widths[5] = {6, 12, 12, 10, 12};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(itf->entries[i].width, widths[i]) << i;
    EXPECT_TRUE(std::filesystem::exists("DATA/GRAPHICS/INTERFACE/ITF_IT.TBK"));
    EXPECT_TRUE(std::filesystem::exists("DATA/GRAPHICS/INTERFACE/ITF_IT.DDS"));
}

TEST_F(TexBlocks, DefinitionErrorsStopLoadingAndNameWhatIsWrong)
{
    struct TCase
    {
        const char* what;
        std::string definitions;
        const char* message;
    } cases[] = {
        {"no name", kPinky + ".BLOCK { .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_GRAPHICS .FORMAT DXT1 .TEXLIST { } }",
         "TexBlocks.dtb line 4: NAME is missing"},
        {"empty sub-folder", kPinky + Block("A", ".TEXSUBDIR \"\"", ""), "TEXSUBDIR must not be empty"},
        {"one-sided size", kPinky + Block("A", ".SIZE ( 64 )", ""), "SIZE must be a list of two integers"},
        {"negative size", kPinky + Block("A", ".SIZE ( 64 -2 )", ""), "SIZE must be two sides"},
        {"picture without file", kPinky + Block("A", "", ".TEX { .NAME \"X\" }"), "FILE is missing"},
        {"picture not a block", kPinky + Block("A", "", ".TEX \"X\""), "TEX must be a block"},
        {"hotspot of a later picture",
         kPinky + Block("A", "", Tex("a.bmp", "A", ".HOTSPOT_AS \"B\"") + Tex("b.bmp", "B", ".HOTSPOT ( 1 2 )")),
         "HOTSPOT_AS names no picture listed before it"},
        {"no list", kPinky + ".BLOCK { .NAME \"A\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_GRAPHICS .FORMAT DXT1 }",
         "DIR_TEXLIST is missing"},
        {"missing list file",
         kPinky + ".BLOCK { .NAME \"ICONS\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_GRAPHICS .FORMAT DXT1 "
                  ".DIR_TEXLIST DIR_INTERFACE_GRAPHICS }",
         "DATA/GRAPHICS/INTERFACE/LTX_ICONS.DTB cannot be read"},
        {"no PINKY", Block("A", "", Tex("a.bmp", "A")), "PINKY with exactly one picture is missing"},
        {"PINKY of two pictures", Block("PINKY", "", Tex("a.bmp", "A") + Tex("b.bmp", "B")),
         "PINKY with exactly one picture is missing"},
        {"syntax", kPinky + ".BLOCK { .NAME \"A\" ", "TexBlocks.dtb"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Overwrites the file of the previous case, so each manager reads one faulty set of
        // definitions.
        WriteDefinitions(c.definitions);
        CTexBlockMgr blocks(m_device, Options());
        EXPECT_EQ(blocks.LoadDTB(), 1);
        EXPECT_NE(blocks.LastError().find(c.message), std::string::npos) << blocks.LastError();
    }
    std::filesystem::remove("DATA/GRAPHICS/TexBlocks.dtb");
    CTexBlockMgr none(m_device, Options());
    EXPECT_EQ(none.LoadDTB(), 1);
    // With the file gone there is no line to name, so the whole message is compared.
    EXPECT_EQ(none.LastError(), "DATA/GRAPHICS/TexBlocks.dtb cannot be read");
}

TEST_F(TexBlocks, TheLastBlockNamedPinkyStandsForMissingPictures)
{
    // Two blocks share the PINKY key here, written in different case, and the second holds a
    // picture with another name.
    WriteDefinitions(kPinky + Block("ITF", "", Tex("a.bmp", "A")) + Block("pinky", "", Tex("p.bmp", "OTHER")));
    CTexBlockMgr blocks(m_device, Options());
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    // Taken by position, because a lookup by name could not tell the two PINKY blocks apart.
    TTexBlock* later = blocks.Blocks()[2].get();
    ASSERT_EQ(blocks.DefaultBlock(), later);
    // A missing picture in a known block and a picture in an unknown block both end at the same
    // entry, so a caller gets something to draw in either case.
    struct TCase
    {
        const char* block;
        const char* picture;
        const TTexEntry* expected;
    } cases[] = {{"ITF", "A", &blocks.Blocks()[1]->entries[0]},
                 {"ITF", "MISSING", &later->entries[0]},
                 {"NOBLOCK", "A", &later->entries[0]}};
    for (const TCase& c : cases)
        EXPECT_EQ(blocks.FindTextureOrDefault(MakeNameKey(c.block), MakeNameKey(c.picture)), c.expected)
            << c.block << "/" << c.picture;
}

TEST_F(TexBlocks, HotspotsAreReadAndSharedWithLaterPictures)
{
    // FLAG fills entries 1 to 5, one for each language, and each copy carries its hotspot. The
    // later pictures refer to ARROW in lower case and to FLAG as a language version, so both kinds
    // of reference are covered.
    WriteDefinitions(kPinky + Block("CUR", "",
                                    Tex("a.bmp", "ARROW", ".HOTSPOT ( 3 4 )") +
                                        Tex("f.bmp", "FLAG", ".LANGUAGE_VERS YES .HOTSPOT ( 7 1 )") +
                                        Tex("b.bmp", "BUSY", ".HOTSPOT_AS \"arrow\"") +
                                        Tex("m.bmp", "MOVE", ".HOTSPOT_AS \"FLAG\"") + Tex("p.bmp", "PLAIN")));
    CTexBlockMgr blocks(m_device, Options());
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    TTexBlock* cur = blocks.FindBlock(MakeNameKey("CUR"));
    // has tells a picture without a hotspot from one whose hotspot is at (0, 0): PLAIN has zeros
    // in all three.
    struct TCase
    {
        const char* name;
        int32_t x, y;
        uint8_t has;
    } cases[] = {{"ARROW", 3, 4, 1}, {"FLAG", 7, 1, 1}, {"BUSY", 3, 4, 1}, {"MOVE", 7, 1, 1}, {"PLAIN", 0, 0, 0}};
    for (const TCase& c : cases)
    {
        const TTexEntry* e = cur->FindFirstEntry(MakeNameKey(c.name));
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->hotspotX, c.x) << c.name;
        EXPECT_EQ(e->hotspotY, c.y) << c.name;
        EXPECT_EQ(e->hasHotspot, c.has) << c.name;
    }
    EXPECT_EQ(cur->entries[4].hotspotX, 7); // the French copy of FLAG
}

TEST_F(TexBlocks, PictureListsCanComeFromTheirOwnFile)
{
    // Spelled by hand because Block always writes a picture list in place, and this block points
    // to a folder instead.
    WriteDefinitions(kPinky + ".BLOCK { .NAME \"Icons\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS "
                              ".FORMAT DXT5 .SIZE ( 64 32 ) .DIR_TEXLIST DIR_INTERFACE_GRAPHICS }");
    // The list file's name is LTX_ followed by the block's name, and it holds bare .TEX entries
    // between brackets.
    WriteText("DATA/GRAPHICS/INTERFACE/LTX_Icons.DTB", "[ " + Tex("i.bmp", "ICON_A") + Tex("j.bmp", "ICON_B") + "]");
    CTexBlockMgr blocks(m_device, Options());
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    TTexBlock* icons = blocks.FindBlock(MakeNameKey("ICONS"));
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->entries.size(), 2u);
    EXPECT_EQ(icons->format, 3);
    EXPECT_EQ(icons->width, 64);
    EXPECT_EQ(icons->height, 32);
    // The file name keeps the spelling Icons from the definitions, although the block was looked
    // up as ICONS.
    EXPECT_EQ(icons->FilePath(".TBK"), "DATA/GRAPHICS/INTERFACE/Icons.TBK");
}

TEST_F(TexBlocks, ABuiltBlockSucceedsAndItsSavedLayoutIsReadBack)
{
    // The gutter of 1 leaves a one-pixel border around the pictures, which is visible in the
    // positions checked below.
    WriteDefinitions(kPinky + Block("ITF", ".GUTTER 1", Tex("Wide.bmp", "WIDE") + Tex("Tall.bmp", "TALL")));
    WritePicture("Wide.bmp", 100, 50, 0xFF102030u);
    WritePicture("Tall.bmp", 50, 100, 0xFF405060u);
    std::vector<TTexEntry> built;
    {
        CTexBlockMgr blocks(m_device, Options(0, true));
        ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
        // No layout exists yet, so the call below has to pack the pictures rather than read a
        // result.
        ASSERT_FALSE(std::filesystem::exists("DATA/GRAPHICS/INTERFACE/ITF.TBK"));
        ASSERT_EQ(blocks.BuildOrLoadBlocks(), 0) << blocks.LastError();
        TTexBlock* itf = blocks.FindBlock(MakeNameKey("ITF"));
        // The automatic size halves the height first: the two side by side in 256 x 128.
        EXPECT_EQ(itf->width, 256);
        // With gutters the two need 1 + 100 + 1 + 50 + 1 = 153 pixels across and 1 + 100 + 1 = 102
        // down, so 256 x 128 is enough.
        EXPECT_EQ(itf->height, 128);
        const TTexEntry& wide = itf->entries[0];
        const TTexEntry& tall = itf->entries[1];
        // WIDE starts one gutter pixel in, plus a hundredth of a pixel, divided by the side of the
        // atlas. TALL follows at 1 + 100 + 1 = 102, so neighbours share one gutter. The extents,
        // such as 100 / 256 for WIDE, are not reduced by the hundredth.
        EXPECT_FLOAT_EQ(wide.u0, (1.0f + 0.01f) / 256.0f);
        EXPECT_FLOAT_EQ(wide.v0, (1.0f + 0.01f) / 128.0f);
        EXPECT_FLOAT_EQ(tall.u0, (102.0f + 0.01f) / 256.0f);
        EXPECT_FLOAT_EQ(wide.du, 100.0f / 256.0f);
        EXPECT_EQ(tall.height, 100u);
        for (const TTexEntry& e : itf->entries)
        {
            // Only plain numbers are copied, since the entries themselves go away with the manager
            // at the end of this scope.
            built.emplace_back();
            built.back().u0 = e.u0;
            built.back().v0 = e.v0;
            built.back().width = e.width;
        }
    }
    ASSERT_TRUE(std::filesystem::exists("DATA/GRAPHICS/INTERFACE/ITF.DDS"));
    // Without its pictures the block is read from its layout alone.
    std::filesystem::remove("DATA/GRAPHICS/Wide.bmp");
    std::filesystem::remove("DATA/GRAPHICS/Tall.bmp");
    CTexBlockMgr again(m_device, Options());
    ASSERT_EQ(again.LoadDTB(), 0);
    // If the saved layout were ignored, both pictures would now come from the 8 x 8 placeholder
    // and the widths compared below would differ.
    ASSERT_EQ(again.BuildOrLoadBlocks(), 0) << again.LastError();
    TTexBlock* itf = again.FindBlock(MakeNameKey("ITF"));
    for (size_t i = 0; i < built.size(); ++i)
    {
        // Compared without tolerance: the floats have to come back from the file exactly as they
        // were built.
        EXPECT_EQ(itf->entries[i].u0, built[i].u0);
        EXPECT_EQ(itf->entries[i].v0, built[i].v0);
        EXPECT_EQ(itf->entries[i].width, built[i].width);
    }
    EXPECT_EQ(itf->texture, nullptr); // loaded at first use
}

TEST_F(TexBlocks, APictureThatDoesNotFitItsAtlasFailsNamingIt)
{
    // The fixed .SIZE keeps the atlas from growing. BIG is 40 wide and cannot fit in 32, while
    // SMALL can, so the error has to name the right one of the two.
    WriteDefinitions(kPinky + Block("ITF", ".SIZE ( 32 32 )", Tex("Small.bmp", "SMALL") + Tex("Big.bmp", "BIG")));
    WritePicture("Small.bmp", 8, 8, 0xFF000000u);
    WritePicture("Big.bmp", 40, 10, 0xFF000000u);
    CTexBlockMgr blocks(m_device, Options(0, true));
    ASSERT_EQ(blocks.LoadDTB(), 0);
    EXPECT_EQ(blocks.BuildOrLoadBlocks(), 1);
    EXPECT_EQ(blocks.LastError(), "texture block ITF: picture BIG (40 x 10) does not fit its 32 x 32 atlas");
    // Saving was asked for, yet a failed build must leave no layout, or the next run would read it
    // instead of reporting the error.
    EXPECT_FALSE(std::filesystem::exists("DATA/GRAPHICS/INTERFACE/ITF.TBK"));
}

TEST_F(TexBlocks, LayoutsFillOnlyTheirEntriesAndDamagedOnesAreRebuilt)
{
    WriteDefinitions(kPinky + Block("ITF", ".SIZE ( 64 64 )", Tex("A.bmp", "A") + Tex("B.bmp", "B")));
    WritePicture("A.bmp", 16, 8, 0xFF000000u);
    WritePicture("B.bmp", 8, 8, 0xFF000000u);
    // The 0.25 here is a position that packing these pictures does not give, so the u0 of entry A
    // shows whether the layout was read or the block was built again.
    const TTbkRecord record{0.25f, 0.5f, 0.125f, 0.0625f, 8, 4};
    // Five records for two entries are accepted and the surplus is ignored. The other two files
    // are refused and the block is packed anew: without a gutter A starts at pixel 0, so its u0 is
    // 0.01 / 64.
    struct TCase
    {
        const char* what;
        std::vector<uint8_t> layout;
        float u0OfA; // what entry A ends with
        uint32_t widthOfB;
    } cases[] = {
        {"more records than entries", EncodeTbk({record, record, record, record, record}), 0.25f, 8},
        {"count beyond the file",
         [&]
         {
             std::vector<uint8_t> bytes = EncodeTbk({record});
             // The count is stored first with its low byte in front, so this announces three
             // records where the file holds one.
             bytes[0] = 3;
             return bytes;
         }(),
         0.01f / 64.0f, 8},
        {"shorter than its count", {1, 0}, 0.01f / 64.0f, 8},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written afresh for each case. Saving is off, so a rebuilt block does not replace the
        // damaged file.
        WriteBytes("DATA/GRAPHICS/INTERFACE/ITF.TBK", c.layout);
        CTexBlockMgr blocks(m_device, Options());
        ASSERT_EQ(blocks.LoadDTB(), 0);
        ASSERT_EQ(blocks.BuildOrLoadBlocks(), 0) << blocks.LastError();
        const TTexBlock* itf = blocks.FindBlock(MakeNameKey("ITF"));
        EXPECT_FLOAT_EQ(itf->entries[0].u0, c.u0OfA);
        EXPECT_EQ(itf->entries[1].width, c.widthOfB);
    }
}

TEST_F(TexBlocks, AMissingPictureIsBuiltFromThePlaceholderInTheGameAndFailsTheDataBuild)
{
    WriteDefinitions(kPinky + Block("ITF", "", Tex("Gone.tga", "GONE")));
    CTexBlockMgr blocks(m_device, Options());
    ASSERT_EQ(blocks.LoadDTB(), 0);
    // Gone.tga is never written, yet the build succeeds: the game prefers to show the placeholder
    // over failing to start.
    ASSERT_EQ(blocks.BuildOrLoadBlocks(), 0) << blocks.LastError();
    EXPECT_EQ(blocks.FindBlock(MakeNameKey("ITF"))->entries[0].width, 8u); // the test's 8 x 8 PINKY.BMP

    // The data tools' build stops there instead, naming the block and the picture.
    TTexBlockOptions strict = Options();
    strict.missingPictureFails = true;
    CTexBlockMgr tool(m_device, strict);
    ASSERT_EQ(tool.LoadDTB(), 0);
    EXPECT_EQ(tool.BuildOrLoadBlocks(), 1);
    EXPECT_NE(tool.LastError().find("texture block ITF: picture"), std::string::npos) << tool.LastError();
    // The message gives the file name in capitals, although the definitions spell it Gone.tga.
    EXPECT_NE(tool.LastError().find("GONE.TGA is missing"), std::string::npos) << tool.LastError();
}

TEST(TbkLayout, RoundTripsAndRefusesCountsBeyondTheFile)
{
    const std::vector<TTbkRecord> records = {{0.1f, 0.2f, 0.3f, 0.4f, 5, 6}, {1, 0, 0.5f, 0.25f, 7, 8}};
    const std::vector<uint8_t> bytes = EncodeTbk(records);
    // A four-byte count comes first, then records of a fixed size with no padding between them.
    ASSERT_EQ(bytes.size(), 4u + 2 * kTbkRecordBytes);
    EXPECT_EQ(bytes[0], 2);
    std::vector<TTbkRecord> read;
    // The third argument caps how many records are handed back; 10 is above the two stored, so
    // both arrive.
    ASSERT_TRUE(DecodeTbk(bytes.data(), bytes.size(), 10, read, nullptr));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].u0, 1.0f);
    EXPECT_EQ(read[1].height, 8u);
    // A cap below the count is no error. This is how a layout with more records than the block has
    // entries is still accepted.
    ASSERT_TRUE(DecodeTbk(bytes.data(), bytes.size(), 1, read, nullptr));
    EXPECT_EQ(read.size(), 1u);
    std::string error;
    // One missing byte makes the second record incomplete, so only one is counted as held.
    EXPECT_FALSE(DecodeTbk(bytes.data(), bytes.size() - 1, 10, read, &error));
    EXPECT_EQ(error, "announces 2 records but holds 1");
    // A failure empties the output, even though it still held a record from the call before.
    EXPECT_TRUE(read.empty());
    const uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The largest 32-bit count with no records behind it. Multiplied by the record size in 32 bits
    // it would wrap, and it must still be refused.
    EXPECT_FALSE(DecodeTbk(huge, 4, 10, read, nullptr));
    // Three bytes are too few even for the count.
    EXPECT_FALSE(DecodeTbk(huge, 3, 10, read, nullptr));
}

// --- with a device: textures, use counts, dynamic blocks ---

class TexBlockTextures : public CDeviceTest
{
protected:
    void TearDown() override
    {
        // The clock is a global that these tests set to recognisable values; without the reset,
        // later tests in the same program would start with them.
        g_frameClock = TFrameClock{};
        CDeviceTest::TearDown();
    }

    // The ITF block built and saved once, then read back from its layout.
    std::unique_ptr<CTexBlockMgr> LoadSavedBlocks()
    {
        WriteDefinitions(kPinky + Block("ITF", "", Tex("A.bmp", "A")));
        // One white pixel at (0, 0) in a field of another colour shows whether positions map to
        // the right pixels and whether rows are upside down.
        TDecodedImage picture = Solid(4, 4, 0xFF3366CCu);
        picture.pixels[0] = 0xFFFFFFFFu;
        WriteBytes("DATA/GRAPHICS/A.bmp", EncodeBmp24(picture));
        // The mask belongs to A.bmp through its name, A_Mask.bmp. White stands for alpha 255, so
        // just one pixel of the picture becomes nearly transparent.
        TDecodedImage mask = Solid(4, 4, 0xFFFFFFFFu);
        mask.pixels[5] = 0xFF000010u; // alpha 16 at (1, 1)
        WriteBytes("DATA/GRAPHICS/A_Mask.bmp", EncodeBmp24(mask));
        {
            // Saving is on for this manager only. It is gone before the second one reads the
            // files, so nothing carries over in memory.
            CTexBlockMgr builder(*m_device, Options(0, true));
            EXPECT_EQ(builder.LoadDTB() | builder.BuildOrLoadBlocks(), 0) << builder.LastError();
        }
        TTexBlockOptions options;
        auto blocks = std::make_unique<CTexBlockMgr>(*m_device, options);
        EXPECT_EQ(blocks->LoadDTB() | blocks->BuildOrLoadBlocks(), 0) << blocks->LastError();
        return blocks;
    }
};

TEST_F(TexBlockTextures, TheTextureIsLoadedAtFirstUseAndReleasedAfterTheLast)
{
    auto blocks = LoadSavedBlocks();
    TTexBlock* itf = blocks->FindBlock(MakeNameKey("ITF"));
    // Reading a saved layout supplies positions and sizes but makes no texture, and the block does
    // not count as resident.
    ASSERT_EQ(itf->texture, nullptr);
    EXPECT_EQ(itf->resident, 0);
    // A value other than zero, so that the release time checked below can only have come from this
    // clock.
    g_frameClock.totalSeconds = 12.5f;
    TTexEntry* a = blocks->GetTexture(MakeNameKey("ITF"), MakeNameKey("A"));
    ASSERT_NE(itf->texture, nullptr);
    Platform::CRenderTexture* first = itf->texture;
    // The second request returns the same entry and texture and just raises the use count to 2.
    EXPECT_EQ(blocks->GetTexture(MakeNameKey("ITF"), MakeNameKey("A")), a);
    EXPECT_EQ(itf->texture, first);
    EXPECT_EQ(itf->useCount, 2);
    // Each GetTexture needs one ReleaseTexture. The first brings the count to 1 and keeps the
    // texture; the second brings it to 0, frees the texture and stores the time.
    blocks->ReleaseTexture(a);
    EXPECT_EQ(itf->texture, first);
    blocks->ReleaseTexture(a);
    EXPECT_EQ(itf->texture, nullptr);
    EXPECT_FLOAT_EQ(itf->releaseTime, 12.5f);
    // Used again, it is loaded again; hit tests read its pixels, alpha from the mask.
    blocks->GetTexture(MakeNameKey("ITF"), MakeNameKey("A"));
    ASSERT_NE(itf->texture, nullptr);
    EXPECT_EQ(a->SamplePixel(*m_device, 0.0f, 0.0f), 0xFFFFFFFFu);
    // 0.3 of a side of 4 is 1.2, which falls in pixel 1 both ways, the one the mask made nearly
    // transparent.
    EXPECT_EQ(a->SamplePixel(*m_device, 0.3f, 0.3f) >> 24, 16u);
    EXPECT_EQ(a->SamplePixel(*m_device, 0.9f, 0.9f), 0xFF3366CCu);
    // ReadBack fills the entry's own image with the picture's pixels, 4 wide, so index 5 is again
    // (1, 1).
    ASSERT_EQ(a->ReadBack(*m_device), 0);
    EXPECT_EQ(a->image->width, 4u);
    EXPECT_EQ(a->image->pixels[1], 0xFF3366CCu);
    EXPECT_EQ(a->image->pixels[5] >> 24, 16u);
    // A missing picture is PINKY's, whose block counts its own uses.
    TTexEntry* missing = blocks->GetTexture(MakeNameKey("ITF"), MakeNameKey("NONE"));
    // The entry belongs to PINKY's block, not to ITF, so the use is counted there and releasing
    // this entry lowers that count.
    EXPECT_EQ(missing->block, blocks->DefaultBlock());
    EXPECT_EQ(blocks->DefaultBlock()->useCount, 1);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(TexBlockTextures, BuiltBlocksAreResidentFromTheStart)
{
    WriteDefinitions(kPinky);
    CTexBlockMgr blocks(*m_device, TTexBlockOptions{});
    ASSERT_EQ(blocks.LoadDTB() | blocks.BuildOrLoadBlocks(), 0) << blocks.LastError();
    TTexBlock* pinky = blocks.DefaultBlock();
    ASSERT_NE(pinky->texture, nullptr);
    // No saved layout exists, so the block is built in this run. Its texture is made at once and
    // the block is marked resident.
    EXPECT_EQ(pinky->resident, 1);
    TTexEntry* entry = blocks.GetTexture(MakeNameKey("PINKY"), MakeNameKey("PINKY"));
    blocks.ReleaseTexture(entry);
    // The last use has been given back, yet the texture stays: a resident block is exempt from the
    // release seen in the test above.
    EXPECT_NE(pinky->texture, nullptr);
    EXPECT_FALSE(std::filesystem::exists("DATA/GRAPHICS/INTERFACE/PINKY.TBK")); // saving was not asked for
}

TEST_F(TexBlockTextures, DynamicBlocksHoldOnePictureTheProgramDraws)
{
    // A dynamic block without a name is called DYNAMIC_ and the frame number, hence DYNAMIC_7
    // below.
    g_frameClock.frameNumber = 7;
    CTexBlockMgr blocks(*m_device, TTexBlockOptions{});
    // Taken as a baseline, because the device may already have resources registered; the test
    // compares differences.
    const size_t registered = m_device->RegisteredResources(0);
    // Each side of the block is the picture's rounded up to a power of two: 5 x 3 becomes 8 x 4,
    // while 1 x 16 already fits and stays.
    struct TCase
    {
        const char* name;
        uint32_t w, h;
        const char* blockName;
        int32_t blockW, blockH;
    } cases[] = {{nullptr, 5, 3, "DYNAMIC_7", 8, 4}, {"MINIMAP", 1, 16, "MINIMAP", 1, 16}};
    for (const TCase& c : cases)
    {
        TTexEntry* entry = blocks.CreateDynamicBlock(c.name, c.w, c.h);
        TTexBlock* block = entry->block;
        EXPECT_EQ(blocks.FindBlock(MakeNameKey(c.blockName)), block);
        EXPECT_EQ(block->width, c.blockW);
        EXPECT_EQ(block->height, c.blockH);
        // The picture covers only part of its block: 5 / 8 = 0.625 across and 3 / 4 = 0.75 down.
        EXPECT_FLOAT_EQ(entry->du, static_cast<float>(c.w) / static_cast<float>(c.blockW));
        EXPECT_FLOAT_EQ(entry->dv, static_cast<float>(c.h) / static_cast<float>(c.blockH));
        EXPECT_EQ(block->dynamic, 1);
        // Creating the block counts as its first use, so the caller holds one without calling
        // GetTexture.
        EXPECT_EQ(block->useCount, 1);
        ASSERT_NE(block->texture, nullptr);
    }
    EXPECT_EQ(m_device->RegisteredResources(0), registered + 2);

    // The owner draws into the picture and uploads it; hit tests see the new pixels.
    TTexEntry* overlay = blocks.FindBlock(MakeNameKey("DYNAMIC_7"))->entries.data();
    // A new picture starts with all its pixels at 0, fully transparent.
    EXPECT_EQ(overlay->SamplePixel(*m_device, 0.5f, 0.5f), 0u);
    // The image has the picture's width of 5, not the block's 8. The sample at (0.5, 0.5) falls on
    // 2.5 and 1.5, so on column 2 of row 1, which is index 7.
    overlay->image->pixels[1 * 5 + 2] = 0xFF00FF00u;
    ASSERT_EQ(overlay->block->UploadImage(*m_device), 0);
    EXPECT_EQ(overlay->SamplePixel(*m_device, 0.5f, 0.5f), 0xFF00FF00u);

    // A device reset releases the texture; the owner's next upload makes it again.
    ASSERT_EQ(m_device->ApplyWindowed(), 0);
    EXPECT_EQ(overlay->block->texture, nullptr);
    // The pixels in the entry's image outlive the reset, so uploading again is enough and nothing
    // has to be redrawn.
    ASSERT_EQ(overlay->block->UploadImage(*m_device), 0);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(m_device->ReadTexturePixels(overlay->block->texture, pixels), 0);
    // Read from the texture the rows are 8 wide, the block's width, so the same pixel is now index
    // 10.
    EXPECT_EQ(pixels[1 * 8 + 2], 0xFF00FF00u);
    blocks.Clear();
    // Clear takes the blocks away, so overlay must not be used from here on. The count is back at
    // the baseline, which shows that both blocks gave up their registration.
    EXPECT_EQ(m_device->RegisteredResources(0), registered);
    EXPECT_EQ(m_device->Render()->LiveDefaultPoolResources(), 0);
}
} // namespace
