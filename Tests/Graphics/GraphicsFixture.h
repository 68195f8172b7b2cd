// Shared by the graphics suites: a working folder of its own holding small PINKY placeholders
// and any data a test writes, device failures recorded instead of ending the program, and (for
// the drawing suites) a windowed device on an off-screen window of its own.
#pragma once

#include "Graphics/Device3D.h"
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
        TDevice3DSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.verticalSync = false;
        m_device = std::make_unique<CDevice3D>(settings);
        ASSERT_EQ(m_device->Init(m_window), 0);
        ASSERT_EQ(m_device->ApplyWindowed(), 0);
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
