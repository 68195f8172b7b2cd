// Runs the real game program in the first battle started in the evening (19:50, its end moved to
// the next evening), with the weather switched off so that the planes may fly, and the input
// script Tests/Fixtures/Input/NightLaunch.txt: both air groups are aimed from the airfield's panel
// and left with no launch armed, as after a flight; at 19:57 group 1's daily launch (05:00) is
// switched on, and the night passes at x150. The pictures are read back: group 1 waits on the
// runway through the night, counting down to 05:00 with the airfield's bombs untouched, and
// flies out after 05:00 the next morning; group 2, whose daily launch stays off, never takes off.
// The header's clock shows that the pictures stand on either side of the morning's 05:00.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The panel's light text on its dark ground.
bool NightTextLight(uint32_t p)
{
    return (p >> 16 & 0xFFu) > 200 && (p >> 8 & 0xFFu) > 200 && (p & 0xFFu) > 200;
}
// The orange burst of the status picture of a group in flight.
bool NightBurstOrange(uint32_t p)
{
    const uint32_t r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
    return r > 180 && g > 90 && g < 160 && b < 100;
}
// The header clock's orange figures (not the green of a map label behind the header).
bool NightClockOrange(uint32_t p)
{
    const uint32_t r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
    return r > 180 && g > 140 && b < 130 && r - b > 60;
}

// Where the groups' sub-panels show their values in the 1280 x 720 window: group 1's sub-panel
// in the lower left corner, group 2's 216 pixels to the right of it.
constexpr int32_t kNightGroup1 = 0, kNightGroup2 = 216;
constexpr int32_t kNightStatusX = 18, kNightStatusY = 444, kNightStatusW = 208, kNightStatusH = 12;
constexpr int32_t kNightPictureX = 152, kNightPictureY = 424, kNightPictureSide = 12;

// The pixels of the rectangle (x, y, w, h) for which `test` holds, as a mask.
std::vector<bool> NightMask(const TestSupport::TScreenshot& shot, int32_t x0, int32_t y0, int32_t w, int32_t h,
                            bool (*test)(uint32_t))
{
    std::vector<bool> mask;
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            mask.push_back(test(shot.Rgb(x, y)));
    return mask;
}

// The width of a group's status line: from its left edge to its last light pixel.
int32_t NightStatusWidth(const TestSupport::TScreenshot& shot, int32_t group)
{
    int32_t last = -1;
    for (int32_t y = kNightStatusY; y < kNightStatusY + kNightStatusH; ++y)
        for (int32_t x = kNightStatusX + group; x < kNightStatusX + group + kNightStatusW; ++x)
            if (NightTextLight(shot.Rgb(x, y)) && x > last)
                last = x;
    return last < 0 ? 0 : last - kNightStatusX - group;
}

// The middle of a group's status picture, where it is opaque.
std::vector<uint32_t> NightStatusPicture(const TestSupport::TScreenshot& shot, int32_t group)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = kNightPictureY; y < kNightPictureY + kNightPictureSide; ++y)
        for (int32_t x = kNightPictureX + group; x < kNightPictureX + group + kNightPictureSide; ++x)
            pixels.push_back(shot.Rgb(x, y));
    return pixels;
}

bool NightInFlight(const TestSupport::TScreenshot& shot, int32_t group)
{
    return shot.Count(kNightPictureX + group, kNightPictureY, kNightPictureSide, kNightPictureSide, NightBurstOrange) >
           0;
}

// A group's time left to take-off and its daily launch's box.
std::vector<bool> NightCountdown(const TestSupport::TScreenshot& shot, int32_t group)
{
    return NightMask(shot, 120 + group, 644, 50, 18, NightTextLight);
}
int32_t NightDailyTick(const TestSupport::TScreenshot& shot, int32_t group)
{
    return shot.Count(18 + group, 626, 16, 16, NightTextLight);
}
// The airfield's figures: its planes, those left in its pools, its supplies, bombs and
// paratroopers. A group back from a raid takes its bombs from the pools.
std::vector<bool> NightAirfieldFigures(const TestSupport::TScreenshot& shot)
{
    return NightMask(shot, 190, 346, 460, 60, NightTextLight);
}

// One figure of the header's clock, by its left edge: its hour's tens and units, its minute's
// tens. Figures stand 10 pixels apart; the 9 pixels from the edge leave out a 4's foot, which
// reaches into the figure before it.
enum ENightClockFigure : int32_t
{
    NIGHT_HOUR_TENS = 61,
    NIGHT_HOUR_UNITS = 71,
    NIGHT_MINUTE_TENS = 91,
};
std::vector<bool> NightClockFigure(const TestSupport::TScreenshot& shot, ENightClockFigure figure)
{
    return NightMask(shot, figure, 33, 9, 13, NightClockOrange);
}
// The day of the month above the clock.
std::vector<bool> NightDay(const TestSupport::TScreenshot& shot)
{
    return NightMask(shot, 60, 10, 24, 15, NightTextLight);
}

// One run of the game for the whole suite; each test reads its pictures.
class NightLaunchRun : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TestSupport::CTempFolder>();
        TestSupport::LinkRunFolderData(s_folder->Path());
        // The battle of its own folder, without the weather: the first battle's mornings are foggy.
        ASSERT_TRUE(TestSupport::UseFixtureSetupWith(
            s_folder->Path(), "FastSpeed",
            {{".USE_WEATHER                    YES", ".USE_WEATHER                    NO"},
             {"\"01_FirstLight.BAT\"", "\"EveningStart.BAT\""}}));
        std::string battle = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/01_FirstLight.BAT");
        ASSERT_TRUE(TestSupport::ReplaceFirst(battle, "\"1944/12/16 - 06:00\"", "\"1944/12/16 - 19:50\""))
            << "the start";
        ASSERT_TRUE(TestSupport::ReplaceFirst(battle, "\"1944/12/16 - 18:00\"", "\"1944/12/17 - 18:00\"")) << "the end";
        s_folder->Write("DATA/WORLD/EveningStart.BAT", battle);
        std::filesystem::create_directories(s_folder->Path() + "/OUTPUT/");
        const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/NightLaunch.txt";
        // The script's quit ends the run; the frame limit only stops a run that missed it.
        s_run = TestSupport::RunInstalledProgram(
            "velmarra", s_folder->Path(),
            "--headless --start-mode MODE_GAME --quit-after-frames 5000 --input-script '" + script + "'");
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override { ASSERT_EQ(s_run.exitCode, 0) << s_run.err; }
    static TestSupport::TScreenshot Shot(const char* name)
    {
        TestSupport::TScreenshot shot;
        EXPECT_TRUE(TestSupport::ReadScreenshot(s_folder->Path() + "/OUTPUT/" + name, shot)) << name;
        return shot;
    }

    static std::unique_ptr<TestSupport::CTempFolder> s_folder;
    static TestSupport::TProgramRun s_run;
};
std::unique_ptr<TestSupport::CTempFolder> NightLaunchRun::s_folder;
TestSupport::TProgramRun NightLaunchRun::s_run;

TEST_F(NightLaunchRun, ADailyLaunchSwitchedOnInTheEveningTakesOffTheNextMorningAfterFive)
{
    struct TNightStep
    {
        const char* picture;
        const char* time;
        bool flying; // group 1 flies to its target
    };
    const TNightStep steps[] = {
        {"Night_1957.png", "19:57", false},
        {"Night_2300.png", "23:00", false},
        {"Night_0458.png", "04:58 the next day", false},
        {"Night_0508.png", "05:08 the next day", true},
    };
    std::vector<TestSupport::TScreenshot> shots;
    for (const TNightStep& step : steps)
        shots.push_back(Shot(step.picture));
    const TestSupport::TScreenshot& evening = shots[0];
    const TestSupport::TScreenshot& late = shots[1];
    const TestSupport::TScreenshot& dawn = shots[2];
    const TestSupport::TScreenshot& morning = shots[3];
    const std::vector<uint32_t> runway = NightStatusPicture(evening, kNightGroup2);
    for (size_t i = 0; i < shots.size(); ++i)
    {
        const TNightStep& step = steps[i];
        const TestSupport::TScreenshot& shot = shots[i];
        SCOPED_TRACE(step.time);
        ASSERT_EQ(shot.width, 1280u);
        EXPECT_GT(NightDailyTick(shot, kNightGroup1), NightDailyTick(shot, kNightGroup2) + 10)
            << "group 1's daily launch is on, group 2's off";
        // Group 2 keeps its target with nothing armed: it stays on the runway.
        EXPECT_NEAR(NightStatusWidth(shot, kNightGroup2), 43, 4) << "group 2 reads \"Ready\"";
        EXPECT_EQ(NightStatusPicture(shot, kNightGroup2), runway);
        EXPECT_EQ(NightInFlight(shot, kNightGroup1), step.flying);
        if (step.flying)
        {
            EXPECT_NEAR(NightStatusWidth(shot, kNightGroup1), 115, 4) << "group 1 reads \"Flying to target\"";
            continue;
        }
        EXPECT_NEAR(NightStatusWidth(shot, kNightGroup1), 43, 4) << "group 1 reads \"Ready\"";
        EXPECT_EQ(NightStatusPicture(shot, kNightGroup1), runway);
        EXPECT_NE(NightCountdown(shot, kNightGroup1), NightCountdown(shot, kNightGroup2))
            << "group 1 counts down to its take-off, group 2 has none due";
        EXPECT_EQ(NightAirfieldFigures(shot), NightAirfieldFigures(evening)) << "no raid flew in the night";
    }
    EXPECT_NE(NightCountdown(late, kNightGroup1), NightCountdown(evening, kNightGroup1));
    EXPECT_NE(NightCountdown(dawn, kNightGroup1), NightCountdown(late, kNightGroup1));

    // The header's clock: the evening pictures stand on the battle's first day and the morning
    // ones on the next; the last two read 04 and 05 hours (the 0 of 23:00's minutes, the 5 of
    // 19:57's minutes), so the take-off came with the hour 05.
    EXPECT_EQ(NightDay(late), NightDay(evening));
    EXPECT_NE(NightDay(dawn), NightDay(late));
    EXPECT_EQ(NightDay(morning), NightDay(dawn));
    const std::vector<bool> zero = NightClockFigure(late, NIGHT_MINUTE_TENS);
    const std::vector<bool> five = NightClockFigure(evening, NIGHT_MINUTE_TENS);
    ASSERT_NE(zero, five);
    EXPECT_EQ(NightClockFigure(dawn, NIGHT_HOUR_TENS), zero);
    EXPECT_EQ(NightClockFigure(morning, NIGHT_HOUR_TENS), zero);
    EXPECT_EQ(NightClockFigure(morning, NIGHT_HOUR_UNITS), five);
    EXPECT_NE(NightClockFigure(dawn, NIGHT_HOUR_UNITS), five);
    EXPECT_EQ(NightClockFigure(dawn, NIGHT_MINUTE_TENS), five) << "04:5x";
}
} // namespace
