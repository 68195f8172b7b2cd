// The game mode's two pop-up screens on the shipped screen files, over a small battle of its
// own: the save/load screen (refusals, the saved-games list, loads checked before they are
// asked for, typed names refused with a word to the player, the paused flag given back) and
// the score detail (refusals, the values its widgets show, hidden online), and the end-of-battle
// report a network game sends.
#include "Base/ByteBuffer.h"
#include "Base/HiResClock.h"
#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Interface/IE_List.h"
#include "Interface/IE_Value.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeGame.h"
#include "Modes/ModeManager.h"
#include "Net/NetMsg.h"
#include "Net/NetSession.h"
#include "TestSupport.h"

#include "IdleLink.h"
#include "ShippedBattleStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The first demo battle's file, which the saved games name.
constexpr char kBattle[] = "01_FirstLight.BAT";

// What the load screens check of a saved game: its header (the magic, the battle file's name and
// the local side) and the tag of this version that ends it.
std::string SavedGameHeader(const std::string& battle)
{
    std::string bytes = "GXRV";
    const auto append = [&bytes](uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
    append(static_cast<uint32_t>(battle.size()));
    bytes += battle;
    append(0);
    append(kCarryOverTag);
    append(kCarryOverVersion);
    return bytes;
}

// Where an online session's messages go: kept for the test.
class CKeptMessages final : public CNetTransport
{
public:
    explicit CKeptMessages(std::vector<std::vector<uint8_t>>& sent) : m_sent(sent) {}
    void Send(const TNetMsg& msg) override
    {
        CByteBuffer out;
        out.WriteU32(msg.id);
        msg.Write(out);
        m_sent.emplace_back(out.Data(), out.Data() + out.WritePosition());
    }
    bool Broken() const override { return false; }

private:
    std::vector<std::vector<uint8_t>>& m_sent;
};

// The first demo battle of the shipped data played by the game mode, with the shipped screens
// and strings the pop-ups and the message window read; saved games in a folder of its own.
class GamePopups : public CShippedBattleTest
{
protected:
    void SetUp() override
    {
        SetUpShippedBattle();
        ASSERT_FALSE(HasFatalFailure());
        m_manager = std::make_unique<CModeManager>(
            m_clock,
            [this](int32_t id) -> std::unique_ptr<CMode>
            { return id == MODE_GAME ? std::make_unique<CModeGame>(*m_manager, &m_link) : nullptr; });
    }
    void TearDown() override
    {
        m_manager.reset();
        m_session.reset();
        TearDownShippedBattle();
    }

    // The game mode with its battle started, as game type `gameType` (0 single player, 1 online).
    CModeGame& StartGame(int32_t gameType = 0)
    {
        m_manager->SetGameType(gameType);
        auto* mode = static_cast<CModeGame*>(m_manager->CreateMode(MODE_GAME));
        EXPECT_NE(mode, nullptr);
        m_panel.SetOwner(*mode);
        EXPECT_EQ(mode->Init(), 0);
        EXPECT_TRUE(mode->HasBattle());
        return *mode;
    }
    // An interface command sent to the mode as a widget or the message window sends it.
    static void Command(CModeGame& mode, int32_t command, int32_t value = 0, const char* text = nullptr)
    {
        TItfMsgData data = MakeItfCommand(command, "");
        data.value = value;
        data.data.value.text = text;
        SendNodeMessage(mode.Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    static void TypedName(CModeGame& mode, const std::string& name)
    {
        Command(mode, FindItfCommand("SET_SAVEGAME_NAME"), 0, name.c_str());
    }
    // The line the message window shows first, or "" when it is closed.
    std::string WindowLine() const
    {
        if (!m_panel.IsOpen() || !m_panel.Line(0) || !m_panel.Line(0)->Visible())
            return "";
        return m_panel.Line(0)->Text();
    }
    // An online session whose local player is player 1; what it sends lands in m_sent.
    CNetSession& OnlineSession()
    {
        m_session = std::make_unique<CNetSession>(m_netSettings, std::make_unique<CKeptMessages>(m_sent));
        auto player = std::make_unique<TNM_SetPlayerGameData>();
        player->first = 1;
        m_session->DispatchMsg(std::move(player));
        EXPECT_EQ(m_session->LocalPlayer(), 1);
        return *m_session;
    }
    static std::string Translated(const char* key)
    {
        const char* text = TranslateString(MakeNameKey(key), nullptr);
        return text ? text : "";
    }
    // The shown screen of that name, or null.
    CGraphicItf* ShownScreen(const char* name) const
    {
        CGraphicItf* screen = m_itf.ScreenList()->FindScreen(name);
        return screen && screen->IsShown() ? screen : nullptr;
    }
    static bool ElemShown(CGraphicItf& screen, const char* name)
    {
        const CItfElem* elem = screen.MainBlock()->FindElem(MakeNameKey(name));
        return elem && elem->IsVisible();
    }
    // What the score detail's value widget of a data id prints after the screen's update.
    std::string ShownValue(const char* dataId) const
    {
        CGraphicItf* screen = ShownScreen(CModeGame::kScoreScreen);
        if (!screen)
            return "<not shown>";
        screen->MainBlock()->Update();
        for (size_t i = 0; i < screen->MainBlock()->ElemCount(); ++i)
            if (auto* value = dynamic_cast<CIE_Value*>(screen->MainBlock()->Elem(i));
                value && value->DataId() == FindDataId(dataId))
                return value->Text();
        return "<no widget>";
    }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    TestSupport::CIdleLink m_link;
    TNetSettings m_netSettings;
    std::vector<std::vector<uint8_t>> m_sent;
    std::unique_ptr<CNetSession> m_session;
    std::unique_ptr<CModeManager> m_manager;
};

TEST_F(GamePopups, TheSaveLoadScreenPausesTheGameAndListsTheSavedGames)
{
    m_folder.Write("SAVED_GAMES/EVENING.DAT", SavedGameHeader(kBattle));
    m_folder.Write("SAVED_GAMES/LOST.DAT", SavedGameHeader("MISSING.BAT"));
    CModeGame& mode = StartGame();
    ASSERT_FALSE(mode.Game()->Paused());

    mode.OpenSaveLoadWindow();
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_SAVELOAD);
    EXPECT_TRUE(mode.Game()->Paused());
    EXPECT_FALSE(mode.KeysEnabled());
    EXPECT_FALSE(mode.CanQuickSave());
    CGraphicItf* screen = ShownScreen(CModeGame::kSaveLoadScreen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->OwnerId(), mode.Id());
    // The name is typed only after SAVE.
    EXPECT_FALSE(ElemShown(*screen, "__EDIT_TEXT"));
    EXPECT_FALSE(ElemShown(*screen, "___EDIT_TEXT_CAPTION"));
    const auto* list = dynamic_cast<const CIE_List*>(screen->MainBlock()->FindElem(MakeNameKey("___SAVEDGAMES_LIST")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 2);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list->RowCount(); ++i)
        rows.push_back(list->Row(i).text ? list->Row(i).text->Text() : "");
    std::sort(rows.begin(), rows.end());
    EXPECT_NE(rows[0].find("(01_FirstLight Allies)  EVENING"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("(MISSING Allies)  LOST"), std::string::npos) << rows[1];
}

TEST_F(GamePopups, TheSaveLoadScreenIsRefusedOnline)
{
    CModeGame& mode = StartGame(1);
    mode.OpenSaveLoadWindow();
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_FALSE(mode.Game()->Paused());
    EXPECT_TRUE(mode.KeysEnabled());
    EXPECT_EQ(ShownScreen(CModeGame::kSaveLoadScreen), nullptr);
}

TEST_F(GamePopups, APopupIsRefusedUnderAQuestionAndOverTheOtherPopup)
{
    CModeGame& mode = StartGame();
    // The quit question holds the keys: no pop-up over it.
    Command(mode, ITFCMD_QUIT);
    ASSERT_EQ(mode.QuestionState(), GAMEQ_QUIT);
    mode.OpenSaveLoadWindow();
    mode.OpenScoreDetail();
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_EQ(ShownScreen(CModeGame::kSaveLoadScreen), nullptr);
    EXPECT_EQ(ShownScreen(CModeGame::kScoreScreen), nullptr);
    Command(mode, ITFCMD_NO);
    ASSERT_TRUE(mode.KeysEnabled());

    // One pop-up at a time.
    mode.OpenScoreDetail();
    ASSERT_EQ(mode.PopupState(), GAMEPOPUP_SCORE);
    mode.OpenSaveLoadWindow();
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_SCORE);
    EXPECT_FALSE(mode.Game()->Paused());
    Command(mode, ITFCMD_CANCEL);
    mode.OpenSaveLoadWindow();
    ASSERT_EQ(mode.PopupState(), GAMEPOPUP_SAVELOAD);
    mode.OpenScoreDetail();
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_SAVELOAD);
}

TEST_F(GamePopups, ThePauseImageGivesWayToTheScreenAndComesBackAfterCancel)
{
    CModeGame& mode = StartGame();
    mode.Game()->SetPaused(true);
    m_panel.Show(CMsgPanel::kFont, "", MSGPANEL_PAUSE);
    ASSERT_TRUE(mode.KeysEnabled());

    mode.OpenSaveLoadWindow();
    ASSERT_EQ(mode.PopupState(), GAMEPOPUP_SAVELOAD);
    EXPECT_FALSE(m_panel.IsOpen());
    Command(mode, ITFCMD_CANCEL);
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_TRUE(mode.Game()->Paused());
    EXPECT_TRUE(mode.KeysEnabled());
    EXPECT_TRUE(m_panel.IsOpen()) << "the pause image again";
}

TEST_F(GamePopups, CancelGivesBackThePausedFlagOfBeforeTheScreen)
{
    CModeGame& mode = StartGame();
    mode.OpenSaveLoadWindow();
    ASSERT_TRUE(mode.Game()->Paused());
    // While a name is typed CANCEL belongs to the field.
    Command(mode, ITFCMD_SAVE);
    Command(mode, ITFCMD_CANCEL);
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_SAVELOAD);
    Command(mode, ITFCMD_CANCEL_TEXT_ENTRY);
    Command(mode, ITFCMD_CANCEL);
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_FALSE(mode.Game()->Paused());
    EXPECT_TRUE(mode.KeysEnabled());
    EXPECT_FALSE(m_panel.IsOpen());
    // The next frame hides the screen; then a quick save may come.
    mode.Update();
    EXPECT_EQ(ShownScreen(CModeGame::kSaveLoadScreen), nullptr);
    EXPECT_TRUE(mode.CanQuickSave());
}

TEST_F(GamePopups, ASavedGameWhoseBattleFileIsMissingIsNotAskedToLoad)
{
    m_folder.Write("SAVED_GAMES/LOST.DAT", SavedGameHeader("MISSING.BAT"));
    CModeGame& mode = StartGame();
    mode.OpenSaveLoadWindow();
    // LOAD without a choice keeps the screen for one.
    Command(mode, ITFCMD_LOAD);
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_SAVELOAD);

    Command(mode, ITFCMD_LISTITEM_CLICK, 0);
    Command(mode, ITFCMD_LOAD);
    EXPECT_FALSE(mode.LoadRequested());
    EXPECT_EQ(mode.QuestionState(), GAMEQ_LOAD_ERROR);
    EXPECT_EQ(WindowLine(), Translated("MSGWIN_SAVEFILE_LOAD_ERROR"));
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_EQ(ShownScreen(CModeGame::kSaveLoadScreen), nullptr);
    // OK gives the battle back as it was before the screen.
    Command(mode, ITFCMD_OK);
    EXPECT_FALSE(m_panel.IsOpen());
    EXPECT_FALSE(mode.Game()->Paused());
    EXPECT_TRUE(mode.KeysEnabled());
}

TEST_F(GamePopups, ASoundSavedGameIsAskedToLoadByLoadOrADoubleClick)
{
    m_folder.Write("SAVED_GAMES/EVENING.DAT", SavedGameHeader(kBattle));
    CModeGame& mode = StartGame();
    mode.OpenSaveLoadWindow();
    Command(mode, ITFCMD_LISTITEM_CLICK, 0);
    Command(mode, ITFCMD_LOAD);
    EXPECT_TRUE(mode.LoadRequested());
    EXPECT_EQ(mode.SaveLoadName(), "EVENING.DAT");
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_EQ(mode.QuestionState(), GAMEQ_NONE);
}

TEST_F(GamePopups, ADoubleClickedSavedGameIsAskedToLoad)
{
    m_folder.Write("SAVED_GAMES/EVENING.DAT", SavedGameHeader(kBattle));
    CModeGame& mode = StartGame();
    mode.OpenSaveLoadWindow();
    Command(mode, ITFCMD_LISTITEM_DOUBLECLICK, 0);
    EXPECT_TRUE(mode.LoadRequested());
    EXPECT_EQ(mode.SaveLoadName(), "EVENING.DAT");
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
}

struct TTypedCase
{
    const char* what;
    std::string typed;
    const char* refusal; // the window's key, null for none
};

TEST_F(GamePopups, ATypedNameSavesOnlyWhenItStaysAPlainFileOfTheSavedGames)
{
    const TTypedCase refused[] = {
        {"an empty name saves nothing and says nothing", "", nullptr},
        {"252 characters are too long", std::string(252, 'n'), "MSGWIN_SAVEGAME_NAME_TOO_LONG"},
        {"a slash names a folder", "../outside", "MSGWIN_SAVEGAME_NAME_FOLDER"},
        {"a backslash names a folder", "sub\\game", "MSGWIN_SAVEGAME_NAME_FOLDER"},
        {"two dots climb out", "..", "MSGWIN_SAVEGAME_NAME_FOLDER"},
    };
    CModeGame& mode = StartGame();
    mode.OpenSaveLoadWindow();
    CGraphicItf* screen = ShownScreen(CModeGame::kSaveLoadScreen);
    ASSERT_NE(screen, nullptr);
    for (const TTypedCase& c : refused)
    {
        SCOPED_TRACE(c.what);
        Command(mode, ITFCMD_SAVE);
        EXPECT_TRUE(ElemShown(*screen, "__EDIT_TEXT"));
        EXPECT_TRUE(ElemShown(*screen, "___EDIT_TEXT_CAPTION"));
        TypedName(mode, c.typed);
        EXPECT_FALSE(mode.SaveRequested());
        EXPECT_FALSE(ElemShown(*screen, "__EDIT_TEXT"));
        EXPECT_EQ(mode.PopupState(), GAMEPOPUP_SAVELOAD);
        EXPECT_EQ(WindowLine(), c.refusal ? Translated(c.refusal) : "");
        if (!c.refusal)
            continue;
        EXPECT_FALSE(Translated(c.refusal).empty());
        // OK closes the word; the screen stays for another name.
        Command(mode, ITFCMD_OK);
        EXPECT_FALSE(m_panel.IsOpen());
        EXPECT_EQ(mode.PopupState(), GAMEPOPUP_SAVELOAD);
    }

    const std::string longest(251, 'n');
    Command(mode, ITFCMD_SAVE);
    TypedName(mode, longest);
    EXPECT_TRUE(mode.SaveRequested());
    EXPECT_EQ(mode.SaveLoadName(), longest + ".DAT");
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_FALSE(m_panel.IsOpen());
}

// The integer of a score value as the screen prints it.
std::string Printed(float value)
{
    return std::to_string(TruncToInt32(value));
}

TEST_F(GamePopups, TheScoreDetailShowsTheAttackersCaptionAndTheGoalsValues)
{
    CModeGame& mode = StartGame();
    // One tick counts both sides' units and places.
    mode.Game()->Tick(CGame::kTickSeconds);
    const CGoalsMgr& goals = *mode.Game()->GameWorld()->goals;
    const TGoalsScore& score = goals.Score();
    ASSERT_GT(score.sides[SIDE_ALLIES].unitCount, 0);
    ASSERT_EQ(m_setup.battle.offensiveSide, SIDE_AXIS);

    mode.OpenScoreDetail();
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_SCORE);
    EXPECT_FALSE(mode.KeysEnabled());
    EXPECT_FALSE(mode.CanQuickSave());
    CGraphicItf* screen = ShownScreen(CModeGame::kScoreScreen);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(ElemShown(*screen, "___OFFENSIVE_CAPTION_AXIS"));
    EXPECT_FALSE(ElemShown(*screen, "___OFFENSIVE_CAPTION_ALLIES"));
    EXPECT_EQ(ShownValue("SCORE_OBJETIVE"), Printed(goals.objectivePoints));
    EXPECT_EQ(ShownValue("SCORE_AXIS_DIRECT_VICTORY"), Printed(goals.offensivePoints));
    EXPECT_EQ(ShownValue("SCORE_ALLIES_DIRECT_VICTORY"), Printed(goals.defensivePoints));
    EXPECT_EQ(ShownValue("SCORE_ALLIES"), Printed(score.sides[SIDE_ALLIES].totalScore));
    EXPECT_EQ(ShownValue("SCORE_ALLIES_INFANTRY"), Printed(score.sides[SIDE_ALLIES].classScore[1]));
    EXPECT_EQ(ShownValue("SCORE_AXIS_TANKS"), Printed(score.sides[SIDE_AXIS].classScore[3]));
    EXPECT_EQ(ShownValue("SCORE_AXIS_TOWNS"), std::to_string(score.sides[SIDE_AXIS].townCount));
    EXPECT_EQ(ShownValue("SCORE_ALLIES_TOWNS_PROP"),
              std::to_string(score.sides[SIDE_ALLIES].townCount) + " / " + std::to_string(score.townsTotal));

    Command(mode, ITFCMD_CANCEL);
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_TRUE(mode.KeysEnabled());
    mode.Update();
    EXPECT_EQ(ShownScreen(CModeGame::kScoreScreen), nullptr);
}

TEST_F(GamePopups, OnlineTheScoreDetailHidesTheOtherSidesUnits)
{
    CModeGame& mode = StartGame(1);
    mode.Game()->Tick(CGame::kTickSeconds);
    const TGoalsScore& score = mode.Game()->GameWorld()->goals->Score();
    mode.OpenScoreDetail();
    ASSERT_EQ(mode.PopupState(), GAMEPOPUP_SCORE);
    for (const char* id : {"SCORE_AXIS_INFANTRY", "SCORE_AXIS_ARTILLERY", "SCORE_AXIS_TANKS"})
        EXPECT_EQ(ShownValue(id), "???") << id;
    EXPECT_EQ(ShownValue("SCORE_ALLIES_INFANTRY"), Printed(score.sides[SIDE_ALLIES].classScore[1]));
    EXPECT_EQ(ShownValue("SCORE_AXIS"), Printed(score.sides[SIDE_AXIS].totalScore));
}

TEST_F(GamePopups, TheScoreDetailIsRefusedUnderAQuestion)
{
    CModeGame& mode = StartGame();
    Command(mode, ITFCMD_QUIT);
    mode.OpenScoreDetail();
    EXPECT_EQ(mode.PopupState(), GAMEPOPUP_NONE);
    EXPECT_EQ(ShownScreen(CModeGame::kScoreScreen), nullptr);
}

TEST_F(GamePopups, ASinglePlayerBattleReportsNoEnd)
{
    OnlineSession();
    CModeGame& mode = StartGame(0);
    mode.SendEndBattleInfo(2);
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(GamePopups, ANetworkBattleReportsItsEndToTheServer)
{
    CNetSession& session = OnlineSession();
    CModeGame& mode = StartGame(1);
    std::snprintf(m_setup.dev.version, sizeof m_setup.dev.version, "1.0");
    m_setup.battle.timeStart = "1944/12/16 - 06:30";
    float now = 0.0f;
    for (int i = 0; i < 30; ++i)
        mode.Game()->Tick(now += CGame::kTickSeconds);
    const TGoalsScore& score = mode.Game()->GameWorld()->goals->Score();
    mode.SendEndBattleInfo(0);
    ASSERT_EQ(m_sent.size(), 1u);

    CByteBuffer expected;
    expected.WriteU32(NETMSG_END_BATTLE_INFO);
    expected.WriteU32(1); // the player
    expected.WriteFloat(score.sides[SIDE_ALLIES].totalScore);
    expected.WriteFloat(score.sides[SIDE_AXIS].totalScore);
    expected.WriteU32(0); // the opponent disconnected
    expected.WriteU32(m_setup.dev.canControlEnemies);
    for (uint32_t v : {16u, 12u, 1944u, 0u, 30u, 6u})
        expected.WriteU32(v);
    expected.WriteFloat(23400.0f);
    for (int i = 0; i < 5; ++i)
        expected.WriteU32(0);
    expected.WriteString("1.0");
    expected.WriteU32(static_cast<uint32_t>(session.NextTurn()));
    expected.WriteU32(static_cast<uint32_t>(std::lround(mode.Game()->GameTime())));
    EXPECT_EQ(m_sent[0], std::vector<uint8_t>(expected.Data(), expected.Data() + expected.WritePosition()));

    // A start date that does not read reports the default one.
    m_setup.battle.timeStart = "soon";
    mode.SendEndBattleInfo(2);
    ASSERT_EQ(m_sent.size(), 2u);
    TNM_EndBattleInfo info;
    CByteBuffer in = CByteBuffer::View(m_sent[1].data() + 4, static_cast<int32_t>(m_sent[1].size() - 4));
    ASSERT_TRUE(info.Read(in));
    EXPECT_EQ(info.result, 2u);
    EXPECT_EQ(info.startDate.year, 1944u);
    EXPECT_EQ(info.startDate.day, 15u);
    EXPECT_EQ(info.startDate.hour, 5u);
    EXPECT_EQ(info.startDate.secondsOfDay, 18000.0f);
}
} // namespace
