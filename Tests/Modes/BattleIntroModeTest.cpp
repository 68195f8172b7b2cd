// The briefing mode on the run folder's screen file and a small loose battle: what Init reads
// and clamps, the data answers, the states of a local and a network game with their windows, the
// deployment a local confirm leaves in the set-up, the messages an online confirm sends, the
// changes the server sends back (stored only when sound), the ready handshake and the countdown.
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "ItfStage.h"
#include "Modes/ModeBattleIntro.h"
#include "Modes/ModeManager.h"
#include "Net/NetMsg.h"
#include "Net/NetSession.h"
#include "TestSupport.h"

#include "../Net/CallbackTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// SetUp writes kBattleText under this name in DATA/WORLD and puts the same name into the set-up,
// so the mode finds the file through m_setup.dev.battleFile.
constexpr const char* kBattle = "Briefing_Test.BAT";
// The number that stands for the scripts' "USA" in a deployment change. The send test spells it
// out as the third word, {3, 0, 7, 91000, 211000}, so the name tables and this constant have to
// agree.
constexpr int32_t kUSA = 7;

// Builds the text of one entity script. A null arm leaves the .ARM line out altogether, which is
// how the regiment is written; the forces list groups by arm, so the battalions need one.
std::string Script(const char* kind, const char* country, const char* arm)
{
    std::string text =
        std::string("[\r\n    .ENT_TYPE \"") + kind + "\"\r\n    .ENTITY {\r\n        .COUNTRY \"" + country + "\"\r\n";
    if (arm)
        text += std::string("        .ARM \"") + arm + "\"\r\n";
    return text + "    }\r\n]\r\n";
}

// A small battle: the Allies hold the west of the area with a regiment of two battalions and a
// battalion; the Axis attack from the east with one battalion; a battalion arrives later.
constexpr const char* kBattleText = R"({
    .NAME "Test Ridge"
    .INTRO_TEXT "Hold the ridge."
    .ROADS_FILE "Briefing_Roads.DAT"
    .TIME_START "1944/12/16 - 06:00"
    .END_GAME_DATE "1944/12/18 - 18:00"
    .OFFENSIVE_FACTION Axis
    .OBJETIVE_POINTS 40.000000
    .OBJETIVE_POINTS_OFFENSIVE 120.000000
    .OBJETIVE_POINTS_DEFENSIVE -120.000000
    .TIMEOUTS 2
    .MAXGARRISONS_ALLIES 250
    .MAXGARRISONS_AXIS -3
    .PLAYING_AREA { .POS ( 80000.0 193000.0 ) .SIZE ( 30000.0 30000.0 ) }
    .GOALS ( ANNIHILATION POINTS )
    .AIRFIELD_DATA
    {
        .Allies { .NUM_FIGHTERS 3 .NUM_BOMBERS 2 .NUM_TRANSPORTERS 1 .NUM_PARATROOPERS 2 .BOMBS_CAPACITY 20 .SUPPLIES_CAPACITY 30 }
        .Axis { .NUM_FIGHTERS 5 .NUM_BOMBERS 4 .NUM_TRANSPORTERS 0 .NUM_PARATROOPERS 1 .BOMBS_CAPACITY 20 .SUPPLIES_CAPACITY 0 }
    }
    .DEPLOY_ZONES
    {
        .Allies ( ( 80000.0 193000.0 ) ( 95000.0 193000.0 ) ( 95000.0 223000.0 ) ( 80000.0 223000.0 ) )
        .Axis ( ( 100000.0 193000.0 ) ( 110000.0 193000.0 ) ( 110000.0 223000.0 ) ( 100000.0 223000.0 ) )
        .Neutral ( ( 0.0 0.0 ) ( 1.0 0.0 ) ( 1.0 1.0 ) ( 0.0 1.0 ) )
    }
    .BASE_CITIES ( { .NAME "Varennes" .PRODUCTION 10 .COUNTRY USA } )
    .ARMIES
    (
        {
            .UNIT "Brief_Regiment_USA"
            .POS ( 85000.0 200000.0 )
            .CHILDS
            (
                { .UNIT "Brief_Inf_USA" .POS ( 84000.0 199000.0 ) }
                { .UNIT "Brief_Tank_USA" .POS ( 86000.0 201000.0 ) }
            )
        }
        { .UNIT "Brief_Inf_USA" .POS ( 90000.0 210000.0 ) }
        { .UNIT "Brief_Inf_GER" .POS ( 105000.0 210000.0 ) }
    )
    .REINFORCEMENTS
    (
        { .UNIT "Brief_Inf_USA" .POS ( 81000.0 195000.0 ) .REINFORCEMENT_TIME "1944/12/17 - 12:00" }
    )
}
)";

// What the session was asked to send.
struct TSent
{
    // One id for each message in the order of sending, so a test can check the sequence as well as
    // the number.
    std::vector<uint32_t> ids;
    std::vector<std::vector<uint32_t>> changes; // the words of each deployment change
    // Filled from the message's type and not its id. The all-ready message is also built as a
    // TNM_PlayerReady in this suite, so count by id where the two must be told apart.
    std::vector<uint32_t> readyValues;

    size_t Count(uint32_t id) const { return static_cast<size_t>(std::count(ids.begin(), ids.end(), id)); }
};

// The transport calls this for what the session sends. Every message leaves its id; the two casts
// then pick out the contents the tests compare. For a deployment change the id is checked along
// with the type, so another message carried as plain words adds nothing to changes.
void Record(TSent& sent, const TNetMsg& msg)
{
    sent.ids.push_back(msg.id);
    if (const auto* words = dynamic_cast<const TNM_PassThrough*>(&msg); words && msg.id == NETMSG_INIT_DEPLOY_CHANGE)
        sent.changes.push_back(words->words);
    if (const auto* ready = dynamic_cast<const TNM_PlayerReady*>(&msg))
        sent.readyValues.push_back(ready->value);
}

// Runs the real briefing mode on files written to a temporary folder. A test opens the mode with
// Open, drives it with Command, Escape, Event and Frame, plays the server through PlayerReady and
// DeployChangeBack, and reads the outcome from m_setup, m_sent and the manager's next mode.
class BattleIntroMode : public CItfStageTest
{
protected:
    void SetUp() override
    {
        SetUpStage();
        // A fatal assertion inside SetUpStage returns from that function alone, so its failure has
        // to be looked for here before the set-up goes on.
        ASSERT_FALSE(HasFatalFailure());
        InitNameTables();
        m_folder.Write(std::string("DATA/WORLD/") + kBattle, kBattleText);
        m_folder.Write("DATA/SCRIPTS/ENTS/Brief_Regiment_USA.DTB", Script("REGIMENT", "USA", nullptr));
        m_folder.Write("DATA/SCRIPTS/ENTS/Brief_Inf_USA.DTB", Script("BATTALION", "USA", "Infantry"));
        m_folder.Write("DATA/SCRIPTS/ENTS/Brief_Tank_USA.DTB", Script("BATTALION", "USA", "Tank"));
        m_folder.Write("DATA/SCRIPTS/ENTS/Brief_Inf_GER.DTB", Script("BATTALION", "GER", "Infantry"));
        // Both places lie in the Allies' zone, x 80000 to 95000 and y 193000 to 223000. The
        // garrison cases use these exact positions, and the first node carries the name the battle
        // lists under BASE_CITIES, so moving or renaming a node changes what several tests expect.
        const std::vector<TRoadsFileNode> nodes = {{{88000.0f, 205000.0f, 0.0f}, "Varennes", "CITY"},
                                                   {{92000.0f, 215000.0f, 0.0f}, "Orly", "VILLAGE"}};
        const std::vector<uint8_t> roads = EncodeRoadsFile(1, nodes, {});
        m_folder.Write("DATA/WORLD/Briefing_Roads.DAT", std::string(roads.begin(), roads.end()));
        std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", kBattle);
        m_setup.profile.localSide = SIDE_ALLIES;
        // A local confirm leaves this side in profile.localSide. It equals the side played here,
        // so a test that wants to see the change has to set another one first.
        m_setup.dev.playerSide = SIDE_ALLIES;
        // Mode 0 shows the fixed zoom, so GAME_SPEED answers "x100"; mode 1 would show
        // manualTimeLevel instead.
        m_setup.profile.timeZoomMode = 0;
        m_setup.profile.fixedTimeZoom = 100.0f;
        // The global points into the fixture. It must be set before a mode starts, and TearDown
        // clears it once the modes are gone, so that it does not outlive m_setup.
        g_pSetup = &m_setup;
    }
    void TearDown() override
    {
        // The modes go first, while the stage, the set-up and the session they work with still
        // exist.
        m_manager.reset();
        TearDownStage();
        g_pSetup = nullptr;
    }

    // Starts the briefing; an online game has two players, the local one first (index 0), and
    // `beforeOpening` hears from the server what came before the briefing opened.
    CModeBattleIntro& Open(int32_t gameType = 0, int32_t localSide = SIDE_ALLIES,
                           const std::function<void()>& beforeOpening = {})
    {
        // Game type 0 is local and gets no session; 1 is the game's creator and 2 a joining
        // player. The session must know the players and the local side before StartModes, because
        // the mode opens on what the session holds by then.
        m_setup.profile.localSide = localSide;
        if (gameType == 1 || gameType == 2)
        {
            // The callback writes into m_sent, so whatever the mode sends can be read as soon as
            // the call that caused it returns.
            m_session = std::make_unique<CNetSession>(
                m_settings, std::make_unique<CCallbackTransport>([this](const TNetMsg& msg) { Record(m_sent, msg); }));
            m_session->SetConnected(true);
            auto players = std::make_unique<TNM_NotifPlayersGameData>();
            players->players = {{0, "Anselm"}, {1, "Birgit"}};
            m_session->DispatchMsg(std::move(players));
            auto local = std::make_unique<TNM_SetPlayerGameData>();
            // The first value is the player's index and the second its side: this gives player 0
            // the side the test asked for.
            local->first = 0;
            local->second = static_cast<uint32_t>(localSide);
            m_session->DispatchMsg(std::move(local));
            // Runs when the players are known but no briefing exists yet, so messages dispatched
            // here have to wait in the session until the mode opens.
            if (beforeOpening)
                beforeOpening();
        }
        StartModes(MODE_BATTLEINTRO, gameType);
        auto* mode = dynamic_cast<CModeBattleIntro*>(m_manager->CurrentMode());
        EXPECT_NE(mode, nullptr);
        return *mode;
    }
    // The cast is unchecked: it holds only while the briefing is the current mode. The tests read
    // NextModeId after a command that leaves and run no further frame on that mode.
    CModeBattleIntro& Mode() const { return *static_cast<CModeBattleIntro*>(m_manager->CurrentMode()); }
    // Looks the command up by name and sends it straight to the mode's node, without a button or a
    // window. A command can therefore arrive in a state whose screen would not offer it, which the
    // tests of ignored commands rely on.
    void Command(const char* name)
    {
        TItfMsgData data = MakeItfCommand(FindItfCommand(name), "");
        SendNodeMessage(Mode().Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    void Event(int32_t kind) { SendNodeMessageData(Mode().Id(), kind, nullptr); }
    // Event and input live on this function's stack, so the message has to be handled before the
    // send returns.
    void Escape()
    {
        TItfEvent event;
        event.type = UIE_KEY_STROKE;
        event.key = kKeyEscape;
        TItfInputData input{&event, nullptr};
        SendNodeMessageData(Mode().Id(), MSG_INPUT_EVENT, &input);
    }
    // The mode writes its answer into the same structure that carries the question. The check on
    // the id keeps a misspelt name from passing as a question the mode left unanswered.
    TItfMsgData Ask(const char* dataId)
    {
        TItfMsgData data = MakeItfDataRequest(FindDataId(dataId));
        EXPECT_GE(data.data.dataId, 0) << dataId;
        SendNodeMessage(Mode().Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &data);
        return data;
    }
    std::string AskText(const char* dataId)
    {
        const TItfMsgData data = Ask(dataId);
        EXPECT_TRUE(data.data.answered) << dataId;
        return data.data.answered && data.data.value.text ? data.data.value.text : "<none>";
    }
    // The server tells of a player's readiness or hands back a deployment change.
    void PlayerReady(uint32_t player)
    {
        auto ready = std::make_unique<TNM_PlayerReady>(NETMSG_PLAYER_READY);
        ready->value = player;
        m_session->DispatchMsg(std::move(ready));
    }
    // Packs a change into the five words used on the wire: unit index, kind, value, x, y. Negative
    // numbers wrap on the cast, so unit -1 travels as 0xffffffff. The order must stay that of the
    // words the send test expects. The static_cast relies on this message id being created as a
    // TNM_PassThrough.
    void DeployChangeBack(const TDeployChange& change)
    {
        std::unique_ptr<TNetMsg> msg = CreateNetMsg(NETMSG_INIT_DEPLOY_CHANGE);
        static_cast<TNM_PassThrough&>(*msg).words = {static_cast<uint32_t>(change.unitIndex), change.kind, change.value,
                                                     static_cast<uint32_t>(change.x), static_cast<uint32_t>(change.y)};
        m_session->DispatchMsg(std::move(msg));
    }

    // Declaration order matters from here on. m_cwd is built from m_folder's path, so the folder
    // must come first; and members are destroyed in reverse, so the session goes before m_sent,
    // into which its transport writes.
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
    TNetSettings m_settings;
    TSent m_sent;
    std::unique_ptr<CNetSession> m_session;
};

// Compares all five fields, so a change stored for the right unit but with a wrong place or
// country still fails.
bool SameChange(const TDeployChange& a, const TDeployChange& b)
{
    return a.unitIndex == b.unitIndex && a.kind == b.kind && a.value == b.value && a.x == b.x && a.y == b.y;
}

// ---- Init and the data answers ------------------------------------------------------------------

TEST_F(BattleIntroMode, InitReadsTheBattleClearsOldChangesAndClampsTheGarrisons)
{
    struct TCase
    {
        int32_t side;
        int32_t garrisons, paratroopers;
    };
    // The battle allows the Allies 250 garrisons and the Axis -3, which Init brings to 100 and 0.
    // The paratroopers come from the side's airfield data, 2 and 1, and need no clamping.
    const TCase cases[] = {{SIDE_ALLIES, 100, 2}, {SIDE_AXIS, 0, 1}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.side);
        // A change left from an earlier briefing, put in before the mode opens, so that the empty
        // list below proves Init cleared it.
        m_setup.battle.deployments = {{3, DEPLOY_MOVED, kUSA, 1, 1}};
        CModeBattleIntro& mode = Open(0, c.side);
        EXPECT_TRUE(m_setup.battle.deployments.empty());
        const CBriefingData& data = mode.Data();
        EXPECT_EQ(data.garrisonsAllowed, c.garrisons);
        EXPECT_EQ(data.garrisonsLeft, c.garrisons);
        EXPECT_EQ(data.paratroopersAllowed, c.paratroopers);
        // Units are numbered in reading order, children right after their parent: 0 the regiment,
        // 1 and 2 its battalions, 3 the lone battalion, 4 the German one, 5 the reinforcement. The
        // other tests use these indices, and a dropped paratrooper unit starts at 6.
        EXPECT_EQ(data.units.size(), 6u);
        EXPECT_EQ(data.unitsRead, 6u);
        ASSERT_EQ(data.cities.size(), 2u);
        // The roads file supplies both places; the first is marked because the battle names it
        // among its base cities.
        EXPECT_EQ(data.cities[0].baseCity, 1);
        EXPECT_EQ(mode.State(), BRIEFING_BRIEFING);
        EXPECT_FLOAT_EQ(mode.Countdown(), CModeBattleIntro::kDeployCountdown);
        m_manager.reset();
    }
}

TEST_F(BattleIntroMode, TheForcesListCountsBothSidesBattalionsByCountryAndArmThePlayersFirst)
{
    // The expected texts go through the same translation as the mode's, so they hold whatever
    // string table is loaded. One battalion takes the singular key and three the plural.
    const std::string allies = std::string("3 ") + TranslateString(MakeNameKey("BATTALIONS"), nullptr);
    const std::string one = std::string("1 ") + TranslateString(MakeNameKey("BATTALION"), nullptr);
    struct TCase
    {
        int32_t localSide;
        std::vector<std::string> icons; // in the list's order
    };
    // The player's side leads, and inside a side infantry stands before tanks. The regiment has no
    // entry of its own: only its two battalions count.
    const TCase cases[] = {
        {SIDE_ALLIES, {"ICON_BIG_INF_USA", "ICON_BIG_TNK_USA", "ICON_BIG_INF_GER"}},
        {SIDE_AXIS, {"ICON_BIG_INF_GER", "ICON_BIG_INF_USA", "ICON_BIG_TNK_USA"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.localSide);
        m_manager.reset();
        CModeBattleIntro& mode = Open(0, c.localSide);
        const std::vector<TForcesEntry>& forces = mode.Forces();
        ASSERT_EQ(forces.size(), c.icons.size());
        for (size_t i = 0; i < forces.size(); ++i)
            EXPECT_EQ(forces[i].bigIcon, c.icons[i]) << i;
        const auto find = [&](const char* icon) -> const TForcesEntry&
        {
            return *std::find_if(forces.begin(), forces.end(),
                                 [&](const TForcesEntry& entry) { return entry.bigIcon == icon; });
        };
        const TForcesEntry& infantry = find("ICON_BIG_INF_USA");
        const TForcesEntry& tanks = find("ICON_BIG_TNK_USA");
        const TForcesEntry& german = find("ICON_BIG_INF_GER");
        EXPECT_EQ(infantry.natoIcon, "ICON_NATO_INF_USA");
        EXPECT_EQ(infantry.count, 3); // two in the armies, one arriving later
        EXPECT_EQ(infantry.text, allies);
        EXPECT_EQ(tanks.text, one);
        EXPECT_EQ(german.text, one);
        EXPECT_EQ(infantry.side, SIDE_ALLIES);
        EXPECT_EQ(german.side, SIDE_AXIS);
        // One country a side: its arms stand in one column, a row each; the sides' columns apart.
        EXPECT_EQ(tanks.x, infantry.x);
        EXPECT_GT(tanks.y, infantry.y);
        const TForcesEntry& first = forces.front();
        // The first entry of the side not played. For an Axis player that is the American
        // infantry, since the tanks stand a row lower and would fail the comparison with the first
        // row.
        const TForcesEntry& other = c.localSide == SIDE_ALLIES ? german : infantry;
        EXPECT_EQ(first.x, 0);
        EXPECT_GE(other.x, 150) << "the other side's column stands beside the player's";
        EXPECT_EQ(other.y, first.y);
    }
}

TEST_F(BattleIntroMode, AnswersTheScreensDataAndHidesTheOtherSidesAirStrength)
{
    Open();
    struct TCase
    {
        const char* id;
        const char* text;
    };
    const TCase texts[] = {
        {"BATTLE_NAME", "Test Ridge"},
        {"BATTLE_INTRO_TEXT", "Hold the ridge."},
        {"INITIAL_DATE", "16/12/1944"},
        {"INITIAL_DEADLINE", "18/12/1944"},
        {"INITIAL_TARGET_SCORE", "40"},
        {"INITIAL_TIMEOUTS", "x 2"},
        {"INITIALDEPLOY_TIME", "03:00"},
        {"GARRISONS_LEFT", "x100"},
        {"PARATROOPERS_LEFT", "x2"},
        {"NUM_FIGHTERS_ALLIES_STR", "3"},
        {"NUM_BOMBERS_ALLIES_STR", "2"},
        {"NUM_TRANSPORTERS_ALLIES_STR", "1"},
        {"NUM_FIGHTERS_AXIS_STR", "???"},
        {"NUM_BOMBERS_AXIS_STR", "???"},
        {"NUM_TRANSPORTERS_AXIS_STR", "???"},
        {"ENEMY_NUM_DIVISIONS_STR", "x0"},
        {"ENEMY_NUM_REGIMENTS_STR", "x0"},
        {"ENEMY_NUM_BATTALIONS_STR", "x1"},
        {"GAME_SPEED", "x100"},
    };
    for (const TCase& c : texts)
        EXPECT_EQ(AskText(c.id), c.text) << c.id;
    // The weather file is there: clear weather.
    EXPECT_EQ(Ask("WEATHER").data.value.i, 4);
    EXPECT_EQ(Ask("GARRISON_MODE").data.value.i, 0);
    // The mode is already open when the set-up changes, so the next answer shows that GAME_SPEED
    // is read at the time of asking and not kept from Init.
    m_setup.profile.timeZoomMode = 1;
    m_setup.profile.manualTimeLevel = 8;
    EXPECT_EQ(AskText("GAME_SPEED"), std::string(TranslateString(MakeNameKey("MANUAL_X"), nullptr)) + "8");
    // An id the briefing does not know stays unanswered.
    EXPECT_FALSE(Ask("GAME_NAME").data.answered);
}

// ---- a local game ------------------------------------------------------------------------------

TEST_F(BattleIntroMode, ALocalGameLeavesForTheBattleSelectionAtOnce)
{
    const char* const ways[] = {"BACK", "CANCEL", "ESCAPE"};
    for (const char* way : ways)
    {
        SCOPED_TRACE(way);
        Open();
        // Compared as a std::string, since == on two const char pointers would compare addresses.
        // Escape arrives as a key event; the other two are interface commands.
        if (std::string(way) == "ESCAPE")
            Escape();
        else
            Command(way);
        EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLESELECTION);
        EXPECT_FALSE(m_panel.IsOpen());
        m_manager.reset();
    }
}

TEST_F(BattleIntroMode, ALocalCountdownRunsOutWithoutConfirming)
{
    CModeBattleIntro& mode = Open();
    // The countdown starts at 180 seconds, so 182 frames of one second carry it about two below
    // zero. A local game lets it run on and waits for the player, whereas a network game stops it
    // at 0 and confirms.
    for (int i = 0; i < 182; ++i)
        Frame(1000);
    EXPECT_LT(mode.Countdown(), 0.0f);
    EXPECT_EQ(mode.State(), BRIEFING_BRIEFING);
    EXPECT_NE(m_manager->NextModeId(), MODE_GAME);
}

TEST_F(BattleIntroMode, ALocalConfirmWithoutChangesLeavesTheListEmptyAndStartsTheGame)
{
    Open();
    Command("CONTINUE");
    EXPECT_TRUE(m_setup.battle.deployments.empty());
    EXPECT_EQ(m_manager->NextModeId(), MODE_GAME);
    EXPECT_EQ(m_setup.profile.localSide, SIDE_ALLIES);
}

TEST_F(BattleIntroMode, ALocalConfirmListsMovedUnitsThenGarrisonsThenParatroopers)
{
    CModeBattleIntro& mode = Open();
    CBriefingData& data = mode.Data();
    // The lone battalion was moved; a garrison was placed; a paratrooper unit was dropped.
    TBriefingUnit& moved = *data.units[3];
    moved.moved = 1;
    moved.x = 91000;
    moved.y = 211000;
    // Slots 0 to 3 stay empty, so the confirm must pass over unused slots and not stop at the
    // first one.
    data.garrisons[4] = {88000, 205000, 1};
    auto paratroopers = std::make_unique<TBriefingUnit>();
    // The first index after the six units read from the file. A drop has no entry in the battle
    // file, so its index must lie past unitsRead; the server's drops are held to the same rule.
    paratroopers->index = 6;
    paratroopers->country = kUSA;
    paratroopers->kind = ENT_BATTALION;
    paratroopers->x = 86000;
    paratroopers->y = 207000;
    data.units.push_back(std::move(paratroopers));
    // A developer set-up that names no side watches the battle.
    m_setup.dev.playerSide = SIDE_NEUTRAL;

    Command("CONTINUE");
    // The groups come in a fixed order: moved units, garrisons, paratroopers. A garrison belongs
    // to no unit and carries -1 as its index.
    const std::vector<TDeployChange> expected = {
        {3, DEPLOY_MOVED, kUSA, 91000, 211000},
        {-1, DEPLOY_GARRISON, 7, 88000, 205000},
        {6, DEPLOY_PARATROOPER, kUSA, 86000, 207000},
    };
    ASSERT_EQ(m_setup.battle.deployments.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SameChange(m_setup.battle.deployments[i], expected[i])) << i;
    EXPECT_EQ(m_setup.profile.localSide, SIDE_NEUTRAL);
    EXPECT_EQ(m_manager->NextModeId(), MODE_GAME);
}

TEST_F(BattleIntroMode, AMovedRegimentCarriesItsBattalionsIntoTheList)
{
    CModeBattleIntro& mode = Open();
    // Only the regiment is flagged. Its battalions, units 1 and 2, must follow it into the list by
    // themselves, or they would stay behind where the file put them.
    mode.Data().units[0]->moved = 1;
    Command("CONTINUE");
    ASSERT_EQ(m_setup.battle.deployments.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_setup.battle.deployments[i].unitIndex, static_cast<int32_t>(i));
}

TEST_F(BattleIntroMode, PlacementTogglesSwitchEachOtherOffAndWorkOnlyWhileBriefing)
{
    // A network game is needed here: after CONTINUE the briefing stays open waiting for the
    // opponent, so the same toggles can be tried in a second state. A local confirm would start
    // the game.
    CModeBattleIntro& mode = Open(1);
    const CBriefingData& data = mode.Data();
    Command("TOGGLE_PARATROOPER_MODE");
    EXPECT_EQ(data.paratrooperMode, 1);
    Command("TOGGLE_GARRISON_MODE");
    EXPECT_EQ(data.paratrooperMode, 0);
    EXPECT_EQ(data.garrisonMode, 1);
    Command("TOGGLE_GARRISON_MODE");
    EXPECT_EQ(data.garrisonMode, 0);
    Command("TOGGLE_OBJECTIVELINES");
    EXPECT_EQ(data.showObjectiveLines, 1);
    Command("CONTINUE");
    // The command asks for the new state and the next frame is run before the state is read; the
    // network tests keep to this order.
    Frame(10);
    ASSERT_EQ(mode.State(), BRIEFING_AWAITING_OPPONENT);
    Command("TOGGLE_GARRISON_MODE");
    Command("TOGGLE_OBJECTIVELINES");
    EXPECT_EQ(data.garrisonMode, 0);
    EXPECT_EQ(data.showObjectiveLines, 1);
}

// ---- a network game ------------------------------------------------------------------------------

TEST_F(BattleIntroMode, NetworkStatesAskBeforeLeavingAndReturnWhereTheyWere)
{
    // NO has to return to the state the question was asked from, so the test asks once from
    // briefing and once from waiting. Waiting must also get its own window back, because the
    // question's window took its place.
    CModeBattleIntro& mode = Open(1);
    // BACK while briefing asks; NO goes back to the briefing without a window.
    Command("BACK");
    Frame(10);
    EXPECT_EQ(mode.State(), BRIEFING_CONFIRM_LEAVE);
    ExpectWindow("MSGWIN_DISCONNECT");
    Command("NO");
    Frame(10);
    EXPECT_EQ(mode.State(), BRIEFING_BRIEFING);
    EXPECT_FALSE(m_panel.IsOpen());
    // Confirmed, the player waits; CANCEL there asks, NO returns to waiting and its window.
    Command("CONTINUE");
    Frame(10);
    EXPECT_EQ(mode.State(), BRIEFING_AWAITING_OPPONENT);
    ExpectWindow("MSGWIN_AWAITING_OPPONENT");
    Command("CANCEL");
    Frame(10);
    EXPECT_EQ(mode.State(), BRIEFING_CONFIRM_LEAVE);
    Command("NO");
    Frame(10);
    EXPECT_EQ(mode.State(), BRIEFING_AWAITING_OPPONENT);
    ExpectWindow("MSGWIN_AWAITING_OPPONENT");
    // ESCAPE asks too; YES leaves for the battle selection.
    Escape();
    Frame(10);
    EXPECT_EQ(mode.State(), BRIEFING_CONFIRM_LEAVE);
    Command("YES");
    EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLESELECTION);
}

TEST_F(BattleIntroMode, ALostOrTerminatedGameShowsItsWindowAndOkLeaves)
{
    struct TCase
    {
        int32_t event;
        const char* window;
    };
    const TCase cases[] = {{MSG_NEV_CONNECTION_LOST, "MSGWIN_CONNECTION_LOST"},
                           {MSG_NEV_GAME_TERMINATED, "MSGWIN_GAME_TERMINATED"}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.window);
        CModeBattleIntro& mode = Open(2);
        Event(c.event);
        Frame(10);
        EXPECT_EQ(mode.State(), BRIEFING_CONNECTION_LOST);
        ExpectWindow(c.window);
        // Neither a question's answer nor BACK leaves that state.
        Command("NO");
        Command("BACK");
        Frame(10);
        EXPECT_EQ(mode.State(), BRIEFING_CONNECTION_LOST);
        Command("OK");
        EXPECT_EQ(m_manager->NextModeId(), MODE_BATTLESELECTION);
        // The mode goes before its session, and both are renewed for the next case, so the lost
        // connection of one case does not reach the other.
        m_manager.reset();
        m_session.reset();
    }
}

TEST_F(BattleIntroMode, AnOnlineConfirmSendsEachChangeThenReadinessAndStoresNothingYet)
{
    CModeBattleIntro& mode = Open(2);
    TBriefingUnit& moved = *mode.Data().units[3];
    moved.moved = 1;
    moved.x = 91000;
    moved.y = 211000;
    mode.Data().garrisons[0] = {88000, 205000, 1};
    Command("CONTINUE");
    // The changes must go out before the readiness: once both players are ready the game can
    // start, and a change arriving after that would come too late.
    EXPECT_EQ(m_sent.ids,
              (std::vector<uint32_t>{NETMSG_INIT_DEPLOY_CHANGE, NETMSG_INIT_DEPLOY_CHANGE, NETMSG_PLAYER_READY}));
    // The words are unit, kind, country, x and y. Kind 0 is a move and 1 a garrison, and the
    // garrison's unit index of -1 shows as 0xffffffff.
    EXPECT_EQ(m_sent.changes,
              (std::vector<std::vector<uint32_t>>{{3, 0, 7, 91000, 211000}, {0xffffffffu, 1, 7, 88000, 205000}}));
    EXPECT_EQ(m_sent.readyValues, std::vector<uint32_t>{0});
    // Online, a change enters the set-up when the server hands it back and not when it is sent, so
    // the player's own changes and the opponent's take the same way in.
    EXPECT_TRUE(m_setup.battle.deployments.empty());
    // A second CONTINUE sends nothing more.
    Command("CONTINUE");
    EXPECT_EQ(m_sent.ids.size(), 3u);
}

// One change the server hands back, and whether the battle takes it.
struct TChangeBack
{
    const char* what;
    TDeployChange change;
    bool stored;
};

// The server hands back this player's own changes among the opponent's: the Allies player takes
// its own once each and only those of its side, and the Axis' only as an Axis briefing could make
// them.
TEST_F(BattleIntroMode, ChangesFromTheServerAreStoredOnlyWhenTheirSidesBriefingMadeThem)
{
    CModeBattleIntro& mode = Open(2);
    TBriefingUnit& moved = *mode.Data().units[3];
    // Confirming with one moved unit gives the mode exactly one change of its own to expect back.
    // The first case uses it up, so the same change is refused the second time.
    moved.moved = 1;
    moved.x = 91000;
    moved.y = 211000;
    Command("CONTINUE");
    constexpr uint32_t kGER = 1;
    // The cases run in order on one briefing, and a stored change affects those after it. The Axis
    // zone spans x 100000 to 110000, so 90000 lies in the Allies' zone and 112000 beyond the
    // playing area, which ends at 80000 + 30000. The move to 101000 is inside the zone but comes
    // after unit 4's stored move. The battle grants the Axis one drop and no garrisons. With units
    // 0 to 5 read, a move of unit 6 and a drop numbered 5 both fail.
    const TChangeBack cases[] = {
        {"this player's move coming back", {3, DEPLOY_MOVED, kUSA, 91000, 211000}, true},
        {"this player's move a second time", {3, DEPLOY_MOVED, kUSA, 91000, 211000}, false},
        {"a move of this player's battalion it never made", {1, DEPLOY_MOVED, kUSA, 80000, 195000}, false},
        {"paratroopers of this player's side it never dropped", {6, DEPLOY_PARATROOPER, kUSA, 86000, 207000}, false},
        {"this player's battalion under the opponent's flag", {3, DEPLOY_MOVED, kGER, 104000, 212000}, false},
        {"the opponent's battalion into this player's zone", {4, DEPLOY_MOVED, kGER, 90000, 212000}, false},
        {"the opponent's battalion off the playing area", {4, DEPLOY_MOVED, kGER, 112000, 212000}, false},
        {"the opponent's move", {4, DEPLOY_MOVED, kGER, 104000, 212000}, true},
        {"the opponent's battalion moved again", {4, DEPLOY_MOVED, kGER, 101000, 212000}, false},
        {"the opponent's drop", {6, DEPLOY_PARATROOPER, kGER, 106000, 200000}, true},
        {"a drop beyond the opponent's one paratrooper", {7, DEPLOY_PARATROOPER, kGER, 106000, 216000}, false},
        {"a garrison the opponent may not place", {-1, DEPLOY_GARRISON, kGER, 88000, 205000}, false},
        {"kind 3", {4, 3, kGER, 104000, 212000}, false},
        {"country 9", {4, DEPLOY_MOVED, 9, 104000, 212000}, false},
        {"x off the map", {4, DEPLOY_MOVED, kGER, -1, 212000}, false},
        {"y off the map", {4, DEPLOY_MOVED, kGER, 104000, 400000}, false},
        {"moved unit never read", {6, DEPLOY_MOVED, kGER, 104000, 212000}, false},
        {"drop among the units read", {5, DEPLOY_PARATROOPER, kGER, 106000, 216000}, false},
    };
    std::vector<TDeployChange> expected;
    for (const TChangeBack& c : cases)
    {
        DeployChangeBack(c.change);
        if (c.stored)
            expected.push_back(c.change);
        // Fatal on purpose: after one wrong count the later cases would fail for the wrong reason,
        // and back() below needs a list that is not empty.
        ASSERT_EQ(m_setup.battle.deployments.size(), expected.size()) << c.what;
        if (c.stored)
            EXPECT_TRUE(SameChange(m_setup.battle.deployments.back(), c.change)) << c.what;
    }
}

// Played as the Axis, the Allies' garrisons and drops are held to the Allies' limits and ground.
TEST_F(BattleIntroMode, TheOpponentsGarrisonsAndDropsKeepToItsLimitsAndItsGround)
{
    Open(2, SIDE_AXIS);
    // Again one running sequence. A garrison must sit exactly on a place, so 89000 fails where
    // 88000 passes, and a place takes one. The drop at y 190000 lies below the area's edge at
    // 193000; one 1000 from the first drop is too close, while 5000 is accepted. The refused drop
    // leaves index 7 free for the next. Two drops are the Allies' limit, so the third fails.
    const TChangeBack cases[] = {
        {"a garrison in Varennes", {-1, DEPLOY_GARRISON, kUSA, 88000, 205000}, true},
        {"a second garrison in Varennes", {-1, DEPLOY_GARRISON, kUSA, 88000, 205000}, false},
        {"a garrison where no place stands", {-1, DEPLOY_GARRISON, kUSA, 89000, 205000}, false},
        {"a garrison naming a unit", {0, DEPLOY_GARRISON, kUSA, 92000, 215000}, false},
        {"a garrison in Orly", {-1, DEPLOY_GARRISON, kUSA, 92000, 215000}, true},
        {"a drop in the Axis zone", {6, DEPLOY_PARATROOPER, kUSA, 105000, 200000}, false},
        {"a drop outside the playing area", {6, DEPLOY_PARATROOPER, kUSA, 86000, 190000}, false},
        {"a first drop", {6, DEPLOY_PARATROOPER, kUSA, 86000, 207000}, true},
        {"a drop 1 km from it", {7, DEPLOY_PARATROOPER, kUSA, 87000, 207000}, false},
        {"a second drop", {7, DEPLOY_PARATROOPER, kUSA, 86000, 212000}, true},
        {"a third drop of two", {8, DEPLOY_PARATROOPER, kUSA, 82000, 218000}, false},
        {"a move of a reinforcement", {5, DEPLOY_MOVED, kUSA, 82000, 196000}, false},
        {"a move of a regiment's battalion", {1, DEPLOY_MOVED, kUSA, 82000, 196000}, true},
    };
    std::vector<TDeployChange> expected;
    for (const TChangeBack& c : cases)
    {
        DeployChangeBack(c.change);
        if (c.stored)
            expected.push_back(c.change);
        ASSERT_EQ(m_setup.battle.deployments.size(), expected.size()) << c.what;
    }
}

TEST_F(BattleIntroMode, TheCreatorStartsTheGameWhenEveryPlayerIsReady)
{
    CModeBattleIntro& mode = Open(1);
    // The player's own readiness coming back changes nothing.
    PlayerReady(0);
    EXPECT_FALSE(mode.OpponentReady());
    // One byte for each player, in index order. Player 0 is the local one, and its own echo leaves
    // its byte at 0.
    EXPECT_EQ(mode.ReadyBytes(), (std::vector<uint8_t>{0, 0}));
    PlayerReady(1);
    EXPECT_TRUE(mode.OpponentReady());
    EXPECT_EQ(mode.ReadyBytes(), (std::vector<uint8_t>{0, 1}));
    // The opponent is ready but the creator has not confirmed, so nothing may be announced yet.
    // The CONTINUE below supplies the missing half, and both messages then go out in one step.
    EXPECT_EQ(m_sent.Count(NETMSG_ALL_PLAYERS_READY), 0u);
    Command("CONTINUE");
    EXPECT_EQ(m_sent.ids, (std::vector<uint32_t>{NETMSG_PLAYER_READY, NETMSG_ALL_PLAYERS_READY}));
    // The server's answer starts the game.
    m_session->DispatchMsg(std::make_unique<TNM_PlayerReady>(NETMSG_ALL_PLAYERS_READY));
    EXPECT_EQ(m_manager->NextModeId(), MODE_GAME);
}

// The opponent confirmed while this player's battle was loading: its changes, in the order they
// came and under the same checks, and its readiness are heard as the briefing opens.
TEST_F(BattleIntroMode, WhatTheOpponentSaidBeforeTheBriefingOpenedIsHeardAsItOpens)
{
    constexpr uint32_t kGER = 1;
    const TDeployChange first{4, DEPLOY_MOVED, kGER, 104000, 212000};
    // A change needs the battle's units and zones to be checked, and neither exists before the
    // mode opens, so the session keeps these messages. Of the three moves of unit 4 the first is
    // sound, the second repeats the unit and the third lands in the Allies' zone.
    CModeBattleIntro& mode = Open(1, SIDE_ALLIES,
                                  [&]
                                  {
                                      auto start = std::make_unique<TNM_GameStarted>();
                                      start->orderDelay = 4;
                                      m_session->DispatchMsg(std::move(start));
                                      DeployChangeBack(first);
                                      DeployChangeBack({4, DEPLOY_MOVED, kGER, 101000, 212000});
                                      DeployChangeBack({4, DEPLOY_MOVED, kGER, 90000, 212000});
                                      PlayerReady(1);
                                  });
    // Init empties the list, so the kept change can be here only if the messages are handed over
    // after that clearing.
    ASSERT_EQ(m_setup.battle.deployments.size(), 1u);
    EXPECT_TRUE(SameChange(m_setup.battle.deployments[0], first));
    EXPECT_TRUE(mode.OpponentReady());
    EXPECT_EQ(mode.ReadyBytes(), (std::vector<uint8_t>{0, 1}));
    // The session must let go of the messages once the briefing has heard them, or a later
    // briefing would hear them again.
    EXPECT_EQ(m_session->KeptBriefingMessages(), 0u);
    Command("CONTINUE");
    EXPECT_EQ(m_sent.ids, (std::vector<uint32_t>{NETMSG_PLAYER_READY, NETMSG_ALL_PLAYERS_READY}));
}

TEST_F(BattleIntroMode, AJoiningPlayerOnlyNotesTheOpponentsReadiness)
{
    CModeBattleIntro& mode = Open(2);
    PlayerReady(1);
    EXPECT_TRUE(mode.OpponentReady());
    Command("CONTINUE");
    EXPECT_EQ(m_sent.Count(NETMSG_ALL_PLAYERS_READY), 0u);
    // Announcing that everyone is ready belongs to the creator. The joining player keeps a flag
    // for the opponent and leaves the bytes at zero.
    EXPECT_EQ(mode.ReadyBytes(), (std::vector<uint8_t>{0, 0}));
}

TEST_F(BattleIntroMode, ANetworkCountdownConfirmsOnceWhenItRunsOut)
{
    CModeBattleIntro& mode = Open(2);
    // 179 of the 180 seconds pass, leaving "00:01" on the clock and nothing sent. The first of the
    // next five frames brings it to zero and confirms; the other four must neither confirm again
    // nor take the clock below zero.
    for (int i = 0; i < 179; ++i)
        Frame(1000);
    EXPECT_EQ(m_sent.Count(NETMSG_PLAYER_READY), 0u);
    EXPECT_EQ(AskText("INITIALDEPLOY_TIME"), "00:01");
    for (int i = 0; i < 5; ++i)
        Frame(1000);
    EXPECT_EQ(m_sent.Count(NETMSG_PLAYER_READY), 1u);
    EXPECT_EQ(mode.State(), BRIEFING_AWAITING_OPPONENT);
    EXPECT_FLOAT_EQ(mode.Countdown(), 0.0f);
}

TEST_F(BattleIntroMode, ThePlacementCheckBoxPulsesBackAndForth)
{
    CModeBattleIntro& mode = Open();
    Command("TOGGLE_GARRISON_MODE");
    // The pulse is compared with itself 100 ms apart, twice on the way up and twice on the way
    // down, so the test depends on its direction and not on its exact height. Switching the mode
    // off brings it to 0 on the next frame.
    Frame(100);
    const float rising = mode.Pulse();
    Frame(100);
    EXPECT_GT(mode.Pulse(), rising);
    Frame(100); // 300 ms: past the top, falling
    const float falling = mode.Pulse();
    Frame(100);
    EXPECT_LT(mode.Pulse(), falling);
    Command("TOGGLE_GARRISON_MODE");
    Frame(10);
    EXPECT_FLOAT_EQ(mode.Pulse(), 0.0f);
}
} // namespace
