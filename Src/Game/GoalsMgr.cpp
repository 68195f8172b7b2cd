/*
 * Scores the two sides of a battle, decides when and how it ends, and grades the result.
 * ResetTickCounters empties the tally, AddCityScore and AddUnitScore refill it, and Update judges
 * it, so the tally must be complete before Update runs. Points, annihilation, surrender and
 * network endings all meet in EndBattle, which fills the result and then either shows a banner or
 * opens the victory screen directly. The balance is the offensive side's lead over the other side
 * minus the lead it started with. The goals' state and the score are saved by two separate pairs
 * of methods.
 */
#include "Game/GoalsMgr.h"

#include "Base/BattleSections.h"
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/GameWorld.h"
#include "Game/Hud/IC_InGameChat.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/SaveRecordStream.h"
#include "Game/SaveStream.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
// Upper bounds, exclusive, of the shares of the way from the objective to a threshold that give
// result levels 1 and 2; from 0.75 upward the level is 3.
constexpr float kSmallBelow = 0.25f;
constexpr float kNormalBelow = 0.75f;
constexpr float kScoreScale = 0.01f;

// Network event ids the game mode passes on.
constexpr int32_t kEventConnectionLost = MSG_NEV_CONNECTION_LOST;
constexpr int32_t kEventGameTerminated = MSG_NEV_GAME_TERMINATED;
constexpr int32_t kEventOpponentDisconnected = MSG_NEV_OPPONENT_DISCONNECTED;

// Class of each arm in the class scores, by arm index: Artillery, Assault, Engineer, Infantry,
// Paratrooper, Support, Tank, MotoInfantry, LightTank, HeavyTank, SuperHeavyTank, MotoArtillery,
// Garrison.
constexpr int32_t kArmClass[kArmCount] = {2, 1, 1, 1, 1, 2, 3, 1, 3, 3, 3, 2, 1};

// Scores are kept for these two sides only, so this check comes before a side is used as an index
// into the score's sides.
bool IsSide(int32_t side)
{
    return side == SIDE_ALLIES || side == SIDE_AXIS;
}

// Meaningful only for one of the two sides: a neutral argument comes out as the Allies.
int32_t OtherSide(int32_t side)
{
    return side == SIDE_ALLIES ? SIDE_AXIS : SIDE_ALLIES;
}

// A flag byte of the saved section: 0 or 1, anything else is damage.
bool ReadFlag(CSaveStream& stream, bool& out)
{
    // The byte is consumed even when it is damaged; 2, for instance, sets out to true and returns
    // false.
    const uint8_t value = stream.ReadU8();
    out = value != 0;
    return value <= 1;
}
} // namespace

const char* EndKindName(int32_t kind)
{
    constexpr const char* kNames[] = {"ANNIHILATION",          "SURRENDER",      "POINTS", "CONNECTION_LOST",
                                      "OPPONENT_DISCONNECTED", "GAME_TERMINATED"};
    return kind >= 0 && kind < static_cast<int32_t>(std::size(kNames)) ? kNames[kind] : kInvalidName;
}

// An arm outside the table falls into class 0, which no listed arm uses, so classScore needs room
// for classes 0 to 3.
int32_t ArmScoreClass(int32_t arm)
{
    return arm >= 0 && arm < kArmCount ? kArmClass[arm] : 0;
}

// The balance is seen from the offensive side: above the objective it wins, below it the other
// side does. With objective 10, offensive 50 and defensive -20, a balance of 30 is 20 of 40
// points, share 0.5, so the offensive side wins at level 2. A balance of 0 is 10 of 30 points,
// share 0.33, so the defender wins at level 2. The level is negative when the local side is not
// the winner.
TPointsGrade GradePoints(float balance, float objective, float offensive, float defensive, int32_t offensiveSide,
                         int32_t localSide)
{
    const float d = balance - objective;
    if (d == 0.0f)
        return {SIDE_NEUTRAL, RESULT_TIE};
    TPointsGrade grade;
    // The margin is measured against the threshold on the winner's side of the objective, as the
    // two may lie at different distances from it.
    const float span = d > 0.0f ? std::fabs(offensive - objective) : std::fabs(defensive - objective);
    grade.winner = d > 0.0f ? offensiveSide : OtherSide(offensiveSide);
    // A threshold on the objective itself leaves no span: any margin reaches it.
    const float share = span > 0.0f ? std::fabs(d) / span : std::numeric_limits<float>::infinity();
    const int32_t level = share < kSmallBelow ? 1 : (share < kNormalBelow ? 2 : 3);
    grade.result = grade.winner == localSide ? level : -level;
    return grade;
}

CGoalsMgr::CGoalsMgr(CSetup& setup) : m_setup(setup)
{
    endDate.SetDefault();
}

// Takes this node's id back from the input manager, which would otherwise keep an id whose object
// is gone.
CGoalsMgr::~CGoalsMgr()
{
    Listen(false);
}

int32_t CGoalsMgr::Init()
{
    Reset();
    return 0;
}

// Clears neither the tally nor the end date. With all thresholds at 0 a balance of 0 already
// reaches them, so ReadGoals has to fill them before Update judges the battle.
void CGoalsMgr::Reset()
{
    firstTick = true;
    ended = false;
    objectivePoints = offensivePoints = defensivePoints = 0.0f;
    initialBalance = 0.0f;
}

// Thresholds, end date and offensive side come from the set-up's battle, which must have been read
// before; the file is opened here for its goal list and to report faults against its entries. The
// first fault is the one kept in m_error, yet the remaining steps still run. Returns 0, or 1 with
// m_error filled.
int32_t CGoalsMgr::ReadGoals(const char* battleName)
{
    m_error.clear();
    const std::string name = battleName ? battleName : "";
    const std::string path = JoinDataPath("DATA/WORLD/", name);
    CDtbReader reader;
    if (OpenDtbFileInDir("DATA/WORLD/", reader, name, true) != 0)
    {
        m_error = reader.SyntaxError().empty() ? path + ": cannot be read" : reader.SyntaxError();
        return 1;
    }
    const TBattleInfo& battle = m_setup.battle;
    const TDtbNode* root = reader.Root();
    // Lets Update end the battle by date. A file that cannot be opened returns before this and
    // leaves the flag as it was.
    goalsRead = true;
    TDate date;
    if (date.Parse(battle.endDate.c_str()) != 0)
        m_error = BattleFault(path, FindDtbChild(root, "END_GAME_DATE", nullptr, false),
                              "END_GAME_DATE must be a date \"YYYY/MM/DD - HH:MM\"");
    else
        endDate = date;
    objectivePoints = battle.objectivePoints;
    offensivePoints = battle.offensivePoints;
    defensivePoints = battle.defensivePoints;
    // Without an offensive side there is no balance to score.
    if (m_error.empty() && !IsSide(battle.offensiveSide))
        m_error = BattleFault(path, FindDtbChild(root, "OFFENSIVE_FACTION", nullptr, false),
                              "OFFENSIVE_FACTION must name Allies or Axis");
    // The tally is emptied first so that nothing counts twice, then filled from the entities now
    // in the world; their lead becomes the starting point. The first Update takes this lead
    // afresh.
    ResetTickCounters();
    AddWorldScores();
    initialBalance = Lead();
    std::vector<int32_t> names;
    std::string goalsError;
    if (!FindDtbChild(root, "GOALS", nullptr, false))
        goalsError = path + ": GOALS is missing ( ANNIHILATION SURRENDER POINTS )";
    else
        ReadBattleGoals(root, path, names, goalsError);
    if (m_error.empty())
        m_error = goalsError;
    CloseDtbFile(reader);
    return m_error.empty() ? 0 : 1;
}

// Adds to whatever the tally holds, so a caller wanting the world's present score resets it first.
// Entities that are removed, dead, destroyed or without a game entity are passed over, and a
// battalion counts only with flag22 set.
void CGoalsMgr::AddWorldScores()
{
    if (!g_pGameWorld)
        return;
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
    {
        if (entity->removed || entity->dead || !entity->gameEntity || entity->gameEntity->destroyed)
            continue;
        if (entity->kind >= ENT_CITY && entity->kind <= ENT_VILLAGE)
            AddCityScore(*entity);
        const auto* battalion = BattalionRules(entity->gameEntity.get());
        if (entity->kind == ENT_BATTALION && battalion && battalion->flag22)
            AddUnitScore(*battalion);
    }
}

// The balance survives the reset, so it still shows the last known value until the first score
// added recomputes it.
void CGoalsMgr::ResetTickCounters()
{
    const float balance = m_score.balance;
    m_score = TGoalsScore{};
    m_score.balance = balance;
}

// Positive when the offensive side is ahead; 0 when the battle names no offensive side.
float CGoalsMgr::Lead() const
{
    const int32_t offensive = m_setup.battle.offensiveSide;
    if (!IsSide(offensive))
        return 0.0f;
    return m_score.sides[offensive].totalScore - m_score.sides[OtherSide(offensive)].totalScore;
}

// With offensive total 12, defensive total 9 and a starting lead of 1, the balance is 2. While the
// tally is being refilled the balance is partial and means something only after the last score is
// added.
void CGoalsMgr::Recompute(int32_t side)
{
    TSideScore& score = m_score.sides[side];
    score.totalScore = score.cityScore + score.unitScore;
    m_score.balance = Lead() - initialBalance;
}

// The value is the share of men left times the arm's resistance times 0.01: 300 of 600 men with
// resistance 80 give 0.4.
void CGoalsMgr::AddUnitScore(const CGE_Battalion& battalion)
{
    const int32_t side = battalion.side;
    // A unit without initial men has no strength to count, and one of no side no tally.
    if (!IsSide(side) || battalion.maxMen <= 0 || !battalion.arm)
        return;
    TSideScore& score = m_score.sides[side];
    // Update reads this count for annihilation, so a battalion down to 0 men still keeps its side
    // in the battle while it is added here.
    ++score.unitCount;
    const float value = static_cast<float>(battalion.men) / static_cast<float>(battalion.maxMen) *
                        battalion.arm->resistance * kScoreScale;
    score.unitScore += value;
    score.classScore[ArmScoreClass(battalion.armIndex)] += value;
    Recompute(side);
}

// A place without a game entity, of no side, or of a kind outside city to village adds nothing.
void CGoalsMgr::AddCityScore(const CEnt& place)
{
    if (!place.gameEntity || !IsSide(place.gameEntity->side) || place.kind < ENT_CITY || place.kind > ENT_VILLAGE)
        return;
    // Where a city, a town and a village count, in kind order.
    struct TPlaceScore
    {
        // Pointers to members let one piece of code below book all three kinds, each into its own
        // fields.
        float value;
        float TSideScore::*points;
        int32_t TSideScore::*count;
        int32_t TGoalsScore::*total;
    };
    const TMiscParams& misc = g_dataTables.misc;
    const TPlaceScore kinds[] = {
        {misc.scoreCity, &TSideScore::cityPoints, &TSideScore::cityCount, &TGoalsScore::citiesTotal},
        {misc.scoreTown, &TSideScore::townPoints, &TSideScore::townCount, &TGoalsScore::townsTotal},
        {misc.scoreVillage, &TSideScore::villagePoints, &TSideScore::villageCount, &TGoalsScore::villagesTotal},
    };
    // The kinds from ENT_CITY to ENT_VILLAGE must stay consecutive and in the table's order, since
    // the difference is the index.
    const TPlaceScore& kind = kinds[place.kind - ENT_CITY];
    const int32_t side = place.gameEntity->side;
    TSideScore& score = m_score.sides[side];
    // cityScore sums all three kinds and enters the side's total; the points field below it holds
    // this one kind alone.
    score.cityScore += kind.value;
    score.*kind.points += kind.value;
    ++(score.*kind.count);
    ++(m_score.*kind.total);
    Recompute(side);
}

// The banner's delays run on the frame clock rather than on game time, so the game's speed does
// not stretch them.
float CGoalsMgr::RealNow()
{
    return g_frameClock.totalSeconds;
}

// Expects this tick's scores to be in the tally: a side whose unitCount is still 0 loses at once.
// Sampling goes on after the battle has ended; the checks for an end do not.
void CGoalsMgr::Update(float gameTime, const TDate& date)
{
    if (firstTick)
    {
        // Whatever lead the sides have on the first tick counts as even, so the balance starts at
        // 0.
        firstTick = false;
        initialBalance = Lead();
        m_score.balance = 0.0f;
    }
    else if (ended && RealNow() >= autoTime)
        OpenVictoryScreen();
    if (gameTime >= m_nextSample)
    {
        // Counted from the current time, so a long step yields one sample rather than several to
        // catch up.
        m_nextSample = gameTime + kSampleSeconds;
        SampleStats(gameTime);
    }
    if (ended)
        return;
    // The Allies are checked first: when both sides are empty the Axis wins.
    for (int32_t side : {SIDE_ALLIES, SIDE_AXIS})
        if (m_score.sides[side].unitCount == 0)
        {
            EndBattle(END_ANNIHILATION, OtherSide(side));
            return;
        }
    // Reaching a threshold exactly is enough, while the end date itself must have passed. No
    // winner is given here because GradePoints finds it from the balance.
    const float balance = m_score.balance;
    if (balance >= offensivePoints || balance <= defensivePoints || (goalsRead && TDate::IsBefore(endDate, date)))
        EndBattle(END_POINTS, SIDE_NEUTRAL);
}

// The meaning of side depends on the kind: the winner for annihilation, the loser for surrender,
// and unused for the others. Only the first ending counts; an unknown kind changes nothing.
void CGoalsMgr::EndBattle(int32_t kind, int32_t side)
{
    if (ended)
        return;
    const int32_t local = m_setup.profile.localSide;
    TBattleResult result;
    result.endKind = kind;
    switch (kind)
    {
    case END_ANNIHILATION:
        result.winner = side;
        result.result = side == local ? RESULT_VICTORY_GREAT : RESULT_DEFEAT_GREAT;
        break;
    case END_SURRENDER:
        result.winner = OtherSide(side);
        result.result = RESULT_SURRENDER;
        break;
    case END_POINTS:
    {
        const TPointsGrade grade = GradePoints(m_score.balance, objectivePoints, offensivePoints, defensivePoints,
                                               m_setup.battle.offensiveSide, local);
        result.winner = grade.winner;
        result.result = grade.result;
        break;
    }
    case END_CONNECTION_LOST:
        result.winner = OtherSide(local);
        result.result = RESULT_CONNECTION_LOST;
        break;
    case END_OPPONENT_DISCONNECTED:
        result.winner = SIDE_NEUTRAL;
        result.result = RESULT_OPPONENT_DISCONNECTED;
        break;
    case END_GAME_TERMINATED:
        result.winner = local;
        result.result = RESULT_GAME_TERMINATED;
        break;
    default:
        return;
    }
    // The result keeps its own copy of the objective and the score, so later ticks that refill the
    // tally do not alter it.
    result.objectivePoints = objectivePoints;
    result.score = m_score;
    // The winner reports how the battle ended: 1 annihilation, 6 surrender, 3 points, and 0 for
    // an end that came from the network (the local side wins one only when the game was ended).
    constexpr int32_t kReportByKind[] = {1, 6, 3, 0, 0, 0};
    if (result.winner == local && kind < static_cast<int32_t>(std::size(kReportByKind)))
        result.peerReport = kReportByKind[kind];
    m_result = result;
    // With victories switched off the result is still stored, but ended stays false and the battle
    // goes on.
    if (!m_setup.dev.allowVictory)
        return;
    ended = true;
    // Nothing more is ordered: the selection lets go of its units and the chat goes.
    if (g_pMultiSelection)
        g_pMultiSelection->Clear();
    if (auto* chat =
            g_pItfManager ? dynamic_cast<CIC_InGameChat*>(g_pItfManager->FindController(ITFCTR_INGAME_CHAT)) : nullptr)
        chat->Hide();
    // Surrender and network endings skip the banner. Moving autoTime out of reach keeps Update
    // from opening the screen a second time.
    if (!showBanner)
    {
        OpenVictoryScreen();
        autoTime = std::numeric_limits<float>::max();
        return;
    }
    m_banner.Show(BannerKeys(m_result.result, m_result.winner, local), m_setup.detail.screenWidth,
                  m_setup.detail.screenHeight);
    Listen(true);
    // A key counts only after this delay, so one pressed in the heat of play does not dismiss the
    // banner as it appears.
    keyTime = RealNow() + kKeySeconds;
    autoTime = RealNow() + kAutoSeconds;
}

// The side passed is the one giving up; the other one wins.
void CGoalsMgr::Surrender(int32_t side)
{
    if (!IsSide(side))
        return;
    showBanner = false;
    EndBattle(END_SURRENDER, side);
}

// Unrelated events return before showBanner is touched. The neutral side is only a filler, as
// EndBattle picks the winner of these endings from the kind and the local side.
void CGoalsMgr::OnNetworkEnd(int32_t eventId)
{
    int32_t kind = -1;
    if (eventId == kEventConnectionLost)
        kind = END_CONNECTION_LOST;
    else if (eventId == kEventGameTerminated)
        kind = END_GAME_TERMINATED;
    else if (eventId == kEventOpponentDisconnected)
        kind = END_OPPONENT_DISCONNECTED;
    else
        return;
    showBanner = false;
    EndBattle(kind, SIDE_NEUTRAL);
}

// Raises victoryDue in the result as the signal that the screen is wanted, and ends the banner's
// key listening.
void CGoalsMgr::OpenVictoryScreen()
{
    m_result.victoryDue = true;
    Listen(false);
    m_banner.Hide();
}

// Hands the report out once; -1 means the battle is still running or the report was already taken,
// whereas 0 is a real report.
int32_t CGoalsMgr::TakePeerReport()
{
    if (!ended || m_reportTaken)
        return -1;
    m_reportTaken = true;
    return m_result.peerReport;
}

// The early return keeps adding and removing paired, so a repeated call does not register the node
// twice.
void CGoalsMgr::Listen(bool on)
{
    if (on == m_listening)
        return;
    m_listening = on;
    if (!g_pItfInputMgr || Id() < 0)
        return;
    if (on)
        g_pItfInputMgr->AddListener(Id());
    else
        g_pItfInputMgr->RemoveListener(Id());
}

void CGoalsMgr::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || msg->kind != MSG_INPUT_EVENT || !msg->data)
        return;
    const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event;
    // Any keystroke will do, provided the battle has ended, the banner phase is on and its key
    // delay has run out.
    if (event && event->type == UIE_KEY_STROKE && ended && m_listening && RealNow() >= keyTime)
        OpenVictoryScreen();
}

// Beyond kMaxStats further entities are ignored. The arm is noted now because the entity may be
// gone when the samples are shown; an id found nowhere is still listed, and the next sampling
// marks it gone.
void CGoalsMgr::RegisterStatsEntity(int32_t entityId)
{
    if (static_cast<int32_t>(m_stats.size()) >= kMaxStats)
        return;
    TStatsEntry entry;
    entry.entityId = entityId;
    if (g_pGameWorld)
        for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
            if (entity->Id() == entityId && entity->gameEntity)
                entry.arm = entity->gameEntity->UnitType();
    m_stats.push_back(std::move(entry));
}

void CGoalsMgr::SampleStats(float gameTime)
{
    for (TStatsEntry& entry : m_stats)
    {
        if (entry.gone)
            continue;
        const CEnt* found = nullptr;
        if (g_pGameWorld)
            for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
                if (entity->Id() == entry.entityId && !entity->dead)
                    found = entity.get();
        if (!found || !found->gameEntity)
        {
            // Final: the entry is skipped from now on, but the samples taken so far stay.
            entry.gone = true;
            continue;
        }
        // A sliding window: at kMaxSamples the oldest sample makes way for the new one.
        if (entry.samples.size() >= kMaxSamples)
            entry.samples.erase(entry.samples.begin());
        entry.samples.push_back(
            {found->gameEntity->GetValueA(), found->brain ? found->brain->StateValue() : 0, gameTime});
    }
}

// Load reads these fields in the same order, so both must change together. The score is not part
// of this section.
void CGoalsMgr::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU8(firstTick ? 1 : 0);
    stream.WriteU8(ended ? 1 : 0);
    // The length of a list that is saved empty; Load treats another value as damage.
    stream.WriteU32(0);
    stream.WriteU8(goalsRead ? 1 : 0);
    CSaveRecordStream records(stream);
    endDate.Save(records);
    stream.WriteF32(objectivePoints);
    stream.WriteF32(offensivePoints);
    stream.WriteF32(defensivePoints);
    stream.WriteF32(initialBalance);
    stream.WriteMarker();
}

// Written without markers, field by field; LoadScore depends on exactly this order.
void CGoalsMgr::SaveScore(CSaveStream& stream) const
{
    for (const TSideScore& side : m_score.sides)
    {
        stream.WriteU32(static_cast<uint32_t>(side.unitCount));
        for (float value :
             {side.unitScore, side.cityScore, side.totalScore, side.cityPoints, side.townPoints, side.villagePoints})
            stream.WriteF32(value);
        for (float value : side.classScore)
            stream.WriteF32(value);
        for (int32_t count : {side.cityCount, side.townCount, side.villageCount})
            stream.WriteU32(static_cast<uint32_t>(count));
    }
    for (int32_t count : {m_score.citiesTotal, m_score.townsTotal, m_score.villagesTotal})
        stream.WriteU32(static_cast<uint32_t>(count));
    stream.WriteF32(m_score.balance);
}

// Reads the whole block into a local score before judging it. On damage the stream's error is set
// and the tally is emptied rather than left half loaded.
int32_t CGoalsMgr::LoadScore(CSaveStream& stream)
{
    constexpr uint32_t kMostCounted = 1u << 20;
    bool sound = true;
    const auto count = [&](int32_t& out)
    {
        const uint32_t v = stream.ReadU32();
        // The comparison is unsigned, so a negative count is refused too: -1 is read as
        // 4294967295, far above the limit of 1048576.
        sound = sound && v <= kMostCounted;
        out = static_cast<int32_t>(v);
    };
    const auto figure = [&](float& out)
    {
        out = stream.ReadF32();
        sound = sound && std::isfinite(out);
    };
    TGoalsScore score;
    for (TSideScore& side : score.sides)
    {
        count(side.unitCount);
        for (float* value : {&side.unitScore, &side.cityScore, &side.totalScore, &side.cityPoints, &side.townPoints,
                             &side.villagePoints})
            figure(*value);
        for (float& value : side.classScore)
            figure(value);
        for (int32_t* places : {&side.cityCount, &side.townCount, &side.villageCount})
            count(*places);
    }
    for (int32_t* total : {&score.citiesTotal, &score.townsTotal, &score.villagesTotal})
        count(*total);
    figure(score.balance);
    if (!sound || stream.Failed())
    {
        stream.error = 1;
        m_score = TGoalsScore{};
        return 1;
    }
    m_score = score;
    return 0;
}

// Everything goes into locals first, so a damaged section returns 1 and leaves the members as they
// were.
int32_t CGoalsMgr::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    bool first = false, over = false, read = false;
    bool sound = ReadFlag(stream, first) && ReadFlag(stream, over);
    // The list is never filled, so a save holds no entries: a count is damage.
    sound = stream.ReadU32() == 0 && sound;
    // The read stands to the left of the && so that its byte is still taken when sound is already
    // false.
    sound = ReadFlag(stream, read) && sound;
    TDate date = endDate;
    CSaveRecordStream records(stream);
    sound = date.Load(records) == 0 && sound;
    float values[4] = {};
    for (float& value : values)
    {
        value = stream.ReadF32();
        // Infinite or NaN thresholds are refused, as comparisons with NaN are false and the points
        // ending could then not be reached.
        sound = std::isfinite(value) && sound;
    }
    stream.ReadMarker();
    if (!sound || stream.Failed())
    {
        stream.error = 1;
        return 1;
    }
    firstTick = first;
    ended = over;
    goals.clear();
    goalsRead = read;
    endDate = date;
    objectivePoints = values[0];
    offensivePoints = values[1];
    defensivePoints = values[2];
    initialBalance = values[3];
    return 0;
}
