// The world device's terrain draws on the real device: a patch of four 8-byte terrain records,
// its texture tile read from a DDS file, drawn with the complex technique under an overhead sun;
// the read-back shows the tile's colour lit, and a lower sun darkens it.
#include "Graphics/Shader.h"
#include "Graphics/World/TerrainHeights.h"
#include "Graphics/World/TerrainMesh.h"
#include "WorldOnDeviceFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using WorldTest::CWorldOnDeviceTest;

constexpr uint32_t kTileColour = 0xFF3070C0u; // a blue tile

class TerrainOnDevice : public CWorldOnDeviceTest
{
protected:
    void SetUp() override
    {
        CWorldOnDeviceTest::SetUp();
        GraphicsTest::WriteBytes(
            "DATA/GRAPHICS/TERRAIN/Terrain_0_00_00.dds",
            EncodeDdsWithMips(GraphicsTest::Solid(64, 64, kTileColour), Platform::ETextureFormat::A8R8G8B8, 0));
        // Straight down at the middle of a 2,000-unit square patch.
        m_graphics->Camera()->SetFromVectors({1000.0f, 1000.0f, 3000.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                                             {0.0f, 1.0f, 0.0f});
    }

    // The patch drawn with the sun at `sunZ` (its direction's downward part); the middle pixel.
    uint32_t DrawPatch(float sunZ)
    {
        const TVec3 up{0.0f, 0.0f, 1.0f};
        const uint16_t ground = TerrainMetresToCode(0.0f);
        const TTerrainVertex vertices[4] = {
            TTerrainVertex::Make(0, 0, up, ground), TTerrainVertex::Make(1, 0, up, ground),
            TTerrainVertex::Make(1, 1, up, ground), TTerrainVertex::Make(0, 1, up, ground)};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        std::unique_ptr<CGRWBuffer> buffers = m_worldDevice->CreateTerrainBuffers(vertices, 4, indices, 6);
        std::unique_ptr<CGRWBuffer> tile =
            m_worldDevice->LoadTerrainTexture("DATA/GRAPHICS/TERRAIN/Terrain_0_00_00.dds");
        EXPECT_EQ(m_device->BeginFrame(), 0);
        // The frame's start sets the scene's light; this patch's sun replaces it.
        TShaderScene& scene = m_graphics->Shaders()->scene;
        const float side = std::sqrt(std::max(0.0f, 1.0f - sunZ * sunZ));
        scene.sunDirection = {side, 0.0f, -sunZ};
        for (int k = 0; k < 3; ++k)
        {
            scene.sunColour[k] = 0.8f;
            scene.ambientColour[k] = 0.2f;
        }
        scene.weather = 4; // clear
        TTerrainPassSetup setup;
        setup.technique = TECH_COMPLEX_TERRAIN;
        setup.vertWorldDist = 2000.0f;
        setup.vertTexDist = 0.5f;
        m_worldDevice->BeginTerrain(*buffers, setup);
        m_worldDevice->SetTerrainTile(*tile);
        m_worldDevice->DrawTerrainRun(0, 4, 0, 2);
        m_worldDevice->EndTerrain();
        m_device->EndFrame();
        EXPECT_TRUE(GraphicsTest::Failures().empty());
        return At(Shown(), kWidth / 2, kHeight / 2);
    }
};

int Channel(uint32_t argb, int shift)
{
    return static_cast<int>(argb >> shift & 0xFF);
}

TEST_F(TerrainOnDevice, APatchShowsItsTileLitByTheSun)
{
    const uint32_t high = DrawPatch(1.0f);
    EXPECT_GT(Channel(high, 0), Channel(high, 8)) << std::hex << high << ": the tile's blue";
    EXPECT_GT(Channel(high, 8), Channel(high, 16)) << std::hex << high;
    EXPECT_GT(Channel(high, 0), 0x90) << std::hex << high << ": lit by the overhead sun";
    const uint32_t low = DrawPatch(0.2f);
    EXPECT_LT(Channel(low, 0) + 20, Channel(high, 0)) << std::hex << low << " under a low sun";
}
} // namespace
