// The victory screen on the run folder's screen file, driven through the mode manager with a
// scripted clock: the caption and text of every result, the backgrounds and the attacker's
// caption it leaves, the sound, the answers of its widgets from the score figures it was given,
// and the ways back to the main menu (a click after three seconds, sixty seconds without one).
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/GoalsMgr.h"
#include "Input/KeyNames.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "ItfStage.h"
#include "Modes/ModeManager.h"
#include "Modes/ModeVictory.h"
#include "TestSupport.h"

#include "../Input/FakeInputDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class VictoryMode : public CItfStageTest
{
protected:
    void SetUp() override
    {
        SetUpStage();
        ASSERT_FALSE(HasFatalFailure());
        m_setup.profile.localSide = SIDE_ALLIES;
        m_setup.battle.offensiveSide = SIDE_AXIS;
        g_pSetup = &m_setup;
    }
    void TearDown() override
    {
        m_manager.reset();
        TearDownStage();
        g_pSetup = nullptr;
    }

    // The victory screen entered from the credits with a result, as the game mode hands it over.
    CModeVictory& Enter(int32_t result, int32_t winner, const TScoreFigures* figures = nullptr)
    {
        StartModes(MODE_CREDITS);
        auto* victory = static_cast<CModeVictory*>(m_manager->CreateMode(MODE_VICTORY));
        EXPECT_EQ(victory->SetResult(result, winner), 0);
        if (figures)
            victory->SetScore(*figures);
        m_manager->ChangeMode(MODE_VICTORY);
        Frame(0);
        EXPECT_EQ(m_manager->CurrentModeId(), MODE_VICTORY);
        return *victory;
    }
    // What the mode answers to a request of data id `dataName` sent by the screen's item `item`.
    static TItfMsgData Ask(const CModeVictory& victory, const char* item, const char* dataName)
    {
        const CItfElem* elem = victory.VictoryScreen().FindElem(item);
        EXPECT_NE(elem, nullptr) << item;
        TItfMsgData data = MakeItfDataRequest(FindDataId(dataName));
        SendNodeMessage(victory.Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, elem ? elem->Id() : -1, &data);
        return data;
    }
    static bool Visible(const CModeVictory& victory, const char* item)
    {
        const CItfElem* elem = victory.VictoryScreen().FindElem(item);
        EXPECT_NE(elem, nullptr) << item;
        return elem && elem->IsVisible();
    }
    static std::string Translation(const char* key)
    {
        const char* text = TranslateString(MakeNameKey(key), nullptr);
        return text ? text : "";
    }

    // The mode manager keeps its files in the working folder.
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
};

TEST(VictoryKeys, EveryResultChoosesItsCaptionAndText)
{
    struct TCase
    {
        int32_t result, winner, localSide;
        const char* caption;
        const char* text;
    };
    const TCase cases[] = {
        {RESULT_SURRENDER, SIDE_ALLIES, SIDE_ALLIES, "MSGWIN_OPPONENT_SURRENDERED", nullptr},
        {RESULT_SURRENDER, SIDE_AXIS, SIDE_ALLIES, "SURRENDER", nullptr},
        {RESULT_SURRENDER, SIDE_AXIS, SIDE_AXIS, "MSGWIN_OPPONENT_SURRENDERED", nullptr},
        {RESULT_CONNECTION_LOST, SIDE_AXIS, SIDE_ALLIES, "MSGWIN_CONNECTION_LOST", nullptr},
        {RESULT_OPPONENT_DISCONNECTED, SIDE_NEUTRAL, SIDE_ALLIES, "MSGWIN_OPPONENT_DISCONECTED", nullptr},
        {RESULT_GAME_TERMINATED, SIDE_ALLIES, SIDE_AXIS, "MSGWIN_GAME_TERMINATED", nullptr},
        {RESULT_TIE, SIDE_NEUTRAL, SIDE_ALLIES, "TIE", "MSG_TIE"},
        {RESULT_VICTORY_SMALL, SIDE_ALLIES, SIDE_ALLIES, "VICTORY", "MSG_VICTORY_SMALL"},
        {RESULT_VICTORY_NORMAL, SIDE_AXIS, SIDE_AXIS, "VICTORY", "MSG_VICTORY_NORMAL"},
        {RESULT_VICTORY_GREAT, SIDE_ALLIES, SIDE_ALLIES, "VICTORY", "MSG_VICTORY_GREAT"},
        {RESULT_DEFEAT_SMALL, SIDE_AXIS, SIDE_ALLIES, "DEFEAT", "MSG_DEFEAT_SMALL"},
        {RESULT_DEFEAT_NORMAL, SIDE_ALLIES, SIDE_AXIS, "DEFEAT", "MSG_DEFEAT_NORMAL"},
        {RESULT_DEFEAT_GREAT, SIDE_AXIS, SIDE_ALLIES, "DEFEAT", "MSG_DEFEAT_GREAT"},
        // A grade that does not belong to the winner, or to any table, leaves the text empty.
        {RESULT_VICTORY_GREAT, SIDE_AXIS, SIDE_ALLIES, "DEFEAT", nullptr},
        {RESULT_DEFEAT_SMALL, SIDE_ALLIES, SIDE_ALLIES, "VICTORY", nullptr},
        {9, SIDE_ALLIES, SIDE_ALLIES, "VICTORY", nullptr},
        {-4, SIDE_AXIS, SIDE_ALLIES, "DEFEAT", nullptr},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE("result " + std::to_string(c.result) + " winner " + std::to_string(c.winner) + " local " +
                     std::to_string(c.localSide));
        const TVictoryKeys keys = VictoryKeys(c.result, c.winner, c.localSide);
        EXPECT_STREQ(keys.caption, c.caption);
        EXPECT_STREQ(keys.text, c.text);
    }
}

TEST_F(VictoryMode, TheScreenShowsTheWinnersBackgroundTheAttackerAndPlaysTheSideSound)
{
    struct TCase
    {
        int32_t result, winner, offensiveSide;
        bool alliesBackground, axisBackground;
        const char* sound;
    };
    const TCase cases[] = {
        {RESULT_VICTORY_NORMAL, SIDE_ALLIES, SIDE_AXIS, true, false, "CITY_CONQUERED"},
        {RESULT_DEFEAT_GREAT, SIDE_AXIS, SIDE_ALLIES, false, true, "CITY_LOST"},
        // A tie takes both backgrounds away.
        {RESULT_TIE, SIDE_NEUTRAL, SIDE_AXIS, false, false, "CITY_LOST"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE("winner " + std::to_string(c.winner));
        m_setup.battle.offensiveSide = c.offensiveSide;
        const CModeVictory& victory = Enter(c.result, c.winner);
        ASSERT_NE(victory.VictoryScreen().Get(), nullptr);
        EXPECT_TRUE(victory.VictoryScreen().Get()->IsShown());
        EXPECT_EQ(Visible(victory, "_BACKGROUND_Allies"), c.alliesBackground);
        EXPECT_EQ(Visible(victory, "_BACKGROUND_Axis"), c.axisBackground);
        EXPECT_TRUE(Visible(victory, "_BACKDROP"));
        EXPECT_EQ(Visible(victory, CModeVictory::kAlliesCaption), c.offensiveSide == SIDE_ALLIES);
        EXPECT_EQ(Visible(victory, CModeVictory::kAxisCaption), c.offensiveSide == SIDE_AXIS);
        EXPECT_STREQ(victory.PlayedSound(), c.sound);
        m_manager.reset();
    }
}

TEST_F(VictoryMode, ItsWidgetsGetTheCaptionTheTextAndTheScoresOfTheEndRecord)
{
    TScoreFigures figures;
    figures.score.sides[SIDE_ALLIES].totalScore = 41.7f;
    figures.score.sides[SIDE_AXIS].totalScore = 23.2f;
    figures.score.sides[SIDE_AXIS].cityCount = 1;
    figures.score.citiesTotal = 3;
    figures.objective = 12.0f;
    const CModeVictory& victory = Enter(RESULT_SURRENDER, SIDE_AXIS, &figures);
    const TItfMsgData caption = Ask(victory, CModeVictory::kCaptionItem, "INFO_TEXT");
    ASSERT_NE(caption.data.answered, 0);
    EXPECT_EQ(std::string(caption.data.value.text), Translation("SURRENDER"));
    EXPECT_FALSE(Translation("SURRENDER").empty());
    const TItfMsgData text = Ask(victory, CModeVictory::kTextItem, "INFO_TEXT");
    ASSERT_NE(text.data.answered, 0);
    EXPECT_STREQ(text.data.value.text, "");

    // The score items are answered as the score detail answers them, from the copy given.
    const CItfElem* any = victory.VictoryScreen().FindElem(CModeVictory::kTextItem);
    ASSERT_NE(any, nullptr);
    TItfMsgData total = MakeItfDataRequest(FindDataId("SCORE_ALLIES"));
    SendNodeMessage(victory.Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &total);
    ASSERT_NE(total.data.answered, 0);
    EXPECT_EQ(total.data.value.i, 41);
    TItfMsgData cities = MakeItfDataRequest(FindDataId("SCORE_AXIS_CITIES_PROP"));
    SendNodeMessage(victory.Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &cities);
    ASSERT_NE(cities.data.answered, 0);
    EXPECT_STREQ(cities.data.value.text, "1 / 3");
    // A text request from an item other than the two result texts is not the caption's.
    TItfMsgData other = MakeItfDataRequest(FindDataId("INFO_TEXT"));
    SendNodeMessage(victory.Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &other);
    EXPECT_EQ(other.data.answered, 0);
}

TEST_F(VictoryMode, TheWinnerOfASurrenderReadsThatTheOpponentGaveUp)
{
    const CModeVictory& victory = Enter(RESULT_SURRENDER, SIDE_ALLIES);
    EXPECT_EQ(victory.Caption(), Translation("MSGWIN_OPPONENT_SURRENDERED"));
    EXPECT_FALSE(victory.Caption().empty());
    EXPECT_TRUE(victory.Text().empty());
}

TEST_F(VictoryMode, AClickCountsOnlyAfterThreeSecondsAndReturnsOnItsRelease)
{
    TScopedFakeInput devices;
    ASSERT_EQ(devices.created, 0) << devices.reason;
    CFakeInputDevice& mouse = *devices.fakes.mouse;
    const uint32_t left = KeyNameRow(KEY_BUTTON_1).code;
    Enter(RESULT_VICTORY_SMALL, SIDE_ALLIES);

    // A click in the first seconds changes nothing, even once they are over.
    mouse.Key(left, true, 10);
    Frame(500);
    Frame(500);
    mouse.Key(left, false, 10);
    Frame(500);
    Frame(1000);
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_VICTORY);
    EXPECT_EQ(m_manager->NextModeId(), MODE_NONE);
    Frame(600); // past the three seconds, nothing held
    EXPECT_EQ(m_manager->NextModeId(), MODE_NONE);

    // Held, it waits for the release.
    mouse.Key(left, true, 10);
    Frame(100);
    Frame(100);
    EXPECT_EQ(m_manager->NextModeId(), MODE_NONE);
    mouse.Key(left, false, 10);
    Frame(100);
    Frame(0);
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
}

TEST_F(VictoryMode, SixtySecondsWithoutInputReturnToTheMainMenu)
{
    const CModeVictory& victory = Enter(RESULT_DEFEAT_SMALL, SIDE_AXIS);
    EXPECT_FLOAT_EQ(victory.AutoReturnTime() - victory.ClickEnableTime(),
                    CModeVictory::kAutoReturnSeconds - CModeVictory::kClickDelaySeconds);
    for (int second = 0; second < 59; ++second)
        Frame(1000);
    Frame(990);
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_VICTORY);
    EXPECT_EQ(m_manager->NextModeId(), MODE_NONE);
    Frame(20);
    Frame(0);
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
}

TEST_F(VictoryMode, WithoutAResultTheScreenDoesNotStart)
{
    StartModes(MODE_CREDITS);
    CMode* victory = m_manager->CreateMode(MODE_VICTORY);
    ASSERT_NE(victory, nullptr);
    EXPECT_NE(victory->Init(), 0);
}
} // namespace
