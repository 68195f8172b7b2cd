// The visuals' own device buffers on the program's world device: an area, a ribbon and a
// debug-draw object make their buffers on their first draw and none in the frames after, keep
// them across a device reset, refill them in place when they change, and make new ones only when
// they outgrow them; the immediate traces reuse one growing buffer.
#include "DevTools/DebugObjects.h"
#include "Graphics/Visual/ArrowRibbon.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GWATraces3D.h"
#include "WorldOnDeviceFixture.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Platform;

namespace
{
class KeptMeshesOnDevice : public WorldTest::CWorldOnDeviceTest
{
protected:
    // Buffers the device made while `draw` drew one frame, and the frame's pixels.
    template <typename TDraw> uint64_t BuffersMadeBy(TDraw draw, std::vector<uint32_t>& pixels)
    {
        const uint64_t before = m_device->BuffersMade();
        m_device->BeginFrame();
        draw();
        m_device->EndFrame();
        pixels = Shown();
        return m_device->BuffersMade() - before;
    }

    // Loses the device and resets it, as a minimised window does.
    void ResetDevice()
    {
        m_device->BeginFrame();
        m_device->Render()->ForceDeviceLost();
        m_device->EndFrame();
        ASSERT_TRUE(m_device->IsDeviceLost());
        m_device->PollLostDevice();
        ASSERT_FALSE(m_device->IsDeviceLost());
    }

    // Begins a frame in which clip space is world space and the arrow shader's zoom is 1.
    void BeginClipSpaceFrame()
    {
        ASSERT_EQ(m_device->BeginFrame(), 0);
        m_device->Render()->SetTransform(ETransform::View, TRenderMatrix::Identity());
        m_device->Render()->SetTransform(ETransform::Projection, TRenderMatrix::Identity());
        m_graphics->Shaders()->scene.zoomScale = 1.0f;
    }

    static uint32_t Red(uint32_t argb) { return (argb >> 16) & 0xFFu; }
    // Pixels of a frame in the debug objects' pure red.
    static size_t RedPixels(const std::vector<uint32_t>& pixels)
    {
        return static_cast<size_t>(std::count_if(
            pixels.begin(), pixels.end(), [](uint32_t p) { return Red(p) > 200 && Green(p) < 40 && Blue(p) < 40; }));
    }
    static uint32_t Green(uint32_t argb) { return (argb >> 8) & 0xFFu; }
    static uint32_t Blue(uint32_t argb) { return argb & 0xFFu; }
};

// A ribbon along the screen's middle row from x = -0.8 with `steps` pairs, its head at 0.2 .. 0.8.
void LayKeptRibbon(CArrowRibbon& ribbon, uint32_t steps)
{
    ribbon.Resize(steps);
    for (uint32_t i = 0; i < steps; ++i)
        ribbon.SetPair(i, {-0.8f + 0.9f * static_cast<float>(i) / static_cast<float>(steps), 0.0f, 0.5f}, {0.0f, 1.0f});
    ribbon.SetHead({0.2f, 0.0f}, {0.0f, 1.0f}, {0.8f, 0.0f}, 0xFFAAAAAAu, EArrowTip::OwnGround);
}
} // namespace

TEST_F(KeptMeshesOnDevice, AnAreaAndATraceObjectMakeTheirBuffersOnceAndKeepThemAcrossAReset)
{
    int result = -1;
    CVI_Area* area = m_world->CreateArea(0xFF00FF00u, 400.0f, TVec2{0, 0}, &result);
    area->SetCurrentRadius(400.0f);
    // A red triangle on the ground beyond the area, over the upper part of the screen.
    std::unique_ptr<TSDO> object = MakeSDO(SDO_3DTRIS);
    object->AddTriangle({-3000, 600, 0}, {3000, 600, 0}, {0, 3000, 0}, 0xFFFF0000u);
    CSDOWorldDevice objects(*m_worldDevice);
    const auto draw = [&]
    {
        area->PrepareRender();
        object->Draw(objects);
    };

    std::vector<uint32_t> pixels;
    EXPECT_EQ(BuffersMadeBy(draw, pixels), 3u) << "the area's vertices and indices, the object's vertices";
    const uint32_t middle = At(pixels, kWidth / 2, kHeight / 2);
    const size_t red = RedPixels(pixels);
    EXPECT_GT(Green(middle), 200u);
    EXPECT_GT(red, 100u);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(BuffersMadeBy(draw, pixels), 0u) << "steady frame " << frame;

    ResetDevice();
    EXPECT_EQ(BuffersMadeBy(draw, pixels), 0u) << "after the reset";
    EXPECT_EQ(At(pixels, kWidth / 2, kHeight / 2), middle) << "the area after the reset";
    EXPECT_EQ(RedPixels(pixels), red) << "the object after the reset";

    // Moved away, the area's vertices go into the buffers it has: the middle shows the ground.
    // The object, cleared and given a smaller triangle, refills its buffer too.
    area->SetPosition2D(TVec2{100000.0f, 0.0f});
    object->Clear();
    object->AddTriangle({-300, 600, 0}, {300, 600, 0}, {0, 3000, 0}, 0xFFFF0000u);
    EXPECT_EQ(BuffersMadeBy(draw, pixels), 0u) << "the moved area and the smaller object";
    EXPECT_LT(Green(At(pixels, kWidth / 2, kHeight / 2)), 40u);
    EXPECT_GT(RedPixels(pixels), 0u);
    EXPECT_LT(RedPixels(pixels), red);
    EXPECT_EQ(object->Builds(), 2u);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(KeptMeshesOnDevice, ARibbonRefillsItsBuffersInPlaceAndMakesNewOnesOnlyWhenItOutgrowsThem)
{
    CArrowRibbon ribbon;
    LayKeptRibbon(ribbon, 4);
    const struct
    {
        const char* what;
        uint32_t steps; // 0: the ribbon stays as it is
        uint64_t made;
    } frames[] = {
        {"the first draw", 0, 2}, {"a steady draw", 0, 0}, {"a shorter ribbon", 1, 0},
        {"as long again", 4, 0},  {"a longer one", 9, 2},
    };
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.what);
        if (f.steps != 0)
            LayKeptRibbon(ribbon, f.steps);
        const uint64_t before = m_device->BuffersMade();
        BeginClipSpaceFrame();
        ribbon.Draw(*m_worldDevice, 0, 0.2f, 0xFFFF0000u);
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_device->Render()->ReadRenderTarget(w, h, pixels), ERenderResult::Ok);
        m_device->EndFrame();
        EXPECT_EQ(m_device->BuffersMade() - before, f.made);
        // The body at the left, whatever its steps, and past the tip the clear colour.
        const uint32_t body = At(pixels, 16, kHeight / 2);
        EXPECT_GT(Red(body), 150u);
        EXPECT_LT(Blue(body), 40u);
        EXPECT_EQ(At(pixels, 62, kHeight / 2), m_device->ClearColor());
    }
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(KeptMeshesOnDevice, ImmediateTracesReuseOneBufferThatGrowsWhenADrawNeedsMore)
{
    const TVec3 quad[6] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, 1, 0.5f}, {-1, 1, 0.5f}};
    const uint32_t blue[2] = {0xFF0000FFu, 0xFF0000FFu};
    std::vector<TVec3> many(300, TVec3{2, 2, 0.5f});
    std::vector<uint32_t> manyColours(100, 0xFFFFFFFFu);
    const struct
    {
        const char* what;
        bool many;
        uint64_t made;
    } frames[] = {{"the first draw", false, 1},
                  {"the same again", false, 0},
                  {"a larger draw", true, 1},
                  {"a small one after it", false, 0}};
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.what);
        const uint64_t before = m_device->BuffersMade();
        BeginClipSpaceFrame();
        if (f.many)
            m_worldDevice->DrawTriangles3D(100, many.data(), manyColours.data());
        m_worldDevice->DrawTriangles3D(2, quad, blue);
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_device->Render()->ReadRenderTarget(w, h, pixels), ERenderResult::Ok);
        m_device->EndFrame();
        EXPECT_EQ(m_device->BuffersMade() - before, f.made);
        EXPECT_EQ(At(pixels, kWidth / 2, kHeight / 2), 0xFF0000FFu);
    }
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}
