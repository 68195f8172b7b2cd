/*
 * Exercises the graphics manager against a real device on a small test window: shared index
 * buffers, view and picking maths, shader reloads, drawing, fonts, texture blocks, cursors and
 * render targets. Most tests use a fixture that writes default data files, let the test change
 * some of them, then start the manager and check either its state or the pixels of the last
 * presented frame. Files must be written before the start, because that is when they are read.
 * Several tests force a device reset halfway to check what is released, what is rebuilt and in
 * which order. The last test runs on the built pack instead of fixture data and is skipped when
 * there is none.
 */
#include "Graphics/GraphicsMgr.h"
#include "Base/DataFile.h"
#include "Base/FrameClock.h"
#include "Graphics/Image.h"
#include "Graphics/ShaderClasses.h"
#include "Graphics/ViewMaths.h"
#include "GraphicsFixture.h"
#include "RecordingEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using namespace Platform;

namespace
{
using GraphicsTest::Solid;
using GraphicsTest::WriteBytes;
using GraphicsTest::WriteText;

using GraphicsTest::kPinkyOnlyBlocks;

// Small vector helpers, kept here so that the expected values do not come from the maths under
// test.
TVec3 Sub(const TVec3& a, const TVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
TVec3 Cross(const TVec3& a, const TVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const TVec3& a, const TVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The vector must not have zero length, since the length is used as a divisor.
TVec3 Unit(TVec3 v)
{
    const float l = std::sqrt(Dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

// A view from `eye` toward `at` with `up` upwards on screen and, the world being right-handed
// with z up, its +x to the right when looking along +y (row vectors; camera x right, y up, z ahead).
TRenderMatrix LookAt(const TVec3& eye, const TVec3& at, const TVec3& up)
{
    // The order of the cross products fixes the handedness. From (0, -1000, 1000) toward the
    // origin with up (0, 0, 1), z is (0, 0.707, -0.707), z cross up gives x = (1, 0, 0), and x
    // cross z gives y = (0, 0.707, 0.707). The up vector must not be parallel to the view
    // direction, or the first cross product would be zero.
    const TVec3 z = Unit(Sub(at, eye)), x = Unit(Cross(z, up)), y = Cross(x, z);
    TRenderMatrix m = TRenderMatrix::Identity();
    const TVec3 axes[3] = {x, y, z};
    // Each axis fills a column because points are row vectors multiplied from the left. The last
    // row moves the eye to the camera's origin: in the example above the z entry is 1414.2, the
    // distance at which the world origin lies ahead.
    for (int c = 0; c < 3; ++c)
    {
        m.m[0][c] = axes[c].x;
        m.m[1][c] = axes[c].y;
        m.m[2][c] = axes[c].z;
        m.m[3][c] = -Dot(axes[c], eye);
    }
    return m;
}

// A started graphics manager on the test device, its blocks from the folder's definitions.
class GraphicsMgrTest : public GraphicsTest::CDeviceTest
{
protected:
    void SetUp() override
    {
        CDeviceTest::SetUp();
        // The data is written but the manager is not started, so a test can replace or delete
        // files before it calls Start.
        GraphicsTest::WriteGraphicsMgrData();
    }
    void TearDown() override
    {
        // The manager goes first because it works on the device that the base class destroys. The
        // clock and shader globals are shared by the whole program, so they return to their
        // defaults here and one test's values do not leak into the next.
        m_mgr.reset();
        g_frameClock = TFrameClock{};
        g_shaderGlobals = TShaderGlobals{};
        CDeviceTest::TearDown();
    }

    // Returns the code of Init, 0 on success. The manager is kept even when Init fails, so a test
    // can still ask it for error messages and for the parts that did load.
    int Start()
    {
        m_mgr = std::make_unique<CGraphicsMgr>(*m_device);
        return m_mgr->Init(TTexBlockOptions{});
    }

    // The camera looking down the y axis from 1000 units south of the origin, tilted to it.
    void LookAtOrigin()
    {
        TRenderMatrix projection;
        // The projection is read back from the device, so only the view changes and the manager's
        // conversions use the projection the device draws with.
        m_device->Render()->GetTransform(ETransform::Projection, projection);
        m_mgr->SetView(LookAt({0, -1000, 1000}, {0, 0, 0}, {0, 0, 1}), projection);
    }

    std::unique_ptr<CGraphicsMgr> m_mgr;
};

TEST_F(GraphicsMgrTest, TheSharedQuadIndicesGrowBy128AndNeverPast16BitVertices)
{
    CGraphicsMgr mgr(*m_device);
    struct TCase
    {
        // The cases run in order on one manager, so each starts from the capacity the previous one
        // left. Asking for 129 rounds up to 256, and asking for 100 after that keeps 256 because
        // the buffer does not shrink. Requests above 16384 succeed but stop there: 16384 quads of
        // 4 vertices are 65536 vertices, the most a 16-bit index can address.
        int32_t asked, capacity;
    } cases[] = {{1, 128}, {129, 256}, {100, 256}, {16384, 16384}, {100000, 16384}, {16385, 16384}};
    for (const TCase& c : cases)
    {
        ASSERT_EQ(mgr.ReserveScratchBuffer(c.asked), 0);
        EXPECT_EQ(mgr.SharedQuadCapacity(), c.capacity) << c.asked;
        // A quad takes 6 indices of 2 bytes, hence 12 bytes each.
        EXPECT_EQ(mgr.SharedQuadIB()->Size(), static_cast<uint32_t>(c.capacity) * 12) << c.asked;
    }
    void* bytes = nullptr;
    ASSERT_EQ(mgr.SharedQuadIB()->Lock(0, 0, kLockReadOnly, &bytes), ERenderResult::Ok);
    uint16_t last[6];
    // Quad 16383 is the last one and its first vertex is 16383 * 4 = 65532. Its two triangles use
    // corners 0, 1, 2 and 0, 2, 3, so the last index is 65535, the highest that fits in 16 bits.
    std::memcpy(last, static_cast<uint8_t*>(bytes) + (16383 * 6) * 2, sizeof last);
    mgr.SharedQuadIB()->Unlock();
    EXPECT_EQ(std::vector<uint16_t>(last, last + 6), (std::vector<uint16_t>{65532, 65533, 65534, 65532, 65534, 65535}));
}

TEST_F(GraphicsMgrTest, QuadDrawsBeyondTheIndexBufferAreSplitIntoRuns)
{
    struct TVertex
    {
        float x, y, z, rhw;
        uint32_t color;
    };
    // Two quads more than one indexed draw can reach, so a second run of two quads is needed. The
    // filler quads have all four corners on one point outside the window and leave no pixels
    // behind, so only the three placed below show.
    const uint32_t quads = kMaxSharedQuads + 2;
    std::vector<TVertex> vertices(size_t{quads} * 4, TVertex{-10, -10, 0, 1, 0});
    auto place = [&](uint32_t quad, float x0, float y0, uint32_t color)
    {
        // Positions are already in screen pixels, so a quad placed at (2, 2) covers pixels up to
        // about (12, 12), and the check at (6, 6) falls well inside it.
        const float x1 = x0 + 10, y1 = y0 + 10;
        const TVertex corners[4] = {
            {x0, y0, 0, 1, color}, {x1, y0, 0, 1, color}, {x1, y1, 0, 1, color}, {x0, y1, 0, 1, color}};
        std::copy(corners, corners + 4, &vertices[size_t{quad} * 4]);
    };
    place(0, 2, 2, 0xFFFF0000u);
    // The last quad of the first run, which catches a run that ends one quad early.
    place(kMaxSharedQuads - 1, 20, 2, 0xFF0000FFu);
    place(quads - 1, 40, 30, 0xFF00FF00u); // only reachable by a second run
    // The format must describe the struct field by field: four floats of transformed position,
    // then the 32-bit colour.
    const uint32_t format = kVfXYZRHW | kVfDiffuse;
    CRenderVertexBuffer* vb = nullptr;
    ASSERT_EQ(m_device->CreateStaticVB(&vb, quads * 4, sizeof(TVertex), format, vertices.data()), 0);
    CGraphicsMgr mgr(*m_device);
    m_device->BeginFrame();
    // With no texture bound the vertex colour reaches the pixel unchanged, which lets the checks
    // below compare exact values.
    m_device->SetTexture(0, nullptr);
    ASSERT_EQ(mgr.DrawQuads(vb, sizeof(TVertex), quads, format), 0);
    m_device->EndFrame();
    vb->Release();
    const auto frame = Shown();
    EXPECT_EQ(At(frame, 6, 6), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 24, 6), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 44, 34), 0xFF00FF00u);
    EXPECT_EQ(mgr.SharedQuadCapacity(), kMaxSharedQuads);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(GraphicsMgrTest, WorldPointsAndScreenPixelsConvertBothWays)
{
    ASSERT_EQ(Start(), 0);
    LookAtOrigin();
    int32_t x = 0, y = 0;
    ASSERT_TRUE(m_mgr->WorldToScreen({0, 0, 0}, x, y));
    // The camera looks straight at the origin, so it lands in the middle of the 64 x 48 window, at
    // (32, 24).
    EXPECT_EQ(x, kWidth / 2);
    EXPECT_EQ(y, kHeight / 2);
    // Pixels to the ground plane and back.
    struct TCase
    {
        // The centre, two opposite corners, and planes above and below the ground. Each pixel is
        // turned into a world point on the plane and projected back, so the two conversions are
        // checked against each other and no hand-computed world points are needed.
        float px, py, height;
    } cases[] = {{32, 24, 0}, {0, 0, 0}, {63, 47, 0}, {10, 40, 250}, {50, 5, -300}};
    for (const TCase& c : cases)
    {
        TVec3 world;
        ASSERT_TRUE(m_mgr->ScreenToPlane(c.px, c.py, c.height, world)) << c.px << "," << c.py;
        EXPECT_NEAR(world.z, c.height, 1e-2f);
        float sx = 0, sy = 0;
        ASSERT_TRUE(m_mgr->WorldToScreenF(world, sx, sy));
        EXPECT_NEAR(sx, c.px, 0.05f) << c.px << "," << c.py;
        EXPECT_NEAR(sy, c.py, 0.05f) << c.px << "," << c.py;
    }
    TVec3 centre;
    ASSERT_TRUE(m_mgr->ScreenToPlane(32, 24, 0, centre));
    EXPECT_NEAR(centre.x, 0.0f, 1.0f);
    EXPECT_NEAR(centre.y, 0.0f, 1.0f);
    // Right on screen is +x here, up on screen is away from the camera.
    EXPECT_TRUE(m_mgr->WorldToScreen({100, 0, 0}, x, y));
    EXPECT_GT(x, kWidth / 2);
    EXPECT_TRUE(m_mgr->WorldToScreen({0, 100, 0}, x, y));
    EXPECT_LT(y, kHeight / 2);
    // Behind the camera: false, but a pixel is still written.
    x = y = 12345;
    // From the eye at (0, -1000, 1000) this point is (0, -2000, 1000) away. Along the view
    // direction that is -1414 - 707 = -2121, well behind the camera. The 12345 set before the call
    // shows whether x was written.
    EXPECT_FALSE(m_mgr->WorldToScreen({0, -3000, 2000}, x, y));
    EXPECT_NE(x, 12345);
    // Looking at the horizon, the ray never meets the plane.
    m_mgr->SetView(LookAt({0, 0, 500}, {0, 1000, 500}, {0, 0, 1}), m_mgr->View().projection);
    TVec3 none;
    EXPECT_FALSE(m_mgr->ScreenToPlane(32, 24, 0, none));
}

TEST_F(GraphicsMgrTest, GroundPointsComeFromTheTerrainElseThePlaneAtZero)
{
    ASSERT_EQ(Start(), 0);
    LookAtOrigin();
    struct TCase
    {
        // ScreenToGround has to succeed in all three cases; what changes is which source supplies
        // the height.
        const char* what;
        bool terrain, hit;
        float z;
    } cases[] = {
        {"no terrain", false, false, 0.0f}, {"terrain misses", true, false, 0.0f}, {"terrain hit", true, true, 42.0f}};
    for (const TCase& c : cases)
    {
        m_mgr->Hooks().terrainRayTest = nullptr;
        if (c.terrain)
            m_mgr->Hooks().terrainRayTest = [&c](const TVec3& origin, const TVec3& direction, TVec3& ground)
            {
                // The ray handed to the hook starts at the camera, 1000 units south of the origin,
                // and points downward.
                EXPECT_NEAR(origin.y, -1000.0f, 1e-2f);
                EXPECT_LT(direction.z, 0.0f);
                // The point is written even when the hook reports a miss. The miss case therefore
                // also proves that a height of 42 is ignored unless the hook returns true, and
                // that the plane at 0 is used instead.
                ground = {1, 2, 42};
                return c.hit;
            };
        TVec3 ground;
        ASSERT_TRUE(m_mgr->ScreenToGround(32, 24, ground)) << c.what;
        EXPECT_NEAR(ground.z, c.z, 1e-3f) << c.what;
    }
    TVec3 cursor;
    // A manager that was not started answers false instead of giving a point.
    EXPECT_FALSE(CGraphicsMgr(*m_device).CursorToGround(cursor));
    m_mgr->Cursor()->ForcePosition(32, 24);
    m_mgr->Cursor()->Update();
    // The hook of the last case is still installed, so the cursor's ground point also comes from
    // the terrain, at height 42.
    ASSERT_TRUE(m_mgr->CursorToGround(cursor));
    EXPECT_NEAR(cursor.z, 42.0f, 1e-3f);
}

TEST_F(GraphicsMgrTest, BillboardsStandOnTheirPointOrOnTheirHotspot)
{
    ASSERT_EQ(Start(), 0);
    // Looking level along +y makes screen right equal to +x and screen up equal to +z, so the
    // expected corners can be read directly as world coordinates.
    m_mgr->SetView(LookAt({0, -1000, 0}, {0, 0, 0}, {0, 0, 1}), m_mgr->View().projection);
    TTexEntry entry;
    entry.width = 8;
    entry.height = 8;
    struct TCase
    {
        // The billboard is 2 wide and 4 high for an 8 x 8 picture, so one texel is 0.25 by 0.5
        // units. Hotspot (4, 7) puts the left edge at 10 - 4 * 0.25 = 9 and the bottom at 0, the
        // same as having no hotspot. Hotspot (0, 0) puts the left edge at 10 and the bottom 7 rows
        // lower, at -7 * 0.5 = -3.5.
        uint8_t hasHotspot;
        int32_t hx, hy;
        TVec3 bottomRight, topLeft, topRight, bottomLeft;
    } cases[] = {
        {0, 0, 0, {11, 20, 0}, {9, 20, 4}, {11, 20, 4}, {9, 20, 0}},
        {1, 4, 7, {11, 20, 0}, {9, 20, 4}, {11, 20, 4}, {9, 20, 0}},                 // the bottom-middle pixel
        {1, 0, 0, {12, 20, -3.5f}, {10, 20, 0.5f}, {12, 20, 0.5f}, {10, 20, -3.5f}}, // the top-left pixel
    };
    for (const TCase& c : cases)
    {
        entry.hasHotspot = c.hasHotspot;
        entry.hotspotX = c.hx;
        entry.hotspotY = c.hy;
        TVec3 corners[4];
        m_mgr->BuildBillboard({10, 20, 0}, 2, 4, &entry, corners);
        // BuildBillboard returns its corners in this order: bottom right, top left, top right,
        // bottom left. It is not a walk around the edge, so code that uses the array must keep to
        // it.
        const TVec3 expected[4] = {c.bottomRight, c.topLeft, c.topRight, c.bottomLeft};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(corners[i].x, expected[i].x, 1e-4f) << int(c.hasHotspot) << c.hx << " corner " << i;
            EXPECT_NEAR(corners[i].y, expected[i].y, 1e-4f) << int(c.hasHotspot) << c.hx << " corner " << i;
            EXPECT_NEAR(corners[i].z, expected[i].z, 1e-4f) << int(c.hasHotspot) << c.hx << " corner " << i;
        }
    }
}

TEST_F(GraphicsMgrTest, TheCameraHandsItsViewToTheDeviceAndKeepsItThroughAReset)
{
    int changes = 0;
    m_mgr = std::make_unique<CGraphicsMgr>(*m_device);
    // The hook is set before Init, so this test creates the manager itself instead of calling
    // Start.
    m_mgr->Hooks().cameraChanged = [&changes] { ++changes; };
    ASSERT_EQ(m_mgr->Init(TTexBlockOptions{}), 0);
    CCamera& camera = *m_mgr->Camera();
    camera.SetFromAngles({1000, -2000, 3000}, 1.2f, -0.7f);
    // Only the difference from this count matters later, because the number of changes made during
    // the start is not fixed here beyond being at least one.
    const int changesBefore = changes;
    EXPECT_GE(changesBefore, 1);
    const TRenderMatrix view = ToRenderMatrix(camera.View());
    auto deviceView = [this]
    {
        TRenderMatrix m;
        m_device->Render()->GetTransform(ETransform::View, m);
        return m;
    };
    EXPECT_EQ(deviceView(), view);
    EXPECT_EQ(m_mgr->View().view, view);
    EXPECT_NEAR(m_mgr->View().position.x, 1000.0f, 1e-2f);
    EXPECT_NEAR(m_mgr->View().position.z, 3000.0f, 1e-2f);
    // Taken before the reset to show that the frustum is rebuilt to the same plane along with the
    // view matrix.
    const TPlane front = camera.FrustumPlane(FRUSTUM_FRONT);

    // The reset puts the device's transforms back to their defaults; the camera restores its view.
    ASSERT_EQ(m_device->ApplyWindowed(), 0);
    EXPECT_EQ(deviceView(), view);
    EXPECT_EQ(m_mgr->View().view, view);
    EXPECT_EQ(ToRenderMatrix(camera.View()), view);
    EXPECT_NEAR(camera.FrustumPlane(FRUSTUM_FRONT).d, front.d, 1e-3f);
    // The reset must report exactly one camera change, so listeners rebuild once.
    EXPECT_EQ(changes, changesBefore + 1);
    // The ray through the middle of the screen is the camera's view direction.
    TVec3 ground;
    ASSERT_TRUE(m_mgr->ScreenToPlane(kWidth / 2.0f, kHeight / 2.0f, 0.0f, ground));
    // The camera is 3000 units above the plane and each unit along the view direction changes the
    // height by Forward().z. With a forward z of -0.5, for example, the ray would need 3000 / 0.5
    // = 6000 units to reach the ground.
    const float along = 3000.0f / -camera.Forward().z;
    EXPECT_NEAR(ground.x, 1000.0f + camera.Forward().x * along, 1.0f);
    EXPECT_NEAR(ground.y, -2000.0f + camera.Forward().y * along, 1.0f);
}

// Turns a vector into a list that can be compared and printed as a whole by the test macros.
std::vector<float> Floats(const TVec3& v)
{
    return {v.x, v.y, v.z};
}

// The effects loaded on the manager's device (row 0 has none).
int LoadedShaders(const TShaderTable& shaders)
{
    // Counts the effects currently held, so the hooks below can record whether the shaders were
    // loaded at the moment they ran.
    int loaded = 0;
    for (int i = 0; i < kShaderCount; ++i)
        loaded += shaders.Shader(i)->Effect() != nullptr ? 1 : 0;
    return loaded;
}

TEST_F(GraphicsMgrTest, ALostDeviceReleasesTheShadersAndReloadsThemBeforeTheCameraRebuilds)
{
    ASSERT_EQ(Start(), 0);
    TShaderTable& shaders = *m_mgr->Shaders();
    ASSERT_EQ(LoadedShaders(shaders), kShaderCount - 1);
    m_mgr->Camera()->SetFromAngles({500, -800, 4000}, 0.3f, -0.6f);
    const TRenderMatrix view = ToRenderMatrix(m_mgr->Camera()->View());
    // Each side of the reset as the manager's own hooks leave it.
    std::vector<std::string> events;
    TDevice3DHooks& hooks = m_device->Hooks();
    // The manager's own hook is copied and called first by the replacement. Without that call the
    // shaders would keep their effects through the reset, and the count recorded after it would
    // not be 0.
    const std::function<void()> managerBefore = hooks.beforeReset;
    hooks.beforeReset = [&]
    {
        managerBefore();
        events.push_back("released, " + std::to_string(LoadedShaders(shaders)) + " loaded");
    };
    m_mgr->Hooks().cameraChanged = [&]
    { events.push_back("camera rebuilt, " + std::to_string(LoadedShaders(shaders)) + " loaded"); };
    CRenderVertexDecl* first = shaders.Shader(SHADER_TERRAIN)->Declaration();
    ASSERT_NE(first, nullptr);
    // The extra reference keeps the old declaration alive across the reloads, so its remaining
    // count can be read at the end.
    first->AddRef();

    // Repeating the loss shows that a reload leaves the manager ready for the next one.
    for (int reset = 0; reset < 3; ++reset)
    {
        events.clear();
        // The loss is noticed by the frame that follows, and recovery waits for PollLostDevice.
        m_device->Render()->ForceDeviceLost();
        m_device->BeginFrame();
        m_device->EndFrame();
        ASSERT_TRUE(m_device->IsDeviceLost());
        EXPECT_EQ(LoadedShaders(shaders), kShaderCount - 1); // nothing happens until the loop polls
        m_device->PollLostDevice();
        ASSERT_FALSE(m_device->IsDeviceLost());
        // The order matters as much as the counts: the release leaves no effect loaded, and when
        // the camera announces its rebuild all 13 effects are already back, so values it passes to
        // the shaders reach the reloaded ones.
        const std::vector<std::string> expected = {"released, 0 loaded", "camera rebuilt, 13 loaded"};
        EXPECT_EQ(events, expected) << "reset " << reset;
    }
    // Each reload released the declaration it replaced: only the test's reference was left.
    EXPECT_EQ(first->Release(), 0);
    // The generic shader has no vertex declaration, which is why the draw below names a vertex
    // format.
    EXPECT_EQ(shaders.Shader(SHADER_GENERIC)->Declaration(), nullptr);
    // The camera's view is back on the device (each rebuild makes the axes unit length again).
    TRenderMatrix deviceView;
    m_device->Render()->GetTransform(ETransform::View, deviceView);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(deviceView.m[r][c], view.m[r][c], 1e-3f) << r << "," << c;

    // The reloaded effects draw on the reset device.
    m_device->Render()->SetTransform(ETransform::View, TRenderMatrix::Identity());
    // With identity transforms the quad's corners from -1 to 1 are clip coordinates and cover the
    // whole window. Culling is off, so the winding of the triangles does not matter.
    m_device->Render()->SetTransform(ETransform::Projection, TRenderMatrix::Identity());
    m_device->Render()->SetRenderState(ERenderState::CullMode, kCullNone);
    struct TVertex
    {
        float x, y, z, u, v;
    };
    const TVertex quad[6] = {{-1, -1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 0}, {-1, 1, 0.5f, 0, 1},
                             {1, -1, 0.5f, 1, 0},  {1, 1, 0.5f, 1, 1},  {-1, 1, 0.5f, 0, 1}};
    CRenderVertexBuffer* vb = nullptr;
    ASSERT_EQ(m_device->CreateStaticVB(&vb, 6, sizeof(TVertex), kVfXYZ | kVfTex1, quad), 0);
    // The colour is set before Activate, which passes the shader globals on to the effect.
    g_shaderGlobals.colour = 0xFF20C040;
    m_device->BeginFrame();
    CShader* generic = shaders.Shader(SHADER_GENERIC);
    generic->Activate(TECH_WORLD_COLOR);
    EXPECT_TRUE(generic->IsActive());
    m_device->DrawTriList(vb, sizeof(TVertex), 2, kVfXYZ | kVfTex1);
    generic->Deactivate();
    m_device->EndFrame();
    vb->Release();
    EXPECT_EQ(At(Shown(), kWidth / 2, kHeight / 2), 0xFF20C040u);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(GraphicsMgrTest, EveryFrameAndEveryCameraMoveTheShadersSeeTheCameraAndTheClocks)
{
    // A reference to the program's clock, so assigning to it moves the time the manager reads. It
    // is set to 2 before Start because the start already takes a first reading.
    float& seconds = g_frameClock.totalSeconds;
    seconds = 2.0f;
    ASSERT_EQ(Start(), 0);
    TShaderTable& shaders = *m_mgr->Shaders();
    CCamera& camera = *m_mgr->Camera();
    // A reference into the table and not a copy, so each check below sees the current values.
    const TShaderScene& scene = shaders.scene;
    EXPECT_FLOAT_EQ(scene.totalSeconds, 2.0f);

    // A camera move is seen at once, before any frame.
    camera.SetFromAngles({1200, -3400, 5600}, 0.9f, -0.5f);
    EXPECT_EQ(Floats(scene.cameraPosition), Floats(camera.Position()));
    EXPECT_EQ(Floats(scene.cameraView), Floats(camera.Forward()));
    EXPECT_EQ(Floats(scene.cameraRight), Floats(camera.Right()));
    EXPECT_EQ(Floats(scene.cameraUp), Floats(camera.Up()));
    EXPECT_FLOAT_EQ(scene.zoomScale, camera.ZoomScale());
    EXPECT_FLOAT_EQ(scene.totalSeconds, 2.0f);
    // The clocks are read when a frame begins.
    seconds = 12.5f;
    m_device->BeginFrame();
    EXPECT_FLOAT_EQ(scene.totalSeconds, 12.5f);
    m_device->EndFrame();
    // Without a graphic world the sun, the weather and the battle clock keep their defaults (no
    // schedule: fog; no battle: no battle time).
    EXPECT_EQ(scene.weather, 2);
    EXPECT_EQ(scene.gameSeconds, 0.0f);
    EXPECT_EQ(Floats(scene.sunDirection), (std::vector<float>{0.0f, 0.0f, -1.0f}));

    // What the wrappers send: the effects reload through a recorder at the next reset.
    GraphicsTest::TEffectRecord record;
    // Replacing the compiler changes nothing for effects already loaded. The reset that follows
    // reloads them through the recorder.
    shaders.compileEffect = record.Compiler();
    ASSERT_EQ(m_device->ApplyWindowed(), 0);
    camera.SetFromAngles({-300, 250, 900}, 2.1f, -0.3f);
    seconds = 20.0f;
    TMatrix4& world = g_shaderGlobals.world;
    // The matrix is filled in by hand as identity plus a translation in its last row, the place
    // for row vectors.
    world = TMatrix4{};
    world.At(0, 0) = world.At(1, 1) = world.At(2, 2) = world.At(3, 3) = 1.0f;
    world.At(3, 0) = 100.0f, world.At(3, 1) = 200.0f, world.At(3, 2) = 300.0f;
    // A decal made at 15 s of the battle's clock is 5 s old at 20 s.
    shaders.scene.gameSeconds = 20.0f;
    g_shaderGlobals.decalStartTime = 15.0f;
    auto sent = [&](int shader, int slot, const char* name)
    {
        // Clearing first makes sure the value returned was sent by this activation and not left
        // from an earlier one.
        record.values.clear();
        shaders.Shader(shader)->Activate(slot);
        shaders.Shader(shader)->Deactivate();
        return record.values[name];
    };
    m_device->BeginFrame();
    // The bump effect sees the camera in the object's frame: here moved back by the translation.
    const std::vector<float> bumpCamera = sent(SHADER_3DMODEL_BUMP, TECH_DEFAULT, "g_PosCam");
    const std::vector<float> terrainCamera = sent(SHADER_TERRAIN, TECH_WATER, "g_PosCam");
    const std::vector<float> terrainTime = sent(SHADER_TERRAIN, TECH_WATER, "g_Time");
    const std::vector<float> decalAge = sent(SHADER_DECALS, TECH_DEFAULT, "g_fTimeAct");
    m_device->EndFrame();
    const TVec3& eye = camera.Position();
    // The size is asserted before indexing, so a value that was not sent fails here and is not
    // read out of bounds.
    ASSERT_EQ(bumpCamera.size(), 4u);
    // The eye at (-300, 250, 900) seen from an object moved by (100, 200, 300) is about (-400, 50,
    // 600). The terrain effect, checked below, gets the eye in world coordinates instead.
    EXPECT_NEAR(bumpCamera[0], eye.x - 100.0f, 1e-2f);
    EXPECT_NEAR(bumpCamera[1], eye.y - 200.0f, 1e-2f);
    EXPECT_NEAR(bumpCamera[2], eye.z - 300.0f, 1e-2f);
    EXPECT_EQ(terrainCamera, (std::vector<float>{eye.x, eye.y, eye.z, 1.0f}));
    EXPECT_EQ(terrainTime, std::vector<float>{20.0f});
    EXPECT_EQ(decalAge, std::vector<float>{5.0f});
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(GraphicsMgrTest, WorldQuadsAreDrawnAtAlpha92TimesTheirOpacity)
{
    ASSERT_EQ(Start(), 0);
    LookAtOrigin();
    // The corners are given in world units, so the device needs the manager's view for the quad to
    // cover the middle of the window.
    m_device->SetViewTransform(m_mgr->View().view);
    TImage white;
    white.Allocate(2, 2, 0xFFFFFFFFu);
    CRenderTexture* texture = nullptr;
    ASSERT_EQ(m_device->CreateTextureFromImage(white, &texture), 0);
    const TVec3 corners[4] = {{-300, -300, 0}, {-300, 300, 0}, {300, 300, 0}, {300, -300, 0}};
    struct TCase
    {
        float opacity;
        int alpha;
    } cases[] = {{1.0f, 92}, {0.5f, 46}};
    for (const TCase& c : cases)
    {
        m_device->BeginFrame();
        m_mgr->DrawWorldQuad(corners, texture, 0.0f, c.opacity);
        // Lighting and depth writes must be on after the draw, so whatever follows in the frame
        // does not inherit the quad's own states.
        EXPECT_EQ(m_device->Render()->GetRenderState(ERenderState::Lighting), 1u);
        EXPECT_EQ(m_device->Render()->GetRenderState(ERenderState::ZWriteEnable), 1u);
        m_device->EndFrame();
        const uint32_t pixel = At(Shown(), kWidth / 2, kHeight / 2);
        // White blended over the clear colour 0x080B0A by the quad's alpha.
        const int red = (pixel >> 16) & 255, expected = c.alpha + (255 - c.alpha) * 0x08 / 255;
        EXPECT_NEAR(red, expected, 2) << c.opacity;
    }
    ASSERT_NE(m_mgr->QuadVB(), nullptr);
    ASSERT_EQ(m_device->ApplyWindowed(), 0); // a reset releases the lazily made buffer
    EXPECT_EQ(m_mgr->QuadVB(), nullptr);
    m_device->BeginFrame();
    m_mgr->DrawWorldQuad(corners, texture, 0.0f, 1.0f);
    m_device->EndFrame();
    // Drawing again after the reset makes the buffer anew, so callers need no step of their own to
    // restore it.
    EXPECT_NE(m_mgr->QuadVB(), nullptr);
    texture->Release();
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(GraphicsMgrTest, AnAtlasPictureDrawnOnScreenShowsItsOwnPixels)
{
    // A 6 x 4 picture, red on its left half and blue on its right, packed beside another.
    TDecodedImage picture = Solid(6, 4, 0xFFFF0000u);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 3; x < 6; ++x)
            picture.pixels[y * 6 + x] = 0xFF0000FFu;
    WriteBytes("DATA/GRAPHICS/Flag.bmp", EncodeBmp24(picture));
    WriteBytes("DATA/GRAPHICS/Other.bmp", EncodeBmp24(Solid(10, 10, 0xFF00FF00u)));
    // The closing bracket of the standard list is cut off so a second block can be added inside
    // the same list. The PINKY block has to stay, as the start fails without it.
    WriteText("DATA/GRAPHICS/TexBlocks.dtb",
              std::string(kPinkyOnlyBlocks).substr(0, std::strlen(kPinkyOnlyBlocks) - 1) +
                  ".BLOCK { .NAME \"ITF\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
                  ".GUTTER 1 .TEXLIST { .TEX { .FILE \"Other.bmp\" .NAME \"OTHER\" } "
                  ".TEX { .FILE \"Flag.bmp\" .NAME \"FLAG\" } } } ]");
    ASSERT_EQ(Start(), 0) << m_mgr->TexBlocks()->LastError();
    TTexEntry* flag = m_mgr->TexBlocks()->GetTexture(MakeNameKey("ITF"), MakeNameKey("FLAG"));
    ASSERT_EQ(flag->width, 6u);
    // Filtering is off so each screen pixel takes exactly one texel; blended texels would blur the
    // red and blue edge and spoil the exact comparisons.
    m_device->SetSamplerFiltering(0, false);
    // Three frames: the first makes the immediate quads' one buffer, the second draws from it
    // alone, and the third follows a reset that released it.
    uint64_t buffersBefore = 0;
    for (int frameIndex = 0; frameIndex < 3; ++frameIndex)
    {
        SCOPED_TRACE(frameIndex);
        if (frameIndex == 2)
        {
            ASSERT_EQ(m_device->ApplyWindowed(), 0);
            EXPECT_EQ(m_mgr->ImmediateVB(), nullptr) << "a reset releases the kept buffer";
        }
        // Read after the reset of the third frame, so the difference counts only buffers made by
        // the two draws.
        buffersBefore = m_device->BuffersMade();
        m_device->BeginFrame();
        // The 6 x 4 picture is stretched to 48 x 32, 8 screen pixels per texel. Red covers x from
        // 8 to 32 and blue from 32 to 56, which is why 30 and 34 are checked on either side of the
        // edge.
        m_mgr->DrawScreenQuad(8, 8, 48, 32, flag->block->texture, 0xFFFFFFFFu, flag->u0, flag->v0, flag->du, flag->dv);
        m_mgr->DrawRect2D(0xFFFFFF00u, 0, 44, 8, 48);
        m_device->EndFrame();
        EXPECT_EQ(m_device->BuffersMade() - buffersBefore, frameIndex == 1 ? 0u : 1u)
            << "two immediate quads of two formats share one kept buffer";
        const auto frame = Shown();
        EXPECT_EQ(At(frame, 10, 10), 0xFFFF0000u);
        EXPECT_EQ(At(frame, 30, 20), 0xFFFF0000u);
        EXPECT_EQ(At(frame, 34, 20), 0xFF0000FFu);
        EXPECT_EQ(At(frame, 54, 38), 0xFF0000FFu);
        EXPECT_EQ(At(frame, 4, 4), 0xFF080B0Au);   // outside the quad
        EXPECT_EQ(At(frame, 4, 46), 0xFFFFFF00u);  // the rectangle
        EXPECT_EQ(At(frame, 12, 46), 0xFF080B0Au); // beside it
    }
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(GraphicsMgrTest, FontsAreTriedInEverySlotAndTextIsBounded)
{
    // Two different failures, a missing file in slot 5 and a font without glyphs in slot 30. The
    // slots around 30 are checked below to show that loading went on past both.
    std::filesystem::remove(std::string(kFontFolder) + kFontTable[5].file);
    WriteText(std::string(kFontFolder) + kFontTable[30].file, "*File Fixture.bmp\r\n*Chars\r\n"); // no glyph
    EXPECT_EQ(Start(), 1); // the last failure, after every slot was tried
    // The fonts that loaded share one placeholder texture.
    ASSERT_NE(m_mgr->Font(0)->FallbackTexture(), nullptr);
    for (int slot : {0, 1, 29, 31, 36})
    {
        EXPECT_EQ(m_mgr->Font(slot)->Slot(), slot);
        EXPECT_EQ(m_mgr->Font(slot)->FallbackTexture(), m_mgr->Font(0)->FallbackTexture()) << slot;
    }
    EXPECT_TRUE(m_mgr->Font(36)->Glyph('A').defined);
    // A failed slot still returns a font object, so callers get undefined glyphs there and not a
    // null pointer. Null is returned only for slot numbers outside the table, as the checks on
    // kFontSlots and -1 show.
    EXPECT_FALSE(m_mgr->Font(5)->Glyph('A').defined); // the slot holds an unloaded font
    EXPECT_EQ(m_mgr->DefaultFont(), m_mgr->Font(kDefaultFontSlot));
    EXPECT_EQ(m_mgr->Font(kFontSlots), nullptr);
    EXPECT_EQ(m_mgr->Font(-1), nullptr);

    // A text longer than the formatting buffer is cut at 995 characters ('A' advances 6).
    m_device->BeginFrame();
    // '1' is not in the font: it takes the metrics of the first defined glyph, the space (4).
    EXPECT_EQ(m_mgr->DrawTextF(3, 4, "%d%s", 1, "AB"), 4 + 6 + 6);
    const std::string longText(3000, 'A');
    EXPECT_EQ(m_mgr->DrawTextF(0, 0, "%s", longText.c_str()), 995 * 6);
    m_device->EndFrame();
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(GraphicsMgrTest, AFailingBlockDefinitionStopsTheStartWithItsMessage)
{
    // A list that can be read but holds no block. The start needs the PINKY block, so the message
    // has to name it.
    WriteText("DATA/GRAPHICS/TexBlocks.dtb", "[ ]");
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(m_mgr->TexBlocks()->loaded, 0);
    EXPECT_NE(m_mgr->TexBlocks()->LastError().find("PINKY"), std::string::npos);
    EXPECT_EQ(m_mgr->Textures(), nullptr); // later steps did not run
}

TEST_F(GraphicsMgrTest, RenderTargetsAreRecycledWhenNotUsedInTheFrame)
{
    struct TSize
    {
        // The index is the power of two counted from 32, so 32 gives 0 and 512 gives 4. Other
        // sizes, whether between, above or zero, fall back to index 2, the 128 size.
        uint32_t side;
        int index;
    } sizes[] = {{32, 0}, {64, 1}, {128, 2}, {256, 3}, {512, 4}, {100, 2}, {1024, 2}, {0, 2}};
    for (const TSize& s : sizes)
        EXPECT_EQ(TextureSizeToIndex(s.side), s.index) << s.side;

    // The count is taken before the pool exists, and the inner scope ends the pool's life before
    // the count is compared again. Resources left behind by the pool would show up as a
    // difference.
    const size_t registered = m_device->RegisteredResources(0);
    {
        CRenderTargetPool pool(*m_device);
        // Only the addresses of these variables are used, as the identity of each owner.
        int a = 0, b = 0, c = 0;
        TRenderTargetItem* first = pool.Acquire(1, &a);
        // The first item is still used through its pointer after this call, so the pool must not
        // move its items when it grows.
        TRenderTargetItem* second = pool.Acquire(1, &b);
        ASSERT_NE(first->texture, nullptr);
        EXPECT_EQ(first->texture->Width(), 64u);
        EXPECT_EQ(pool.UsedHead(1), 1); // the newest is listed first
        // The frames are set by hand so that recycling for frame 5 keeps the first item and moves
        // the second, last used in frame 4, to the free list with its owner cleared.
        first->lastUseFrame = 5;
        second->lastUseFrame = 4;
        pool.RecycleUnused(5);
        EXPECT_EQ(pool.UsedHead(1), 0);
        EXPECT_EQ(pool.FreeHead(1), 1);
        EXPECT_EQ(second->owner, nullptr);
        EXPECT_EQ(first->owner, &a);
        // The free item is handed out again with its texture.
        CRenderTexture* kept = second->texture;
        TRenderTargetItem* third = pool.Acquire(1, &c);
        EXPECT_EQ(third, second);
        EXPECT_EQ(third->texture, kept);
        EXPECT_EQ(pool.ItemCount(1), 2u);
        // Index 7 has no size class, and the answer is null instead of an item.
        EXPECT_EQ(pool.Acquire(7, &c), nullptr);
        // A reset takes the textures; the next acquisition makes a new one.
        pool.RecycleUnused(6);
        // Neither item was used in frame 6, so the used list is empty, which -1 stands for.
        EXPECT_EQ(pool.UsedHead(1), -1);
        ASSERT_EQ(m_device->ApplyWindowed(), 0);
        EXPECT_EQ(first->texture, nullptr);
        TRenderTargetItem* again = pool.Acquire(1, &a);
        ASSERT_NE(again->texture, nullptr);
        EXPECT_EQ(pool.Item(1, pool.UsedHead(1)).owner, &a);
        EXPECT_EQ(m_device->RegisteredResources(0), registered + 2);
    }
    EXPECT_EQ(m_device->RegisteredResources(0), registered);
    EXPECT_EQ(m_device->Render()->LiveDefaultPoolResources(), 0);
}

TEST(ShippedTextureBlocks, ThePackCarriesEveryBlockReadyToDraw)
{
    // Must be created before the manager starts, since it makes the pack the program's source of
    // files, and must outlive the manager that reads from it.
    GraphicsTest::CRunFolderPack pack;
    if (!pack.IsOpen())
        GTEST_SKIP() << "no DATA.PACK in " << TestSupport::RunDir();
    std::string error;
    void* window = CreateRenderTestWindow(64, 48, &error);
    ASSERT_NE(window, nullptr) << error;
    {
        // The inner scope destroys the manager and then the device before the window they draw to
        // is destroyed at the end.
        std::unique_ptr<CDevice3D> opened = GraphicsTest::OpenTestDevice(window, 64, 48);
        ASSERT_NE(opened, nullptr);
        CDevice3D& device = *opened;
        CGraphicsMgr mgr(device);
        ASSERT_EQ(mgr.Init(TTexBlockOptions{}), 0) << mgr.TexBlocks()->LastError();
        CTexBlockMgr& blocks = *mgr.TexBlocks();
        for (const auto& block : blocks.Blocks())
        {
            // Blocks are built on first use, so none may hold its texture yet. The loop has to run
            // before the GetTexture call below, which builds one.
            EXPECT_EQ(block->resident, 0) << block->name.text << " was built at start-up";
            // Every picture file is named whole: a name cut short by its field names no file.
            for (const TTexEntry& entry : block->entries)
            {
                const std::string file = entry.file.text;
                // A whole name has its dot four characters from the end: BUTTON.BMP has 10
                // characters and the dot at index 6.
                EXPECT_TRUE(file.size() > 4 && file[file.size() - 4] == '.')
                    << block->name.text << ": " << entry.name.text << " names the file " << file;
            }
        }
        const TTexBlock* itf = blocks.FindBlock(MakeNameKey("INTERFACE"));
        ASSERT_NE(itf, nullptr);
        TTexEntry* button = blocks.GetTexture(MakeNameKey("INTERFACE"), MakeNameKey("BUTTON"));
        ASSERT_EQ(button->block, itf);
        EXPECT_EQ(button->width, 128u);
        EXPECT_EQ(button->height, 32u);
        ASSERT_NE(itf->texture, nullptr);
        EXPECT_EQ(button->SamplePixel(device, 0.0f, 0.0f) >> 24, 0u); // the rounded corner
        const uint32_t middle = button->SamplePixel(device, 0.5f, 0.5f);
        EXPECT_EQ(middle >> 24, 255u);
        // Magenta is the colour of the placeholder picture, so this shows that the real button was
        // packed.
        EXPECT_NE(middle & 0xFFFFFF, 0xFF00FFu);
        for (const char* name : {"PANEL_BACKGROUND", "BUTTON_OVER", "BUTTON_DOWN", "FRAME", "CHECKBOX", "CHECKBOX_ON"})
            EXPECT_EQ(blocks.FindTextureOrDefault(MakeNameKey("INTERFACE"), MakeNameKey(name))->block, itf) << name;
        std::vector<uint32_t> pixels;
        ASSERT_EQ(device.ReadTexturePixels(mgr.Textures()->NeutralBump()->texture, pixels), 0);
        // Opaque with 0x80, 0x80, 0xFF in the colour channels, the usual encoding of a normal
        // pointing straight out of the surface.
        EXPECT_EQ(pixels[0], 0xFF8080FFu);

        // Every cursor shows pictures of the CURSORS block, 32 x 32 with their hotspot.
        const CCursor& cursor = *mgr.Cursor();
        const TTexBlock* cursors = blocks.FindBlock(MakeNameKey("CURSORS"));
        ASSERT_NE(cursors, nullptr);
        for (int32_t id = 0; id < kCursorCount; ++id)
            for (const TTexEntry* frame : cursor.Shape(id).frames)
            {
                EXPECT_EQ(frame->block, cursors) << CursorName(id);
                EXPECT_EQ(frame->width, 32u) << CursorName(id);
                EXPECT_EQ(frame->hasHotspot, 1) << CursorName(id);
            }
        // More than one frame means that the move cursor is animated.
        EXPECT_GT(cursor.Shape(CURSOR_MOVE).frames.size(), 1u);
        TTexEntry* arrow = cursor.Shape(CURSOR_SELECT).frames[0];
        EXPECT_EQ(arrow->hotspotX, 2);
        EXPECT_EQ(arrow->hotspotY, 2);
        EXPECT_EQ(arrow->SamplePixel(device, 0.9f, 0.1f) >> 24, 0u); // beside the arrow
        // Half a texel is added to sample the centre of texel (6, 12), away from its borders with
        // the neighbouring texels.
        const uint32_t inside = arrow->SamplePixel(device, 6.5f / 32, 12.5f / 32);
        EXPECT_EQ(inside >> 24, 255u);
        EXPECT_GT((inside >> 16) & 255, 200u); // the light body
    }
    DestroyRenderTestWindow(window);
}
} // namespace
