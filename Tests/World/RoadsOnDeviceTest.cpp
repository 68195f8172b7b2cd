// The roads layer on the real device: a graphic world over flat ground with a short road across
// the middle of the view, drawn by the world's own update and render; the read-back shows the
// road picture's colour on the road and the snow beside it, and the plain road colour when the
// picture is missing altogether.
#include "Base/Random.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/World/GWARoads.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/GWAWeather.h"
#include "WorldOnDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
using WorldTest::CWorldOnDeviceTest;

constexpr uint32_t kRoadColour = 0xFF7A5A3Au; // a brown track

int Channel(uint32_t argb, int shift)
{
    return static_cast<int>(argb >> shift & 0xFF);
}

// Whether two colours lie within `slack` in each channel.
bool Near(uint32_t a, uint32_t b, int slack)
{
    for (const int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > slack)
            return false;
    return true;
}

class RoadsOnDevice : public CWorldOnDeviceTest
{
protected:
    // The world over a 50 km map, its roads layer holding one 49-unit road (no wobble) running
    // east across (1000, 1000), the camera straight down from 300 units above it (beyond the near
    // plane).
    void Start()
    {
        CCamera& camera = *m_graphics->Camera();
        camera.Hooks().mapRect = [](TRectF& rect)
        {
            rect = {0.0f, 0.0f, 50000.0f, 50000.0f};
            return true;
        };
        camera.BuildWorldEdgePlanes();
        ASSERT_EQ(m_world->Init(), 0);
        // A clear sky: the weather's veil and its pictures stay out of the road's picture.
        static_cast<CGWA_Weather&>(*m_world->FindAddOn(ADDON_WEATHER)).SelectEffect(WEFFECT_CLEAR);
        std::unique_ptr<CGRWorldAddOn> addOn = CreateAddOn(ADDON_ROADS);
        CGWA_Roads& roads = static_cast<CGWA_Roads&>(*addOn);
        ASSERT_EQ(roads.Init(), 0);
        m_world->AddAddOn(std::move(addOn));
        roads.ResetCells();
        CRandom random(666);
        roads.BuildMesh({{975.0f, 1000.0f, 0.0f}, {1024.0f, 1000.0f, 0.0f}}, random, nullptr);
        ASSERT_EQ(roads.BuildCellBuffers(nullptr), 0);
        camera.SetFromVectors({1000.0f, 1000.0f, 300.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    }
    // One frame of the world; what it showed.
    std::vector<uint32_t> Frame()
    {
        EXPECT_EQ(m_device->BeginFrame(), 0);
        m_world->Update();
        m_world->Render();
        m_device->EndFrame();
        EXPECT_TRUE(GraphicsTest::Failures().empty()) << ::testing::PrintToString(GraphicsTest::Failures());
        return Shown();
    }
};

TEST_F(RoadsOnDevice, ARoadOverFlatGroundShowsTheRoadPicturesColour)
{
    GraphicsTest::WriteBytes("DATA/GRAPHICS/TERRAIN/TexRoads.tga",
                             EncodeTga32(GraphicsTest::Solid(16, 16, kRoadColour), false));
    Start();
    const std::vector<uint32_t> frame = Frame();
    const uint32_t road = At(frame, kWidth / 2, kHeight / 2);
    const uint32_t beside = At(frame, kWidth / 2, 2);
    EXPECT_TRUE(Near(road, kRoadColour, 12)) << std::hex << road << ": the road's colour in the middle";
    EXPECT_TRUE(Near(beside, CGWA_Terrain::kSnowColour, 12)) << std::hex << beside << ": snow beside the road";
}

TEST_F(RoadsOnDevice, WithoutAnyPictureTheRoadShowsItsPlainColour)
{
    // No road picture and no placeholder either: the device's plain road colour stands in.
    std::filesystem::remove("DATA/GRAPHICS/PINKY.BMP");
    std::filesystem::remove("DATA/GRAPHICS/PINKY.dds");
    Start();
    // The picture's load failed and said so; the drawing must not.
    EXPECT_FALSE(GraphicsTest::Failures().empty());
    GraphicsTest::Failures().clear();
    const uint32_t road = At(Frame(), kWidth / 2, kHeight / 2);
    EXPECT_FALSE(Near(road, CGWA_Terrain::kSnowColour, 12)) << std::hex << road;
    EXPECT_FALSE(Near(road, 0xFF000000u, 12)) << std::hex << road << ": a real picture is bound, not black";
    EXPECT_GT(Channel(road, 16), Channel(road, 0)) << std::hex << road << ": a brownish grey";
}
} // namespace
