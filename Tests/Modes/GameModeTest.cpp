// The game mode over the first demo battle, in a working folder of its own, driven through the mode
// manager with a scripted clock: the question and network windows walked command by command, the
// desync window, the quick save's timed window, the loads that fail before or after the battle was
// torn down, a start that fails, and a quick save loaded back that runs on as the saved battle did.
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/GoalsMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeGame.h"
#include "Modes/ModeManager.h"
#include "Modes/ModeVictory.h"
#include "Net/NetSession.h"
#include "TestSupport.h"

#include "IdleLink.h"
#include "ShippedBattleStage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The connection to the server as a list of the messages sent: their ids and one-value payloads
// (an end-of-battle report's value is its result).
class CSentMessages final : public CNetTransport
{
public:
    // Keeps a reference, not a copy, so the test can go on reading the list after the transport
    // has moved into the session. The list must outlive this object.
    explicit CSentMessages(std::vector<std::pair<uint32_t, uint32_t>>& sent) : m_sent(sent) {}
    void Send(const TNetMsg& msg) override
    {
        // A message that is neither a one-value message nor an end-of-battle report is still
        // recorded, with 0 as its value.
        uint32_t value = 0;
        if (const auto* one = dynamic_cast<const TNM_OneValue*>(&msg))
            value = one->value;
        else if (const auto* end = dynamic_cast<const TNM_EndBattleInfo*>(&msg))
            value = end->result;
        m_sent.emplace_back(msg.id, value);
    }
    // The transport itself never reports a break, so a test that wants a lost connection sends the
    // mode that event by hand with NetEvent.
    bool Broken() const override { return false; }

private:
    std::vector<std::pair<uint32_t, uint32_t>>& m_sent;
};

// Fixture that runs the game mode inside a real mode manager. Start builds the manager and enters
// the battle, Frame moves the scripted clock and ticks once, and Command and NetEvent feed
// messages in between. Many requests take effect in the next Frame, so the tests check once before
// it and once after.
class GameMode : public CShippedBattleTest
{
protected:
    void SetUp() override { SetUpShippedBattle(); }
    void TearDown() override
    {
        // The manager goes first because its modes hold the address of m_link and may still use
        // the session and the battle stage. The pending load lives outside the fixture, so it is
        // cleared here, or a test that stopped early would leave a saved game for the next one to
        // load.
        m_manager.reset();
        g_pModeMgr = nullptr;
        m_session.reset();
        ClearPendingLoad();
        TearDownShippedBattle();
    }

    // A manager whose first mode is the game mode on the idle link; 0, or the start's result.
    int Start(int32_t gameType = 0)
    {
        // Without this reset make_unique would build the new manager while the old one and its
        // battle were still alive, as the assignment destroys the old one last. Tests that call
        // Start several times rely on this.
        m_manager.reset();
        // The factory reads m_manager when it is called, not when it is made, so it may run only
        // after this assignment has finished. The game mode gets the idle link, and other ids get
        // their usual table mode, so the main menu and the victory screen are real here.
        m_manager = std::make_unique<CModeManager>(m_clock,
                                                   [this](int32_t id) -> std::unique_ptr<CMode>
                                                   {
                                                       if (id == MODE_GAME)
                                                           return std::make_unique<CModeGame>(*m_manager, &m_link);
                                                       return CreateTableMode(id, *m_manager);
                                                   });
        // After a second Start the global would still point at the destroyed manager, so it is
        // renewed before Start runs any mode.
        g_pModeMgr = m_manager.get();
        m_manager->SetGameType(gameType);
        CSetup first;
        // This choice only makes the manager enter the game mode first. Whether the battle counts
        // as reached from the menus or by skipping them is set apart from it, in
        // m_setup.dev.startMode.
        first.dev.startMode = MODE_GAME;
        m_reason.clear();
        return m_manager->Start(first, m_reason);
    }
    // Valid only while the manager holds a game mode: Mode(MODE_GAME) is null once the victory
    // screen has taken over, and this would dereference it.
    CModeGame& Mode() { return static_cast<CModeGame&>(*m_manager->Mode(MODE_GAME)); }
    // The game object is still there after a load has failed and HasBattle is false, which lets a
    // test read its tick count then.
    CGame& Game() { return *Mode().Game(); }
    // One frame after `ms` milliseconds.
    void Frame(uint64_t ms = 50)
    {
        // The clock moves before the tick, so the frame sees the new time. With the default 50 ms
        // a running battle advances one tick per frame: five frames give a tick count of 5.
        Counter() += ms;
        m_manager->Tick();
    }
    // An interface command sent to the current mode.
    void Command(int32_t command)
    {
        // Goes to whichever mode is current, so the same helper presses buttons in the main menu.
        // NetEvent below addresses the game mode itself.
        TItfMsgData data = MakeItfCommand(command, "");
        SendNodeMessage(m_manager->CurrentMode()->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    void NetEvent(int32_t kind) { SendNodeMessage(Mode().Id(), MSGSC_ALL, kind, -1, nullptr); }
    bool WindowOpen() const { return m_panel.IsOpen(); }
    // An online session whose sent messages land in m_sent.
    void StartOnlineSession()
    {
        // Does not empty m_sent, so a test that runs several cases clears the list first or it
        // would count the messages of the case before.
        m_session = std::make_unique<CNetSession>(m_netSettings, std::make_unique<CSentMessages>(m_sent));
    }
    // The pointer reaches into the running battle's world and dies with it. Copy what is needed
    // before a frame that may leave the game mode.
    const CGoalsMgr* Goals() { return Mode().HasBattle() ? Game().GameWorld()->goals.get() : nullptr; }
    // Saves the running battle and cuts out everything between its first 120 bytes and its
    // closing tag, so that its check passes and its load fails after the running battle was torn
    // down.
    void WriteDamagedSave(const char* name)
    {
        // A failing ASSERT in a helper leaves just the helper, not the test that called it.
        ASSERT_EQ(Game().Save(name), 0);
        const std::string path = std::string("SAVED_GAMES/") + name;
        const std::string bytes = TestSupport::ReadFile(path);
        // 120 bytes from the front and 8 from the end are kept, so a save of 5000 bytes shrinks to
        // 128. The size check makes sure the two pieces do not overlap and that something really
        // is cut out.
        ASSERT_GT(bytes.size(), 200u);
        // The stream is a temporary, closed at the end of this statement, so the check below reads
        // the complete file.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << bytes.substr(0, 120) + bytes.substr(bytes.size() - 8);
        ASSERT_EQ(CModeGame::CheckSavedGame(name), 0) << "the header and the tag still read";
    }

    TestSupport::CTempFolder m_folder;
    // Declared after m_folder and so destroyed before it: the old working folder is back before
    // the temporary one goes. Relative paths such as SAVED_GAMES/ in the tests resolve inside
    // m_folder.
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    TestSupport::CIdleLink m_link;
    TNetSettings m_netSettings;
    // Declared before m_session, whose transport holds a reference to it, so the list is destroyed
    // after the session.
    std::vector<std::pair<uint32_t, uint32_t>> m_sent;
    std::unique_ptr<CNetSession> m_session;
    std::unique_ptr<CModeManager> m_manager;
    std::string m_reason;
};

TEST_F(GameMode, StartsTheSetUpsBattleAndTicksIt)
{
    ASSERT_EQ(Start(), 0) << m_reason;
    ASSERT_TRUE(Mode().HasBattle());
    EXPECT_STREQ(m_setup.dev.battleFile, "01_FirstLight.BAT");
    EXPECT_GT(Game().GameWorld()->entities.size(), 100u);
    EXPECT_EQ(g_pGame, Mode().Game());
    EXPECT_TRUE(Mode().KeysEnabled());
    // Start enters the mode without running a frame of it, so the flag turns true only after the
    // first Frame.
    EXPECT_FALSE(Mode().Updated());
    EXPECT_FALSE(WindowOpen());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Mode().Updated());
    EXPECT_EQ(Game().TickCount(), 5u);
}

// A step of a walk: an interface command or a network event sent to the mode.
struct TWalkStep
{
    bool netEvent;
    int32_t value;
};
constexpr TWalkStep Cmd(int32_t command)
{
    return {false, command};
}
constexpr TWalkStep Nev(int32_t kind)
{
    return {true, kind};
}

// One row of the walk: the steps to send, then the state expected after the last of them. winner
// is compared only when endKind names an end.
struct TWalkCase
{
    const char* name;
    int32_t gameType;
    int32_t startMode; // the set-up's
    std::vector<TWalkStep> steps;
    int32_t question;
    int32_t lastEvent;
    bool keys;
    bool window;
    bool quit;
    int32_t endKind; // -1: the battle goes on
    int32_t winner;
    // Lists just the surrender message and the end-of-battle reports, in the order sent. Other
    // traffic is filtered out before the comparison.
    std::vector<uint32_t> sentIds;
    std::vector<uint32_t> endResults; // the results of the end-of-battle reports, in order
};

TEST_F(GameMode, QuestionAndNetworkWindowsWalk)
{
    // Stands for "no end" in both the end kind and the winner column. In the rows below, event 34
    // followed by OK reports 2 and then 6. The row where 27 follows 34 without an OK has the 2
    // alone, so that report goes out with the event and the 6 needs the battle's end.
    const int32_t none = -1;
    // clang-format off
    const std::vector<TWalkCase> cases = {
        // name, game type, set-up's start mode, steps,
        //   question state, last event, keys, window shown, quit flag, end kind, winner, messages sent,
        //   end-of-battle results reported
        {"quit twice opens and closes the question", 0, MODE_MAIN_MENU, {Cmd(ITFCMD_QUIT), Cmd(ITFCMD_QUIT)},
         GAMEQ_NONE, 0, true, false, false, none, none, {}, {}},
        {"quit then no", 0, MODE_MAIN_MENU, {Cmd(ITFCMD_QUIT), Cmd(ITFCMD_NO)},
         GAMEQ_NONE, 0, true, false, false, none, none, {}, {}},
        {"cancel leaves the question up", 0, MODE_MAIN_MENU, {Cmd(ITFCMD_QUIT), Cmd(ITFCMD_CANCEL)},
         GAMEQ_QUIT, 0, false, true, false, none, none, {}, {}},
        {"quit then yes: the local side surrenders", 0, MODE_MAIN_MENU, {Cmd(ITFCMD_QUIT), Cmd(ITFCMD_YES)},
         GAMEQ_QUIT, 0, false, true, false, END_SURRENDER, 1, {}, {}},
        {"skip-menus quit ends the program", 0, MODE_SKIP_MENUS, {Cmd(ITFCMD_QUIT), Cmd(ITFCMD_YES)},
         GAMEQ_QUIT, 0, false, true, true, none, none, {}, {}},
        {"surrender online sends message 33", 1, MODE_MAIN_MENU, {Cmd(ITFCMD_QUIT), Cmd(ITFCMD_YES)},
         GAMEQ_SURRENDER, 0, false, true, false, END_SURRENDER, 1, {NETMSG_OPPONENT_SURRENDERED}, {}},
        {"surrender online, no", 1, MODE_MAIN_MENU, {Cmd(ITFCMD_QUIT), Cmd(ITFCMD_NO)},
         GAMEQ_NONE, 0, true, false, false, none, none, {}, {}},
        {"OK after 26 ends by the lost connection", 1, MODE_MAIN_MENU, {Nev(MSG_NEV_CONNECTION_LOST), Cmd(ITFCMD_OK)},
         GAMEQ_CONNECTION, 26, false, false, false, END_CONNECTION_LOST, 1, {}, {}},
        {"OK after 27 ends by the terminated game, which the winner reports as 0", 1, MODE_MAIN_MENU,
         {Nev(MSG_NEV_GAME_TERMINATED), Cmd(ITFCMD_OK)},
         GAMEQ_CONNECTION, 27, false, false, false, END_GAME_TERMINATED, 0, {NETMSG_END_BATTLE_INFO}, {0}},
        {"OK after 34: the other side gave up", 1, MODE_MAIN_MENU, {Nev(MSG_NEV_PLAYER_SURRENDERED), Cmd(ITFCMD_OK)},
         GAMEQ_SURRENDER, 34, false, false, false, END_SURRENDER, 0, {NETMSG_END_BATTLE_INFO, NETMSG_END_BATTLE_INFO},
         {2, 6}},
        {"OK after 36: the other side left", 1, MODE_MAIN_MENU, {Nev(MSG_NEV_OPPONENT_DISCONNECTED), Cmd(ITFCMD_OK)},
         GAMEQ_SURRENDER, 36, false, false, false, END_SURRENDER, 0, {NETMSG_END_BATTLE_INFO, NETMSG_END_BATTLE_INFO},
         {0, 6}},
        {"27 under the surrender result changes only the last event", 1, MODE_MAIN_MENU,
         {Nev(MSG_NEV_PLAYER_SURRENDERED), Nev(MSG_NEV_GAME_TERMINATED)},
         GAMEQ_SURRENDER, 27, false, true, false, none, none, {NETMSG_END_BATTLE_INFO}, {2}},
        {"skip-menus OK after 26 ends the program", 1, MODE_SKIP_MENUS, {Nev(MSG_NEV_CONNECTION_LOST), Cmd(ITFCMD_OK)},
         GAMEQ_CONNECTION, 26, false, false, true, none, none, {}, {}},
        {"other events are ignored", 0, MODE_MAIN_MENU, {Nev(MSG_NEV_CHAT), Cmd(ITFCMD_SAVE)},
         GAMEQ_NONE, 0, true, false, false, none, none, {}, {}},
    };
    // clang-format on
    for (const TWalkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The set-up is shared by the cases, so the start mode is written for each of them, or a
        // skip-menus row would leak into the next.
        m_setup.dev.startMode = c.startMode;
        m_sent.clear();
        // Offline rows run without any session. The online one is made before Start so that it is
        // in place when the battle begins.
        if (c.gameType != 0)
            StartOnlineSession();
        ASSERT_EQ(Start(c.gameType), 0) << m_reason;
        Frame();
        for (const TWalkStep& step : c.steps)
        {
            if (step.netEvent)
                NetEvent(step.value);
            else
                Command(step.value);
        }
        // All of the mode's own state is read before the extra frame below, which already asks for
        // the victory screen.
        EXPECT_EQ(Mode().QuestionState(), c.question);
        EXPECT_EQ(Mode().LastNetEvent(), c.lastEvent);
        EXPECT_EQ(Mode().KeysEnabled(), c.keys);
        EXPECT_EQ(WindowOpen(), c.window);
        EXPECT_EQ(m_manager->QuitFlag() != 0, c.quit);
        const CGoalsMgr* goals = Goals();
        ASSERT_NE(goals, nullptr);
        EXPECT_EQ(goals->Ended(), c.endKind != none);
        if (c.endKind != none)
        {
            EXPECT_EQ(goals->Result().endKind, c.endKind);
            EXPECT_EQ(goals->Result().winner, c.winner);
            // The victory screen takes over with the next frame.
            Frame();
            // The change is only pending here: the next mode is set, and one more frame would
            // enter it and destroy the game mode.
            EXPECT_EQ(m_manager->NextModeId(), MODE_VICTORY);
        }
        std::vector<uint32_t> ids;
        for (const auto& [id, value] : m_sent)
            if (id == NETMSG_OPPONENT_SURRENDERED || id == NETMSG_END_BATTLE_INFO)
                ids.push_back(id);
        EXPECT_EQ(ids, c.sentIds);
        std::vector<uint32_t> results;
        for (const auto& [id, value] : m_sent)
            if (id == NETMSG_END_BATTLE_INFO)
                results.push_back(value);
        EXPECT_EQ(results, c.endResults);
        // A surrender must name the player who gave up, so its value is compared with the
        // session's local player.
        for (const auto& [id, value] : m_sent)
            if (id == NETMSG_OPPONENT_SURRENDERED)
                EXPECT_EQ(value, static_cast<uint32_t>(m_session->LocalPlayer())) << "the player's id";
        // Ends the battle before its session, and drops the session so that a following offline
        // row does not find one. The goals pointer above is dead from here on.
        m_manager.reset();
        m_session.reset();
    }
}

// The ends the battle decides itself: the winner's game mode reports how it won, once, in the
// frame the battle ended, and the loser reports nothing.
TEST_F(GameMode, ANetworkBattleTheGoalsEndIsReportedByItsWinnerOnce)
{
    struct TCase
    {
        const char* name;
        // The annihilation cases name the winning side. The points cases pass SIDE_NEUTRAL and
        // leave the winner to the points: 50 gives the local Allies the battle and a report of 3,
        // while -50 gives it to the Axis and nothing is sent.
        int32_t kind, side;
        float objective; // the goals' objective points (the balance stays near 0)
        std::vector<uint32_t> endResults;
    } cases[] = {
        {"the Allies destroy the Axis", END_ANNIHILATION, SIDE_ALLIES, 0.0f, {1}},
        {"the Axis destroy the Allies", END_ANNIHILATION, SIDE_AXIS, 0.0f, {}},
        {"the Allies stay above the Axis' target on points", END_POINTS, SIDE_NEUTRAL, 50.0f, {3}},
        {"the Axis pass their target on points", END_POINTS, SIDE_NEUTRAL, -50.0f, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_sent.clear();
        StartOnlineSession();
        ASSERT_EQ(Start(1), 0) << m_reason;
        Frame();
        CGoalsMgr& goals = *Game().GameWorld()->goals;
        // Set before EndBattle, because the points cases take their winner from this value.
        goals.objectivePoints = c.objective;
        goals.EndBattle(c.kind, c.side);
        ASSERT_TRUE(goals.Ended());
        // The report is due in this frame. The second frame below would add another if the mode
        // sent it again, turning the expected {1} into {1, 1}.
        Frame();
        EXPECT_EQ(m_manager->CurrentModeId(), MODE_GAME) << "the banner waits for a key";
        Frame();
        std::vector<uint32_t> results;
        for (const auto& [id, value] : m_sent)
            if (id == NETMSG_END_BATTLE_INFO)
                results.push_back(value);
        EXPECT_EQ(results, c.endResults);
        m_manager.reset();
        m_session.reset();
    }
}

TEST_F(GameMode, AWindowClosedWhilePausedBringsThePauseImageBackOnlyWhenTheSetUpAsks)
{
    for (const uint8_t show : {uint8_t{1}, uint8_t{0}})
    {
        SCOPED_TRACE(show);
        m_setup.dev.showPauseImage = show;
        ASSERT_EQ(Start(), 0) << m_reason;
        Game().SetPaused(true);
        // The first QUIT opens the question and the second closes it, so a window still open
        // afterwards can only be the pause image. That image does not take the keys, unlike a
        // question.
        Command(ITFCMD_QUIT);
        Command(ITFCMD_QUIT);
        EXPECT_EQ(WindowOpen(), show != 0);
        if (show)
            EXPECT_EQ(m_panel.LineCount(), 1);
        EXPECT_TRUE(Mode().KeysEnabled());
    }
}

TEST_F(GameMode, TheDesyncWindowShowsOncePerBattle)
{
    // A session without a transport is enough, as the message is dispatched into it directly and
    // nothing has to be sent.
    m_session = std::make_unique<CNetSession>(m_netSettings, nullptr);
    ASSERT_EQ(Start(), 0) << m_reason;
    Frame();
    EXPECT_FALSE(WindowOpen());
    m_session->DispatchMsg(std::make_unique<TNM_SyncLost>());
    Frame();
    EXPECT_TRUE(WindowOpen());
    EXPECT_TRUE(Mode().DesyncShown());
    EXPECT_TRUE(Game().Paused());
    Command(ITFCMD_OK);
    EXPECT_TRUE(Mode().KeysEnabled());
    // The pause and the window are undone by hand so that the checks at the end start from a
    // running battle with no window. Either one appearing again would then come from the second
    // message.
    Game().SetPaused(false);
    m_panel.Close();
    m_session->DispatchMsg(std::make_unique<TNM_SyncLost>());
    Frame();
    Frame();
    EXPECT_FALSE(WindowOpen()) << "no second window";
    EXPECT_FALSE(Game().Paused());
}

TEST_F(GameMode, AQuickSaveShowsItsWindowForThreeSecondsThenThePausedStateComesBack)
{
    for (const bool paused : {false, true})
    {
        SCOPED_TRACE(paused);
        ASSERT_EQ(Start(), 0) << m_reason;
        Frame();
        Game().SetPaused(paused);
        // This only notes the request. The file is written and the window opened by the frame that
        // follows.
        ASSERT_TRUE(Mode().RequestQuickSave());
        Frame();
        EXPECT_TRUE(std::filesystem::exists("SAVED_GAMES/QUICKSAVEGAME.DAT"));
        EXPECT_FALSE(Mode().QuickSaveRequested());
        EXPECT_TRUE(Mode().TimedMessagePending());
        EXPECT_TRUE(WindowOpen());
        EXPECT_EQ(m_panel.LineCount(), 2);
        EXPECT_TRUE(Game().Paused()) << "the battle waits under the window";
        EXPECT_FALSE(Mode().KeysEnabled());
        const uint32_t ticks = Game().TickCount();
        // 2900 ms is just short of the three seconds, so the window stands and no tick has passed.
        // The next 150 ms bring it to 3050 and over the limit.
        Frame(2900);
        EXPECT_TRUE(WindowOpen());
        EXPECT_EQ(Game().TickCount(), ticks);
        Frame(150);
        EXPECT_FALSE(Mode().TimedMessagePending());
        EXPECT_EQ(Game().Paused(), paused);
        EXPECT_TRUE(Mode().KeysEnabled());
        // The pause image stands in for the window when the battle is paused.
        EXPECT_EQ(WindowOpen(), paused);
        // Without this the second round would find the first round's file, and its existence check
        // would prove nothing.
        std::filesystem::remove("SAVED_GAMES/QUICKSAVEGAME.DAT");
    }
}

TEST_F(GameMode, AQuickSaveLoadedBackRunsOnAsTheSavedBattleDid)
{
    ASSERT_EQ(Start(), 0) << m_reason;
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_TRUE(Mode().RequestQuickSave());
    Frame();
    const uint32_t saved = Game().TickCount();
    // Longer than the three-second window, so the battle is released and can run on.
    Frame(3100);
    constexpr uint32_t kTicks = 20;
    // Counts ticks rather than frames, as frames spent under the window do not tick. Both runs are
    // then compared at the same tick, 20 after the save.
    while (Game().TickCount() < saved + kTicks)
        Frame();
    const uint32_t after = Game().WorldChecksum();
    const float gameTime = Game().GameTime();

    Mode().QuickLoad();
    ASSERT_TRUE(Mode().LoadRequested());
    // The frame that loads does not tick the battle as well, which is why the count equals the
    // saved one exactly.
    Frame();
    ASSERT_TRUE(Mode().HasBattle());
    EXPECT_EQ(Game().TickCount(), saved);
    EXPECT_FALSE(Game().Paused());
    EXPECT_TRUE(Mode().KeysEnabled());
    while (Game().TickCount() < saved + kTicks)
        Frame();
    EXPECT_EQ(Game().WorldChecksum(), after);
    // Compared without a tolerance: the same ticks from the same saved state must give the very
    // same time, just as they give the same checksum.
    EXPECT_EQ(Game().GameTime(), gameTime);
}

TEST_F(GameMode, TheMainMenusQuickStartLoadsTheQuickSaveInTheGameMode)
{
    ASSERT_EQ(Start(), 0) << m_reason;
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_TRUE(Mode().RequestQuickSave());
    Frame();
    const uint32_t saved = Game().TickCount();
    // Leaving for the main menu destroys the battle, so what is loaded later can only come from
    // the file.
    m_manager->ChangeMode(MODE_MAIN_MENU);
    Frame();
    ASSERT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
    EXPECT_EQ(g_pGame, nullptr);
    // The main menu is the current mode now and receives this. It only notes the name and asks for
    // the game mode; the load happens when that mode is entered in the next frame.
    Command(FindItfCommand("GO_QUICKLOADGAME"));
    EXPECT_EQ(PendingLoad(), CModeGame::kQuickSaveName);
    EXPECT_EQ(m_manager->NextModeId(), MODE_GAME);
    Frame();
    ASSERT_EQ(m_manager->CurrentModeId(), MODE_GAME);
    // The name is used up on entry, so a later start of the game mode does not load it again.
    EXPECT_TRUE(PendingLoad().empty());
    ASSERT_TRUE(Mode().HasBattle());
    EXPECT_EQ(Game().TickCount(), saved + 1) << "the saved battle, ticked on by the frame that entered it";
    EXPECT_FALSE(WindowOpen());
}

TEST_F(GameMode, QuickLoadWithoutAQuickSaveShowsTheLoadError)
{
    ASSERT_EQ(Start(), 0) << m_reason;
    Mode().QuickLoad();
    // The missing file is noticed at once, without a frame, so no load is ever requested. The
    // window is a plain notice: the question state stays at none and OK merely closes it.
    EXPECT_FALSE(Mode().LoadRequested());
    EXPECT_TRUE(WindowOpen());
    EXPECT_EQ(Mode().QuestionState(), GAMEQ_NONE);
    Command(ITFCMD_OK);
    EXPECT_FALSE(WindowOpen());
    EXPECT_TRUE(Mode().HasBattle());
}

TEST_F(GameMode, ANetworkGameNeitherQuickSavesNorQuickLoads)
{
    ASSERT_EQ(Start(), 0) << m_reason;
    // A quick save is written offline first, so that the refusal further down comes from the
    // network game and not from a missing file. It is also silent, whereas a missing quick save
    // opens the error window.
    ASSERT_TRUE(Mode().RequestQuickSave());
    Frame();
    ASSERT_EQ(Start(1), 0) << m_reason;
    EXPECT_FALSE(Mode().RequestQuickSave());
    Mode().QuickLoad();
    EXPECT_FALSE(Mode().LoadRequested());
    EXPECT_FALSE(WindowOpen());
}

// A save asked by the save/load screen: the window for the frame, then the battle as it was; a
// save that cannot be written says so and OK brings the battle back.
TEST_F(GameMode, ASaveRunsAfterItsFrameAndAFailedOneIsReported)
{
    struct TCase
    {
        const char* name;
        bool written;
    };
    // A folder of that name stands where the second saved game would be written.
    const TCase cases[] = {{"MINE.DAT", true}, {"BLOCKED.DAT", false}};
    // The inner folder keeps BLOCKED.DAT from being empty, so it cannot simply be removed or
    // replaced by a file.
    std::filesystem::create_directories("SAVED_GAMES/BLOCKED.DAT/INSIDE");
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Start(), 0) << m_reason;
        Frame();
        Mode().RequestSave(c.name);
        Frame();
        EXPECT_FALSE(Mode().SaveRequested());
        // Asks for a regular file because the blocking folder exists under that name and would
        // satisfy a plain existence check.
        EXPECT_EQ(std::filesystem::is_regular_file(std::string("SAVED_GAMES/") + c.name), c.written);
        EXPECT_EQ(WindowOpen(), !c.written);
        EXPECT_EQ(Mode().KeysEnabled(), c.written);
        EXPECT_EQ(Mode().QuestionState(), c.written ? GAMEQ_NONE : GAMEQ_LOAD_ERROR);
        // Needed to close the error window in the failed case. After a successful save there is no
        // window and the command must change nothing.
        Command(ITFCMD_OK);
        EXPECT_FALSE(WindowOpen());
        EXPECT_TRUE(Mode().KeysEnabled());
        EXPECT_FALSE(Game().Paused());
    }
}

TEST_F(GameMode, ALoadRefusedBeforeTheTeardownLeavesTheBattleRunning)
{
    ASSERT_EQ(Start(), 0) << m_reason;
    Frame();
    // The request is accepted unchecked; the next frame finds the file missing and refuses before
    // it touches the battle.
    Mode().RequestLoad("MISSING.DAT");
    Frame();
    ASSERT_TRUE(Mode().HasBattle());
    EXPECT_EQ(Mode().QuestionState(), GAMEQ_LOAD_ERROR);
    EXPECT_TRUE(WindowOpen());
    EXPECT_FALSE(Mode().KeysEnabled());
    const uint32_t ticks = Game().TickCount();
    // Unlike the quick save's window, this one does not pause the battle, so the tick count must
    // rise while it is open.
    Frame();
    EXPECT_GT(Game().TickCount(), ticks) << "the battle goes on";
    Command(ITFCMD_OK);
    EXPECT_EQ(Mode().QuestionState(), GAMEQ_NONE);
    EXPECT_TRUE(Mode().KeysEnabled());
    EXPECT_FALSE(WindowOpen());
    Frame();
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_GAME);
}

TEST_F(GameMode, ALoadThatLeavesNoBattleNeverTicksAndOkLeadsToTheMainMenu)
{
    // Damaged while the battle runs, or the pending load of a game mode entered from the menus.
    for (const bool pending : {false, true})
    {
        SCOPED_TRACE(pending ? "pending at the start" : "requested in the battle");
        ASSERT_EQ(Start(), 0) << m_reason;
        Frame();
        WriteDamagedSave("DAMAGED.DAT");
        if (pending)
        {
            // Accepted, because this check reads only what the damaged file still has, its header
            // and closing tag. The failure shows up in the real load during Start, which still
            // returns 0 since the mode reports it in a window.
            ASSERT_EQ(PrepareSavedGameLoad("DAMAGED.DAT"), 0);
            ASSERT_EQ(Start(), 0) << m_reason;
        }
        else
        {
            Mode().RequestLoad("DAMAGED.DAT");
            Frame();
        }
        EXPECT_TRUE(PendingLoad().empty());
        EXPECT_FALSE(Mode().HasBattle());
        EXPECT_EQ(Mode().QuestionState(), GAMEQ_NO_BATTLE);
        EXPECT_TRUE(WindowOpen());
        EXPECT_FALSE(Mode().KeysEnabled());
        // The world is half gone after the failed load, so two more frames must leave this count
        // where it is.
        const uint32_t ticks = Game().TickCount();
        Frame();
        Frame();
        EXPECT_EQ(Game().TickCount(), ticks) << "no tick on a torn-down world";
        Command(ITFCMD_OK);
        EXPECT_FALSE(WindowOpen());
        Frame();
        EXPECT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
        EXPECT_EQ(g_pGame, nullptr);
    }
}

TEST_F(GameMode, ABattleThatDoesNotStartIsReported)
{
    // The set-up keeps this name for both starts below. They differ in the start mode alone: with
    // menus to go back to, Start returns 0 and a window tells the player, while without them Start
    // itself fails and gives a reason.
    std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", "MISSING.BAT");
    // From the menus: the window, then OK back to the main menu.
    ASSERT_EQ(Start(), 0) << m_reason;
    EXPECT_FALSE(Mode().HasBattle());
    EXPECT_EQ(Mode().QuestionState(), GAMEQ_NO_BATTLE);
    EXPECT_TRUE(WindowOpen());
    Frame();
    Command(ITFCMD_OK);
    Frame();
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
    // Without menus (the skip-menus start): the mode fails and the program ends unsuccessfully.
    m_setup.dev.startMode = MODE_SKIP_MENUS;
    EXPECT_NE(Start(), 0);
    EXPECT_NE(m_reason.find("MODE_GAME"), std::string::npos) << m_reason;
}

TEST_F(GameMode, PrepareSavedGameLoadRefusesAGameThatCannotBeLoaded)
{
    EXPECT_NE(PrepareSavedGameLoad("NONE.DAT"), 0);
    // A refused name must not stay pending, or the next game mode to start would try to load it.
    EXPECT_TRUE(PendingLoad().empty());
}
TEST_F(GameMode, TheVictoryScreenKeepsTheResultAndTheScoresOnceTheBattleIsGone)
{
    ASSERT_EQ(Start(), 0) << m_reason;
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    Command(ITFCMD_QUIT);
    Command(ITFCMD_YES);
    const CGoalsMgr* goals = Goals();
    ASSERT_NE(goals, nullptr);
    // A copy, because the goals are destroyed with the game mode two frames later and the score is
    // compared after that.
    const TBattleResult result = goals->Result();
    ASSERT_TRUE(result.victoryDue);
    // With all totals at 0 the score texts below would match even if no real counts had been
    // handed over.
    ASSERT_GT(result.score.citiesTotal + result.score.townsTotal + result.score.villagesTotal, 0);
    // The first frame asks for the victory screen and the second enters it.
    Frame();
    Frame();
    ASSERT_EQ(m_manager->CurrentModeId(), MODE_VICTORY);
    EXPECT_EQ(m_manager->Mode(MODE_GAME), nullptr) << "the battle went with the game mode";
    auto& victory = static_cast<CModeVictory&>(*m_manager->CurrentMode());
    EXPECT_EQ(victory.Result(), RESULT_SURRENDER);
    EXPECT_EQ(victory.Winner(), SIDE_AXIS);
    const char* surrender = TranslateString(MakeNameKey("SURRENDER"), nullptr);
    ASSERT_NE(surrender, nullptr);
    EXPECT_EQ(victory.Caption(), surrender);

    // The score items read the end record the game mode handed over.
    const TSideScore& allies = result.score.sides[SIDE_ALLIES];
    // The text is the count held, a slash and the total: 2 of 5 cities reads "2 / 5". The order
    // matches the ids below, which are paired with these by index.
    const std::string places[] = {std::to_string(allies.cityCount) + " / " + std::to_string(result.score.citiesTotal),
                                  std::to_string(allies.townCount) + " / " + std::to_string(result.score.townsTotal),
                                  std::to_string(allies.villageCount) + " / " +
                                      std::to_string(result.score.villagesTotal)};
    const char* ids[] = {"SCORE_ALLIES_CITIES_PROP", "SCORE_ALLIES_TOWNS_PROP", "SCORE_ALLIES_VILLAGES_PROP"};
    for (int i = 0; i < 3; ++i)
    {
        TItfMsgData data = MakeItfDataRequest(FindDataId(ids[i]));
        // The screen writes its answer into the very structure sent, so it can be read as soon as
        // the call returns. The answered flag is asserted first because the text is meaningful
        // only after an answer.
        SendNodeMessage(victory.Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &data);
        ASSERT_NE(data.data.answered, 0) << ids[i];
        EXPECT_EQ(std::string(data.data.value.text), places[i]) << ids[i];
    }
}
} // namespace
