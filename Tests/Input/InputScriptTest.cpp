// The input script: its reader (lines accepted and refused, with the line named) and its runner
// (what reaches the target in which frame, and how a failure ends the script).
#include "Input/InputScript.h"
#include "Base/ModeNames.h"
#include "Input/InputScriptRunner.h"
#include "Input/KeyNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Uses EXPECT because gtest's ASSERT cannot return from a function that yields a value. A refused
// script therefore still reaches the caller, who notices it by the number of commands.
std::vector<TInputCommand> Read(const std::string& text)
{
    std::vector<TInputCommand> commands;
    std::string error;
    EXPECT_TRUE(ReadInputScript(text, commands, error)) << text << ": " << error;
    return commands;
}

TEST(InputScriptReader, AcceptsEveryCommandWithItsArguments)
{
    // Each row lists every argument field, so a command that left something in a field it does not
    // use would fail too. The rows sit on the limits: 32767 for a coordinate, 100 notches, and
    // 4294967295 as the last frame. Blanks around the words and a closing carriage return are
    // ignored, .PNG passes like .png, and // inside quotes is text rather than a comment.
    struct TCase
    {
        const char* line;
        EInputCommand kind;
        int key;
        int32_t x, y, notches;
        const char* text;
    } cases[] = {
        {"1 move 0 0", INPUTCMD_MOVE, 0, 0, 0, 0, ""},
        {"3 move 640 32767", INPUTCMD_MOVE, 0, 640, 32767, 0, ""},
        {"2 move MAIN_MENU_QUIT", INPUTCMD_MOVE_TO_ELEM, 0, 0, 0, 0, "MAIN_MENU_QUIT"},
        {"4 down A", INPUTCMD_DOWN, 11, 0, 0, 0, ""},
        {"4 up LSHIFT", INPUTCMD_UP, FindKeyIndexByName("LSHIFT"), 0, 0, 0, ""},
        {"5 key BUTTON_2", INPUTCMD_KEY, KEY_BUTTON_2, 0, 0, 0, ""},
        {"5 key RETURN", INPUTCMD_KEY, FindKeyIndexByName("RETURN"), 0, 0, 0, ""},
        {"6 wheel -3", INPUTCMD_WHEEL, 0, 0, 0, -3, ""},
        {"6 wheel 100", INPUTCMD_WHEEL, 0, 0, 0, 100, ""},
        {"7 text \"Hello, world\"", INPUTCMD_TEXT, 0, 0, 0, 0, "Hello, world"},
        {"7 text \"say \\\"hi\\\" \\\\ // not a comment\"", INPUTCMD_TEXT, 0, 0, 0, 0,
         "say \"hi\" \\ // not a comment"},
        {"8 shot out/first.png", INPUTCMD_SHOT, 0, 0, 0, 0, "out/first.png"},
        {"8 shot \"with space.PNG\"", INPUTCMD_SHOT, 0, 0, 0, 0, "with space.PNG"},
        {"8 units", INPUTCMD_UNITS, 0, 0, 0, 0, ""},
        {"8 buffers", INPUTCMD_BUFFERS, 0, 0, 0, 0, ""},
        {"9 texts", INPUTCMD_TEXTS, 0, 0, 0, 0, ""},
        {"8 break \"Lone Engineers\"", INPUTCMD_BREAK, 0, 0, 0, 0, "Lone Engineers"},
        {"8 break Reserve", INPUTCMD_BREAK, 0, 0, 0, 0, "Reserve"},
        {"9 quit", INPUTCMD_QUIT, 0, 0, 0, 0, ""},
        {"\t4294967295   quit   // the last frame there is\r", INPUTCMD_QUIT, 0, 0, 0, 0, ""},
    };
    for (const TCase& c : cases)
    {
        const std::vector<TInputCommand> commands = Read(c.line);
        // Asserted because commands[0] is read next.
        ASSERT_EQ(commands.size(), 1u) << c.line;
        const TInputCommand& command = commands[0];
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.key, c.key) << c.line;
        EXPECT_EQ(command.x, c.x) << c.line;
        EXPECT_EQ(command.y, c.y) << c.line;
        EXPECT_EQ(command.notches, c.notches) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
        EXPECT_EQ(command.line, 1u) << c.line;
    }
}

TEST(InputScriptReader, SkipsBlankLinesAndCommentsAndKeepsLineNumbersAndOrder)
{
    const std::vector<TInputCommand> commands = Read("// a script\r\n"
                                                     "\r\n"
                                                     "2 key A\r\n"
                                                     "   \t\n"
                                                     "2 move 5 6 // to the corner\n"
                                                     "7 quit");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 3u);
    EXPECT_EQ(commands[0].frame, 2u);
    EXPECT_EQ(commands[1].line, 5u);
    EXPECT_EQ(commands[1].kind, INPUTCMD_MOVE);
    EXPECT_EQ(commands[2].line, 6u);
    EXPECT_EQ(commands[2].frame, 7u);
    // An empty script is valid and simply holds no commands.
    EXPECT_TRUE(Read("").empty());
}

TEST(InputScriptReader, ReadsWaitsTicksAndRepeatBlocksWithTheirScreensTicksAndLimits)
{
    // A new repeat may open in the frame in which the previous until stands, as frame 9 does here.
    // Mode names are matched without regard to case, so mode_victory is accepted.
    const std::vector<TInputCommand> commands = Read("3 wait MODE_GAME 100\n"
                                                     "3 repeat\n"
                                                     "3 key X\n"
                                                     "9 until mode_victory 1000000\n"
                                                     "9 repeat\n"
                                                     "10 until MODE_MAIN_MENU 1\n"
                                                     "11 tick 4294967295 1\n"
                                                     "11 tick 1 1000000\n"
                                                     "12 quit");
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[0].kind, INPUTCMD_WAIT);
    EXPECT_EQ(commands[0].mode, MODE_GAME);
    EXPECT_EQ(commands[0].limit, 100u);
    // The mode's name is kept as text next to the parsed number.
    EXPECT_EQ(commands[0].text, "MODE_GAME");
    EXPECT_EQ(commands[1].kind, INPUTCMD_REPEAT);
    EXPECT_EQ(commands[3].kind, INPUTCMD_UNTIL);
    EXPECT_EQ(commands[3].mode, MODE_VICTORY);
    EXPECT_EQ(commands[3].limit, 1000000u);
    EXPECT_EQ(commands[5].mode, MODE_MAIN_MENU);
    EXPECT_EQ(commands[6].kind, INPUTCMD_TICK);
    // A tick may be as large as an unsigned 32-bit number allows, while the frames to wait for it
    // end at 1000000.
    EXPECT_EQ(commands[6].tick, 4294967295u);
    EXPECT_EQ(commands[6].limit, 1u);
    EXPECT_EQ(commands[7].tick, 1u);
    EXPECT_EQ(commands[7].limit, 1000000u);
}

TEST(InputScriptReader, RefusesABadLineNamingItAndWhatIsWrong)
{
    // The error column holds only the beginning of the message, so a row may stop once the fault
    // is identified. Several rows lie one step past an accepted limit: 32768 against 32767, 101
    // against 100, 1000001 against 1000000.
    struct TCase
    {
        const char* script;
        const char* error;
    } cases[] = {
        {"0 quit", "line 1: a line starts with its frame, a whole number from 1, not '0'"},
        {"-1 quit", "line 1: a line starts with its frame"},
        {"4294967296 quit", "line 1: a line starts with its frame"},
        {"x2 quit", "line 1: a line starts with its frame, a whole number from 1, not 'x2'"},
        {"\"3\" quit", "line 1: a line starts with its frame"},
        {"3", "line 1: the frame needs a command"},
        {"3 jump", "line 1: unknown command 'jump'"},
        {"3 MOVE 1 2", "line 1: unknown command 'MOVE'"},
        {"3 move", "line 1: move needs X Y"},
        {"3 move 10", "line 1: move needs X Y"},
        {"3 move 10 20 30", "line 1: move needs X Y"},
        {"3 move -1 20", "line 1: move needs X Y"},
        {"3 move 10 32768", "line 1: move needs X Y"},
        {"3 move 1.5 2", "line 1: move needs X Y"},
        {"3 move \"NAME\"", "line 1: move needs X Y"},
        {"3 down", "line 1: down needs one key name"},
        {"3 down A B", "line 1: down needs one key name"},
        {"3 down a", "line 1: 'a' is not a key name"},
        {"3 up NOPE", "line 1: 'NOPE' is not a key name"},
        {"3 key <NO_KEY>", "line 1: '<NO_KEY>' is not a key name"},
        {"3 key ------", "line 1: '------' is not a key name"},
        {"3 key AX", "line 1: the key AX cannot be pressed by scripted input"},
        {"3 key \"A\"", "line 1: key names go without quotes"},
        {"3 wheel", "line 1: wheel needs a whole number of notches"},
        {"3 wheel 0", "line 1: wheel needs a whole number of notches"},
        {"3 wheel 101", "line 1: wheel needs a whole number of notches"},
        {"3 wheel 2147483647", "line 1: wheel needs a whole number of notches"},
        {"3 text hello", "line 1: text needs one \"text in quotes\""},
        {"3 text \"\"", "line 1: text needs one \"text in quotes\""},
        {"3 text \"a\" \"b\"", "line 1: text needs one \"text in quotes\""},
        {"3 text \"tab\there\"", "line 1: text needs printable characters only"},
        {"3 text \"open", "line 1: the quote is not closed"},
        {"3 text \"bad \\n escape\"", "line 1: a backslash in quotes stands only before"},
        {"3 text \"a\"b", "line 1: a space must follow the closing quote"},
        {"3 text a\"b\"", "line 1: a quote may only open a word"},
        {"3 shot", "line 1: shot needs one picture file ending in .png"},
        {"3 shot picture.jpg", "line 1: shot needs one picture file ending in .png"},
        {"3 shot .png", "line 1: shot needs one picture file ending in .png"},
        {"3 quit now", "line 1: quit needs nothing after it"},
        {"3 units all", "line 1: units needs nothing after it"},
        {"3 buffers 2", "line 1: buffers needs nothing after it"},
        {"3 break", "line 1: break needs one battalion's name"},
        {"3 break \"\"", "line 1: break needs one battalion's name"},
        {"3 break Lone Engineers", "line 1: break needs one battalion's name"},
        {"5 key A\n// fine\n4 key B", "line 3: frame 4 comes after frame 5 (frames must not go back)"},
        {"5 quit\n5 shot end.png\n6 key A", "line 3: nothing runs after the quit of frame 5"},
        {"5 quit\n5 quit", "line 2: nothing runs after the quit of frame 5"},
        {"3 wait", "line 1: wait needs a screen's mode name (MODE_GAME ...) and the most frames"},
        {"3 wait MODE_GAME", "line 1: wait needs a screen's mode name"},
        {"3 wait MODE_NOWHERE 10", "line 1: wait needs a screen's mode name"},
        {"3 wait \"MODE_GAME\" 10", "line 1: wait needs a screen's mode name"},
        {"3 wait MODE_GAME 0", "line 1: wait needs a screen's mode name"},
        {"3 wait MODE_GAME 1000001", "line 1: wait needs a screen's mode name"},
        {"3 until MODE_GAME -5", "line 1: until needs a screen's mode name"},
        {"3 repeat 4", "line 1: repeat needs nothing after it"},
        {"3 until MODE_GAME 10", "line 1: until needs a repeat before it"},
        {"3 repeat\n4 until MODE_GAME 9\n5 until MODE_GAME 9", "line 3: until needs a repeat before it"},
        {"3 repeat\n4 repeat\n5 until MODE_GAME 9", "line 2: the repeat of line 1 has no until yet"},
        {"3 repeat\n3 key A\n3 until MODE_GAME 9",
         "line 3: until must come in a later frame than its repeat (frame 3)"},
        {"3 repeat\n4 quit\n5 until MODE_GAME 9", "line 2: a quit cannot stand between the repeat of line 1"},
        {"1 key A\n\n3 repeat\n4 key A", "line 3: the repeat is never closed by an until"},
        {"5 quit\n5 wait MODE_GAME 9", "line 2: nothing runs after the quit of frame 5"},
        {"5 quit\n5 repeat\n6 until MODE_GAME 9", "line 2: nothing runs after the quit of frame 5"},
        {"3 tick", "line 1: tick needs the battle's tick to wait for (a whole number from 1) and the most frames"},
        {"3 tick 500", "line 1: tick needs the battle's tick"},
        {"3 tick 0 10", "line 1: tick needs the battle's tick"},
        {"3 tick 4294967296 10", "line 1: tick needs the battle's tick"},
        {"3 tick -5 10", "line 1: tick needs the battle's tick"},
        {"3 tick 500 0", "line 1: tick needs the battle's tick"},
        {"3 tick 500 1000001", "line 1: tick needs the battle's tick"},
        {"3 tick 500 10 20", "line 1: tick needs the battle's tick"},
        {"3 tick MODE_GAME 10", "line 1: tick needs the battle's tick"},
        {"5 quit\n5 tick 9 9", "line 2: nothing runs after the quit of frame 5"},
    };
    for (const TCase& c : cases)
    {
        // Starts with one command in it, so the last check proves that a refusal empties the list,
        // even if earlier lines were good.
        std::vector<TInputCommand> commands(1);
        std::string error;
        EXPECT_FALSE(ReadInputScript(c.script, commands, error)) << c.script;
        // A reverse search limited to position 0 finds the text only at the very start, which
        // makes this a "begins with" test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " gave: " << error;
        EXPECT_TRUE(commands.empty()) << c.script;
    }
}

// A target that writes down what reaches it, as "frame: what".
class CRecordingTarget final : public IInputScriptTarget
{
public:
    bool MovePointer(int32_t x, int32_t y) override
    {
        return Note("move " + std::to_string(x) + " " + std::to_string(y));
    }
    bool SetKey(int key, bool down) override { return Note((down ? "down " : "up ") + std::string(KeyIndexName(key))); }
    bool TurnWheel(int32_t notches) override { return Note("wheel " + std::to_string(notches)); }
    bool TypeText(const std::string& utf8) override { return Note("text " + utf8); }
    // Knows a single element, at 100, 200. It logs nothing itself, so a named move shows up in the
    // log only as the pointer move that follows.
    bool LocateElem(const std::string& name, int32_t& x, int32_t& y, std::string& reason) override
    {
        if (name != "BUTTON_OK")
        {
            reason = "no element " + name;
            return false;
        }
        x = 100;
        y = 200;
        return true;
    }
    // Logs before it refuses, so a failed shot still counts as something that reached the target.
    // BreakUnit does the opposite and refuses without a log entry.
    bool SaveShot(const std::string& file) override { return Note("shot " + file) && file != "unwritable.png"; }
    void ReportUnits() override { Note("units"); }
    void ReportBuffers() override { Note("buffers"); }
    void ReportTexts() override { Note("texts"); }
    bool ShownMode(int32_t& mode, std::string& reason) override
    {
        if (noScreens)
        {
            reason = "no screens here";
            return false;
        }
        // The range is half open: with 6 and 7 only frame 6 shows MODE_GAME. The defaults leave
        // MODE_MAIN_MENU shown throughout.
        mode = frame >= modeFrom && frame < modeUntil ? MODE_GAME : MODE_MAIN_MENU;
        return true;
    }
    bool BreakUnit(const std::string& name, std::string& reason) override
    {
        if (name == "Nobody")
        {
            reason = "no battalion " + name;
            return false;
        }
        return Note("break " + name);
    }
    bool GameTick(uint32_t& tick, std::string& reason) override
    {
        // An empty function stands for a program without battles, and calling it would throw.
        if (!tickAt)
        {
            reason = "no battles here";
            return false;
        }
        tick = tickAt(frame);
        return true;
    }

    // Always true, so an override can log and report success in one expression.
    bool Note(const std::string& what)
    {
        log.push_back(std::to_string(frame) + ": " + what);
        return true;
    }

    // Set by whoever drives the runner before each call; the target does not count frames by
    // itself.
    uint32_t frame = 0;
    std::vector<std::string> log;
    uint32_t modeFrom = UINT32_MAX;  // from this frame's input on, MODE_GAME is shown ...
    uint32_t modeUntil = UINT32_MAX; // ... up to this one's
    bool noScreens = false;
    std::function<uint32_t(uint32_t frame)> tickAt; // the battle's tick each frame's input sees; empty: no battles
};

// Runs the script as the program does: the first frame's input before it, then after each frame
// its end and the next frame's input; the frames run until the script quits or fails.
struct TScriptRun
{
    std::vector<std::string> log;
    // The last frame that was finished or tried. When a frame's input fails, this is the frame
    // before it.
    uint32_t lastFrame = 0;
    bool quit = false;
    std::string error;
};
// {20} sets from alone and shows MODE_GAME from frame 20 on, {6, 7} shows it in frame 6 only, and
// a script that asks for no screen or tick can leave the whole argument out.
struct TScreens
{
    uint32_t from = UINT32_MAX;                          // MODE_GAME is shown from this frame's input on ...
    uint32_t until = UINT32_MAX;                         // ... up to this one's
    bool none = false;                                   // no screens can be asked about
    std::function<uint32_t(uint32_t frame)> tickAt = {}; // the battle's tick each frame's input sees; empty: no battles
};
// The frames argument is a cap that ends the run when a script neither quits nor fails; the caller
// sees that as quit being false with an empty error.
TScriptRun RunScript(const std::string& text, uint32_t frames, TScreens screens = {})
{
    CRecordingTarget target;
    target.modeFrom = screens.from;
    target.modeUntil = screens.until;
    target.noScreens = screens.none;
    target.tickAt = screens.tickAt;
    // The target is declared first and so outlives the runner that calls into it.
    CInputScriptRunner runner(Read(text), target);
    TScriptRun run;
    target.frame = 1;
    bool ok = runner.SendInput(1);
    for (uint32_t frame = 1; ok && frame <= frames && !runner.QuitAsked(); ++frame)
    {
        run.lastFrame = frame;
        // Shots and reports are logged under the frame just finished and the next input under the
        // following number, so the target's frame moves on between the two calls.
        target.frame = frame;
        ok = runner.FinishFrame();
        target.frame = frame + 1;
        // After a failed finish no further input is sent, which keeps the log at what happened up
        // to the failure.
        ok = ok && runner.SendInput(frame + 1);
    }
    run.log = target.log;
    run.quit = runner.QuitAsked();
    run.error = runner.Error();
    return run;
}

TEST(InputScriptRunner, SendsEachFramesInputBeforeItAndItsShotsReportsAndQuitAfterIt)
{
    const TScriptRun run = RunScript("1 move 10 20\n"
                                     "1 key A\n"
                                     "3 down BUTTON_1\n"
                                     "3 shot a.png\n"
                                     "3 units\n"
                                     "3 buffers\n"
                                     "3 move BUTTON_OK\n"
                                     "3 up BUTTON_1\n"
                                     "4 wheel -2\n"
                                     "4 text \"ok\"\n"
                                     "5 break \"Lone Engineers\"\n"
                                     "6 quit\n",
                                     100);
    // In frame 3 the shot and the two reports stand ahead of the move and the button's release in
    // the script, yet come after them here: input goes in first, in script order, and the rest
    // waits for the end of the frame. A key command is a down and an up in one frame.
    const std::vector<std::string> expected = {
        "1: move 10 20", "1: down A", "1: up A",    "3: down BUTTON_1", "3: move 100 200", "3: up BUTTON_1",
        "3: shot a.png", "3: units",  "3: buffers", "4: wheel -2",      "4: text ok",      "5: break Lone Engineers",
    };
    EXPECT_EQ(run.log, expected);
    EXPECT_TRUE(run.quit);
    // The quit of frame 6 takes effect once that frame is finished, so the frame itself still
    // runs.
    EXPECT_EQ(run.lastFrame, 6u);
    EXPECT_TRUE(run.error.empty()) << run.error;
}

// A frame is pictured when a screenshot ends it, or its quit does and the program pictures its
// last frame; the answer follows the frames already finished.
TEST(InputScriptRunner, SaysWhichFramesEndInAPicture)
{
    CRecordingTarget target;
    CInputScriptRunner runner(Read("2 key A\n3 shot a.png\n3 key B\n5 shot b.png\n7 quit\n"), target);
    // Frame 3 also has a key command, which must not hide its shot. Frame 7 has only the quit, so
    // it counts as pictured only when the second argument is true.
    const struct
    {
        uint32_t frame;
        bool shot, shotOrQuit;
    } frames[] = {{1, false, false}, {2, false, false}, {3, true, true}, {4, false, false},
                  {5, true, true},   {6, false, false}, {7, false, true}};
    ASSERT_TRUE(runner.SendInput(1));
    for (const auto& f : frames)
    {
        // Asked after the frame's input is sent and before the frame is finished, which is when a
        // program has to decide whether to draw a picture.
        EXPECT_EQ(runner.PicturesFrame(f.frame, false), f.shot) << "frame " << f.frame;
        EXPECT_EQ(runner.PicturesFrame(f.frame, true), f.shotOrQuit) << "frame " << f.frame;
        ASSERT_TRUE(runner.FinishFrame());
        ASSERT_TRUE(runner.SendInput(f.frame + 1));
    }
    EXPECT_TRUE(runner.QuitAsked());
    EXPECT_FALSE(runner.PicturesFrame(8, true)) << "nothing is left after the quit";
}

TEST(InputScriptRunner, AFailureStopsTheScriptNamingItsLineAndFrame)
{
    struct TCase
    {
        const char* script;
        const char* error;
        size_t sent; // what reached the target before the failure
    } cases[] = {
        {"2 key A\n4 move NO_SUCH_ELEM\n4 key B\n9 quit", "input script line 2 (frame 4): no element NO_SUCH_ELEM", 2},
        {"1 key A\n\n3 shot unwritable.png\n5 key B\n9 quit",
         "input script line 3 (frame 3): the screenshot unwritable.png could not be written", 3},
        {"1 key A\n3 break Nobody\n5 key B\n9 quit", "input script line 2 (frame 3): no battalion Nobody", 2},
    };
    for (const TCase& c : cases)
    {
        const TScriptRun run = RunScript(c.script, 100);
        EXPECT_EQ(run.error, c.error) << c.script;
        EXPECT_EQ(run.log.size(), c.sent) << c.script;
        EXPECT_FALSE(run.quit) << c.script;
        // The later commands of each script begin in frame 5 or after, so the run must end before
        // any of them is due.
        EXPECT_LT(run.lastFrame, 5u) << c.script;
    }
}

// A wait holds the script's frames until its screen shows, so what follows keeps its distance
// from the wait; a repeat's block plays again, a whole block at a time, until its screen shows.
TEST(InputScriptRunner, WaitsHoldTheScriptsFramesAndRepeatsPlayTheirBlockUntilTheScreenShows)
{
    const std::string waiting = "2 key A\n3 wait MODE_GAME 50\n3 key B\n5 shot s.png\n6 quit\n";
    // The screen is there from the start, so the wait is met in its own frame and the script keeps
    // its written frames.
    const TScriptRun early = RunScript(waiting, 100, {1});
    EXPECT_EQ(early.log, (std::vector<std::string>{"2: down A", "2: up A", "3: down B", "3: up B", "5: shot s.png"}));
    EXPECT_EQ(early.lastFrame, 6u);
    // The wait written for frame 3 is met in frame 20, so everything from it on moves by 17: the
    // key to 20, the shot from 5 to 22 and the quit from 6 to 23.
    const TScriptRun held = RunScript(waiting, 100, {20});
    EXPECT_EQ(held.log, (std::vector<std::string>{"2: down A", "2: up A", "20: down B", "20: up B", "22: shot s.png"}));
    EXPECT_EQ(held.lastFrame, 23u);
    EXPECT_TRUE(held.quit);

    // The block of frames 2 to 4 is played from frame 2, 5, 8 ... until the screen shows.
    const std::string repeating = "2 repeat\n2 key A\n3 key B\n5 until MODE_GAME 100\n6 shot t.png\n7 quit\n";
    // The until is checked in frames 5, 8 and 11. The screen appears in frame 9, in the middle of
    // a pass, so that pass is played out and frame 11 ends the block. The rest then runs 6 frames
    // late: the shot of frame 6 at 12 and the quit of frame 7 at 13.
    const TScriptRun repeated = RunScript(repeating, 100, {9});
    EXPECT_EQ(repeated.log, (std::vector<std::string>{"2: down A", "2: up A", "3: down B", "3: up B", "5: down A",
                                                      "5: up A", "6: down B", "6: up B", "8: down A", "8: up A",
                                                      "9: down B", "9: up B", "12: shot t.png"}));
    EXPECT_TRUE(repeated.quit);
    EXPECT_EQ(repeated.lastFrame, 13u);
    EXPECT_TRUE(repeated.error.empty()) << repeated.error;

    // A screen shown only between two of the until's checks (frame 6 alone) still ends the block.
    const TScriptRun glimpsed = RunScript(repeating, 100, {6, 7});
    // Frame 6 falls in the second pass. The screen is gone again by the check in frame 8, but
    // having been seen is enough, so the script goes on 3 frames late, with the shot at 9 and the
    // quit at 10.
    EXPECT_EQ(glimpsed.log, (std::vector<std::string>{"2: down A", "2: up A", "3: down B", "3: up B", "5: down A",
                                                      "5: up A", "6: down B", "6: up B", "9: shot t.png"}));
    EXPECT_EQ(glimpsed.lastFrame, 10u);
    EXPECT_TRUE(glimpsed.quit);
}

// A tick holds the script's frames until the battle's tick, as the frame before left it, reaches
// its number; a load that turns the tick back holds a later tick again, a tick already passed
// holds nothing.
TEST(InputScriptRunner, TicksHoldTheScriptsFramesUntilTheBattlesTickReachesThem)
{
    // One tick a frame from tick 0 at frame 1; the load of frame 20 turns it back to 5.
    const auto loaded = [](uint32_t frame) { return frame < 21 ? frame - 1 : frame - 16; };
    // Tick 10 is reached in frame 11, so the script runs 9 frames late and key B moves from 12 to
    // 21. By then the load has put the tick at 5, and the wait for 12 holds until frame 28, where
    // 28 - 16 = 12. The delay is now 16: in frame 29 the tick is 13, well past 2, so that wait
    // passes at once, and the quit of frame 14 falls in frame 30.
    const TScriptRun run = RunScript("2 tick 10 100\n"
                                     "2 key A\n"
                                     "3 units\n"
                                     "12 key B\n"
                                     "12 tick 12 100\n"
                                     "12 key C\n"
                                     "13 tick 2 1\n"
                                     "13 units\n"
                                     "14 quit\n",
                                     100, {.tickAt = loaded});
    // Key B stands before the second tick of the same script frame, so it is sent in frame 21
    // without waiting, while key C after it is held until 28.
    EXPECT_EQ(run.log, (std::vector<std::string>{"11: down A", "11: up A", "12: units", "21: down B", "21: up B",
                                                 "28: down C", "28: up C", "29: units"}));
    EXPECT_TRUE(run.quit);
    EXPECT_EQ(run.lastFrame, 30u);
    EXPECT_TRUE(run.error.empty()) << run.error;
}

TEST(InputScriptRunner, AWaitTickOrRepeatPastItsLimitFailsTheScriptNamingItsLineAndWhatItWaitedFor)
{
    // One tick a frame, so frame 14 sees tick 13, the number that the tick case's message reports.
    const auto rising = [](uint32_t frame) { return frame - 1; };
    struct TCase
    {
        const char* script;
        TScreens screens;
        const char* error;
        uint32_t lastFrame;
    } cases[] = {
        {"2 key A\n4 wait MODE_GAME 10\n5 key B\n9 quit",
         {},
         "input script line 2 (frame 4): MODE_GAME was not shown within 10 frames of the wait",
         13},
        {"2 repeat\n2 key A\n5 until MODE_GAME 7\n9 quit",
         {},
         "input script line 3 (frame 5): MODE_GAME was not shown within 7 frames of the repeat",
         10},
        {"2 key A\n4 wait MODE_GAME 10\n9 quit", {.none = true}, "input script line 2 (frame 4): no screens here", 3},
        {"2 key A\n4 tick 100 10\n5 key B\n9 quit",
         {.tickAt = rising},
         "input script line 2 (frame 4): the battle's tick did not reach 100 within 10 frames of the wait (it "
         "stands at 13)",
         13},
        {"2 key A\n4 tick 100 10\n9 quit", {}, "input script line 2 (frame 4): no battles here", 3},
    };
    for (const TCase& c : cases)
    {
        const TScriptRun run = RunScript(c.script, 100, c.screens);
        EXPECT_EQ(run.error, c.error) << c.script;
        EXPECT_EQ(run.lastFrame, c.lastFrame) << c.script;
        EXPECT_FALSE(run.quit) << c.script;
        // The input before the wait is sent once and not again in the frames that are held. Later
        // passes of the repeat are logged under other frame numbers and do not count here.
        EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "2: down A"), 1) << c.script;
    }
}

TEST(InputScriptRunner, TheProgramsTargetReportsANameWithoutALocatorAndAsksTheInstalledOne)
{
    CWindowEventTarget target;
    int32_t x = -1, y = -1;
    std::string reason;
    SetItfElemLocator({});
    EXPECT_FALSE(target.LocateElem("QUIT", x, y, reason));
    EXPECT_NE(reason.find("QUIT"), std::string::npos) << reason;

    // Writes a position for every name, so the target has to go by the returned value and not by
    // whether the coordinates changed.
    SetItfElemLocator(
        [](std::string_view name, int32_t& at, int32_t& down)
        {
            at = 7;
            down = 9;
            return name == "QUIT";
        });
    EXPECT_TRUE(target.LocateElem("QUIT", x, y, reason));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    EXPECT_FALSE(target.LocateElem("OTHER", x, y, reason));
    // With a locator installed, an unknown name gets a message of its own, different in cause from
    // having no locator at all.
    EXPECT_EQ(reason, "no interface element named OTHER is on a shown screen");
    SetItfElemLocator({});

    int32_t mode = -1;
    SetShownModeReader({});
    EXPECT_FALSE(target.ShownMode(mode, reason));
    EXPECT_EQ(reason, "this program shows no screens a script can wait for");
    // The reader returns a plain number, which is why the mode is cast.
    SetShownModeReader([] { return static_cast<int32_t>(MODE_VICTORY); });
    ASSERT_TRUE(target.ShownMode(mode, reason));
    EXPECT_EQ(mode, MODE_VICTORY);
    SetShownModeReader({});

    // Starts at a value other than the reader's 4321, so the later check proves that the tick was
    // written.
    uint32_t tick = 1;
    SetGameTickReader({});
    EXPECT_FALSE(target.GameTick(tick, reason));
    EXPECT_EQ(reason, "this program runs no battle whose tick a script can wait for");
    SetGameTickReader([] { return 4321u; });
    ASSERT_TRUE(target.GameTick(tick, reason));
    EXPECT_EQ(tick, 4321u);
    SetGameTickReader({});

    SetUnitBreaker({});
    EXPECT_FALSE(target.BreakUnit("Lone Engineers", reason));
    EXPECT_EQ(reason, "no battle runs whose battalion Lone Engineers could give itself up");
    std::string broken;
    // Captures a local by reference, so it must be taken out again before this test returns. The
    // name is copied into a string because a view does not own its characters.
    SetUnitBreaker(
        [&broken](std::string_view name)
        {
            broken = name;
            return name == "Lone Engineers";
        });
    EXPECT_TRUE(target.BreakUnit("Lone Engineers", reason));
    EXPECT_EQ(broken, "Lone Engineers");
    EXPECT_FALSE(target.BreakUnit("Ghosts", reason));
    // The breaker answers only yes or no, so this one message has to cover every ground for a
    // refusal.
    EXPECT_EQ(reason, "the battle has no battalion named Ghosts that still fights, or is played online");
    SetUnitBreaker({});
}
} // namespace
