// The battle's header: the break caption's blink, the display switches and the data answers
// that follow them, the remaining-time caption, the airfield button and stop sign, and the
// buttons that do what the global keys do.
#include "Base/FrameClock.h"
#include "Base/NameTables.h"
#include "Game/FortressList.h"
#include "Game/Hud/HeaderData.h"
#include "Game/Hud/IC_Header.h"
#include "Game/MessageHistory.h"
#include "Game/TimeEventMgr.h"
#include "Graphics/World/VisualizationMgr.h"
#include "HudStage.h"
#include "Interface/IE_Button.h"
#include "Interface/ItfNames.h"
#include "Interface/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using HudTest::Element;
using HudTest::HudStage;

namespace
{
// The header screen with the elements the controller addresses by name.
std::string HeaderElements()
{
    // The names come from the controller's own constants, so screen and controller cannot drift
    // apart. The caption is built by TextElement because a text element needs its .IDTEXT keyword.
    return Element("BUTTON", CIC_Header::kAirfieldButton) + Element("IMAGE", CIC_Header::kAirfieldStopSign) +
           HudTest::TextElement(CIC_Header::kBreakCaption) + Element("BUTTON", CIC_Header::kSpeedDownButton) +
           Element("BUTTON", CIC_Header::kSpeedUpButton);
}

// Leaves Init to the tests, because several must first place airfields, goals or a message log in
// the world for the header to find.
class Header : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        // One translated word is enough to tell translated captions from untranslated ones: "Days"
        // must come out as "Tage".
        m_strings.ParseTranslatedStrings("Days;Tage\r\n");
        LoadScreen(CIC_Header::kScreenName, HeaderElements());
        header = std::make_unique<CIC_Header>();
    }
    void TearDown() override
    {
        header.reset();
        HudStage::TearDown();
    }

    CItfElem* Elem(const char* name) const { return header->Screen()->MainBlock()->FindElem(MakeNameKey(name)); }
    // One frame of `ms` real milliseconds: the game's clocks and the header's update.
    void Frame(uint32_t ms)
    {
        // Advance takes seconds and UpdateClocks milliseconds, so 50 becomes 0.05 for the first.
        // Both clocks move before Update, which then sees the new time on each.
        g_frameClock.Advance(static_cast<float>(ms) * 0.001f);
        game->UpdateClocks(ms);
        header->Update();
    }

    // Made once the stage's node registry is there.
    std::unique_ptr<CIC_Header> header;
};
} // namespace

TEST(BreakCaptionBlink, IsShownPointEightSecondsOfEveryOnePointFive)
{
    CBreakCaptionBlink blink;
    const float step = 1.0f / 64.0f; // exact in binary: no drift over the periods
    int shownSteps = 0;
    for (int i = 0; i < 6 * 96; ++i) // six periods of 1.5 s
        shownSteps += blink.Step(true, step) ? 1 : 0;
    // 0.8 s is 51.2 steps of 1/64 s, which no whole number of steps can hit, hence the tolerance
    // of one step.
    const float shownPerPeriod = static_cast<float>(shownSteps) * step / 6.0f;
    EXPECT_NEAR(shownPerPeriod, 0.8f, step);
    EXPECT_LT(blink.Accumulator(), CBreakCaptionBlink::kPeriodSeconds);
}

TEST(BreakCaptionBlink, IsHiddenOutsideABreakAndStartsShownAtTheNext)
{
    CBreakCaptionBlink blink;
    EXPECT_TRUE(blink.Step(true, 1.0f) == false) << "1.0 s into the period is the hidden part";
    EXPECT_FALSE(blink.Step(false, 0.1f));
    EXPECT_EQ(blink.Accumulator(), 0.0f);
    // Shows that leaving the break reset the period: had the 1.0 s been kept, this step would
    // reach 1.1 s and be hidden.
    EXPECT_TRUE(blink.Step(true, 0.1f));
    // 0.1 s plus 1.5 s is 1.6 s, which wraps to 0.1 s and so falls in the shown part again.
    EXPECT_TRUE(blink.Step(true, 1.5f)) << "a long frame wraps the whole period";
}

TEST(DaysCaption, WritesDaysHoursAndMinutesWithTheTranslatedWord)
{
    CStringTables strings;
    CStringTables* previous = g_pStringTables;
    // FormatDaysCaption reads the global table. The old pointer must be put back at the end, since
    // this table dies with the test; the checks between are non-fatal, so that line is reached
    // even when one fails.
    g_pStringTables = &strings;
    // The odd 59 seconds are dropped and not rounded up. Hours and minutes are padded to two
    // digits, the days are not.
    EXPECT_EQ(FormatDaysCaption(2 * 86400 + 13 * 3600 + 45 * 60 + 59), "2 Days 13:45") << "untranslated";
    strings.ParseTranslatedStrings("Days;Tage\r\n");
    EXPECT_EQ(FormatDaysCaption(3 * 3600 + 5 * 60), "0 Tage 03:05");
    EXPECT_EQ(FormatDaysCaption(-60), "0 Tage 00:00") << "a time already past counts as none";
    g_pStringTables = previous;
}

TEST_F(Header, EverySwitchFlipsItsStateAndItsDataAnswerFollows)
{
    CVisualizationMgr view(m_setup);
    CHeaderToggles toggles;
    for (int32_t row = 0; row < CHeaderToggles::kCount; ++row)
    {
        // Each row ties a command to the data id that reports its state. Walking all rows by
        // kCount takes in rows added later, and both names must be known to the interface's name
        // tables.
        const char* command = CHeaderToggles::CommandName(row);
        const int32_t dataId = FindDataId(CHeaderToggles::DataIdName(row));
        ASSERT_GE(FindItfCommand(command), 0) << command;
        ASSERT_GE(dataId, 0) << CHeaderToggles::DataIdName(row);
        if (std::strcmp(command, "TOGGLE_MINIMAP") == 0)
            continue; // the minimap window's switch: the minimap controller's tests
        const bool before = toggles.State(dataId);
        // Toggle is keyed by the command and State by the data id, so this also checks that the
        // two belong to the same row.
        ASSERT_TRUE(toggles.Toggle(FindItfCommand(command))) << command;
        EXPECT_NE(toggles.State(dataId), before) << command;
        TItfMsgData answer = MakeItfDataRequest(dataId);
        ASSERT_TRUE(toggles.Answer(answer)) << command;
        // The answer gives the state after the flip: a switch that was on now answers 0.
        EXPECT_EQ(answer.data.value.i, before ? 0 : 1) << command;
        toggles.Toggle(FindItfCommand(command));
        EXPECT_EQ(toggles.State(dataId), before) << command << " flips back";
    }
    EXPECT_FALSE(toggles.Toggle(FindItfCommand("TOGGLE_PAUSE"))) << "not a display switch";
}

TEST_F(Header, SwitchesReachTheGamesViewAndTheUserSettings)
{
    // Never handed to the header, yet the flags checked below are this object's own, so it has to
    // exist before the commands are sent.
    CVisualizationMgr view(m_setup);
    ASSERT_EQ(header->Init(), 0);
    const struct
    {
        // The flags live in three places: the view, the user's profile and one global. A pointer
        // lets a single loop check them all.
        const char* command;
        const uint8_t* flag;
    } cases[] = {
        {"TOGGLE_SHOWBRIDGES", &view.showBridgeIcons},
        {"TOGGLE_SHOWRIVERS", &view.showRivers},
        {"TOGGLE_WEATHER", &view.showWeather},
        {"TOGGLE_SOUND", &view.soundEffectsOn},
        {"TOGGLE_SHOWSCREENMARKERS", &view.showScreenMarkers},
        {"TOGGLE_SHOW3DMODELS", &m_setup.profile.models3D},
        {"TOGGLE_NATO_MODELS", &m_setup.profile.natoSymbols},
        {"TOGGLE_SHADOWS", &m_setup.profile.shadows},
        {"TOGGLE_SHOWENTNAMES", &view.showDivisionLabels},
        {"TOGGLE_SHOWTACTICMAP", &g_showFortressZones},
        {"TOGGLE_SHOWALLUNITSRADIUS", &view.switch5},
        {"TOGGLE_SHOWCOMMRADIUS", &view.nearSwitch4},
        {"TOGGLE_SHOWDOMINATIONMAP", &view.showDomination},
        {"TOGGLE_SHOWROUTES", &view.showSupplyRoutes},
        {"TOGGLE_ALLIEDENEMY", &view.showAlliedUnits},
        {"TOGGLE_AXISENEMY", &view.showAxisUnits},
        {"TOGGLE_SHOWTABLEBORDER", &m_setup.profile.tableBorder},
    };
    for (const auto& c : cases)
    {
        // Compared with its earlier value because the switches do not all have to start in the
        // same state. Each is flipped once and stays flipped for the checks after the loop.
        const uint8_t before = *c.flag;
        SendCommand(*header, FindItfCommand(c.command));
        EXPECT_NE(*c.flag, before) << c.command;
    }
    bool answered = false;
    const TItfMsgData weather = RequestData(*header, FindDataId("USE_WEATHER"), answered);
    EXPECT_TRUE(answered);
    EXPECT_EQ(weather.data.value.i, view.showWeather);
    // The tactical map shows the fortress zones until it is switched off again.
    EXPECT_EQ(g_showFortressZones, 1);
    // The global outlives this test, so switching it off again also keeps it from reaching later
    // ones.
    SendCommand(*header, FindItfCommand("TOGGLE_SHOWTACTICMAP"));
    EXPECT_EQ(g_showFortressZones, 0);
}

TEST_F(Header, AnswersTheDateDigitsPauseAndBreaksLeft)
{
    ASSERT_EQ(header->Init(), 0);
    // A reference to the game's own date, changed after Init: the answers must be worked out at
    // each request and not kept from the start.
    TDate& date = game->Date();
    date.day = 16;
    date.month = 12;
    date.year = 1944;
    date.hour = 7;
    date.minute = 42;
    date.second = 9;
    // Clock values are answered digit by digit: minute 42 gives 4 and 2, and hour 7 gives a
    // leading 0 and then 7.
    const struct
    {
        const char* dataId;
        int32_t value;
    } cases[] = {
        {"MONTHDAY", 16},
        {"MONTH", 12},
        {"YEAR", 1944},
        {"HOUR_DIGIT_DECS", 0},
        {"HOUR_DIGIT_UNDS", 7},
        {"MINUTE_DIGIT_DECS", 4},
        {"MINUTE_DIGIT_UNDS", 2},
        {"SECOND_DIGIT_DECS", 0},
        {"SECOND_DIGIT_UNDS", 9},
        {"PAUSED", 0},
        {"PLAYERFACTION", SIDE_ALLIES},
        {"BREAKTIME_USESLEFT", CTimeZoomCtrl::kUnlimitedBreaks},
    };
    for (const auto& c : cases)
    {
        bool answered = false;
        const TItfMsgData answer = RequestData(*header, FindDataId(c.dataId), answered);
        EXPECT_TRUE(answered) << c.dataId;
        EXPECT_EQ(answer.data.value.i, c.value) << c.dataId;
    }
    bool answered = false;
    // The speed is answered as text, so it is read from `text` and not `i`. The stage starts at
    // level 0 of 1, 2 and 4, hence "x1".
    const TItfMsgData speed = RequestData(*header, FindDataId("TIMEZOOM"), answered);
    ASSERT_TRUE(answered);
    EXPECT_STREQ(speed.data.value.text, "x1");
    RequestData(*header, FindDataId("NAME"), answered);
    EXPECT_FALSE(answered) << "not one of the header's ids";
}

TEST_F(Header, WithoutAnAirfieldItsButtonAndStopSignAreDisabled)
{
    ASSERT_EQ(header->Init(), 0);
    EXPECT_EQ(header->AirfieldId(), -1);
    EXPECT_FALSE(Elem(CIC_Header::kAirfieldStopSign)->IsVisible());
    EXPECT_FALSE(header->StopSignShown());
}

TEST_F(Header, TheStopSignBlinksWhileThePlayersAirfieldCannotAct)
{
    // The enemy's airfield is placed first, so a search that ignored the side would pick the wrong
    // one. Both must stand before Init, after which the header already knows its airfield.
    Place("K_AIRFIELD", 0.0f, 0.0f, SIDE_AXIS)->gameEntity->SetFaction(SIDE_AXIS);
    CEnt* airfield = Place("K_AIRFIELD", 10.0f, 0.0f, SIDE_ALLIES);
    airfield->gameEntity->SetFaction(SIDE_ALLIES);
    ASSERT_EQ(header->Init(), 0);
    EXPECT_EQ(header->AirfieldId(), airfield->Id()) << "the player's side's airfield";
    Frame(100);
    EXPECT_FALSE(header->StopSignShown()) << "hidden while the airfield can act";
    airfield->gameEntity->destroyed = 1;
    // The clock is set directly to hit exact points in a second: 2300 is 300 ms in and shown, 2601
    // is 601 ms in and hidden, and 3600 is exactly 600 ms in and still shown.
    g_frameClock.totalMilliseconds = 2300;
    header->Update();
    EXPECT_TRUE(header->StopSignShown());
    EXPECT_TRUE(Elem(CIC_Header::kAirfieldStopSign)->IsVisible());
    g_frameClock.totalMilliseconds = 2601;
    header->Update();
    EXPECT_FALSE(header->StopSignShown());
    g_frameClock.totalMilliseconds = 3600;
    header->Update();
    EXPECT_TRUE(header->StopSignShown()) << "600 ms of each second is still the shown part";

    // The airfield is still marked destroyed here, which does not stop the button from selecting
    // it.
    SendCommand(*header, FindItfCommand("SELECT_AIRFIELD"));
    EXPECT_EQ(selection->GetSingleEntity(), airfield);
}

TEST_F(Header, StartBreaktimeOrdersABreakWhoseCaptionBlinksOnTheGameClock)
{
    ASSERT_EQ(header->Init(), 0);
    Frame(50);
    EXPECT_FALSE(Elem(CIC_Header::kBreakCaption)->IsVisible()) << "no break: hidden";
    SendCommand(*header, FindItfCommand("START_BREAKTIME"));
    ASSERT_EQ(Pending(ORDER_START_BREAK_TIME).size(), 1u);
    // The command only queues an order. The link returns a turn one tick later, so it takes a
    // second tick before the break runs; zero seconds keep these ticks from using up any of it.
    game->Tick(0.0f);
    game->Tick(0.0f);
    ASSERT_TRUE(game->Speed()->BreakRunning());
    int shownFrames = 0;
    for (int i = 0; i < 30; ++i) // 1.5 s of game time in frames of 50 ms
    {
        Frame(50);
        shownFrames += Elem(CIC_Header::kBreakCaption)->IsVisible() ? 1 : 0;
    }
    // 0.8 s in frames of 50 ms is 16 frames; one more or less is allowed for where in the period
    // the count begins.
    EXPECT_NEAR(shownFrames, 16, 1) << "0.8 s of the 1.5 s";
}

TEST_F(Header, TheSpeedButtonsStandGreyedWhileTheSpeedCannotChange)
{
    ASSERT_EQ(header->Init(), 0);
    // The cast is unchecked and holds only because HeaderElements declares both speed elements as
    // BUTTON.
    const auto button = [this](const char* name) { return static_cast<const CIE_Button*>(Elem(name)); };
    Frame(50);
    EXPECT_TRUE(header->SpeedButtonsReady()) << "manual speed";
    EXPECT_TRUE(button(CIC_Header::kSpeedUpButton)->Enabled());
    // Started on the speed control itself, without an order or ticks. The buttons follow at the
    // header's next Update, so a frame has to run before they are checked.
    game->Speed()->StartBreak(0.0f, false);
    Frame(50);
    EXPECT_FALSE(header->SpeedButtonsReady()) << "a break runs";
    for (const char* name : {CIC_Header::kSpeedDownButton, CIC_Header::kSpeedUpButton})
    {
        EXPECT_FALSE(button(name)->Enabled()) << name;
        EXPECT_TRUE(button(name)->IsVisible()) << name << " stays in sight, greyed";
    }
}

TEST_F(Header, ButtonsDoWhatTheKeysDoAndOpenTheScoreDetail)
{
    ASSERT_EQ(header->Init(), 0);
    SendCommand(*header, FindItfCommand("TOGGLE_PAUSE"));
    EXPECT_TRUE(game->Paused());
    SendCommand(*header, FindItfCommand("INC_TIMEZOOM"));
    SendCommand(*header, FindItfCommand("SHOW_SAVELOAD_WINDOW"));
    SendCommand(*header, FindItfCommand("SCORE_DETAIL"));
    // The game is already paused by the first command, and the speed order is made all the same.
    // Pause and speed leave no trace in `mode.calls`, which holds only the two window requests.
    EXPECT_EQ(Pending(ORDER_CHANGE_TIME_ZOOM).size(), 1u);
    EXPECT_EQ(mode.calls, (std::vector<std::string>{"saveload", "score"}));
    mode.inSaveLoad = true;
    bool answered = false;
    EXPECT_EQ(RequestData(*header, FindDataId("IN_SAVELOAD_WINDOW"), answered).data.value.i, 1);
}

TEST_F(Header, TheRemainingTimeIsTheCaptionUntilTheGoalsEndDate)
{
    m_world->goals = std::make_unique<CGoalsMgr>(m_setup);
    // From 05:00 on the 15th to 08:30 on the 17th is two days and 3:30 hours. The day word is the
    // translation loaded in SetUp.
    m_world->goals->endDate.Parse("1944/12/17 - 08:30");
    game->Date().Parse("1944/12/15 - 05:00");
    ASSERT_EQ(header->Init(), 0);
    bool answered = false;
    const TItfMsgData remaining = RequestData(*header, FindDataId("END_GAME_REMAINING_TIME"), answered);
    ASSERT_TRUE(answered);
    EXPECT_STREQ(remaining.data.value.text, "2 Tage 03:30");
}

TEST_F(Header, TheNewestHistoryLineBlinksByItsAgeOnTheFrameClock)
{
    m_world->timeEvents = std::make_unique<CTimeEventMgr>();
    CMessageHistory& history = *m_world->MessageLog();
    ASSERT_EQ(header->Init(), 0);
    const int32_t lastLog = FindDataId("LASTLOGENTRYTIME");
    const struct
    {
        int32_t ageMs;
        bool shown;
    } cases[] = {
        {500, true},    // in the lit part of its first second
        {800, false},   // in the dark part
        {1200, true},   // lit again in the next second
        {14900, false}, // still blinking just before it settles
        {16000, true},  // settled: shown for good
    };
    for (const auto& c : cases)
    {
        // Added well after the program started, as in a battle entered from the menus.
        g_frameClock = {};
        // Starting at 40 s keeps age and clock apart: for the first row the line is stamped 40000
        // and asked about at 40500, and the answer must be 500.
        g_frameClock.Advance(40.0f);
        history.Add("Rain", game->Date(), static_cast<uint32_t>(g_frameClock.totalMilliseconds));
        g_frameClock.Advance(static_cast<float>(c.ageMs) * 0.001f);
        bool answered = false;
        const TItfMsgData answer = RequestData(*header, lastLog, answered);
        ASSERT_TRUE(answered);
        // One millisecond of slack covers the trip through float seconds.
        EXPECT_NEAR(answer.data.value.i, c.ageMs, 1) << c.ageMs;
        EXPECT_EQ(HistoryNewestLineShown(answer.data.value.i), c.shown) << c.ageMs;
    }
    // A line stamped by a run that went on longer than this one has (a loaded game) is old news.
    g_frameClock = {};
    // The newest line is stamped 40000 while the clock stands at 2000, so its age would be
    // negative. The largest value is answered instead, which is far beyond the blinking time.
    g_frameClock.Advance(2.0f);
    bool answered = false;
    EXPECT_EQ(RequestData(*header, lastLog, answered).data.value.i, std::numeric_limits<int32_t>::max());
}

TEST_F(Header, TheBattleMessageIsTheNewestLineWithoutItsStamp)
{
    m_world->timeEvents = std::make_unique<CTimeEventMgr>();
    CMessageHistory& history = *m_world->MessageLog();
    ASSERT_EQ(header->Init(), 0);
    const int32_t battleMessage = FindDataId("BATTLEMESSAGE");
    game->Date().Parse("1944/12/16 - 07:05");
    history.Add("Reinforcements", game->Date(), 0);
    bool answered = false;
    const TItfMsgData first = RequestData(*header, battleMessage, answered);
    ASSERT_TRUE(answered);
    EXPECT_STREQ(first.data.value.text, "Reinforcements");
    EXPECT_STREQ(history.GetOrdered()[0], "12/16 07:05 Reinforcements") << "the history keeps its stamp";
    // A new line is a new text for the fading message, even when it reads the same.
    history.Add("Reinforcements", game->Date(), 0);
    const TItfMsgData second = RequestData(*header, battleMessage, answered);
    EXPECT_STREQ(second.data.value.text, "Reinforcements");
    // Compares the addresses and not the characters: equal wording at a new address is what marks
    // the line as new.
    EXPECT_NE(second.data.value.text, first.data.value.text);
}

TEST(MessageStamp, OnlyALineLongerThanItsStampLosesIt)
{
    // The stamp "12/16 07:05 " takes 12 characters, and length alone decides: a line of exactly 12
    // is returned whole, while one of 16 loses its first 12 and leaves "Rain".
    const struct
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"12/16 07:05 Rain", "Rain"},
        {"12/16 07:05 ", "12/16 07:05 "},
        {"", ""},
        {"short", "short"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CMessageHistory::WithoutStamp(c.line), c.message) << c.line;
    EXPECT_EQ(CMessageHistory::WithoutStamp(nullptr), nullptr);
}
