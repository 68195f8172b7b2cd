// Runs the developer viewer's map view headless over the bridge town it chooses, once without
// weather and once in snow: both pictures show the textured ground, and the snow changes the
// picture (its flakes and haze lighten it) while the ground still shows through.
#include "TestSupport.h"
#include "WorldViewSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
using TestSupport::TScreenshot;

constexpr uint32_t kFrames = 12;

double Luminance(uint32_t rgb)
{
    return 0.3 * (rgb >> 16 & 0xFF) + 0.59 * (rgb >> 8 & 0xFF) + 0.11 * (rgb & 0xFF);
}

// The mean and spread of the luminance over the picture's lower half, where the ground lies.
void LowerHalfLuminance(const TScreenshot& shot, double& mean, double& spread)
{
    double sum = 0.0, squares = 0.0;
    int64_t count = 0;
    for (uint32_t y = shot.height / 2; y < shot.height; ++y)
        for (uint32_t x = 0; x < shot.width; ++x)
        {
            const double l = Luminance(shot.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(y)));
            sum += l;
            squares += l * l;
            ++count;
        }
    mean = sum / static_cast<double>(count);
    spread = std::sqrt(std::max(0.0, squares / static_cast<double>(count) - mean * mean));
}

class MapViewProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            GTEST_SKIP() << "no DATA.PACK in the run folder";
    }

    // Runs the view in `weather` and reads its last picture.
    TestSupport::TProgramRun Run(const std::string& weather, TScreenshot& shot)
    {
        return WorldViewSupport::RunViewForShot("--view map --weather " + weather + " --headless --quit-after-frames " +
                                                    std::to_string(kFrames),
                                                m_out.Path() + "/map_" + weather + ".png", shot);
    }

    TestSupport::CTempFolder m_out;
};
} // namespace

TEST_F(MapViewProgram, SnowChangesThePictureAndTheGroundStillShows)
{
    TScreenshot clear, snow;
    const TestSupport::TProgramRun clearRun = Run("none", clear);
    const TestSupport::TProgramRun snowRun = Run("snow", snow);
    ASSERT_FALSE(clear.argb.empty());
    ASSERT_EQ(snow.width, clear.width);
    ASSERT_EQ(snow.height, clear.height);
    EXPECT_NE(clearRun.out.find("map town "), std::string::npos) << clearRun.out;
    EXPECT_EQ(clearRun.out, snowRun.out) << "the same place whatever the weather";

    double clearMean = 0.0, clearSpread = 0.0, snowMean = 0.0, snowSpread = 0.0;
    LowerHalfLuminance(clear, clearMean, clearSpread);
    LowerHalfLuminance(snow, snowMean, snowSpread);
    EXPECT_GT(clearSpread, 3.0) << "textured, lit ground";
    EXPECT_GT(snowSpread, 3.0) << "the ground still shows through the snow";
    EXPECT_GT(snowMean, clearMean + 2.0) << "the snow's flakes and haze lighten the picture";

    const int32_t w = static_cast<int32_t>(clear.width), h = static_cast<int32_t>(clear.height);
    int32_t changed = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            changed += std::abs(Luminance(snow.Rgb(x, y)) - Luminance(clear.Rgb(x, y))) > 8.0 ? 1 : 0;
    EXPECT_GT(changed, w * h / 20) << "the snow covers a good part of the picture";
}
