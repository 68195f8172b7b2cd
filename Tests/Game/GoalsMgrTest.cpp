// The goals manager: the scores the battalions and places add each tick, the balance of the
// offensive side, the ends (annihilation, thresholds, the end date, surrender, network events)
// and their grading, the banner and the victory screen's timing, the battle file's goals with
// their faults, and the saved section with its damage.
#include "Game/GoalsMgr.h"

#include "../Graphics/DrawBlockRecorder.h"
#include "Base/FrameClock.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/GameWorld.h"
#include "Game/GoalsTrace.h"
#include "Game/SaveStream.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// These index the arm table, and they are not the score classes. The unit score test finds
// infantry (3) under class 1, artillery (0) under class 2 and tanks (6) under class 3.
constexpr int32_t kInfantry = 3;
constexpr int32_t kTank = 6;
constexpr int32_t kArtillery = 0;

// A manager set up by hand, without a battle file: the Allies play here and attack, the objective
// is 0, and the battle is decided on points at a balance of 100 or -100. `setup` is declared
// before `goals` because members are built in that order and the manager is constructed from it.
class Goals : public testing::Test
{
protected:
    Goals()
    {
        InitNameTables();
        setup.profile.localSide = SIDE_ALLIES;
        setup.battle.offensiveSide = SIDE_ALLIES;
        // With a resistance of 100 a battalion at full strength is worth 1 point, and one with 50
        // of its 100 men 0.5. The expected scores below are worked out from this.
        for (int32_t arm : {kInfantry, kTank, kArtillery})
            g_dataTables.arms[arm].resistance = 100.0f;
        g_dataTables.misc.scoreCity = 10.0f;
        g_dataTables.misc.scoreTown = 4.0f;
        g_dataTables.misc.scoreVillage = 1.0f;
        // The banner's waiting times are measured on this global clock, so each test starts it at
        // a known value.
        g_frameClock.totalSeconds = 0.0f;
        goals.objectivePoints = 0.0f;
        goals.offensivePoints = 100.0f;
        goals.defensivePoints = -100.0f;
        // Set by hand because no battle file is read here; the file tests clear it or use a new
        // manager to see it set by the read.
        goals.goalsRead = true;
        goals.endDate = Date("1944/12/16 - 18:00");
        now = Date("1944/12/16 - 06:00");
    }
    ~Goals() override
    {
        // The data tables and the frame clock are globals that outlive the fixture, so what one
        // test put into them must not reach the next.
        CDataTables::Release();
        g_frameClock.totalSeconds = 0.0f;
    }

    // A battalion of the side and arm with `men` of `maxMen` left.
    CGE_Battalion& Unit(int32_t side, int32_t men = 100, int32_t maxMen = 100, int32_t arm = kInfantry)
    {
        auto unit = std::make_unique<CGE_Battalion>();
        unit->side = side;
        unit->men = men;
        unit->maxMen = maxMen;
        unit->armIndex = arm;
        // The pointer leads into the global table, so a battalion made earlier also sees a later
        // change of its arm's resistance. Tests that change it do so before they add the score.
        unit->arm = &g_dataTables.arms[arm];
        // The fixture owns the battalions through pointers, so a returned reference stays valid
        // while the vector grows.
        units.push_back(std::move(unit));
        return *units.back();
    }
    // One tick in which each side has a full infantry battalion and `lead` points of tanks more
    // stand on the side that leads (the Allies for a positive lead).
    void Tick(float lead)
    {
        // One full tank battalion then scores exactly the lead: a lead of 7 gives a resistance of
        // 700 and 7 points. The two infantry battalions cancel out at 1 point each, so the Allies'
        // score minus the Axis' is the lead itself.
        g_dataTables.arms[kTank].resistance = std::abs(lead) * 100.0f;
        // The Add calls accumulate, so without this the points of the tick before would be counted
        // again. The initial balance survives the reset.
        goals.ResetTickCounters();
        // Both sides get a battalion in each tick, because a side without units ends the battle by
        // annihilation.
        goals.AddUnitScore(Unit(SIDE_ALLIES));
        goals.AddUnitScore(Unit(SIDE_AXIS));
        if (lead != 0.0f)
            goals.AddUnitScore(Unit(lead > 0.0f ? SIDE_ALLIES : SIDE_AXIS, 100, 100, kTank));
        goals.Update(gameTime += 0.05f, now);
    }
    // A text that does not parse fails the test but does not stop it; the date is returned all the
    // same.
    static TDate Date(const char* text)
    {
        TDate date;
        EXPECT_EQ(date.Parse(text), 0) << text;
        return date;
    }

    CSetup setup;
    CGoalsMgr goals{setup};
    std::vector<std::unique_ptr<CGE_Battalion>> units;
    float gameTime = 0.0f;
    TDate now;
};

// The grade is the distance of the balance from the objective, divided by the distance from the
// objective to the threshold on that side. Below 0.25 it is 1, from 0.25 it is 2 and from 0.75 it
// is 3. Example: balance 50, objective 40 and threshold 120 give 10 / 80 = 0.125, so 1. Below the
// objective the defensive threshold counts: 30 gives 10 / 160.
TEST(GoalsGrading, TheMarginsShareOfTheSpanGradesTheWinnersResult)
{
    struct TCase
    {
        const char* name;
        // Balance and thresholds are seen from the offensive side, whichever side that is: above
        // the objective it wins, below it the defender does. A span of 0 cannot be divided by and
        // grades as 3.
        float balance, objective, offensive, defensive;
        // The result is signed for the local side, so the same battle is -2 for the loser and 2
        // for the winner. A winner of 2 means neither side, and its result is 0.
        int32_t offensiveSide, localSide, winner, result;
    } cases[] = {
        {"a great victory of the offensive side", 80.0f, 0.0f, 100.0f, -100.0f, 0, 0, 0, 3},
        {"a small victory of the offensive side", 20.0f, 0.0f, 100.0f, -100.0f, 0, 0, 0, 1},
        {"a normal victory of the defender, a defeat here", -50.0f, 0.0f, 100.0f, -100.0f, 0, 0, 1, -2},
        {"the same seen by the defender", -50.0f, 0.0f, 100.0f, -100.0f, 0, 1, 1, 2},
        {"a tie on the objective", 0.0f, 0.0f, 100.0f, -100.0f, 0, 0, 2, 0},
        {"0.25 is already normal", 25.0f, 0.0f, 100.0f, -100.0f, 0, 0, 0, 2},
        {"0.75 is already great", 75.0f, 0.0f, 100.0f, -100.0f, 0, 0, 0, 3},
        {"measured from the objective", 50.0f, 40.0f, 120.0f, -120.0f, 1, 1, 1, 1},
        {"the Axis attacking and losing", 30.0f, 40.0f, 120.0f, -120.0f, 1, 1, 0, -1},
        {"a span of 0 above the objective", 15.0f, 10.0f, 10.0f, -100.0f, 0, 0, 0, 3},
        {"a span of 0 below the objective", -5.0f, 0.0f, 100.0f, 0.0f, 0, 0, 1, -3},
    };
    for (const TCase& c : cases)
    {
        const TPointsGrade grade =
            GradePoints(c.balance, c.objective, c.offensive, c.defensive, c.offensiveSide, c.localSide);
        EXPECT_EQ(grade.winner, c.winner) << c.name;
        EXPECT_EQ(grade.result, c.result) << c.name;
    }
}

// Results 1 to 3 pick a victory text and -1 to -3 the matching defeat text. A surrender (4) has
// the same title whoever won and no text of its own, and neither has 5, the result of a lost
// connection.
TEST(GoalsGrading, TheBannerShowsTheResultsKeys)
{
    struct TCase
    {
        int32_t result, winner, local;
        std::string title, text;
    } cases[] = {
        {4, 1, 0, "SURRENDER", ""},
        {4, 0, 0, "SURRENDER", ""},
        {0, 2, 0, "TIE", "MSG_TIE"},
        {1, 0, 0, "VICTORY", "MSG_VICTORY_SMALL"},
        {2, 1, 1, "VICTORY", "MSG_VICTORY_NORMAL"},
        {3, 0, 0, "VICTORY", "MSG_VICTORY_GREAT"},
        {-1, 1, 0, "DEFEAT", "MSG_DEFEAT_SMALL"},
        {-2, 1, 0, "DEFEAT", "MSG_DEFEAT_NORMAL"},
        {-3, 0, 1, "DEFEAT", "MSG_DEFEAT_GREAT"},
        {5, 1, 0, "DEFEAT", ""},
    };
    for (const TCase& c : cases)
    {
        const TBannerKeys keys = BannerKeys(c.result, c.winner, c.local);
        EXPECT_EQ(keys.title, c.title) << c.result;
        // The text key is null where a result has none, and a std::string must not be built from a
        // null pointer.
        EXPECT_EQ(keys.text ? keys.text : "", c.text) << c.result;
    }
}

// Traced through: the Allies have 0.5 for half an infantry battalion, 1 for the tanks and 10 for
// the city, 11.5 in all. The Axis has 1 for its artillery, 4 for the town and 1 for the village, 6
// in all. No tick has run, so no initial balance is taken off and the balance is 11.5 - 6 = 5.5.
TEST_F(Goals, UnitsScoreByStrengthAndClassAndPlacesByKind)
{
    goals.AddUnitScore(Unit(SIDE_ALLIES, 50, 100, kInfantry));
    goals.AddUnitScore(Unit(SIDE_ALLIES, 100, 100, kTank));
    goals.AddUnitScore(Unit(SIDE_AXIS, 100, 100, kArtillery));
    // Neither side, and no initial strength: nothing at all.
    goals.AddUnitScore(Unit(SIDE_NEUTRAL));
    goals.AddUnitScore(Unit(SIDE_AXIS, 0, 0));
    // Men without an initial strength would mean a division by zero, so such a battalion must add
    // neither points nor to the unit count.
    goals.AddUnitScore(Unit(SIDE_AXIS, 50, 0));
    CEnt city, town, village, neutral;
    city.kind = ENT_CITY;
    town.kind = ENT_TOWN;
    village.kind = ENT_VILLAGE;
    neutral.kind = ENT_CITY;
    // The side of a place is kept in its game entity, so each place needs one before it can score.
    // The last one keeps the side it was created with.
    for (CEnt* place : {&city, &town, &village, &neutral})
        place->gameEntity = std::make_unique<CGameEntity>(place);
    city.gameEntity->side = SIDE_ALLIES;
    town.gameEntity->side = SIDE_AXIS;
    village.gameEntity->side = SIDE_AXIS;
    for (CEnt* place : {&city, &town, &village, &neutral})
        goals.AddCityScore(*place);

    const TGoalsScore& score = goals.Score();
    const TSideScore& allies = score.sides[SIDE_ALLIES];
    const TSideScore& axis = score.sides[SIDE_AXIS];
    EXPECT_EQ(allies.unitCount, 2);
    EXPECT_EQ(axis.unitCount, 1) << "a battalion without initial men counts for nothing";
    EXPECT_FLOAT_EQ(allies.unitScore, 1.5f);
    EXPECT_FLOAT_EQ(allies.classScore[1], 0.5f);
    EXPECT_FLOAT_EQ(allies.classScore[3], 1.0f);
    EXPECT_FLOAT_EQ(axis.classScore[2], 1.0f);
    EXPECT_FLOAT_EQ(allies.cityPoints, 10.0f);
    EXPECT_FLOAT_EQ(axis.townPoints, 4.0f);
    EXPECT_FLOAT_EQ(axis.villagePoints, 1.0f);
    EXPECT_EQ(score.citiesTotal, 1) << "a place of neither side is nobody's";
    EXPECT_EQ(score.townsTotal + score.villagesTotal, 2);
    EXPECT_FLOAT_EQ(allies.totalScore, 11.5f);
    EXPECT_FLOAT_EQ(axis.totalScore, 6.0f);
    EXPECT_FLOAT_EQ(score.balance, 5.5f);

    // The reset clears units, places and totals together; a counter left out would grow from tick
    // to tick.
    goals.ResetTickCounters();
    EXPECT_EQ(goals.Score().sides[SIDE_ALLIES].unitCount, 0);
    EXPECT_FLOAT_EQ(goals.Score().sides[SIDE_AXIS].totalScore, 0.0f);
    EXPECT_EQ(goals.Score().citiesTotal, 0);
}

TEST_F(Goals, TheTracePagePrintsTheGoalsWhetherTheBattleEndedAndEachSidesWholeScore)
{
    // Chosen with a fraction to show that the page prints two decimals, just as day 7 shows that
    // the date is padded to 07.
    goals.objectivePoints = 12.5f;
    goals.endDate.month = 12;
    goals.endDate.day = 7;
    goals.endDate.year = 1944;
    goals.AddUnitScore(Unit(SIDE_ALLIES, 50, 100, kInfantry));
    goals.AddUnitScore(Unit(SIDE_AXIS, 100, 100, kArtillery));
    CEnt city;
    city.kind = ENT_CITY;
    city.gameEntity = std::make_unique<CGameEntity>(&city);
    city.gameEntity->side = SIDE_ALLIES;
    goals.AddCityScore(city); // the Allies hold 10.5 points, the Axis 1
    // The page reads the manager's single ended flag, so both goal lines change from FALSE to TRUE
    // together, whichever goal was met. The score lines show no fraction: 10.5 appears as 10.
    for (const bool ended : {false, true})
    {
        goals.ended = ended;
        CDebugDrawMgr debug;
        DrawGoalsTrace(goals, debug);
        const std::string met = ended ? "TRUE" : "FALSE";
        const std::vector<std::string> expected = {"BATTLE GOALS:",
                                                   "    -1 - ANNIHILATION  (Accomplished: *" + met + "* )",
                                                   "    -1 - POINTS: 12.50 points before 12/07/1944 ( Accomplished: *" +
                                                       met + "* )",
                                                   "FACTION SCORE:",
                                                   "    ALLIES - 10",
                                                   "    AXIS - 1"};
        std::vector<std::string> lines;
        for (const TDebugText& text : debug.Texts())
        {
            lines.push_back(text.text);
            EXPECT_EQ(text.x, 30);
            // The line was already added, so its index is the size less one. The six lines stand
            // 15 apart, from y 30 down to y 105.
            EXPECT_EQ(text.y, 30 + 15 * static_cast<int32_t>(lines.size() - 1));
        }
        EXPECT_EQ(lines, expected);
    }
}

// The first tick only records where the battle starts: a lead of 7 becomes the initial balance and
// the balance is 0. A lead of 17 then gives 17 - 7 = 10.
TEST_F(Goals, TheFirstTickSetsTheInitialBalanceAndTheBalanceFollowsTheOffensiveSide)
{
    Tick(7.0f);
    EXPECT_FLOAT_EQ(goals.initialBalance, 7.0f);
    EXPECT_FLOAT_EQ(goals.Score().balance, 0.0f);
    Tick(17.0f);
    EXPECT_FLOAT_EQ(goals.Score().balance, 10.0f);
    // The raw balance turns its sign with the attacker, but the initial balance stays as recorded
    // and is still subtracted. This gives -24, well short of the -100 that would end the battle.
    setup.battle.offensiveSide = SIDE_AXIS;
    Tick(17.0f);
    EXPECT_FLOAT_EQ(goals.Score().balance, -24.0f) << "seen from the Axis: -17 - 7";
    EXPECT_FALSE(goals.Ended());
}

// Each row runs two ticks on a manager of its own. The first has one equal battalion a side, so
// the initial balance is 0 and the lead of the second tick is the balance that gets judged.
TEST_F(Goals, TheEndsOfABattle)
{
    struct TCase
    {
        const char* name;
        float lead;       // the second tick's lead of the Allies
        const char* date; // the second tick's date
        bool alliesEmpty, axisEmpty;
        // An end kind of -1 means the battle goes on. Annihilation always grades as 3 or -3 in
        // these rows, while points are graded by their margin: 20 of 100 past the end date is only
        // a 1.
        int32_t endKind, winner, result;
        // The report tells how the local side won, not how well: both wins on points report 3,
        // though one is graded 3 and the other 1, and annihilation reports 1. A defeat or a battle
        // still open gives -1.
        int32_t peerReport; // what the local side (the Allies) reports: only its wins
    } cases[] = {
        {"the balance reaching the offensive threshold", 100.0f, "1944/12/16 - 07:00", false, false, END_POINTS, 0, 3,
         3},
        {"just short of it", 99.0f, "1944/12/16 - 07:00", false, false, -1, 2, 0, -1},
        {"the balance falling to the defensive one", -100.0f, "1944/12/16 - 07:00", false, false, END_POINTS, 1, -3,
         -1},
        {"the end date to the minute does not end it", 20.0f, "1944/12/16 - 18:00", false, false, -1, 2, 0, -1},
        {"a second after the end date, on points", 20.0f, "1944/12/16 - 18:00", false, false, END_POINTS, 0, 1, 3},
        {"the Allies without units", 0.0f, "1944/12/16 - 07:00", true, false, END_ANNIHILATION, 1, -3, -1},
        {"the Axis without units", 0.0f, "1944/12/16 - 07:00", false, true, END_ANNIHILATION, 0, 3, 1},
        {"both without units: the Axis wins", 0.0f, "1944/12/16 - 07:00", true, true, END_ANNIHILATION, 1, -3, -1},
    };
    for (const TCase& c : cases)
    {
        // An ended battle stays ended, so a manager shared by the rows would carry the first end
        // into the others.
        CGoalsMgr fresh(setup);
        fresh.offensivePoints = 100.0f;
        fresh.defensivePoints = -100.0f;
        fresh.goalsRead = true;
        fresh.endDate = Date("1944/12/16 - 18:00");
        fresh.AddUnitScore(Unit(SIDE_ALLIES));
        fresh.AddUnitScore(Unit(SIDE_AXIS));
        fresh.Update(0.05f, Date("1944/12/16 - 06:00"));
        ASSERT_FALSE(fresh.Ended()) << c.name;

        g_dataTables.arms[kTank].resistance = std::abs(c.lead) * 100.0f;
        fresh.ResetTickCounters();
        if (!c.alliesEmpty)
            fresh.AddUnitScore(Unit(SIDE_ALLIES));
        if (!c.axisEmpty)
            fresh.AddUnitScore(Unit(SIDE_AXIS));
        // The rows with an empty side need a lead of 0, since this tank battalion would otherwise
        // give that side a unit again and prevent the annihilation.
        if (c.lead != 0.0f)
            fresh.AddUnitScore(Unit(c.lead > 0.0f ? SIDE_ALLIES : SIDE_AXIS, 100, 100, kTank));
        TDate date = Date(c.date);
        // The date text goes down to minutes only, so the second is added here. The row is found
        // by the start of its name, so renaming it would turn it into the row before, which does
        // not end.
        if (std::string(c.name).find("a second after") == 0)
            date.second = 1;
        fresh.Update(0.1f, date);
        EXPECT_EQ(fresh.Ended(), c.endKind >= 0) << c.name;
        EXPECT_EQ(fresh.Result().endKind, c.endKind) << c.name;
        // The report is handed out once, and only once the battle has ended.
        EXPECT_EQ(fresh.TakePeerReport(), c.peerReport) << c.name;
        EXPECT_EQ(fresh.TakePeerReport(), -1) << c.name;
        // For a battle that goes on, the winner and result columns are not compared.
        if (c.endKind < 0)
            continue;
        EXPECT_EQ(fresh.Result().winner, c.winner) << c.name;
        EXPECT_EQ(fresh.Result().result, c.result) << c.name;
        EXPECT_TRUE(fresh.Banner().Shown()) << c.name;
        // These ends show the banner first; the victory screen becomes due later, by a key or by
        // waiting.
        EXPECT_FALSE(fresh.Result().victoryDue) << c.name;
    }
}

// Such an end skips the banner and makes the victory screen due at once. The winner of a surrender
// is the other side and the result is 4 for both. A lost connection counts against the local side,
// a terminated game for it, and a disconnected opponent leaves no winner.
TEST_F(Goals, SurrenderAndNetworkEndsGoStraightToTheVictoryScreen)
{
    struct TCase
    {
        const char* name;
        int32_t surrenderSide, eventId;
        int32_t endKind, winner, result, peerReport;
    } cases[] = {
        {"no side surrenders", -1, 0, -1, 2, 0, -1},
        {"a side that is none", 7, 0, -1, 2, 0, -1},
        {"the Axis surrenders", 1, 0, END_SURRENDER, 0, 4, 6},
        {"the Allies surrender", 0, 0, END_SURRENDER, 1, 4, -1},
        {"the connection is lost", -1, MSG_NEV_CONNECTION_LOST, END_CONNECTION_LOST, 1, 5, -1},
        // The local side wins an end that came from the network: it reports 0.
        {"the game is terminated", -1, MSG_NEV_GAME_TERMINATED, END_GAME_TERMINATED, 0, 7, 0},
        {"the opponent disconnects", -1, MSG_NEV_OPPONENT_DISCONNECTED, END_OPPONENT_DISCONNECTED, 2, 6, -1},
        {"another event", -1, MSG_NEV_CHAT, -1, 2, 0, -1},
    };
    for (const TCase& c : cases)
    {
        CGoalsMgr fresh(setup);
        // An event id of 0 marks a surrender row, so the two columns never act together.
        if (c.eventId)
            fresh.OnNetworkEnd(c.eventId);
        else
            fresh.Surrender(c.surrenderSide);
        const bool ends = c.endKind >= 0;
        EXPECT_EQ(fresh.Ended(), ends) << c.name;
        EXPECT_EQ(fresh.Result().endKind, c.endKind) << c.name;
        EXPECT_EQ(fresh.Result().winner, c.winner) << c.name;
        EXPECT_EQ(fresh.Result().result, c.result) << c.name;
        EXPECT_EQ(fresh.Result().peerReport, c.peerReport) << c.name;
        // Taking the report hands out the value that the result was just seen to hold, so the
        // field has to be read before this call.
        EXPECT_EQ(fresh.TakePeerReport(), c.peerReport) << c.name;
        EXPECT_EQ(fresh.Result().victoryDue, ends) << c.name;
        EXPECT_EQ(fresh.showBanner, !ends) << c.name;
        EXPECT_FALSE(fresh.Banner().Shown()) << c.name;
        // Once ended, nothing ends it again.
        fresh.EndBattle(END_ANNIHILATION, SIDE_ALLIES);
        // The extra end changes nothing in a battle that is over. In the rows that must not end,
        // it succeeds, which shows that they left the battle open.
        EXPECT_EQ(fresh.Result().endKind, ends ? c.endKind : END_ANNIHILATION) << c.name;
    }
}

TEST_F(Goals, AKeyAfterThreeSecondsOrSixtySecondsBringTheVictoryScreen)
{
    g_frameClock.totalSeconds = 100.0f;
    Tick(0.0f);
    goals.EndBattle(END_POINTS, SIDE_NEUTRAL);
    ASSERT_TRUE(goals.Ended());
    EXPECT_TRUE(goals.ListeningToInput());
    EXPECT_EQ(std::string(goals.Banner().Keys().title), "TIE");
    // An input event as the input manager hands it to a listener.
    const auto input = [&](int32_t type)
    {
        TItfEvent event;
        event.type = type;
        event.key = FindKeyIndexByName(type == UIE_MOUSE_CLICK ? "BUTTON_1" : "X");
        // The message carries only pointers to these locals, which is enough because the manager
        // handles it before the call returns.
        TItfInputData data{&event, nullptr};
        TNodeMsg msg;
        msg.scope = MSGSC_INTERFACE;
        msg.kind = MSG_INPUT_EVENT;
        msg.data = &data;
        goals.ReceiveMessage(&msg);
    };
    g_frameClock.totalSeconds = 102.9f;
    input(UIE_KEY_STROKE);
    EXPECT_FALSE(goals.Result().victoryDue) << "too early";
    g_frameClock.totalSeconds = 103.0f;
    // The time is now right but the kind of event is not: pressing, releasing, clicking and moving
    // must not close the banner. Only a completed key stroke does.
    for (int32_t type : {UIE_KEY_DOWN, UIE_KEY_UP, UIE_MOUSE_CLICK, UIE_MOUSE_MOVE})
        input(type);
    // A message with its default scope and kind is no input event and must be ignored.
    TNodeMsg bare;
    goals.ReceiveMessage(&bare);
    EXPECT_FALSE(goals.Result().victoryDue) << "not a key stroke";
    input(UIE_KEY_STROKE);
    EXPECT_TRUE(goals.Result().victoryDue);
    // Opening the victory screen also ends the listening and hides the banner, so later keys no
    // longer reach this manager.
    EXPECT_FALSE(goals.ListeningToInput());
    EXPECT_FALSE(goals.Banner().Shown());

    g_frameClock.totalSeconds = 100.0f;
    CGoalsMgr waiting(setup);
    waiting.EndBattle(END_ANNIHILATION, SIDE_AXIS);
    waiting.Update(1.0f, now);
    EXPECT_FALSE(waiting.Result().victoryDue);
    g_frameClock.totalSeconds = 160.0f;
    // Game time moves by only 0.05 here while the frame clock jumps by 60 seconds, which shows
    // which of the two the timeout follows. Exactly sixty seconds is enough.
    waiting.Update(1.05f, now);
    EXPECT_TRUE(waiting.Result().victoryDue) << "sixty seconds without a key";
}

// A panel of 450 by 250 centred on 1280 by 720 has its corner at 415, 235.
TEST_F(Goals, TheBannerStandsInItsCentredPanelUntilTheVictoryScreen)
{
    GraphicsTest::CRecordingDevice recorder;
    CDrawBlockMgr blocks(
        recorder, [](int32_t) -> const CFont* { return nullptr; }, nullptr);
    // The banner draws through this global manager, so it is set before an end can create the
    // panel. The inner block makes the goals managers go first, while the global still points to a
    // living object.
    g_pDrawBlockMgr = &blocks;
    setup.detail.screenWidth = 1280;
    setup.detail.screenHeight = 720;
    {
        CGoalsMgr surrendered(setup);
        surrendered.Surrender(SIDE_AXIS);
        EXPECT_EQ(surrendered.Banner().Panel(), nullptr) << "a surrender goes straight to the victory screen";

        CGoalsMgr beaten(setup);
        beaten.EndBattle(END_ANNIHILATION, SIDE_ALLIES);
        const CV2D_NoTexQuad* panel = beaten.Banner().Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->Visible());
        // The top byte of the colour is its alpha; 0xE0 is 224 of 255.
        EXPECT_GE(panel->Color() >> 24, 0xE0u) << "the panel all but hides the busy map behind the texts";
        EXPECT_EQ(panel->Position().x, (1280 - 450) / 2);
        EXPECT_EQ(panel->Position().y, (720 - 250) / 2);
        EXPECT_EQ(std::string(beaten.Banner().Keys().text), "MSG_VICTORY_GREAT");
        // The panel is hidden rather than destroyed, so the pointer taken above can still be
        // asked.
        beaten.OpenVictoryScreen();
        EXPECT_FALSE(panel->Visible());
    }
    g_pDrawBlockMgr = nullptr;
}

// The switch holds back each way to an end tried here: a balance of 150, past the threshold of
// 100, and a surrender of the opponent. The peer must not hear of a win either, or the two
// machines would disagree about the battle.
TEST_F(Goals, WithoutVictoryAllowedNothingEnds)
{
    setup.dev.allowVictory = 0;
    Tick(0.0f);
    Tick(150.0f);
    goals.Surrender(SIDE_AXIS);
    EXPECT_FALSE(goals.Ended());
    EXPECT_FALSE(goals.Banner().Shown());
    EXPECT_FALSE(goals.Result().victoryDue);
    EXPECT_EQ(goals.TakePeerReport(), -1) << "a win that does not end the battle is not reported";
}

TEST_F(Goals, StatisticsSampleTheirEntitiesEveryTenGameSecondsUntilTheyAreGone)
{
    CNodeRegistry registry;
    // Entities are found by their id through this registry, so it is in place before the first one
    // is created, and it is cleared only after the world with its entities is gone.
    g_pNodeRegistry = &registry;
    {
        CGameWorld world(setup);
        auto entity = std::make_unique<CEnt>();
        entity->kind = ENT_BATTALION;
        entity->gameEntity = std::make_unique<CGE_Battalion>();
        static_cast<CGE_Battalion&>(*entity->gameEntity).armIndex = kTank;
        static_cast<CGE_Battalion&>(*entity->gameEntity).effectiveness = 0.75f;
        const int32_t id = entity->Id();
        world.entities.push_back(std::move(entity));
        // Two more registrations than there is room for: the surplus is dropped. The repeated id
        // 9999 belongs to no entity and still takes an entry each time, so duplicates are not
        // merged.
        for (int32_t i = 0; i < CGoalsMgr::kMaxStats + 2; ++i)
            goals.RegisterStatsEntity(i == 0 ? id : 9999);
        ASSERT_EQ(goals.Stats().size(), static_cast<size_t>(CGoalsMgr::kMaxStats));
        // The arm is already known before the first update, so it is read at the registration.
        EXPECT_EQ(goals.Stats()[0].arm, kTank);
        for (float t : {0.05f, 5.0f, 10.5f})
            goals.Update(t, now);
        EXPECT_EQ(goals.Stats()[0].samples.size(), 2u);
        EXPECT_FLOAT_EQ(goals.Stats()[0].samples[0].value, 0.75f);
        EXPECT_TRUE(goals.Stats()[1].gone);
        world.entities.clear();
        // The next sample is due by now, but the entity no longer exists. The entry is marked gone
        // and keeps the samples it has.
        goals.Update(21.0f, now);
        EXPECT_TRUE(goals.Stats()[0].gone);
        EXPECT_EQ(goals.Stats()[0].samples.size(), 2u);
    }
    g_pNodeRegistry = nullptr;
}

// The battle files of the goals' tests, in a working folder of their own.
class GoalsFile : public Goals
{
protected:
    // Writes DATA/WORLD/G.BAT with the keys given, reads it into the set-up as the world does,
    // then the goals; ReadGoals' result.
    int32_t Read(const std::string& keys)
    {
        folder.Write("DATA/WORLD/G.BAT", "{\r\n" + keys + "\r\n}\r\n");
        // The return value is dropped, so a faulty file is judged by the result and message of
        // ReadGoals alone.
        setup.LeerBattleFile("G.BAT");
        return goals.ReadGoals("G.BAT");
    }
    // The keys of a valid battle file around the given goals. The defaults let a fault row spoil a
    // single key, and the end date is passed with its quotes so that a row can also give an empty
    // one. The key names are spelled as the reader expects them.
    static std::string Keys(const std::string& goalsKey, const std::string& faction = "Axis",
                            const std::string& endDate = "\"1944/12/16 - 18:00\"")
    {
        return ".END_GAME_DATE " + endDate + "\r\n.OFFENSIVE_FACTION " + faction +
               "\r\n.OBJETIVE_POINTS 40\r\n.OBJETIVE_POINTS_OFFENSIVE 120\r\n.OBJETIVE_POINTS_DEFENSIVE -120\r\n" +
               goalsKey;
    }

    // The folder is declared first because the working folder is built from its path. Members are
    // destroyed in reverse order, so the working folder is left before the folder itself goes.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
};

TEST_F(GoalsFile, AListOfGoalsOrTheEditorsEmptyBlockReadWithTheBattlesValues)
{
    for (const char* goalsKey : {".GOALS ( ANNIHILATION SURRENDER POINTS )", ".GOALS { }", ".GOALS ( )"})
    {
        // Cleared for each form, so that the flag seen below was set by this read and not by the
        // one before.
        goals.goalsRead = false;
        ASSERT_EQ(Read(Keys(goalsKey)), 0) << goalsKey << ": " << goals.LastError();
        EXPECT_TRUE(goals.goalsRead);
        // The names in the list are checked, as the fault rows show, but they are not kept as
        // entries.
        EXPECT_TRUE(goals.goals.empty());
        EXPECT_EQ(goals.endDate.year, 1944u);
        EXPECT_EQ(goals.endDate.day, 16u);
        EXPECT_EQ(goals.endDate.hour, 18u);
        EXPECT_FLOAT_EQ(goals.objectivePoints, 40.0f);
        EXPECT_FLOAT_EQ(goals.offensivePoints, 120.0f);
        EXPECT_FLOAT_EQ(goals.defensivePoints, -120.0f);
    }
}

TEST_F(GoalsFile, FaultsOfTheBattleFileNameTheKey)
{
    struct TCase
    {
        const char* name;
        std::string keys;
        const char* named;
    } cases[] = {
        {"no GOALS", Keys(""), "GOALS is missing"},
        {"a goal that is none", Keys(".GOALS ( ANNIHILATION CONQUEST )"), "\"CONQUEST\" is no goal"},
        {"GOALS as a single value", Keys(".GOALS POINTS"), "GOALS must list"},
        {"the neutrals attacking", Keys(".GOALS ( POINTS )", "Neutral"), "OFFENSIVE_FACTION"},
        {"no side attacking", Keys(".GOALS ( POINTS )", "Nobody"), "OFFENSIVE_FACTION"},
        {"no end date", Keys(".GOALS ( POINTS )", "Axis", "\"\""), "END_GAME_DATE"},
        {"an end date that is none", Keys(".GOALS ( POINTS )", "Axis", "\"tomorrow\""), "END_GAME_DATE"},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(Read(c.keys), 1) << c.name;
        // The same manager reads one faulty file after another, so each message has to replace the
        // last. It must name both the key and the file.
        EXPECT_NE(goals.LastError().find(c.named), std::string::npos) << c.name << ": " << goals.LastError();
        EXPECT_NE(goals.LastError().find("G.BAT"), std::string::npos) << c.name << ": " << goals.LastError();
    }
    EXPECT_EQ(goals.ReadGoals("Missing.BAT"), 1);
    EXPECT_NE(goals.LastError().find("Missing.BAT"), std::string::npos) << goals.LastError();
}

// Only what is in play counts. The Axis has one battalion at 1 point and the city at 10, the
// Allies just the town at 4, so the attacker starts with 11 - 4 = 7.
TEST_F(GoalsFile, TheWorldsUnitsInPlayAndPlacesMakeTheInitialBalance)
{
    CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    {
        CGameWorld world(setup);
        auto add = [&world](int32_t kind, int32_t side, std::unique_ptr<CGameEntity> rules) -> CEnt&
        {
            auto entity = std::make_unique<CEnt>();
            entity->kind = kind;
            // The entity lives on the heap, so this pointer back to it stays good when its owner
            // is moved into the world's list.
            rules->owner = entity.get();
            rules->side = side;
            entity->gameEntity = std::move(rules);
            world.entities.push_back(std::move(entity));
            return *world.entities.back();
        };
        auto battalion = [](int32_t counts)
        {
            auto unit = std::make_unique<CGE_Battalion>();
            unit->men = unit->maxMen = 100;
            unit->armIndex = kInfantry;
            unit->arm = &g_dataTables.arms[kInfantry];
            // This flag decides whether a battalion counts for the goals; a garrison has it at 0.
            unit->flag22 = static_cast<uint8_t>(counts);
            return unit;
        };
        add(ENT_BATTALION, SIDE_AXIS, battalion(1));
        add(ENT_BATTALION, SIDE_AXIS, battalion(0));             // a garrison
        add(ENT_BATTALION, SIDE_AXIS, battalion(1)).removed = 1; // out of play
        add(ENT_BATTALION, SIDE_ALLIES, battalion(1)).gameEntity->destroyed = 1;
        add(ENT_TOWN, SIDE_ALLIES, CGameEntity::Create(ENT_TOWN));
        add(ENT_CITY, SIDE_AXIS, CGameEntity::Create(ENT_CITY));
        // The world has to be filled before the read, since reading the goals also scores its
        // entities for the initial balance.
        ASSERT_EQ(Read(Keys(".GOALS ( POINTS )")), 0) << goals.LastError();
        EXPECT_EQ(goals.Score().sides[SIDE_AXIS].unitCount, 1);
        EXPECT_EQ(goals.Score().sides[SIDE_ALLIES].unitCount, 0);
        EXPECT_FLOAT_EQ(goals.initialBalance, 11.0f - 4.0f) << "the Axis attacks";

        // A tick of the world: its goals' counters start again and the places add themselves.
        world.goals = std::make_unique<CGoalsMgr>(setup);
        // Points left over from an earlier tick. If the world did not reset its goals, the city
        // would count twice: 20 points and a total of 2 cities.
        world.goals->AddCityScore(*world.entities.back());
        // Only the places update themselves in this tick, so the battalions stay out of it.
        for (const std::unique_ptr<CEnt>& entity : world.entities)
            entity->updateGameEntity = entity->kind != ENT_BATTALION;
        TWorldTick tick;
        tick.gameTime = 0.05f;
        world.Update(tick);
        const TGoalsScore& score = world.goals->Score();
        // This field gathers the points of all kinds of places: the Allies' 4 come from a town,
        // not from a city.
        EXPECT_FLOAT_EQ(score.sides[SIDE_ALLIES].cityScore, 4.0f);
        EXPECT_FLOAT_EQ(score.sides[SIDE_AXIS].cityScore, 10.0f);
        EXPECT_EQ(score.citiesTotal, 1);
        world.goals.reset();
    }
    g_pNodeRegistry = nullptr;
}

TEST_F(GoalsFile, TheSavedSectionReadsBackAndTheBalanceGoesOnWhereItWas)
{
    Tick(7.0f);
    Tick(12.0f);
    // Different from the date the fixture sets, so the value read back can only come from the
    // file.
    goals.endDate = Date("1944/12/17 - 09:30");
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("G.DAT", "G.BAT", SIDE_ALLIES), 0);
        goals.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("G.DAT"), 0);
    CGoalsMgr loaded(setup);
    ASSERT_EQ(loaded.Load(in), 0);
    // If this came back true, the next tick would take a new initial balance and the loaded battle
    // would start again from 0.
    EXPECT_FALSE(loaded.firstTick);
    EXPECT_FALSE(loaded.ended);
    EXPECT_TRUE(loaded.goalsRead);
    EXPECT_EQ(loaded.endDate.day, 17u);
    EXPECT_EQ(loaded.endDate.minute, 30u);
    EXPECT_FLOAT_EQ(loaded.offensivePoints, 100.0f);
    EXPECT_FLOAT_EQ(loaded.defensivePoints, -100.0f);
    EXPECT_FLOAT_EQ(loaded.initialBalance, 7.0f);
    // The next tick of the loaded game scores against the first tick's balance.
    loaded.AddUnitScore(Unit(SIDE_ALLIES));
    loaded.AddUnitScore(Unit(SIDE_AXIS));
    // The tanks are worth 12 now: 13 points against 1 leave 12, and 12 less the saved initial
    // balance of 7 gives 5.
    g_dataTables.arms[kTank].resistance = 1200.0f;
    loaded.AddUnitScore(Unit(SIDE_ALLIES, 100, 100, kTank));
    loaded.Update(1.0f, now);
    EXPECT_FLOAT_EQ(loaded.Score().balance, 5.0f);
}

// A load must be all or nothing: after any fault the fields still hold what they held before, and
// the stream is marked as failed so that its caller can tell.
TEST_F(GoalsFile, ADamagedSectionLeavesTheManagerAsItWas)
{
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("G.DAT", "G.BAT", SIDE_ALLIES), 0);
        goals.initialBalance = 3.5f;
        goals.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    const std::string whole = TestSupport::ReadFile(folder.Path() + "/SAVED_GAMES/G.DAT");
    // The section is the last in the file, so it is found from the end. Its 67 bytes are 4 + 2 + 4
    // + 1 + 36 + 16 + 4, which puts the first flag at 4, the entry count at 6 and the first float
    // at 47.
    const size_t section = whole.size() - 67; // marker, 2 flags, count, flag, date (36), 4 floats, marker
    struct TCase
    {
        const char* name;
        size_t at;
        // The lengths are given explicitly because some bytes are zero and would end a plain
        // string early. The four bytes of the objective are a little-endian NaN.
        std::string bytes;
    } cases[] = {
        {"a first-tick flag of 2", section + 4, std::string("\x02", 1)},
        {"goal entries", section + 6, std::string("\x01", 1)},
        {"an objective that is no number", section + 47, std::string("\x00\x00\xc0\x7f", 4)},
        {"cut short", whole.size() - 3, ""},
    };
    for (const TCase& c : cases)
    {
        // The bytes replace as many of the original, so the rest of the file keeps its place. With
        // no bytes given the tail is left off, which here removes three of the closing marker's
        // four bytes.
        std::string bytes = whole.substr(0, c.at) + c.bytes;
        if (!c.bytes.empty())
            bytes += whole.substr(c.at + c.bytes.size());
        folder.Write("SAVED_GAMES/D.DAT", bytes);
        CSaveStream in;
        // Opening still succeeds, since the damage lies in the goals' section and only Load comes
        // upon it.
        ASSERT_EQ(in.OpenRead("D.DAT"), 0) << c.name;
        CGoalsMgr loaded(setup);
        // The file holds 0 here, so a 9 after the failed load shows that nothing was written into
        // the manager.
        loaded.objectivePoints = 9.0f;
        EXPECT_EQ(loaded.Load(in), 1) << c.name;
        EXPECT_TRUE(in.Failed()) << c.name;
        EXPECT_FLOAT_EQ(loaded.objectivePoints, 9.0f) << c.name;
        EXPECT_TRUE(loaded.firstTick) << c.name;
        EXPECT_FALSE(loaded.goalsRead) << c.name;
    }
}
} // namespace
