// Runs the real game program through Tests/Fixtures/Input/PlaneFade.txt: the river battle at noon
// with the weather switched off, the camera over the Allied airfield, group 1 sent on a short raid
// beside it. When the group lands its planes go out of sight and fade over a second where they
// last flew. Read back from the pictures at the planes' pixels (those that differ between the
// fade's start and its end), each picture on the way lies between the planes' own colour and the
// ground's behind them, never whiter, in step with the time gone: the whole plane fades as one
// surface (none of its hidden parts shows through it) and its shadow fades with it.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using TestSupport::TScreenshot;

int32_t FadeChannel(uint32_t p, int32_t shift)
{
    return static_cast<int32_t>(p >> shift & 0xFFu);
}

// The map right of the airfield's panel, from the header down to the airfield: the planes come
// home above it.
constexpr int32_t kMapX = 680, kMapY = 60, kMapW = 600, kMapH = 300;
// A plane's pixel differs from the ground behind it by more than this (the three channels' sum).
constexpr int32_t kPlaneAgainstGround = 90;
// Rounding and the filtered texture leave a mixed pixel this far outside its two ends at most.
constexpr int32_t kChannelSlack = 8;

struct TPlanePixel
{
    int32_t x, y;
    uint32_t plane, ground;
};

// The planes' pixels: where the picture at the fade's start differs from the one after it.
std::vector<TPlanePixel> PlanePixels(const TScreenshot& start, const TScreenshot& over)
{
    std::vector<TPlanePixel> pixels;
    for (int32_t y = kMapY; y < kMapY + kMapH; ++y)
        for (int32_t x = kMapX; x < kMapX + kMapW; ++x)
        {
            const uint32_t a = start.Rgb(x, y), c = over.Rgb(x, y);
            int32_t apart = 0;
            for (int32_t shift : {16, 8, 0})
                apart += std::abs(FadeChannel(a, shift) - FadeChannel(c, shift));
            if (apart > kPlaneAgainstGround)
                pixels.push_back({x, y, a, c});
        }
    return pixels;
}

// How a picture on the way stands at the planes' pixels.
struct TFadeStep
{
    double between = 0.0; // share of the pixels whose every channel lies between plane and ground
    double whiter = 0.0;  // share brighter than both the plane and the ground
    double stuck = 0.0;   // share still at the plane's own colour (more than 0.9 of the way)
    double share = 0.0;   // the median share of the plane's colour left in the mix (1 plane, 0 ground)
};

TFadeStep MeasureStep(const std::vector<TPlanePixel>& pixels, const TScreenshot& shot)
{
    TFadeStep step;
    std::vector<double> shares;
    for (const TPlanePixel& p : pixels)
    {
        const uint32_t b = shot.Rgb(p.x, p.y);
        bool inside = true;
        int32_t sumA = 0, sumB = 0, sumC = 0;
        double along = 0.0, length = 0.0;
        for (int32_t shift : {16, 8, 0})
        {
            const int32_t a = FadeChannel(p.plane, shift), m = FadeChannel(b, shift), c = FadeChannel(p.ground, shift);
            inside = inside && m >= std::min(a, c) - kChannelSlack && m <= std::max(a, c) + kChannelSlack;
            sumA += a;
            sumB += m;
            sumC += c;
            along += static_cast<double>((m - c) * (a - c));
            length += static_cast<double>((a - c) * (a - c));
        }
        const double share = along / length;
        step.between += inside ? 1.0 : 0.0;
        step.whiter += sumB > std::max(sumA, sumC) + 3 * kChannelSlack ? 1.0 : 0.0;
        step.stuck += share > 0.9 ? 1.0 : 0.0;
        shares.push_back(share);
    }
    const double count = static_cast<double>(pixels.size());
    step.between /= count;
    step.whiter /= count;
    step.stuck /= count;
    std::nth_element(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(shares.size() / 2), shares.end());
    step.share = shares[shares.size() / 2];
    return step;
}

TEST(PlaneFadeRun, LandedPlanesFadeIntoTheGroundBehindThemWithTheirShadows)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    // The river battle opens at noon; without the weather the sky is clear and planes fly.
    ASSERT_TRUE(
        TestSupport::UseFixtureSetupWith(folder.Path(), "FastSpeed",
                                         {{".USE_WEATHER                    YES", ".USE_WEATHER                    NO"},
                                          {"\"01_FirstLight.BAT\"", "\"09_TheRiverLine.bat\""}}));
    std::filesystem::create_directories(folder.Path() + "/OUTPUT/");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/PlaneFade.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --camera-start 27700,203464,5000 --quit-after-frames 300 --input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto shot = [&folder](const char* name)
    {
        TScreenshot picture;
        EXPECT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Fade_" + name + ".png", picture)) << name;
        return picture;
    };
    const TScreenshot start = shot("Start");
    const TScreenshot over = shot("Over");
    ASSERT_EQ(start.width, 1280u);
    const std::vector<TPlanePixel> pixels = PlanePixels(start, over);
    ASSERT_GT(pixels.size(), 600u) << "the landed group's planes are in view";

    const struct
    {
        const char* name;
        double share; // of the plane's colour left, by the time gone since the landing
    } steps[] = {{"Quarter", 0.75}, {"Half", 0.5}, {"ThreeQuarters", 0.25}};
    for (const auto& expected : steps)
    {
        SCOPED_TRACE(expected.name);
        const TFadeStep step = MeasureStep(pixels, shot(expected.name));
        EXPECT_GT(step.between, 0.97) << "each pixel mixes the plane's colour and the ground's";
        EXPECT_LT(step.whiter, 0.01) << "the planes do not pale towards white";
        EXPECT_NEAR(step.share, expected.share, 0.1) << "in step with the second the fade lasts";
        // A shadow left dark, or a hidden part drawn through the plane, keeps its full colour.
        if (expected.share <= 0.5)
        {
            EXPECT_LT(step.stuck, 0.04) << "every part of the plane fades";
        }
    }
}
} // namespace
