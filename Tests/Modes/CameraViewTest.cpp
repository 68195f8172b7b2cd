// Runs the developer viewer's camera view headless and reads its screenshots: the camera's
// overlay stands where its layout puts it (its lines, the clip flags, the two sketches, the scale
// bar), and keys pressed through the window's event queue reach it: F shows the frustum planes,
// L, K and O change their lines, an arrow key moves the camera and R puts it back at its start.
#include "Graphics/CameraOverlay.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using TestSupport::TScreenshot;

constexpr int kCameraLines = 10; // the lines before the frustum planes
constexpr int kFrustumLines = 6;
constexpr int kClippingLines = 7;
constexpr int kTextWidth = 300;    // wider than any line of the overlay
constexpr int kCompareWidth = 240; // within the narrowest text panel (it widens with the frustum lines)

uint32_t Channel(uint32_t rgb, int shift)
{
    return (rgb >> shift) & 0xFFu;
}

// The overlay's white letters: every channel above 0xA0 (the panels, ground and sketch lines
// never are).
bool Glyph(uint32_t rgb)
{
    return std::min({Channel(rgb, 0), Channel(rgb, 8), Channel(rgb, 16)}) > 0xA0;
}

// A sketch's footprint line: strong red and green, little blue.
bool Footprint(uint32_t rgb)
{
    return Channel(rgb, 16) > 0xC0 && Channel(rgb, 8) > 0x90 && Channel(rgb, 0) < 0x90;
}

struct TRun
{
    int exitCode = -1;
    std::string err;
    bool read = false;
    TScreenshot shot;
};

TRun RunCameraView(const std::string& presses)
{
    TestSupport::CTempFolder out;
    const std::string png = out.Path() + "/camera.png";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view camera --headless --quit-after-frames 12 --screenshot '" + png + "' " + presses);
    TRun result;
    result.exitCode = run.exitCode;
    result.err = run.err;
    result.read = TestSupport::ReadScreenshot(png, result.shot);
    return result;
}

class CameraViewScreenshot : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_runs = new std::vector<TRun>{
            RunCameraView(""),
            RunCameraView("--press F@3,L@3,K@3,O@3 --press UP@5 --press R@8"),
            RunCameraView("--press UP@5"),
        };
    }
    static void TearDownTestSuite()
    {
        delete s_runs;
        s_runs = nullptr;
    }

    void SetUp() override
    {
        for (const TRun& run : *s_runs)
        {
            ASSERT_EQ(run.exitCode, 0) << run.err;
            ASSERT_TRUE(run.read);
        }
        layout =
            MakeCameraOverlayLayout(static_cast<int32_t>(Base().shot.width), static_cast<int32_t>(Base().shot.height));
    }

    static const TRun& Base() { return (*s_runs)[0]; }
    static const TRun& Toggled() { return (*s_runs)[1]; }
    static const TRun& Moved() { return (*s_runs)[2]; }

    // The band of text line `line` of a block whose first baseline is at `at`.
    TScreenRect LineBand(const TPointI& at, int line, int32_t width = kTextWidth) const
    {
        const int32_t baseline = at.y + layout.lineStep * line;
        return {at.x, baseline - 14, width, 18};
    }
    static int32_t Count(const TScreenshot& shot, const TScreenRect& r, bool (*test)(uint32_t))
    {
        return shot.Count(r.x, r.y, r.w, r.h, test);
    }
    static std::vector<uint32_t> Pixels(const TScreenshot& shot, const TScreenRect& r)
    {
        std::vector<uint32_t> pixels;
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x)
                pixels.push_back(shot.Rgb(x, y));
        return pixels;
    }

    TCameraOverlayLayout layout;
    static std::vector<TRun>* s_runs;
};
std::vector<TRun>* CameraViewScreenshot::s_runs = nullptr;

TEST_F(CameraViewScreenshot, TheOverlayStandsWhereItsLayoutPutsIt)
{
    const TScreenshot& shot = Base().shot;
    for (int line = 0; line < kCameraLines; ++line)
        EXPECT_GT(Count(shot, LineBand(layout.text, line), Glyph), 20) << "camera line " << line;
    for (int line = kCameraLines; line < kCameraLines + kFrustumLines; ++line)
        EXPECT_EQ(Count(shot, LineBand(layout.text, line), Glyph), 0) << "no frustum line " << line << " before F";
    for (int line = 0; line < kClippingLines; ++line)
        EXPECT_GT(Count(shot, LineBand(layout.clipping, line), Glyph), 10) << "clipping line " << line;
    EXPECT_EQ(Count(shot, LineBand(layout.clipping, kClippingLines), Glyph), 0);

    for (const TScreenRect& sketch : {layout.topSketch, layout.sideSketch})
        EXPECT_GT(Count(shot, sketch, Footprint), 100) << "the footprint drawn in the sketch at " << sketch.x;
    const TScreenRect bar{layout.scaleBar.x, layout.scaleBar.y, layout.scaleBarMaxWidth, 4};
    EXPECT_GT(Count(shot, bar, Glyph), 100) << "the scale bar";
    const TScreenRect label{layout.scaleBar.x, layout.scaleBar.y - layout.lineStep, layout.scaleBarMaxWidth, 14};
    EXPECT_GT(Count(shot, label, Glyph), 30) << "its label";
}

TEST_F(CameraViewScreenshot, PressedKeysToggleTheOverlayAndResetTheCamera)
{
    const TScreenshot& base = Base().shot;
    const TScreenshot& toggled = Toggled().shot;
    for (int line = kCameraLines; line < kCameraLines + kFrustumLines; ++line)
        EXPECT_GT(Count(toggled, LineBand(layout.text, line), Glyph), 20) << "F shows frustum line " << line;

    // Limits (L), zoom limits (K) and locked (O) now read otherwise; the other lines do not.
    struct TCase
    {
        int line;
        bool changes;
    } cases[] = {{2, true}, {3, false}, {4, true}, {5, false}, {8, true}, {9, false}};
    for (const TCase& c : cases)
    {
        const TScreenRect band = LineBand(layout.text, c.line, kCompareWidth);
        EXPECT_EQ(Pixels(toggled, band) != Pixels(base, band), c.changes) << "line " << c.line;
    }

    // The arrow key moves the camera; R afterwards puts it back where it started.
    const TScreenRect position = LineBand(layout.text, 0, kCompareWidth);
    EXPECT_NE(Pixels(Moved().shot, position), Pixels(base, position)) << "UP moved the camera";
    EXPECT_EQ(Pixels(toggled, position), Pixels(base, position)) << "R put it back";
    EXPECT_EQ(Pixels(toggled, layout.topSketch), Pixels(base, layout.topSketch));
}

TEST(CameraViewOptions, BadKeyScriptsAreRefused)
{
    struct TCase
    {
        const char* arguments;
        const char* inErr;
    } cases[] = {
        {"--view camera --press", "--press needs a value"},
        {"--view camera --press F", "KEY@FRAME"},
        {"--view camera --press NOPE@3", "NOPE is not a keyboard key"},
        {"--view camera --press BUTTON_1@3", "BUTTON_1 is not a keyboard key"},
        {"--view camera --press F@0", "whole number from 1"},
        {"--view camera --press F@3x", "whole number from 1"},
        {"--view camera --press F@3,", "KEY@FRAME"},
        {"--view shapes --press F@3", "camera view only"},
    };
    for (const TCase& c : cases)
    {
        const TestSupport::TProgramRun run =
            TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.arguments << ": " << run.err;
    }
}
} // namespace
