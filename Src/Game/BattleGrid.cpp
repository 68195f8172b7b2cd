/*
 * Tracks battles on a grid of map cells. AddCasualties puts the cells at both ends of a hit into a
 * battle, joining a neighbour's or opening a new one; Update then recounts battalions from the
 * logic grid and ends the battles where either side has none left. A cell points at its active
 * battle while the battle lists its cells, and starting, ending and loading must keep the two in
 * step. Init or Load has to build the cells before casualties or updates arrive. Queries by id
 * find active battles only, and their centre and totals date from the last Update or load.
 */
#include "Game/BattleGrid.h"

#include "Base/Log.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveRecordStream.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace
{
// The neighbours a cell looks at for a battle to join, in this order (column, row offsets).
constexpr TBattleCellPos kNeighbourOrder[8] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

void WriteMarkerLine(const char* what, int32_t battleId)
{
    if (FILE* log = LogFile())
        std::fprintf(log, "Battle marker %s: battle %d\n", what, battleId);
}

// Hands `visit` every battalion of the logic grid's units list of the cell.
template <typename TVisit> void ForEachBattalion(const CLogicGrid* logic, int32_t column, int32_t row, TVisit visit)
{
    // The battle cell's column and row are used unchanged, so both grids must divide the map
    // alike. Without a logic grid or a matching cell nothing is visited, which counts as no units.
    const TLogicCell* cell = logic ? logic->Cell(column, row) : nullptr;
    if (!cell)
        return;
    for (const CEnt* unit : cell->units)
        if (unit->kind == ENT_BATTALION)
            visit(*unit);
}
} // namespace

void CBattleMarkerLog::AddMarker(int32_t type, int32_t battleId)
{
    if (type != kBattleMarker)
        return;
    m_shown.push_back(battleId);
    WriteMarkerLine("added", battleId);
}

void CBattleMarkerLog::RemoveMarker(int32_t battleId)
{
    // Erases just the first entry with this id, since AddMarker does not check for duplicates. The
    // log line is written even when the id was not listed.
    const auto found = std::find(m_shown.begin(), m_shown.end(), battleId);
    if (found != m_shown.end())
        m_shown.erase(found);
    WriteMarkerLine("removed", battleId);
}

CBattleGrid::CBattleGrid(const CLogicGrid* logic, const TDate* clock, IBattleMarkerListener* markers)
    : m_logic(logic), m_clock(clock), m_markers(markers)
{
}

int32_t CBattleGrid::Init(const TRectF& mapRect)
{
    // Ids start again from 0 and both battle lists are emptied, so ids kept from before this call
    // no longer name the same battles.
    m_nextId = 0;
    m_active.clear();
    m_ended.clear();
    m_geometry.Init(mapRect);
    // The allocation reports failure with null instead of throwing. The loops below index m_cells,
    // so after a failure the geometry must report no rows or columns.
    m_cells.reset(new (std::nothrow) TBattleCell[static_cast<size_t>(m_geometry.CellCount())]);
    if (!m_cells)
        m_geometry.Clear();
    for (int32_t row = 0; row < Rows(); ++row)
        for (int32_t column = 0; column < Columns(); ++column)
        {
            TBattleCell& cell = m_cells[m_geometry.Index(column, row)];
            cell.column = column;
            cell.row = row;
        }
    return 0;
}

int32_t CBattleGrid::Init(const CTerrainMap& map)
{
    // Kept as a plain pointer for GetBattleCentre's ground height, so the map must outlive its use
    // here. The overload taking a rectangle leaves this pointer as it was.
    m_heights = &map;
    return Init(map.Rect());
}

bool CBattleGrid::GetCellOfPos(const TVec2& position, int32_t& column, int32_t& row) const
{
    return m_geometry.GetCellOfPos(position.x, position.y, column, row);
}

TBattleCell* CBattleGrid::Cell(int32_t column, int32_t row)
{
    // Off-grid positions give null, which lets StartBattleAt probe past the map edge and
    // ReadBattle check saved positions.
    if (column < 0 || column >= Columns() || row < 0 || row >= Rows())
        return nullptr;
    return &m_cells[m_geometry.Index(column, row)];
}

const TBattleCell* CBattleGrid::Cell(int32_t column, int32_t row) const
{
    // The cast is only to share the lookup; the other overload changes nothing.
    return const_cast<CBattleGrid*>(this)->Cell(column, row);
}

TDate CBattleGrid::Now() const
{
    if (m_clock)
        return *m_clock;
    TDate date;
    date.SetDefault();
    return date;
}

// Books losses to the cell where they fell and makes sure that both ends of the hit belong to a
// battle. Both positions are resolved first, so if either lies in no cell, nothing is booked and
// no battle starts.
void CBattleGrid::AddCasualties(const TVec2& from, const TVec2& at, int32_t side, float amount)
{
    int32_t fromColumn = 0, fromRow = 0, atColumn = 0, atRow = 0;
    if (!GetCellOfPos(from, fromColumn, fromRow) || !GetCellOfPos(at, atColumn, atRow))
        return;
    TBattleCell& fromCell = *Cell(fromColumn, fromRow);
    // The firing cell goes first so that the target can join it. With no battles about, a hit from
    // (3,3) to (4,3) opens a battle at (3,3), and (4,3) then finds it as its neighbour at offset
    // (-1,0). Cells further apart open two battles. A cell already in a battle keeps it, so
    // battles that touch are not merged.
    if (!fromCell.battle)
        StartBattleAt(fromCell);
    TBattleCell& atCell = *Cell(atColumn, atRow);
    if (!atCell.battle)
        StartBattleAt(atCell);
    // A side other than these two adds no casualties, though the cells have joined a battle by
    // now.
    if (side == SIDE_ALLIES)
        atCell.alliedCasualties += amount;
    else if (side == SIDE_AXIS)
        atCell.axisCasualties += amount;
}

// Joins the first neighbouring battle in kNeighbourOrder, sides before corners, or else opens a
// new one. The caller must have checked that the cell has no battle, or it would be listed in two.
void CBattleGrid::StartBattleAt(TBattleCell& cell)
{
    for (const TBattleCellPos& offset : kNeighbourOrder)
    {
        const TBattleCell* neighbour = Cell(cell.column + offset.column, cell.row + offset.row);
        if (neighbour && neighbour->battle)
        {
            cell.battle = neighbour->battle;
            cell.battle->cells.push_back({cell.column, cell.row});
            return;
        }
    }
    TBattle battle;
    battle.id = m_nextId++;
    battle.cells.push_back({cell.column, cell.row});
    // The end date is set too, so a battle saved while still running has a filled one; EndBattle
    // overwrites it.
    battle.startDate = battle.endDate = Now();
    m_active.push_back(std::move(battle));
    // The address is taken after the move into m_active. Cells keep it until the battle ends, so
    // elements of that container must not move when others are added or erased.
    cell.battle = &m_active.back();
    if (m_markers)
        m_markers->AddMarker(IBattleMarkerListener::kBattleMarker, cell.battle->id);
}

// Counts the cell's battalions afresh from the logic grid and leaves its casualties alone, since
// those build up over the battle.
void CBattleGrid::RecountCell(TBattleCell& cell) const
{
    cell.alliedUnits = cell.axisUnits = 0;
    cell.unitCentre = {};
    ForEachBattalion(m_logic, cell.column, cell.row,
                     [&cell](const CEnt& unit)
                     {
                         cell.unitCentre.x += unit.position.x;
                         cell.unitCentre.y += unit.position.y;
                         // A battalion without a game entity counts as neutral and so adds to
                         // neither side.
                         const int32_t side = unit.gameEntity ? unit.gameEntity->side : SIDE_NEUTRAL;
                         if (side == SIDE_ALLIES)
                             ++cell.alliedUnits;
                         else if (side == SIDE_AXIS)
                             ++cell.axisUnits;
                     });
    const int32_t counted = cell.alliedUnits + cell.axisUnits;
    if (counted > 0)
    {
        const float inverse = 1.0f / static_cast<float>(counted);
        cell.unitCentre.x *= inverse;
        cell.unitCentre.y *= inverse;
    }
}

// Rebuilds the battle's totals from its cells, so the cells must have been recounted first. Only
// the two maxima carry over from earlier ticks.
void CBattleGrid::RecountBattle(TBattle& battle) const
{
    battle.centre = {};
    battle.alliedUnits = battle.axisUnits = 0;
    battle.alliedCasualties = battle.axisCasualties = 0.0f;
    int32_t withUnits = 0;
    for (const TBattleCellPos& pos : battle.cells)
    {
        const TBattleCell& cell = *Cell(pos.column, pos.row);
        // Cells without units of either side are left out of the centre. The others weigh the same
        // however many units they hold: cell centres at x 100 and 200 give 150, even with one unit
        // in the first and nine in the second.
        if (cell.alliedUnits + cell.axisUnits != 0)
        {
            battle.centre.x += cell.unitCentre.x;
            battle.centre.y += cell.unitCentre.y;
            ++withUnits;
        }
        battle.alliedUnits += static_cast<uint32_t>(cell.alliedUnits);
        battle.axisUnits += static_cast<uint32_t>(cell.axisUnits);
        battle.alliedCasualties += cell.alliedCasualties;
        battle.axisCasualties += cell.axisCasualties;
    }
    if (withUnits > 0)
    {
        const float inverse = 1.0f / static_cast<float>(withUnits);
        battle.centre.x *= inverse;
        battle.centre.y *= inverse;
    }
    // The maxima only rise, so they still hold each side's largest count after units leave or die.
    battle.maxAlliedUnits = std::max(battle.maxAlliedUnits, battle.alliedUnits);
    battle.maxAxisUnits = std::max(battle.maxAxisUnits, battle.axisUnits);
}

// Frees the battle's cells, has its marker removed and files a copy among the ended battles. The
// caller must still erase it from m_active, and only afterwards, because the reference points into
// that container.
void CBattleGrid::EndBattle(TBattle& battle)
{
    battle.endDate = Now();
    for (const TBattleCellPos& pos : battle.cells)
    {
        TBattleCell& cell = *Cell(pos.column, pos.row);
        cell.battle = nullptr;
        // Cleared so that a later battle on this cell starts from zero; the ended copy keeps the
        // totals of its last recount.
        cell.alliedCasualties = cell.axisCasualties = 0.0f;
    }
    if (m_markers)
        m_markers->RemoveMarker(battle.id);
    m_ended.push_back(battle);
}

void CBattleGrid::Update()
{
    // A cell's recount reads only the logic grid, so the battles' cells can be recounted in any
    // order; only the cells of active battles are visited.
    for (const TBattle& battle : m_active)
        for (const TBattleCellPos& pos : battle.cells)
            RecountCell(*Cell(pos.column, pos.row));
    // A battle lives on only while both sides have battalions in its cells; with 3 allied and 0
    // axis units it ends in this pass. The iterator advances either by hand or through erase, so
    // no battle is skipped.
    for (auto it = m_active.begin(); it != m_active.end();)
    {
        RecountBattle(*it);
        if (it->alliedUnits > 0 && it->axisUnits > 0)
        {
            ++it;
            continue;
        }
        EndBattle(*it);
        it = m_active.erase(it);
    }
}

TBattle* CBattleGrid::FindBattle(int32_t id)
{
    for (TBattle& battle : m_active)
        if (battle.id == id)
            return &battle;
    return nullptr;
}

const TBattle* CBattleGrid::FindBattle(int32_t id) const
{
    return const_cast<CBattleGrid*>(this)->FindBattle(id);
}

// Gives the centre with the ground height under it, or height 0 when no terrain map was set. An
// unknown or ended id returns false and leaves out untouched.
bool CBattleGrid::GetBattleCentre(int32_t id, TVec3& out) const
{
    const TBattle* battle = FindBattle(id);
    if (!battle)
        return false;
    out = {battle->centre.x, battle->centre.y,
           m_heights ? m_heights->GroundHeightAt(battle->centre.x, battle->centre.y) : 0.0f};
    return true;
}

bool CBattleGrid::GetBattleRadius(int32_t id, float& out)
{
    TBattle* battle = FindBattle(id);
    if (!battle)
        return false;
    // Measured on request, not in Update, and stored in the battle; a save therefore writes the
    // radius of the last request.
    battle->radius = RadiusOf(*battle);
    out = battle->radius;
    return true;
}

// Distance from the stored centre to the farthest battalion in the battle's cells, whatever its
// side; 0 if there are none. Squares are compared and one root taken at the end: offsets (30,40)
// and (10,0) give 2500 and 100, so the radius is 50.
float CBattleGrid::RadiusOf(const TBattle& battle) const
{
    float farthestSq = 0.0f;
    for (const TBattleCellPos& pos : battle.cells)
        ForEachBattalion(m_logic, pos.column, pos.row,
                         [&](const CEnt& unit)
                         {
                             const float dx = unit.position.x - battle.centre.x;
                             const float dy = unit.position.y - battle.centre.y;
                             farthestSq = std::max(farthestSq, dx * dx + dy * dy);
                         });
    return std::sqrt(farthestSq);
}

// Rates the losses from one side's view, from -1 when all are its own to 1 when all are the
// enemy's. With 30 allied and 90 axis casualties the allies get 2 * 90 / 120 - 1 = 0.5 and the
// axis gets -0.5. No losses yet, or another side, gives 0 and still returns true; only an unknown
// id returns false.
bool CBattleGrid::GetBattleBalance(int32_t id, int32_t side, float& out) const
{
    out = 0.0f;
    const TBattle* battle = FindBattle(id);
    if (!battle)
        return false;
    const float total = battle->alliedCasualties + battle->axisCasualties;
    if (total > 0.0f && side == SIDE_ALLIES)
        out = 2.0f * battle->axisCasualties / total - 1.0f;
    else if (total > 0.0f && side == SIDE_AXIS)
        out = 2.0f * battle->alliedCasualties / total - 1.0f;
    return true;
}

// Announces the active battles to the listener again. Load fills the battles without telling it,
// so this has to be called separately afterwards.
void CBattleGrid::RestoreMarkers() const
{
    if (!m_markers)
        return;
    for (const TBattle& battle : m_active)
        m_markers->AddMarker(IBattleMarkerListener::kBattleMarker, battle.id);
}

namespace
{
// Field order and widths must match ReadBattle exactly; a change here needs the same change there.
void WriteBattle(CSaveStream& stream, const TBattle& battle)
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(battle.cells.size()));
    for (const TBattleCellPos& pos : battle.cells)
    {
        stream.WriteU32(static_cast<uint32_t>(pos.column));
        stream.WriteU32(static_cast<uint32_t>(pos.row));
    }
    stream.WriteU32(static_cast<uint32_t>(battle.id));
    stream.WriteF32(battle.centre.x);
    stream.WriteF32(battle.centre.y);
    stream.WriteF32(battle.radius);
    stream.WriteU32(battle.alliedUnits);
    stream.WriteU32(battle.axisUnits);
    stream.WriteU32(battle.maxAlliedUnits);
    stream.WriteU32(battle.maxAxisUnits);
    stream.WriteF32(battle.alliedCasualties);
    stream.WriteF32(battle.axisCasualties);
    CSaveRecordStream record(stream);
    battle.startDate.Save(record);
    battle.endDate.Save(record);
    stream.WriteMarker();
}

int32_t ReadI32(CSaveStream& stream)
{
    return static_cast<int32_t>(stream.ReadU32());
}
} // namespace

void CBattleGrid::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_nextId));
    stream.WriteF32(m_geometry.MinX());
    stream.WriteF32(m_geometry.MinY());
    stream.WriteF32(m_geometry.MaxX());
    stream.WriteF32(m_geometry.MaxY());
    stream.WriteU32(static_cast<uint32_t>(Columns()));
    stream.WriteU32(static_cast<uint32_t>(Rows()));
    // Cells go out in index order with their own position, which ReadBody checks against the cell
    // it is filling.
    for (int32_t i = 0; i < m_geometry.CellCount(); ++i)
    {
        const TBattleCell& cell = m_cells[i];
        stream.WriteMarker();
        stream.WriteU32(static_cast<uint32_t>(cell.column));
        stream.WriteU32(static_cast<uint32_t>(cell.row));
        stream.WriteU32(static_cast<uint32_t>(cell.alliedUnits));
        stream.WriteU32(static_cast<uint32_t>(cell.axisUnits));
        stream.WriteF32(cell.unitCentre.x);
        stream.WriteF32(cell.unitCentre.y);
        stream.WriteF32(cell.alliedCasualties);
        stream.WriteF32(cell.axisCasualties);
        // A cell cannot save its pointer, so it writes the battle's id. No battle is written as
        // -1, which survives the unsigned write and the cast back in ReadI32; new ids count up
        // from 0.
        stream.WriteU32(static_cast<uint32_t>(cell.battle ? cell.battle->id : -1));
        stream.WriteMarker();
    }
    stream.WriteU32(static_cast<uint32_t>(m_active.size()));
    for (const TBattle& battle : m_active)
        WriteBattle(stream, battle);
    stream.WriteU32(static_cast<uint32_t>(m_ended.size()));
    for (const TBattle& battle : m_ended)
        WriteBattle(stream, battle);
    stream.WriteMarker();
}

bool CBattleGrid::ReadBattle(CSaveStream& stream, TBattle& battle) const
{
    stream.ReadMarker();
    // A saved position takes 8 bytes, two 32-bit values.
    const uint32_t count = stream.ReadCount(8);
    battle.cells.resize(count);
    for (TBattleCellPos& pos : battle.cells)
    {
        pos.column = ReadI32(stream);
        pos.row = ReadI32(stream);
        // A battle's cells must lie in the grid: the tick reads them.
        if (!Cell(pos.column, pos.row))
            return false;
    }
    battle.id = ReadI32(stream);
    battle.centre.x = stream.ReadF32();
    battle.centre.y = stream.ReadF32();
    battle.radius = stream.ReadF32();
    battle.alliedUnits = stream.ReadU32();
    battle.axisUnits = stream.ReadU32();
    battle.maxAlliedUnits = stream.ReadU32();
    battle.maxAxisUnits = stream.ReadU32();
    battle.alliedCasualties = stream.ReadF32();
    battle.axisCasualties = stream.ReadF32();
    CSaveRecordStream record(stream);
    if (battle.startDate.Load(record) != 0 || battle.endDate.Load(record) != 0)
        return false;
    stream.ReadMarker();
    return !stream.Failed();
}

// Fills the cells and both battle lists in the order Save wrote them. It may stop halfway with
// part of the data in place; Load then clears the grid by calling Init again.
bool CBattleGrid::ReadBody(CSaveStream& stream)
{
    // Cells come before battles in the stream, so their battle ids wait here until the battles
    // exist to point at.
    std::vector<int32_t> cellBattles(static_cast<size_t>(m_geometry.CellCount()));
    for (int32_t i = 0; i < m_geometry.CellCount(); ++i)
    {
        TBattleCell& cell = m_cells[i];
        stream.ReadMarker();
        const int32_t column = ReadI32(stream);
        const int32_t row = ReadI32(stream);
        // Each record belongs to its own place in the grid.
        if (column != cell.column || row != cell.row)
            return false;
        cell.alliedUnits = ReadI32(stream);
        cell.axisUnits = ReadI32(stream);
        cell.unitCentre.x = stream.ReadF32();
        cell.unitCentre.y = stream.ReadF32();
        cell.alliedCasualties = stream.ReadF32();
        cell.axisCasualties = stream.ReadF32();
        cellBattles[static_cast<size_t>(i)] = ReadI32(stream);
        stream.ReadMarker();
        if (stream.Failed())
            return false;
    }
    for (uint32_t n = stream.ReadCount(kSavedBattleBytes); n > 0; --n)
        if (TBattle battle; ReadBattle(stream, battle))
            m_active.push_back(std::move(battle));
        else
            return false;
    for (uint32_t n = stream.ReadCount(kSavedBattleBytes); n > 0; --n)
        if (TBattle battle; ReadBattle(stream, battle))
            m_ended.push_back(std::move(battle));
        else
            return false;
    stream.ReadMarker();
    if (stream.Failed())
        return false;
    // A cell joins the active battle its record names; a battle that does not list the cell
    // would leave it pointing at a battle that can end without freeing it.
    for (int32_t i = 0; i < m_geometry.CellCount(); ++i)
    {
        TBattleCell& cell = m_cells[i];
        // Links are made only after the active list is complete. An id of -1, or one that is not
        // active, leaves the cell free.
        TBattle* battle = FindBattle(cellBattles[static_cast<size_t>(i)]);
        if (!battle)
            continue;
        const TBattleCellPos pos{cell.column, cell.row};
        if (std::find(battle->cells.begin(), battle->cells.end(), pos) == battle->cells.end())
            return false;
        cell.battle = battle;
    }
    return true;
}

int32_t CBattleGrid::Load(CSaveStream& stream, const TRectF& mapRect)
{
    // The cells must exist at the current map's size before reading, because the size check and
    // ReadBody both work against them.
    Init(mapRect);
    stream.ReadMarker();
    const int32_t nextId = ReadI32(stream);
    float rect[4];
    for (float& v : rect)
        v = stream.ReadF32();
    const int32_t columns = ReadI32(stream);
    const int32_t rows = ReadI32(stream);
    // The cells are the current map's: a grid saved over another map cannot be read into them.
    const bool sameSize = columns == Columns() && rows == Rows();
    if (!stream.Failed() && sameSize && ReadBody(stream))
    {
        // Set only on success, so battles started later continue the saved numbering; after a
        // failure Init has put it back to 0.
        m_nextId = nextId;
        return 0;
    }
    // Marks the stream as failed even when the data was readable but did not fit the grid, then
    // empties the grid so that no half-read battle or cell link remains.
    stream.error = 1;
    Init(mapRect);
    return 1;
}

int32_t CBattleGrid::Load(CSaveStream& stream, const CTerrainMap& map)
{
    m_heights = &map;
    return Load(stream, map.Rect());
}
