// The computer opponent's strategic brain (`CStrategicBrain`): one per battle, owned by the
// world. It holds, per side, the six target categories' weights read from
// DATA/SCRIPTS/DATATABLES/StrategicBrain.DTB, the strategic factor per side, the next time the
// towns are re-valued and the holding side. Construction zeroes everything; Init re-reads the
// tables (a side whose block is absent keeps its table but makes no decisions).
// ChooseTarget scores the units, towns and bridges within 55 km of a computer-controlled
// battalion (or group), gives it the orders for the best and says when it decides again. Every
// draw comes from SimRandom(), reseeded from the unit's id and the tick at each decision and
// from the tick before each re-valuation, so peers and a loaded game decide alike.
// It learns from its decisions: a decider that comes back to a target with the same order while
// nothing changed, or whose order was dropped at once, shuns that target for two game hours and
// takes the next best; an engineer does not undo its own side's work on a bridge while the reason
// for it stands. That memory (`CDecisionMemory`, `CBridgeLedger`) is saved with the game, so a
// loaded game decides as the unbroken one.
// The threat along a line samples the side strengths of the domination cells through
// `IDominationSource`; without a source it reads the running world's domination grid, and
// without either every point reads empty (an even share).
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Brain/BridgeLedger.h"
#include "Game/Ent/Brain/DecisionMemory.h"
#include "Game/Order.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TDtbNode;

inline constexpr const char* kStrategicBrainPath = "DATA/SCRIPTS/DATATABLES/StrategicBrain.DTB";
inline constexpr int32_t kStrategicRows = 6;     // target categories
inline constexpr int32_t kStrategicColumns = 11; // values of a row as the file holds them

// The target categories, rows of a side's table: enemy or own units, towns and bridges.
enum EStrategicCategory : int32_t
{
    STRATEGIC_ENEMY_UNITS = 0,
    STRATEGIC_OWN_UNITS = 1,
    STRATEGIC_ENEMY_TOWNS = 2,
    STRATEGIC_OWN_TOWNS = 3,
    STRATEGIC_ENEMY_BRIDGES = 4,
    STRATEGIC_OWN_BRIDGES = 5,
};

// What the threat sampling reads of the domination grid: the strengths the two sides hold in the
// domination cell of a point (cells clamped to the grid).
class IDominationSource
{
public:
    virtual ~IDominationSource() = default;
    // Side 0's and side 1's strength in the cell of (x, y).
    virtual void StrengthsAt(float x, float y, int32_t& allies, int32_t& axis) const = 0;
    // The side's strength summed over every cell that the rectangle touches.
    virtual int64_t SideStrengthIn(const TRectF& rect, int32_t side) const = 0;
};

// One target category's weights, converted as read: columns 8 and 9 in tenths, column 10 an
// order code, column 11 minutes turned into seconds.
struct TStrategicRow
{
    float preferredFactor = 0.0f; // 1 defensive .. 9 offensive
    float column2 = 0.0f;         // read, not used
    float distanceWeight = 0.0f;
    float column4 = 0.0f; // read, not used
    float enemyPresenceWeight = 0.0f;
    float ownPresenceWeight = 0.0f;
    float distanceScale = 0.0f;
    float conditionThreshold = 0.0f;
    float categoryWeight = 0.0f;
    int32_t order = 0;      // command code; 41 for a name the command table lacks
    float baseDelay = 0.0f; // seconds
};

struct TStrategicTable
{
    TStrategicRow rows[kStrategicRows];
};

// The sides' strategic factors (1 defensive .. 9 offensive) and the side that holds its ground.
struct TStrategicMood
{
    float factor[2] = {0.0f, 0.0f};
    int32_t holdingSide = 2; // none when the battle names no offensive side
};

class CEnt;
class CSaveStream;

class CStrategicBrain
{
public:
    // Seconds a unit waits when it finds nothing to do, when its side has no table or when the
    // computer is passive; a garrison waits longer and never acts.
    static constexpr float kNoTargetDelay = 3000.0f;
    static constexpr float kGarrisonDelay = 10000.0f;
    // How far around a unit the targets are looked for.
    static constexpr float kScanRadius = 55000.0f;
    // A MOVE whose drawn point lies nearer than sqrt of this (squared) turns into FORTIFY.
    static constexpr float kFortifyDistanceSq = 250.0f;
    // How long a decider shuns a target whose order achieved nothing or was dropped.
    static constexpr float kShunSeconds = 7200.0f;
    // How many orders one decision hands out at most, each after the one before was dropped.
    static constexpr int32_t kMaxTries = 3;
    // A decider within this of a target of its own side that it moves to (or chooses without an
    // order) holds it by standing there: deciding so again is no stall.
    static constexpr float kHoldReach = 500.0f;
    // How long after its side repaired a bridge an engineer leaves it standing, unless the reason
    // to blow it holds.
    static constexpr float kReblowWindow = 14400.0f;
    // The strategic factor above which a side repairs the bridges it blew.
    static constexpr float kRepairFactor = 6.5f;

    // Reads both sides' tables from the file; the next re-valuation falls due at `gameTime`.
    // 0, the reader's code when the file cannot be read, or 1 when a block or value is wrong
    // (LastError() names the file and the first fault).
    int Init(float gameTime);
    // The same from DTB text standing for the file (tests, fuzzing).
    int InitFromText(std::string_view text, float gameTime);
    // Recomputes the sides' strategic factors and the holding side from the goals' point totals
    // and re-values the towns when that is due; the world calls it first in every tick. It
    // changes nothing until the goals exist and have counted their totals.
    void UpdateStrategicFactor();
    // The factors from the point totals of the Allies (q1) and the Axis (q2) and the offensive
    // side: the side behind on points grows defensive; with an end date (`secondsToEnd` not
    // null) the last two 3-day periods push every defensive factor lower still.
    static TStrategicMood ComputeMood(float q1, float q2, int32_t offensive, const int32_t* secondsToEnd);
    // Draws a new worth (the fifth value figure) for every city, town and village from its other
    // figures, the holding side's places from their own side's figure, after reseeding the
    // draws with the tick; the next re-valuation comes 2 to 8 game hours later.
    void Revalue(uint32_t tick);
    // Chooses a target for the computer-controlled battalion or group `unit`, hands its brain
    // the orders for it (for a MOVE the route planner's legs, for an attack a battalion cannot
    // walk straight the legs round and then the attack) and returns the game seconds until it
    // decides again. Targets the unit shuns are passed over; a decision that repeats the last one
    // while nothing changed, or whose orders nobody queued, shuns its target and the next best is
    // tried, at most kMaxTries orders in all. Each shunning goes to the brain log.
    float ChooseTarget(CEnt& unit);
    // The score of `candidate` for `unit` (0 when it is no candidate), as ChooseTarget ranks them.
    // An engineer's bridge scores 0 when its side blew it and does not attack (factor up to
    // kRepairFactor), or repaired it within kReblowWindow and the draws give no reason to blow it.
    float Score(const CEnt& unit, const CEnt& candidate);
    // Where a MOVE toward `target` takes `unit`; `fortify` is set when that is where it stands.
    TVec2 MoveDestination(const CEnt& unit, const CEnt& target, bool& fortify);
    // The side's share (0..1) of the strength in the four cells around a point; 1 when empty.
    float OwnShareAt(const TVec3& point, int32_t side) const;
    // The side's strength behind a point (toward its own edge of the playing area) as a share of
    // its strength over the whole area; negative when the side has no strength at all.
    float RearShareAt(const TVec3& point, int32_t side) const;
    // The given side's share (0..1) of the domination strength sampled along the line from
    // `from` to `to`: a sample each 3375 units of its length + 500, the last at `to` itself, four
    // cells around each. An even 0.5 where nothing stands, and for a line that is no number or
    // longer than any map.
    float ThreatAt(const TVec3& from, const TVec3& to, int32_t side) const;

    // The brain's section of a saved game: marker, the three sides' factors, the next
    // re-valuation time, marker. The holding side is recomputed by the next update.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote; 0, or 1 (nothing changed, the stream's error set) when the stream
    // fails or holds a value that is no number.
    int Load(CSaveStream& stream);
    // The memory of the deciders and the bridges, in the saved game's carried-over part.
    void SaveMemory(CSaveStream& stream) const;
    // Reads what SaveMemory wrote; a damaged record fails the stream.
    void LoadMemory(CSaveStream& stream);

    // A side's table: 0 Allies ("BRAIN_ALLIES"), 1 Axis ("BRAIN_AXIS").
    const TStrategicTable& Table(int32_t side) const { return m_tables[side]; }
    float StrategicFactor(int32_t side) const { return m_factor[side]; }
    void SetStrategicFactor(int32_t side, float factor) { m_factor[side] = factor; }
    // Whether the side's block was read (a side without one makes no decisions).
    bool HasTable(int32_t side) const { return m_tableRead[side]; }
    float NextRevaluationTime() const { return m_nextRevaluation; }
    int32_t HoldingSide() const { return m_holdingSide; }
    const std::string& LastError() const { return m_error; }
    CDecisionMemory& Decisions() { return m_decisions; }
    const CDecisionMemory& Decisions() const { return m_decisions; }
    // Who blew and repaired the bridges; the bridges' brains and the engineers' charges keep it.
    CBridgeLedger& Bridges() { return m_bridges; }
    const CBridgeLedger& Bridges() const { return m_bridges; }

    // The domination strengths the threat samples; not owned, null until a grid is given.
    const IDominationSource* domination = nullptr;
    // A passive computer orders nothing: every decision waits kNoTargetDelay.
    bool passive = false;
    // The orders handed out by command code since the counters were last cleared (a viewer's
    // account; not saved).
    uint32_t ordersByCode[64] = {};

private:
    int Read(const std::string_view* text, float gameTime);
    // Reads a side's block; true when it was there and read whole.
    bool ReadTable(const TDtbNode* root, const char* name, TStrategicTable& table, int32_t& error);
    void ReadRow(const TDtbNode* row, TStrategicRow& out, int32_t& error);
    void NoteFault(const TDtbNode* node, const std::string& what);
    // The side's and the other side's strengths in the cell of a point.
    void Strengths(float x, float y, int32_t& allies, int32_t& axis) const;
    // The side's strength over the cells a rectangle touches.
    int64_t SideStrengthIn(const TRectF& rect, int32_t side) const;
    // What an engineer's score for a bridge is multiplied by: 10000 when the draws let it work
    // there (a standing bridge behind it while its side holds and little of its side's strength
    // stands behind the bridge, or a bridge down while its side attacks), 0 when the side's own
    // earlier work on it stands (BridgeWorkRefused), else 1. Each check that gets past the first
    // draw is written to the brain log.
    float BridgeWorkFactor(const CEnt& unit, const CEnt& bridge, float ownShare, float dist, float g);
    // Whether the unit's side leaves the bridge alone: it blew the bridge and its factor `g` calls
    // for no repairs, or it repaired the bridge lately and `work` (the draws' reason to blow it)
    // is not given. `why`, when given, gets the reason.
    bool BridgeWorkRefused(const CEnt& unit, const CEnt& bridge, bool usable, float g, bool work,
                           std::string* why) const;
    // The best candidate around `unit` that it does not shun, and its category; null when there
    // is none.
    CEnt* FindBest(const CEnt& unit, int32_t& category);
    // The order a decision on the target gives: the row's, or an engineer's sabotage or repair of
    // a bridge (as the walk there).
    uint32_t DecisionCode(const CEnt& unit, const CEnt& target, const TStrategicRow& row) const;
    // Hands out the decision's orders; true when they were to be queued (a fortification, or a
    // row without an order, queues nothing to wait for).
    bool CarryOut(CEnt& unit, CEnt& target, uint32_t code);
    // The unit shuns the target for kShunSeconds; the brain log says why.
    void Shun(const CEnt& unit, const CEnt& target, int32_t category, const char* why);
    // Hands a command to the unit's brain as a received order, numbered, counted and queued
    // behind what the unit does when `append` is 1.
    void Hand(CEnt& unit, TOD_Command& command, uint8_t append);
    // A sabotage or repair of a bridge by an engineer: the walk to its road beside the bridge,
    // then the work. Nothing, and a line in the brain log, when the bridge has no road point or
    // no work place the unit reaches.
    void OrderBridgeWork(CEnt& unit, CEnt& bridge, bool sabotage);
    // ATTACK_NOT_PURSUE on the target; a battalion that cannot walk to it straight first takes
    // the legs round (nothing, and a line in the brain log, when no route reaches it).
    void OrderAttack(CEnt& unit, const CEnt& target);
    // The route planner's legs to the MOVE's destination; false when it fortifies instead.
    bool OrderMove(CEnt& unit, const CEnt& target);

    TStrategicTable m_tables[2] = {};
    bool m_tableRead[2] = {false, false};
    // The route planner's orders for one MOVE; emptied after every use.
    std::vector<std::unique_ptr<TOD_Command>> m_orders;
    float m_factor[3] = {0.0f, 0.0f, 0.0f}; // per side; Neutral stays 0
    float m_nextRevaluation = 0.0f;
    int32_t m_holdingSide = 2; // none until the first update
    std::string m_error;
    CDecisionMemory m_decisions;
    CBridgeLedger m_bridges;
};
