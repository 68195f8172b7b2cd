// Runs the developer viewer's terrain view headless at two points of its camera path: low over
// the river valley, where the finest band draws, and high over the whole map, where a coarse
// band does. Both pictures show textured, lit ground (not a flat colour, ground in the lower
// half), they differ, and the view logs the bands it passed through.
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

// Ground, not the dark clear colour behind the world.
bool Ground(uint32_t rgb)
{
    return Luminance(rgb) > 25.0;
}

class TerrainViewProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            GTEST_SKIP() << "no DATA.PACK in the run folder";
    }

    // Runs the view for `frames` frames and reads its last picture.
    TestSupport::TProgramRun Run(uint32_t frames, TScreenshot& shot)
    {
        return WorldViewSupport::RunViewForShot("--view terrain --headless --quit-after-frames " +
                                                    std::to_string(frames),
                                                m_out.Path() + "/terrain" + std::to_string(frames) + ".png", shot);
    }

    TestSupport::CTempFolder m_out;
};
} // namespace

TEST_F(TerrainViewProgram, TheGroundShowsLowInTheValleyAndHighOverTheMap)
{
    TScreenshot low, high;
    const TestSupport::TProgramRun lowRun = Run(30, low);
    const TestSupport::TProgramRun highRun = Run(200, high);
    ASSERT_FALSE(low.argb.empty());
    ASSERT_FALSE(high.argb.empty());

    EXPECT_NE(lowRun.out.find("terrain band 0 at frame 1 "), std::string::npos) << lowRun.out;
    EXPECT_EQ(lowRun.out.find("terrain band 1"), std::string::npos) << "still low at frame 30: " << lowRun.out;
    EXPECT_NE(highRun.out.find("terrain band 4 at frame"), std::string::npos) << highRun.out;

    for (const TScreenshot* shot : {&low, &high})
    {
        const int32_t w = static_cast<int32_t>(shot->width), h = static_cast<int32_t>(shot->height);
        EXPECT_GT(shot->Count(0, h / 2, w, h / 2, Ground), w * (h / 2) * 95 / 100) << "ground fills the lower half";
        EXPECT_GT(WorldViewSupport::LowerHalfLuminance(*shot).spread, 3.0) << "textured and lit, not one flat colour";
    }
    const int32_t w = static_cast<int32_t>(low.width), h = static_cast<int32_t>(low.height);
    int32_t differing = 0;
    for (int32_t y = h / 2; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            differing += std::abs(Luminance(low.Rgb(x, y)) - Luminance(high.Rgb(x, y))) > 12.0 ? 1 : 0;
    EXPECT_GT(differing, w * (h / 2) / 4) << "the two places look different";
}
