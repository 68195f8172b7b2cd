// Whole-program runs with --input-script: the scripted mouse and keys reach the input devices
// through the window's events, shots are written in their frames, the script's quit ends the run,
// a tick waits for the battle's tick, and a bad script or a failing line ends it unsuccessfully
// naming the line.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using TRun = TestSupport::TProgramRun;

class InputScriptRun : public ::testing::Test
{
protected:
    // Writes the script into the test's folder and runs `program` headless with it.
    TRun Run(const std::string& script, const std::string& more = "", const std::string& program = "velmarra")
    {
        const std::string path = folder.Write("script.txt", script);
        return TestSupport::RunInstalledProgram(program, TestSupport::RunDir(),
                                                "--headless --input-script '" + path + "' " + more);
    }

    std::string Shot(const char* name) const { return folder.Path() + "/" + name; }

    TestSupport::CTempFolder folder;
};

TEST_F(InputScriptRun, MovesKeysClicksAndTheWheelReachTheInputDevicesAndTheShotIsWritten)
{
    const TRun run = Run("// the title screen, poked at\n"
                         "1 move 300 200\n"
                         "2 key A\n"
                         "4 down BUTTON_1\n"
                         "5 up BUTTON_1\n"
                         "6 wheel -1\n"
                         "7 move 310 190\n"
                         "8 shot \"" +
                             Shot("frame8.png") +
                             "\"\n"
                             "10 quit\n",
                         "--log-input --quit-after-frames 1000");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each event as the input manager's log shows it, in the script's order.
    const std::vector<std::string> expected = {
        "input: mouse moved",     "input: down A",        "input: up A",
        "input: stroke A",        "input: down BUTTON_1", "input: up BUTTON_1",
        "input: stroke BUTTON_1", "input: wheel -120",    "input: mouse moved",
    };
    size_t at = 0;
    for (const std::string& line : expected)
    {
        at = run.out.find(line + "\n", at);
        ASSERT_NE(at, std::string::npos) << line << " not in order in:\n" << run.out;
        at += line.size();
    }
    TestSupport::TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(Shot("frame8.png"), shot));
    EXPECT_EQ(shot.width, 1280u);
    EXPECT_EQ(shot.height, 720u);
    const uint32_t corner = shot.Rgb(0, 0);
    EXPECT_LT(shot.Count(0, 0, 1280, 720, [corner](uint32_t p) { return p == corner; }), 1280 * 720)
        << "the shot shows a picture, not one colour";
}

// A headless run's frames take 1/16 s each whatever they really took, and its input is timed by
// them: a release four frames (250 ms) after the last one makes a double click, six frames
// (375 ms) after it a click of its own, on any machine and under any load.
TEST_F(InputScriptRun, HeadlessFramesTimeTheInputSoDoubleClicksComeAlikeEverywhere)
{
    // The first click leaves the splash screen; the others fall on the main menu's empty corner.
    const TRun run = Run("1 move 5 5\n"
                         "2 down BUTTON_2\n"
                         "3 up BUTTON_2\n"
                         "20 down BUTTON_2\n"
                         "21 up BUTTON_2\n"
                         "24 down BUTTON_2\n"
                         "25 up BUTTON_2\n"
                         "40 down BUTTON_2\n"
                         "41 up BUTTON_2\n"
                         "46 down BUTTON_2\n"
                         "47 up BUTTON_2\n"
                         "50 quit\n",
                         "--log-input --quit-after-frames 1000");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> clicks = TestSupport::LinesStarting(run.out, "input: d");
    const std::vector<std::string> expected = {
        "input: down BUTTON_2",         "input: down BUTTON_2", "input: down BUTTON_2",
        "input: double click BUTTON_2", "input: down BUTTON_2", "input: down BUTTON_2",
    };
    EXPECT_EQ(clicks, expected) << run.out;
}

TEST_F(InputScriptRun, TheDeveloperViewerRunsAScriptToo)
{
    const TRun run =
        Run("2 key LSHIFT\n3 shot \"" + Shot("view.png") + "\"\n3 quit\n", "--view shapes", "velmarra-devview");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(Shot("view.png")));
}

TEST_F(InputScriptRun, ABadScriptStopsStartUpNamingTheFileAndLine)
{
    const std::string path = folder.Path() + "/script.txt";
    struct TCase
    {
        const char* script;
        std::string error;
    } cases[] = {
        {"1 key A\n2 jump 3\n", "input script " + path + ", line 2: unknown command 'jump'"},
        {"1 key A\n\n3 key NOT_A_KEY\n", "input script " + path + ", line 3: 'NOT_A_KEY' is not a key name"},
    };
    for (const TCase& c : cases)
    {
        const TRun run = Run(c.script, "--quit-after-frames 3");
        EXPECT_EQ(run.exitCode, 2) << c.script;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    const TRun missing = TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                                          "--headless --input-script '" + folder.Path() + "/none.txt'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the input script"), std::string::npos) << missing.err;
}

// Outside a battle the battle's tick stands at 0: a tick waits for a battle that never comes and
// ends the run past its limit, naming the tick it stands at.
TEST_F(InputScriptRun, ATickOutsideABattleEndsTheRunPastItsLimitNamingTheTickItStandsAt)
{
    const TRun run = Run("2 key A\n3 tick 1 4\n20 quit\n", "--start-mode MODE_MAIN_MENU --quit-after-frames 100");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("input script line 2 (frame 3): the battle's tick did not reach 1 within 4 frames of the "
                           "wait (it stands at 0)"),
              std::string::npos)
        << run.err;
}

TEST_F(InputScriptRun, AnElementNotShownEndsTheRunUnsuccessfullyNamingTheLine)
{
    const TRun run = Run("1 move 10 10\n3 move NO_SUCH_ELEMENT\n9 quit\n", "--quit-after-frames 200");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("input script line 2 (frame 3)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("NO_SUCH_ELEMENT"), std::string::npos) << run.err;
}
} // namespace
