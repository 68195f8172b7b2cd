// The ground marks with a started graphics manager: decal pictures shared through its texture
// list and kept in saved records, and the program's world device drawing areas, decals and map
// overlays in real pixels.
#include "Base/ByteBuffer.h"
#include "Base/FrameClock.h"
#include "Base/RecordStream.h"
#include "Base/Setup.h"
#include "Graphics/Image.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/TextureRef.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_DecalsCluster.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/WorldClock.h"
#include "WorldOnDeviceFixture.h"

#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr const char* kZonePath = "DATA/GRAPHICS/DECALS/Zone.dds";

class MarksOnDevice : public WorldTest::CWorldOnDeviceTest
{
protected:
    void SetUp() override
    {
        CWorldOnDeviceTest::SetUp();
        GraphicsTest::WriteBytes(kZonePath, EncodeDdsWithMips(GraphicsTest::Solid(8, 8, 0xFFFFFFFFu),
                                                              Platform::ETextureFormat::A8R8G8B8, 0));
    }

    // One frame of `draw`; the pixel at the middle of the screen.
    template <typename TDraw> uint32_t MiddlePixelOf(TDraw draw)
    {
        m_device->BeginFrame();
        draw();
        m_device->EndFrame();
        return At(Shown(), kWidth / 2, kHeight / 2);
    }
};

uint32_t Red(uint32_t pixel)
{
    return (pixel >> 16) & 0xFF;
}
uint32_t Green(uint32_t pixel)
{
    return (pixel >> 8) & 0xFF;
}
} // namespace

TEST_F(MarksOnDevice, AnAreasPictureIsSharedAndItsRecordTakesItBack)
{
    TAreaDesc desc;
    desc.texture = "Zone.dds";
    CVI_Area* written = m_world->CreateAreaAt(desc);
    CTexture* zone = written->Texture();
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->path.has_value());
    EXPECT_EQ(*zone->path, kZonePath);
    EXPECT_EQ(zone->kind, TEXKIND_FILE);
    EXPECT_NE(zone->texture, nullptr);
    CVI_Area* second = m_world->CreateAreaAt(desc);
    EXPECT_EQ(second->Texture(), zone);
    EXPECT_EQ(zone->refCount, 2);

    CByteBuffer bytes;
    CBufferRecordStream out(bytes, false);
    written->Save(out);
    CBufferRecordStream peek(bytes, true);
    peek.ReadU32();
    std::string name;
    ASSERT_TRUE(peek.ReadString(name, kMaxTextureRefName));
    EXPECT_EQ(name, kZonePath);
    EXPECT_EQ(peek.ReadU32(), static_cast<uint32_t>(TEXKIND_FILE));

    // A reader holding no picture takes a counted hold on the loaded one.
    bytes.SetReadPosition(0);
    CVI_Area read;
    CBufferRecordStream in(bytes, true);
    read.Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(read.Texture(), zone);
    EXPECT_EQ(zone->refCount, 3);

    // A reader holding the picture lets it go before it takes it again; one without a picture
    // in the record lets it go for good.
    bytes.SetReadPosition(0);
    CBufferRecordStream again(bytes, true);
    read.Load(again);
    EXPECT_EQ(zone->refCount, 3);
    CVI_Area bare;
    CByteBuffer none;
    CBufferRecordStream noneOut(none, false);
    bare.Save(noneOut);
    CBufferRecordStream noneIn(none, true);
    read.Load(noneIn);
    EXPECT_EQ(read.Texture(), nullptr);
    EXPECT_EQ(zone->refCount, 2);

    written->SetTexture(nullptr);
    second->SetTexture(nullptr);
    EXPECT_EQ(m_graphics->Textures()->FindTexture(kZonePath), nullptr);
}

TEST_F(MarksOnDevice, AnAreaIsDrawnOnTheGroundInItsColour)
{
    int result = -1;
    CVI_Area* area = m_world->CreateArea(0xFF00FF00u, 400.0f, TVec2{0, 0}, &result);
    area->SetCurrentRadius(400.0f);
    const uint32_t before = MiddlePixelOf([] {});
    const uint32_t drawn = MiddlePixelOf([&] { area->PrepareRender(); });
    EXPECT_LT(Green(before), 40u);
    EXPECT_GT(Green(drawn), 200u);
    EXPECT_LT(Red(drawn), 40u);
    // Half faded: half the green over the clear colour.
    area->fade.value = 0.5f;
    const uint32_t faded = MiddlePixelOf([&] { area->PrepareRender(); });
    EXPECT_NEAR(static_cast<int>(Green(faded)), 127 + 0x0B / 2, 6);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(MarksOnDevice, DecalsShowTheirAgeOnTheBattlesClockWhateverTheProgramsClockSays)
{
    // The program has run 500 s, the battle 10 s of them.
    g_frameClock.totalSeconds = 500.0f;
    g_worldClock.realSeconds = 0.0f;
    CVI_DecalsCluster* cluster = m_world->CreateDecalsCluster(0, 0);
    TDecalRecord decal;
    decal.corners[0] = {-300, -300, 0};
    decal.corners[1] = {300, -300, 0};
    decal.corners[2] = {300, 300, 0};
    decal.corners[3] = {-300, 300, 0};
    decal.birthTime = 2.0f;
    decal.lifetime = 100.0f;
    cluster->AddDecal(decal);
    CTexture* white = m_graphics->Textures()->LoadTexture("DATA/GRAPHICS/DECALS/", "Zone.dds", TEXKIND_FILE);
    auto drawDecals = [&]
    {
        m_device->SetTexture(0, white->texture);
        cluster->Draw();
    };

    struct TCase
    {
        float battleSeconds;
        bool resetBefore; // a reset releases the buffer: the draw makes it again with the live decals
        bool shown;
    };
    const TCase cases[] = {
        {1.0f, false, false}, {10.0f, false, true}, {95.0f, false, true}, {50.0f, true, true}, {103.0f, false, false},
    };
    for (const TCase& c : cases)
    {
        if (c.resetBefore)
            ASSERT_EQ(m_device->ApplyWindowed(), 0);
        g_worldClock.realSeconds = c.battleSeconds;
        const uint32_t pixel = MiddlePixelOf(drawDecals);
        EXPECT_EQ(Red(pixel) > 200u, c.shown) << c.battleSeconds << ": " << std::hex << pixel;
    }
    m_graphics->Textures()->ReleaseTexture(white);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(MarksOnDevice, AnOverlayPictureIsUploadedAndDrawnPointSampledOverItsRectangle)
{
    // Two texels, red west and green east, over a rectangle around the ground point the middle of
    // the screen shows at height 850: linear filtering would blend them across the middle.
    TTexEntry* picture = m_graphics->TexBlocks()->CreateDynamicBlock("Suplies Texture", 2, 1);
    picture->image->pixels = {0xFFFF0000u, 0xFF00FF00u};
    const TRectF rect{-400.0f, -1200.0f, 800.0f, 700.0f};
    m_device->BeginFrame();
    m_worldDevice->DrawOverlayQuad(*picture, rect, 850.0f);
    m_device->EndFrame();
    // Either side of the middle a pure texel, one of each: no blend between them.
    const std::vector<uint32_t> frame = Shown();
    const uint32_t left = At(frame, kWidth / 2 - 3, kHeight / 2), right = At(frame, kWidth / 2 + 3, kHeight / 2);
    for (const uint32_t pixel : {left, right})
        EXPECT_TRUE(pixel == 0xFFFF0000u || pixel == 0xFF00FF00u) << std::hex << pixel;
    EXPECT_NE(left, right);
    // Depth writes and linear filtering are back for the draws that follow.
    const Platform::CRenderDevice* render = m_device->Render();
    EXPECT_EQ(render->GetRenderState(Platform::ERenderState::ZWriteEnable), 1u);
    EXPECT_EQ(render->GetSamplerState(0, Platform::ESamplerState::MagFilter), Platform::kFilterLinear);
    EXPECT_NE(picture->block->texture, nullptr);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}
