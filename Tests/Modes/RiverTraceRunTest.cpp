// Runs the real game program with the developer set-up of Tests/Fixtures/Setup/TestModel, the camera
// free to leave the first battle's area and its eye over the Velbach's first cross-section, through
// Tests/Fixtures/Input/RiverTrace.txt: ALT+R switches the rivers page on, which draws that section
// as a blue line across the river and the river's bounding sphere in red, and off again.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace RiverTraceRunTest
{
// The Velbach's first cross-section runs from (205074, 295926) to (204926, 295823).
constexpr float kSectionX = 205000.0f, kSectionY = 295874.0f;

// The section's line: blue 0x0080FF drawn at three quarters over the ground.
bool SectionBlue(uint32_t p)
{
    const uint32_t r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
    return b > 170u && b > r + 100u && g > r + 30u && b > g + 40u;
}

// The sphere's red.
bool SphereRed(uint32_t p)
{
    const uint32_t r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
    return r > 200u && g < 60u && b < 60u;
}

TEST(RiverTraceRun, TheRiversPageDrawsTheFirstSectionAndTheBoundingSphereAndGoesAgain)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    ASSERT_TRUE(TestSupport::UseFixtureSetupWith(
        folder.Path(), "TestModel", {{".XY_LIMITED                 YES", ".XY_LIMITED                 NO"}}));
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/RiverTrace.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --quit-after-frames 100 --camera-start " +
            TestSupport::CameraStartOver(kSectionX, kSectionY, 400.0f, 1500.0f) + " --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    TestSupport::TScreenshot off, on, offAgain;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/RiverTrace_Off.png", off));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/RiverTrace_On.png", on));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/RiverTrace_OffAgain.png", offAgain));
    const auto count = [](const TestSupport::TScreenshot& shot, bool (*test)(uint32_t))
    { return shot.Count(0, 0, static_cast<int32_t>(shot.width), static_cast<int32_t>(shot.height), test); };
    // About 70 pixels of each (a line of one pixel, 180 m long seen from 1.5 km).
    EXPECT_GT(count(on, SectionBlue), count(off, SectionBlue) + 30) << "the first section's line";
    EXPECT_GT(count(on, SphereRed), count(off, SphereRed) + 30) << "the bounding sphere, through the farthest bank";
    EXPECT_LE(count(offAgain, SectionBlue), count(off, SectionBlue) + 5) << "the page switched off takes them away";
    EXPECT_LE(count(offAgain, SphereRed), count(off, SphereRed) + 5);
}
} // namespace RiverTraceRunTest
