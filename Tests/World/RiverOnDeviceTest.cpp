// A river drawn by the world device on the real device over flat snow-covered ground: the
// read-back shows dark winter water where the river runs and the snow beside it.
#include "Graphics/World/River.h"
#include "WorldOnDeviceFixture.h"

#include <gtest/gtest.h>

namespace
{
using WorldTest::CWorldOnDeviceTest;

constexpr uint32_t kSnow = 0xFFE8ECF0u;
constexpr uint32_t kWaterPicture = 0xFF203848u;

int Channel(uint32_t argb, int shift)
{
    return static_cast<int>(argb >> shift & 0xFF);
}

class RiverOnDevice : public CWorldOnDeviceTest
{
protected:
    // A river 300 wide along x through the origin, drawn over the snow; the frame shown.
    std::vector<uint32_t> DrawOverSnow(int32_t textureNumber)
    {
        TRiverRecord record;
        record.texture = static_cast<uint32_t>(textureNumber);
        for (int j = -4; j <= 4; ++j)
        {
            record.banks.push_back({500.0f * static_cast<float>(j), 150.0f});
            record.banks.push_back({500.0f * static_cast<float>(j), -150.0f});
        }
        TRiver river;
        EXPECT_EQ(river.Read(record, 0, {}), 0);
        river.Prepare(*m_worldDevice);
        EXPECT_EQ(m_device->BeginFrame(), 0);
        m_worldDevice->DrawGroundRect({-5000.0f, -5000.0f, 10000.0f, 10000.0f}, 0.0f, kSnow);
        m_worldDevice->SetDepthWrite(false);
        m_worldDevice->SetLighting(false);
        river.Draw(*m_worldDevice, *m_graphics->Camera(), 1000);
        m_worldDevice->SetDepthWrite(true);
        m_worldDevice->SetLighting(true);
        m_device->EndFrame();
        EXPECT_TRUE(GraphicsTest::Failures().empty());
        return Shown();
    }
};

TEST_F(RiverOnDevice, TheRiverShowsDarkWaterOverTheSnow)
{
    GraphicsTest::WriteBytes("DATA/GRAPHICS/3DMODELS/River_00.bmp",
                             EncodeBmp24(GraphicsTest::Solid(16, 16, kWaterPicture)));
    const std::vector<uint32_t> frame = DrawOverSnow(0);
    const uint32_t water = At(frame, kWidth / 2, kHeight / 2);
    EXPECT_GT(Channel(water, 0), Channel(water, 16)) << std::hex << water << ": blue over red";
    EXPECT_LT(Channel(water, 16), 0x70) << std::hex << water << ": dark";
    const uint32_t snow = At(frame, kWidth / 2, 1);
    EXPECT_GT(Channel(snow, 16), 0xB0) << std::hex << snow << ": the snow beyond the river";
}
} // namespace
