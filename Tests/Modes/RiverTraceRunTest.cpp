// Runs the real game program with the developer set-up of Tests/Fixtures/Setup/TestModel, the camera
// free to leave the first battle's area, through Tests/Fixtures/Input/RiverTrace.txt: ALT+R switches
// the rivers page on, which draws each river's first cross-section as a blue line across it and its
// bounding sphere in red, and off again. The eye looks once over the Velbach's first cross-section
// and once over its farthest bank, at its mouth in the Lisonne, where the sphere's circle about the
// water's mean height passes (at its source the ground stands above that height and hides it).
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace RiverTraceRunTest
{
// The Velbach's first cross-section runs from (205074, 295926) to (204926, 295823); its farthest
// bank from its mean, at its mouth, lies at (280825, 205798).
constexpr float kSectionX = 205000.0f, kSectionY = 295874.0f;
constexpr float kMouthX = 280825.0f, kMouthY = 205798.0f;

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

// The pictures with the page off, on and off again, the eye `height` over the ground at (x, y).
struct TRiverTraceShots
{
    TestSupport::TScreenshot off, on, offAgain;
};

void ShootRiverTrace(float x, float y, float groundZ, float height, TRiverTraceShots& shots)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    ASSERT_TRUE(TestSupport::UseFixtureSetupWith(
        folder.Path(), "TestModel", {{".XY_LIMITED                 YES", ".XY_LIMITED                 NO"}}));
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/RiverTrace.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --quit-after-frames 100 --camera-start " + TestSupport::CameraStartOver(x, y, groundZ, height) +
            " --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/RiverTrace_Off.png", shots.off));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/RiverTrace_On.png", shots.on));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/RiverTrace_OffAgain.png", shots.offAgain));
}

int32_t CountIn(const TestSupport::TScreenshot& shot, bool (*test)(uint32_t))
{
    return shot.Count(0, 0, static_cast<int32_t>(shot.width), static_cast<int32_t>(shot.height), test);
}

TEST(RiverTraceRun, TheRiversPageDrawsTheFirstSectionAndTheBoundingSphereAndGoesAgain)
{
    TRiverTraceShots section, mouth;
    ASSERT_NO_FATAL_FAILURE(ShootRiverTrace(kSectionX, kSectionY, 400.0f, 1500.0f, section));
    ASSERT_NO_FATAL_FAILURE(ShootRiverTrace(kMouthX, kMouthY, 110.0f, 2300.0f, mouth));
    // About 70 pixels of the line (one pixel, 180 m long seen from 1.5 km); the circle crosses the
    // whole picture.
    EXPECT_GT(CountIn(section.on, SectionBlue), CountIn(section.off, SectionBlue) + 30) << "the first section's line";
    EXPECT_GT(CountIn(mouth.on, SphereRed), CountIn(mouth.off, SphereRed) + 30)
        << "the bounding sphere, through the farthest bank";
    EXPECT_LE(CountIn(section.offAgain, SectionBlue), CountIn(section.off, SectionBlue) + 5)
        << "the page switched off takes them away";
    EXPECT_LE(CountIn(mouth.offAgain, SphereRed), CountIn(mouth.off, SphereRed) + 5);
}
} // namespace RiverTraceRunTest
