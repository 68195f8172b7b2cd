// Runs the real game program straight into the first battle with the input script
// Tests/Fixtures/Input/WorldFeedback.txt and reads its screenshots back: the cursor shows the
// city's terrain shape over Varennois and none over open ground; the divisions' labels ("7 ID" in
// green, "1 PzD" in red) stand over them while the header's names box is on and are gone once it
// is off; the tactical-map box shows the fortress zones (faint dark discs); at 07:00 the
// daybreak notice shows in white under the header.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
int32_t RedOf(uint32_t p)
{
    return static_cast<int32_t>(p >> 16 & 0xFFu);
}
int32_t GreenOf(uint32_t p)
{
    return static_cast<int32_t>(p >> 8 & 0xFFu);
}
int32_t BlueOf(uint32_t p)
{
    return static_cast<int32_t>(p & 0xFFu);
}

// The red roof of the city shape, drawn under the cursor below and right of its tip.
bool CityShapeRed(uint32_t p)
{
    return RedOf(p) > 150 && GreenOf(p) < 90 && BlueOf(p) < 90;
}
// The green text of the U.S.A.'s division label.
bool LabelGreen(uint32_t p)
{
    return GreenOf(p) > 170 && GreenOf(p) > RedOf(p) + 50 && GreenOf(p) > BlueOf(p) + 50;
}
// The red text of Germany's division label.
bool LabelRed(uint32_t p)
{
    return RedOf(p) > 200 && RedOf(p) > GreenOf(p) + 60 && GreenOf(p) < 160 && BlueOf(p) < 160;
}
bool WhiteAt(uint32_t p)
{
    return RedOf(p) > 235 && GreenOf(p) > 235 && BlueOf(p) > 235;
}

// The mean of the three channels over the lower half of a ring about (cx, cy) from radius r0 up
// to r1 (the upper half holds the bunker's icon).
double RingBrightness(const TestSupport::TScreenshot& shot, int32_t cx, int32_t cy, int32_t r0, int32_t r1)
{
    double sum = 0.0;
    int32_t count = 0;
    for (int32_t y = cy + 4; y <= cy + r1; ++y)
        for (int32_t x = cx - r1; x <= cx + r1; ++x)
        {
            const int32_t d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 < r0 * r0 || d2 >= r1 * r1)
                continue;
            const uint32_t p = shot.Rgb(x, y);
            sum += RedOf(p) + GreenOf(p) + BlueOf(p);
            ++count;
        }
    return count ? sum / (3.0 * count) : 0.0;
}

TestSupport::TScreenshot Shot(const std::string& path)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    return shot;
}

TEST(WorldFeedbackRun, CursorShapeDivisionLabelsFortressZonesAndTheDaybreakNoticeShowInThePicture)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "FastSpeed");
    const std::string out = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(out);
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/WorldFeedback.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --quit-after-frames 700 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The terrain shape under the cursor: the city's over Varennois, none over open ground.
    const TestSupport::TScreenshot city = Shot(out + "Feedback_City.png");
    const TestSupport::TScreenshot labels = Shot(out + "Feedback_Labels.png");
    ASSERT_EQ(city.width, 1280u);
    EXPECT_GT(city.Count(312, 257, 22, 22, CityShapeRed), 10) << "the city shape under the cursor at (300, 245)";
    EXPECT_EQ(labels.Count(772, 442, 22, 22, CityShapeRed), 0) << "no shape under the cursor at (760, 430)";

    // The division labels with the names box on, gone with it off.
    const TestSupport::TScreenshot zones = Shot(out + "Feedback_Zones.png");
    EXPECT_GT(labels.Count(420, 190, 60, 25, LabelGreen), 40) << "7 ID over the 7th Infantry Division";
    EXPECT_GT(labels.Count(925, 155, 60, 25, LabelRed), 40) << "1 PzD over the 1st Panzer Division";
    EXPECT_LT(zones.Count(420, 190, 60, 25, LabelGreen), 5) << "labels off";
    EXPECT_LT(zones.Count(925, 155, 60, 25, LabelRed), 5) << "labels off";

    // The fortress zones fade in as faint dark discs: the disc around the bunker south-west of
    // Pfaffenried (centre (915, 467)) grows darker against the ground just around it.
    const auto discContrast = [](const TestSupport::TScreenshot& shot)
    { return RingBrightness(shot, 915, 467, 0, 16) - RingBrightness(shot, 915, 467, 22, 30); };
    EXPECT_LT(discContrast(zones) - discContrast(labels), -3.0) << "the bunker's zone";

    // The daybreak notice: white text under the header at 07:00, none a few frames before.
    const TestSupport::TScreenshot before = Shot(out + "Feedback_BeforeDawn.png");
    const TestSupport::TScreenshot dawn = Shot(out + "Feedback_Dawn.png");
    EXPECT_GT(dawn.Count(540, 78, 200, 26, WhiteAt), 500) << "the daybreak notice";
    EXPECT_LT(before.Count(540, 78, 200, 26, WhiteAt), 20);
}
} // namespace
