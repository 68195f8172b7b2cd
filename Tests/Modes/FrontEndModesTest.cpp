// The splash screen, the main menu, the credits and the message window on the run folder's screen
// files, driven through the mode manager with a scripted clock and the interface's own dispatch.
#include "Base/HiResClock.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/Game.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/IE_Button.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "ItfStage.h"
#include "Modes/ModeGame.h"
#include "Modes/ModeMainMenu.h"
#include "Modes/ModeManager.h"
#include "Modes/ModeSplash.h"
#include "Platform/LooseFiles.h"
#include "TestSupport.h"

#include "../Graphics/DrawBlockRecorder.h"
#include "../Input/FakeInputDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Drives the front-end modes through a real mode manager and checks which mode is asked for next,
// whether the program is to quit and what the screens show. A test starts a manager in one mode,
// then feeds it key strokes, interface commands or clicks, and runs frames of a given length where
// time or an actual mode switch matters. Input helpers deliver their message at once, so a
// requested mode can be read from NextModeId before a frame carries out the change. The setup, the
// pending load and the working folder are shared state: the fixture installs them, and tests that
// loop over cases drop the manager between rounds.
class FrontEnd : public CItfStageTest
{
protected:
    void SetUp() override
    {
        SetUpStage();
        // A fatal assertion inside SetUpStage returns only from that function, so the failure has
        // to be asked for here to stop SetUp as well.
        ASSERT_FALSE(HasFatalFailure());
        g_pSetup = &m_setup;
    }
    void TearDown() override
    {
        // The manager and its modes go before the stage and the setup pointer, so they are
        // destroyed while both are still in place.
        m_manager.reset();
        TearDownStage();
        g_pSetup = nullptr;
        // The pending load lives outside the fixture, so a name left by one test would still be
        // set in the next.
        ClearPendingLoad();
    }

    CModeManager& Start(int32_t mode) { return StartModes(mode); }
    // A saved game of the first battle that the load checks accept, last written `ageSeconds` ago.
    static void WriteSave(const char* name, int32_t ageSeconds)
    {
        // The file holds no battle state, just the carry-over tag and version inside the stream's
        // own framing; that is enough for the menu to offer it and to ask for the game mode.
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite(name, "01_FirstLight.BAT", 0), 0);
        out.WriteU32(kCarryOverTag);
        out.WriteU32(kCarryOverVersion);
        ASSERT_EQ(out.Close(), 0);
        namespace fs = std::filesystem;
        const fs::path path = Platform::ResolveLoosePath(std::string("SAVED_GAMES/") + name);
        // The time is set after Close, since writing the file would stamp it with the present
        // again. An age of 60 puts it one minute before now.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    // A key stroke dispatched by the interface input manager, as a frame's raw event.
    void Stroke(int32_t key)
    {
        // The event is a local that the frame only points to, which is enough because
        // DispatchInput is called before this function returns.
        TRawInputEvent raw;
        raw.type = 2;
        raw.key = static_cast<uint32_t>(key);
        TItfInputFrame frame;
        frame.events = &raw;
        frame.eventCount = 1;
        m_input.DispatchInput(frame);
    }
    // An interface command sent to the current mode, as a widget of its screen sends it.
    void Command(const char* name)
    {
        // The command goes straight to the current mode's node and passes no button, so a disabled
        // or hidden widget does not stop it. A manager must be running.
        TItfMsgData data = MakeItfCommand(FindItfCommand(name), "");
        SendNodeMessage(m_manager->CurrentMode()->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    // A left click on a screen's element, as the input manager hands it to the element.
    static void Click(CItfElem& elem)
    {
        // The element gets the event directly, with no pointer position or hit test, so a test
        // that cares whether the element could be clicked must check its visibility first.
        TItfEvent event;
        event.type = UIE_MOUSE_CLICK;
        event.key = KEY_BUTTON_1;
        TItfInputData data;
        data.event = &event;
        SendNodeMessage(elem.Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
    }

    // Saved games are looked for in the working folder.
    TestSupport::CTempFolder m_folder;
    // Declared after m_folder because its initializer reads that folder's path; members are
    // destroyed in reverse order, so this one also ends before the folder does.
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
};

TEST_F(FrontEnd, EscapeIsKeyIndexThirtySix)
{
    // Other tests pass kKeyEscape straight to Stroke while the key table tests look the key up by
    // name; both ways must give the same index.
    EXPECT_EQ(FindKeyIndexByName("ESCAPE"), kKeyEscape);
}

TEST_F(FrontEnd, SplashShowsItsScreenAndGivesWayAfterFiveThousandMilliseconds)
{
    CModeManager& manager = Start(MODE_SPLASH);
    const CGraphicItf* splash = manager.CurrentMode()->Screen().Get();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsShown());
    EXPECT_EQ(splash->OwnerId(), manager.CurrentMode()->Id());
    Frame(4000);
    // The limit must be exceeded, not just reached: 4000 + 1000 = 5000 keeps the splash. The empty
    // frame that follows would carry out a change if one had been requested.
    Frame(1000); // 5000 ms: not yet over
    Frame(0);
    EXPECT_EQ(manager.CurrentModeId(), MODE_SPLASH);
    Frame(5); // a few milliseconds over (the clock sums float seconds)
    // The frame before only takes the clock past the limit; this one, adding no time, leaves room
    // for the requested switch to happen.
    Frame(0);
    EXPECT_EQ(manager.CurrentModeId(), MODE_MAIN_MENU);
    // The splash's screen went with it.
    EXPECT_EQ(m_itf.ScreenList()->FindScreen(CModeSplash::kScreenName), nullptr);
}

TEST_F(FrontEnd, HeldMouseButtonSkipsTheSplashOnlyOnceReleased)
{
    TScopedFakeInput devices;
    // The fake devices have to be in place before the manager starts and frames begin to read
    // them.
    ASSERT_EQ(devices.created, 0) << devices.reason;
    CFakeInputDevice& mouse = *devices.fakes.mouse;
    CModeManager& manager = Start(MODE_SPLASH);
    const uint32_t left = KeyNameRow(KEY_BUTTON_1).code;

    // The button stays down for five frames of 10 ms. That is far below the splash's 5000 ms, so a
    // mode change in this test can come only from the button.
    mouse.Key(left, true, 10);
    for (int frame = 0; frame < 5; ++frame)
        Frame(10);
    EXPECT_EQ(manager.CurrentModeId(), MODE_SPLASH);
    EXPECT_EQ(manager.NextModeId(), MODE_NONE);
    mouse.Key(left, false, 70);
    // Two frames after the release: one to read it and ask for the menu, one more for the change
    // to be complete.
    Frame(10);
    Frame(10);
    EXPECT_EQ(manager.CurrentModeId(), MODE_MAIN_MENU);
}

TEST_F(FrontEnd, KeysOnTheSplashAndTheCredits)
{
    struct TCase
    {
        int32_t mode;
        const char* key;
        bool quits;
        int32_t next;
    };
    // Escape quits from the splash but only goes back to the menu from the credits; Space skips
    // the splash and does nothing in the credits.
    const TCase cases[] = {
        {MODE_SPLASH, "ESCAPE", true, MODE_NONE},
        {MODE_SPLASH, "SPACE", false, MODE_MAIN_MENU},
        {MODE_CREDITS, "ESCAPE", false, MODE_MAIN_MENU},
        {MODE_CREDITS, "SPACE", false, MODE_NONE},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " " + c.key);
        CModeManager& manager = Start(c.mode);
        Stroke(FindKeyIndexByName(c.key));
        EXPECT_EQ(manager.QuitFlag() != 0, c.quits);
        EXPECT_EQ(manager.NextModeId(), c.next);
        // A new manager for the next row, so that a quit flag or requested mode from this one
        // cannot satisfy its checks.
        m_manager.reset();
    }
}

TEST_F(FrontEnd, CreditsBackReturnsToTheMenuAndTheModeLeavesTheListeners)
{
    CModeManager& manager = Start(MODE_CREDITS);
    // The id is kept now because the mode object is gone after the switch, and the registry is
    // then asked for that id.
    const int32_t credits = manager.CurrentMode()->Id();
    Command("BACK");
    EXPECT_EQ(manager.NextModeId(), MODE_MAIN_MENU);
    Frame(10);
    ASSERT_EQ(manager.CurrentModeId(), MODE_MAIN_MENU);
    EXPECT_EQ(g_pNodeRegistry->GetNode(credits), nullptr);
    // A key now reaches the menu only; the credits' id is no longer among the listeners.
    Stroke(kKeyEscape);
    // Escape in the credits asks for the main menu, so a credits mode still listening would show
    // up here as MODE_MAIN_MENU; the menu itself asks for nothing.
    EXPECT_EQ(manager.NextModeId(), MODE_NONE);
}

TEST_F(FrontEnd, MenuCommandsSwitchModesAndSetTheGameType)
{
    struct TCase
    {
        const char* command;
        bool playerData;
        int32_t next;
        int32_t gameType;
    };
    // A game type of -1 means the command set none. Creating and joining a multiplayer game give 1
    // and 2 only once a player name was entered; without one they lead to the name screen and
    // leave the type alone. CONTINUE is a command the menu does not act on.
    const TCase cases[] = {
        {"PLAY_SINGLEPLAYER", false, MODE_BATTLESELECTION, 0},
        {"PLAY_MULTIPLAYER_CREATING", true, MODE_BATTLESELECTION, 1},
        {"PLAY_MULTIPLAYER_JOINING", true, MODE_BATTLESELECTION, 2},
        {"PLAY_MULTIPLAYER_CREATING", false, MODE_INPUTPLAYERNAME, -1},
        {"PLAY_MULTIPLAYER_JOINING", false, MODE_INPUTPLAYERNAME, -1},
        {"GO_SETTINGS", false, MODE_SETTINGS_MENU, -1},
        {"GO_LOADGAME", false, MODE_LOADGAME, -1},
        {"GO_BATTLE_EDITOR", false, MODE_BATTLE_EDITOR, -1},
        {"GO_PLAYER_SETUP", false, MODE_INPUTPLAYERNAME, -1},
        {"GO_CREDITS", false, MODE_CREDITS, -1},
        {"CONTINUE", false, MODE_NONE, -1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.command) + (c.playerData ? " with player data" : ""));
        m_setup.profile.playerNameEntered = c.playerData ? 1 : 0;
        CModeManager& manager = Start(MODE_MAIN_MENU);
        Command(c.command);
        EXPECT_EQ(manager.NextModeId(), c.next);
        EXPECT_EQ(manager.GameType(), c.gameType);
        EXPECT_EQ(manager.QuitFlag(), 0);
        m_manager.reset();
    }
    for (const char* command : {"EXIT", "BACK"})
    {
        CModeManager& manager = Start(MODE_MAIN_MENU);
        Command(command);
        EXPECT_NE(manager.QuitFlag(), 0) << command;
        m_manager.reset();
    }
}

TEST_F(FrontEnd, MenuShowsItsVersionAndDimsTheQuickStartWithoutSavedGames)
{
    // Set before the menu starts, so that the text is there when its screen is built.
    std::snprintf(m_setup.dev.version, sizeof(m_setup.dev.version), "%s", "1.4");
    CModeManager& manager = Start(MODE_MAIN_MENU);
    auto* menu = static_cast<CModeMainMenu*>(manager.CurrentMode());
    const CV2D_Text* version = menu->VersionText();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->Text(), "Version 1.4 Build " + std::to_string(manager.BuildNumber()));
    EXPECT_EQ(version->Color(), CModeMainMenu::kVersionColour);
    // 140 pixels from the right edge of the 800 x 600 screen of a run without a device.
    EXPECT_EQ(version->Position().x, 660);
    // Ten pixels above the bottom edge: 600 - 10 = 590.
    EXPECT_EQ(version->Position().y, 590);
    EXPECT_TRUE(menu->QuickStartGame().empty());
    const auto* quickStart = static_cast<const CIE_Button*>(menu->Screen().FindElem(CModeMainMenu::kQuickStartItem));
    ASSERT_NE(quickStart, nullptr);
    EXPECT_TRUE(quickStart->IsVisible());
    EXPECT_FALSE(quickStart->Enabled());
    EXPECT_FLOAT_EQ(quickStart->Fade(), 0.5f);
    // Sent past the disabled button, so the menu itself has to ignore the command when there is no
    // saved game: no window and no mode change.
    Command("GO_QUICKLOADGAME");
    EXPECT_FALSE(m_panel.IsOpen());
    EXPECT_EQ(manager.NextModeId(), MODE_NONE);
}

TEST_F(FrontEnd, QuickLoadReportsAQuickSaveItCannotLoadAndOkClosesIt)
{
    m_folder.Write("SAVED_GAMES/First.DAT", "not a saved game");
    CModeManager& manager = Start(MODE_MAIN_MENU);
    auto* menu = static_cast<CModeMainMenu*>(manager.CurrentMode());
    // The menu offers the file although its content is no saved game; the bad content only comes
    // to light when the load is tried.
    EXPECT_FALSE(menu->QuickStartGame().empty());
    Command("GO_QUICKLOADGAME");
    EXPECT_TRUE(m_panel.IsOpen());
    ASSERT_NE(m_panel.Line(0), nullptr);
    // The expected text comes from the string tables, so the check does not depend on the wording.
    // The null check below keeps a missing entry from being compared as a string.
    const char* text = TranslateString(MakeNameKey("MSGWIN_SAVEFILE_LOAD_ERROR"), nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(m_panel.Line(0)->Text(), text);
    EXPECT_TRUE(m_panel.Line(0)->Visible());
    EXPECT_EQ(manager.NextModeId(), MODE_NONE);
    // The command goes to the current mode, the menu, which closes the window it opened.
    Command("OK");
    EXPECT_FALSE(m_panel.IsOpen());
}

TEST_F(FrontEnd, QuickStartLoadsTheSavedGameWrittenLast)
{
    struct TCase
    {
        const char* what;
        std::vector<std::pair<const char*, int32_t>> saves; // name, age in seconds
        const char* loaded;
    };
    // File age alone decides, not the name or the order of writing. In the last row Bravo.DAT, 5
    // seconds old, wins over Charlie.DAT at 600 and Alpha.DAT at 7200, though it is written second
    // and sorts second.
    const TCase cases[] = {
        {"only a save of the player's own", {{"mysave.DAT", 60}}, "mysave.DAT"},
        {"a quick save older than the player's", {{"QUICKSAVEGAME.DAT", 3600}, {"Later.DAT", 60}}, "Later.DAT"},
        {"a quick save newer than the player's", {{"Later.DAT", 3600}, {"QUICKSAVEGAME.DAT", 60}}, "QUICKSAVEGAME.DAT"},
        {"three saves, the newest in the middle",
         {{"Alpha.DAT", 7200}, {"Bravo.DAT", 5}, {"Charlie.DAT", 600}},
         "Bravo.DAT"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Saves of the row before must go: mysave.DAT, 60 seconds old, would otherwise rival
        // Later.DAT of the same age in the second row.
        std::filesystem::remove_all(Platform::ResolveLoosePath("SAVED_GAMES"));
        for (const auto& [name, age] : c.saves)
            WriteSave(name, age);
        // An assertion that fails in WriteSave leaves only that helper, so the test has to stop
        // itself here.
        ASSERT_FALSE(HasFatalFailure());
        CModeManager& manager = Start(MODE_MAIN_MENU);
        auto* menu = static_cast<CModeMainMenu*>(manager.CurrentMode());
        EXPECT_EQ(menu->QuickStartGame(), c.loaded);
        const auto* quickStart = menu->Screen().FindElem(CModeMainMenu::kQuickStartItem);
        ASSERT_NE(quickStart, nullptr);
        EXPECT_TRUE(static_cast<const CIE_Button*>(quickStart)->Enabled());
        Command("GO_QUICKLOADGAME");
        EXPECT_FALSE(m_panel.IsOpen());
        EXPECT_EQ(manager.NextModeId(), MODE_GAME);
        // No frame is run, so the game mode is only requested and the name still waits to be
        // picked up.
        EXPECT_EQ(PendingLoad(), c.loaded);
        m_manager.reset();
        ClearPendingLoad();
    }
}

TEST_F(FrontEnd, MessageWindowKindsShowTheirElementsOnly)
{
    Start(MODE_MAIN_MENU);
    // One window serves the whole test, so showing a kind must also hide what the kind before it
    // left visible.
    CItfBlock& window = *m_panel.Screen()->MainBlock();
    // Which of BG, YES, NO, OK, CANCEL, PAUSE_IMG, TEXT, TEXT_2 each kind shows.
    const char* expected[] = {"11100011", "10010011", "10001011", "10000011", "00000100"};
    auto shown = [&]
    {
        std::string states;
        for (const char* name : kMsgPanelElems)
        {
            // An element missing from the screen file counts as hidden and gives 0. Kind 0 thus
            // reads 11100011: background, Yes, No and both text elements.
            const CItfElem* elem = window.FindElem(MakeNameKey(name));
            states += elem && elem->IsVisible() ? '1' : '0';
        }
        return states;
    };
    for (int32_t kind = 0; kind < 5; ++kind)
    {
        // Kind 1 is shown with an empty key to check that a line is still made for it, only
        // without text.
        m_panel.Show(CMsgPanel::kFont, kind == 1 ? "" : "MSGWIN_QUIT_GAME", kind);
        EXPECT_TRUE(m_panel.IsOpen());
        EXPECT_EQ(m_panel.LineCount(), 1);
        EXPECT_EQ(shown(), expected[kind]) << "kind " << kind;
        // The line shows with the window, empty for an empty key, and never over the pause image.
        ASSERT_NE(m_panel.Line(0), nullptr);
        EXPECT_EQ(m_panel.Line(0)->Visible(), kind != MSGPANEL_PAUSE) << "kind " << kind;
        EXPECT_EQ(m_panel.Line(0)->Text().empty(), kind == 1) << "kind " << kind;
    }
    // A kind out of range sends nothing: the elements keep the last kind's states.
    m_panel.Show(CMsgPanel::kFont, "MSGWIN_QUIT_GAME", 5);
    // The loop ended with kind 4, so its states, the pause image alone, are the ones that must
    // remain.
    EXPECT_EQ(shown(), expected[4]);
    m_panel.Close();
    EXPECT_FALSE(m_panel.IsOpen());
    EXPECT_FALSE(window.IsShown());
    EXPECT_FALSE(m_panel.Line(0)->Visible());
}

// Modes that write down the interface commands they get.
class CAnsweredMode final : public CMode
{
public:
    explicit CAnsweredMode(std::vector<std::string>& log) : m_log(log) {}
    void ProcessMessage(TNodeMsg& msg) override
    {
        // A message that carries no interface command gives a negative number and is not logged. A
        // logged entry joins mode and command, such as "MODE_CREDITS YES", so the log also tells
        // which mode was reached.
        if (const int32_t command = ItfCommand(msg); command >= 0)
            m_log.push_back(std::string(ModeName(ModeId())) + " " + ItfCommandName(command));
    }

private:
    std::vector<std::string>& m_log;
};

TEST_F(FrontEnd, YesInTheMessageWindowReachesTheModeItWasLastGivenTo)
{
    std::vector<std::string> log;
    // Built by hand instead of through Start because the factory must return the logging mode,
    // whatever mode id is asked for.
    m_manager =
        std::make_unique<CModeManager>(m_clock, [&log](int32_t) { return std::make_unique<CAnsweredMode>(log); });
    CSetup setup;
    setup.dev.startMode = MODE_MAIN_MENU;
    std::string reason;
    ASSERT_EQ(m_manager->Start(setup, reason), 0) << reason;
    EXPECT_EQ(m_panel.OwnerId(), m_manager->CurrentMode()->Id());

    // No frame follows, so the credits mode already exists and owns the window while the menu is
    // still the current mode.
    m_manager->ChangeMode(MODE_CREDITS);
    const CMode* credits = m_manager->Mode(MODE_CREDITS);
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(m_panel.OwnerId(), credits->Id());
    EXPECT_EQ(m_panel.Screen()->OwnerId(), credits->Id());
    EXPECT_FALSE(m_panel.IsOpen());

    // Shown while the menu is still current: the answer goes to the credits all the same.
    m_panel.Show(CMsgPanel::kFont, "MSGWIN_QUIT_GAME", MSGPANEL_QUESTION);
    EXPECT_TRUE(m_panel.IsOpen());
    CItfElem* yes = m_panel.Screen()->MainBlock()->FindElem(MakeNameKey("___BUTTON_YES"));
    ASSERT_NE(yes, nullptr);
    ASSERT_TRUE(yes->IsVisible());
    Click(*yes);
    // Comparing the whole log shows that the credits got the answer exactly once and that the menu
    // got nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"MODE_CREDITS YES"}));
}

} // namespace
