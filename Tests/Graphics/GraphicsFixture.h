// Shared by the graphics suites: a working folder of its own holding small PINKY placeholders
// and any data a test writes, device failures recorded instead of ending the program, and (for
// the drawing suites) a windowed device on an off-screen window of its own.
#pragma once

#include "Base/PackFile.h"
#include "Graphics/Cursor.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlockDevice3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Image.h"
#include "Graphics/ImageCodecs.h"
#include "OffscreenDevice.h"
#include "Platform/MessageBox.h"
#include "Platform/RenderWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace GraphicsTest
{
inline std::vector<std::string>& Failures()
{
    static std::vector<std::string> failures;
    return failures;
}

inline void RecordFailure(const char* what, int)
{
    Failures().push_back(what);
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A picture of one colour.
inline TDecodedImage Solid(uint32_t w, uint32_t h, uint32_t argb)
{
    return TDecodedImage{w, h, std::vector<uint32_t>(size_t{w} * h, argb)};
}

inline TImage MakeImage(uint32_t w, uint32_t h, std::vector<uint32_t> pixels)
{
    TImage image;
    image.width = w;
    image.height = h;
    image.pixels = std::move(pixels);
    return image;
}

// A cursor file of `count` entries (ids in order, wrapping after the last), each showing the
// picture named by its id with TIME_FRAME 100; CR LF line ends.
inline std::string CursorSetText(int count = kCursorCount)
{
    std::string text = "[\r\n";
    for (int i = 0; i < count; ++i)
    {
        const std::string name = CursorName(i % kCursorCount);
        text += "    .CURSOR { .CURSOR_ID \"" + name + "\" .BITMAPS ( \"" + name + "\" ) .TIME_FRAME 100 }\r\n";
    }
    return text + "]\r\n";
}

// The build's DATA.PACK opened as the program's pack, the run folder the working folder, for
// the lifetime of the object; IsOpen() is false when the build made no pack.
class CRunFolderPack
{
public:
    CRunFolderPack() : m_previous(g_pPackFile)
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            return;
        m_cwd = std::make_unique<TestSupport::CScopedWorkingFolder>(TestSupport::RunDir());
        g_pPackFile = &m_reader;
        m_open = m_reader.Open("DATA.PACK") == 0 && m_reader.IsOpen();
    }
    ~CRunFolderPack() { g_pPackFile = m_previous; }
    CRunFolderPack(const CRunFolderPack&) = delete;
    CRunFolderPack& operator=(const CRunFolderPack&) = delete;

    bool IsOpen() const { return m_open; }

private:
    CPackFile* m_previous;
    CPackFile m_reader;
    std::unique_ptr<TestSupport::CScopedWorkingFolder> m_cwd;
    bool m_open = false;
};

// A small font of glyph rectangles over a 32 x 16 white picture. Its glyphs, after loading
// (each but the space one texel wider and taller, its extra one less): 'A' 6 x 8, extra 0,
// xOffset 0, yOffset 6; 'B' 5 x 10, extra 0, xOffset -1, yOffset 7; ' ' 3 x 1, extra 1;
// 'g' 5 x 10, yOffset 6 (three rows below the baseline). The last three glyph lines are not
// glyphs: a code of 300, a negative code and a line of seven fields.
inline const char* const kFixtureFont = "// fixture\r\n"
                                        "*File Fixture.bmp\r\n"
                                        "*MargenX 1\r\n"
                                        "*MargenY 3\r\n"
                                        "*Chars\r\n"
                                        "*G 65,0,0,5,7,0,6\r\n"
                                        "*G 66,8,0,4,9,7,7\r\n"
                                        "*G 32,16,0,3,1,16,0\r\n"
                                        "*G 103,20,0,4,9,20,6\r\n"
                                        "*G 300,0,0,1,1,0,0\r\n"
                                        "*G -5,0,0,1,1,0,0\r\n"
                                        "*G 67,0,0,1,1,0\r\n";

// A marked picture of two glyphs for "AB" (format 0): cells of 4, rows of 4; the first glyph's
// end marker sits one short of its cell and moves right to take its shadow column.
inline TDecodedImage FixtureMarkedPicture()
{
    TDecodedImage picture = Solid(16, 5, 0);
    auto at = [&](uint32_t x, uint32_t y) -> uint32_t& { return picture.pixels[y * 16 + x]; };
    at(0, 0) = 0xFF00FF00u;
    at(2, 0) = 0xFFFF0000u;
    at(6, 0) = 0xFF00FF00u;
    at(9, 0) = 0xFFFF0000u;
    for (uint32_t y = 1; y < 5; ++y)
    {
        for (uint32_t x = 0; x < 3; ++x)
            at(x, y) = 0xFFFFFFFFu;
        for (uint32_t x = 6; x < 10; ++x)
            at(x, y) = 0xFFFFFFFFu;
    }
    return picture;
}

inline const char* const kFixtureMarkedFont = "*File Marked.bmp\r\n*Altura 4\r\n*Anchura 4\r\n*MargenY 1\r\n"
                                              "*AnchuraTextura 16\r\n*AlturaTextura 8\r\n*Chars AB\r\n";

// Writes a picture as a 24-bit BMP and its alpha as the _Mask.bmp beside it.
inline void WriteBmpWithMask(const std::string& path, const TDecodedImage& picture)
{
    TDecodedImage mask = picture;
    for (uint32_t& p : mask.pixels)
        p = 0xFF000000u | (p >> 24) * 0x010101u;
    WriteBytes(path, EncodeBmp24(picture));
    WriteBytes(path.substr(0, path.size() - 4) + "_Mask.bmp", EncodeBmp24(mask));
}

// Every font file of the font table in the working folder: the marked fixture for format 0,
// the rectangle fixture for the others.
inline void WriteFixtureFonts()
{
    const std::string folder = kFontFolder;
    WriteBytes(folder + "Fixture.bmp", EncodeBmp24(Solid(32, 16, 0xFFFFFFFFu)));
    WriteBmpWithMask(folder + "Marked.bmp", FixtureMarkedPicture());
    for (const TFontTableRow& row : kFontTable)
        WriteText(folder + row.file, row.format == 0 ? kFixtureMarkedFont : kFixtureFont);
}

// The game's effect files copied from the source tree into DATA/SHADERS/ of the working folder:
// the graphics manager loads them when it starts.
inline void WriteGameShaders()
{
    const std::filesystem::path source = std::filesystem::path(TestSupport::SourceDir()) / "Data/DATA/SHADERS";
    for (const auto& entry : std::filesystem::directory_iterator(source))
        WriteText("DATA/SHADERS/" + entry.path().filename().string(), TestSupport::ReadFile(entry.path().string()));
}

// A texture-block list of the PINKY block alone.
inline const char* const kPinkyOnlyBlocks =
    "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS "
    ".FORMAT A8R8G8B8 .TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } ]";

// Everything a graphics manager loads when it starts, in the working folder: the PINKY block
// alone, every cursor, the fixture fonts and the game's effects (the PINKY pictures are the
// caller's). A test may write any of them over afterwards.
inline void WriteGraphicsMgrData()
{
    WriteText("DATA/GRAPHICS/TexBlocks.dtb", kPinkyOnlyBlocks);
    WriteText("DATA/INTERFACE/Cursors.DTB", CursorSetText());
    WriteFixtureFonts();
    WriteGameShaders();
}

// The magenta and black checker of the placeholders, in 4-texel squares.
inline TDecodedImage Checker(uint32_t side)
{
    TDecodedImage image = Solid(side, side, 0);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            image.pixels[size_t{y} * side + x] = ((x / 4 + y / 4) % 2) ? 0xFF000000u : 0xFFFF00FFu;
    return image;
}

// A temporary working folder with 8 x 8 PINKY pictures; device failures are recorded.
class CDataFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Failures().clear();
        SetDeviceFailureHandler(RecordFailure);
        Platform::SetHeadless(true);
        m_cwd = std::make_unique<TestSupport::CScopedWorkingFolder>(m_folder.Path());
        WriteBytes("DATA/GRAPHICS/PINKY.BMP", EncodeBmp24(Checker(8)));
        WriteBytes("DATA/GRAPHICS/PINKY.dds", EncodeDdsWithMips(Checker(8), Platform::ETextureFormat::DXT1, 0));
    }
    void TearDown() override
    {
        m_cwd.reset();
        SetDeviceFailureHandler(nullptr);
    }

    TestSupport::CTempFolder m_folder;
    std::unique_ptr<TestSupport::CScopedWorkingFolder> m_cwd;
};

// The same with a windowed device of kWidth x kHeight.
class CDeviceTest : public CDataFolderTest
{
protected:
    static constexpr int kWidth = 64, kHeight = 48;

    void SetUp() override
    {
        CDataFolderTest::SetUp();
        std::string error;
        m_window = Platform::CreateRenderTestWindow(kWidth, kHeight, &error);
        ASSERT_NE(m_window, nullptr) << error;
        m_device = OpenTestDevice(m_window, kWidth, kHeight);
        ASSERT_NE(m_device, nullptr);
    }

    void TearDown() override
    {
        m_device.reset();
        Platform::DestroyRenderTestWindow(m_window);
        CDataFolderTest::TearDown();
    }

    // The frame shown by the last EndFrame, top row first.
    std::vector<uint32_t> Shown()
    {
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_device->Render()->ReadLastPresentedFrame(w, h, pixels));
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y) * kWidth + x]; }

    void* m_window = nullptr;
    std::unique_ptr<CDevice3D> m_device;
};
// A started graphics manager on the device, the program's one (g_pGraphicsMgr) while it lives.
class CGraphicsMgrTest : public CDeviceTest
{
protected:
    void SetUp() override
    {
        CDeviceTest::SetUp();
        WriteGraphicsMgrData();
        m_graphics = std::make_unique<CGraphicsMgr>(*m_device);
        ASSERT_EQ(m_graphics->Init(TTexBlockOptions{}), 0);
        g_pGraphicsMgr = m_graphics.get();
    }
    void TearDown() override
    {
        g_pGraphicsMgr = nullptr;
        m_graphics.reset();
        CDeviceTest::TearDown();
    }

    std::unique_ptr<CGraphicsMgr> m_graphics;
};

// The same with a draw-block manager drawing through the graphics manager on the device: the
// data of WriteGraphicsMgrData, with whatever WriteData adds or writes over.
class CDrawBlocksOnDeviceTest : public CDeviceTest
{
protected:
    void SetUp() override
    {
        CDeviceTest::SetUp();
        WriteGraphicsMgrData();
        WriteData();
        m_graphics = std::make_unique<CGraphicsMgr>(*m_device);
        ASSERT_EQ(m_graphics->Init(TTexBlockOptions{}), 0);
        m_blockDevice = std::make_unique<CDrawBlockDevice3D>(*m_graphics);
        m_mgr = std::make_unique<CDrawBlockMgr>(
            *m_blockDevice, [this](int32_t slot) -> const CFont* { return m_graphics->Font(slot); },
            m_graphics->TexBlocks());
    }
    void TearDown() override
    {
        m_mgr.reset();
        m_blockDevice.reset();
        m_graphics.reset();
        CDeviceTest::TearDown();
    }
    // Data a suite needs beyond the graphics manager's, written before it starts.
    virtual void WriteData() {}
    // One frame: the flush, the blocks drawn, and the pixels shown.
    std::vector<uint32_t> DrawFrame()
    {
        m_mgr->FlushDirty();
        m_device->BeginFrame();
        m_mgr->Render();
        m_device->EndFrame();
        return Shown();
    }

    std::unique_ptr<CGraphicsMgr> m_graphics;
    std::unique_ptr<CDrawBlockDevice3D> m_blockDevice;
    std::unique_ptr<CDrawBlockMgr> m_mgr;
};
} // namespace GraphicsTest
