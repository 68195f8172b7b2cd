// The battle selection mode on the run folder's screen file, driven by the commands its widgets
// send: the five columns and their favourite pictures, sorting, marking a favourite and the file
// written when the mode ends, the options in the set-up and the widgets' data answers, the blocks
// of each game type, CONTINUE without a battle, the local start, the creator's request and the
// joiner's way to the games list over a session that records what it sends, and the error
// windows (a lost connection behind one leaves it).
#include "Base/Checksum.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Graphics/Visual2D.h"
#include "Interface/IE_List.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "ItfStage.h"
#include "Modes/Favourites.h"
#include "Modes/ModeBattleSelection.h"
#include "Modes/ModeManager.h"
#include "Net/NetMsg.h"
#include "Net/NetSession.h"
#include "TestSupport.h"

#include "../Net/CallbackTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The cases expect this battle in the list without writing it themselves, unlike Zulu_Valley.BAT,
// which SetUp creates.
constexpr const char* kShipped = "01_FirstLight.BAT";

// What the session sent: the ids, and the create request's fields.
struct TSent
{
    // In the order of sending. The cases compare the whole vector, so an additional or reordered
    // message fails them.
    std::vector<uint32_t> ids;
    TNM_CreateGame create;
};

// Keeps what the session sent in `sent`.
void Record(TSent& sent, const TNetMsg& msg)
{
    // Each message leaves its id, but only a create request leaves fields too. They are copied one
    // by one, so a field not named here keeps its default in `sent`, and a second create request
    // overwrites the first.
    sent.ids.push_back(msg.id);
    if (const auto* create = dynamic_cast<const TNM_CreateGame*>(&msg))
    {
        sent.create.name = create->name;
        sent.create.battle = create->battle;
        sent.create.shortText = create->shortText;
        sent.create.setting1 = create->setting1;
        sent.create.setting2 = create->setting2;
    }
}

std::string Translated(const char* key)
{
    // A std::string must not be built from a null pointer, so a key without a text gives an empty
    // string.
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : "";
}

// Each case works in its own temporary folder, with its own set-up. It starts the mode through
// Start, plays widget commands and net events to the mode's node, and reads the result from the
// lists, the message panel, the manager's next mode or the recorded messages. StartModes has to
// come before the helpers that use Mode(), as they reach the mode through m_manager.
class BattleSelection : public CItfStageTest
{
protected:
    void SetUp() override
    {
        SetUpStage();
        // A fatal failure inside SetUpStage returns only from that function, so it has to be asked
        // for here before going on.
        ASSERT_FALSE(HasFatalFailure());
        // What the mode stores through the global lands in this case's own m_setup, where the
        // checks read it.
        g_pSetup = &m_setup;
        // Written before a case starts the mode. The size, author, online flag and intro text are
        // the values the cases look for later.
        m_folder.Write("DATA/WORLD/Zulu_Valley.BAT",
                       "[\r\n    .NAME \"Zulu\"\r\n    .SIZE 4\r\n    .ONLINE FALSE\r\n    .AUTHOR \"Ines\"\r\n    "
                       ".INTRO_TEXT \"Night in the valley.\"\r\n]\r\n");
    }
    void TearDown() override
    {
        // The modes go first, while the session, the stage and the set-up still exist. The global
        // is cleared last, since m_setup dies with the fixture and the pointer would dangle.
        m_manager.reset();
        m_session.reset();
        TearDownStage();
        g_pSetup = nullptr;
    }

    // Game type 0 is the single player, 1 the creator of a net game and 2 the joiner. The cast is
    // unchecked, so the battle selection has to be the current mode after StartModes.
    CModeBattleSelection& Start(int32_t gameType)
    {
        return *static_cast<CModeBattleSelection*>(StartModes(MODE_BATTLESELECTION, gameType).CurrentMode());
    }
    // Valid only while the battle selection is the current mode. Once a frame has carried out a
    // mode change, ask the manager for its mode id instead.
    CModeBattleSelection& Mode() const { return *static_cast<CModeBattleSelection*>(m_manager->CurrentMode()); }
    // The message carries a pointer to the caller's local data, so the mode has to handle it
    // before this call returns.
    void Send(TItfMsgData& data) { SendNodeMessage(Mode().Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data); }
    void Command(const char* name)
    {
        TItfMsgData data = MakeItfValue(FindItfCommand(name), -1);
        // 1 is what a pressed button reports. A button being turned off reports 0, which is sent
        // with Value.
        data.data.value.i = 1;
        Send(data);
    }
    void Value(const char* name, int32_t value)
    {
        TItfMsgData data = MakeItfValue(FindItfCommand(name), -1);
        data.data.value.i = value;
        Send(data);
    }
    void Text(const char* name, const char* text)
    {
        TItfMsgData data = MakeItfValue(FindItfCommand(name), -1);
        data.data.value.text = text;
        Send(data);
    }
    // The column is given as the list's id and the row as the message's own value, not as the
    // nested data value that the other helpers fill.
    void Click(int32_t row, int32_t listId, bool twice = false)
    {
        TItfMsgData data;
        data.command = twice ? ITFCMD_LISTITEM_DOUBLECLICK : ITFCMD_LISTITEM_CLICK;
        data.value = row;
        data.listId = listId;
        Send(data);
    }
    // The answer to a widget's data request, or -1 when none came.
    int32_t Answer(const char* dataId)
    {
        TItfMsgData data = MakeItfDataRequest(FindDataId(dataId));
        // The mode writes its reply into the same structure, so `data` is both question and
        // answer. The -1 below keeps "not answered" apart from an answered 0.
        SendNodeMessage(Mode().Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &data);
        return data.data.answered ? data.data.value.i : -1;
    }
    // Plays a session event straight to the mode: the event is the message's kind and there is no
    // data. No transport takes part, so a case can raise an event without a session.
    void Net(int32_t kind) { SendNodeMessage(Mode().Id(), MSGSC_DEFAULT, kind, -1, nullptr); }
    // The row of a battle file, or -1.
    int32_t RowOf(const std::string& file) const
    {
        // The comparison is exact, including upper and lower case. A row found here holds only
        // until the next sort.
        for (int32_t row = 0; row < Mode().Battles().Count(); ++row)
            if (Mode().Battles().Entry(row).fileName == file)
                return row;
        return -1;
    }
    std::string Cell(int32_t column, int32_t row) const
    {
        const CV2D_Text* text = Mode().ColumnList(column)->Row(row).text;
        return text ? text->Text() : std::string("<none>");
    }
    int32_t Picture(int32_t row) const { return Mode().ColumnList(BATTLECOL_FAVOURITE)->Row(row).imageIndex; }
    std::string PanelLine() const { return m_panel.Line(0) ? m_panel.Line(0)->Text() : ""; }
    // A session over the recording transport, the current one from now on.
    CNetSession& MakeSession()
    {
        // The recorder writes to m_sent through `this`. m_sent is declared before m_session and so
        // outlives it, even if the session still sends while it is destroyed.
        m_session = std::make_unique<CNetSession>(
            m_settings, std::make_unique<CCallbackTransport>([this](const TNetMsg& msg) { Record(m_sent, msg); }));
        // The listener is the current mode's node, so Start has to come before MakeSession.
        m_session->SetListener(Mode().Id());
        return *m_session;
    }

    // The order of these two matters: the folder must exist before it becomes the working folder,
    // and members are destroyed in reverse, so the working folder is given back before the folder
    // goes.
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
    TNetSettings m_settings;
    TSent m_sent;
    std::unique_ptr<CNetSession> m_session;
};

TEST_F(BattleSelection, ColumnsShowTheEntriesAndTheFavouritePictures)
{
    // Written before Start so that the mode finds it. The name is in lower case on purpose, while
    // the battle file's is not.
    ASSERT_EQ(WriteFavouritesFile({"zulu_valley.bat"}), 0);
    Start(2);
    const int32_t shipped = RowOf(kShipped), zulu = RowOf("Zulu_Valley.BAT");
    // For the joiner, rows 0 and 1 are the two any-battle entries, so a real battle starts at row
    // 2. A battle that was not found, with row -1, fails here as well.
    ASSERT_GE(shipped, 2);
    ASSERT_GE(zulu, 2);
    EXPECT_EQ(Cell(BATTLECOL_NAME, 0), "Any battle");
    EXPECT_EQ(Cell(BATTLECOL_NAME, 1), "Any battle without password");
    EXPECT_EQ(Cell(BATTLECOL_SIZE, 0), "");
    EXPECT_EQ(Cell(BATTLECOL_AUTHOR, 1), "");
    EXPECT_EQ(Picture(0), CModeBattleSelection::kImageNone);
    EXPECT_EQ(Picture(1), CModeBattleSelection::kImageNone);
    EXPECT_EQ(Cell(BATTLECOL_NAME, shipped), "01_FirstLight");
    EXPECT_EQ(Cell(BATTLECOL_ONLINE, shipped), "X");
    EXPECT_EQ(Cell(BATTLECOL_AUTHOR, shipped), "Quenvar");
    EXPECT_EQ(Picture(shipped), CModeBattleSelection::kImageUnmarked);
    EXPECT_EQ(Cell(BATTLECOL_NAME, zulu), "Zulu_Valley");
    EXPECT_EQ(Cell(BATTLECOL_SIZE, zulu), "4");
    EXPECT_EQ(Cell(BATTLECOL_ONLINE, zulu), Translated("BLANK"));
    EXPECT_EQ(Picture(zulu), CModeBattleSelection::kImageMarked) << "marked by a name in another case";
}

TEST_F(BattleSelection, SortingMovesEveryColumnsRowsWithTheirBattle)
{
    ASSERT_EQ(WriteFavouritesFile({"Zulu_Valley.BAT"}), 0);
    CModeBattleSelection& mode = Start(2);
    // SORT_NAME comes twice to cover the command on a column that is already the sorted one.
    // SORT_FAVOURITE comes last because the checks after the loop depend on it.
    for (const char* sort : {"SORT_NAME", "SORT_NAME", "SORT_AUTHOR", "SORT_FAVOURITE"})
    {
        SCOPED_TRACE(sort);
        Command(sort);
        EXPECT_EQ(Cell(BATTLECOL_NAME, 0), "Any battle");
        for (int32_t row = mode.Battles().FirstRealIndex(); row < mode.Battles().Count(); ++row)
        {
            // Each column is a list of its own. Comparing its cells with the entry at the same row
            // shows up a column whose rows did not move along with the battles.
            const TBattleEntry& entry = mode.Battles().Entry(row);
            EXPECT_EQ(Cell(BATTLECOL_NAME, row), entry.shownName);
            EXPECT_EQ(Cell(BATTLECOL_AUTHOR, row), entry.author);
            EXPECT_EQ(Cell(BATTLECOL_SIZE, row), entry.sizeText);
            EXPECT_EQ(Picture(row), mode.Battles().IsMarked(row) ? 1 : 0);
        }
    }
    // Row 2 is the first one below the two any-battle entries, which sorting leaves on top.
    EXPECT_EQ(mode.Battles().Entry(2).fileName, "Zulu_Valley.BAT") << "favourites first";
    EXPECT_EQ(mode.Battles().SortColumn(), BATTLECOL_FAVOURITE);
}

TEST_F(BattleSelection, ClickInTheFavouriteColumnTogglesTheMarkWrittenWhenTheModeEnds)
{
    Start(2);
    const int32_t zulu = RowOf("Zulu_Valley.BAT"), shipped = RowOf(kShipped);
    ASSERT_GE(zulu, 2);
    ASSERT_GE(shipped, 2);
    Click(zulu, BATTLECOL_FAVOURITE);
    EXPECT_EQ(Picture(zulu), CModeBattleSelection::kImageMarked);
    // Two clicks set the mark and take it away again, so this battle must also be missing from the
    // file at the end.
    Click(shipped, BATTLECOL_FAVOURITE);
    Click(shipped, BATTLECOL_FAVOURITE);
    EXPECT_EQ(Picture(shipped), CModeBattleSelection::kImageUnmarked);
    Click(0, BATTLECOL_FAVOURITE);
    EXPECT_EQ(Picture(0), CModeBattleSelection::kImageNone) << "any battle takes no mark";
    Click(shipped, BATTLECOL_NAME);
    EXPECT_EQ(Picture(shipped), CModeBattleSelection::kImageUnmarked) << "only the favourite column marks";
    // The command only asks for the change of mode. The frame after it carries the change out, and
    // the file is read only then.
    Command("BACK");
    Frame(10);
    ASSERT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
    EXPECT_EQ(ReadFavouritesFile(), (std::vector<std::string>{"Zulu_Valley.BAT"}))
        << "the joining screen's any-battle entries are never written";
}

TEST_F(BattleSelection, ModeLeftBeforeItsListWasBuiltKeepsTheFavouritesFile)
{
    ASSERT_EQ(WriteFavouritesFile({"Zulu_Valley.BAT"}), 0);
    // The manager is made by hand, not by StartModes, so that Exit can be called on a mode that
    // never built its list. Writing the marks of that empty list would wipe the file.
    m_manager = std::make_unique<CModeManager>(m_clock);
    {
        CModeBattleSelection unbuilt(*m_manager);
        unbuilt.Exit();
    }
    EXPECT_EQ(ReadFavouritesFile(), (std::vector<std::string>{"Zulu_Valley.BAT"}));
}

TEST_F(BattleSelection, ContinueWithoutABattleAsksForOne)
{
    CModeBattleSelection& mode = Start(0);
    Command("CONTINUE");
    EXPECT_TRUE(m_panel.IsOpen());
    EXPECT_EQ(PanelLine(), Translated("MSGWIN_SELECT_BATTLE"));
    // MODE_NONE as the next mode means that no change has been asked for.
    EXPECT_EQ(m_manager->NextModeId(), MODE_NONE);
    EXPECT_EQ(mode.State(), BATTLESEL_IDLE);
    Command("OK");
    EXPECT_FALSE(m_panel.IsOpen());
    EXPECT_EQ(m_manager->NextModeId(), MODE_NONE) << "OK outside an error only closes the window";
}

TEST_F(BattleSelection, SinglePlayerContinueTakesTheBattleToTheBriefing)
{
    Start(0);
    Click(RowOf("Zulu_Valley.BAT"), BATTLECOL_NAME);
    Command("CONTINUE");
    EXPECT_STREQ(m_setup.dev.battleFile, "Zulu_Valley.BAT");
    // No frame has run yet, so the briefing is only the mode asked for and the battle selection is
    // still the current one.
    EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLEINTRO);
}

TEST_F(BattleSelection, DoubleClickStartsAtOnce)
{
    Start(0);
    // The double click does the work of both the selecting click and CONTINUE, here from the
    // author column.
    Click(RowOf(kShipped), BATTLECOL_AUTHOR, true);
    EXPECT_STREQ(m_setup.dev.battleFile, kShipped);
    EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLEINTRO);
}

TEST_F(BattleSelection, CreatorAsksForTheGameOnceConnected)
{
    struct TCase
    {
        // The last case types a password and then empties the field, which must send no password
        // rather than the earlier one.
        std::vector<const char*> passwords; // typed in turn
        const char* shortText;
    };
    const TCase cases[] = {
        {{}, ""},
        {{"Secret"}, "Secret"},
        {{"Secret", ""}, ""},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.shortText);
        // Record appends to the ids, so without a fresh TSent the second round would still hold
        // the first round's messages.
        m_sent = TSent{};
        CModeBattleSelection& mode = Start(1);
        Text("SET_GAME_NAME", "Evening match");
        for (const char* password : c.passwords)
            Text("SET_GAME_PASSWORD", password);
        Click(RowOf(kShipped), BATTLECOL_NAME);
        Command("CONTINUE");
        EXPECT_EQ(mode.State(), BATTLESEL_CONNECTING);
        EXPECT_EQ(PanelLine(), Translated("MSGWIN_CONNECTING_SEVER"));
        CNetSession& session = MakeSession();
        Net(MSG_NEV_CONNECTED);
        EXPECT_EQ(m_sent.ids, (std::vector<uint32_t>{NETMSG_CREATE_GAME, NETMSG_PING}));
        EXPECT_EQ(m_sent.create.name, "Evening match");
        EXPECT_EQ(m_sent.create.battle, kShipped);
        EXPECT_EQ(m_sent.create.shortText, c.shortText);
        EXPECT_EQ(m_sent.create.setting1, 1u) << "the game type";
        EXPECT_EQ(m_sent.create.setting2, BattleFileChecksum(kShipped));
        // Two checksums of 0 would pass the comparison above without telling anything, so 0 is
        // ruled out.
        EXPECT_NE(m_sent.create.setting2, 0u);
        EXPECT_TRUE(session.Connected());
        EXPECT_EQ(mode.State(), BATTLESEL_CREATING);
        EXPECT_EQ(PanelLine(), Translated("MSGWIN_CREATING_GAME"));
        Net(MSG_NEV_GAME_CREATED);
        EXPECT_EQ(m_manager->NextModeId(), MODE_PREGAME_ROOM);
        // The next round starts a new mode and session. They go in the same order as in TearDown.
        m_manager.reset();
        m_session.reset();
    }
}

TEST_F(BattleSelection, JoinerTakesTheChosenBattleToTheGamesList)
{
    Start(2);
    // Row 1 is the any-battle entry without password. It has no file of its own, so its key is
    // what reaches the set-up as the battle.
    Click(1, BATTLECOL_NAME);
    Command("CONTINUE");
    CNetSession& session = MakeSession();
    session.SendPing(); // one already on its way: no second
    // Forgets the ping just sent, so that the empty list checked below covers only what the
    // connected event causes.
    m_sent.ids.clear();
    Net(MSG_NEV_CONNECTED);
    EXPECT_STREQ(m_setup.dev.battleFile, kAnyBattleNoPasswordKey);
    EXPECT_EQ(m_manager->NextModeId(), MODE_GAME_SELECTION);
    EXPECT_TRUE(m_sent.ids.empty());
    EXPECT_TRUE(session.Connected());
}

TEST_F(BattleSelection, ErrorWindowStaysOverALostConnectionAndItsOkLeavesForTheMenu)
{
    CModeBattleSelection& mode = Start(1);
    Click(RowOf(kShipped), BATTLECOL_NAME);
    Command("CONTINUE");
    Net(MSG_NEV_SERVER_NOT_FOUND);
    EXPECT_EQ(mode.State(), BATTLESEL_ERROR);
    EXPECT_EQ(mode.ErrorKind(), 0);
    EXPECT_EQ(PanelLine(), Translated("MSGWIN_SERVER_NOT_FOUND"));
    // The second event changes the error kind from 0 to 1 but leaves the window's text alone.
    Net(MSG_NEV_CONNECTION_LOST);
    EXPECT_EQ(PanelLine(), Translated("MSGWIN_SERVER_NOT_FOUND")) << "the first window says why";
    EXPECT_EQ(mode.ErrorKind(), 1);
    Command("CONTINUE");
    EXPECT_EQ(m_manager->NextModeId(), MODE_NONE) << "no commands while the error is shown";
    Command("OK");
    EXPECT_EQ(m_manager->NextModeId(), MODE_MAIN_MENU);
}

TEST_F(BattleSelection, EachErrorEventShowsItsWindow)
{
    struct TCase
    {
        int32_t event;
        int32_t kind;
        const char* firstLine;
    };
    const TCase cases[] = {
        {MSG_NEV_CONNECTION_LOST, 1, "MSGWIN_CONNECTION_LOST"},
        {MSG_NEV_PLAYER_REJECTED, 2, "MSGWIN_CONNECTION_REJECTED_1"},
        {MSG_NEV_WRONG_VERSION, 3, "MSGWIN_WRONG_GAME_VERSION"},
        {MSG_NEV_DBSERVER_OFFLINE, 4, "MSGWIN_DBSERVER_OFFLINE"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.firstLine);
        // Each event needs a fresh mode, because one that already shows an error keeps its first
        // window.
        CModeBattleSelection& mode = Start(2);
        Net(c.event);
        EXPECT_EQ(mode.State(), BATTLESEL_ERROR);
        EXPECT_EQ(mode.ErrorKind(), c.kind);
        EXPECT_EQ(PanelLine(), Translated(c.firstLine));
        m_manager.reset();
    }
}

TEST_F(BattleSelection, OptionsGoToTheSetUpAndTheWidgetsReadThemBack)
{
    Start(0);
    struct TCase
    {
        const char* command;
        int32_t value;
        const char* dataId;
    };
    // The order matters for the three time options, as each one switches the time-zoom mode.
    // TIME_AUTO_25 comes last and leaves mode 2, while the manual level 9 and the fixed zoom 200
    // stay stored from the earlier choices.
    const TCase cases[] = {
        {"SET_PLAYERFACTION_AXIS", 1, "PLAYERFACTION_AXIS"}, {"SET_TIME_MANUAL_75", 1, "TIME_MANUAL_75"},
        {"SET_TIME_FIXED_200", 1, "TIME_FIXED_200"},         {"SET_TIME_AUTO_25", 1, "TIME_AUTO_25"},
        {"SET_DIFFICULTY_HARD", 1, "DIFFICULTY_HARD"},       {"SET_TIME_OUTS", 1, "TIME_OUTS"},
    };
    for (const TCase& c : cases)
    {
        Value(c.command, c.value);
        // Asked right after each command, since a later time option makes the earlier one answer
        // 0.
        EXPECT_EQ(Answer(c.dataId), 1) << c.command;
    }
    // A reference, not a copy, so the checks further down see what the later commands change.
    const CSetup::TProfile& p = m_setup.profile;
    EXPECT_EQ(p.localSide, 1);
    EXPECT_EQ(p.timeZoomMode, 2);
    EXPECT_EQ(p.autoTimeLevel, 0);
    EXPECT_EQ(p.manualTimeLevel, 9);
    EXPECT_EQ(p.fixedTimeZoom, 200.0f);
    EXPECT_EQ(p.difficulty, 2);
    EXPECT_EQ(p.timeoutsAllowed, 1);
    EXPECT_EQ(Answer("TIME_MANUAL_75"), 0) << "another time-zoom mode is chosen now";
    EXPECT_EQ(Answer("PLAYERFACTION_ALLIES"), 0);
    // The radio group turns the previous button off, which reports too: it changes nothing.
    Value("SET_PLAYERFACTION_ALLIES", 0);
    Value("SET_DIFFICULTY_EASY", 0);
    Value("SET_TIME_FIXED_25", 0);
    EXPECT_EQ(p.localSide, 1);
    EXPECT_EQ(p.difficulty, 2);
    EXPECT_EQ(p.timeZoomMode, 2);
    // Unlike the radio buttons above, these are switches: their 0 is a value to store, not a
    // report to ignore.
    for (const char* sw : {"SET_AFFECT_WEATHER", "SET_AFFECT_SUPPLIES", "SET_FOG_OF_WAR"})
        Value(sw, 0);
    EXPECT_EQ(p.affectWeather, 0);
    EXPECT_EQ(p.suppliesUsed, 0);
    EXPECT_EQ(p.enemyFog, 0);
    EXPECT_EQ(Answer("FOG_OF_WAR"), 0);
    Click(RowOf("Zulu_Valley.BAT"), BATTLECOL_NAME);
    // Answer returns only the number, so the request for a text is sent by hand.
    TItfMsgData intro = MakeItfDataRequest(FindDataId("BATTLE_INTRO_TEXT"));
    SendNodeMessage(Mode().Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &intro);
    ASSERT_TRUE(intro.data.answered);
    EXPECT_STREQ(intro.data.value.text, "Night in the valley.");
}

TEST_F(BattleSelection, EachGameTypeShowsItsOptionBlocks)
{
    struct TCase
    {
        int32_t gameType;
        // `password` also stands for the block with the game's name: both appear only for the
        // creator.
        bool difficulty, password, servers, unavailable;
    };
    const TCase cases[] = {
        {0, true, false, false, false},
        {1, false, true, true, false},
        {2, false, false, true, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.gameType);
        Start(c.gameType);
        CItfBlock* main = Mode().Screen().Get()->MainBlock();
        auto shown = [main](const char* name) { return main->FindBlock(MakeNameKey(name))->IsShown(); };
        EXPECT_EQ(shown("___DIFFICULTY_BLOCK"), c.difficulty);
        EXPECT_EQ(shown("___PASSWORD_BLOCK"), c.password);
        EXPECT_EQ(shown("___GAMENAME_BLOCK"), c.password);
        EXPECT_EQ(shown("___SERVERS_BLOCK"), c.servers);
        EXPECT_EQ(shown("___TIMEBLOCK_UNAVAILABLE"), c.unavailable);
        m_manager.reset();
    }
}

TEST(ScrollPulse, RampsUpAndDownCarryingLongSteps)
{
    // The value rises by 0.002 per ms to 0.5 at 250 ms, falls back to 0 at 500 ms and starts
    // again. A single step of 300 ms passes the peak by 50 ms and gives 0.5 - 0.1 = 0.4, falling.
    // Steps of 100 and 1000 ms make two full rounds and 100 ms, so 0.2, rising. Exactly at the
    // peak the pulse already counts as falling, and exactly at 0 as rising.
    struct TCase
    {
        std::vector<uint32_t> steps;
        float value;
        bool falling;
    };
    const TCase cases[] = {
        {{100}, 0.2f, false},      {{100, 150}, 0.5f, true}, {{300}, 0.4f, true},
        {{250, 250}, 0.0f, false}, {{600}, 0.2f, false},     {{100, 1000}, 0.2f, false},
    };
    for (const TCase& c : cases)
    {
        TScrollPulse pulse;
        for (uint32_t ms : c.steps)
            pulse.Advance(ms);
        EXPECT_NEAR(pulse.Value(), c.value, 1e-5f) << c.steps.size() << " steps, first " << c.steps.front();
        EXPECT_EQ(pulse.falling != 0, c.falling);
    }
}

TEST_F(BattleSelection, ScrollButtonsPulseOnlyWhileThereIsMoreToSee)
{
    CModeBattleSelection& mode = Start(0);
    // The list has not been scrolled, so its first row is in view. The frames let time pass, in
    // which a running pulse would have left 0.
    Frame(100);
    Frame(100);
    EXPECT_EQ(mode.Screen().FindElem("___SCROLLBAR_BUTTON_UP")->Fade(), 0.0f) << "nothing above the first row";
}
} // namespace
