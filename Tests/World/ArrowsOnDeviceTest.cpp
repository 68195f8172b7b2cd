// The order arrows drawn by the program's world device on a started graphics manager: real
// pixels of a ribbon and of the direction arrows' shared shape, the states each draw puts back,
// and the shape still drawn after a device reset.
#include "../Graphics/GraphicsFixture.h"
#include "Graphics/Visual/ArrowRibbon.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/World/GRWorldDevice3D.h"

#include <vector>

using namespace Platform;

namespace
{
class ArrowsOnDevice : public GraphicsTest::CGraphicsMgrTest
{
protected:
    // Begins a frame in which clip space is world space and the arrow shader's zoom is 1.
    void BeginClipSpaceFrame()
    {
        ASSERT_EQ(m_device->BeginFrame(), 0);
        m_device->Render()->SetTransform(ETransform::View, TRenderMatrix::Identity());
        m_device->Render()->SetTransform(ETransform::Projection, TRenderMatrix::Identity());
        m_graphics->Shaders()->scene.zoomScale = 1.0f;
    }

    std::vector<uint32_t> Drawn()
    {
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_device->Render()->ReadRenderTarget(w, h, pixels), ERenderResult::Ok);
        return pixels;
    }

    static uint32_t Red(uint32_t argb) { return (argb >> 16) & 0xFFu; }
    static uint32_t Green(uint32_t argb) { return (argb >> 8) & 0xFFu; }
    static uint32_t Blue(uint32_t argb) { return argb & 0xFFu; }
};
} // namespace

TEST_F(ArrowsOnDevice, RibbonIsDrawnInItsColourWithoutTheDepthTestWhichComesBackAfter)
{
    CGRWorldDevice3D worldDevice(*m_graphics);
    // A ribbon along the screen's middle row from x = -0.8 (one pair) to a head at 0.2 .. 0.8.
    CArrowRibbon ribbon;
    ribbon.Resize(1);
    ribbon.SetPair(0, {-0.8f, 0.0f, 0.5f}, {0.0f, 1.0f});
    ribbon.SetHead({0.2f, 0.0f}, {0.0f, 1.0f}, {0.8f, 0.0f}, 0xFFAAAAAAu, EArrowTip::OwnGround);

    BeginClipSpaceFrame();
    const uint32_t depthTest = m_device->Render()->GetRenderState(ERenderState::ZEnable);
    ASSERT_NE(depthTest, 0u);
    // The screen's left half covered in blue nearer than the ribbon: the ribbon is drawn over it.
    const TVec3 nearQuad[6] = {{-1, -1, 0.1f}, {0, -1, 0.1f}, {0, 1, 0.1f},
                               {-1, -1, 0.1f}, {0, 1, 0.1f},  {-1, 1, 0.1f}};
    const uint32_t blue[2] = {0xFF0000FFu, 0xFF0000FFu};
    worldDevice.DrawTriangles3D(2, nearQuad, blue);
    ribbon.Draw(worldDevice, 0, 0.2f, 0xFFFF0000u);
    EXPECT_EQ(m_device->Render()->GetRenderState(ERenderState::ZEnable), depthTest);
    const std::vector<uint32_t> frame = Drawn();
    m_device->EndFrame();

    const uint32_t body = At(frame, 16, kHeight / 2);
    EXPECT_GT(Red(body), 150u);
    EXPECT_LT(Green(body), 40u);
    EXPECT_LT(Blue(body), 40u);
    // Beyond the ribbon the blue quad, and past its tip the clear colour, stand.
    EXPECT_EQ(At(frame, 16, 2), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 62, 2), m_device->ClearColor());
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(ArrowsOnDevice, DirArrowShapeIsKeptAcrossAResetAndDrawnWithItsStatesPutBack)
{
    CGRWorldDevice3D worldDevice(*m_graphics);
    CVI_DirArrow::BuildSharedShape(worldDevice);
    // The unit arrow from x = -0.4 to 0.4 across the screen's middle, halfway into the depth.
    TMatrix4 world = kIdentityMatrix;
    for (int i = 0; i < 3; ++i)
        world.At(i, i) = 0.8f;
    world.At(3, 0) = -0.4f;
    world.At(3, 2) = 0.5f;

    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame == 0 ? "before the reset" : "after the reset");
        BeginClipSpaceFrame();
        const uint32_t depthWrite = m_device->Render()->GetRenderState(ERenderState::ZWriteEnable);
        worldDevice.DrawDirArrow(world, 1.0f, 0xFF00FF00u, TECH_DEFAULT);
        EXPECT_EQ(m_device->Render()->GetRenderState(ERenderState::ZWriteEnable), depthWrite);
        EXPECT_EQ(m_device->Render()->GetRenderState(ERenderState::DepthBias), 0u);
        const std::vector<uint32_t> pixels = Drawn();
        const uint32_t shaft = At(pixels, kWidth / 2 - 4, kHeight / 2);
        EXPECT_GT(Green(shaft), 150u);
        EXPECT_LT(Red(shaft), 40u);
        EXPECT_EQ(At(pixels, 2, 2), m_device->ClearColor());
        if (frame == 0)
        {
            m_device->Render()->ForceDeviceLost();
            m_device->EndFrame();
            ASSERT_TRUE(m_device->IsDeviceLost());
            m_device->PollLostDevice();
            ASSERT_FALSE(m_device->IsDeviceLost());
        }
        else
            m_device->EndFrame();
    }
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}
