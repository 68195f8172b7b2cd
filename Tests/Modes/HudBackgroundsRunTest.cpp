// Runs the real game program into the first battle twice, each in a folder of its own.
// At the developer set-up's automatic speed, on Tests/Fixtures/Input/HudBackgrounds.txt: with a
// battalion selected, right clicks, a right drag and clicks with MOVE armed on the empty header
// bar and the empty bottom of the unit panel give no order (--log-orders), while a click and a
// right click on the ground give one each; the header's speed buttons stand greyed and the
// keypad's plus puts a line up that says why the speed does not change. At a manual speed, on
// Tests/Fixtures/Input/HudSpeedMines.txt: the same buttons stand ready, the keypad's plus raises
// the speed the header shows, and the minefields box of the header's Show row takes the Allied
// mine belt by the Morvelle bridge off the ground and puts it back.
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The header's speed buttons (32 x 32) and the speed value between them.
constexpr int32_t kSpeedDownX = 250, kSpeedUpX = 340, kSpeedButtonY = 22, kSpeedButtonSide = 32;
constexpr int32_t kSpeedValueX = 284, kSpeedValueY = 26, kSpeedValueW = 54, kSpeedValueH = 24;
// A rectangle of the screen.
struct TRect
{
    int32_t x, y, w, h;
};
// The band across the screen where the selection's message line stands (a third of the way down).
constexpr TRect kMessage{200, 232, 880, 40};
// The mine belt on the screen in the second run's view, with a margin.
constexpr TRect kBelt{520, 285, 240, 210};

struct TBackgroundsRun
{
    TestSupport::TProgramRun run;
    std::string out; // the run's OUTPUT/ folder, with its trailing slash
};

// Runs the game in a folder of its own from the camera start `camera` on the script of
// `scriptName`, logging orders and units; the set-up's `setupFrom` is changed to `setupTo` when
// given.
TBackgroundsRun RunInOwnFolder(const TestSupport::CTempFolder& folder, const char* scriptName, const char* camera,
                               const std::string& setupFrom = "", const std::string& setupTo = "")
{
    TestSupport::LinkRunFolderData(folder.Path());
    TBackgroundsRun result;
    result.out = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(result.out);
    if (!setupFrom.empty())
    {
        std::string setup = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
        const size_t at = setup.find(setupFrom);
        EXPECT_NE(at, std::string::npos) << setupFrom;
        if (at != std::string::npos)
            setup.replace(at, setupFrom.size(), setupTo);
        folder.Write("DATA/SETUP/SetupDev.DTB", setup);
    }
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + scriptName;
    result.run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        std::string("--headless --camera-start ") + camera +
            " --start-mode MODE_GAME --log-orders --log-units --quit-after-frames 600 --input-script '" + script + "'");
    return result;
}

// The run at the automatic speed, made once for the suite.
const TBackgroundsRun& AutomaticRun()
{
    static const TestSupport::CTempFolder folder;
    static const TBackgroundsRun run = RunInOwnFolder(folder, "HudBackgrounds.txt", "95300,220700,9800");
    return run;
}

// The run at a manual speed, made once for the suite.
const TBackgroundsRun& ManualRun()
{
    static const TestSupport::CTempFolder folder;
    static const TBackgroundsRun run =
        RunInOwnFolder(folder, "HudSpeedMines.txt", "101200,218000,3600", ".TIME_ZOOM_MODE                 AUTO",
                       ".TIME_ZOOM_MODE                 MANUAL");
    return run;
}

TestSupport::TScreenshot Shot(const TBackgroundsRun& run, const char* name)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(run.out + name, shot)) << name;
    return shot;
}

// The mean of a rectangle's red, green and blue.
double MeanBrightness(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    double sum = 0.0;
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i)
        {
            const uint32_t p = shot.Rgb(i, j);
            sum += (p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu);
        }
    return sum / (3.0 * w * h);
}

// Expects more pixels of `rect` to change by more than `step` from `before` to `after` than
// `least`, and than four times those that change on their own from `still` to `stillLater`
// (pictures as far apart with nothing done).
void ExpectChangeBeyondItsOwn(const TestSupport::TScreenshot& still, const TestSupport::TScreenshot& stillLater,
                              const TestSupport::TScreenshot& before, const TestSupport::TScreenshot& after,
                              const TRect& rect, int step, int32_t least, const char* what)
{
    const int32_t onItsOwn = TestSupport::CountChangedBeyond(still, stillLater, rect.x, rect.y, rect.w, rect.h, step);
    EXPECT_GT(TestSupport::CountChangedBeyond(before, after, rect.x, rect.y, rect.w, rect.h, step),
              std::max(least, onItsOwn * 4))
        << what << " (" << onItsOwn << " pixels change on their own)";
}
} // namespace

TEST(HudBackgroundsRun, ClicksOnTheHeadersAndThePanelsEmptyBackgroundsGiveNoOrderWhileTheMapTakesThem)
{
    const TBackgroundsRun& automatic = AutomaticRun();
    ASSERT_EQ(automatic.run.exitCode, 0) << automatic.run.err;
    // Only the click and the right click on the ground make the battalion's moves, to two
    // different points of the map in front of it; then the group's road click makes its move.
    const std::vector<std::string> moves = TestSupport::LinesStarting(automatic.run.out, "order: MOVE ");
    ASSERT_EQ(moves.size(), 3u) << automatic.run.out;
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(moves[i].rfind("order: MOVE 1st Infantry Battalion at ", 0), 0u) << moves[i];
    EXPECT_NE(moves[0].substr(moves[0].find(" to ")), moves[1].substr(moves[1].find(" to ")));
    EXPECT_NE(automatic.run.out.find("selected: 1st Infantry Battalion\nleader: 1st Infantry Battalion\n"),
              std::string::npos)
        << "the battalion stays selected through the clicks on the screens";

    // The group stands away from the roads: its road click walks its battalions straight there.
    EXPECT_EQ(moves[2].rfind("order: MOVE Group selection: Allies at ", 0), 0u) << moves[2];
    const std::string afterGroupMove = automatic.run.out.substr(automatic.run.out.find(moves[2]));
    for (const char* unit : {"1st Infantry Battalion", "1st Tank Battalion"})
    {
        const std::vector<std::string> legs =
            TestSupport::LinesStarting(afterGroupMove, std::string("leg: MOVE ") + unit + " to ");
        ASSERT_FALSE(legs.empty()) << unit << "\n" << afterGroupMove;
        EXPECT_NE(legs.front().find(" road 0"), std::string::npos) << legs.front();
    }
}

TEST(HudBackgroundsRun, TheSpeedControlsSayWhenTheyCannotActAndTheMinefieldsBoxHidesTheBelt)
{
    const TBackgroundsRun& automatic = AutomaticRun();
    const TBackgroundsRun& manual = ManualRun();
    ASSERT_EQ(automatic.run.exitCode, 0) << automatic.run.err;
    ASSERT_EQ(manual.run.exitCode, 0) << manual.run.err;

    // The speed buttons: greyed at the automatic speed, ready at the manual one.
    const TestSupport::TScreenshot autoHeader = Shot(automatic, "HudBackgrounds_Header.png");
    const TestSupport::TScreenshot manualHeader = Shot(manual, "HudSpeedMines_Header.png");
    ASSERT_EQ(autoHeader.width, 1280u);
    ASSERT_EQ(manualHeader.width, 1280u);
    for (const int32_t x : {kSpeedDownX, kSpeedUpX})
    {
        const double greyed = MeanBrightness(autoHeader, x, kSpeedButtonY, kSpeedButtonSide, kSpeedButtonSide);
        const double ready = MeanBrightness(manualHeader, x, kSpeedButtonY, kSpeedButtonSide, kSpeedButtonSide);
        EXPECT_GT(TestSupport::CountChangedBeyond(autoHeader, manualHeader, x, kSpeedButtonY, kSpeedButtonSide,
                                                  kSpeedButtonSide, 24),
                  kSpeedButtonSide * kSpeedButtonSide / 4)
            << "button at " << x << ": greyed " << greyed << ", ready " << ready;
    }

    // The keypad's plus: at the automatic speed the line says why nothing changes, beyond what
    // changes on its own between two pictures as far apart; at the manual speed the header's
    // speed goes up.
    const TestSupport::TScreenshot beforeKey = Shot(automatic, "HudBackgrounds_BeforeKey.png");
    const TestSupport::TScreenshot afterKey = Shot(automatic, "HudBackgrounds_AfterKey.png");
    ASSERT_EQ(afterKey.width, 1280u);
    ExpectChangeBeyondItsOwn(Shot(automatic, "HudBackgrounds_Still.png"), beforeKey, beforeKey, afterKey, kMessage, 40,
                             300, "the line that says why");
    const TestSupport::TScreenshot manualBefore = Shot(manual, "HudSpeedMines_BeforeKey.png");
    const TestSupport::TScreenshot manualAfter = Shot(manual, "HudSpeedMines_AfterKey.png");
    EXPECT_GT(TestSupport::CountChangedBeyond(manualBefore, manualAfter, kSpeedValueX, kSpeedValueY, kSpeedValueW,
                                              kSpeedValueH, 40),
              20)
        << "the speed value";

    // The minefields box takes the belt off the ground and puts it back.
    const TestSupport::TScreenshot still = Shot(manual, "HudSpeedMines_Still.png");
    const TestSupport::TScreenshot mineBefore = Shot(manual, "HudSpeedMines_Before.png");
    const TestSupport::TScreenshot hidden = Shot(manual, "HudSpeedMines_Hidden.png");
    const TestSupport::TScreenshot shown = Shot(manual, "HudSpeedMines_Shown.png");
    ASSERT_EQ(shown.width, 1280u);
    ExpectChangeBeyondItsOwn(still, mineBefore, mineBefore, hidden, kBelt, 12, 2000, "the belt goes");
    ExpectChangeBeyondItsOwn(still, mineBefore, hidden, shown, kBelt, 12, 2000, "the belt comes back");
}
