// The terrain attribute map of a battle (`CTerrainAttrMap`): one flag byte per cell of the world's
// 2048 x 2048 cell flag grid (plain, hill, forest, deep forest, river crossing, city, impassable),
// read from "DATA/WORLD/TerrainAttr.DAT" (exactly 4194304 raw bytes, row 0 the southern edge) and
// asked whether straight moves are free and where free ground lies. A file of another size counts
// as missing and is never overwritten; the map writes only a file that does not exist or one it
// wrote itself. The walks and fills reuse the map's cell list, so the queries that use it are not
// const; nothing here draws random numbers, so every peer gets the same answers.
#pragma once

#include "Base/Maths.h"
#include "Base/Setup.h"
#include "Game/CellFlagGrid.h"
#include "Game/DataTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTerrainMap;

struct TTerrainAttrInput;

inline constexpr const char* kTerrainAttrFolder = "DATA/WORLD/";
inline constexpr const char* kTerrainAttrFileName = "TerrainAttr.DAT";
inline constexpr size_t kTerrainAttrBytes = size_t{TCellFlagGrid::kSize} * TCellFlagGrid::kSize;

class CTerrainAttrMap
{
public:
    // How far IsSegmentFree pulls its out point back from a blocked cell, in world units.
    static constexpr float kOutPointPullBack = 5.0f;
    // The edge of the developer trace text, terminator included.
    static constexpr size_t kCellTextSize = 512;

    CTerrainAttrMap() = default;
    CTerrainAttrMap(const CTerrainAttrMap&) = delete;
    CTerrainAttrMap& operator=(const CTerrainAttrMap&) = delete;

    // The developer steps the set-up asks for: build the map when the file was missing or the
    // switch asks for it, then the attribute picture and the roads mask. 0, or 1 when an output
    // could not be written (LastNotice() says which).
    int32_t PostLoad(const CSetup::TPrecalcs& switches, const TTerrainAttrInput& input);
    // Writes the file when the cells were changed (never over a file the map did not make), then
    // frees the lists.
    void Release();
    // Sets (or clears) the mask bits of every cell in the cell list; the map is then modified.
    void ApplyToList(uint8_t mask, bool set);

    // Whether no cell the segment crosses has a mask bit, from the start cell (or the second with
    // `skipFirst`). Ends that are not finite numbers give false; the walk stops at the first cell
    // off the grid. `out`, when given, gets the end point when free, or the point 5 units before
    // the segment enters the first blocked cell (untouched when that is the first cell walked).
    bool IsSegmentFree(const TVec2& start, const TVec2& end, uint8_t mask, bool skipFirst, TVec2* out);
    // The centre of the first of 45 cells around the position's cell without FL_NOTRANS, or of
    // the last tested when none is free (placing units at the start of a battle).
    TVec2 FindFreePlacement(const TVec2& position) const;
    // The centre of the nearest cell in the first ring around the position's cell that holds a
    // cell of the grid without a mask bit (the cell itself and cells off the grid are never
    // taken). False, `out` untouched, when no ring up to the one covering the whole grid has such
    // a cell, or the position is no number.
    bool FindNearestFreeCell(const TVec2& position, uint8_t mask, TVec2& out) const;
    // The developer trace text of the position's cell: its column and row, index and flag names.
    std::string CellText(const TVec2& position) const;
    // The world position of a cell's centre.
    TVec2 CellCentre(int32_t column, int32_t row) const;

    // Fills: each empties the cell list and adds the cells found, rows from the south, columns
    // from the west. A polygon takes the cells whose rectangle, inset by 5 % of a cell, overlaps
    // it; a circle the cells with a corner or edge midpoint within radius - 5 % of a cell width;
    // a river the cells of which at least 49 of 121 sub-squares overlap one of its quadrilaterals.
    void FillPolygon(const TPolygonF& polygon);
    void FillCircle(const TVec2& centre, float radius);
    void FillRiver(const std::vector<TPolygonF>& quads);

    // What the last load, save or developer step had to report; empty when all went well.
    const std::string& LastNotice() const { return m_notice; }
    // Records a report and writes it to the log (standard error without a log file).
    void Notice(std::string text);
    // Whether the file on disk is one this map wrote (and so may write again).
    bool OwnsFile() const { return m_ownsFile != 0; }
    void SetOwnsFile() { m_ownsFile = 1; }
    // The cells of the last walk, in order (the last may lie off the grid).
    const std::vector<TPointI>& WalkedCells() const { return m_walk; }

    TCellFlagGrid grid;
    uint8_t modified = 0;
    uint8_t listDirty = 0;
    uint8_t rebuild = 0;
    std::vector<int32_t> cellList;

private:
    // Fills the walk (and the cell list with its cells on the grid) from start to end.
    void WalkSegment(const TVec2& start, const TVec2& end);
    // Appends a walked cell; false when it lies off the grid (the walk then stops).
    bool AddWalkedCell(int64_t column, int64_t row);
    // The segment's entry into walked cell `k`, pulled back toward the start.
    TVec2 OutPoint(const TVec2& start, const TVec2& end, size_t k) const;
    // The range of cells the rectangle [x0, x1] x [y0, y1] touches, clamped to the grid; false
    // when it misses the grid.
    bool CellBounds(float x0, float y0, float x1, float y1, TPointI& first, TPointI& last) const;
    // The same for the polygon's bounding rectangle; false for a polygon of no points.
    bool PolygonBounds(const TPolygonF& polygon, TPointI& first, TPointI& last) const;

    std::vector<TPointI> m_walk;
    std::string m_notice;
    uint8_t m_ownsFile = 0;
};

// Reads the file into the map's grid and sets the grid's geometry from the map rectangle; with a
// playing area, every cell whose centre lies outside it becomes impassable. A missing file, or
// one that is not 4194304 bytes or cannot be read whole, leaves the cells as they are and sets
// modified and rebuild (the last two are logged). Returns 0.
int32_t LoadTerrainAttributes(CTerrainAttrMap& map, const TRectF& mapRect, const TRectF* playingArea);
// Makes every cell whose centre lies outside the playing area impassable (none: no cell), in memory
// alone: the file keeps the whole map's cells, whatever battle is played on it.
void MarkOutsidePlayingArea(CTerrainAttrMap& map, const TRectF* playingArea);
// The map's tiles and then its attribute cells over the whole map, as the data tools read them:
// 0, or 1 with `failed` naming the file that could not be read (a missing or damaged attribute
// file counts).
int32_t LoadMapWithAttributes(CTerrainMap& map, CTerrainAttrMap& attributes, std::string& failed);
// Writes the cells to the file unless a file of that name exists that the map did not write;
// 0 (also when nothing was written), 1 when the write failed.
int32_t SaveTerrainAttributes(CTerrainAttrMap& map);
