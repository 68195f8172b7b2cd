// The goals manager (`CGoalsMgr`): decides when and how a battle ends. Every tick the world clears
// its counters, each battalion and each held city, town and village adds itself to its side's
// score, and the update turns the scores into the balance of the offensive side and checks the
// ends: a side without units, the balance reaching either threshold, the end date passing; a
// surrender and the network's ends come from the game mode. The end is graded into the result
// record the victory screen reads, clears the player's selection, hides the chat and is shown in
// the result banner, whose keys the manager hears as an input listener until the victory screen
// is due. One per battle, owned by the world; a node, so input reaches it by id. Errors are
// return codes with LastError() saying what failed; a saved section that does not read back
// leaves the manager as it was.
#pragma once

#include "Base/Date.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Game/ResultBanner.h"

#include <cstdint>
#include <string>
#include <vector>

class CEnt;
class CGE_Battalion;
class CSaveStream;
class CSetup;

// The goal names a battle file's GOALS list may hold (index = code).
enum EGoalType : int32_t
{
    GOAL_ANNIHILATION = 0,
    GOAL_SURRENDER = 1,
    GOAL_POINTS = 2,
};

// How a battle ends (EndBattle's kind).
enum EEndKind : int32_t
{
    END_ANNIHILATION = 0,
    END_SURRENDER = 1,
    END_POINTS = 2,
    END_CONNECTION_LOST = 3,       // network event 26
    END_OPPONENT_DISCONNECTED = 4, // network event 36
    END_GAME_TERMINATED = 5,       // network event 27
};

// The result of a battle as the local side sees it.
enum EBattleResult : int32_t
{
    RESULT_DEFEAT_GREAT = -3,
    RESULT_DEFEAT_NORMAL = -2,
    RESULT_DEFEAT_SMALL = -1,
    RESULT_TIE = 0,
    RESULT_VICTORY_SMALL = 1,
    RESULT_VICTORY_NORMAL = 2,
    RESULT_VICTORY_GREAT = 3,
    RESULT_SURRENDER = 4,
    RESULT_CONNECTION_LOST = 5,
    RESULT_OPPONENT_DISCONNECTED = 6,
    RESULT_GAME_TERMINATED = 7,
};

// A goal of the list; the list stays empty (the names are only checked).
struct TGoalEntry
{
    int32_t type = GOAL_ANNIHILATION;
    uint8_t accomplished = 0;
};

// One side's part of the score, rebuilt every tick.
struct TSideScore
{
    static constexpr int32_t kClassCount = 4;

    int32_t unitCount = 0;
    float unitScore = 0.0f;
    float cityScore = 0.0f;
    float totalScore = 0.0f; // cityScore + unitScore
    // Unit score by arm class: 1 foot, 2 guns, 3 armour (slot 0 unused).
    float classScore[kClassCount] = {};
    float cityPoints = 0.0f, townPoints = 0.0f, villagePoints = 0.0f;
    int32_t cityCount = 0, townCount = 0, villageCount = 0;
};

// The figures of the score: both sides (and a third slot), the places of both sides, the balance.
struct TGoalsScore
{
    TSideScore sides[kSideCount];
    int32_t citiesTotal = 0, townsTotal = 0, villagesTotal = 0;
    float balance = 0.0f;
};

// What the end of a battle leaves for the victory screen and the game mode.
struct TBattleResult
{
    int32_t endKind = -1; // EEndKind; -1 while the battle runs
    int32_t result = RESULT_TIE;
    int32_t winner = SIDE_NEUTRAL;
    float objectivePoints = 0.0f;
    TGoalsScore score; // the figures of the tick the battle ended
    // The value the game mode reports to the server when the local side won (1 annihilation,
    // 3 points, 6 surrender, 0 an end from the network); -1 when it did not win.
    int32_t peerReport = -1;
    // The victory screen is due: at once for a surrender or a network end, else after a key
    // (from 3 s on) or 60 s.
    bool victoryDue = false;
};

// One entity followed by the battle's statistics, sampled every 10 game seconds.
struct TStatsEntry
{
    struct TSample
    {
        float value = 0.0f;    // the game entity's value (a battalion's effectiveness)
        int32_t state = 0;     // the brain's state value
        float gameTime = 0.0f; // when it was taken
    };
    int32_t entityId = -1;
    int32_t arm = -1;
    std::vector<TSample> samples; // the latest kMaxSamples
    bool gone = false;            // the entity left the world; no more samples
};

// The winner and result of a battle decided on points.
struct TPointsGrade
{
    int32_t winner = SIDE_NEUTRAL;
    int32_t result = RESULT_TIE;
};

// Grades a balance against the objective: above it the offensive side wins, below it the other,
// on it nobody; the margin's share of the span to the winner's threshold makes a small (below
// 0.25), normal (below 0.75) or great victory, positive when the winner is `localSide`. A span of
// 0 grades as great.
TPointsGrade GradePoints(float balance, float objective, float offensive, float defensive, int32_t offensiveSide,
                         int32_t localSide);
// "ANNIHILATION", "SURRENDER", "POINTS", "CONNECTION_LOST", "OPPONENT_DISCONNECTED",
// "GAME_TERMINATED" by end kind; "<INVALID>" outside.
const char* EndKindName(int32_t kind);
// The class of an arm (0..12) in the class scores: 1 foot, 2 guns, 3 armour; 0 outside the table.
int32_t ArmScoreClass(int32_t arm);

class CGoalsMgr final : public CNode
{
public:
    static constexpr int32_t kMaxStats = 14;
    static constexpr size_t kMaxSamples = 1000;
    static constexpr float kSampleSeconds = 10.0f;
    static constexpr float kKeySeconds = 3.0f;
    static constexpr float kAutoSeconds = 60.0f;

    // The default date, empty scores, the banner allowed.
    explicit CGoalsMgr(CSetup& setup);
    // Leaves the input listeners when it still waits for a key.
    ~CGoalsMgr() override;

    // The node's start: Reset.
    int32_t Init() override;
    // A key stroke heard while the banner waits, from kKeySeconds after the end on, makes the
    // victory screen due; earlier strokes, other events and other messages change nothing.
    void ReceiveMessage(TNodeMsg* msg) override;

    // Back to the start: the first tick to come, not ended, the objective values and the initial
    // balance cleared.
    void Reset();
    // Reads the goals of DATA/WORLD/<battleName> with the set-up's battle values (end date,
    // offensive side, objective points), adds the world's battalions in play and places, and sets
    // the initial balance. 0, or 1 with LastError() naming the file and the key: the file does
    // not open, GOALS is missing or names something else, END_GAME_DATE does not parse, or
    // OFFENSIVE_FACTION is neither side.
    int32_t ReadGoals(const char* battleName);
    // Clears every per-side count and score and the place totals; the world calls it each tick
    // before the entities update.
    void ResetTickCounters();
    // A battalion's share of its side's score: men / initial men x its arm's resistance x 0.01;
    // a battalion without initial men, without an arm or of neither side adds nothing.
    void AddUnitScore(const CGE_Battalion& battalion);
    // A city, town or village held by side 0 or 1 adds SCORE_CITY, SCORE_TOWN or SCORE_VILLAGE.
    void AddCityScore(const CEnt& place);
    // Once a tick, after the entities: the initial balance on the first tick, the victory screen
    // when its time came, the statistics samples, the end conditions.
    void Update(float gameTime, const TDate& date);
    // Ends the battle (ignored once ended): winner and result by kind, the result record filled;
    // only when the set-up allows victory does the battle end: the selection is cleared, the chat
    // hidden, and the banner (listening for a key) or the victory screen comes.
    void EndBattle(int32_t kind, int32_t side);
    // A player's side gives up: the other side wins, straight to the victory screen; -1 (and any
    // value that is not a side) does nothing.
    void Surrender(int32_t side);
    // A network end: 26 connection lost, 27 game terminated, 36 opponent disconnected; straight
    // to the victory screen. Other ids do nothing.
    void OnNetworkEnd(int32_t eventId);
    // Follows an entity in the statistics (at most kMaxStats).
    void RegisterStatsEntity(int32_t entityId);
    // The victory screen is due now: the banner goes and input is no longer awaited.
    void OpenVictoryScreen();
    // The value to report to the server once the battle has ended with a win of the local side
    // (the result's peerReport), handed out once; -1 otherwise and ever after.
    int32_t TakePeerReport();

    // The saved section: flags, goal count (0), goalsRead, end date, objective values, initial
    // balance, between two markers.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote; 1 (and nothing changed) when the stream fails or holds values no
    // save writes (flags other than 0 or 1, goal entries, values that are not numbers).
    int32_t Load(CSaveStream& stream);
    // The score the last tick counted, which the computer and the end checks read until the next
    // tick counts it again: a saved game keeps it beside the goals' own section (counting again
    // at the load would count the units as they stand at the tick's end, not as each was when it
    // counted itself).
    void SaveScore(CSaveStream& stream) const;
    // Reads what SaveScore wrote; 1 (and the score left empty, the stream failed) for a count
    // below 0 or above any battle's, or a figure that is not a number.
    int32_t LoadScore(CSaveStream& stream);

    const std::string& LastError() const { return m_error; }
    bool Ended() const { return ended; }
    const TBattleResult& Result() const { return m_result; }
    const TGoalsScore& Score() const { return m_score; }
    const CResultBanner& Banner() const { return m_banner; }
    const std::vector<TStatsEntry>& Stats() const { return m_stats; }
    bool ListeningToInput() const { return m_listening; }

    bool firstTick = true;
    bool ended = false;
    std::vector<TGoalEntry> goals;
    bool goalsRead = false;
    TDate endDate;
    float objectivePoints = 0.0f, offensivePoints = 0.0f, defensivePoints = 0.0f;
    float initialBalance = 0.0f;
    bool showBanner = true;
    float keyTime = 0.0f, autoTime = 0.0f;

private:
    // The offensive side's total minus the other side's; 0 when the offensive side is neither.
    float Lead() const;
    // Recomputes a side's total and the balance.
    void Recompute(int32_t side);
    // Every battalion in play and every place of the world adds itself.
    void AddWorldScores();
    // One sample of every followed entity still in the world.
    void SampleStats(float gameTime);
    // The real seconds of the frame clock.
    static float RealNow();
    // Joins or leaves the input listeners, as the banner starts and stops waiting for a key.
    void Listen(bool on);

    CSetup& m_setup;
    TGoalsScore m_score;
    TBattleResult m_result;
    CResultBanner m_banner;
    std::vector<TStatsEntry> m_stats;
    float m_nextSample = 0.0f;
    bool m_listening = false;
    bool m_reportTaken = false;
    std::string m_error;
};
