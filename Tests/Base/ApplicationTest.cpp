/*
 * Runs the application's start-up, frame loop and shutdown with fake steps that record their calls
 * instead of making real managers. The fakes write to one global record, and the last of the hooks
 * they need, those for frames and quitting, are installed by the modes step as it starts. Tests
 * set the record's knobs (failing step, quitting frame) first, then run the application and
 * compare what was recorded. Other tests feed messages directly to the window procedure, pump a
 * real loopback socket, or check the choice of working folder and window position. The fixture
 * resets the shared record, hooks and message queue, so the order of tests does not matter.
 */
#include "Base/Application.h"
#include "Base/ErrorBox.h"
#include "Base/TextEntry.h"
#include "Platform/TcpSocket.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

namespace
{
// A start-up run of fake steps: which steps started and stopped, in order, and how frames went.
struct TFakeRun
{
    std::vector<int> started;
    std::vector<int> stopped;
    int failStep = -1;
    int failCode = 1;
    int frames = 0;
    int quitAtFrame = 3;
    bool closeDuringStartup = false;
    int quitRequests = 0;
};
// Shared by the fake steps, which are plain functions with no argument for a context. Knobs must
// be set after SetUp, which replaces the whole record.
TFakeRun g_run;

// The step number is a template argument, so each step gets its own function and knows its number
// without being told. It records itself before it can fail, so a failing step counts as started.
template <int Step> int FakeStart(std::string& reason)
{
    g_run.started.push_back(Step);
    if (Step == APPSTEP_MODES)
    {
        // The frame is counted before the test, so with quitAtFrame 3 the calls return 0, 0, 1 and
        // three frames are recorded.
        g_appHooks.runFrame = [] { return ++g_run.frames >= g_run.quitAtFrame ? 1 : 0; };
        // Makes the next frame the last: a request before the first frame sets quitAtFrame to 0 +
        // 1, and the loop ends after one frame.
        g_appHooks.requestQuit = [] { g_run.quitAtFrame = g_run.frames + 1, ++g_run.quitRequests; };
    }
    // Calls the window procedure from inside the step, not through the queue, so the close arrives
    // while start-up is still running.
    if (Step == APPSTEP_WINDOW && g_run.closeDuringStartup)
        MainWndProc({Platform::EWindowMsg::Close});
    if (Step != g_run.failStep)
        return 0;
    // The reason carries the step number so that a test can find this very failure in the text on
    // standard error.
    reason = "fake failure of step " + std::to_string(Step);
    return g_run.failCode;
}

template <int Step> void FakeStop()
{
    g_run.stopped.push_back(Step);
}

// Expands to the pairs FakeStart<0>, FakeStop<0>, then FakeStart<1>, FakeStop<1> and so on, so the
// place in the table equals the step number that is recorded.
template <size_t... I> TAppSteps MakeFakeSteps(std::index_sequence<I...>)
{
    return TAppSteps{TAppStep{FakeStart<I>, FakeStop<I>}...};
}

const TAppSteps kFakeSteps = MakeFakeSteps(std::make_index_sequence<kAppStepCount>());

// The order in which shutdown deletes what start-up made: the modes first, the clock last, then
// the log outputs and the window.
const std::vector<int> kShutdownOrder = {
    APPSTEP_MODES,   APPSTEP_MSG_PANEL,      APPSTEP_DATA_TABLES,   APPSTEP_ITF_MANAGER, APPSTEP_MUSIC,
    APPSTEP_SOUND,   APPSTEP_DEBUG_DRAW,     APPSTEP_ITF_INPUT,     APPSTEP_DRAW_BLOCKS, APPSTEP_GRAPHICS,
    APPSTEP_INPUT,   APPSTEP_NODE_REGISTRY,  APPSTEP_DEVICE,        APPSTEP_NET_CLIENT,  APPSTEP_FILE_LAYER,
    APPSTEP_STRINGS, APPSTEP_SETUP,          APPSTEP_PERF_METERS,   APPSTEP_CLOCK,       APPSTEP_LOG_OUTPUTS,
    APPSTEP_WINDOW,  APPSTEP_WORKING_FOLDER, APPSTEP_STARTUP_IMAGE,
};

class Application : public testing::Test
{
protected:
    // Tests that run the application several times also call this by hand between runs. The queue
    // outlives a test, so messages left in it are taken out here; otherwise they would reach the
    // next run's window procedure.
    void SetUp() override
    {
        g_run = TFakeRun();
        g_appHooks = TAppHooks();
        Platform::TWindowMsg stale;
        while (Platform::PeekWindowMessage(stale))
        {
        }
    }
    // A hook may point at a test's local variable, as textEntry does, so none may stay installed
    // once the test is over.
    void TearDown() override { g_appHooks = TAppHooks(); }
};

// With no failing step, the record must hold the numbers 0 to kAppStepCount - 1 in rising order,
// the default three frames, and the full shutdown table.
TEST_F(Application, StartsEveryStepInOrderRunsFramesAndShutsDownInItsOwnOrder)
{
    EXPECT_EQ(RunApplication(kFakeSteps), 0);
    std::vector<int> all;
    for (int step = 0; step < kAppStepCount; ++step)
        all.push_back(step);
    EXPECT_EQ(g_run.started, all);
    EXPECT_EQ(g_run.frames, 3);
    EXPECT_EQ(g_run.stopped, kShutdownOrder);
}

TEST_F(Application, StoppingFailureSkipsTheLoopAndShutsDownOnlyWhatStarted)
{
    for (int failStep : {APPSTEP_CLOCK, APPSTEP_FILE_LAYER, APPSTEP_SETUP, APPSTEP_WINDOW, APPSTEP_DEVICE,
                         APPSTEP_SOUND, APPSTEP_MODES})
    {
        SCOPED_TRACE(AppStepName(failStep));
        // The fixture's own SetUp ran only once, before the loop; without this call the lists
        // would grow from pass to pass.
        SetUp();
        g_run.failStep = failStep;
        // A code other than 1 shows that the step's own code becomes the exit code, not a fixed
        // failure value.
        g_run.failCode = failStep == APPSTEP_CLOCK ? 3 : 1;
        testing::internal::CaptureStderr();
        const int exitCode = RunApplication(kFakeSteps);
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(exitCode, g_run.failCode);
        EXPECT_EQ(g_run.started.back(), failStep);
        EXPECT_EQ(g_run.frames, 0);
        // Keeps the order of the shutdown table but leaves out steps with a number above the
        // failing one. The failing step itself stays in, since it may have made part of its work
        // before it failed.
        std::vector<int> expected;
        for (int step : kShutdownOrder)
            if (step <= failStep)
                expected.push_back(step);
        EXPECT_EQ(g_run.stopped, expected);
        EXPECT_NE(err.find(AppStepName(failStep)), std::string::npos) << err;
        EXPECT_NE(err.find("fake failure of step " + std::to_string(failStep)), std::string::npos) << err;
    }
}

// These steps return the failure code 1 like any other, yet the exit code must be 0, every step
// must start and the usual three frames must run.
TEST_F(Application, IgnoredStepFailuresLetStartUpGoOn)
{
    for (int failStep : {APPSTEP_LOG_OUTPUTS, APPSTEP_NET_CLIENT, APPSTEP_INPUT})
    {
        SCOPED_TRACE(AppStepName(failStep));
        SetUp();
        g_run.failStep = failStep;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunApplication(kFakeSteps), 0);
        // Ends the capture and drops the text; a second capture cannot begin in the next pass
        // while this one is open.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_run.started.size(), size_t(kAppStepCount));
        EXPECT_EQ(g_run.frames, 3);
    }
}

TEST_F(Application, QuitMessageDoesNotEndTheLoopButTheCloseBoxEndsItThroughTheQuitFlag)
{
    // Both messages wait in the queue before the run begins. If either ended the loop, fewer than
    // the five frames asked for would be counted.
    Platform::PostWindowMessage({Platform::EWindowMsg::Destroy});
    Platform::PostWindowMessage({Platform::EWindowMsg::Quit});
    g_run.quitAtFrame = 5;
    EXPECT_EQ(RunApplication(kFakeSteps), 0);
    EXPECT_EQ(g_run.frames, 5);

    SetUp();
    // Far beyond what the test expects, so that only the quit hook can bring the end forward,
    // while a lost close still ends the run at frame 1000 instead of hanging.
    g_run.quitAtFrame = 1000;
    Platform::PostWindowMessage({Platform::EWindowMsg::Close});
    EXPECT_EQ(RunApplication(kFakeSteps), 0);
    EXPECT_EQ(g_run.quitRequests, 1);
    EXPECT_EQ(g_run.frames, 1);
}

// One request and one frame together show that the close reaches the quit hook before any frame
// has run: quitAtFrame drops from 1000 to 1.
TEST_F(Application, CloseDuringStartUpQuitsAtTheFirstFrame)
{
    g_run.closeDuringStartup = true;
    g_run.quitAtFrame = 1000;
    EXPECT_EQ(RunApplication(kFakeSteps), 0);
    EXPECT_EQ(g_run.quitRequests, 1);
    EXPECT_EQ(g_run.frames, 1);
}

// The window procedure's table, with every hook recording what reached it.
struct TSeen
{
    std::vector<std::string> calls;
    int32_t x = 0, y = 0;
    uint32_t socket = 0;
    uint16_t event = 0, error = 0;
};
// The fixture does not reset this record, so the test that uses it does so first.
TSeen g_seen;

TEST_F(Application, WindowProcedureReachesTheManagersThatExist)
{
    g_seen = TSeen();
    // No manager exists yet: every message is ignored without harm.
    for (auto kind : {Platform::EWindowMsg::Activate, Platform::EWindowMsg::FocusGained,
                      Platform::EWindowMsg::FocusLost, Platform::EWindowMsg::KeyDown, Platform::EWindowMsg::Char,
                      Platform::EWindowMsg::MouseMove, Platform::EWindowMsg::Socket, Platform::EWindowMsg::Close})
        MainWndProc({kind, 1, 0});

    // The hooks for focus and the cursor append to one list, so the comparison below checks their
    // order across managers as well as their calls.
    g_appHooks.clipCursor = [](bool on) { g_seen.calls.push_back(on ? "clip on" : "clip off"); };
    g_appHooks.inputFocusGained = [] { g_seen.calls.push_back("input acquire"); };
    g_appHooks.focusGained = [] { g_seen.calls.push_back("modes focus gained"); };
    g_appHooks.focusLost = [] { g_seen.calls.push_back("modes focus lost"); };
    g_appHooks.inputFocusLost = [] { g_seen.calls.push_back("input drag cleared"); };
    g_appHooks.mouseMoved = [](int32_t x, int32_t y) { g_seen.x = x, g_seen.y = y; };
    g_appHooks.socketEvent = [](uint32_t s, uint16_t e, uint16_t err)
    { g_seen.socket = s, g_seen.event = e, g_seen.error = err; };

    // Both non-zero values, 1 and 2, must clip the cursor; only 0 releases it.
    MainWndProc({Platform::EWindowMsg::Activate, 1});
    MainWndProc({Platform::EWindowMsg::Activate, 2});
    MainWndProc({Platform::EWindowMsg::Activate, 0});
    // On gain the input comes before the modes, on loss the modes come before the input.
    MainWndProc({Platform::EWindowMsg::FocusGained});
    MainWndProc({Platform::EWindowMsg::FocusLost});
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"clip on", "clip on", "clip off", "input acquire",
                                                      "modes focus gained", "modes focus lost", "input drag cleared"}));

    // x is the unsigned low word, y the signed high word: a y above the window arrives negative.
    MainWndProc({Platform::EWindowMsg::MouseMove, 0, 0xFFF6FFF0u});
    // 0xFFF6FFF0 splits into the low word 0xFFF0, 65520 unsigned, and the high word 0xFFF6, which
    // is 65526 - 65536 = -10 signed.
    EXPECT_EQ(g_seen.x, 65520);
    EXPECT_EQ(g_seen.y, -10);

    // Goes through the queue, so the packing of the notification is tested together with its
    // unpacking. 10061 needs more than eight bits, so an error cut to a byte would show.
    Platform::PostSocketNotification(7, 0x20, 10061);
    Platform::TWindowMsg msg;
    ASSERT_TRUE(Platform::PeekWindowMessage(msg));
    MainWndProc(msg);
    EXPECT_EQ(g_seen.socket, 7u);
    EXPECT_EQ(g_seen.event, 0x20);
    EXPECT_EQ(g_seen.error, 10061);
}

// A text buffer with a guard behind it, to show input never runs past the buffer's end.
struct TGuardedEntry
{
    TTextEntry entry;
    // Members lie in the order of declaration, so bytes written past the end of the entry land
    // here and no longer read as zero.
    uint8_t guard[64] = {};
};

TEST_F(Application, TypedTextBurstFillsTheBufferAndDropsTheRest)
{
    TGuardedEntry guarded;
    guarded.entry.active = 1;
    g_appHooks.textEntry = &guarded.entry;
    // More text than the buffer holds arrives before one frame takes any.
    for (int i = 0; i < 1100; ++i)
        Platform::PostWindowMessage({Platform::EWindowMsg::Char, static_cast<uint32_t>('a' + i % 26)});
    // Queued behind the characters, so it arrives when the buffer is already full and must leave
    // the count at kTextEntrySize.
    Platform::PostWindowMessage({Platform::EWindowMsg::KeyDown, Platform::WKEY_RETURN});
    g_run.quitAtFrame = 1;
    EXPECT_EQ(RunApplication(kFakeSteps), 0);
    EXPECT_EQ(guarded.entry.count, kTextEntrySize);
    // Character i is 'a' + i % 26, so the last place must hold the letter of its own index, not
    // one that arrived later.
    EXPECT_EQ(guarded.entry.bytes[kTextEntrySize - 1], 'a' + (kTextEntrySize - 1) % 26);
    for (uint8_t b : guarded.guard)
        EXPECT_EQ(b, 0);
}

TEST_F(Application, LostDeviceRunsNoFrameButStillDrainsMessages)
{
    // Static variables can be used by the hooks without a capture, but they keep their values if
    // the test is repeated in one process, hence the assignments below.
    static int lostPasses;
    static int socketEvents;
    lostPasses = 0;
    socketEvents = 0;
    // Three passes find the device lost: recovery returns StillLost at counts 1 and 2 and Restored
    // at 3, after which this hook returns false. Each pass posts one socket event, so three heard
    // events show that messages were drained meanwhile.
    g_appHooks.deviceLost = [] { return lostPasses < 3; };
    g_appHooks.recoverDevice = []
    {
        Platform::PostSocketNotification(1, 1, 0);
        return ++lostPasses < 3 ? EDeviceRecovery::StillLost : EDeviceRecovery::Restored;
    };
    g_appHooks.socketEvent = [](uint32_t, uint16_t, uint16_t) { ++socketEvents; };
    g_run.quitAtFrame = 1;
    EXPECT_EQ(RunApplication(kFakeSteps), 0);
    EXPECT_EQ(lostPasses, 3);
    EXPECT_EQ(socketEvents, 3);
    EXPECT_EQ(g_run.frames, 1);
}

// A failed recovery is no start-up failure: every step has started, so the whole shutdown table
// must still run, though no frame did.
TEST_F(Application, DeviceThatCannotComeBackEndsTheProgramUnsuccessfully)
{
    g_appHooks.deviceLost = [] { return true; };
    g_appHooks.recoverDevice = [] { return EDeviceRecovery::Failed; };
    testing::internal::CaptureStderr();
    EXPECT_NE(RunApplication(kFakeSteps), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("render device"), std::string::npos);
    EXPECT_EQ(g_run.frames, 0);
    EXPECT_EQ(g_run.stopped, kShutdownOrder);
}

TEST_F(Application, FailureBoxOpensOnlyAfterLeavingFullScreen)
{
    // The hook writes to standard error too, so the order of the two lines shows the order.
    SetLeaveFullScreenHook([] { std::fputs("left full screen\n", stderr); });
    g_run.failStep = APPSTEP_MODES;
    testing::internal::CaptureStderr();
    EXPECT_NE(RunApplication(kFakeSteps), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // This hook is not part of g_appHooks, so TearDown does not clear it. It is removed before the
    // assertion, which would leave the test early on failure.
    SetLeaveFullScreenHook(nullptr);
    const size_t left = err.find("left full screen");
    ASSERT_NE(left, std::string::npos) << err;
    EXPECT_LT(left, err.find("fake failure of step")) << err;
}

TEST_F(Application, PumpingWaitsForTheNetworkAndHandsItsEventsToTheWindowProcedure)
{
    static std::vector<std::pair<uint32_t, uint16_t>> heard;
    heard.clear();
    g_appHooks.socketEvent = [](uint32_t socket, uint16_t event, uint16_t) { heard.emplace_back(socket, event); };
    // Port 0 lets the system pick a free port, which TcpLocalPort then tells the client, so
    // parallel test runs do not collide.
    const int32_t listener = Platform::TcpListen("127.0.0.1", 0);
    const int32_t client = Platform::TcpConnect("127.0.0.1", Platform::TcpLocalPort(listener));
    ASSERT_NE(client, Platform::kNoSocket);
    Platform::WatchSocket(client);
    // A message already queued is drained too.
    Platform::PostWindowMessage({Platform::EWindowMsg::FocusGained});
    // Records the pair (0, 0) as a marker, to be told apart from the client's connect event in the
    // same list.
    g_appHooks.focusGained = [] { heard.emplace_back(0u, uint16_t{0}); };

    // The connect may take several pumps to arrive. The limit of 100 turns a missing event into a
    // failed assertion instead of an endless wait.
    for (int i = 0; i < 100 && heard.size() < 2; ++i)
        PumpWindowMessages(20);
    ASSERT_EQ(heard.size(), 2u);
    // The message queued beforehand comes first, then the network event; the empty queue below
    // shows that nothing was posted twice.
    EXPECT_EQ(heard[0], std::make_pair(0u, uint16_t{0}));
    EXPECT_EQ(heard[1], std::make_pair(static_cast<uint32_t>(client), uint16_t{Platform::SOCKEV_CONNECT}));
    Platform::TWindowMsg left;
    EXPECT_FALSE(Platform::PeekWindowMessage(left));
    Platform::TcpClose(client);
    Platform::TcpClose(listener);
}

TEST(WorkingFolder, MovesToTheFolderThatHoldsTheData)
{
    struct TCase
    {
        const char* name;
        std::vector<const char*> files; // under the tree's root
        const char* start;
        const char* expected;
    };
    // The first three cases also hold a pack in Game, so staying in Run shows that data in the
    // current folder wins. From A/B, Game is found two levels up; with no data at all the folder
    // stays as it was.
    const TCase cases[] = {
        {"pack here", {"Run/DATA.PACK", "Game/DATA.PACK"}, "Run", "Run"},
        {"data folder here", {"Run/DATA/SETUP/Setup.DTB", "Game/DATA.PACK"}, "Run", "Run"},
        {"data folder in any case", {"Run/Data/x", "Game/DATA.PACK"}, "Run", "Run"},
        {"game beside", {"Game/DATA.PACK"}, "Run", "Game"},
        {"game two up", {"Game/DATA.PACK", "A/B/x"}, "A/B", "Game"},
        {"nowhere", {"A/B/x"}, "A/B", "A/B"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::CTempFolder tree;
        for (const char* file : c.files)
            tree.Write(file, "x");
        const std::string start = tree.Path() + "/" + c.start;
        // In cases such as "game beside" no file lies under the start folder, so writing the files
        // has not created it.
        std::filesystem::create_directories(start);
        TestSupport::CScopedWorkingFolder inStart(start);
        ChooseWorkingDirectory();
        // The temporary folder may be reached through a symbolic link; canonical resolves it, so
        // both sides name the same real path.
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(tree.Path() + "/" + c.expected));
    }
}

TEST(MainWindow, CentresInTheWorkAreaAndOnlyPlacingClampsToTheTopLeft)
{
    const Platform::TDesktopRect work{100, 50, 1920, 1040};
    const TWindowPlace centred = CenterInWorkArea(work, 1280, 720, false);
    // 1920 / 2 - 1280 / 2 = 320, and for the top 1040 / 2 - 720 / 2 = 160.
    EXPECT_EQ(centred.left, 320); // the work area's own origin is not added
    EXPECT_EQ(centred.top, 160);

    const Platform::TDesktopRect small{0, 0, 801, 601};
    const TWindowPlace created = CenterInWorkArea(small, 1281, 721, false);
    // A window larger than the work area gets negative places when it is created: -240 and -60.
    EXPECT_EQ(created.left, 400 - 640);
    EXPECT_EQ(created.top, 300 - 360);
    const TWindowPlace placed = CenterInWorkArea(small, 1281, 721, true);
    // With the last argument true, the same -240 and -60 are raised to the least values, 0 for the
    // left and 5 for the top.
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 5);
}
} // namespace
