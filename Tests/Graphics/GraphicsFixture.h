// Shared by the graphics suites: a working folder of its own holding small PINKY placeholders
// and any data a test writes, device failures recorded instead of ending the program, and (for
// the drawing suites) a windowed device on an off-screen window of its own.
#pragma once

#include "Base/PackFile.h"
#include "Graphics/Cursor.h"
#include "Graphics/Device3D.h"
#include "Graphics/Image.h"
#include "Graphics/ImageCodecs.h"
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

// A windowed device of width x height on `window`, without vertical sync; null when it fails.
inline std::unique_ptr<CDevice3D> OpenTestDevice(void* window, int width, int height)
{
    TDevice3DSettings settings;
    settings.width = width;
    settings.height = height;
    settings.verticalSync = false;
    auto device = std::make_unique<CDevice3D>(settings);
    if (device->Init(window) != 0 || device->ApplyWindowed() != 0)
        return nullptr;
    return device;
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
} // namespace GraphicsTest
