// World sprites drawn by the program's world device in real pixels: a sprite without a tint draws
// its picture as it is (white stays white), a tint multiplies the picture by the tint's colour
// (half grey halves it, a tint above 1 brightens it) and the supply gauge's brightness of 1
// changes nothing.
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "WorldOnDeviceFixture.h"

#include <cstdlib>
#include <string>

namespace
{
class SpriteColoursOnDevice : public WorldTest::CWorldOnDeviceTest
{
protected:
    // A block `block` of one picture "PICTURE", one texel of `argb`.
    void MakePicture(const char* block, uint32_t argb)
    {
        TTexEntry* picture = m_graphics->TexBlocks()->CreateDynamicBlock(block, 1, 1);
        ASSERT_NE(picture, nullptr);
        picture->name = MakeNameKey("PICTURE");
        picture->image->pixels = {argb};
        ASSERT_EQ(picture->block->UploadImage(*m_device), 0);
    }

    // A sprite of the block's picture, its foot under the point the camera looks at, large enough
    // to fill the middle of the screen.
    CVI_Sprite2D* SpriteOf(const char* block)
    {
        TAspect aspect;
        aspect.sizeWorld[0] = aspect.sizeWorld[1] = 6000.0f;
        aspect.hasSizeWorld = 1;
        int result = -1;
        CVI_Sprite2D* sprite = m_world->CreateSprite2D(aspect, block, "PICTURE", &result);
        EXPECT_EQ(result, 0);
        sprite->SetPosition({0.0f, 0.0f, -500.0f});
        return sprite;
    }

    // The middle pixel of a frame that draws `sprite` alone.
    uint32_t MiddleOf(CVI_Sprite2D& sprite)
    {
        EXPECT_EQ(m_device->BeginFrame(), 0);
        m_graphics->UpdateShaderScene();
        sprite.PrepareRender();
        EXPECT_NE(sprite.drawBlock, nullptr);
        if (sprite.drawBlock)
            sprite.drawBlock->Draw(*m_worldDevice);
        m_device->EndFrame();
        const int32_t* rect = sprite.GetScreenRect();
        EXPECT_TRUE(rect[0] < kWidth / 2 && rect[2] > kWidth / 2 && rect[1] < kHeight / 2 && rect[3] > kHeight / 2)
            << "the sprite covers the middle: " << rect[0] << " " << rect[1] << " " << rect[2] << " " << rect[3];
        return At(Shown(), kWidth / 2, kHeight / 2) & 0xFFFFFFu;
    }

    // Each channel of `shown` within 3 of `expected`'s.
    static void ExpectColour(uint32_t shown, uint32_t expected, const char* what)
    {
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>(shown >> shift & 0xFFu), static_cast<int>(expected >> shift & 0xFFu), 3)
                << what << ": " << std::hex << shown;
    }
};

TEST_F(SpriteColoursOnDevice, ANeutralSpriteDrawsItsPictureAsItIsAndATintMultipliesIt)
{
    struct TCase
    {
        const char* what;
        uint32_t picture;
        bool tinted;
        float tint[3];
        uint32_t expected;
    };
    const TCase cases[] = {
        {"white, untinted", 0xFFFFFFFFu, false, {}, 0xFFFFFFu},
        {"the flags' snow white, untinted", 0xFFECEEF0u, false, {}, 0xECEEF0u},
        {"the flags' dark blue, untinted", 0xFF243E78u, false, {}, 0x243E78u},
        {"white under a tint of half grey", 0xFFFFFFFFu, true, {0.5f, 0.5f, 0.5f}, 0x808080u},
        {"white under a pale blue tint", 0xFFFFFFFFu, true, {150.0f / 255.0f, 150.0f / 255.0f, 1.0f}, 0x9696FFu},
        {"grey brightened by a tint above 1", 0xFF646464u, true, {1.8f, 1.8f, 1.0f}, 0xB4B464u},
    };
    int32_t n = 0;
    for (const TCase& c : cases)
    {
        const std::string block = "SPRITE_COLOUR_" + std::to_string(n++);
        MakePicture(block.c_str(), c.picture);
        CVI_Sprite2D* sprite = SpriteOf(block.c_str());
        ASSERT_NE(sprite, nullptr) << c.what;
        if (c.tinted)
        {
            sprite->tint[0] = c.tint[0];
            sprite->tint[1] = c.tint[1];
            sprite->tint[2] = c.tint[2];
            sprite->tint[3] = 1.0f;
            sprite->tintOn = 1;
        }
        ExpectColour(MiddleOf(*sprite), c.expected, c.what);
    }
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(SpriteColoursOnDevice, TheGaugesBrightnessOfOneLeavesThePictureAsItIs)
{
    MakePicture("SPRITE_GAUGE", 0xFFFFFFFFu);
    CVI_Sprite2D* sprite = SpriteOf("SPRITE_GAUGE");
    ASSERT_NE(sprite, nullptr);
    // A full gauge: the whole picture, at the brightness the supply icons use.
    sprite->SetGauge(2.0f, 2.0f, 0.0f, 1.0f);
    ExpectColour(MiddleOf(*sprite), 0xFFFFFFu, "white under a full gauge");
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}
} // namespace
