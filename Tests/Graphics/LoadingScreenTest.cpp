#include "Graphics/LoadingScreen.h"
#include "Base/LittleEndian.h"
#include "Base/StringTables.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/ImageCodecs.h"
#include "Platform/MessageBox.h"
#include "Platform/RenderWindow.h"
#include "TestDevice3D.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace Platform;

namespace
{
// A working folder of its own, string tables holding `tips` tips, and a clock the test drives.
class LoadingScreenFixture : public testing::Test
{
protected:
    void SetUp() override { m_cwd = std::make_unique<TestSupport::CScopedWorkingFolder>(m_folder.Path()); }

    void TearDown() override
    {
        if (g_pStringTables)
            g_pStringTables->Free();
        delete g_pStringTables;
        g_pStringTables = nullptr;
    }

    void UseTips(int tips)
    {
        g_pStringTables = new CStringTables;
        std::string csv;
        for (int i = 0; i < tips; ++i)
            csv += "ADV00" + std::to_string(i) + ";Tip number " + std::to_string(i) + "\r\n";
        g_pStringTables->ParseTranslatedStrings(csv);
    }

    // A screen whose clock reads the test's time, which then moves on by `tick`.
    std::unique_ptr<CLoadingScreen> MakeScreen(double tick = 0.0)
    {
        auto screen = std::make_unique<CLoadingScreen>();
        screen->clock = [this, tick]
        {
            const double now = m_time;
            m_time += tick;
            return now;
        };
        return screen;
    }

    std::string DataFileBytes() { return TestSupport::ReadFile(m_folder.Path() + "/LoadingScreen.DAT"); }

    // A LoadingScreen.DAT with a tip index and shares given by (side, stage, share).
    void WriteShares(uint32_t tip, std::initializer_list<std::tuple<int, int, float>> shares)
    {
        float values[kLoadSides][kLoadStages] = {};
        for (const auto& [side, stage, share] : shares)
            values[side][stage] = share;
        std::string bytes;
        AppendU32LE(bytes, tip);
        AppendU32LE(bytes, 2);
        AppendU32LE(bytes, 13);
        for (const auto& side : values)
            for (float share : side)
            {
                uint32_t bits;
                std::memcpy(&bits, &share, 4);
                AppendU32LE(bytes, bits);
            }
        m_folder.Write("LoadingScreen.DAT", bytes);
    }

    TestSupport::CTempFolder m_folder;
    std::unique_ptr<TestSupport::CScopedWorkingFolder> m_cwd;
    double m_time = 100.0;
};

TEST(LoadingBar, FollowsTheBackBufferSize)
{
    struct TCase
    {
        int w, h;
        TLoadingBar bar;
    } cases[] = {{640, 480, {64, 471, 512, 3}},
                 {1280, 720, {128, 707, 1024, 3}},
                 {1024, 768, {102, 754, 819, 3}},
                 {0, 0, {0, -1, 0, 3}}};
    for (const TCase& c : cases)
    {
        const TLoadingBar bar = ComputeLoadingBar(c.w, c.h);
        EXPECT_EQ(bar.x, c.bar.x) << c.w;
        EXPECT_EQ(bar.y, c.bar.y) << c.w;
        EXPECT_EQ(bar.width, c.bar.width) << c.w;
        EXPECT_EQ(bar.height, c.bar.height) << c.w;
    }
}

TEST_F(LoadingScreenFixture, NestedStagesCountTheirOwnTimeWithoutDrawing)
{
    // Every reading of the clock moves it on by one second: the reading after each redraw is the
    // drawing time, which no stage may count.
    auto screen = MakeScreen(1.0);
    screen->Start(1);         // start 100, after the draw 101
    screen->BeginStage(2, 0); // now 102: stage 0 gets 1; after the draw 103
    screen->BeginStage(7, 0); // now 104: stage 2 gets 1; 105
    screen->EndStage();       // now 106: stage 7 gets 1; 107
    EXPECT_EQ(screen->CurrentStage(), 2);
    screen->EndStage(); // now 108: stage 2 gets 1 more; 109
    EXPECT_EQ(screen->CurrentStage(), 0);
    screen->EndStage(); // nothing is open: ignored
    screen->Finish();   // now 110, total 10: stage 0 gets 1 more
    EXPECT_FALSE(screen->IsActive());
    const struct
    {
        int stage;
        float elapsed;
        int parent;
    } expected[] = {{0, 2.0f, 0}, {2, 2.0f, 0}, {7, 1.0f, 2}};
    for (const auto& e : expected)
    {
        EXPECT_FLOAT_EQ(screen->Stage(1, e.stage).elapsed, e.elapsed) << e.stage;
        EXPECT_FLOAT_EQ(screen->Stage(1, e.stage).share, e.elapsed / 10.0f) << e.stage;
        EXPECT_EQ(screen->Stage(1, e.stage).parent, e.parent) << e.stage;
        EXPECT_EQ(screen->Stage(1, e.stage).started, 1) << e.stage;
    }
    EXPECT_EQ(screen->Stage(1, 5).started, 0);
    EXPECT_FLOAT_EQ(screen->Stage(0, 0).share, 0.0f); // the other side keeps its estimate
}

TEST_F(LoadingScreenFixture, StepsMoveTheBarByTheirPartOfTheShare)
{
    WriteShares(0, {{0, 3, 0.2f}, {0, 4, 0.5f}, {0, 5, 0.7f}});
    auto screen = MakeScreen();
    screen->Start(0);
    screen->BeginStage(3, 4);
    for (int step = 1; step <= 4; ++step)
    {
        screen->Step();
        EXPECT_NEAR(screen->Progress(), 0.05f * static_cast<float>(step), 1e-6f);
        EXPECT_EQ(screen->StepsDone(), step);
    }
    screen->EndStage();
    EXPECT_NEAR(screen->Progress(), 0.2f, 1e-6f);
    EXPECT_EQ(screen->StepsDone(), 0);
    screen->Step(); // stage 0 announced no steps
    EXPECT_NEAR(screen->Progress(), 0.2f, 1e-6f);
    // Shares of a longer previous load overrun: the bar shows 100%.
    screen->BeginStage(4, 0);
    screen->EndStage();
    screen->BeginStage(5, 0);
    screen->EndStage();
    EXPECT_NEAR(screen->Progress(), 1.4f, 1e-6f);
    EXPECT_FLOAT_EQ(screen->DrawnProgress(), 1.0f);
    // Stages outside 1..12 are ignored.
    screen->BeginStage(13, 0);
    screen->BeginStage(0, 0);
    EXPECT_EQ(screen->CurrentStage(), 0);
}

TEST_F(LoadingScreenFixture, FileRoundTripAndShortFile)
{
    UseTips(3);
    {
        auto screen = MakeScreen(0.5);
        EXPECT_EQ(screen->TipCount(), 3);
        screen->Start(1);
        screen->BeginStage(9, 0);
        screen->EndStage();
        screen->Finish();
    }
    const std::string bytes = DataFileBytes();
    ASSERT_EQ(bytes.size(), kLoadingScreenDataBytes);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(ReadU32LE(p), 1u);
    EXPECT_EQ(ReadU32LE(p + 4), 2u);
    EXPECT_EQ(ReadU32LE(p + 8), 13u);
    EXPECT_GT(ReadF32LE(p + 64 + 9 * 4), 0.0f);

    auto again = MakeScreen();
    EXPECT_EQ(again->TipIndex(), 1);
    EXPECT_FLOAT_EQ(again->Stage(1, 9).share, ReadF32LE(p + 64 + 9 * 4));
    EXPECT_FLOAT_EQ(again->Stage(1, 0).share, ReadF32LE(p + 64));
    again.reset();

    // A short file: the tip index and the first two shares are read, the rest stay zero.
    WriteShares(2, {{0, 0, 0.25f}, {0, 1, 0.5f}, {0, 2, 0.75f}});
    m_folder.Write("LoadingScreen.DAT", DataFileBytes().substr(0, 21));
    auto shortened = MakeScreen();
    EXPECT_EQ(shortened->ReadData(), 1);
    EXPECT_EQ(shortened->TipIndex(), 2);
    EXPECT_FLOAT_EQ(shortened->Stage(0, 0).share, 0.25f);
    EXPECT_FLOAT_EQ(shortened->Stage(0, 1).share, 0.5f);
    EXPECT_FLOAT_EQ(shortened->Stage(0, 2).share, 0.0f);
    shortened.reset();

    // No file: everything zero.
    std::filesystem::remove(m_folder.Path() + "/LoadingScreen.DAT");
    auto fresh = MakeScreen();
    EXPECT_EQ(fresh->ReadData(), 1);
    EXPECT_EQ(fresh->TipIndex(), 0);
    EXPECT_FLOAT_EQ(fresh->Stage(1, 9).share, 0.0f);
}

TEST_F(LoadingScreenFixture, DamagedSharesCountAsZeroAndAnyTipIndexTurnsSafely)
{
    UseTips(3);
    const float nan = std::nanf(""), inf = HUGE_VALF;
    WriteShares(0x7FFFFFFFu, {{0, 1, nan}, {0, 2, inf}, {0, 3, -0.5f}, {0, 4, 0.25f}});
    auto screen = MakeScreen();
    const struct
    {
        int stage;
        float share;
    } expected[] = {{1, 0.0f}, {2, 0.0f}, {3, 0.0f}, {4, 0.25f}};
    for (const auto& e : expected)
        EXPECT_EQ(screen->Stage(0, e.stage).share, e.share) << e.stage;
    screen->Start(0);
    EXPECT_EQ(screen->TipIndex(), 2); // 2^31 mod 3
    for (int stage = 1; stage <= 4; ++stage)
    {
        screen->BeginStage(stage, 0);
        screen->EndStage();
    }
    EXPECT_FLOAT_EQ(screen->Progress(), 0.25f);
    EXPECT_FLOAT_EQ(screen->DrawnProgress(), 0.25f);
}

TEST_F(LoadingScreenFixture, TipsTurnOncePerLoadAndWrap)
{
    UseTips(3);
    auto screen = MakeScreen();
    const int expected[] = {1, 2, 0, 1};
    for (int index : expected)
    {
        screen->Start(0);
        screen->Finish();
        EXPECT_EQ(screen->TipIndex(), index);
        EXPECT_EQ(std::string(screen->TipText()), "Tip number " + std::to_string(index));
    }
}

TEST_F(LoadingScreenFixture, NoTipsMeansNoTipAndNoFault)
{
    WriteShares(7, {});
    auto screen = MakeScreen();
    EXPECT_EQ(screen->TipCount(), 0);
    screen->Start(0);
    EXPECT_EQ(screen->TipIndex(), 7);
    EXPECT_EQ(screen->TipText(), nullptr);
    screen->Finish();
}

// --- drawing, on a 1024 x 768 device through a graphics manager ---

// A font of every printable character, each a 6 x 8 white rectangle standing 6 rows above its
// baseline with no gap after it; the space is 5 x 7 with a gap of one. Every character thus
// advances 6 pixels.
std::string BlockFont()
{
    std::string text = "*File Fixture.bmp\r\n*MargenX 1\r\n*MargenY 3\r\n*Chars\r\n";
    for (int code = 32; code < 127; ++code)
        text += "*G " + std::to_string(code) + ",0,0,5,7,0,6\r\n";
    return text;
}

class LoadingScreenDrawing : public LoadingScreenFixture
{
protected:
    void SetUp() override
    {
        LoadingScreenFixture::SetUp();
        SetHeadless(true);
        SetDeviceFailureHandler(GraphicsTest::RecordFailure);
        GraphicsTest::Failures().clear();
        m_folder.Write("DATA/GRAPHICS/PINKY.BMP", AsString(EncodeBmp24(GraphicsTest::Solid(8, 8, 0xFFFF00FFu))));
        GraphicsTest::WriteGraphicsMgrData();
        for (int slot : {kLoadingPercentFont, kLoadingTipFont})
            m_folder.Write(std::string(kFontFolder) + kFontTable[static_cast<size_t>(slot)].file, BlockFont());
        std::string error;
        ASSERT_TRUE(TestSupport::OpenTestDevice3D(1024, 768, m_window, m_device, error)) << error;
        m_graphics = std::make_unique<CGraphicsMgr>(*m_device);
        ASSERT_EQ(m_graphics->Init(TTexBlockOptions{}), 0);
        g_pGraphicsMgr = m_graphics.get();
        g_pDevice3D = m_device.get();
    }

    void TearDown() override
    {
        g_pDevice3D = nullptr;
        g_pGraphicsMgr = nullptr;
        m_graphics.reset();
        TestSupport::CloseTestDevice3D(m_window, m_device);
        SetDeviceFailureHandler(nullptr);
        LoadingScreenFixture::TearDown();
    }

    static std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // A 64 x 64 picture: its left half one colour, its right half another.
    void WritePicture(const std::string& path, uint32_t left, uint32_t right)
    {
        TDecodedImage image;
        image.width = image.height = 64;
        image.pixels.resize(64 * 64);
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x)
                image.pixels[y * 64 + x] = x < 32 ? left : right;
        m_folder.Write(path, AsString(EncodeBmp24(image)));
    }

    uint32_t Shown(int x, int y)
    {
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_device->Render()->ReadLastPresentedFrame(w, h, pixels));
        EXPECT_TRUE(x >= 0 && y >= 0 && static_cast<uint32_t>(x) < w && static_cast<uint32_t>(y) < h) << x << "," << y;
        return pixels.size() == size_t{w} * h && x >= 0 && y >= 0 && static_cast<uint32_t>(x) < w &&
                       static_cast<uint32_t>(y) < h
                   ? pixels[static_cast<size_t>(y) * w + static_cast<size_t>(x)]
                   : 0;
    }

    // Each channel of a pixel within `tolerance` of the colour's.
    static void ExpectNear(uint32_t actual, uint32_t expected, const char* what, int tolerance = 3)
    {
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>(actual >> shift & 255), static_cast<int>(expected >> shift & 255), tolerance)
                << what << std::hex << ": " << actual << " for " << expected;
    }

    // The colour `argb` laid over an opaque `under` by its alpha.
    static uint32_t Blend(uint32_t argb, uint32_t under)
    {
        const uint32_t a = argb >> 24;
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= (((argb >> shift & 255) * a + (under >> shift & 255) * (255 - a)) / 255) << shift;
        return out;
    }

    void* m_window = nullptr;
    std::unique_ptr<CDevice3D> m_device;
    std::unique_ptr<CGraphicsMgr> m_graphics;
};

TEST_F(LoadingScreenDrawing, BarFrameBackgroundAndTextsAtTheirPlaces)
{
    UseTips(2);
    const uint32_t ground = 0xFF506070u, white = 0xFFFFFFFFu;
    WritePicture("DATA/GRAPHICS/INTERFACE/LoadingBackground_axis.bmp", ground, ground);
    WriteShares(0, {{1, 2, 0.5f}});
    const char* const backgroundPath = "DATA/GRAPHICS/INTERFACE/LoadingBackground_axis.bmp";
    auto screen = MakeScreen();
    screen->Start(1);
    EXPECT_EQ(screen->Bar().x, 102);
    EXPECT_EQ(screen->Bar().y, 754);
    EXPECT_EQ(screen->Bar().width, 819);
    // The background is the graphics manager's shared texture while the load runs.
    const CTexture* background = m_graphics->Textures()->FindTexture(backgroundPath);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->refCount, 1);
    EXPECT_EQ(Shown(10, 10), ground);
    EXPECT_EQ(Shown(99, 751), 0xFF2C2C2Cu);  // outer frame
    EXPECT_EQ(Shown(101, 753), 0xFF101010u); // inner frame
    EXPECT_EQ(Shown(102, 754), 0xFF101010u); // nothing done yet
    // "0% Loading...": 13 characters of 6 pixels centred, from x 473 to 550, its letters 8 rows
    // high from 6 above its baseline, which is the font's height and 5 above the bar (y 741).
    EXPECT_EQ(Shown(472, 738), ground);
    EXPECT_EQ(Shown(473, 738), white);
    EXPECT_EQ(Shown(550, 738), white);
    EXPECT_EQ(Shown(551, 738), ground);
    EXPECT_EQ(Shown(480, 734), ground);
    EXPECT_EQ(Shown(480, 735), white);
    EXPECT_EQ(Shown(480, 742), white);
    EXPECT_EQ(Shown(480, 743), ground);
    // The tip "Tip number 1" (72 pixels) centred on the box at (502, 690) of 10 x 10: x 471 to
    // 542, rows 691 to 698, in the side's colour over its black shadow one pixel down and right.
    const uint32_t tip = 0xF5C8A50Au;
    ExpectNear(Shown(471, 691), Blend(tip, ground), "the tip's first pixel");
    ExpectNear(Shown(490, 695), Blend(tip, 0xFF000000u), "the tip over its shadow");
    EXPECT_EQ(Shown(543, 699), 0xFF000000u); // the shadow's last pixel
    EXPECT_EQ(Shown(471, 699), ground);      // left of the shadow
    EXPECT_EQ(Shown(544, 695), ground);      // right of both

    screen->BeginStage(2, 0);
    screen->EndStage();
    EXPECT_EQ(Shown(102 + 408, 755), 0xFF233423u);
    EXPECT_EQ(Shown(102 + 410, 755), 0xFF101010u);
    // "50% Loading...": one character more, so it starts 3 pixels further left.
    EXPECT_EQ(Shown(469, 738), ground);
    EXPECT_EQ(Shown(470, 738), white);
    screen->Finish();
    EXPECT_EQ(Shown(920, 756), 0xFF233423u);
    EXPECT_EQ(Shown(921, 756), 0xFF101010u);
    // Finish lets the shared background go.
    EXPECT_EQ(m_graphics->Textures()->FindTexture(backgroundPath), nullptr);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(LoadingScreenDrawing, StartupImageCoversTheScreenAndAMissingOneDrawsNothing)
{
    WritePicture("DATA/GRAPHICS/INTERFACE/Startup.bmp", 0xFF203040u, 0xFFD0C0B0u);
    ASSERT_EQ(DrawStartupImage("Startup.bmp"), 0);
    EXPECT_EQ(Shown(0, 0), 0xFF203040u);
    EXPECT_EQ(Shown(100, 240), 0xFF203040u);
    EXPECT_EQ(Shown(539, 240), 0xFFD0C0B0u);
    EXPECT_EQ(Shown(639, 479), 0xFFD0C0B0u);
    EXPECT_EQ(DrawStartupImage("NoSuchPicture.bmp"), 1);
    EXPECT_EQ(DrawStartupImage(""), 1);
    EXPECT_EQ(DrawStartupImage(nullptr), 1);
    EXPECT_EQ(Shown(0, 0), 0xFF203040u); // nothing new was shown
}
} // namespace
