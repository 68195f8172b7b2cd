// The online game selection and the pre-game room on the run folder's screen files, driven by the
// commands their widgets send and by the network events of a session whose transport records
// what it is asked to send.
#include "Base/ByteBuffer.h"
#include "Base/Checksum.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "GameServer.h"
#include "Interface/ClickArea.h"
#include "Interface/IE_EditText.h"
#include "Interface/IE_List.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "ItfStage.h"
#include "Modes/ModeGameSelection.h"
#include "Modes/ModeManager.h"
#include "Modes/ModePreGameRoom.h"
#include "Net/NetFrame.h"
#include "Net/NetMsg.h"
#include "Net/NetSession.h"
#include "TestSupport.h"

#include "../Graphics/DrawBlockRecorder.h"

#include "../Net/CallbackTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Tests the two online screens without a real network. Commands and network events go as node
// messages to the current mode's id, server messages are put into the session with DispatchMsg,
// and what the session sends lands in m_sent. The room tests first fill the session through Room
// and then open the mode, which reads its players and battle from there. Tests that open a mode
// repeatedly reset m_manager in between, which ends the references to the old mode. The last
// fixture swaps the recorder for two sessions that talk to a CGameServer through queues in memory.
constexpr const char* kBattle = "01_FirstLight.BAT";

// What the session was asked to send.
struct TSent
{
    // Takes the id of each message in sending order. The vectors below grow only for their own
    // kind of message, so an index in one does not match an index in another.
    std::vector<uint32_t> ids;
    std::vector<std::string> filters;
    std::vector<uint32_t> joined;
    std::vector<uint32_t> startDelays;
    // Player number and the side asked for. The side is unsigned, so a request for side -1 is kept
    // as 0xFFFFFFFF.
    std::vector<std::pair<uint32_t, uint32_t>> sides;

    size_t Count(uint32_t id) const { return static_cast<size_t>(std::count(ids.begin(), ids.end(), id)); }
};

// Keeps what the session sent in `sent`.
void Record(TSent& sent, const TNetMsg& msg)
{
    // The id is kept whatever the type, so Count also works for messages without a vector of their
    // own, such as NETMSG_PING.
    sent.ids.push_back(msg.id);
    if (const auto* request = dynamic_cast<const TNM_RequestGames*>(&msg))
        sent.filters.push_back(request->filter2);
    if (const auto* join = dynamic_cast<const TNM_WantToJoinGame*>(&msg))
        sent.joined.push_back(join->value);
    if (const auto* start = dynamic_cast<const TNM_StartGame*>(&msg))
        sent.startDelays.push_back(start->orderDelay);
    if (const auto* side = dynamic_cast<const TNM_SetPlayerGameData*>(&msg))
        sent.sides.emplace_back(side->first, side->second);
}

// Builds an entry as the server would list it. The 1 and 2 set here come back in the row text as
// "NumPlayers: 1 / 2", and `checksum` is what the selection compares with the player's own battle
// file. Entries made without `password` join without the password window.
TGameListEntry Game(uint32_t id, const char* name, const char* battle, uint32_t checksum, const char* password = "")
{
    TGameListEntry game;
    game.name = name;
    game.battle = battle;
    game.creator = "Anselm";
    game.shortText = password;
    game.a = id;
    game.b = 1;
    game.c = 2;
    game.d = checksum;
    return game;
}

class NetLobbyModes : public CItfStageTest
{
protected:
    void SetUp() override
    {
        SetUpStage();
        // A fatal assertion inside SetUpStage only leaves that function. Checking here stops the
        // set-up too, and GoogleTest then does not run the test body.
        ASSERT_FALSE(HasFatalFailure());
        g_pSetup = &m_setup;
        // A starting value that is none of the battles used below: an accepted join has to replace
        // it, and a refused one must not put its own name there.
        std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", "ANYBATTLE");
        m_session.SetConnected(true);
    }
    void TearDown() override
    {
        // The manager belongs to the base fixture, whose members outlive those of this class.
        // Without the reset, its modes would still exist after m_session, m_setup and the working
        // folder are gone. It also goes before the stage and g_pSetup, while both are still in
        // place.
        m_manager.reset();
        TearDownStage();
        g_pSetup = nullptr;
    }

    CModeManager& Start(int32_t mode, int32_t gameType) { return StartModes(mode, gameType); }
    // Looked up anew for each message, because a change of mode brings a new node with its own id.
    // A current mode must exist.
    int32_t ModeId() const { return m_manager->CurrentMode()->Id(); }
    void Send(TItfMsgData& data) { SendNodeMessage(ModeId(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data); }
    void Command(const char* name)
    {
        TItfMsgData data = MakeItfCommand(FindItfCommand(name), "");
        Send(data);
    }
    // The message carries the number in two places. Both are set, so a handler finds the same
    // value whichever one it reads.
    void CommandValue(const char* name, int32_t value)
    {
        TItfMsgData data = MakeItfValue(FindItfCommand(name), -1);
        data.data.value.i = value;
        data.value = value;
        Send(data);
    }
    void CommandText(const char* name, const char* text)
    {
        TItfMsgData data = MakeItfValue(FindItfCommand(name), -1);
        data.data.value.text = text;
        data.text = text;
        Send(data);
    }
    // Goes straight to the mode, past m_session. The session's own state stays as it was, so what
    // changes afterwards is the mode's doing.
    void Event(int32_t kind) { SendNodeMessageData(ModeId(), kind, nullptr); }

    // The mode manager keeps its files in the working folder.
    TestSupport::CTempFolder m_folder;
    // Declared after m_folder because it is built from its path. Members are destroyed in reverse
    // order, so the working folder is released before the temporary folder goes.
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
    TNetSettings m_settings;
    TSent m_sent;
    // Must stay below m_settings and m_sent: the session is built on the settings, and its
    // transport writes into m_sent for as long as the session lives.
    CNetSession m_session{m_settings,
                          std::make_unique<CCallbackTransport>([this](const TNetMsg& msg) { Record(m_sent, msg); })};
};

// ---- the game selection --------------------------------------------------------------------

class GameSelection : public NetLobbyModes
{
protected:
    // The returned reference is good only until the manager is reset or changes mode.
    CModeGameSelection& Open()
    {
        Start(MODE_GAME_SELECTION, 2);
        return static_cast<CModeGameSelection&>(*m_manager->CurrentMode());
    }
    // Goes through the session rather than to the mode, so the test also covers the session
    // handing the list on to its listener.
    void Listed(std::vector<TGameListEntry> games)
    {
        auto list = std::make_unique<TNM_GamesList>();
        list->games = std::move(games);
        m_session.DispatchMsg(std::move(list));
    }
    CIE_List& List(CModeGameSelection& mode)
    {
        return *dynamic_cast<CIE_List*>(mode.Screen().FindElem(CModeGameSelection::kGamesListItem));
    }
    // Selects row `row` and presses the join button.
    void Join(int32_t row)
    {
        CommandValue("LISTITEM_CLICK", row);
        Command("CONTINUE");
    }
};

TEST_F(GameSelection, ListsTheGamesOfTheChosenBattleAndAsksAgainEveryFourSeconds)
{
    // Set before Open, because the mode sends its first request while it starts and takes the
    // battle filter from here.
    std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", kBattle);
    CModeGameSelection& mode = Open();
    EXPECT_EQ(mode.State(), CModeGameSelection::STATE_RETRIEVING);
    EXPECT_EQ(m_sent.filters, std::vector<std::string>{kBattle});
    EXPECT_EQ(m_session.Listener(), mode.Id());
    ExpectWindow("MSGWIN_RETRIEVING_GAMES");
    EXPECT_FALSE(mode.PasswordScreen().Get()->IsShown());

    Listed({Game(4, "Dawn", kBattle, 1), Game(9, "Dusk", kBattle, 2)});
    EXPECT_EQ(mode.State(), CModeGameSelection::STATE_LIST);
    EXPECT_FALSE(m_panel.IsOpen());
    CIE_List& list = List(mode);
    ASSERT_EQ(list.RowCount(), 2);
    // The rows are laid out: they show and take the player's clicks.
    for (int32_t row = 0; row < 2; ++row)
    {
        EXPECT_TRUE(list.Row(row).text->Visible());
        ASSERT_NE(list.Row(row).clickArea, nullptr);
        EXPECT_TRUE(list.Row(row).clickArea->Enabled());
    }
    EXPECT_EQ(list.Row(1).text->Text(),
              "Game: Dusk    BattleFile: 01_FirstLight.BAT    PlayerCreator: Anselm   NumPlayers: 1 / 2");
    EXPECT_EQ(mode.Selected(), -1);

    // No refresh before 4000 ms of frames, one at 4000.
    Frame(2000);
    Frame(1990);
    // 2000 + 1990 = 3990 ms, so the request made at the start is still the only one. The next 20
    // ms bring the total to 4010 and the second request.
    EXPECT_EQ(m_sent.filters.size(), 1u);
    Frame(20);
    EXPECT_EQ(m_sent.filters, (std::vector<std::string>{kBattle, kBattle}));
    Frame(3990);
    // Only 3990 ms have passed since the second request. The 10 ms by which that one came late
    // must not count towards the next, or 10 + 3990 would reach 4000 and a third request would go
    // out.
    EXPECT_EQ(m_sent.filters.size(), 2u);
}

TEST_F(GameSelection, JoinsOnlyAGameWhoseBattleIsAPlainLocalFileWithTheSameChecksum)
{
    const uint32_t check = BattleFileChecksum(kBattle);
    // A sum of 0 stands for a file that could not be read. With it the accepted case would look
    // just like the missing file, and the table would prove nothing.
    ASSERT_NE(check, 0u);
    struct TCase
    {
        const char* battle;
        uint32_t checksum;
        bool joins;
    };
    // Each refused row fails for a different reason: a changed file, a file that is not there, and
    // a name with a folder part even though the checksum given is the right one.
    const TCase cases[] = {
        {kBattle, check, true},
        {kBattle, check + 1, false},
        // A missing file sums to 0: the sum alone would pass it.
        {"Missing.BAT", 0, false},
        {"../WORLD/01_FirstLight.BAT", check, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.battle);
        // Emptied before Open, so that a join recorded for an earlier case cannot be counted for
        // this one.
        m_sent = {};
        CModeGameSelection& mode = Open();
        Listed({Game(7, "Dawn", c.battle, c.checksum)});
        Join(0);
        if (c.joins)
        {
            EXPECT_EQ(m_sent.joined, std::vector<uint32_t>{7});
            EXPECT_EQ(mode.State(), CModeGameSelection::STATE_JOINING);
            ExpectWindow("MSGWIN_JOINING_GAME");
            // Joining writes the game's battle and name into the set-up.
            EXPECT_STREQ(m_setup.dev.battleFile, c.battle);
            EXPECT_STREQ(m_setup.net.gameName, "Dawn");
            // The server's answer leads to the lobby.
            m_session.DispatchMsg(std::make_unique<TNM_JoinedToGame>());
            // The change is only noted at this point. The manager carries it out on a later frame,
            // so the current mode is still the selection.
            EXPECT_EQ(m_manager->NextModeId(), MODE_PREGAME_ROOM);
        }
        else
        {
            EXPECT_TRUE(m_sent.joined.empty());
            EXPECT_EQ(mode.State(), CModeGameSelection::STATE_MESSAGE);
            EXPECT_EQ(mode.ReturnState(), CModeGameSelection::STATE_LIST);
            ExpectWindow("MSGWIN_DIFFERENT_BATTLEFILE");
            // OK closes the window and goes to ReturnState, here the list, from where another game
            // can be picked.
            Command("OK");
            EXPECT_EQ(mode.State(), CModeGameSelection::STATE_LIST);
            EXPECT_FALSE(m_panel.IsOpen());
        }
        // Deletes the mode before the next case opens a new one. `mode` must not be used past this
        // line.
        m_manager.reset();
    }
}

TEST_F(GameSelection, ABattleNameWithAFolderPartIsRefusedBeforeAnyFileIsOpened)
{
    // Without the pack the battle folder is read from disk, where "../../" leaves it.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd{folder.Path()};
    folder.Make("DATA/WORLD/x");
    folder.Write("Outside.BAT", "battle bytes from elsewhere");
    CModeGameSelection& mode = Open();
    // Taken away only after Open, so the screen still starts with the pack in place. The old
    // pointer is kept and put back once both joins have been tried.
    CPackFile* pack = std::exchange(g_pPackFile, nullptr);
    const char* name = "../../Outside.BAT";
    const uint32_t check = BattleFileChecksum(name);
    ASSERT_NE(check, 0u) << "the file is reachable by that name";
    // Both entries carry the checksum of the file that was really read, so a comparison of sums
    // would not refuse them. The second tries a backslash as the folder separator.
    Listed({Game(3, "Far", name, check), Game(5, "Sideways", "..\\Outside.BAT", check)});
    Join(0);
    EXPECT_EQ(mode.State(), CModeGameSelection::STATE_MESSAGE);
    ExpectWindow("MSGWIN_DIFFERENT_BATTLEFILE");
    Command("OK");
    Join(1);
    ExpectWindow("MSGWIN_DIFFERENT_BATTLEFILE");
    g_pPackFile = pack;
    EXPECT_TRUE(m_sent.joined.empty());
    EXPECT_STRNE(m_setup.dev.battleFile, name);
}

TEST_F(GameSelection, APasswordIsAskedAndMustMatchExactly)
{
    CModeGameSelection& mode = Open();
    Listed({Game(11, "Locked", kBattle, BattleFileChecksum(kBattle), "Eagle")});
    CIE_List& list = List(mode);
    // The list's own report of a double click on the row.
    list.SelectRow(0, true);
    // The double click does the work of both steps of Join: it selects the row and goes on as the
    // join button would, which for a locked game means the password window.
    EXPECT_EQ(mode.Selected(), 0);
    EXPECT_EQ(mode.State(), CModeGameSelection::STATE_PASSWORD);
    EXPECT_TRUE(mode.PasswordScreen().Get()->IsShown());
    EXPECT_FALSE(list.IsVisible());
    auto* edit = dynamic_cast<CIE_EditText*>(mode.PasswordScreen().FindElem(CModeGameSelection::kPasswordEditItem));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->Focused());

    // Differing only in case: refused here, nothing sent.
    CommandText("SET_GAME_PASSWORD", "eagle");
    EXPECT_TRUE(m_sent.joined.empty());
    EXPECT_EQ(mode.State(), CModeGameSelection::STATE_MESSAGE);
    EXPECT_EQ(mode.ReturnState(), CModeGameSelection::STATE_LIST);
    EXPECT_FALSE(mode.PasswordScreen().Get()->IsShown());
    ExpectWindow("MSGWIN_WRONG_PASSWORD");
    Command("OK");
    EXPECT_EQ(mode.State(), CModeGameSelection::STATE_LIST);
    EXPECT_TRUE(list.IsVisible());

    // Cancel brings the list back.
    Command("CONTINUE");
    // The window was opened again without another click on the row: the selection outlasts the
    // refused password and its message.
    Command("CANCEL");
    EXPECT_EQ(mode.State(), CModeGameSelection::STATE_LIST);
    EXPECT_FALSE(mode.PasswordScreen().Get()->IsShown());
    EXPECT_TRUE(list.IsVisible());
    EXPECT_TRUE(m_sent.joined.empty());

    // The join button of the window commits what was typed.
    Command("CONTINUE");
    // Typed into the editor and not sent as a command, so APPLY has to fetch the text itself.
    // SET_GAME_PASSWORD above brought its text along in the message.
    edit->Editor()->SetText("Eagle");
    Command("APPLY");
    EXPECT_EQ(mode.TypedPassword(), "Eagle");
    // Game 11 is still the selected row, although nothing has been clicked since the double click.
    EXPECT_EQ(m_sent.joined, std::vector<uint32_t>{11});
    EXPECT_EQ(mode.State(), CModeGameSelection::STATE_JOINING);
}

TEST_F(GameSelection, NetworkErrorsEndOnTheMainMenu)
{
    const int32_t errors[] = {MSG_NEV_CONNECTION_LOST, MSG_NEV_WRONG_VERSION, MSG_NEV_PLAYER_REJECTED,
                              MSG_NEV_DBSERVER_OFFLINE};
    for (int32_t kind : errors)
    {
        SCOPED_TRACE(kind);
        CModeGameSelection& mode = Open();
        Listed({Game(11, "Locked", kBattle, BattleFileChecksum(kBattle), "Eagle")});
        Join(0); // the password window is open
        Event(kind);
        EXPECT_EQ(mode.State(), CModeGameSelection::STATE_MESSAGE);
        // Stands in the place of a state to return to. OK then asks for the main menu instead of
        // showing the list again.
        EXPECT_EQ(mode.ReturnState(), CModeGameSelection::kReturnToMainMenu);
        EXPECT_FALSE(mode.PasswordScreen().Get()->IsShown());
        EXPECT_TRUE(m_panel.IsOpen());
        // A list arriving behind the window leaves it standing.
        Listed({});
        // Had the late list moved the state to STATE_LIST, the OK below would no longer lead to
        // the main menu.
        EXPECT_EQ(mode.State(), CModeGameSelection::STATE_MESSAGE);
        Command("OK");
        EXPECT_EQ(m_manager->NextModeId(), MODE_MAIN_MENU);
        m_manager.reset();
    }
}

TEST_F(GameSelection, BackLeavesForTheBattleSelection)
{
    Open();
    Command("BACK");
    EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLESELECTION);
}

// ---- the pre-game room ---------------------------------------------------------------------

class PreGameRoom : public NetLobbyModes
{
protected:
    // The session is in a room of two on kBattle with `players` (name, side) and plays as
    // player `local` on side `localSide`.
    // The server seats the player only on a fighting side: a side beyond them stands as the
    // player's own set-up gave it (a watcher's neutral side, or worse).
    void Room(std::vector<TPlayerSlot> players, uint32_t local = 0, uint32_t localSide = 0)
    {
        // The messages come in the order of a real join: the game first, then the player's own
        // place, then everybody in the room. The entry's checksum can be 0, because only the
        // selection screen compares it.
        auto joined = std::make_unique<TNM_JoinedToGame>();
        joined->game = Game(2, "Dawn", kBattle, 0);
        m_session.DispatchMsg(std::move(joined));
        auto place = std::make_unique<TNM_SetPlayerGameData>();
        place->first = local;
        // A side of 2 or 7 is sent as 1, since the server seats nobody beyond the two fighting
        // sides. The real value goes into the settings below, after the dispatch, so that the
        // placement cannot overwrite it.
        place->second = std::min(localSide, 1u);
        m_session.DispatchMsg(std::move(place));
        m_settings.localSide = static_cast<int32_t>(localSide);
        Players(std::move(players));
    }
    // Carries the whole list, not a change to it. Sending two players after one is how the second
    // is made to arrive.
    void Players(std::vector<TPlayerSlot> players)
    {
        auto list = std::make_unique<TNM_NotifPlayersGameData>();
        list->players = std::move(players);
        m_session.DispatchMsg(std::move(list));
    }
    // Game type 1 runs the room as the game's creator, type 2 as a player who joined.
    CModePreGameRoom& Open(int32_t gameType)
    {
        Start(MODE_PREGAME_ROOM, gameType);
        return static_cast<CModePreGameRoom&>(*m_manager->CurrentMode());
    }
    // An item that is not on the screen counts as hidden. The cases that expect true are what
    // prove that the item names exist.
    bool Shown(CModePreGameRoom& mode, const char* item)
    {
        CItfElem* elem = mode.Screen().FindElem(item);
        return elem && elem->IsVisible();
    }
    TItfMsgData Ask(const char* dataId)
    {
        TItfMsgData data = MakeItfDataRequest(FindDataId(dataId));
        SendNodeMessage(ModeId(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &data);
        // The mode writes its answer into the same struct before SendNodeMessage returns. A
        // non-fatal check is used because ASSERT macros only work in functions that return void.
        EXPECT_TRUE(data.data.answered) << dataId;
        return data;
    }
};

// Side first, then name. The position in the list is the player's number: a ping for player 1
// belongs to Brigitte's line.
const std::vector<TPlayerSlot> kTwoPlayers = {{0, "Anselm"}, {1, "Brigitte"}};

TEST_F(PreGameRoom, OnlyTheCreatorOfAFullRoomSeesTheStartAndOnlyTheCreatorTheDelay)
{
    struct TCase
    {
        int32_t gameType;
        size_t players;
        bool start, delay;
    };
    const TCase cases[] = {
        {1, 2, true, true},
        {1, 1, false, true},
        {2, 2, false, false},
        {2, 1, false, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "game type " << c.gameType << ", players " << c.players);
        Room({kTwoPlayers.begin(), kTwoPlayers.begin() + static_cast<std::ptrdiff_t>(c.players)});
        CModePreGameRoom& mode = Open(c.gameType);
        Frame(10);
        EXPECT_EQ(Shown(mode, CModePreGameRoom::kStartButton), c.start);
        for (const char* item : CModePreGameRoom::kDelayItems)
            EXPECT_EQ(Shown(mode, item), c.delay) << item;
        // The second player comes in.
        Players(kTwoPlayers);
        Frame(10);
        // The room is full in all four cases by now, so only the game type decides. The second
        // case is the one that changes: its button was hidden with one player and appears with
        // two.
        EXPECT_EQ(Shown(mode, CModePreGameRoom::kStartButton), c.gameType == 1);
        for (const char* item : CModePreGameRoom::kDelayItems)
            EXPECT_EQ(Shown(mode, item), c.delay) << item;
        m_manager.reset();
    }
}

TEST_F(PreGameRoom, DelaysOutsideOneToSevenStayOnScreenButNeverReachTheSession)
{
    Room(kTwoPlayers);
    CModePreGameRoom& mode = Open(1);
    EXPECT_EQ(mode.OrderDelay(), 4);
    EXPECT_EQ(Ask("DELAY").data.value.i, 4);
    struct TCase
    {
        int32_t value;
        int32_t session;
    };
    // Each row builds on the one before. After 6, the values 0 and 8 leave the session at 6; 1 and
    // 7 are the ends of the range and are taken; the last 8 leaves it at 7 while the screen shows
    // 8.
    const TCase cases[] = {{6, 6}, {0, 6}, {8, 6}, {1, 1}, {7, 7}, {8, 7}};
    for (const TCase& c : cases)
    {
        CommandValue("SET_MULTIPLAYER_DELAY", c.value);
        EXPECT_EQ(mode.OrderDelay(), c.value);
        EXPECT_EQ(Ask("DELAY").data.value.i, c.value);
        EXPECT_EQ(m_session.OrderDelay(), c.session) << "after " << c.value;
    }
    // The start carries the last delay the session took, once.
    Frame(10);
    Command("CONTINUE");
    // The first press has moved the room to ROOM_START_SENT, so a second one must not send another
    // start.
    Command("CONTINUE");
    EXPECT_EQ(m_sent.startDelays, std::vector<uint32_t>{7});
    EXPECT_EQ(mode.RoomState(), CModePreGameRoom::ROOM_START_SENT);
}

TEST_F(PreGameRoom, TheStartWaitsForAFullRoomAndIsTheCreatorsAlone)
{
    Room({kTwoPlayers[0]});
    Open(1);
    Command("CONTINUE");
    EXPECT_TRUE(m_sent.startDelays.empty());
    m_manager.reset();

    Room(kTwoPlayers);
    Open(2);
    Command("CONTINUE");
    EXPECT_TRUE(m_sent.startDelays.empty());
}

TEST_F(PreGameRoom, SwappingSidesAsksForTheOtherSideOrMinusOne)
{
    struct TCase
    {
        uint32_t localSide;
        uint32_t asked;
    };
    // The sides 0 and 1 swap. Any other side has no opposite, so GetOtherSide gives -1, which
    // reads 0xFFFFFFFF in the unsigned field of the message.
    const TCase cases[] = {{0, 1}, {1, 0}, {2, 0xFFFFFFFFu}, {7, 0xFFFFFFFFu}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.localSide);
        m_sent = {};
        Room(kTwoPlayers, 1, c.localSide);
        Open(2);
        Command("TOGGLE_FACTION");
        // Fatal, because the lines below read the first element.
        ASSERT_EQ(m_sent.sides.size(), 1u);
        EXPECT_EQ(m_sent.sides[0].first, 1u);
        EXPECT_EQ(m_sent.sides[0].second, c.asked);
        m_manager.reset();
    }
}

TEST_F(PreGameRoom, PlayerLinesShowNameSideAndARightAlignedPing)
{
    // A list with a side nobody plays is refused whole by the session: the room shows the list
    // before it.
    Room({{0, "Anselm"}, {1, "Brigitte"}});
    // Brigitte's line must still say side 1 afterwards. If the session had taken only the valid
    // half of this list, or side 5 itself, the line checks below would fail.
    Players({{0, "Anselm"}, {5, "Brigitte"}});
    auto ping = std::make_unique<TNM_NotifyPing>();
    ping->first = 1;
    ping->second = 143;
    m_session.DispatchMsg(std::move(ping));
    CModePreGameRoom& mode = Open(1);
    ASSERT_EQ(mode.LineCount(), 2u);
    EXPECT_EQ(mode.PlayerText(0)->Text(), CModePreGameRoom::PlayerLineText("Anselm", 0));
    EXPECT_NE(mode.PlayerText(0)->Text().find(SideDisplayName(0)), std::string::npos);
    EXPECT_EQ(mode.PlayerText(1)->Text(), CModePreGameRoom::PlayerLineText("Brigitte", 1));

    Frame(10);
    // The first frame pings the server, once.
    EXPECT_EQ(m_sent.Count(NETMSG_PING), 1u);
    for (size_t i = 0; i < 2; ++i)
    {
        const CV2D_Text& label = *mode.PingText(i);
        EXPECT_EQ(label.Text(), i == 0 ? "0 ms" : "143 ms");
        // The texts differ in width, so their left edges differ too. What stays fixed is the right
        // edge: position plus width gives kPingRight for "0 ms" as for "143 ms".
        EXPECT_EQ(label.Position().x + label.Bounds().w, CModePreGameRoom::kPingRight);
        EXPECT_EQ(label.Position().y, 325 + 20 * static_cast<int32_t>(i));
    }
    // A later ping shows once the refresh time has come.
    auto later = std::make_unique<TNM_NotifyPing>();
    later->first = 0;
    later->second = 57;
    m_session.DispatchMsg(std::move(later));
    Frame(500);
    // 510 ms of frames have passed and the old text still stands. The next frame brings the total
    // to 1110 ms, which is past the refresh time.
    EXPECT_EQ(mode.PingText(0)->Text(), "0 ms");
    Frame(600);
    EXPECT_EQ(mode.PingText(0)->Text(), "57 ms");
    EXPECT_EQ(m_sent.Count(NETMSG_PING), 1u);
}

TEST_F(PreGameRoom, AnswersTheGameTheBattleThePingAndThePlayersLeft)
{
    // Differs on purpose from the "Dawn" that Room gives the session, so the answer shows that the
    // game name is taken from the set-up.
    std::snprintf(m_setup.net.gameName, sizeof m_setup.net.gameName, "%s", "Dawn over Valmont");
    Room({kTwoPlayers[0]});
    auto ping = std::make_unique<TNM_NotifyPing>();
    ping->second = 88;
    m_session.DispatchMsg(std::move(ping));
    Open(1);
    EXPECT_STREQ(Ask("GAME_NAME").data.value.text, "Dawn over Valmont");
    // The set-up still says ANYBATTLE, so this name can only come from the game the session
    // joined.
    EXPECT_STREQ(Ask("BATTLE_FILE").data.value.text, kBattle);
    EXPECT_FLOAT_EQ(Ask("PING").data.value.f, 88.0f);
    // Two places less one player leaves 1. With the second list it becomes 0.
    EXPECT_EQ(Ask("PLAYERS_LEFT").data.value.i, 1);
    Players(kTwoPlayers);
    EXPECT_EQ(Ask("PLAYERS_LEFT").data.value.i, 0);
}

TEST_F(PreGameRoom, TheGameStartLeadsToTheBriefingWithTheSessionsStartTimer)
{
    Room(kTwoPlayers);
    Open(2);
    // Gives the session its present time in seconds before the start is reported, because the
    // timer counts from there: 5 at time 10, 5 - 1.5 = 3.5 at 11.5, and at 20 it stops at 0
    // instead of going to -5.
    m_session.Update(10.0f);
    // The event bypasses the session, so it is the mode that has to set the session's start timer
    // going.
    Event(MSG_NEV_GAME_STARTED);
    EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLEINTRO);
    EXPECT_FLOAT_EQ(m_session.StartTimer(), 5.0f);
    m_session.Update(11.5f);
    EXPECT_FLOAT_EQ(m_session.StartTimer(), 3.5f);
    m_session.Update(20.0f);
    EXPECT_FLOAT_EQ(m_session.StartTimer(), 0.0f);
}

TEST_F(PreGameRoom, ALostConnectionOrAnEndedGameLeavesAWindowBackToTheMainMenu)
{
    struct TCase
    {
        int32_t event;
        int32_t state;
        const char* window;
    };
    const TCase cases[] = {
        {MSG_NEV_CONNECTION_LOST, CModePreGameRoom::ROOM_CONNECTION_LOST, "MSGWIN_CONNECTION_LOST"},
        {MSG_NEV_GAME_TERMINATED, CModePreGameRoom::ROOM_GAME_TERMINATED, "MSGWIN_GAME_TERMINATED"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.window);
        Room(kTwoPlayers);
        CModePreGameRoom& mode = Open(1);
        Frame(10);
        Event(c.event);
        EXPECT_EQ(mode.RoomState(), c.state);
        ExpectWindow(c.window);
        Frame(10);
        // The room is full and this player created it, so only the room's state can hide the
        // button. The same state makes CONTINUE send nothing.
        EXPECT_FALSE(Shown(mode, CModePreGameRoom::kStartButton));
        Command("CONTINUE");
        EXPECT_TRUE(m_sent.startDelays.empty());
        Command("OK");
        EXPECT_EQ(m_manager->NextModeId(), MODE_MAIN_MENU);
        m_manager.reset();
    }
}

TEST_F(PreGameRoom, BackLeavesForTheBattleSelection)
{
    Room(kTwoPlayers);
    Open(2);
    Command("BACK");
    EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLESELECTION);
}

TEST(NetSessionRoom, TheJoinedGameGivesTheRoomItsBattleAndPlaces)
{
    TNetSettings settings;
    CNetSession session(settings, nullptr);
    auto joined = std::make_unique<TNM_JoinedToGame>();
    joined->game = Game(6, "Dusk", "02_TheCrossroads.bat", 0);
    // Replaces the 2 that Game fills in, so the 3 places found below can only come from the joined
    // entry.
    joined->game.c = 3;
    session.DispatchMsg(std::move(joined));
    EXPECT_TRUE(session.InRoom());
    EXPECT_EQ(session.RoomName(), "Dusk");
    EXPECT_EQ(session.BattleFile(), "02_TheCrossroads.bat");
    EXPECT_EQ(session.PlayersNeeded(), 3);
    // No player list has come in yet: the room already counts one player from joining alone.
    EXPECT_EQ(session.PlayerCount(), 1);
}
// ---- both screens against the game server's own logic -------------------------------------

// Carries bytes between the sessions and the server in memory. What either side sends waits in a
// queue until Pump delivers it, so neither side is called back while it is still sending.
class CLoopbackNet final : public CServerLink
{
public:
    class CClientTransport final : public CNetTransport
    {
    public:
        CClientTransport(CLoopbackNet& net, uint32_t client) : m_net(net), m_client(client) {}
        void Send(const TNetMsg& msg) override
        {
            CByteBuffer out;
            // A message that cannot be written as a frame fails the test and is not queued.
            ASSERT_TRUE(WriteNetFrame(msg, out));
            m_net.m_toServer.push_back({m_client, std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition())});
        }
        bool Broken() const override { return false; }

    private:
        CLoopbackNet& m_net;
        uint32_t m_client;
    };

    // The bytes are copied, because they are delivered only at the next Pump, long after the
    // server's call has returned.
    void Send(uint32_t client, const uint8_t* bytes, size_t n) override
    {
        m_toClients.push_back({client, std::vector<uint8_t>(bytes, bytes + n)});
    }
    // Only notes the request. Messages for the client are still delivered, and the test checks at
    // its end that nobody was closed.
    void Close(uint32_t client) override { closed.push_back(client); }

    // Delivers everything queued, and what that delivery queues, until nothing is left.
    void Pump(CGameServer& server, const std::map<uint32_t, CNetSession*>& sessions)
    {
        // The outer loop is needed because a session may answer what it receives, which fills the
        // server's queue again after the inner loop has emptied it.
        while (!m_toServer.empty() || !m_toClients.empty())
        {
            while (!m_toServer.empty())
            {
                const TBytes next = std::move(m_toServer.front());
                // Removed before it is delivered, so whatever the receiver sends in turn queues up
                // behind the messages already waiting.
                m_toServer.pop_front();
                // The time is 0, as it was at Connect: for the server no time passes during the
                // test.
                server.Receive(next.client, next.bytes.data(), next.bytes.size(), 0.0);
            }
            while (!m_toClients.empty())
            {
                const TBytes next = std::move(m_toClients.front());
                m_toClients.pop_front();
                // `at` throws for a client the map does not know, so a message to a wrong id ends
                // the test instead of getting lost.
                sessions.at(next.client)->OnBytesReceived(next.bytes.data(), next.bytes.size());
            }
        }
    }

    std::vector<uint32_t> closed;

private:
    struct TBytes
    {
        // The sender in m_toServer, the receiver in m_toClients.
        uint32_t client;
        std::vector<uint8_t> bytes;
    };
    std::deque<TBytes> m_toServer, m_toClients;
};

class LobbyThroughTheServer : public NetLobbyModes
{
protected:
    LobbyThroughTheServer()
    {
        for (CNetSession* session : {&m_creator, &m_joiner})
            session->SetConnected(true);
    }
    void Pump() { m_net.Pump(m_server, {{m_creatorId, &m_creator}, {m_joinerId, &m_joiner}}); }
    void Login(CNetSession& session, const char* nick, uint32_t side)
    {
        auto data = std::make_unique<TNM_NotifPlayerData>();
        data->userName = nick;
        data->nick = nick;
        // The same version text that m_server is built with.
        data->version = "1.1";
        data->side = side;
        session.SendMsg(std::move(data));
        Pump();
    }
    // The mode manager runs `mode` as `gameType` on `session`.
    void Run(int32_t mode, int32_t gameType, CNetSession& session)
    {
        // The old mode goes while g_pNetSession still names its session. The new session is set
        // before Start, because a mode may use it as soon as it starts; the selection sends its
        // request there.
        m_manager.reset();
        g_pNetSession = &session;
        Start(mode, gameType);
    }

    // First of these members because the server and both transports keep a reference to it, and so
    // last to be destroyed.
    CLoopbackNet m_net;
    std::vector<std::string> m_log;
    CGameServer m_server{m_net, "1.1", [this](const std::string& line) { m_log.push_back(line); }};
    // The order matters here as well: Connect needs m_server to exist, and the transports below
    // need the ids it returns.
    uint32_t m_creatorId = m_server.Connect(0.0);
    uint32_t m_joinerId = m_server.Connect(0.0);
    TNetSettings m_creatorSettings, m_joinerSettings;
    CNetSession m_creator{m_creatorSettings, std::make_unique<CLoopbackNet::CClientTransport>(m_net, m_creatorId)};
    CNetSession m_joiner{m_joinerSettings, std::make_unique<CLoopbackNet::CClientTransport>(m_net, m_joinerId)};
};

TEST_F(LobbyThroughTheServer, AJoinerFindsJoinsAndIsStartedByTheCreator)
{
    Login(m_creator, "Anselm", 0);
    // Both ask for side 0. The server gives the second player the side that is left, which is why
    // Brigitte's line shows side 1 further down.
    Login(m_joiner, "Brigitte", 0);
    m_creator.SendCreateGame("Dawn", kBattle, "", 2, BattleFileChecksum(kBattle));
    Pump();
    // The creator is in its room as a joiner would be.
    EXPECT_TRUE(m_creator.InRoom());
    EXPECT_EQ(m_creator.BattleFile(), kBattle);
    EXPECT_EQ(m_creator.PlayersNeeded(), 2);
    EXPECT_EQ(m_creator.PlayerCount(), 1);

    // The joiner's selection lists the game and joins it.
    Run(MODE_GAME_SELECTION, 2, m_joiner);
    auto& selection = static_cast<CModeGameSelection&>(*m_manager->CurrentMode());
    Pump();
    ASSERT_EQ(selection.Games().size(), 1u);
    EXPECT_EQ(selection.Games()[0].creator, "Anselm");
    CommandValue("LISTITEM_CLICK", 0);
    Command("CONTINUE");
    // Takes the join request to the server and its answer back, which makes the selection ask for
    // the room. The frame after it carries the change out.
    Pump();
    EXPECT_EQ(m_manager->NextModeId(), MODE_PREGAME_ROOM);
    Frame(10);
    ASSERT_EQ(m_manager->CurrentModeId(), MODE_PREGAME_ROOM);
    auto& joinerRoom = static_cast<CModePreGameRoom&>(*m_manager->CurrentMode());
    ASSERT_EQ(joinerRoom.LineCount(), 2u);
    EXPECT_EQ(joinerRoom.PlayerText(1)->Text(), CModePreGameRoom::PlayerLineText("Brigitte", 1));
    EXPECT_STREQ(m_setup.net.gameName, "Dawn");
    EXPECT_EQ(m_joiner.BattleFile(), kBattle);

    // The creator's room: full, so its start button shows; a side swap goes round the server.
    Run(MODE_PREGAME_ROOM, 1, m_creator);
    // There is one manager for both players, so the joiner's room is gone and `joinerRoom` with
    // it. From here on the joiner is followed through its session alone.
    auto& creatorRoom = static_cast<CModePreGameRoom&>(*m_manager->CurrentMode());
    Frame(10);
    Pump();
    EXPECT_TRUE(creatorRoom.AllPlayersIn());
    EXPECT_TRUE(creatorRoom.Screen().FindElem(CModePreGameRoom::kStartButton)->IsVisible());
    Command("TOGGLE_FACTION");
    Pump();
    // One swap moves both players: the creator goes from 0 to 1 and the server puts the joiner on
    // the side that came free.
    EXPECT_EQ(m_creator.LocalSide(), 1);
    EXPECT_EQ(m_joiner.LocalSide(), 0);
    EXPECT_EQ(creatorRoom.PlayerText(0)->Text(), CModePreGameRoom::PlayerLineText("Anselm", 1));
    CommandValue("SET_MULTIPLAYER_DELAY", 5);
    Command("CONTINUE");
    Pump();
    EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLEINTRO);
    EXPECT_TRUE(m_joiner.GameRunning());
    // The creator's delay of 5 reached the joiner through the server along with the start; nothing
    // on the joiner's side set it.
    EXPECT_EQ(m_joiner.OrderDelay(), 5);
    EXPECT_TRUE(m_net.closed.empty());
}

} // namespace
