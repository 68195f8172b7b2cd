/*
 * Checks the mode manager's starts, switches, frame order, clocks and quitting through modes and
 * frame services that write their calls into one shared log, which the tests compare with the
 * expected order. The fixture's clock moves only when a test adds to its counter, so times come
 * out exact. Each mode gets its script when the factory builds it, so a test must fill in the
 * script before the start or change that makes the mode. Started also enters the first mode and
 * empties the log, leaving only what follows the start. The last test uses the program's own mode
 * table instead, with real pack, sound and interface managers put into the globals for its
 * duration.
 */
#include "Modes/ModeManager.h"
#include "Base/Application.h"
#include "Base/Dtb.h"
#include "Base/HiResClock.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Input/KeyNames.h"
#include "Interface/ItfManager.h"
#include "Net/NetClient.h"
#include "Platform/SoundOutput.h"
#include "Sound/SoundMgr.h"
#include "TestSupport.h"

#include "../Input/FakeInputDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The clock's counter, in ticks. It stands outside the fixture because the clock reads it through
// a lambda without captures, which can reach no fixture member.
uint64_t g_counter = 0;

// A mode that writes each of its operations into a shared log, and may fail its Init or ask for
// a switch from its Init or its Update.
class CRecordingMode : public CMode
{
public:
    // The defaults describe a mode that starts well and asks for no switch, so an id that a test
    // never scripted gets a plain mode when the factory looks it up.
    struct TScript
    {
        int initResult = 0;
        int32_t changeInInit = MODE_NONE;
        int32_t changeInUpdate = MODE_NONE;
    };
    // The manager is taken as a reference to the fixture's pointer and read only when a switch is
    // asked for, so the pointer may be set after the manager is built. With two managers alive,
    // the modes of both ask the one made last.
    CRecordingMode(std::vector<std::string>& log, CModeManager*& manager, TScript script)
        : m_log(log), m_manager(manager), m_script(script)
    {
    }
    // The log must outlive the modes, since even their destruction writes to it. The managers are
    // locals of the tests and go before the fixture's log does.
    ~CRecordingMode() override { Note("deleted"); }
    int Init() override
    {
        Note("Init");
        // The request comes while the manager is still in the middle of entering this mode.
        if (m_script.changeInInit != MODE_NONE)
            m_manager->ChangeMode(m_script.changeInInit);
        return m_script.initResult;
    }
    void Update() override
    {
        Note("Update");
        // The request is cleared before it is made, so it is made once. Otherwise each further
        // Update of this mode would ask again.
        if (m_script.changeInUpdate != MODE_NONE)
            m_manager->ChangeMode(std::exchange(m_script.changeInUpdate, MODE_NONE));
    }
    void PreRender() override { Note("PreRender"); }
    void Render() override { Note("Render"); }
    void PostRender() override { Note("PostRender"); }
    void Exit() override { Note("Exit"); }

private:
    // The 5 skips the "MODE_" prefix: MODE_SPLASH gives "SPLASH Init".
    void Note(const char* what) { m_log.push_back(std::string(ModeName(ModeId()) + 5) + " " + what); }

    std::vector<std::string>& m_log;
    CModeManager*& m_manager;
    TScript m_script;
};

// Frame services that write each call into the modes' log.
class CRecordingServices final : public CFrameServices
{
public:
    explicit CRecordingServices(std::vector<std::string>& log) : m_log(log) {}
    // The frame number goes into the log to show that the counter has already moved on when the
    // frame's first update runs: the first Tick logs frame 1, not 0.
    void UpdateSound(float, uint32_t frame) override { m_log.push_back("sound, frame " + std::to_string(frame)); }
    void UpdateCursor() override { m_log.push_back("cursor"); }
    void PollInput() override { m_log.push_back("input"); }
    void UpdateInterfaceInput() override { m_log.push_back("interface input"); }
    void UpdateInterface() override { m_log.push_back("interface"); }
    void UpdateNetwork(float) override { m_log.push_back("network"); }
    void UpdateTraces() override { m_log.push_back("traces"); }
    void FlushDrawBlocks() override { m_log.push_back("2D rebuilt"); }
    void BeginScene() override { m_log.push_back("scene begun"); }
    void RenderDrawBlocks() override { m_log.push_back("2D drawn"); }
    void DrawDebugScreen() override { m_log.push_back("debug drawn"); }
    void DrawCursor() override { m_log.push_back("cursor drawn"); }
    void EndScene() override { m_log.push_back("presented"); }
    void UpdatePerfMeters(uint32_t frame) override { m_log.push_back("meters, frame " + std::to_string(frame)); }
    void EndFrame() override { m_log.push_back("frame closed"); }

private:
    std::vector<std::string>& m_log;
};

class ModeManager : public testing::Test
{
protected:
    ModeManager()
    {
        // A start away from zero makes a time wrongly measured from the counter's zero show up as
        // five extra seconds.
        g_counter = 5000;
        // At 1000 counts a second one count is a millisecond, so adding 16 to g_counter makes a
        // frame of 0.016 s. Both forms of the frequency must agree.
        m_clock.frequency = 1000;
        m_clock.frequencyF = 1000.0f;
        m_clock.readCounter = [] { return g_counter; };
    }

    // A manager whose modes (and, when asked, frame services) record into m_log; m_made counts
    // the modes the factory built.
    std::unique_ptr<CModeManager> Make(bool recordServices = false)
    {
        auto manager = std::make_unique<CModeManager>(
            m_clock,
            [this](int32_t id) -> std::unique_ptr<CMode>
            {
                ++m_made[id];
                // The script is copied here, so a later change to m_scripts does not reach a mode
                // already built. Every id gets a mode from this factory, even one the manager does
                // not know.
                return std::make_unique<CRecordingMode>(m_log, m_manager, m_scripts[id]);
            },
            recordServices ? std::make_unique<CRecordingServices>(m_log) : nullptr);
        m_manager = manager.get();
        return manager;
    }

    // Makes a manager without recording services and enters `startMode`. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<CModeManager> Started(int32_t startMode)
    {
        auto manager = Make();
        CSetup setup;
        setup.dev.startMode = startMode;
        std::string reason;
        EXPECT_EQ(manager->Start(setup, reason), 0) << reason;
        // Drops the first mode's Init from the log, so tests compare only what happens after the
        // start.
        m_log.clear();
        return manager;
    }

    // The loading screen writes its file into the working folder when the manager goes.
    TestSupport::CTempFolder m_folder;
    // Must be declared after m_folder, whose path it takes; being destroyed in reverse order, it
    // also goes before the folder.
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    THiResClock m_clock;
    std::vector<std::string> m_log;
    std::map<int32_t, int> m_made;
    std::map<int32_t, CRecordingMode::TScript> m_scripts;
    CModeManager* m_manager = nullptr;
};

TEST_F(ModeManager, StartEntersTheSetUpsStartModeAndGivesItTheMessageWindow)
{
    auto manager = Make();
    CSetup setup;
    setup.dev.startMode = MODE_CREDITS;
    std::string reason;
    ASSERT_EQ(manager->Start(setup, reason), 0);
    EXPECT_EQ(manager->CurrentModeId(), MODE_CREDITS);
    EXPECT_EQ(manager->MessageWindowOwner(), manager->CurrentMode());
    // The single entry also shows that Start runs no frame: the first Update waits for a Tick.
    EXPECT_EQ(m_log, std::vector<std::string>{"CREDITS Init"});
}

TEST_F(ModeManager, StartHandsTheDataChecksumToTheNetworkClientOnlyWhenVersionsAreChecked)
{
    CNetClient client;
    // The client is a local, so the global is handed back its previous value at the end of the
    // test.
    CNetClient* previous = std::exchange(g_pNetClient, &client);
    for (const uint8_t checkVersion : {uint8_t{1}, uint8_t{0}})
    {
        SCOPED_TRACE(static_cast<int>(checkVersion));
        // A value that is neither zero nor the expected checksum: the unchecked case passes only
        // if Start itself writes the 0, and not because the field was left alone.
        client.settings.dataChecksum = 0xDEADBEEFu;
        auto manager = Make();
        CSetup setup;
        setup.net.checkVersion = checkVersion;
        std::string reason;
        ASSERT_EQ(manager->Start(setup, reason), 0) << reason;
        EXPECT_EQ(client.settings.dataChecksum, checkVersion ? manager->DataChecksum() : 0u);
    }
    g_pNetClient = previous;
}

TEST_F(ModeManager, StartFailsWithAReasonForAFailedInitOrAnUnknownMode)
{
    // Set before Start builds the mode. The set-up below names no start mode, so its default, the
    // splash, is the one that fails.
    m_scripts[MODE_SPLASH].initResult = 4;
    auto manager = Make();
    CSetup setup;
    std::string reason;
    EXPECT_NE(manager->Start(setup, reason), 0);
    EXPECT_NE(reason.find("MODE_SPLASH"), std::string::npos) << reason;

    auto other = Make();
    // The recording factory would build a mode for this id too, with an Init that succeeds, so the
    // refusal has to come from the manager's own check of the id.
    setup.dev.startMode = 14;
    reason.clear();
    EXPECT_NE(other->Start(setup, reason), 0);
    EXPECT_FALSE(reason.empty());
}

TEST_F(ModeManager, FrameRunsTheModeInOrderAndSwitchesAtTheStartOfTheNextFrame)
{
    m_scripts[MODE_SPLASH].changeInUpdate = MODE_MAIN_MENU;
    auto manager = Started(MODE_SPLASH);
    EXPECT_EQ(manager->Tick(), 0);
    EXPECT_EQ(manager->Tick(), 0);
    // The leaving mode still draws the frame in which it asked to leave.
    const std::vector<std::string> expected = {
        "SPLASH Update",       "SPLASH PreRender", "SPLASH Render",        "SPLASH PostRender",
        "SPLASH Exit",         "SPLASH deleted",   "MAIN_MENU Init",       "MAIN_MENU Update",
        "MAIN_MENU PreRender", "MAIN_MENU Render", "MAIN_MENU PostRender",
    };
    EXPECT_EQ(m_log, expected);
    // The mode that was left is deleted and no longer kept under its id, so a later change to it
    // would need a new one.
    EXPECT_EQ(manager->Mode(MODE_SPLASH), nullptr);
    EXPECT_EQ(manager->CurrentModeId(), MODE_MAIN_MENU);
}

// The global updates run before the mode's Update, in the frame's order, and the scene wraps
// the mode's Render; a switch happens before all of them.
TEST_F(ModeManager, FrameRunsTheGlobalUpdatesInOrderAroundTheMode)
{
    m_scripts[MODE_SPLASH].changeInUpdate = MODE_MAIN_MENU;
    // Started cannot be used here, as it makes its manager without the recording services; the
    // start and the emptying of the log are repeated by hand.
    auto manager = Make(true);
    CSetup setup;
    std::string reason;
    ASSERT_EQ(manager->Start(setup, reason), 0) << reason;
    m_log.clear();
    manager->Tick();
    manager->Tick();
    const std::vector<std::string> expected = {
        "sound, frame 1",
        "cursor",
        "input",
        "interface input",
        "interface",
        "network",
        "traces",
        "SPLASH Update",
        "SPLASH PreRender",
        "2D rebuilt",
        "scene begun",
        "SPLASH Render",
        "2D drawn",
        "debug drawn",
        "cursor drawn",
        "presented",
        "SPLASH PostRender",
        "meters, frame 1",
        "frame closed",
        "SPLASH Exit",
        "SPLASH deleted",
        "MAIN_MENU Init",
        "sound, frame 2",
        "cursor",
        "input",
        "interface input",
        "interface",
        "network",
        "traces",
        "MAIN_MENU Update",
        "MAIN_MENU PreRender",
        "2D rebuilt",
        "scene begun",
        "MAIN_MENU Render",
        "2D drawn",
        "debug drawn",
        "cursor drawn",
        "presented",
        "MAIN_MENU PostRender",
        "meters, frame 2",
        "frame closed",
    };
    EXPECT_EQ(m_log, expected);
}

// Without services of its own the manager runs the program's managers: here the input devices'
// poll takes a key pressed on the keyboard.
TEST_F(ModeManager, ProgramServicesReachTheProgramsManagers)
{
    TScopedFakeInput devices;
    ASSERT_EQ(devices.created, 0) << devices.reason;
    auto manager = Started(MODE_MAIN_MENU);
    // The key is found by its index in the name table, which IsKeyDown takes; the fake keyboard
    // instead takes the code held in that table's row.
    const int keyA = CInputManager::FindKeyByName("A");
    devices.fakes.keyboard->Key(KeyNameRow(keyA).code, true, 10);
    manager->Tick();
    EXPECT_TRUE(devices.input.IsKeyDown(keyA));
}

// The developer file's start mode, by name in any case, through the set-up to the first mode.
TEST_F(ModeManager, StartModeNamedInAnyCaseIsTheFirstMode)
{
    // A name that matches no mode falls back to the splash. Recording leaves the named mode in
    // force, but replaying overrides it, known or not, with MODE_SKIP_MENUS; the recorder's word
    // is matched in any case as well.
    struct TCase
    {
        const char* name;
        const char* recorder;
        int32_t first;
    } cases[] = {
        {"mode_game", "INACTIVE", MODE_GAME},
        {"Mode_Credits", "INACTIVE", MODE_CREDITS},
        {"MODE_LOADGAME", "RECORDING", MODE_LOADGAME},
        {"MODE_NOWHERE", "INACTIVE", MODE_SPLASH},
        {"\"\"", "INACTIVE", MODE_SPLASH},
        {"mode_game", "REPLAYING", MODE_SKIP_MENUS},
        {"MODE_NOWHERE", "replaying", MODE_SKIP_MENUS},
    };
    for (const TCase& c : cases)
    {
        std::string text = "[ .LOGS { } .TRACES { } .CAMERA { } .DETAIL { } .NET { .RECORDER_MODE ";
        text += std::string(c.recorder) + " .ORDERS_FILE \"OUTPUT/Orders.DAT\" } .PRECALCS { } .SOUND { }";
        text += std::string(" .MODO_INICIAL ") + c.name + " .MAX_TIME_PER_FRAME \"0.25\" .BATTLE_FILE \"A.BAT\" ]";
        CDtbReader reader;
        ASSERT_EQ(reader.ParseText(text), 0) << reader.SyntaxError();
        // A fresh set-up for each case, so no start mode is carried over from the case before.
        CSetup setup;
        EXPECT_EQ(setup.LeerSetupFileDev(reader.Root()), 0) << c.name;
        auto manager = Make();
        std::string reason;
        ASSERT_EQ(manager->Start(setup, reason), 0) << c.name << ": " << reason;
        EXPECT_EQ(manager->CurrentModeId(), c.first) << c.name << " " << c.recorder;
    }
}

TEST_F(ModeManager, ChangeToTheCurrentModeSwitchesNothingButTakesTheMessageWindow)
{
    auto manager = Started(MODE_MAIN_MENU);
    CMode* menu = manager->CurrentMode();
    manager->ChangeMode(MODE_CREDITS);
    EXPECT_EQ(manager->MessageWindowOwner(), manager->Mode(MODE_CREDITS));
    // The window changes hands at once, without a Tick between the two changes.
    manager->ChangeMode(MODE_MAIN_MENU);
    EXPECT_EQ(manager->MessageWindowOwner(), menu);
    EXPECT_EQ(m_made[MODE_MAIN_MENU], 1);

    // Both managers share m_log, but Started empties it and the first manager is not ticked again,
    // so the log compared below holds the fresh manager's frame alone.
    auto fresh = Started(MODE_SPLASH);
    fresh->ChangeMode(MODE_SPLASH);
    EXPECT_EQ(fresh->NextModeId(), MODE_NONE);
    fresh->Tick();
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"SPLASH Update", "SPLASH PreRender", "SPLASH Render", "SPLASH PostRender"}));
}

TEST_F(ModeManager, TwoChangesInOneFrameEnterOnlyTheLastAndKeepTheOtherForLater)
{
    auto manager = Started(MODE_MAIN_MENU);
    manager->ChangeMode(MODE_BATTLESELECTION);
    // The mode is built as soon as the change is asked for, though its Init waits for the switch
    // at the next Tick.
    CMode* selection = manager->Mode(MODE_BATTLESELECTION);
    manager->ChangeMode(MODE_SETTINGS_MENU);
    manager->Tick();
    EXPECT_EQ(manager->CurrentModeId(), MODE_SETTINGS_MENU);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "BATTLESELECTION Init"), 0);

    // The mode passed over earlier is still kept, so this enters the same object instead of
    // building a second one.
    manager->ChangeMode(MODE_BATTLESELECTION);
    manager->Tick();
    EXPECT_EQ(manager->CurrentMode(), selection);
    EXPECT_EQ(m_made[MODE_BATTLESELECTION], 1);
}

TEST_F(ModeManager, SwitchAskedForByTheEnteringModesInitIsKept)
{
    m_scripts[MODE_SKIP_MENUS].changeInInit = MODE_GAME;
    auto manager = Started(MODE_MAIN_MENU);
    manager->ChangeMode(MODE_SKIP_MENUS);
    // This Tick enters MODE_SKIP_MENUS, whose Init asks for MODE_GAME. If the manager cleared its
    // pending mode after that Init instead of before it, the request would be lost and the next
    // Tick would switch nothing.
    manager->Tick();
    EXPECT_EQ(manager->CurrentModeId(), MODE_SKIP_MENUS);
    manager->Tick();
    EXPECT_EQ(manager->CurrentModeId(), MODE_GAME);
}

TEST_F(ModeManager, ModeWhoseInitFailsIsReportedAndNeverRun)
{
    m_scripts[MODE_GAME].initResult = 2;
    auto manager = Started(MODE_MAIN_MENU);
    manager->ChangeMode(MODE_GAME);
    testing::internal::CaptureStderr();
    EXPECT_NE(manager->Tick(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("MODE_GAME could not start"), std::string::npos) << err;
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "GAME Update"), 0);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "GAME Render"), 0);
    EXPECT_NE(AppExitCode(), 0);
}

TEST_F(ModeManager, ClocksMeasureFromTheEndOfStartAndFlagsLastOneFrame)
{
    auto manager = Started(MODE_SPLASH);
    // 16 counts at 1000 a second: 0.016 s, or 16 ms.
    g_counter += 16;
    manager->Tick();
    EXPECT_EQ(manager->FrameCounter(), 1u);
    EXPECT_FLOAT_EQ(manager->FrameSeconds(), 0.016f);
    EXPECT_EQ(manager->FrameMilliseconds(), 16);
    EXPECT_EQ(manager->TotalMilliseconds(), 16);

    // Both flags are raised between frames and must read 0 again once the next Tick has returned.
    manager->SetFocusLost();
    manager->SetFocusGained();
    // A long frame counts in full and is not cut short: 1500 ms here, and 16 + 1500 = 1516 ms in
    // total.
    g_counter += 1500;
    manager->Tick();
    EXPECT_EQ(manager->FrameCounter(), 2u);
    EXPECT_EQ(manager->FrameMilliseconds(), 1500);
    EXPECT_EQ(manager->TotalMilliseconds(), 1516);
    EXPECT_FLOAT_EQ(manager->TotalSeconds(), 1.516f);
    EXPECT_EQ(manager->FocusLost(), 0);
    EXPECT_EQ(manager->FocusGained(), 0);
}

TEST_F(ModeManager, QuitFlagEndsTheLoopAfterTheAskedFramesOrOnRequest)
{
    auto manager = Started(MODE_SPLASH);
    manager->SetQuitAfterFrames(3);
    EXPECT_EQ(manager->Tick(), 0);
    EXPECT_EQ(manager->Tick(), 0);
    // The third Tick itself reports the end; no fourth is needed.
    EXPECT_NE(manager->Tick(), 0);

    auto other = Started(MODE_SPLASH);
    EXPECT_EQ(other->Tick(), 0);
    other->RequestQuit();
    EXPECT_NE(other->Tick(), 0);
}

TEST_F(ModeManager, OwnsTheLoadingScreenWhoseTimingsOutliveTheManager)
{
    {
        // The inner block ends the manager's life before the file is read, as the timings are
        // written only when it goes.
        auto manager = Make();
        CLoadingScreen& screen = manager->LoadingScreen();
        EXPECT_FALSE(screen.IsActive());
        screen.Start(0);
        screen.Finish();
    }
    EXPECT_EQ(TestSupport::ReadFile(m_folder.Path() + "/LoadingScreen.DAT").size(), kLoadingScreenDataBytes);
}

TEST_F(ModeManager, EveryModeIdMakesAModeAndOtherIdsMakeNone)
{
    CModeManager manager(m_clock);
    // The ids run from 0 without gaps; the two checks after the loop take the nearest ids outside
    // that range.
    for (int32_t id = 0; id < kModeCount; ++id)
        EXPECT_NE(CreateTableMode(id, manager), nullptr) << id;
    EXPECT_EQ(CreateTableMode(-1, manager), nullptr);
    EXPECT_EQ(CreateTableMode(kModeCount, manager), nullptr);
}

// The real table in the run folder's data: the splash gives way to the main menu after five
// seconds, and the main menu starts the music "WAR".
TEST_F(ModeManager, SplashGivesWayToTheMainMenuWhichStartsTheMusic)
{
    // Replaces the fixture's temporary working folder, so that DATA.PACK and the screen files are
    // found by their relative names.
    TestSupport::CScopedWorkingFolder cwd(TestSupport::RunDir());
    CPackFile pack;
    CPackFile* previousPack = std::exchange(g_pPackFile, &pack);
    ASSERT_EQ(pack.Open("DATA.PACK"), 0) << pack.LastError();
    CSoundMgr sound;
    ASSERT_EQ(sound.Init(TSoundSetup{}, Platform::OpenSoundOutput()), 0);
    TMusicState music;
    CSoundMgr* previousSound = std::exchange(g_pSoundMgr, &sound);
    TMusicState* previousMusic = std::exchange(g_pMusicState, &music);
    // The modes show their screen files through the interface manager's screen list.
    CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    CItfManager itf;
    itf.CreateScreenList();
    g_pItfManager = &itf;

    CModeManager manager(m_clock);
    CSetup setup;
    setup.dev.startMode = MODE_SPLASH;
    std::string reason;
    ASSERT_EQ(manager.Start(setup, reason), 0) << reason;
    // The first frame comes with no time passed. The next stands at 4 s, short of the splash's
    // five, and the one after at 5.5 s, past them.
    manager.Tick();
    g_counter += 4000;
    manager.Tick();
    EXPECT_EQ(manager.CurrentModeId(), MODE_SPLASH);
    // A negative index means that no music has been chosen yet.
    EXPECT_LT(music.index, 0);
    g_counter += 1500;
    manager.Tick();
    // Two Ticks are needed: in the first the splash asks to leave, and the second makes the switch
    // at its start.
    manager.Tick();
    EXPECT_EQ(manager.CurrentModeId(), MODE_MAIN_MENU);
    EXPECT_GE(music.index, 0);
    EXPECT_EQ(music.state, TMusicState::kPlaying);

    g_pItfManager = nullptr;
    g_pNodeRegistry = nullptr;
    g_pMusicState = previousMusic;
    // Takes the local state directly, so it does not matter that g_pMusicState already points
    // elsewhere. It must run while the sound manager and the state still exist.
    sound.StopMusic(music);
    g_pSoundMgr = previousSound;
    g_pPackFile = previousPack;
}
} // namespace
