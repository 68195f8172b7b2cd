// The forest's draw on the real device: trees written by the window's encoding into the forest
// buffer and drawn with the "Forest" shader show the tree picture's colour where they stand, and
// nothing where no tree stands; a tree whose cell lies beyond the 64-cell repeat stands at the
// same place as one cell of the window's own.
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/ForestWindow.h"
#include "Graphics/World/TerrainHeights.h"
#include "WorldOnDeviceFixture.h"

#include <gtest/gtest.h>

namespace
{
using WorldTest::CWorldOnDeviceTest;

constexpr float kCell = 1562.5f;
constexpr uint32_t kTreeColour = 0xFF20C040u; // a bright green picture, opaque

int Channel(uint32_t argb, int shift)
{
    return static_cast<int>(argb >> shift & 0xFF);
}

bool IsTreeColour(uint32_t argb)
{
    return Channel(argb, 8) > 2 * Channel(argb, 16) && Channel(argb, 8) > Channel(argb, 0) + 20;
}

class ForestOnDevice : public CWorldOnDeviceTest
{
protected:
    void SetUp() override
    {
        CWorldOnDeviceTest::SetUp();
        TImage picture;
        picture.width = picture.height = 16;
        picture.pixels.assign(16 * 16, kTreeColour);
        ASSERT_EQ(m_device->CreateTextureFromImage(picture, &m_trees.texture), 0);
        // Looking north, level with the trees' middle, from a little south of cell (64, 0).
        m_graphics->Camera()->SetFromVectors({64.5f * kCell, -600.0f, 120.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                             {0.0f, 0.0f, 1.0f});
    }
    void TearDown() override
    {
        m_trees.Release(m_device.get());
        CWorldOnDeviceTest::TearDown();
    }

    // One tree in the middle of cell (column, row), drawn with the window's corner at (corner, 0).
    std::vector<uint32_t> DrawTree(int32_t column, int32_t cornerColumn)
    {
        std::unique_ptr<CGRWBuffer> buffer = m_worldDevice->CreateForestBuffer(3);
        const TForestTree tree{EncodeForestCoord(0.5f * kCell, kCell),
                               EncodeForestCoord(0.0f, kCell),
                               TerrainMetresToCode(0.0f),
                               100,
                               100,
                               120,
                               0,
                               0,
                               0};
        TForestVertex vertices[3];
        EncodeForestTree(tree, column, 0, vertices);
        m_worldDevice->WriteForestVertices(*buffer, 0, vertices, 3);
        TForestDrawSetup setup;
        setup.technique = TECH_DEFAULT;
        setup.trees = &m_trees;
        for (float* rect : setup.treeRects)
        {
            rect[2] = 1.0f;
            rect[3] = 1.0f;
        }
        ForestWindowOrigin(0.0f, 0.0f, kCell, cornerColumn, 0, setup.window);
        setup.vertices = 3;
        EXPECT_EQ(m_device->BeginFrame(), 0);
        // Daylight: the frame's start set the scene's light, this one replaces it.
        TShaderScene& scene = m_graphics->Shaders()->scene;
        for (int k = 0; k < 3; ++k)
        {
            scene.sunColour[k] = 0.8f;
            scene.ambientColour[k] = 0.5f;
        }
        m_worldDevice->DrawForest(*buffer, setup);
        m_device->EndFrame();
        EXPECT_TRUE(GraphicsTest::Failures().empty());
        return Shown();
    }

    TTexBlock m_trees;
};

TEST_F(ForestOnDevice, ATreeShowsItsPictureWhereItStandsAndNothingElsewhere)
{
    const std::vector<uint32_t> shown = DrawTree(64, 48);
    EXPECT_TRUE(IsTreeColour(At(shown, kWidth / 2, kHeight / 2))) << std::hex << At(shown, kWidth / 2, kHeight / 2);
    EXPECT_FALSE(IsTreeColour(At(shown, 10, 10))) << "no tree in the corner of the view";
    EXPECT_FALSE(IsTreeColour(At(shown, kWidth - 10, kHeight / 2)));

    // The same tree written for cell 0 of the repeat (64 mod 64) with a window at column 0 stands
    // 64 cells west, out of view.
    const std::vector<uint32_t> away = DrawTree(64, 0);
    EXPECT_FALSE(IsTreeColour(At(away, kWidth / 2, kHeight / 2))) << std::hex << At(away, kWidth / 2, kHeight / 2);
}
} // namespace
