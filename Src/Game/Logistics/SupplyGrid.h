// The supply cell grid (`CSupplyGrid`): square cells of 2000 units over the map, each holding how
// close it lies to a supply-carrying road of each side as a word from 0 to 65535 (0..1). Each cell
// keeps an index of the road edges passing within 5000 units with a closeness weight, so that a
// road changing hands only touches the cells around it. The index is read from
// DATA/WORLD/Supply.DAT when that file fits the road network, else built and written. Words only
// rise by stamping; a cell is lowered only by recomputing it from its index.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <string>
#include <vector>

class CRoadNetwork;
class CSaveStream;
struct TRoadEdge;

// One road edge near a cell and how close it passes.
struct TSupplyIndexEntry
{
    uint32_t segment = 0;
    uint16_t weight = 0;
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
    // Reads what Save wrote into a grid Setup sized; 0, or 1 (the stream's error set) for
    // counts or indices the grid cannot hold.
    int32_t Load(CSaveStream& stream);

private:
    TRectF m_map;
    int32_t m_across = 0;
    int32_t m_down = 0;
    TSupplyCellRange m_range;
    std::vector<uint16_t> m_words[2];
    std::vector<std::vector<TSupplyIndexEntry>> m_index;
};
