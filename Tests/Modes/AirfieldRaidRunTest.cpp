// Runs the real game program straight into the first battle, with the weather switched off so
// that the planes may fly, and the input script Tests/Fixtures/Input/AirfieldRaid.txt: the
// airfield's panel is opened from the header, group 1 is launched at a point on the map, and the
// panel is pictured while the group waits, flies out, bombs, returns and refuels. The pictures
// are read back: the status line names each step of the raid (its text's length tells them
// apart), the status picture follows (the bombing picture in flight, the runway on the ground),
// the airfield's supplies, bombs and paratroopers and the group's name, countdown and cargo show
// figures, and the bombs on board are gone after the raid. The red words over the battalion that
// starts the battle beyond its regiment's reach stand over it at first and are gone later.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
int32_t RaidRedOf(uint32_t p)
{
    return static_cast<int32_t>(p >> 16 & 0xFFu);
}
int32_t RaidGreenOf(uint32_t p)
{
    return static_cast<int32_t>(p >> 8 & 0xFFu);
}
int32_t RaidBlueOf(uint32_t p)
{
    return static_cast<int32_t>(p & 0xFFu);
}
// The panel's light text on its dark ground.
bool RaidTextLight(uint32_t p)
{
    return RaidRedOf(p) > 200 && RaidGreenOf(p) > 200 && RaidBlueOf(p) > 200;
}
// The orange burst of the status picture of a group in flight.
bool RaidBurstOrange(uint32_t p)
{
    return RaidRedOf(p) > 180 && RaidGreenOf(p) > 90 && RaidGreenOf(p) < 160 && RaidBlueOf(p) < 100;
}
// The red of the words over a unit that left its group's command range.
bool RaidStrayRed(uint32_t p)
{
    return RaidRedOf(p) > 150 && RaidGreenOf(p) < 120 && RaidBlueOf(p) < 120;
}

// Where group 1's sub-panel shows its values in the 1280 x 720 window: the panel stands in the
// lower left corner, the sub-panel 8 pixels in from the panel's main block.
constexpr int32_t kStatusX = 18, kStatusY = 444, kStatusW = 208, kStatusH = 12;
constexpr int32_t kPictureX = 152, kPictureY = 424, kPictureSide = 12;

// The width of the status line's text: from its left edge to its last light pixel.
int32_t StatusWidth(const TestSupport::TScreenshot& shot)
{
    int32_t last = -1;
    for (int32_t y = kStatusY; y < kStatusY + kStatusH; ++y)
        for (int32_t x = kStatusX; x < kStatusX + kStatusW; ++x)
            if (RaidTextLight(shot.Rgb(x, y)) && x > last)
                last = x;
    return last < 0 ? 0 : last - kStatusX;
}

// The middle of the status picture, pixel by pixel: the picture is opaque there.
std::vector<uint32_t> StatusPicture(const TestSupport::TScreenshot& shot)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = kPictureY; y < kPictureY + kPictureSide; ++y)
        for (int32_t x = kPictureX; x < kPictureX + kPictureSide; ++x)
            pixels.push_back(shot.Rgb(x, y));
    return pixels;
}

TestSupport::TScreenshot RaidShot(const std::string& path)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    return shot;
}

TEST(AirfieldRaidRun, ThePanelFollowsARaidFromTakeOffToRefuellingWithItsFiguresShown)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "FastSpeed");
    // The first battle's morning is foggy: without the weather the sky is clear and planes fly.
    const std::string setupPath = folder.Path() + "/DATA/SETUP/SetupDev.DTB";
    std::string setup = TestSupport::ReadFile(setupPath);
    const std::string weatherOn = ".USE_WEATHER                    YES";
    const size_t weather = setup.find(weatherOn);
    ASSERT_NE(weather, std::string::npos);
    setup.replace(weather, weatherOn.size(), ".USE_WEATHER                    NO");
    std::ofstream(setupPath, std::ios::binary) << setup;
    const std::string out = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(out);
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/AirfieldRaid.txt";
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --quit-after-frames 700 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    struct TStep
    {
        const char* picture;
        const char* status; // the status line the player reads
        int32_t width;      // that text's width in pixels
        bool inFlight;      // the bombing picture, not the runway or the way home
    };
    const TStep steps[] = {
        {"Raid_Ready.png", "Ready", 43, false},           {"Raid_FlyingOut.png", "Flying to target", 115, true},
        {"Raid_Bombing.png", "Bombing", 62, true},        {"Raid_Returning.png", "Returning to base", 131, false},
        {"Raid_Refuelling.png", "Refuelling", 74, false},
    };
    std::vector<TestSupport::TScreenshot> shots;
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.status);
        shots.push_back(RaidShot(out + step.picture));
        const TestSupport::TScreenshot& shot = shots.back();
        ASSERT_EQ(shot.width, 1280u);
        EXPECT_NEAR(StatusWidth(shot), step.width, 4) << "the status line reads \"" << step.status << "\"";
        EXPECT_EQ(shot.Count(kPictureX, kPictureY, kPictureSide, kPictureSide, RaidBurstOrange) > 0, step.inFlight);
        // The airfield's supplies (9000), bombs and paratroopers (1) and the group's name,
        // countdown and supplies and paratroopers on board (0) all show figures.
        EXPECT_GT(shot.Count(196, 388, 70, 20, RaidTextLight), 60) << "the airfield's supplies";
        EXPECT_GT(shot.Count(346, 388, 50, 20, RaidTextLight), 20) << "the airfield's bombs";
        EXPECT_GT(shot.Count(496, 388, 40, 20, RaidTextLight), 10) << "the airfield's paratroopers";
        EXPECT_GT(shot.Count(18, 420, 80, 18, RaidTextLight), 80) << "the group's name";
        EXPECT_GT(shot.Count(120, 644, 50, 18, RaidTextLight), 40) << "the time left to take-off";
        EXPECT_GT(shot.Count(82, 682, 46, 18, RaidTextLight), 10) << "the supplies on board";
        EXPECT_GT(shot.Count(162, 682, 46, 18, RaidTextLight), 10) << "the paratroopers on board";
    }
    const TestSupport::TScreenshot& ready = shots[0];
    const TestSupport::TScreenshot& flying = shots[1];
    const TestSupport::TScreenshot& bombing = shots[2];
    const TestSupport::TScreenshot& returning = shots[3];
    const TestSupport::TScreenshot& refuelling = shots[4];
    EXPECT_EQ(StatusPicture(ready), StatusPicture(refuelling)) << "the runway on the ground";
    EXPECT_EQ(StatusPicture(flying), StatusPicture(bombing)) << "the bombing picture in flight";
    EXPECT_NE(StatusPicture(returning), StatusPicture(ready)) << "its own picture on the way home";
    EXPECT_NE(StatusPicture(returning), StatusPicture(flying));

    // The group's bombs on board: two figures before the raid, a single 0 once dropped.
    const auto bombsOnBoard = [](const TestSupport::TScreenshot& shot)
    { return shot.Count(18, 682, 46, 18, RaidTextLight); };
    EXPECT_GT(bombsOnBoard(ready), bombsOnBoard(refuelling) + 15);
    EXPECT_EQ(bombsOnBoard(flying), bombsOnBoard(ready));
    EXPECT_GT(bombsOnBoard(refuelling), 10) << "0 is shown";

    // The words over the battalion that starts beyond its regiment's reach last 12 s (192 frames).
    EXPECT_GT(ready.Count(490, 270, 370, 22, RaidStrayRed), 300) << "the words over the stray";
    EXPECT_EQ(bombing.Count(490, 270, 370, 22, RaidStrayRed), 0) << "gone after their time";
}
} // namespace
