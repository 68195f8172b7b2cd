// Runs the real game program into the first battle with the input scripts
// Tests/Fixtures/Input/WorldBuffers.txt and PointerBuffers.txt. In the first a battalion is
// selected and sent marching, so that the world shows its selection marker and circle, its move
// arrow, the goal's marker and the frontier. Once all of them are drawn, a hundred steady frames
// make no device buffer while the graphic world draws: each mark keeps its own buffers and
// refills them when it changes. In the second the pointer keeps moving over roads with MOVE
// pressed: the road arrow, the cursor and the interface make no buffer either.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The counts of a line "buffers: world W all A"; false when it is not one.
bool ReadBufferCounts(const std::string& line, unsigned long long& world, unsigned long long& all)
{
    return std::sscanf(line.c_str(), "buffers: world %llu all %llu", &world, &all) == 2;
}

// Pixels of a rectangle more yellow than blue by `margin`: the move arrow over the snow.
int32_t CountArrowYellow(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, int margin)
{
    return shot.Count(x, y, w, h,
                      [margin](uint32_t p)
                      {
                          const int r = static_cast<int>(p >> 16 & 0xFFu), g = static_cast<int>(p >> 8 & 0xFFu);
                          return (r + g) / 2 - static_cast<int>(p & 0xFFu) > margin;
                      });
}

TEST(WorldBuffersRun, AHundredSteadyFramesWithMarksAnArrowAndTheFrontierMakeNoBuffer)
{
    const std::string shotPath = TestSupport::RunDir() + "/OUTPUT/WorldBuffers_Steady.png";
    std::remove(shotPath.c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/WorldBuffers.txt";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                         "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME "
                                         "--log-orders --quit-after-frames 600 --input-script '" +
                                             script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(TestSupport::LinesStarting(run.out, "order: MOVE 1st Infantry Battalion").size(), 1u)
        << "the march that puts the arrow on the map:\n"
        << run.out;

    const std::vector<std::string> reports = TestSupport::LinesStarting(run.out, "buffers: ");
    ASSERT_EQ(reports.size(), 2u) << run.out;
    unsigned long long worldBefore = 0, allBefore = 0, worldAfter = 0, allAfter = 0;
    ASSERT_TRUE(ReadBufferCounts(reports[0], worldBefore, allBefore)) << reports[0];
    ASSERT_TRUE(ReadBufferCounts(reports[1], worldAfter, allAfter)) << reports[1];
    EXPECT_GT(worldBefore, 0u) << "the world made its buffers in the first frames";
    EXPECT_EQ(worldAfter, worldBefore) << "buffers made by the world in a hundred steady frames";

    // What those frames drew: the arrow from the marching battalion towards its goal (640, 250).
    TestSupport::TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(shotPath, shot));
    EXPECT_GT(CountArrowYellow(shot, 520, 230, 130, 70, 20), 60) << "the move arrow";
}
TEST(WorldBuffersRun, APointerAimingRoadMovesForAHundredFramesMakesNoBuffer)
{
    const std::string shotPath = TestSupport::RunDir() + "/OUTPUT/PointerBuffers_Road.png";
    std::remove(shotPath.c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/PointerBuffers.txt";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                         "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME "
                                         "--log-orders --quit-after-frames 600 --input-script '" +
                                             script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(TestSupport::LinesStarting(run.out, "order: ").empty()) << "only aimed, never ordered:\n" << run.out;

    const std::vector<std::string> reports = TestSupport::LinesStarting(run.out, "buffers: ");
    ASSERT_EQ(reports.size(), 2u) << run.out;
    unsigned long long worldBefore = 0, allBefore = 0, worldAfter = 0, allAfter = 0;
    ASSERT_TRUE(ReadBufferCounts(reports[0], worldBefore, allBefore)) << reports[0];
    ASSERT_TRUE(ReadBufferCounts(reports[1], worldAfter, allAfter)) << reports[1];
    EXPECT_EQ(worldAfter, worldBefore) << "buffers made by the world while the pointer moved";
    EXPECT_EQ(allAfter, allBefore) << "buffers made by the whole program while the pointer moved";

    // The road arrow the last move showed: along the road from the battalion down to the south-east
    // crossroads, well below the straight line a move off the roads would draw.
    TestSupport::TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(shotPath, shot));
    EXPECT_GT(CountArrowYellow(shot, 680, 340, 120, 45, 20), 60) << "the road arrow along the road";
}
} // namespace
