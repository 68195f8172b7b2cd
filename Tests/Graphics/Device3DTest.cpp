/*
 * Exercises the device wrapper in two stages. The first tests feed made-up capabilities and plain
 * values to the functions that choose formats, sample counts and fog, so they need no window. The
 * later ones open a device on a small window, draw a few triangles, end the frame and compare
 * pixels read back from the presented picture. Reported failures land in one global list, which
 * the fixtures clear before a test, so a test can count them and read their text. Temporary files
 * go to a working folder that lasts as long as the fixture.
 */
#include "Graphics/Device3D.h"
#include "Base/DataFile.h"
#include "Base/PackFile.h"
#include "Graphics/Image.h"
#include "Graphics/ImageCodecs.h"
#include "GraphicsFixture.h"
#include "Platform/MessageBox.h"
#include "Platform/PngFile.h"
#include "Platform/RenderWindow.h"
#include "Platform/TextureBlocks.h"
#include "TestDevice3D.h"
#include "TestSupport.h"
#include "TestVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using namespace Platform;

namespace
{
// The window size, which is also the row length used to index a frame read back. The 4:3 shape
// gives the 0.75 horizontal narrowing that the projection test expects.
constexpr int kWidth = 64, kHeight = 48;
// The colour, as alpha, red, green, blue, that a pixel has after a frame in which nothing covered
// it.
constexpr uint32_t kClear = 0xFF080B0A;

// One call of the failure handler, kept so that a test can check it afterwards.
struct TFailure
{
    // An own copy of the message, so the entry stays valid once the reporter's text is gone.
    std::string what;
    int exitCode;
};
// Shared by the handler and the tests. Entries pile up in call order until something clears the
// list, so a test that checks a count counts from its last clear.
std::vector<TFailure> g_failures;

// Takes the place of the handler that ends the process. It returns, so the reporting call goes on
// and hands its own error result back to the test.
void RecordFailure(const char* what, int exitCode)
{
    g_failures.push_back({what, exitCode});
}

// Failures are recorded instead of ending the test program.
class RecordedFailures : public testing::Test
{
protected:
    // Clears the list before installing the handler, so entries left by an earlier test are not
    // counted.
    void SetUp() override
    {
        g_failures.clear();
        SetDeviceFailureHandler(RecordFailure);
        SetHeadless(true);
    }
    // Takes RecordFailure out again, so that tests without this fixture, such as the one that
    // expects the process to exit, do not write to the list.
    void TearDown() override { SetDeviceFailureHandler(nullptr); }
};

// Builds the capabilities of an imagined adapter. The depth formats become flags indexed by the
// enum, so the order of the list passed in is lost and cannot sway the choice made from it.
TRenderCaps FakeCaps(std::initializer_list<EDepthFormat> depths, int maxSamples)
{
    TRenderCaps caps;
    for (EDepthFormat f : depths)
        caps.depthFormats[static_cast<int>(f)] = true;
    caps.maxSamples = maxSamples;
    // Divided by three this gives the indexed count that the probe test expects: 1048575 / 3 =
    // 349525.
    caps.maxPrimitiveCount = 0xFFFFF;
    return caps;
}

// --- values and choices ---

TEST(Device3DValues, MultisamplingTextsAndFormatNames)
{
    // A level is half its sample count, so "8" gives 4. Text outside the four known counts,
    // including "16", the empty text and null, gives level 0, which is no multisampling.
    struct TName
    {
        const char* text;
        int level;
    } names[] = {{"2", 1}, {"4", 2}, {"6", 3}, {"8", 4}, {"16", 0}, {"", 0}, {"x8", 0}, {nullptr, 0}};
    for (const TName& n : names)
        EXPECT_EQ(ParseMultisamplingName(n.text), n.level) << (n.text ? n.text : "null");
    // Indexed by level. Level 5 lies just past the last real one and must give 0 samples, as must
    // the negative level checked after the loop.
    const int samples[] = {0, 2, 4, 6, 8, 0, 0};
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(MultisampleLevelToSamples(level), samples[level]) << level;
    EXPECT_EQ(MultisampleLevelToSamples(-1), 0);
    // The result is an index into the format table, with -1 for an unknown or null name. The
    // lower-case name shows that case does not matter.
    EXPECT_EQ(FindTextureFormatByName("dxt5"), 3);
    EXPECT_EQ(FindTextureFormatByName("A8R8G8B8"), 0);
    EXPECT_EQ(FindTextureFormatByName("DXT2"), -1);
    EXPECT_EQ(FindTextureFormatByName(nullptr), -1);
}

TEST(Device3DValues, FogDistancesFollowTheCameraHeight)
{
    struct TCase
    {
        float height;
        bool on;
        float start, end;
    } cases[] = {{3000.0f, true, 15000.0f, 150000.0f},
                 {4000.0f, true, 15000.0f, 150000.0f},
                 {10000.0f, true, 27000.0f, 166800.0f},
                 {80000.0f, true, 167000.0f, 362800.0f},
                 {80000.5f, false, 0, 0},
                 {NAN, false, 0, 0}};
    for (const TCase& c : cases)
    {
        float start = 0, end = 0;
        ASSERT_EQ(ComputeDistanceFog(c.height, start, end), c.on) << c.height;
        // The distances count only when fog is on, so the cases without fog leave them unchecked.
        if (c.on)
        {
            EXPECT_FLOAT_EQ(start, c.start) << c.height;
            EXPECT_FLOAT_EQ(end, c.end) << c.height;
        }
    }
}

// The cases pin the order pairwise: D24X8 wins over D24S8 even though it has no stencil, and D24S8
// wins over D15S1. The stencil and fifteen-bit flags describe the chosen format, not what else was
// offered, and an empty offer gives None with both flags off.
TEST(Device3DValues, DepthFormatIsTheFirstUsableInPreferenceOrder)
{
    struct TCase
    {
        std::initializer_list<EDepthFormat> offered;
        EDepthFormat chosen;
        bool stencil, fifteenBit;
    } cases[] = {
        {{EDepthFormat::D32, EDepthFormat::D24S8}, EDepthFormat::D32, false, false},
        {{EDepthFormat::D24S8, EDepthFormat::D24X8}, EDepthFormat::D24X8, false, false},
        {{EDepthFormat::D24S8, EDepthFormat::D15S1}, EDepthFormat::D24S8, true, false},
        {{EDepthFormat::D24X4S4}, EDepthFormat::D24X4S4, true, false},
        {{EDepthFormat::D15S1}, EDepthFormat::D15S1, true, true},
        {{}, EDepthFormat::None, false, false},
    };
    for (const TCase& c : cases)
    {
        const TDepthChoice choice = ChooseDepthStencilFormat(FakeCaps(c.offered, 0));
        EXPECT_EQ(choice.format, c.chosen);
        EXPECT_EQ(choice.stencil, c.stencil);
        EXPECT_EQ(choice.fifteenBit, c.fifteenBit);
    }
}

// The probe needs capabilities but no open device, so one object can be probed twice. With no
// depth format it returns 1 and reports the critical exit code. With D15S1 alone it succeeds, and
// nothing may reach the failure handler.
TEST_F(RecordedFailures, ProbeWithoutDepthFormatIsACriticalErrorAndFifteenBitsOnlyWarns)
{
    CDevice3D device({});
    EXPECT_EQ(device.ProbeCaps(FakeCaps({}, 4)), 1);
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_EQ(g_failures[0].exitCode, kCriticalErrorExitCode);
    EXPECT_EQ(g_failures[0].what, "Could not found any usable depth-stencil format");

    g_failures.clear();
    EXPECT_EQ(device.ProbeCaps(FakeCaps({EDepthFormat::D15S1}, 4)), 0);
    EXPECT_TRUE(g_failures.empty());
    EXPECT_TRUE(device.HasStencil());
    EXPECT_EQ(device.DepthFormatWindowed(), EDepthFormat::D15S1);
    EXPECT_EQ(device.MaxIndexedCount(), 0xFFFFFu / 3);
}

// The check returns true only for Ok, and then reports nothing even if a subject is given.
// Otherwise the message is built from the optional subject and a colon, the call name and the
// result in words.
TEST_F(RecordedFailures, TheOneCallCheckReportsEveryFailureWithItsCallAndSubject)
{
    struct TCase
    {
        ERenderResult result;
        const char* call;
        const char* subject;
        const char* reported; // null: nothing is reported
    } cases[] = {
        {ERenderResult::Ok, "Clear", nullptr, nullptr},
        {ERenderResult::Ok, "SetMatrix", "DATA/SHADERS/Terrain.fx", nullptr},
        {ERenderResult::InvalidCall, "Present", nullptr, "device call Present failed (invalid call)"},
        {ERenderResult::OutOfMemory, "SetMatrix", "DATA/SHADERS/Terrain.fx",
         "DATA/SHADERS/Terrain.fx: device call SetMatrix failed (out of memory)"},
        {ERenderResult::DeviceLost, "CreateVertexBuffer", "draw block",
         "draw block: device call CreateVertexBuffer failed (device lost)"},
    };
    for (const TCase& c : cases)
    {
        // Cleared for each case, so that the size check below counts the reports of this call
        // alone.
        g_failures.clear();
        EXPECT_EQ(CheckDeviceCall(c.result, c.call, c.subject), c.reported == nullptr) << c.call;
        if (!c.reported)
        {
            EXPECT_TRUE(g_failures.empty()) << c.call;
            continue;
        }
        // An assertion that stops the test, because the next lines index the first entry.
        ASSERT_EQ(g_failures.size(), 1u) << c.call;
        EXPECT_EQ(g_failures[0].what, c.reported);
        EXPECT_EQ(g_failures[0].exitCode, kDeviceFailureExitCode);
    }
}

// The highest level follows the adapter and the fitted count follows the setting, limited by that
// level. Setting "8" on an adapter with 4 samples gives level 2 and 4 samples; setting "6" on one
// with 8 keeps 6 samples while the highest level is 4. An adapter with 16 samples still ends at
// level 4, as no level stands for more than 8.
TEST(Device3DValues, MultisamplingFitsDownToWhatTheAdapterAccepts)
{
    struct TCase
    {
        const char* setting;
        int maxSamples;
        int maxLevel, fitted;
    } cases[] = {{"8", 4, 2, 4}, {"6", 8, 4, 6}, {"2", 0, 0, 0}, {"8", 2, 1, 2}, {"4", 16, 4, 4}};
    for (const TCase& c : cases)
    {
        TDevice3DSettings settings;
        settings.multisampling = c.setting;
        CDevice3D device(settings);
        // Probing has to come first, since fitting compares the setting with the limits found
        // here.
        ASSERT_EQ(device.ProbeCaps(FakeCaps({EDepthFormat::D24S8}, c.maxSamples)), 0);
        EXPECT_EQ(device.MaxMultisampleLevel(), c.maxLevel) << c.setting << " on " << c.maxSamples;
        device.FitMultisampling(false);
        EXPECT_EQ(device.MultisampleType(), c.fitted) << c.setting << " on " << c.maxSamples;
    }
}

TEST(Device3DValues, DefaultFailureHandlerEndsWithTheCodeAndNamesTheCall)
{
    // The statement runs in a child process, so the exit does not end the test program. The last
    // argument is a pattern matched against the error output, and it stops before the parenthesis,
    // which would be read as pattern syntax.
    EXPECT_EXIT(ReportDeviceFailure("device call Present failed (invalid call)", kDeviceFailureExitCode),
                testing::ExitedWithCode(kDeviceFailureExitCode), "Fatal: device call Present failed");
}

// --- a real device ---

using TestSupport::TColorVertex;
using TestSupport::TNormalVertex;
using TestSupport::TScreenVertex;

using GraphicsTest::Checker;
using GraphicsTest::MakeImage;
using GraphicsTest::WriteBytes;

// A windowed device on a window of its own; the working folder holds 8 x 8 PINKY pictures.
class Device3DFixture : public RecordedFailures
{
protected:
    void SetUp() override
    {
        // The base comes first, so that failures while the device opens are recorded and the last
        // check here can see them.
        RecordedFailures::SetUp();
        // The pictures below are written under relative paths, so the working folder has to change
        // before them.
        m_cwd = std::make_unique<TestSupport::CScopedWorkingFolder>(m_folder.Path());
        WriteBytes("DATA/GRAPHICS/PINKY.BMP", EncodeBmp24(Checker(8)));
        WriteBytes("DATA/GRAPHICS/PINKY.dds", EncodeDdsWithMips(Checker(8), ETextureFormat::DXT1, 0));
        std::string error;
        m_window = CreateRenderTestWindow(kWidth, kHeight, &error);
        // A fatal check in SetUp makes the framework skip the test body but still run TearDown, so
        // the teardown can meet a fixture that is only partly set up.
        ASSERT_NE(m_window, nullptr) << error;
        m_device = GraphicsTest::OpenTestDevice(m_window, kWidth, kHeight);
        ASSERT_NE(m_device, nullptr);
        ASSERT_TRUE(g_failures.empty());
    }

    // Textures and buffers are released while their device still exists; the window and device
    // close next, and the failure handler goes last, so that a failure reported during closing is
    // still recorded.
    void TearDown() override
    {
        for (CRenderResource* r : m_owned)
            r->Release();
        m_owned.clear();
        TestSupport::CloseTestDevice3D(m_window, m_device);
        RecordedFailures::TearDown();
    }

    CRenderDevice* Render() { return m_device->Render(); }

    // Draws vertices from a temporary dynamic buffer as a triangle list.
    template <typename T> void Draw(const std::vector<T>& vertices, uint32_t format)
    {
        // The vertex count should be a multiple of three, since a remainder is dropped by the
        // division below. A fatal check here leaves only this helper, not the test that called it.
        CRenderVertexBuffer* vb = nullptr;
        ASSERT_EQ(
            m_device->CreateDynamicVB(&vb, static_cast<uint32_t>(vertices.size()), sizeof(T), format, vertices.data()),
            0);
        EXPECT_EQ(m_device->DrawTriList(vb, sizeof(T), static_cast<uint32_t>(vertices.size() / 3), format), 0);
        vb->Release();
    }

    // Two triangles sharing the diagonal from the top left to the bottom right, both clockwise on
    // screen. The positions are already in pixels, so no matrix applies, and the texture
    // coordinates run from 0 to 1 across the rectangle.
    void ScreenQuad(float x0, float y0, float x1, float y1, uint32_t color)
    {
        Draw<TScreenVertex>({{x0, y0, 0, 1, color, 0, 0},
                             {x1, y0, 0, 1, color, 1, 0},
                             {x1, y1, 0, 1, color, 1, 1},
                             {x0, y0, 0, 1, color, 0, 0},
                             {x1, y1, 0, 1, color, 1, 1},
                             {x0, y1, 0, 1, color, 0, 1}},
                            kVfXYZRHW | kVfDiffuse | kVfTex1);
    }

    // Reads the last presented frame, so EndFrame must have run before. The check inside is a
    // non-fatal one because the framework's fatal checks cannot be used in a function that returns
    // a value.
    std::vector<uint32_t> Shown()
    {
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Render()->ReadLastPresentedFrame(w, h, pixels));
        return pixels;
    }

    // Rows follow one another from the top without padding. There is no range check, so x and y
    // must lie inside the window.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[y * kWidth + x]; }

    // Compares the four bytes one by one. As whole numbers, two colours that differ by one step of
    // red would be 65536 apart.
    static void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const char* what)
    {
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(static_cast<int>((actual >> shift) & 255), static_cast<int>((expected >> shift) & 255),
                        tolerance)
                << what << std::hex << " actual " << actual << " expected " << expected;
    }

    // Declared before m_cwd and so destroyed after it: the folder must outlast its use as the
    // working folder.
    TestSupport::CTempFolder m_folder;
    std::unique_ptr<TestSupport::CScopedWorkingFolder> m_cwd;
    void* m_window = nullptr;
    std::unique_ptr<CDevice3D> m_device;
    // Resources that TearDown releases. A test that releases a resource itself must not add it
    // here as well, or it would be released twice.
    std::vector<CRenderResource*> m_owned;
};

TEST_F(Device3DFixture, AFrameClearsToTheClearColourAndIsShown)
{
    // No frame has been presented yet, so there is nothing to save and the call returns 1.
    EXPECT_EQ(m_device->SaveLastFrameAsPng((m_folder.Path() + "/early.png").c_str()), 1);
    ASSERT_EQ(m_device->BeginFrame(), 0);
    EXPECT_TRUE(m_device->InScene());
    ASSERT_EQ(m_device->EndFrame(), 0);
    EXPECT_FALSE(m_device->InScene());
    const auto frame = Shown();
    EXPECT_EQ(At(frame, 0, 0), kClear);
    EXPECT_EQ(At(frame, kWidth - 1, kHeight - 1), kClear);

    const std::string path = m_folder.Path() + "/shot.png";
    ASSERT_EQ(m_device->SaveLastFrameAsPng(path.c_str()), 0);
    const std::string png = TestSupport::ReadFile(path);
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> read;
    ASSERT_TRUE(DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), w, h, read));
    // The PNG must give back exactly the pixels read from the device, which also checks channel
    // order and row order.
    EXPECT_EQ(read, frame);
}

TEST_F(Device3DFixture, ProjectionMapsNearAndFarPlanesToDepthZeroAndOne)
{
    TRenderMatrix p;
    ASSERT_EQ(Render()->GetTransform(ETransform::Projection, p), ERenderResult::Ok);
    // Treats the point as a row vector multiplied from the left, so the translation sits in the
    // fourth row. The caller still has to divide by out[3].
    auto project = [&p](float x, float y, float z, float out[4])
    {
        const float in[4] = {x, y, z, 1.0f};
        for (int c = 0; c < 4; ++c)
            out[c] = in[0] * p.m[0][c] + in[1] * p.m[1][c] + in[2] * p.m[2][c] + in[3] * p.m[3][c];
    };
    float out[4];
    project(0, 0, m_device->NearPlane(), out);
    EXPECT_NEAR(out[2] / out[3], 0.0f, 1e-6f);
    project(0, 0, m_device->FarPlane(), out);
    EXPECT_NEAR(out[2] / out[3], 1.0f, 1e-6f);
    // The top edge of the vertical field of view lands on y = 1; x is narrowed by the aspect.
    const float z = 1000.0f, edge = z * std::tan(m_device->FieldOfView() / 2.0f);
    project(edge, edge, z, out);
    EXPECT_NEAR(out[1] / out[3], 1.0f, 1e-5f);
    // The x scale is the y scale times height over width, so the same offset that reaches 1
    // vertically reaches 48 / 64 = 0.75 horizontally.
    EXPECT_NEAR(out[0] / out[3], static_cast<float>(kHeight) / kWidth, 1e-5f);
}

TEST_F(Device3DFixture, TexturedScreenQuadDropsTexelsOfZeroAlpha)
{
    // 2 x 2: opaque red and green on the left column, transparent on the right.
    const TImage image = MakeImage(2, 2, {0xFFFF0000u, 0x00FFFFFFu, 0xFF00FF00u, 0x00FFFFFFu});
    CRenderTexture* texture = nullptr;
    ASSERT_EQ(m_device->CreateTextureFromImage(image, &texture), 0);
    m_owned.push_back(texture);
    m_device->BeginFrame();
    m_device->SetTexture(0, texture);
    m_device->SetMaterialColorEx();
    // The quad is 32 pixels wide and high, so each texel covers 16 of them and the two columns
    // meet at x = 23.5. The pixels checked at 10 and 30 lie well to either side of that line.
    ScreenQuad(7.5f, 7.5f, 39.5f, 39.5f, 0xFFFFFFFF);
    m_device->EndFrame();
    const auto frame = Shown();
    EXPECT_EQ(At(frame, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 10, 30), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 30, 10), kClear); // alpha 0 fails the default alpha test
    EXPECT_EQ(At(frame, 5, 5), kClear);
}

// A facing triangle gets diffuse plus ambient: red 0.5 + 0.1 = 0.6, which is 153 or 0x99, green
// 0.45 and blue 0.3. One turned away keeps the ambient part alone, 0.1, 0.2 and 0.3. The
// comparison allows one step because values such as 0.3 * 255 = 76.5 can round either way.
TEST_F(Device3DFixture, SunLightsATriangleByItsNormal)
{
    struct TCase
    {
        const char* name;
        uint32_t kind;
        float normalZ;
        uint32_t expected;
    } cases[] = {
        {"directional, facing", 0, -1.0f, 0xFF99734Du},
        {"directional, turned away", 2, 1.0f, 0xFF1A334Du},
        {"point, facing", 1, -1.0f, 0xFF99734Du},
    };
    for (const TCase& c : cases)
    {
        TLightDesc light;
        light.kind = c.kind;
        const float diffuse[3] = {0.5f, 0.25f, 0.0f}, ambient[3] = {0.1f, 0.2f, 0.3f};
        std::copy(diffuse, diffuse + 3, light.diffuse);
        std::copy(ambient, ambient + 3, light.ambient);
        light.direction[2] = 1.0f;   // shining away from the camera
        light.position[2] = -1.0e6f; // far behind the camera: lit at each vertex as by the sun
        // Larger than the distance of about a million units to the triangle, so the point light
        // still reaches it. With only the constant attenuation set to 1, distance does not dim it
        // either.
        light.range = 1.0e7f;
        light.attenuation[0] = 1.0f;
        m_device->BeginFrame();
        ASSERT_EQ(m_device->SetSunLight(light), 0);
        Render()->LightEnable(0, true);
        m_device->SetMaterialColor(1.0f);
        m_device->SetViewTransform(TRenderMatrix::Identity());
        // Clockwise on screen, so the default culling keeps it.
        Draw<TNormalVertex>(
            {{-500, -500, 1000, 0, 0, c.normalZ}, {0, 500, 1000, 0, 0, c.normalZ}, {500, -500, 1000, 0, 0, c.normalZ}},
            kVfXYZ | kVfNormal);
        m_device->EndFrame();
        ExpectNear(At(Shown(), kWidth / 2, kHeight / 2), c.expected, 1, c.name);
    }
}

TEST_F(Device3DFixture, DistanceFogBlendsTowardWhiteWithDepth)
{
    float cameraHeight = 3000.0f; // fog from 15000 to 150000
    // The hook reads the local by reference, so assigning a new height in the loop is enough and
    // the hook need not be installed again.
    m_device->Hooks().cameraHeight = [&cameraHeight] { return cameraHeight; };
    // Fog grows linearly between the two distances: (82500 - 15000) / 135000 = 0.5 turns black
    // into mid grey. A depth before the start stays black and one past the end is fully white. The
    // last case asks for fog but stays black, because the height is above the limit.
    struct TCase
    {
        float height, depth;
        bool fog;
        uint32_t expected;
    } cases[] = {
        {3000.0f, 10000.0f, true, 0xFF000000u},  {3000.0f, 82500.0f, true, 0xFF808080u},
        {3000.0f, 160000.0f, true, 0xFFFFFFFFu}, {3000.0f, 82500.0f, false, 0xFF000000u},
        {80000.5f, 82500.0f, true, 0xFF000000u},
    };
    for (const TCase& c : cases)
    {
        cameraHeight = c.height;
        m_device->BeginFrame();
        // Without lighting the black vertex colour is used as it is, so whatever brightness the
        // pixel shows comes from fog.
        Render()->SetRenderState(ERenderState::Lighting, 0);
        // These corners run anticlockwise on screen, opposite to the triangle of the light test,
        // so culling has to be off.
        Render()->SetRenderState(ERenderState::CullMode, kCullNone);
        m_device->SetDistanceFog(c.fog);
        const float s = c.depth; // wide enough to fill the view at that depth
        Draw<TColorVertex>(
            {{-s, -s, c.depth, 0xFF000000u}, {s, -s, c.depth, 0xFF000000u}, {0, s, c.depth, 0xFF000000u}},
            kVfXYZ | kVfDiffuse);
        m_device->EndFrame();
        ExpectNear(At(Shown(), kWidth / 2, kHeight / 2), c.expected, 1, "fog");
    }
}

TEST_F(Device3DFixture, RenderToTextureRoundTrip)
{
    CRenderTexture* target = nullptr;
    ASSERT_EQ(m_device->CreateRenderTargetTexture(16, 16, &target), 0);
    // The address of the pointer is registered, not its value, which is what lets the device set
    // an owner's field to null when it releases the resource.
    m_device->RegisterDefaultPoolResource(2, &target);
    ASSERT_EQ(m_device->BeginRenderToTexture(target), 0);
    ScreenQuad(0, 0, 8, 16, 0xFFFF0000u);
    ASSERT_EQ(m_device->EndRenderToTexture(), 0);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(m_device->ReadTexturePixels(target, pixels), 0);
    ASSERT_EQ(pixels.size(), 256u);
    // Row 3, column 2, inside the half that the quad covered. Column 12 of the same row lies
    // outside it.
    EXPECT_EQ(pixels[3 * 16 + 2], 0xFFFF0000u);
    EXPECT_EQ(pixels[3 * 16 + 12], 0x00000000u); // cleared to transparent black

    // Drawn back onto the frame: the red half shows, the transparent half fails the alpha test.
    m_device->BeginFrame();
    m_device->SetTexture(0, target);
    // The target is drawn at its own size, one texel to a pixel. Frame column 18 is 2.5 pixels
    // from the edge and shows texel 2, and column 28 shows texel 12.
    ScreenQuad(15.5f, 15.5f, 31.5f, 31.5f, 0xFFFFFFFF);
    m_device->SetTexture(0, nullptr);
    m_device->EndFrame();
    const auto frame = Shown();
    EXPECT_EQ(At(frame, 18, 20), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 28, 20), kClear);
    // Must come before the local pointer goes out of scope, since the device holds its address
    // until then.
    m_device->UnregisterDefaultPoolResource(2, &target);
    target->Release();
}

// An owner of default-pool resources that rebuilds them when it finds its fields null.
struct TResourceOwner
{
    CDevice3D* device;
    CRenderVertexBuffer* buffer = nullptr;
    CRenderTexture* target = nullptr;
    // Counts builds of the buffer only; the target is rebuilt without being counted.
    int builds = 0;

    // Null fields are the only sign that a rebuild is needed, so this relies on the device
    // clearing the registered pointers when it releases them. Calling it with both fields set does
    // nothing.
    void EnsureBuilt()
    {
        if (!buffer)
        {
            const TScreenVertex quad[6] = {{0, 0, 0, 1, 0xFF00FF00u, 0, 0},   {64, 0, 0, 1, 0xFF00FF00u, 0, 0},
                                           {64, 48, 0, 1, 0xFF00FF00u, 0, 0}, {0, 0, 0, 1, 0xFF00FF00u, 0, 0},
                                           {64, 48, 0, 1, 0xFF00FF00u, 0, 0}, {0, 48, 0, 1, 0xFF00FF00u, 0, 0}};
            device->CreateDynamicVB(&buffer, 6, sizeof(TScreenVertex), kVfXYZRHW | kVfDiffuse | kVfTex1, quad);
            ++builds;
        }
        if (!target)
            device->CreateRenderTargetTexture(8, 8, &target);
    }
};

// Follows one loss from start to end. The frame only notices it and EndFrame still returns 0, so a
// lost device is not an error. The poll then releases the registered resources, nulls the owner's
// fields, runs the two hooks around the reset and leaves no default-pool resource alive. After
// that the owner can rebuild and draw again.
TEST_F(Device3DFixture, ALostDeviceReleasesRegisteredResourcesResetsAndOwnersRebuild)
{
    TResourceOwner owner{m_device.get()};
    owner.EnsureBuilt();
    m_device->RegisterDefaultPoolResource(0, &owner.buffer);
    m_device->RegisterDefaultPoolResource(2, &owner.target);
    CRenderVertexBuffer* unregistered = nullptr;
    // Registered and removed at once, to show that the list goes back to empty.
    m_device->RegisterDefaultPoolResource(1, &unregistered);
    m_device->UnregisterDefaultPoolResource(1, &unregistered);
    EXPECT_EQ(m_device->RegisteredResources(1), 0u);
    std::vector<std::string> calls;
    m_device->Hooks().beforeReset = [&calls] { calls.push_back("before"); };
    m_device->Hooks().afterReset = [&calls] { calls.push_back("after"); };

    Render()->ForceDeviceLost();
    m_device->BeginFrame();
    EXPECT_EQ(m_device->EndFrame(), 0);
    EXPECT_TRUE(m_device->IsDeviceLost());
    EXPECT_FALSE(m_device->InScene());
    EXPECT_NE(owner.buffer, nullptr); // nothing happens until the main loop polls

    EXPECT_EQ(m_device->PollLostDevice(), 0);
    EXPECT_FALSE(m_device->IsDeviceLost());
    EXPECT_EQ(owner.buffer, nullptr);
    EXPECT_EQ(owner.target, nullptr);
    EXPECT_EQ(Render()->LiveDefaultPoolResources(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));

    owner.EnsureBuilt();
    EXPECT_EQ(owner.builds, 2);
    m_device->BeginFrame();
    m_device->DrawTriList(owner.buffer, sizeof(TScreenVertex), 2, kVfXYZRHW | kVfDiffuse | kVfTex1);
    EXPECT_EQ(m_device->EndFrame(), 0);
    EXPECT_EQ(At(Shown(), 30, 30), 0xFF00FF00u);
    EXPECT_TRUE(g_failures.empty());
    // Both addresses point into a local object, so they are removed from the device before that
    // object ends, and the rebuilt resources are then released by their owner.
    m_device->UnregisterDefaultPoolResource(0, &owner.buffer);
    m_device->UnregisterDefaultPoolResource(2, &owner.target);
    owner.buffer->Release();
    owner.target->Release();
}

TEST_F(Device3DFixture, ALostDeviceComesBackInThePresentationTheGameHad)
{
    // Starts windowed, then changes both ways, so a reset that fell back to one fixed presentation
    // would fail in one of the rounds.
    for (bool fullScreen : {false, true, false})
    {
        ASSERT_EQ(fullScreen ? m_device->ApplyFullScreen() : m_device->ApplyWindowed(), 0);
        Render()->ForceDeviceLost();
        m_device->BeginFrame();
        m_device->EndFrame();
        ASSERT_TRUE(m_device->IsDeviceLost());
        m_device->PollLostDevice();
        EXPECT_FALSE(m_device->IsDeviceLost());
        EXPECT_EQ(m_device->IsFullScreen(), fullScreen);
        // Checks the parameters the render device really runs with, besides the flag that the
        // wrapper keeps.
        EXPECT_EQ(Render()->Params().windowed, !fullScreen);
    }
}

TEST_F(Device3DFixture, AHiddenWindowKeepsTheDeviceLostUntilItIsShownAgain)
{
    m_device->BeginFrame();
    m_device->EndFrame();
    SetRenderTestWindowShown(m_window, false);
    m_device->BeginFrame();
    m_device->EndFrame();
    ASSERT_TRUE(m_device->IsDeviceLost());
    // Polling while the window is hidden must leave the device lost and must not fail, so that a
    // main loop can go on polling until the window returns.
    m_device->PollLostDevice();
    EXPECT_TRUE(m_device->IsDeviceLost());
    SetRenderTestWindowShown(m_window, true);
    m_device->PollLostDevice();
    EXPECT_FALSE(m_device->IsDeviceLost());
    m_device->BeginFrame();
    EXPECT_EQ(m_device->EndFrame(), 0);
    EXPECT_FALSE(m_device->IsDeviceLost());
}

TEST_F(Device3DFixture, SetMultisamplingResetsOnlyWhenTheCountChanges)
{
    int resets = 0;
    m_device->Hooks().beforeReset = [&resets] { ++resets; };
    // Level 0 asks for the sample count already in use, so no reset may happen.
    EXPECT_EQ(m_device->SetMultisampling(0), 0);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(m_device->SetMultisampling(4), 0); // 8 samples, fitted to what the context offers
    // This needs a context that offers multisampling. If the request were fitted down to 0, the
    // count would not change and no reset would follow.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Render()->Params().samples, m_device->MultisampleType());
    EXPECT_LE(m_device->MultisampleType(), Render()->Caps().maxSamples);
    EXPECT_NE(m_device->MultisampleType(), 1);
    m_device->BeginFrame();
    EXPECT_EQ(m_device->EndFrame(), 0);
    EXPECT_EQ(At(Shown(), 1, 1), kClear);
}

TEST_F(Device3DFixture, AFailedDeviceCallGoesToTheHandlerWithItsName)
{
    CRenderVertexBuffer* vb = nullptr;
    // A buffer of zero vertices is refused. The recorded text names the inner device call,
    // CreateVertexBuffer, not the wrapper method called here.
    EXPECT_EQ(m_device->CreateStaticVB(&vb, 0, 12, kVfXYZ, nullptr), 1);
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_NE(g_failures[0].what.find("CreateVertexBuffer"), std::string::npos) << g_failures[0].what;
    EXPECT_EQ(g_failures[0].exitCode, kDeviceFailureExitCode);
    EXPECT_EQ(m_device->DrawTriList(nullptr, 24, 1, kVfXYZ | kVfDiffuse | kVfTex1), 1);
    // The list was not cleared in between, so the second failure is entry 1.
    ASSERT_EQ(g_failures.size(), 2u);
    EXPECT_NE(g_failures[1].what.find("DrawPrimitive"), std::string::npos) << g_failures[1].what;
}

// A position takes 12 bytes, so five of them make 60 bytes and two make 24. Growing keeps the
// three old vertices at the front, with the rest left unchecked, and shrinking keeps the first
// two.
TEST_F(Device3DFixture, BuffersCreateFillAndResizeKeepingTheirFirstVertices)
{
    const uint16_t indices[3] = {0, 1, 2};
    CRenderIndexBuffer* ib = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer16(&ib, 3, indices), 0);
    m_owned.push_back(ib);
    const float positions[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    CRenderVertexBuffer* vb = nullptr;
    ASSERT_EQ(m_device->CreateDynamicVB(&vb, 3, 12, 0, positions), 0);
    // The address of the pointer is passed, so the call can put another buffer in its place. That
    // is why vb is released by hand at the end and not listed in m_owned, which would hold the old
    // pointer.
    ASSERT_EQ(m_device->ResizePositionVB(&vb, 3, 5), 0);
    EXPECT_EQ(vb->Size(), 60u);
    void* bytes = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, kLockReadOnly, &bytes), ERenderResult::Ok);
    EXPECT_EQ(std::memcmp(bytes, positions, sizeof positions), 0);
    vb->Unlock();
    ASSERT_EQ(m_device->ResizePositionVB(&vb, 5, 2), 0);
    EXPECT_EQ(vb->Size(), 24u);
    ASSERT_EQ(vb->Lock(0, 0, kLockReadOnly, &bytes), ERenderResult::Ok);
    EXPECT_EQ(std::memcmp(bytes, positions, 24), 0);
    vb->Unlock();
    const float more[6] = {9, 8, 7, 6, 5, 4};
    EXPECT_EQ(m_device->FillDynamicVB(vb, 24, more), 0);
    EXPECT_EQ(m_device->FillDynamicVB(vb, 28, more), 1); // past the end: a failed lock
    vb->Release();
    // The lock past the end is the one failure expected in the whole test; the creations, resizes
    // and fitting fill must report nothing.
    EXPECT_EQ(g_failures.size(), 1u);
}

// --- texture loading ---

TEST_F(Device3DFixture, TextureFilesFallBackToPinkyWhenMissingOrUnreadable)
{
    TDecodedImage bmp{5, 3, std::vector<uint32_t>(15, 0xFF123456u)};
    WriteBytes("DATA/GRAPHICS/INTERFACE/Panel.bmp", EncodeBmp24(bmp));
    TDecodedImage tga{4, 2, std::vector<uint32_t>(8, 0x80FF8000u)};
    WriteBytes("DATA/GRAPHICS/INTERFACE/Panel.tga", EncodeTga32(tga, true));
    // Three bytes are too short for a TGA header, so the file exists but cannot be decoded.
    WriteBytes("DATA/GRAPHICS/INTERFACE/Broken.tga", {1, 2, 3});
    struct TCase
    {
        const char* path;
        uint32_t width, height, texel0;
    } cases[] = {
        {"DATA/GRAPHICS/INTERFACE/Panel.bmp", 5, 3, 0xFF123456u},
        {"DATA/GRAPHICS/INTERFACE/Panel.tga", 4, 2, 0x80FF8000u},
        {"DATA/GRAPHICS/INTERFACE/Missing.tga", 8, 8, 0xFFFF00FFu},
        {"DATA/GRAPHICS/INTERFACE/Broken.tga", 8, 8, 0xFFFF00FFu},
    };
    for (const TCase& c : cases)
    {
        CRenderTexture* texture = nullptr;
        uint32_t w = 0, h = 0;
        // A missing or broken file still returns 0, with the size and pixels of the 8 x 8
        // placeholder, so callers get a usable texture and no error.
        ASSERT_EQ(m_device->LoadTextureFile(c.path, &texture, &w, &h), 0) << c.path;
        EXPECT_EQ(w, c.width) << c.path;
        EXPECT_EQ(h, c.height) << c.path;
        EXPECT_EQ(texture->Levels(), FullMipCount(c.width, c.height)) << c.path;
        std::vector<uint32_t> pixels;
        ASSERT_EQ(m_device->ReadTexturePixels(texture, pixels), 0);
        EXPECT_EQ(pixels[0], c.texel0) << c.path;

        TImage decoded;
        ASSERT_EQ(m_device->DecodeImageFile(decoded, c.path), 0) << c.path;
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.pixels[0], c.texel0);
        // Every level holds the picture's mip chain.
        const auto chain = BuildMipChain(TDecodedImage{decoded.width, decoded.height, decoded.pixels}, 0);
        ASSERT_EQ(static_cast<int>(chain.size()), texture->Levels()) << c.path;
        for (int level = 0; level < texture->Levels(); ++level)
        {
            ASSERT_EQ(texture->ReadLevel(level, pixels), ERenderResult::Ok);
            EXPECT_EQ(pixels, chain[static_cast<size_t>(level)]) << c.path << " level " << level;
        }
        texture->Release();
    }
    // With the placeholder gone too there is nothing to fall back on. The load then returns 1 and
    // leaves the pointer null, but does not call the failure handler.
    std::filesystem::remove("DATA/GRAPHICS/PINKY.BMP");
    CRenderTexture* none = nullptr;
    EXPECT_EQ(m_device->LoadTextureFile("DATA/GRAPHICS/INTERFACE/Missing.tga", &none, nullptr, nullptr), 1);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(g_failures.empty());
}

// The returned size is the picture's own 3 x 5, while the texture is rounded up to 4 x 8. Alpha
// comes from the low byte of the mask pixel, so 0xC8 becomes alpha 200, and a black mask pixel
// gives alpha 0 but keeps the colour. Padding is zero in all four channels.
TEST_F(Device3DFixture, BmpTexturesArePaddedToPowersOfTwoWithMaskAlpha)
{
    TDecodedImage picture{3, 5, std::vector<uint32_t>(15, 0xFF204060u)};
    TDecodedImage mask{3, 5, std::vector<uint32_t>(15, 0xFF000000u)};
    mask.pixels[0] = 0xFF0000C8u; // alpha 200 for the first pixel
    WriteBytes("DATA/GRAPHICS/Units.bmp", EncodeBmp24(picture));
    WriteBytes("DATA/GRAPHICS/Units_Mask.bmp", EncodeBmp24(mask));
    uint32_t w = 0, h = 0;
    CRenderTexture* texture = nullptr;
    ASSERT_EQ(m_device->LoadBmpImage("DATA/GRAPHICS/Units.bmp", &w, &h, &texture), 0);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 5u);
    EXPECT_EQ(texture->Width(), 4u);
    EXPECT_EQ(texture->Height(), 8u);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(m_device->ReadTexturePixels(texture, pixels), 0);
    EXPECT_EQ(pixels[0], 0xC8204060u);
    EXPECT_EQ(pixels[1], 0x00204060u);
    EXPECT_EQ(pixels[3], 0u);         // padded column
    EXPECT_EQ(pixels[4 * 6 + 1], 0u); // padded row
    texture->Release();

    // A mask of another size makes the texture the placeholder.
    WriteBytes("DATA/GRAPHICS/Units_Mask.bmp", EncodeBmp24(TDecodedImage{2, 2, std::vector<uint32_t>(4)}));
    ASSERT_EQ(m_device->LoadBmpImage("DATA/GRAPHICS/Units.bmp", nullptr, nullptr, &texture), 0);
    EXPECT_EQ(texture->Width(), 8u);
    ASSERT_EQ(m_device->ReadTexturePixels(texture, pixels), 0);
    EXPECT_EQ(pixels[0], 0xFFFF00FFu);
    texture->Release();
}

TEST_F(Device3DFixture, DdsTexturesKeepTheirFormatAndUnreadableOnesShowPinky)
{
    TDecodedImage picture = Checker(16);
    WriteBytes("DATA/GRAPHICS/Rain.dds", EncodeDdsWithMips(picture, ETextureFormat::DXT5, 0));
    // The right magic followed by a header that is cut short, so recognising the first four bytes
    // is not enough to load it.
    WriteBytes("DATA/GRAPHICS/Bad.dds", {'D', 'D', 'S', ' ', 0});
    struct TCase
    {
        const char* path;
        ETextureFormat format;
        uint32_t width;
    } cases[] = {{"DATA/GRAPHICS/Rain.dds", ETextureFormat::DXT5, 16},
                 {"DATA/GRAPHICS/Missing.dds", ETextureFormat::DXT1, 8},
                 {"DATA/GRAPHICS/Bad.dds", ETextureFormat::DXT1, 8}};
    for (const TCase& c : cases)
    {
        CRenderTexture* texture = nullptr;
        ASSERT_EQ(m_device->LoadDdsTexture(c.path, &texture), 0) << c.path;
        EXPECT_EQ(texture->Format(), c.format) << c.path;
        EXPECT_EQ(texture->Width(), c.width) << c.path;
        EXPECT_EQ(texture->Levels(), FullMipCount(c.width, c.width)) << c.path;
        std::vector<uint32_t> pixels;
        ASSERT_EQ(m_device->ReadTexturePixels(texture, pixels), 0);
        EXPECT_EQ(pixels[0], 0xFFFF00FFu) << c.path;
        // DXT formats store blocks of 4 x 4 texels, so texel 4 starts the second block. Together
        // with texel 0 it shows that neighbouring blocks keep their own colour.
        EXPECT_EQ(pixels[4], 0xFF000000u) << c.path;
        texture->Release();
    }
    EXPECT_TRUE(g_failures.empty());
}

// The format number is an index into TextureFormatTable, and the last argument is the number of
// mip levels, where 0 asks for the full chain. Index 4 and an empty image are refused with 1.
TEST_F(Device3DFixture, EncodedDdsLoadsBackAndSavesToALooseFile)
{
    const TDecodedImage checker = Checker(8);
    const TImage image = MakeImage(8, 8, checker.pixels);
    for (int format = 0; format < 4; ++format)
    {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(m_device->EncodeImageAsDds(image, format, bytes, 2), 0);
        CRenderTexture* texture = nullptr;
        ASSERT_EQ(m_device->CreateTextureFromMemory(bytes.data(), bytes.size(), &texture), 0);
        EXPECT_EQ(texture->Format(), TextureFormatTable[format].format);
        EXPECT_EQ(texture->Levels(), 2);
        std::vector<uint32_t> pixels;
        ASSERT_EQ(m_device->ReadTexturePixels(texture, pixels), 0);
        // An exact match is possible even for the compressed formats, because the checker's
        // magenta and black have channels of 0 or 255, which 5:6:5 colours hold without loss.
        EXPECT_EQ(pixels, image.pixels) << TextureFormatTable[format].name;
        texture->Release();
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(m_device->EncodeImageAsDds(image, 4, bytes, 0), 1);
    EXPECT_EQ(m_device->EncodeImageAsDds(TImage{}, 0, bytes, 0), 1);

    // The test does not create OUTPUT/TERRAIN, so saving has to make the missing folders itself.
    ASSERT_EQ(m_device->SaveImageAsDds("OUTPUT/TERRAIN/Attr.dds", image, 1, 0), 0);
    const std::string saved = TestSupport::ReadFile(m_folder.Path() + "/OUTPUT/TERRAIN/Attr.dds");
    TDdsImage dds;
    ASSERT_TRUE(DecodeDds(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), dds, nullptr));
    EXPECT_EQ(dds.format, ETextureFormat::DXT1);
    // A full chain for 8 x 8 has the sizes 8, 4, 2 and 1.
    EXPECT_EQ(dds.levels.size(), 4u);
}

// A smaller image replaces only the top left corner: writing 2 x 1 into 4 x 2 changes the first
// two texels and leaves the other six blue. An image wider than the texture is refused with 1.
TEST_F(Device3DFixture, DynamicTexturesAreRewrittenFromImages)
{
    CRenderTexture* texture = nullptr;
    ASSERT_EQ(m_device->CreateDynamicTextureFromImage(MakeImage(4, 2, std::vector<uint32_t>(8, 0xFF0000FFu)), &texture),
              0);
    // Dynamic textures live in the default pool, so they count among the resources that must be
    // gone before a device reset.
    EXPECT_EQ(Render()->LiveDefaultPoolResources(), 1);
    ASSERT_EQ(m_device->WriteImageToTexture(texture, MakeImage(2, 1, {0xFF00FF00u, 0xFFFF0000u})), 0);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(m_device->ReadTexturePixels(texture, pixels), 0);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu,
                                             0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}));
    EXPECT_EQ(m_device->WriteImageToTexture(texture, MakeImage(5, 1, std::vector<uint32_t>(5))), 1);
    texture->Release();
}

TEST(PinkyData, ThePackCarriesTheMagentaCheckerPlaceholders)
{
    GraphicsTest::CRunFolderPack pack;
    // The packed data is optional for a test run, so its absence skips the test and does not fail
    // it.
    if (!pack.IsOpen())
        GTEST_SKIP() << "no DATA.PACK in " << TestSupport::RunDir();
    for (const char* path : {"DATA/GRAPHICS/PINKY.BMP", "DATA/GRAPHICS/PINKY.dds"})
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LoadDataFile(path, bytes)) << path;
        TDecodedImage image;
        std::string error;
        ASSERT_TRUE(DecodeImageBytes(bytes.data(), bytes.size(), image, &error)) << path << ": " << error;
        EXPECT_EQ(image.width, 64u);
        EXPECT_EQ(image.pixels[0], 0xFFFF00FFu) << path;
        EXPECT_EQ(image.pixels[8], 0xFF000000u) << path;
        // The squares are 8 pixels wide: pixel 8 of the first row is black, and one square further
        // down the same column is magenta again.
        EXPECT_EQ(image.pixels[8 * 64 + 8], 0xFFFF00FFu) << path;
    }
}
} // namespace
