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
using WorldViewSupport::Luminance;

constexpr uint32_t kFrames = 12;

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

    const WorldViewSupport::TLuminance clearGround = WorldViewSupport::LowerHalfLuminance(clear);
    const WorldViewSupport::TLuminance snowGround = WorldViewSupport::LowerHalfLuminance(snow);
    EXPECT_GT(clearGround.spread, 3.0) << "textured, lit ground";
    EXPECT_GT(snowGround.spread, 3.0) << "the ground still shows through the snow";
    EXPECT_GT(snowGround.mean, clearGround.mean + 2.0) << "the snow's flakes and haze lighten the picture";

    const int32_t w = static_cast<int32_t>(clear.width), h = static_cast<int32_t>(clear.height);
    int32_t changed = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            changed += std::abs(Luminance(snow.Rgb(x, y)) - Luminance(clear.Rgb(x, y))) > 8.0 ? 1 : 0;
    EXPECT_GT(changed, w * h / 20) << "the snow covers a good part of the picture";
}
