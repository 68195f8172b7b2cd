// Runs the real game program straight into the first battle, with the weather switched off so
// that the planes may fly, and the input script Tests/Fixtures/Input/AirfieldRaid.txt, which
// works the airfield's panel from the header's Airfield button on. Every shipped battle's
// airfield has the same two groups, and this one holds every kind of plane and cargo. The
// pictures are read back:
// - a raid of group 1: the status line names each step (its text's length tells them apart), the
//   status picture follows (the bombing picture in flight, the runway on the ground), the
//   airfield's supplies, bombs and paratroopers and the group's name, countdown and cargo show
//   figures, and the bombs on board are gone after the raid;
// - mission changes: group 1 switched to supplies, given two bombers and switched back to attack
//   leaves the airfield's figures and its own as they were before the first change;
// - group 2, aimed with a daily launch at 07:00 and then emptied by a mission change, stays on
//   the ground past its hour;
// - the red words over the battalion that starts the battle beyond its regiment's reach stand
//   over it at first and are gone later;
// - the order log (--log-orders) names each group's orders by the group's name, as its panel does.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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

// Where the groups' sub-panels show their values in the 1280 x 720 window: the panel stands in
// the lower left corner, group 1's sub-panel 8 pixels in from the panel's main block and group
// 2's 216 pixels to the right of it.
constexpr int32_t kStatusX = 18, kStatusY = 444, kStatusW = 208, kStatusH = 12;
constexpr int32_t kPictureX = 152, kPictureY = 424, kPictureSide = 12;
constexpr int32_t kGroup1 = 0, kGroup2 = 216;

// The width of a group's status line: from its left edge to its last light pixel.
int32_t StatusWidth(const TestSupport::TScreenshot& shot, int32_t group = kGroup1)
{
    int32_t last = -1;
    for (int32_t y = kStatusY; y < kStatusY + kStatusH; ++y)
        for (int32_t x = kStatusX + group; x < kStatusX + group + kStatusW; ++x)
            if (RaidTextLight(shot.Rgb(x, y)) && x > last)
                last = x;
    return last < 0 ? 0 : last - kStatusX - group;
}

// The pixels of the rectangle (x, y, w, h).
std::vector<uint32_t> RaidPixels(const TestSupport::TScreenshot& shot, int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            pixels.push_back(shot.Rgb(x, y));
    return pixels;
}

// The middle of a group's status picture: the picture is opaque there.
std::vector<uint32_t> StatusPicture(const TestSupport::TScreenshot& shot, int32_t group = kGroup1)
{
    return RaidPixels(shot, kPictureX + group, kPictureY, kPictureSide, kPictureSide);
}

// Where the rectangle (x, y, w, h) holds the panel's light text: the shapes of its figures,
// whatever of the map shows through the panel's ground.
std::vector<bool> RaidTextMask(const TestSupport::TScreenshot& shot, int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    std::vector<bool> mask;
    for (const uint32_t pixel : RaidPixels(shot, x0, y0, w, h))
        mask.push_back(RaidTextLight(pixel));
    return mask;
}

// The airfield's figures: its planes, those left in its pools, its supplies, bombs and
// paratroopers.
std::vector<bool> AirfieldFigures(const TestSupport::TScreenshot& shot)
{
    return RaidTextMask(shot, 190, 346, 460, 60);
}

// Group 1's fighters, bombers and transporters and the bombs on board.
std::vector<bool> GroupOneFigures(const TestSupport::TScreenshot& shot)
{
    std::vector<bool> mask = RaidTextMask(shot, 136, 520, 40, 70);
    const std::vector<bool> bombs = RaidTextMask(shot, 18, 682, 46, 18);
    mask.insert(mask.end(), bombs.begin(), bombs.end());
    return mask;
}

TestSupport::TScreenshot RaidShot(const std::string& path)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    return shot;
}

// One run of the game for the whole suite; each test reads its pictures.
class AirfieldRaidRun : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TestSupport::CTempFolder>();
        TestSupport::LinkRunFolderData(s_folder->Path());
        // The first battle's morning is foggy: without the weather the sky is clear and planes fly.
        ASSERT_TRUE(TestSupport::UseFixtureSetupWith(
            s_folder->Path(), "FastSpeed",
            {{".USE_WEATHER                    YES", ".USE_WEATHER                    NO"}}));
        std::filesystem::create_directories(s_folder->Path() + "/OUTPUT/");
        const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/AirfieldRaid.txt";
        // The script's quit ends the run; the frame limit only stops a run that missed it.
        s_run = TestSupport::RunInstalledProgram(
            "velmarra", s_folder->Path(),
            "--headless --start-mode MODE_GAME --log-orders --quit-after-frames 900 --input-script '" + script + "'");
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override { ASSERT_EQ(s_run.exitCode, 0) << s_run.err; }
    static TestSupport::TScreenshot Shot(const char* name) { return RaidShot(s_folder->Path() + "/OUTPUT/" + name); }

    static std::unique_ptr<TestSupport::CTempFolder> s_folder;
    static TestSupport::TProgramRun s_run;
};
std::unique_ptr<TestSupport::CTempFolder> AirfieldRaidRun::s_folder;
TestSupport::TProgramRun AirfieldRaidRun::s_run;

TEST_F(AirfieldRaidRun, ThePanelFollowsARaidFromTakeOffToRefuellingWithItsFiguresShown)
{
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
        shots.push_back(Shot(step.picture));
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

TEST_F(AirfieldRaidRun, MissionChangesKeepEveryPlaneAndAGroupEmptiedAfterItsTargetNeverTakesOff)
{
    const TestSupport::TScreenshot pools = Shot("Air_Pools.png");
    const TestSupport::TScreenshot returned = Shot("Air_Returned.png");
    const TestSupport::TScreenshot held = Shot("Air_SupplyBombers.png");
    const TestSupport::TScreenshot refilled = Shot("Air_Refilled.png");
    const TestSupport::TScreenshot aimed = Shot("Air_Aimed.png");
    const TestSupport::TScreenshot emptied = Shot("Raid_Ready.png");
    const TestSupport::TScreenshot refuelling = Shot("Raid_Refuelling.png");
    const TestSupport::TScreenshot late = Shot("Air_Seven.png");

    // Switched to supplies, group 1 gives every plane and bomb back; two bombers taken in the
    // supply mission leave the pools; switched back to attack it takes its planes again, and the
    // airfield and the group show the figures they showed before the first change.
    EXPECT_NE(AirfieldFigures(returned), AirfieldFigures(pools));
    EXPECT_NE(AirfieldFigures(held), AirfieldFigures(returned));
    EXPECT_EQ(AirfieldFigures(refilled), AirfieldFigures(pools)) << "no plane or bomb is lost";
    EXPECT_EQ(GroupOneFigures(refilled), GroupOneFigures(pools));

    // Group 2, aimed with its daily launch at 07:00, counts down to it; emptied by the mission
    // change it shows no countdown and stays on the runway as the raid goes by and past 07:00,
    // when the header's moon has given way to the sun.
    const auto countdown = [](const TestSupport::TScreenshot& shot) { return RaidTextMask(shot, 336, 644, 50, 18); };
    EXPECT_NE(countdown(aimed), countdown(emptied)) << "the countdown to 07:00";
    EXPECT_EQ(countdown(emptied), countdown(pools)) << "no take-off due";
    EXPECT_NE(RaidPixels(late, 190, 8, 40, 40), RaidPixels(refuelling, 190, 8, 40, 40)) << "07:00 has passed";
    for (const char* picture : {"Raid_Ready.png", "Raid_FlyingOut.png", "Raid_Bombing.png", "Raid_Returning.png",
                                "Raid_Refuelling.png", "Air_Seven.png"})
    {
        SCOPED_TRACE(picture);
        const TestSupport::TScreenshot shot = Shot(picture);
        EXPECT_NEAR(StatusWidth(shot, kGroup2), 43, 4) << "group 2 reads \"Ready\"";
        EXPECT_EQ(StatusPicture(shot, kGroup2), StatusPicture(pools, kGroup2)) << "the runway";
    }
}

TEST_F(AirfieldRaidRun, TheOrderLogNamesEachGroupByItsName)
{
    const std::vector<std::string> orders = TestSupport::LinesStarting(s_run.out, "order: ");
    size_t first = 0, second = 0;
    for (const std::string& line : orders)
    {
        EXPECT_EQ(line.find("Unknown name"), std::string::npos) << line;
        first += line.find("_VALUE Group 1 at ") != std::string::npos ? 1 : 0;
        second += line.find("_VALUE Group 2 at ") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(first, 0u) << s_run.out;
    EXPECT_GT(second, 0u) << s_run.out;
    EXPECT_EQ(TestSupport::LinesStarting(s_run.out, "order: AIR_ATTACK Group 1 at ").size(), 1u) << s_run.out;
}
} // namespace
