// The computer opponent's strategic brain (`CStrategicBrain`): one per battle, owned by the
// world. It holds, per side, the six target categories' weights read from
// DATA/SCRIPTS/DATATABLES/StrategicBrain.DTB, the strategic factor per side, the next time the
// towns are re-valued and the holding side. Construction zeroes everything; Init re-reads the
// tables (a side whose block is absent keeps its table). Plain data: no allocation outside Init.
// The threat along a line samples the side strengths of the domination cells through
// `IDominationSource`; without a source every point reads empty (an even share).
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <string>
#include <string_view>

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

class CSaveStream;

class CStrategicBrain
{
public:
    // Reads both sides' tables from the file; the next re-valuation falls due at `gameTime`.
    // 0, the reader's code when the file cannot be read, or 1 when a block or value is wrong
    // (LastError() names the file and the first fault).
    int Init(float gameTime);
    // The same from DTB text standing for the file (tests, fuzzing).
    int InitFromText(std::string_view text, float gameTime);
    // Recomputes the sides' strategic factors; the world calls it first in every tick of a game
    // that is not a network game. It changes nothing until the goals and their point totals exist.
    void UpdateStrategicFactor();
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

    // A side's table: 0 Allies ("BRAIN_ALLIES"), 1 Axis ("BRAIN_AXIS").
    const TStrategicTable& Table(int32_t side) const { return m_tables[side]; }
    float StrategicFactor(int32_t side) const { return m_factor[side]; }
    float NextRevaluationTime() const { return m_nextRevaluation; }
    int32_t HoldingSide() const { return m_holdingSide; }
    const std::string& LastError() const { return m_error; }

    // The domination strengths the threat samples; not owned, null until a grid is given.
    const IDominationSource* domination = nullptr;

private:
    int Read(const std::string_view* text, float gameTime);
    void ReadTable(const TDtbNode* root, const char* name, TStrategicTable& table, int32_t& error);
    void ReadRow(const TDtbNode* row, TStrategicRow& out, int32_t& error);
    void NoteFault(const TDtbNode* node, const std::string& what);

    TStrategicTable m_tables[2] = {};
    float m_factor[3] = {0.0f, 0.0f, 0.0f}; // per side; Neutral stays 0
    float m_nextRevaluation = 0.0f;
    int32_t m_holdingSide = 0;
    std::string m_error;
};
