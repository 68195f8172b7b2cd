// Runs the real game program through its front end with the input script
// Tests/Fixtures/Input/FrontEnd.txt and checks the screens it went through, the pictures it shot,
// the click it played and how it ended; and the developer viewer's screen view with the message
// window open over it.
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using TRun = TestSupport::TProgramRun;

using TestSupport::LinesStarting;

// Pixels of a rectangle that are bright on every channel.
int32_t CountBright(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t level)
{
    return shot.Count(x, y, w, h,
                      [level](uint32_t p) {
                          return std::min({p >> 16 & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu}) > level;
                      });
}

using TestSupport::CountChanged;

TEST(FrontEndRun, ScriptGoesFromTheSplashThroughTheCreditsAndQuitsFromTheMenu)
{
    const std::string out = TestSupport::RunDir() + "/OUTPUT/";
    const char* shots[] = {"FrontEnd_Splash.png", "FrontEnd_Menu.png", "FrontEnd_CreditsHovered.png",
                           "FrontEnd_CreditsPressed.png", "FrontEnd_Credits.png"};
    for (const char* shot : shots)
        std::remove((out + shot).c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/FrontEnd.txt";
    // The quit is the script's last click: the frame limit only stops a run that missed it.
    const TRun run = TestSupport::RunInstalledProgram(
        "velmarra", TestSupport::RunDir(),
        "--headless --log-input --quit-after-frames 2000 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_EQ(LinesStarting(run.out, "mode: "),
              (std::vector<std::string>{"mode: MODE_SPLASH", "mode: MODE_MAIN_MENU", "mode: MODE_CREDITS",
                                        "mode: MODE_MAIN_MENU"}))
        << run.out;
    const std::vector<std::string> quit = LinesStarting(run.out, "quit: frame ");
    ASSERT_EQ(quit.size(), 1u) << run.out;
    EXPECT_LT(std::stoi(quit[0].substr(12)), 500) << "the Quit entry did not end the program";

    // One click for the Credits entry before the credits show, one for Quit.
    const size_t credits = run.out.find("mode: MODE_CREDITS");
    const std::string beforeCredits = run.out.substr(0, credits);
    EXPECT_EQ(LinesStarting(beforeCredits, "sound: BUTTON_CLICK_DEFAULT").size(), 1u) << run.out;
    EXPECT_EQ(LinesStarting(run.out, "sound: BUTTON_CLICK_DEFAULT").size(), 2u) << run.out;

    TestSupport::TScreenshot pictures[5];
    for (size_t i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(TestSupport::ReadScreenshot(out + shots[i], pictures[i])) << shots[i];
        ASSERT_EQ(pictures[i].width, 1280u);
        ASSERT_EQ(pictures[i].height, 720u);
    }
    const TestSupport::TScreenshot& menu = pictures[1];
    const TestSupport::TScreenshot& hovered = pictures[2];
    const TestSupport::TScreenshot& pressed = pictures[3];
    // The Credits entry of the menu: the menu block (340 wide, 184 from the top, centred), the
    // entry 300 x 40 at 398 within it.
    const int32_t entryX = 490, entryY = 184 + 398, entryW = 300, entryH = 40;
    // Its label is drawn in light letters on the button.
    EXPECT_GT(CountBright(menu, entryX, entryY, entryW, entryH, 0xC0), 40);
    // Hovered, the entry shows its pointer-in look, and the help text beside the pointer.
    EXPECT_GT(CountChanged(menu, hovered, entryX, entryY, entryW, entryH), 500);
    // The help stands above and to the right of the pointer at the entry's centre (640, 602).
    EXPECT_GT(CountChanged(menu, hovered, 650, 480, 300, 110), 200) << "the entry's help text did not show";
    // Pressed, it shows its pressed look.
    EXPECT_GT(CountChanged(hovered, pressed, entryX, entryY, entryW, entryH), 500);
    // The credits are another screen than the menu.
    EXPECT_GT(CountChanged(menu, pictures[4], 0, 0, 1280, 720), 1280 * 720 / 10);
}

TEST(FrontEndRun, ScreenViewOpensTheMessageWindowWithYesAndNo)
{
    TestSupport::CTempFolder folder;
    const std::string png = folder.Path() + "/m.png";
    const TRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view screen --screen MsgPanel --msgwin MSGWIN_QUIT_GAME,0 --headless --quit-after-frames 5 "
        "--screenshot '" +
            png + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("screen MsgPanel shown"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("message window MSGWIN_QUIT_GAME kind 0"), std::string::npos) << run.out;
    TestSupport::TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(png, shot));
    // The window (600 x 240, centred): Yes at (480, 420) and No at (660, 420), each 140 x 40
    // with a light label; OK and Cancel (at 570) are hidden, so the gap between the two buttons
    // shows the window's background and no label.
    EXPECT_GT(CountBright(shot, 480, 420, 140, 40, 0xC0), 30);
    EXPECT_GT(CountBright(shot, 660, 420, 140, 40, 0xC0), 30);
    EXPECT_EQ(CountBright(shot, 622, 420, 36, 40, 0xC0), 0);
    // The question's text stands in the text area above the buttons.
    EXPECT_GT(CountBright(shot, 340, 252, 600, 160, 0xA0), 50);
}

TEST(FrontEndRun, ScreenViewOptionsAreChecked)
{
    struct TCase
    {
        const char* arguments;
        const char* inErr;
    };
    const TCase cases[] = {
        {"--view screen --headless --quit-after-frames 2", "the screen view needs --screen NAME"},
        {"--view shapes --screen MsgPanel --headless", "only it takes --screen"},
        {"--view screen --screen MsgPanel --msgwin MSGWIN_QUIT_GAME --headless", "--msgwin"},
        {"--view screen --screen MsgPanel --msgwin MSGWIN_QUIT_GAME,x --headless", "--msgwin"},
        {"--view screen --screen NoSuchScreen --headless --quit-after-frames 2", "NoSuchScreen"},
        {"--view screen --screen MsgPanel,,Game_Credits --headless", "--screen needs"},
        // A screen shown in turn after others that does not load ends the run unsuccessfully.
        {"--view screen --screen MsgPanel,NoSuchScreen --headless --quit-after-frames 9", "NoSuchScreen"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const TRun run = TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    }
}

TEST(FrontEndRun, BrokenScreenFileEndsTheProgramUnsuccessfullyNamingIt)
{
    TestSupport::CTempFolder run;
    const auto copy = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy(TestSupport::SourceDir() + "/Data/DATA", run.Path() + "/DATA", copy);
    std::filesystem::copy(TestSupport::RunDir() + "/../gen/DATA", run.Path() + "/DATA", copy);
    run.Write("DATA/INTERFACE/ITF_Game_Splash.DTB",
              "[\r\n    .MAINBLOCK\r\n    {\r\n        .NAME \"NO_SIZE\"\r\n    }\r\n]\r\n");
    const TRun result = TestSupport::RunInstalledProgram("velmarra", run.Path(), "--headless --quit-after-frames 3");
    EXPECT_NE(result.exitCode, 0);
    for (const char* part : {"ITF_Game_Splash.DTB", "MODE_SPLASH"})
        EXPECT_NE(result.err.find(part), std::string::npos) << part << " not in: " << result.err;
}
} // namespace
