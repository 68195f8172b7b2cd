/*
 * Chooses what a unit or group does next and gives it the orders. ChooseTarget runs a decision:
 * FindBest scores the candidates around the decider, DecisionCode names the order, CarryOut turns
 * it into commands, and the result is the delay until the next decision. Scores combine the side's
 * table from Read, the mood factors from UpdateStrategicFactor, the town values from Revalue and
 * the strengths of the domination grid. Read clears the memories of decisions and bridges, so it
 * must run before a saved game's state is loaded. Random draws share one simulation generator, so
 * the number and order of draws are part of the outcome.
 */
#include "Game/Ent/Brain/StrategicBrain.h"

#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/AttackApproach.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/MotorLog.h"
#include "Game/GameWorld.h"
#include "Game/Itf/UnitMapRules.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "Game/WorldDtb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr const char* kFunction = "CStrategicBrain::Init";
constexpr uint32_t kOrderColumn = 9; // 0-based: the tenth value names the order
// The threat line: a sample every kThreatStep / (length + kThreatLengthPad) of it, each summing
// the four domination cells at the sample + (dx, dy), dx and dy in {-kThreatCellOffset, 0}.
constexpr float kThreatStep = 3375.0f;
// The pad keeps the step finite when both ends coincide: length 0 gives 3375 / 500 = 6.75, which
// means one sample.
constexpr float kThreatLengthPad = 500.0f;
constexpr float kThreatCellOffset = 2250.0f;
// Lines longer than this (or no number) are no line on any map: sampling them would not end.
constexpr float kMaxThreatLine = 1.0e7f;

// The unit types that decide differently: garrisons never act, engineers work on bridges.
constexpr int32_t kEngineerType = 2;
constexpr int32_t kGarrisonType = 12;
// The draws' scales: a draw (0..32767) times these spans [0, 1], [0, 0.7], [0, 1.06], ...
constexpr float kDraw01 = 3.0518509e-05f;
constexpr float kDrawDelay = 2.1362956e-05f;
// A full draw gives 0.25, so the own share an engineer needs lies between 0.45 and 0.70.
constexpr float kDrawShare = 7.629627e-06f;
constexpr float kDrawRevalueTime = 2.2888882e-05f;
// A full draw gives 1.06; with the 0.6 added in Revalue the factors run from 0.6 to 1.66.
constexpr float kDrawRevalue = 3.2349617e-05f;
// An engineer weighs a bridge within this reach this much more when it decides to work on it.
constexpr float kBridgeWorkReach = 22000.0f;
constexpr float kBridgeWorkWeight = 10000.0f;
// The presence around a candidate: nine points this far apart.
constexpr float kPresenceStep = 2000.0f;
// The destination near a target: drawn within this of it, or on its diagonal at this step.
constexpr float kDrawRadius = 225.0f;
constexpr float kDiagonalStep = 125.0f;
// From this own share up, a mover goes straight to the point drawn beside the target and skips
// staging.
constexpr float kSafeShare = 0.85f;
// A staging point is sought when the destination lies farther than this.
constexpr float kStagingDistance = 1250.0f;
// Up to this length the staging step is a third of the line, at most 3750; beyond it the step is
// fixed.
constexpr float kStagingShortLine = 11250.0f;
constexpr float kStagingLongStep = 4500.0f;
constexpr float kStagingSpread = 500.0f;
// The rear of a point spans this far across and behind it.
constexpr float kRearReach = 15000.0f;
// Re-valuations come 2 to 8 game hours apart.
constexpr float kRevalueBase = 7200.0f;
// The draw scaled by kDrawRevalueTime reaches 0.75, so at most 21600 s are added to the base,
// which gives the 8 hours.
constexpr float kRevalueSpan = 28800.0f;
// The categories' names in the brain log, in the order of the table's rows.
constexpr const char* kCategoryNames[] = {"enemy unit", "own unit",     "enemy town",
                                          "own town",   "enemy bridge", "own bridge"};
// Three game days, the time pressure's period.
constexpr int32_t kPressurePeriod = 259200;

bool IsPlaceKind(int32_t kind)
{
    return kind == ENT_CITY || kind == ENT_TOWN || kind == ENT_VILLAGE;
}

bool IsBridge(int32_t kind)
{
    return kind == ENT_BRIDGE_LIGHT || kind == ENT_BRIDGE_HEAVY;
}

// A draw of the simulation's generator, 0..32767, as a float.
float Draw()
{
    // Each call advances the generator that SimRandom shares, so an added or dropped draw shifts
    // the later ones until the next Seed.
    return static_cast<float>(SimRandom().Next());
}

// Height counts here, unlike in the std::hypot distances used for logging and staging.
float Distance3(const TVec3& a, const TVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int32_t SideOf(const CEnt& entity)
{
    // An entity without a game entity counts as neutral, which CategoryOf then treats as not own.
    return entity.gameEntity ? entity.gameEntity->side : SIDE_NEUTRAL;
}

bool IsUnitOfType(const CEnt& entity, int32_t type)
{
    return entity.kind == ENT_BATTALION && entity.gameEntity && entity.gameEntity->UnitType() == type;
}

float Now()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

// An entity still in play: registered, not removed and not destroyed.
bool InPlay(int32_t id)
{
    // The sign is tested first because the cast would turn -1 into a huge valid-looking id.
    const CEnt* entity = id >= 0 ? FindEntityById(static_cast<uint32_t>(id)) : nullptr;
    return entity && !entity->removed && !(entity->gameEntity && entity->gameEntity->destroyed);
}

// Whether a unit that carries out the decider's orders queued one numbered after `sequence`: the
// decider itself, or a group's members (a division's through its regiments). A brain without a
// queue cannot tell and counts as having queued it.
bool QueuedSince(const CEnt& decider, uint32_t sequence)
{
    if (!decider.brain)
        return true;
    if (const CBR_Group* group = decider.brain->AsGroup())
    {
        // One member that queued something is enough; a group without members has queued nothing.
        for (const CEnt* member : group->Members())
            if (QueuedSince(*member, sequence))
                return true;
        return false;
    }
    if (!decider.brain->commandCtr)
        return true;
    // Hand raises g_orderSequence before stamping, so the first order after a snapshot of 7
    // carries 8 and the strict comparison finds it.
    for (const std::unique_ptr<TOD_Command>& command : decider.brain->commandCtr->Commands())
        if (command->sequence > sequence)
            return true;
    return false;
}

// The row of a candidate's kind and side for a unit of `side`; -1 when it is no candidate.
int32_t CategoryOf(const CEnt& candidate, int32_t side)
{
    // Whatever is not the unit's own side, neutral included, falls into the enemy rows.
    const bool own = SideOf(candidate) == side;
    if (candidate.kind == ENT_REGIMENT || candidate.kind == ENT_BATTALION)
        return own ? STRATEGIC_OWN_UNITS : STRATEGIC_ENEMY_UNITS;
    if (IsPlaceKind(candidate.kind))
        return own ? STRATEGIC_OWN_TOWNS : STRATEGIC_ENEMY_TOWNS;
    if (IsBridge(candidate.kind))
        return own ? STRATEGIC_OWN_BRIDGES : STRATEGIC_ENEMY_BRIDGES;
    return -1;
}

// The playing area when the battle has one.
const TRectF* PlayingArea()
{
    // Without an area FindBest finds no target and RearShareAt answers -1.
    return g_pSetup && g_pSetup->battle.playingAreaPresent ? &g_pSetup->battle.playingArea : nullptr;
}

bool InsideArea(const TRectF& area, const TVec3& p)
{
    // The low edges belong to the area and the high edges do not.
    return area.x <= p.x && p.x < area.x + area.w && area.y <= p.y && p.y < area.y + area.h;
}

// Whether a destination may be stood on: plain or town ground (or anywhere without a map).
bool GoodGround(float x, float y)
{
    const CTerrainAttrMap* attr = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    if (!attr)
        return true;
    // The whole byte is compared, so ground that carries a further flag beside plain or town is
    // refused.
    const uint8_t byte = attr->grid.GetByteAt(x, y);
    return byte == FL_PLAIN || byte == FL_CITY || byte == (FL_PLAIN | FL_CITY);
}

// The running world's domination grid as the threat sampling reads it.
class CWorldDomination final : public IDominationSource
{
public:
    // Keeps a reference: the grid must outlive this object, which the callers here build for a
    // single query.
    explicit CWorldDomination(const CDominationGrid& grid) : m_grid(grid) {}
    void StrengthsAt(float x, float y, int32_t& allies, int32_t& axis) const override
    {
        const TRoadDominationCell cell = m_grid.CellAt(x, y);
        allies = static_cast<int32_t>(cell.strength[0]);
        axis = static_cast<int32_t>(cell.strength[1]);
    }
    int64_t SideStrengthIn(const TRectF& rect, int32_t side) const override
    {
        if (m_grid.Columns() <= 0 || m_grid.Rows() <= 0)
            return 0;
        int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        m_grid.GetCellOfPos(rect.x, rect.y, c0, r0);
        m_grid.GetCellOfPos(rect.x + rect.w, rect.y + rect.h, c1, r1);
        int64_t total = 0;
        // Both end cells are included, so a cell that the rectangle only partly covers counts with
        // its full strength.
        for (int32_t column = c0; column <= c1; ++column)
            for (int32_t row = r0; row <= r1; ++row)
            {
                const TDominationCell* cell = m_grid.Cell(column, row);
                total += side == SIDE_ALLIES ? cell->alliedUnits : cell->axisUnits;
            }
        return total;
    }

private:
    const CDominationGrid& m_grid;
};

// Where each numeric column of a row goes and by what it is scaled.
struct TNumericColumn
{
    int32_t column;
    // ReadRow writes through this pointer to member, so the table below alone decides which field
    // a column fills.
    float TStrategicRow::*field;
    float scale;
};

// Column 9 is absent because it holds the order's name, which ReadRow handles apart. The scales
// apply on reading: a written 25 in column 7 is kept as 2.5, and a written 2 in column 10 as 120.
constexpr TNumericColumn kNumericColumns[] = {
    {0, &TStrategicRow::preferredFactor, 1.0f},     {1, &TStrategicRow::column2, 1.0f},
    {2, &TStrategicRow::distanceWeight, 1.0f},      {3, &TStrategicRow::column4, 1.0f},
    {4, &TStrategicRow::enemyPresenceWeight, 1.0f}, {5, &TStrategicRow::ownPresenceWeight, 1.0f},
    {6, &TStrategicRow::distanceScale, 1.0f},       {7, &TStrategicRow::conditionThreshold, 0.1f},
    {8, &TStrategicRow::categoryWeight, 0.1f},      {10, &TStrategicRow::baseDelay, 60.0f},
};

// A plain decimal number token that fits a float; false for anything else (a word, trailing
// letters, hexadecimal, infinities).
bool ParseNumber(const char* text, float& out)
{
    // The character test rejects words such as inf, nan and 0x10, which strtof would accept.
    if (!text || !*text || std::strspn(text, "0123456789+-.eE") != std::strlen(text))
        return false;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Text such as "1-2" passes the character test but stops strtof early, and "1e99" overflows to
    // infinity; both are refused here and `out` stays untouched.
    if (*end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
} // namespace

int CStrategicBrain::Init(float gameTime)
{
    return Read(nullptr, gameTime);
}

int CStrategicBrain::InitFromText(std::string_view text, float gameTime)
{
    return Read(&text, gameTime);
}

// Turns two scores into a factor from 1 to 9 per side, 5 being the middle. With q1 = 800, q2 = 150
// and the Allies on the offensive, the gap is 650 and the divisor (800 + 200) * 0.65 = 650: the
// Allies get 5 + 1 = 6, pushed to 6.75, and the Axis 5 - 1 = 4, pushed to 3.25 less the pressure.
TStrategicMood CStrategicBrain::ComputeMood(float q1, float q2, int32_t offensive, const int32_t* secondsToEnd)
{
    TStrategicMood mood;
    // The sign follows the offensive side, so q1 above q2 raises the factor of whichever side is
    // on the offensive; any other value counts as an Axis offensive here.
    const float d0 = offensive == SIDE_ALLIES ? q2 - q1 : q1 - q2;
    const float deficit[2] = {d0, -d0};
    float pressure = 0.0f;
    // The integer division counts whole periods left: 600000 s is 2 and gives no pressure, 300000
    // s is 1 and gives 1, and 100000 s is 0 and gives the cap of 1.5. Without a known end the
    // pressure stays 0.
    if (secondsToEnd)
        pressure = std::clamp(2.0f - static_cast<float>(*secondsToEnd / kPressurePeriod), 0.0f, 1.5f);
    for (int32_t side = 0; side < 2; ++side)
    {
        // The 200 keeps the divisor at 130 or more, even when q1 is 0.
        float g = std::clamp(5.0f - deficit[side] / ((std::fabs(q1) + 200.0f) * 0.65f), 1.0f, 9.0f);
        // Moves the factor away from the middle. Exactly 5 takes the lower branch, so equal scores
        // leave both sides at 4.25, and the time pressure lowers only a side in that branch.
        g = g > 5.0f ? g + 0.75f : g - 0.75f - pressure;
        // The shift can leave the range, as 9 becomes 9.75, so the clamp is repeated.
        mood.factor[side] = std::clamp(g, 1.0f, 9.0f);
    }
    // `1 - offensive` names the opponent only while the two side values are 0 and 1. Equal scores
    // make the offensive side itself the holding one; with no offensive side the default stays.
    if (offensive == SIDE_ALLIES || offensive == SIDE_AXIS)
        mood.holdingSide = q2 < q1 ? 1 - offensive : offensive;
    return mood;
}

// Refreshes the factors and the holding side from the current scores, then re-values the towns
// when that is due. An early return leaves the due time alone, so an overdue re-valuation happens
// at the first update with counted totals.
void CStrategicBrain::UpdateStrategicFactor()
{
    const CGoalsMgr* goals = g_pGameWorld ? g_pGameWorld->goals.get() : nullptr;
    if (!goals || !g_pSetup)
        return;
    // The totals are counted while the entities update: before the first tick of a battle, and
    // in the first after a load, nothing is counted yet and the factors read from the saved game
    // are kept.
    const TGoalsScore& score = goals->Score();
    if (score.sides[SIDE_ALLIES].unitCount + score.sides[SIDE_AXIS].unitCount + score.citiesTotal + score.townsTotal +
            score.villagesTotal ==
        0)
        return;
    int32_t secondsToEnd = 0;
    if (goals->goalsRead)
        secondsToEnd = TDate::SecondsBetween(goals->endDate, g_pGameWorld->date);
    const TStrategicMood mood =
        ComputeMood(goals->Score().sides[SIDE_ALLIES].totalScore, goals->Score().sides[SIDE_AXIS].totalScore,
                    g_pSetup->battle.offensiveSide, goals->goalsRead ? &secondsToEnd : nullptr);
    // Just the two fighting sides are written; the third factor keeps what Read or Load gave it.
    m_factor[SIDE_ALLIES] = mood.factor[SIDE_ALLIES];
    m_factor[SIDE_AXIS] = mood.factor[SIDE_AXIS];
    m_holdingSide = mood.holdingSide;
    // Must follow the new m_holdingSide, because Revalue picks each place's formula by it.
    if (g_pGameWorld->gameTime >= m_nextRevaluation)
        Revalue(g_pGameWorld->tick);
}

// Gives every city, town and village a fresh value 4, the worth that Score reads, from its values
// 0 to 3. Value 4 itself is not an input, so repeated re-valuations do not pile up.
void CStrategicBrain::Revalue(uint32_t tick)
{
    if (!g_pGameWorld)
        return;
    // Seeding by the tick makes the values depend on the tick and the order of the entities, not
    // on earlier draws.
    SimRandom().Seed(tick);
    const float now = g_pGameWorld->gameTime;
    // A middle draw of 16384 gives 0.375 * 28800 = 10800 s on top of 7200 s, so the next one comes
    // after 5 hours.
    m_nextRevaluation = now + kRevalueBase + Draw() * kDrawRevalueTime * kRevalueSpan;
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
    {
        CGameEntity* place = entity->gameEntity.get();
        if (!IsPlaceKind(entity->kind) || !place)
            continue;
        // Three draws are made for a place although its branch uses two, so a change of the
        // holding side does not shift the draws of the places after it.
        const float r1 = Draw() * kDrawRevalue + 0.6f;
        const float r2 = Draw() * kDrawRevalue + 0.6f;
        const float r3 = Draw() * kDrawRevalue + 0.6f;
        const float fourth = place->GetValue(3);
        // The holding side's places take value 0 or 1 by side, the others value 2. With value 3 at
        // 100, r1 at 1.0, value 0 at 50 and r3 at 0.8, an Allied place of the holding side gets
        // 100 + 40 = 140.
        if (place->side == m_holdingSide)
            place->SetValue(4, fourth * r1 + place->GetValue(place->side == SIDE_ALLIES ? 0 : 1) * r3);
        else
            place->SetValue(4, fourth * r1 + place->GetValue(2) * r2);
    }
}

void CStrategicBrain::Strengths(float x, float y, int32_t& allies, int32_t& axis) const
{
    allies = axis = 0;
    // A source set in `domination` goes before the world's grid; with neither, both strengths stay
    // 0.
    if (domination)
        domination->StrengthsAt(x, y, allies, axis);
    else if (const CDominationGrid* grid = g_pGameWorld ? g_pGameWorld->dominationGrid.get() : nullptr)
        CWorldDomination(*grid).StrengthsAt(x, y, allies, axis);
}

int64_t CStrategicBrain::SideStrengthIn(const TRectF& rect, int32_t side) const
{
    if (domination)
        return domination->SideStrengthIn(rect, side);
    if (const CDominationGrid* grid = g_pGameWorld ? g_pGameWorld->dominationGrid.get() : nullptr)
        return CWorldDomination(*grid).SideStrengthIn(rect, side);
    return 0;
}

// The side's part of the strength in the four cells around a point: 30 Allied against 10 Axis
// gives the Allies 0.75.
float CStrategicBrain::OwnShareAt(const TVec3& point, int32_t side) const
{
    int64_t totals[2] = {0, 0};
    for (const float ox : {-kThreatCellOffset, 0.0f})
        for (const float oy : {-kThreatCellOffset, 0.0f})
        {
            int32_t allies = 0, axis = 0;
            Strengths(point.x + ox, point.y + oy, allies, axis);
            totals[0] += allies;
            totals[1] += axis;
        }
    const int64_t total = totals[0] + totals[1];
    // Empty ground counts as wholly own, so MoveDestination needs no staging point there; ThreatAt
    // answers 0.5 in the same case.
    if (total <= 0)
        return 1.0f;
    return static_cast<float>(totals[side == SIDE_ALLIES ? 0 : 1]) / static_cast<float>(total);
}

// The part of the side's strength in the playing area that stands level with or behind a point. -1
// means unknown (no area, or no strength in it), which the caller must tell apart from a true 0.
float CStrategicBrain::RearShareAt(const TVec3& point, int32_t side) const
{
    const TRectF* area = PlayingArea();
    if (!area)
        return -1.0f;
    const int64_t whole = SideStrengthIn(*area, side);
    if (whole <= 0)
        return -1.0f;
    TRectF rear;
    rear.y = point.y - kRearReach;
    rear.h = 2.0f * kRearReach;
    // The Allied rear lies towards larger x and the Axis rear towards smaller x, each starting
    // kRearReach ahead of the point. In an area from x 0 to 100000 with the point at 60000, the
    // Allied strip runs from 45000 to 100000 and the Axis one from 0 to 75000.
    if (side == SIDE_ALLIES)
    {
        rear.x = point.x - kRearReach;
        rear.w = area->x + area->w - rear.x;
    }
    else
    {
        rear.x = area->x;
        rear.w = point.x + kRearReach - rear.x;
    }
    // The width turns negative when the point lies more than kRearReach outside the area on the
    // rear side; nothing can stand there.
    if (rear.w < 0.0f)
        return 0.0f;
    return static_cast<float>(SideStrengthIn(rear, side)) / static_cast<float>(whole);
}

// Multiplies independent factors, so one that is 0 rules the candidate out and a negative one
// turns the score negative; FindBest accepts only scores above 0. It may draw random numbers for
// bridges, so the order in which candidates are scored matters.
float CStrategicBrain::Score(const CEnt& unit, const CEnt& candidate)
{
    const int32_t side = SideOf(unit);
    const int32_t category = side == SIDE_ALLIES || side == SIDE_AXIS ? CategoryOf(candidate, side) : -1;
    if (category < 0 || !candidate.gameEntity || !unit.gameEntity)
        return 0.0f;
    const TStrategicRow& row = m_tables[side].rows[category];
    const float g = m_factor[side];
    // The added 200 gives a target of value 0 a worth of 2 instead of wiping out its score.
    const float worth = (candidate.gameEntity->GetValue(4) + 200.0f) * 0.01f;
    const float dist = Distance3(unit.position, candidate.position);
    // Best at 1.3 when the side's factor equals the row's preferred one; a difference of 8 leaves
    // about 0.41.
    const float mood = (9.0f - std::fabs(g - row.preferredFactor)) * 0.11111111f + 0.3f;
    // A unit below the row's threshold makes this negative and thereby the score too. Exactly at
    // the threshold it jumps to 0.4.
    const float k = unit.gameEntity->GetValueA() - row.conditionThreshold;
    const float condition = k >= 0.0f ? k + 0.4f : k;
    // With a scale of 1 this is 2 at no distance and 1 at 7500. ReadTable refuses scales of 0 or
    // less, which keeps the divisor positive.
    const float near = 15000.0f / ((dist + 7500.0f) * row.distanceScale);
    const float enemy = SideOf(candidate) != side ? 1.0f : 0.1f;
    // Starts at 10 beside the unit; with a weight of 1 it has halved at 15000. A weight of 0 takes
    // distance out of this factor.
    const float reach = 150000.0f / (row.distanceWeight * dist + 15000.0f);
    // ThreatAt yields the own share along the line, 0 to 1, so this runs from 3.5 to 4.5 and
    // favours ways the side already holds.
    const float threat = ThreatAt(unit.position, candidate.position, side) + 3.5f;
    float enemyPresence = 0.0f, ownPresence = 0.0f;
    for (const float dx : {-kPresenceStep, 0.0f, kPresenceStep})
        for (const float dy : {-kPresenceStep, 0.0f, kPresenceStep})
        {
            int32_t allies = 0, axis = 0;
            Strengths(candidate.position.x + dx, candidate.position.y + dy, allies, axis);
            const int32_t own = side == SIDE_ALLIES ? allies : axis;
            const int32_t other = side == SIDE_ALLIES ? axis : allies;
            enemyPresence += static_cast<float>(other) * row.enemyPresenceWeight;
            ownPresence += static_cast<float>(own) * row.ownPresenceWeight;
        }
    // The added 2 and 50 keep empty surroundings from zeroing the product. They also set the
    // balance: a weighted enemy presence of 1 raises the score by half, an own one of 1 by a
    // fiftieth.
    float score =
        (enemyPresence + 2.0f) * (ownPresence + 50.0f) * threat * reach * enemy * condition * near * mood * worth;
    const TVec3& u = unit.position;
    const TVec3& e = candidate.position;
    // For a side with a factor above 4 the boosts for enemy towns multiply: a town 15000 ahead and
    // 8000 aside meets all three tests and gets 5 * 5 * 15 = 375 times the score.
    if (category == STRATEGIC_ENEMY_TOWNS && g > 4.0f)
    {
        // Ahead means towards smaller x for the Allies and larger x for the Axis, the reverse of
        // the rear in RearShareAt.
        const bool beyond = side == SIDE_ALLIES ? e.x + 12500.0f < u.x : e.x - 12500.0f > u.x;
        if (beyond)
            score *= 5.0f;
        if (std::fabs(e.y - u.y) > 7500.0f && std::fabs(e.x - u.x) < 20000.0f)
            score *= 5.0f;
        if (std::fabs(e.y - u.y) < 10000.0f)
            score *= 15.0f;
    }
    // Taking 3.5 off again restores the bare own share, which BridgeWorkFactor compares with its
    // drawn need.
    if ((category == STRATEGIC_ENEMY_BRIDGES || category == STRATEGIC_OWN_BRIDGES) && IsUnitOfType(unit, kEngineerType))
        score *= BridgeWorkFactor(unit, candidate, threat - 3.5f, dist, g);
    // A fixed spread per pair of unit and candidate, so units rank the same targets differently
    // without changing their minds between decisions. Ids 12 and 23 give 2 + 4 = 6, remainder 0
    // and a factor of 0.5; the other remainders give 0.75 and 1.
    const uint32_t ids = static_cast<uint32_t>(unit.Id()) / 5u + static_cast<uint32_t>(candidate.Id()) / 5u;
    return score * row.categoryWeight * (0.5f + 0.25f * static_cast<float>(ids % 3u));
}

// The factor an engineer's score for a bridge is multiplied by: kBridgeWorkWeight when the draws
// favour the work, 1 when they do not, 0 when the work is refused. A factor of 1 still lets the
// bridge win on its plain score.
float CStrategicBrain::BridgeWorkFactor(const CEnt& unit, const CEnt& bridge, float ownShare, float dist, float g)
{
    const int32_t side = SideOf(unit);
    const bool usable = IsUsableBridge(bridge);
    // About one draw in twenty passes for a standing bridge and one in ten for a broken one. The
    // second draw is made only then, so the number of draws varies from bridge to bridge.
    const bool chance = Draw() * kDraw01 > (usable ? 0.95f : 0.9f);
    const float needed = chance ? 0.45f + Draw() * kDrawShare : 0.0f;
    // The bridge counts as held when the own share on the way to it exceeds the drawn need and it
    // is within reach.
    const bool held = chance && needed < ownShare && dist < kBridgeWorkReach;
    const bool rear = side == SIDE_ALLIES ? bridge.position.x > unit.position.x : bridge.position.x < unit.position.x;
    float pick = -1.0f, rearShare = -1.0f;
    bool work = false;
    // A standing bridge is worth blowing only behind the unit and while its side's factor is low;
    // a broken one is repaired on a high factor instead.
    if (held && usable && rear && g < 3.5f)
    {
        pick = SimRandom().Next01() * 0.2f;
        rearShare = RearShareAt(bridge.position, side);
        // The pick is at most 0.2, so the bridge is blown only when little of the side's strength
        // is still level with or behind it. An unknown share of -1 must not pass as a small one.
        work = rearShare >= 0.0f && pick > rearShare;
    }
    else if (held && !usable)
        work = g > kRepairFactor;
    const bool logged = BrainLog().IsOpen() && chance;
    std::string why;
    // Asked whether or not work was drawn: DecisionCode gives an engineer bridge work on any
    // bridge it ends up choosing, so only a score of 0 keeps it off a refused one.
    const bool refused = BridgeWorkRefused(unit, bridge, usable, g, work, logged ? &why : nullptr);
    if (logged)
    {
        char line[384];
        std::snprintf(line, sizeof line,
                      "BRIDGE %s (%s) at %.0f m: own share %.2f (needed %.2f), mood %.2f, %s, rear share %.2f (drawn "
                      "%.2f): %s%s",
                      bridge.name.c_str(), usable ? "standing" : "down", static_cast<double>(dist),
                      static_cast<double>(ownShare), static_cast<double>(needed), static_cast<double>(g),
                      rear ? "behind" : "ahead", static_cast<double>(rearShare), static_cast<double>(pick),
                      work ? "to work on" : "left", refused ? (": " + why).c_str() : "");
        BrainLog().Write(Now(), unit.Id(), unit.name.c_str(), line);
    }
    if (refused)
        return 0.0f;
    return work ? kBridgeWorkWeight : 1.0f;
}

// Keeps a side from undoing its own bridge work. The reason is written to `why` only when the
// caller passes a string.
bool CStrategicBrain::BridgeWorkRefused(const CEnt& unit, const CEnt& bridge, bool usable, float g, bool work,
                                        std::string* why) const
{
    const int32_t side = SideOf(unit);
    const TBridgeRecord record = m_bridges.Record(bridge.Id());
    char text[128];
    // A bridge this side blew stays down until the side's factor rises above kRepairFactor.
    if (!usable && record.blownBy == side && !(g > kRepairFactor))
    {
        std::snprintf(text, sizeof text, "its side blew it at %.0f s and does not attack",
                      static_cast<double>(record.blownAt));
        if (why)
            *why = text;
        return true;
    }
    const float since = Now() - record.repairedAt;
    // A bridge this side repaired is left standing for kReblowWindow seconds, unless the draws
    // just called for blowing it.
    if (usable && !work && record.repairedBy == side && since < kReblowWindow)
    {
        std::snprintf(text, sizeof text, "its side repaired it at %.0f s", static_cast<double>(record.repairedAt));
        if (why)
            *why = text;
        return true;
    }
    return false;
}

// Scans the grid cells around the unit and returns the candidate with the highest score, or null.
// `category` is written only when a target is found.
CEnt* CStrategicBrain::FindBest(const CEnt& unit, int32_t& category)
{
    const CLogicGrid* grid = g_pGameWorld ? g_pGameWorld->logicGrid.get() : nullptr;
    const TRectF* area = PlayingArea();
    const int32_t side = SideOf(unit);
    if (!grid || !area)
        return nullptr;
    CEnt* best = nullptr;
    // Starting at 0 with a strict comparison drops scores of 0 or less; on a tie the first
    // candidate scanned stays.
    float bestScore = 0.0f;
    const float now = Now();
    // The cells alone limit the scan; no distance is checked per candidate afterwards.
    const TGridCellRange range = grid->GetCellRange(unit.position.x, unit.position.y, kScanRadius);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
        {
            const TLogicCell* cell = grid->Cell(column, row);
            if (!cell)
                continue;
            // Constructions come before units in each cell, an order that settles ties and fixes
            // the sequence of the bridge draws.
            for (const std::vector<CEnt*>* list : {&cell->constructions, &cell->units})
                for (CEnt* candidate : *list)
                {
                    // These tests come before Score, so an excluded bridge uses up no draws.
                    if (candidate == &unit || !candidate->gameEntity || candidate->gameEntity->destroyed ||
                        candidate->removed || !InsideArea(*area, candidate->position) ||
                        m_decisions.Shuns(unit.Id(), candidate->Id(), now))
                        continue;
                    const int32_t c = CategoryOf(*candidate, side);
                    if (c < 0)
                        continue;
                    const float score = Score(unit, *candidate);
                    // Own towns are a goal only for the holding side; for the other side they are
                    // passed over however high they score.
                    if (score > bestScore && (c != STRATEGIC_OWN_TOWNS || side == m_holdingSide))
                    {
                        best = candidate;
                        bestScore = score;
                        category = c;
                    }
                }
        }
    return best;
}

// Stamps the order and passes it to the unit's brain. An `append` of 0 replaces the unit's current
// orders and 1 queues behind them.
void CStrategicBrain::Hand(CEnt& unit, TOD_Command& command, uint8_t append)
{
    // Raised before use, so every order handed after a snapshot has a higher number; QueuedSince
    // relies on this. A unit without a brain uses up a number too.
    command.sequence = ++g_orderSequence;
    command.append = append;
    // Codes beyond the counter array are not counted but are still handed on.
    if (command.command < std::size(ordersByCode))
        ++ordersByCode[command.command];
    if (unit.brain)
        unit.brain->ReceiveOrder(command);
}

// One decision: find a target, shun it and look again if it is a pointless repeat or its order is
// dropped, else remember it. Returns the seconds until the unit should decide again.
float CStrategicBrain::ChooseTarget(CEnt& unit)
{
    if (passive)
        return kNoTargetDelay;
    if (IsUnitOfType(unit, kGarrisonType))
        return kGarrisonDelay;
    const uint32_t tick = g_pGameWorld ? g_pGameWorld->tick : 0u;
    // Seeding by unit and tick frees the decision from whatever was drawn before it. Unit 10 at
    // tick 100 gives 1170 + 13300 + 7457 = 21927.
    SimRandom().Seed((static_cast<uint32_t>(unit.Id()) * 117u + tick * 133u + 7457u) % 23456u);
    const int32_t side = SideOf(unit);
    if ((side != SIDE_ALLIES && side != SIDE_AXIS) || !m_tableRead[side])
    {
        BrainLog().Write(Now(), unit.Id(), unit.name.c_str(), "no strategic table for its side: no decision");
        return kNoTargetDelay;
    }
    const float now = Now();
    // Must run before the scan, so that shuns which have run out and entities no longer in play do
    // not affect it.
    m_decisions.Forget(now, InPlay);
    m_bridges.Forget(InPlay);
    // One repeat at most is shunned per call. If the next best target is a repeat as well, it is
    // carried out, which keeps the loop finite.
    bool repeatShunned = false;
    for (int32_t tries = 1;;)
    {
        int32_t category = 0;
        CEnt* target = FindBest(unit, category);
        // Shunning may have used up the candidates. The previous decision then stays in memory.
        if (!target)
            return kNoTargetDelay;
        const TStrategicRow& row = m_tables[side].rows[category];
        // Taken before the order goes out, so it holds the position and the target's side that the
        // next Repeats compares against.
        const TDecision decision{target->Id(), DecisionCode(unit, *target, row), now, PositionOf(unit),
                                 SideOf(*target)};
        const float d = Distance3(unit.position, target->position);
        // Moving again to its own side's place or unit beside it (or choosing it with no order),
        // the decider holds it by standing there.
        const bool holds = SideOf(*target) == side && d <= kHoldReach && decision.order != CMD_ATTACK &&
                           decision.order != CMD_MOVE_SABOTAGE && decision.order != CMD_MOVE_REPAIR;
        if (!holds && !repeatShunned && m_decisions.Repeats(unit.Id(), decision))
        {
            const TDecision& last = *m_decisions.Last(unit.Id());
            char why[160];
            std::snprintf(why, sizeof why, "%s again and nothing changed since %.0f s (it moved %.0f m)",
                          g_CommandNames.Name(decision.order), static_cast<double>(last.time),
                          static_cast<double>(std::hypot(decision.at.x - last.at.x, decision.at.y - last.at.y)));
            Shun(unit, *target, category, why);
            repeatShunned = true;
            continue;
        }
        // The snapshot must precede CarryOut, since QueuedSince looks for orders numbered after
        // it.
        const uint32_t before = g_orderSequence;
        // CarryOut stands first so that it runs in every case. It answers false when no queued
        // order is to be expected, and such a decision does not count as dropped.
        const bool dropped = CarryOut(unit, *target, decision.order) && !holds && !QueuedSince(unit, before);
        if (dropped)
        {
            char why[96];
            std::snprintf(why, sizeof why, "%s dropped at once, nothing queued", g_CommandNames.Name(decision.order));
            Shun(unit, *target, category, why);
            // Allows kMaxTries further searches after drops; the drop after those falls through
            // and is remembered like a carried-out decision.
            if (tries++ < kMaxTries)
                continue;
        }
        m_decisions.Remember(unit.Id(), decision);
        // Farther targets leave more time: at 5000 with a baseDelay of 120 the delay is 96 s on
        // the lowest draw (factor 0.8) and 180 s on the highest (1.5).
        const float delay = (0.8f + Draw() * kDrawDelay) * (d + 5000.0f) * row.baseDelay * 0.0001f;
        if (BrainLog().IsOpen())
        {
            char line[320];
            std::snprintf(line, sizeof line, "TARGET %s (%s) at %.0f m from %.0f %.0f: %s, next decision in %.0f s",
                          target->name.c_str(), kCategoryNames[category], static_cast<double>(d),
                          static_cast<double>(decision.at.x), static_cast<double>(decision.at.y),
                          g_CommandNames.Name(decision.order), static_cast<double>(delay));
            BrainLog().Write(now, unit.Id(), unit.name.c_str(), line);
        }
        return delay;
    }
}

// Engineers ignore the table's order at a bridge: a usable one is to be blown and a broken one
// repaired.
uint32_t CStrategicBrain::DecisionCode(const CEnt& unit, const CEnt& target, const TStrategicRow& row) const
{
    if (IsBridge(target.kind) && IsUnitOfType(unit, kEngineerType))
        return IsUsableBridge(target) ? CMD_MOVE_SABOTAGE : CMD_MOVE_REPAIR;
    return static_cast<uint32_t>(row.order);
}

// Returns whether the decision should have left an order in the unit's queue; ChooseTarget checks
// the queue only then.
bool CStrategicBrain::CarryOut(CEnt& unit, CEnt& target, uint32_t code)
{
    switch (code)
    {
    case CMD_MOVE_SABOTAGE:
    case CMD_MOVE_REPAIR:
        OrderBridgeWork(unit, target, code == CMD_MOVE_SABOTAGE);
        return true;
    case CMD_ATTACK:
        OrderAttack(unit, target);
        return true;
    case CMD_MOVE:
        return OrderMove(unit, target);
    default:
        // Any other code hands out nothing, so the unit stays as it is until its next decision.
        return false;
    }
}

void CStrategicBrain::Shun(const CEnt& unit, const CEnt& target, int32_t category, const char* why)
{
    const float until = Now() + kShunSeconds;
    m_decisions.Shun(unit.Id(), target.Id(), until);
    // The shun is already recorded; the rest only logs it.
    if (!BrainLog().IsOpen())
        return;
    char line[384];
    std::snprintf(line, sizeof line, "SHUN %s (%s) at %.0f m until %.0f s: %s", target.name.c_str(),
                  kCategoryNames[category], static_cast<double>(Distance3(unit.position, target.position)),
                  static_cast<double>(until), why);
    BrainLog().Write(Now(), unit.Id(), unit.name.c_str(), line);
}

// Finds where a move to the target should end: beside it, or short of it when the side does not
// hold the ground there. `fortify` reports that the unit already stands close enough to dig in.
TVec2 CStrategicBrain::MoveDestination(const CEnt& unit, const CEnt& target, bool& fortify)
{
    const TVec3& t = target.position;
    const TVec3& u = unit.position;
    const int32_t side = SideOf(unit);
    // The tick is left out, so the same unit and target give the same draws each time. This also
    // replaces the seed ChooseTarget set, and its delay draw continues from here.
    SimRandom().Seed((static_cast<uint32_t>(unit.Id()) * 117u + static_cast<uint32_t>(target.Id()) * 133u + 7457u) %
                     23456u);
    TVec2 p;
    for (float f = 1.0f;;)
    {
        const float a = 2.0f * Draw() * kDraw01 - 1.0f;
        const float b = 2.0f * Draw() * kDraw01 - 1.0f;
        p = {t.x + kDrawRadius * f * b, t.y + kDrawRadius * f * a};
        // The radius shrinks by a fifth after each miss; once it has reached 0 the point is taken
        // whatever the ground.
        if (GoodGround(p.x, p.y) || !(f > 0.0f))
            break;
        f -= 0.2f;
    }
    fortify = (u.x - p.x) * (u.x - p.x) + (u.y - p.y) * (u.y - p.y) < kFortifyDistanceSq;
    // OwnShareAt gives 1 on empty ground, so a target with no strength around it is approached
    // directly.
    if (fortify || OwnShareAt(t, side) >= kSafeShare)
        return p;
    for (float f = 1.2f; f > 0.0f;)
    {
        // Lowered before use, so the first try is the full 125 in x and y; the last lies
        // practically on the target and is kept even on poor ground.
        f -= 0.2f;
        p = {t.x + kDiagonalStep * f, t.y + kDiagonalStep * f};
        if (GoodGround(p.x, p.y))
            break;
    }
    if (Distance3(u, {p.x, p.y, t.z}) <= kStagingDistance)
        return p;
    const float length = std::hypot(u.x - p.x, u.y - p.y);
    // Points from the destination back to the unit; a length of 0 gives no direction instead of a
    // division by zero.
    const TVec2 n = length > 0.0f ? TVec2{(u.x - p.x) / length, (u.y - p.y) / length} : TVec2{0.0f, 0.0f};
    const float step = length <= kStagingShortLine ? length / 3.0f : kStagingLongStep;
    const TVec2 end = p;
    // The own share along the way plus 0.2, so 0.2 to 1.2: it sets how far back the first try
    // lies, and the loop below runs at least once.
    float g = ThreatAt(u, {end.x, end.y, t.z}, side) + 0.2f;
    while (g > 0.12f)
    {
        // Each miss brings the point closer to the destination and narrows its spread. On a 9000
        // line (step 3000) with a share of 0.5, g goes from 0.7 to 0.58: 1740 back, give or take
        // 290.
        g -= 0.12f;
        const float a = 2.0f * Draw() * kDraw01 - 1.0f;
        const float b = 2.0f * Draw() * kDraw01 - 1.0f;
        p = {end.x + n.x * g * step + kStagingSpread * g * b, end.y + n.y * g * step + kStagingSpread * g * a};
        if (GoodGround(p.x, p.y))
            break;
    }
    return p;
}

bool CStrategicBrain::OrderMove(CEnt& unit, const CEnt& target)
{
    bool fortify = false;
    const TVec2 destination = MoveDestination(unit, target, fortify);
    if (fortify)
    {
        const std::unique_ptr<TOD_Command> hold = NewCmd(static_cast<uint32_t>(unit.Id()), CMD_FORTIFY);
        Hand(unit, *hold, 0);
        // False tells ChooseTarget that the fortify order is not to be checked as a possibly
        // dropped move.
        return false;
    }
    if (!g_pGameWorld)
        return true;
    // m_orders is reused between calls, so orders left from an earlier plan must go first. If the
    // route yields none, nothing is handed over and ChooseTarget can see the move as dropped.
    m_orders.clear();
    g_pGameWorld->groupRoutes.PlanRoute(destination, {unit.position.x, unit.position.y}, unit, CMD_MOVE, 1, m_orders);
    // The first leg replaces what the unit does; the others follow it.
    for (size_t i = 0; i < m_orders.size(); ++i)
        Hand(unit, *m_orders[i], i == 0 ? 0 : 1);
    m_orders.clear();
    return true;
}

void CStrategicBrain::OrderAttack(CEnt& unit, const CEnt& target)
{
    // Built before the way is known, because the approach planning needs its `forced` flag.
    const std::unique_ptr<TOD_Command> attack = NewCmdAttackNotPursue(
        static_cast<uint32_t>(unit.Id()), target.position.x, target.position.y, static_cast<uint32_t>(target.Id()));
    // A group plans its members' way itself.
    const TVec2 from = PositionOf(unit), to = PositionOf(target);
    // Groups and battalions with a free straight way get the attack alone, replacing their current
    // orders.
    if (unit.kind != ENT_BATTALION || StraightWayFree(unit, from, to))
    {
        Hand(unit, *attack, 0);
        return;
    }
    if (!PlanAttackApproach(unit, from, to, attack->forced, m_orders))
    {
        if (BrainLog().IsOpen())
        {
            char line[256];
            std::snprintf(line, sizeof line, "%s on %s dropped: no route from %.0f %.0f to %.0f %.0f",
                          g_CommandNames.Name(attack->command), target.name.c_str(), static_cast<double>(from.x),
                          static_cast<double>(from.y), static_cast<double>(to.x), static_cast<double>(to.y));
            BrainLog().Write(Now(), unit.Id(), unit.name.c_str(), line);
        }
        // Nothing has been handed over, which ChooseTarget recognises by the unchanged queue; it
        // then shuns the target.
        return;
    }
    for (size_t i = 0; i < m_orders.size(); ++i)
        Hand(unit, *m_orders[i], i == 0 ? 0 : 1);
    m_orders.clear();
    // Appended, so the attack begins after the approach legs instead of replacing them.
    Hand(unit, *attack, 1);
}

void CStrategicBrain::OrderBridgeWork(CEnt& unit, CEnt& bridge, bool sabotage)
{
    // The unit's own orders, as its panel would give them: the walk to the road point beside the
    // bridge that it reaches first, then the work on the bridge.
    if (!g_pGameWorld || !g_pGameWorld->logicGrid)
        return;
    const TVec2 at = PositionOf(bridge);
    const char* task = sabotage ? "sabotage" : "repair";
    char line[384];
    TRoadPos road;
    // Each failure in this method returns before any Hand, so ChooseTarget finds nothing queued
    // and shuns the bridge.
    if (!g_pGameWorld->logicGrid->FindNearestRoadPoint(at.x, at.y, kBridgeRoadRadius, road))
    {
        std::snprintf(line, sizeof line, "BRIDGE %s: no road point within %.0f m of %.0f %.0f to work from: no %s",
                      bridge.name.c_str(), static_cast<double>(kBridgeRoadRadius), static_cast<double>(at.x),
                      static_cast<double>(at.y), task);
        BrainLog().Write(Now(), unit.Id(), unit.name.c_str(), line);
        return;
    }
    // Built with the unit's own terrain mask, so a work place is judged by where this unit can go.
    CWorldWorkReach reach(*g_pGameWorld, TerrainMaskOf(unit));
    const TVec2 start = UnitTargetPosition(unit);
    const std::vector<TVec2> candidates = WorkCandidatesBeside(*road.edge, road.index);
    const TWorkPosition work = ChooseWorkPosition(start, candidates, reach);
    if (!work.found)
    {
        std::string places;
        for (const TVec2& place : candidates)
        {
            char point[40];
            std::snprintf(point, sizeof point, "%s%.0f %.0f", places.empty() ? "" : ", ", static_cast<double>(place.x),
                          static_cast<double>(place.y));
            places += point;
        }
        std::snprintf(line, sizeof line,
                      "BRIDGE %s: no work place reached from %.0f %.0f straight or by road among the %zu road "
                      "points beside %.0f %.0f (%s): no %s",
                      bridge.name.c_str(), static_cast<double>(start.x), static_cast<double>(start.y),
                      candidates.size(), static_cast<double>(RoadPointOf(road).x),
                      static_cast<double>(RoadPointOf(road).y), places.c_str(), task);
        BrainLog().Write(Now(), unit.Id(), unit.name.c_str(), line);
        return;
    }
    const auto id = static_cast<uint32_t>(unit.Id());
    const auto bridgeId = static_cast<uint32_t>(bridge.Id());
    // The byRoad flag passes on how the place was found reachable, straight or by road.
    const std::unique_ptr<TOD_Command> walk = sabotage ? NewCmdMoveSabotage(id, work.point.x, work.point.y, work.byRoad)
                                                       : NewCmdMoveRepair(id, work.point.x, work.point.y, work.byRoad);
    const std::unique_ptr<TOD_Command> job =
        sabotage ? NewCmdSabotage(id, bridgeId, at.x, at.y) : NewCmdRepair(id, bridgeId, at.x, at.y);
    // The walk replaces the current orders and the job waits behind it; the other way round the
    // walk would wipe out the job.
    Hand(unit, *walk, 0);
    Hand(unit, *job, 1);
}

// The side's own share of the strength sampled along the line, 0 to 1: despite the name, a higher
// result means more own strength on the way.
float CStrategicBrain::ThreatAt(const TVec3& from, const TVec3& to, int32_t side) const
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy) + kThreatLengthPad;
    // Written as a negation so that a NaN length is caught too.
    if (!(length <= kMaxThreatLine))
        return 0.5f;
    // A line of 6250 gives 3375 / 6750 = 0.5 and samples at t = 0 and t = 1. Lines of 2875 or less
    // give a step of 1 or more, so only `to` is sampled.
    const float step = kThreatStep / length;
    int64_t totals[2] = {0, 0};
    for (float t = 0.0f; t <= 1.0f; t += step)
    {
        // The last sample is `to` itself.
        if (t >= 1.0f - step)
            t = 1.0f;
        const float x = from.x + dx * t, y = from.y + dy * t;
        for (const float ox : {-kThreatCellOffset, 0.0f})
            for (const float oy : {-kThreatCellOffset, 0.0f})
            {
                int32_t allies = 0, axis = 0;
                Strengths(x + ox, y + oy, allies, axis);
                totals[0] += allies;
                totals[1] += axis;
            }
    }
    const int64_t total = totals[0] + totals[1];
    // With no strength along the way the answer is neutral, neither side favoured.
    if (total <= 0)
        return 0.5f;
    return static_cast<float>(totals[side == SIDE_ALLIES ? 0 : 1]) / static_cast<float>(total);
}

// Resets the state first and then reads both tables, so after a failure no old decisions remain
// and a side whose table did not come through decides nothing. Returns 0 on success.
int CStrategicBrain::Read(const std::string_view* text, float gameTime)
{
    m_holdingSide = SIDE_NEUTRAL;
    m_error.clear();
    m_decisions.Clear();
    m_bridges.Clear();
    for (float& factor : m_factor)
        factor = 0.0f;
    m_tableRead[SIDE_ALLIES] = m_tableRead[SIDE_AXIS] = false;
    CDtbReader reader;
    const int opened = LoadWorldDtb(reader, kStrategicBrainPath, text, false, m_error);
    // Both sides are marked unread by now, so ChooseTarget makes no decisions.
    if (opened != 0)
        return opened;
    int32_t error = 0;
    if (reader.Root()->kind != DTB_BLOCK)
    {
        error = 1;
        NoteFault(reader.Root(), "the tables must stand in a block [ ]");
    }
    else
    {
        m_tableRead[SIDE_ALLIES] = ReadTable(reader.Root(), "BRAIN_ALLIES", m_tables[SIDE_ALLIES], error);
        // The second table is read only when the first came through whole.
        if (error == 0)
            m_tableRead[SIDE_AXIS] = ReadTable(reader.Root(), "BRAIN_AXIS", m_tables[SIDE_AXIS], error);
    }
    CloseDtbFile(reader);
    // The first world update re-values the towns.
    m_nextRevaluation = gameTime;
    return error != 0 ? 1 : 0;
}

// Fills one side's table. Returns true only when the block exists and reading it raised no error,
// and a missing block alone leaves `error` unchanged.
bool CStrategicBrain::ReadTable(const TDtbNode* root, const char* name, TStrategicTable& table, int32_t& error)
{
    const TDtbNode* block = FindDtbChild(root, name, nullptr, false);
    if (!block)
    {
        // Not an error: that side's units then make no decisions.
        BrainLog().Write(0.0f, 0, kStrategicBrainPath,
                         (std::string("no block ") + name + ": that side decides nothing").c_str());
        return false;
    }
    if (block->kind == DTB_VALUE || block->childCount != kStrategicRows)
    {
        error = 1;
        NoteFault(block, std::string(name) + " must hold exactly 6 rows");
        return false;
    }
    const int32_t before = error;
    for (int32_t r = 0; r < kStrategicRows; ++r)
    {
        TStrategicRow& row = table.rows[r];
        ReadRow(block->Child(static_cast<uint32_t>(r)), row, error);
        // A distance scale of 0 or less or a negative distance weight would make scores infinite
        // or negative.
        if (!(row.distanceScale > 0.0f) || row.distanceWeight < 0.0f)
        {
            error = 1;
            NoteFault(block->Child(static_cast<uint32_t>(r)),
                      std::string(name) + " row " + std::to_string(r + 1) +
                          ": value 7 must be above 0 and value 3 must not be below 0");
        }
    }
    // Compares with the value on entry, so `error` must come in as 0 for a fault to show.
    return error == before;
}

// Reads one row and goes on after a fault, so each field gets a defined value and `error` is set
// at the end.
void CStrategicBrain::ReadRow(const TDtbNode* row, TStrategicRow& out, int32_t& error)
{
    // The context points to this flag, which lets the string readers report their own failures
    // through it.
    int32_t failed = 0;
    const TDtbReadCtx ctx{"StrategicBrain.cpp", kFunction, "", &failed};
    if (row->kind != DTB_LIST || row->childCount < static_cast<uint32_t>(kStrategicColumns))
    {
        failed = 1;
        NoteFault(row, "a row must list 11 values ( ... )");
    }
    for (const TNumericColumn& c : kNumericColumns)
    {
        // A missing column gives no item; its field becomes 0 and the row fails.
        const TDtbNode* item = row->kind == DTB_LIST && static_cast<uint32_t>(c.column) < row->childCount
                                   ? row->Child(static_cast<uint32_t>(c.column))
                                   : nullptr;
        const char* text = item ? GetDtbString(item, &ctx) : nullptr;
        float value = 0.0f;
        if (!text || !ParseNumber(text, value))
        {
            value = 0.0f;
            failed = 1;
            if (item)
                NoteFault(item, "value " + std::to_string(c.column + 1) + " is not a number");
        }
        out.*c.field = value * c.scale;
    }
    const char* order = row->kind == DTB_LIST ? GetDtbListItemString(kOrderColumn, row, &ctx) : nullptr;
    if (!order && row->kind == DTB_LIST && kOrderColumn < row->childCount)
        NoteFault(row->Child(kOrderColumn), "value 10 must name an order");
    out.order = CommandFromName(order ? order : "");
    if (failed)
        error = 1;
}

void CStrategicBrain::NoteFault(const TDtbNode* node, const std::string& what)
{
    // Keeps the first fault. Later ones are often its consequences, such as the distance scale of
    // 0 left by an unreadable value.
    if (m_error.empty())
        WorldDtbFault(m_error, kStrategicBrainPath, node, what);
}

void CStrategicBrain::SaveMemory(CSaveStream& stream) const
{
    m_decisions.Save(stream);
    m_bridges.Save(stream);
}

// Must read in the order SaveMemory writes, and after Read, which clears both memories. Failures
// show in the stream, not in a return value.
void CStrategicBrain::LoadMemory(CSaveStream& stream)
{
    m_decisions.Load(stream);
    m_bridges.Load(stream);
}

// The holding side is not written, because UpdateStrategicFactor derives it anew from the scores;
// the tables come from Read.
void CStrategicBrain::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    for (float factor : m_factor)
        stream.WriteF32(factor);
    stream.WriteF32(m_nextRevaluation);
    stream.WriteMarker();
}

int CStrategicBrain::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    // Three factors and the re-valuation time, in the order Save writes them, are held here until
    // the whole record has proved sound.
    float values[4];
    for (float& value : values)
    {
        value = stream.ReadF32();
        // A NaN or infinity would spread through the scores, so it fails the record.
        if (!std::isfinite(value))
            stream.error = 1;
    }
    stream.ReadMarker();
    // Leaves before any member changes, so a damaged record keeps the brain's factors and due time
    // as they were.
    if (stream.Failed())
        return 1;
    for (int side = 0; side < 3; ++side)
        m_factor[side] = values[side];
    m_nextRevaluation = values[3];
    return 0;
}
