// The battle grid (`CBattleGrid`): the map cut into the rules' 5000 m cells (the logic grid's
// geometry, so a cell (column, row) names the same square in both). Casualties booked in a cell
// open a battle there or join it to a battle of a neighbouring cell; every tick the battles'
// cells recount their battalions from the logic grid and a battle ends as soon as one side has
// none left. Play is lockstep, so neighbour order, battle ids and the order of the battle lists
// are fixed. The grid owns its cells and both battle collections; it reads the logic grid and
// the world's date, and tells a marker listener when battles open and end. Main thread only; a
// tick visits only the cells of active battles.
#pragma once

#include "Base/Date.h"
#include "Base/Maths.h"
#include "Game/CellGeometry.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CDebugDrawMgr;
class CLogicGrid;
class CSaveStream;
class CTerrainHeights;
class CTerrainMap;

// A cell of a battle, as the battle lists it.
struct TBattleCellPos
{
    int32_t column = 0;
    int32_t row = 0;

    bool operator==(const TBattleCellPos& other) const = default;
};

// One battle: touching cells with casualties, in the order they joined.
struct TBattle
{
    int32_t id = 0;
    std::vector<TBattleCellPos> cells;
    TVec2 centre;        // mean unit centre of its cells that hold battalions
    float radius = 0.0f; // last value the radius query computed
    uint32_t alliedUnits = 0;
    uint32_t axisUnits = 0;
    uint32_t maxAlliedUnits = 0;
    uint32_t maxAxisUnits = 0;
    float alliedCasualties = 0.0f;
    float axisCasualties = 0.0f;
    TDate startDate;
    TDate endDate; // the start date until the battle ends
};

// One cell of the grid.
struct TBattleCell
{
    int32_t column = 0;
    int32_t row = 0;
    int32_t alliedUnits = 0; // battalions counted at the last recount
    int32_t axisUnits = 0;
    TVec2 unitCentre; // their mean position
    float alliedCasualties = 0.0f;
    float axisCasualties = 0.0f;
    TBattle* battle = nullptr; // in the active list, or none
};

// Whoever shows the battles on screen: told when a battle opens and when it ends.
class IBattleMarkerListener
{
public:
    // The marker type of a battle.
    static constexpr int32_t kBattleMarker = 1;

    virtual ~IBattleMarkerListener() = default;
    // A marker of `type` for the battle `battleId` is to be shown.
    virtual void AddMarker(int32_t type, int32_t battleId) = 0;
    // The marker of the battle `battleId` is to go.
    virtual void RemoveMarker(int32_t battleId) = 0;
};

// The listener the world uses until the interface's screen markers come: it writes each marker
// change to the log file (when one is open) and keeps the ids of the markers shown.
class CBattleMarkerLog final : public IBattleMarkerListener
{
public:
    void AddMarker(int32_t type, int32_t battleId) override;
    void RemoveMarker(int32_t battleId) override;

    // The battles whose markers are shown, in the order they were added.
    const std::vector<int32_t>& Shown() const { return m_shown; }

private:
    std::vector<int32_t> m_shown;
};

class CBattleGrid
{
public:
    // The bytes a saved cell record and the smallest saved battle take.
    static constexpr uint32_t kSavedCellBytes = 40;
    static constexpr uint32_t kSavedBattleBytes = 124;

    // Reads the units of `logic` and dates battles from `clock` (either may be null: no units,
    // the default date); tells `markers` of battles opening and ending (null: nobody).
    explicit CBattleGrid(const CLogicGrid* logic = nullptr, const TDate* clock = nullptr,
                         IBattleMarkerListener* markers = nullptr);
    CBattleGrid(const CBattleGrid&) = delete;
    CBattleGrid& operator=(const CBattleGrid&) = delete;

    // Geometry from the map rectangle and every cell zeroed with its own column and row; no
    // battles, next id 0; 0.
    int32_t Init(const TRectF& mapRect);
    // The same from the terrain map, whose ground heights the centre query then gives.
    int32_t Init(const CTerrainMap& map);

    // The cell of a position: true inside, else false with the pair clamped to the border.
    bool GetCellOfPos(const TVec2& position, int32_t& column, int32_t& row) const;
    // Books casualties of `side` at `at`, hit by fire from `from`: both cells open or join a
    // battle when they have none (from's first), then `at`'s cell takes the amount for side 0 or
    // 1. Nothing at all when either position lies outside the grid.
    void AddCasualties(const TVec2& from, const TVec2& at, int32_t side, float amount);
    // The tick: recounts the cells of the active battles, then each battle, ending those where a
    // side has no battalion left.
    void Update();
    // Recounts one cell's battalions from the logic grid's units list of the same cell.
    void RecountCell(TBattleCell& cell) const;

    // The active battle with that id; null when none (ended battles are not searched).
    TBattle* FindBattle(int32_t id);
    const TBattle* FindBattle(int32_t id) const;
    // The battle's centre with the ground height there; false for an id of no active battle.
    bool GetBattleCentre(int32_t id, TVec3& out) const;
    // Computes, stores and gives the battle's radius: the farthest battalion of its cells from
    // its centre; false for an id of no active battle.
    bool GetBattleRadius(int32_t id, float& out);
    // The balance of casualties for side 0 or 1, from -1 (all own losses) to +1 (all enemy
    // losses); 0 for another side or no casualties; false and 0 for an id of no active battle.
    bool GetBattleBalance(int32_t id, int32_t side, float& out) const;

    // The grid's section of a saved game.
    void Save(CSaveStream& stream) const;
    // Makes the grid over the map rectangle, then reads a section Save wrote; 0, or 1 when the
    // stream failed, the section holds a grid of another size, or its battles and cells do not
    // agree. A refused section leaves the grid as Init made it and sets the stream's error.
    int32_t Load(CSaveStream& stream, const TRectF& mapRect);
    // The same over the terrain map.
    int32_t Load(CSaveStream& stream, const CTerrainMap& map);
    // After a load: a marker for every active battle, in list order.
    void RestoreMarkers() const;
    // The developer page "Battle": the grid's size and battle counts; for the cell under
    // `cursorGround` (null: the cursor is off the ground) its units and casualties, its battle
    // with every cell of it, and its outline.
    void DrawTrace(CDebugDrawMgr& debug, const TVec3* cursorGround) const;

    void SetMarkerListener(IBattleMarkerListener* markers) { m_markers = markers; }
    // Who is told of battles opening and ending now (null: nobody).
    IBattleMarkerListener* MarkerListener() const { return m_markers; }
    const CCellGeometry& Geometry() const { return m_geometry; }
    int32_t Columns() const { return m_geometry.Columns(); }
    int32_t Rows() const { return m_geometry.Rows(); }
    // The cell (column, row); null outside the grid.
    TBattleCell* Cell(int32_t column, int32_t row);
    const TBattleCell* Cell(int32_t column, int32_t row) const;
    const std::list<TBattle>& ActiveBattles() const { return m_active; }
    const std::vector<TBattle>& EndedBattles() const { return m_ended; }
    int32_t NextBattleId() const { return m_nextId; }

private:
    // Joins the cell to the first neighbouring battle, or opens a new battle on it.
    void StartBattleAt(TBattleCell& cell);
    // Sums the battle's cells into it; raises its maxima.
    void RecountBattle(TBattle& battle) const;
    // Ends the battle: its cells are freed and their casualties cleared, its marker goes and a
    // copy joins the ended battles. The caller removes it from the active list.
    void EndBattle(TBattle& battle);
    // The farthest battalion of the battle's cells from its centre; 0 when none.
    float RadiusOf(const TBattle& battle) const;
    // The battle's block of the developer page: its cells, centre and radius, and its lines.
    void DrawBattleTrace(CDebugDrawMgr& debug, const TBattle& battle) const;
    TDate Now() const;
    // Reads the cell records and the two battle lists; false on damage.
    bool ReadBody(CSaveStream& stream);
    bool ReadBattle(CSaveStream& stream, TBattle& battle) const;

    const CLogicGrid* m_logic = nullptr;
    const TDate* m_clock = nullptr;
    const CTerrainHeights* m_heights = nullptr;
    IBattleMarkerListener* m_markers = nullptr;
    int32_t m_nextId = 0;
    CCellGeometry m_geometry;
    std::unique_ptr<TBattleCell[]> m_cells;
    std::list<TBattle> m_active;
    std::vector<TBattle> m_ended;
};
