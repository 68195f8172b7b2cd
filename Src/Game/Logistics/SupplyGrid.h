// The supply cell grid (`CSupplyGrid`): square cells of 2000 units over the map, each holding how
// close it lies to a supply-carrying road of each side as a word from 0 to 65535 (0..1). Each cell
// keeps an index of the road edges passing within 5000 units with a closeness weight, so that a
// road changing hands only touches the cells around it. The index is read from
// DATA/WORLD/Supply.DAT when that file fits the road network, else built and written. Words only
// rise by stamping; a cell is lowered only by recomputing it from its index. Cell coordinates are
// always taken from the map's origin. A file that does not fit (stale key, other cell counts,
// damage, an edge number the roads do not hold) is rebuilt and never half-read.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <string>
#include <vector>

class CRoadNetwork;
class CSaveStream;
struct TDataFile;
struct TRoadEdge;

// One road edge near a cell and how close it passes.
struct TSupplyIndexEntry
{
    uint32_t segment = 0;
    uint16_t weight = 0;

    bool operator==(const TSupplyIndexEntry&) const = default;
};

// The cells a playing area covers, both corners included.
struct TSupplyCellRange
{
    int32_t firstX = 0, firstY = 0, lastX = -1, lastY = -1;

    bool Holds(int32_t x, int32_t y) const { return x >= firstX && x <= lastX && y >= firstY && y <= lastY; }
};

class CSupplyGrid
{
public:
    static constexpr float kCellSize = 2000.0f;
    static constexpr int32_t kStampRadius = 3;
    static constexpr int32_t kStampSide = 2 * kStampRadius + 1;
    static constexpr uint16_t kDefaultWord = 0x7FFF;
    // The closeness weight of a road 5000 units away or more.
    static constexpr float kReach = 5000.0f;

    // The closeness of a cell (dx, dy) cells from a road point's cell: 65535 within 1000 units,
    // falling linearly to 0 at 5000; 0 outside the stamp.
    static uint16_t StampValue(int32_t dx, int32_t dy);

    // Sizes the grid over the map rectangle: trunc(size x 0.0005) cells per axis, every word 0,
    // every index empty, the proximity stamp, and the cells of the playing area (null: all).
    void Setup(const TRectF& mapRect, const TRectF* playingArea);
    // Every word of both sides 0x7FFF and no index (supplies everywhere).
    void FillDefault();
    // Replaces every cell's index by Supply.DAT when it fits `roads`, else by a new build that is
    // then written; then stamps every supply-carrying edge (initial). True when the file was read.
    bool IndexAndStamp(const CRoadNetwork& roads);
    // Raises the cells near the edge for the edge's side (only for supply-carrying edges); when
    // not `initial`, cells the other side led are recomputed from their index.
    void StampSegment(const CRoadNetwork& roads, const TRoadEdge& edge, bool initial);

    // Replaces every cell's index by a new build over all of `roads`' edges, whatever they carry.
    void BuildIndex(const CRoadNetwork& roads);
    // Replaces every cell's index by Supply.DAT (the pack's copy, then the loose file) when it
    // fits; false, with the index untouched, when neither does.
    bool LoadIndexFile(const CRoadNetwork& roads);
    // As LoadIndexFile from an open file.
    bool ReadIndex(TDataFile& file, const CRoadNetwork& roads);
    // The index as the bytes of Supply.DAT under `key`.
    std::vector<uint8_t> IndexFileBytes(uint32_t key) const;
    // Writes the index to the loose DATA/WORLD/Supply.DAT (whole or not at all); 0 or 1.
    int32_t WriteIndexFile(uint32_t key) const;

    // The side's word at the position x 1/65535: side 0 the Allies, 1 the Axis, 0 otherwise;
    // positions off the grid read the nearest edge cell.
    float GetAccessibility(int32_t side, float x, float y) const;
    // True and the cell when the position is on the grid; else false and the cell clamped to it.
    bool CellOfPos(float x, float y, int32_t& column, int32_t& row) const;
    // A side's word of a cell (0 off the grid or for another side).
    uint16_t Word(int32_t side, int32_t column, int32_t row) const;

    int32_t CellsAcross() const { return m_across; }
    int32_t CellsDown() const { return m_down; }
    // One side's words, CellsAcross() x CellsDown() row by row; null without cells.
    const uint16_t* AccessibilityWords(int32_t side) const;
    const TSupplyCellRange& PlayingRange() const { return m_range; }
    const TRectF& MapRect() const { return m_map; }
    const std::vector<TSupplyIndexEntry>& Index(int32_t column, int32_t row) const;

    // The saved section: words and index of every cell, then the cell size.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote into a grid Setup sized, for the edges of `roads` (null: none); 0, or
    // 1 (the stream's error set, every word 0 and no index) for counts the stream cannot hold,
    // an edge number `roads` lacks, another cell size or a failed stream.
    int32_t Load(CSaveStream& stream, const CRoadNetwork* roads);

private:
    size_t CellAt(int32_t column, int32_t row) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(m_across) + static_cast<size_t>(column);
    }
    bool OnGrid(int32_t column, int32_t row) const
    {
        return column >= 0 && row >= 0 && column < m_across && row < m_down;
    }
    // The cell of a point; false when it lies off the grid (the cell is then meaningless).
    bool CellOfPoint(float x, float y, int32_t& column, int32_t& row) const;
    // Both words of a cell from its index, for a cell inside the playing area.
    void Recompute(const CRoadNetwork& roads, size_t cell);
    // Notes a cell for recomputing once the restamp is done (each cell once).
    void MarkForRecompute(size_t cell);

    TRectF m_map;
    int32_t m_across = 0;
    int32_t m_down = 0;
    TSupplyCellRange m_range;
    std::vector<uint16_t> m_words[2];
    std::vector<std::vector<TSupplyIndexEntry>> m_index;
    // The cells a restamp recomputes: the stamps of neighbouring samples overlap, and a cell
    // recomputed from its index once already holds every road's weight.
    std::vector<uint8_t> m_marked;
    std::vector<size_t> m_markedCells;
};
