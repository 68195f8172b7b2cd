// The geometry of the rules' 5000 m cell grids (the logic grid and the battle grid share it, so a
// cell (column, row) names the same square in both): the map rectangle, ceil(size x 0.0002)
// cells per axis with 0.0002 the 32-bit float 0x3951B717 (multiplied, never a division by 5000),
// a position's cell by truncating (coordinate - minimum) x 0.0002 toward zero (so 5000 k metres
// past the minimum lie in cell k - 1, and a little below the minimum still in cell 0), cells
// row by row.
// Every answer lies inside the grid: clamped pairs never leave it, whatever the position (far
// away, infinite or not a number). A grid of no cells answers outside and empty ranges.
#pragma once

#include "Base/Maths.h"

#include <bit>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

// A rectangle of cells, both corners included; empty when a last index is below its first.
struct TGridCellRange
{
    int32_t firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;

    bool operator==(const TGridCellRange& other) const = default;
};

class CCellGeometry
{
public:
    // 0.0002 as the grids multiply by it.
    static constexpr float kCellFactor = std::bit_cast<float>(0x3951B717u);
    // The nominal cell side in metres.
    static constexpr float kCellSize = 5000.0f;

    // Takes the map rectangle and counts its columns and rows; a rectangle of no width or height
    // (or not a number) gives no cells.
    void Init(const TRectF& rect);
    // Forgets the cells (a grid whose cells could not be made).
    void Clear();

    // The cell of a position: true with (column, row) when it lies in the grid; otherwise false
    // with the pair clamped to the border (first column left of the map, last column at or past
    // its right edge, the computed column in between, and the same for rows). Inline, as the
    // range: every unit's move and radius search asks for cells.
    bool GetCellOfPos(float x, float y, int32_t& column, int32_t& row) const
    {
        ComputedCell(x, y, column, row);
        // One unsigned compare an axis: a negative index reads as past any count.
        if (static_cast<uint32_t>(column) < static_cast<uint32_t>(m_columns) &&
            static_cast<uint32_t>(row) < static_cast<uint32_t>(m_rows))
            return true;
        ClampToGrid(x, y, column, row);
        return false;
    }
    // The cells of the square centre +- radius, each corner clamped as GetCellOfPos clamps; a
    // radius of 0 or less gives the whole grid.
    TGridCellRange GetCellRange(float x, float y, float radius) const
    {
        if (radius <= 0.0f)
            return WholeGrid();
        if (m_columns == 0)
            return {};
        TGridCellRange range;
        GetCellOfPos(x - radius, y - radius, range.firstColumn, range.firstRow);
        GetCellOfPos(x + radius, y + radius, range.lastColumn, range.lastRow);
        return range;
    }
    // The whole grid as a range.
    TGridCellRange WholeGrid() const { return {0, 0, m_columns - 1, m_rows - 1}; }

    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }
    int32_t CellCount() const { return m_columns * m_rows; }
    // Row-major index of a cell of the grid.
    int32_t Index(int32_t column, int32_t row) const { return row * m_columns + column; }
    float MinX() const { return m_minX; }
    float MinY() const { return m_minY; }
    float MaxX() const { return m_maxX; }
    float MaxY() const { return m_maxY; }
    // The map rectangle as origin and size.
    TRectF Rect() const { return {m_minX, m_minY, m_maxX - m_minX, m_maxY - m_minY}; }

private:
    // The truncated cell indices of a position before any clamping (the lowest integer for an
    // axis whose index no 32-bit integer holds).
    void ComputedCell(float x, float y, int32_t& column, int32_t& row) const
    {
#if defined(__x86_64__)
        // Both axes at once: the same double-precision differences and products as CellProduct
        // in the scalar lines, and the processor's truncation answers the lowest integer for
        // what no 32-bit integer holds, as the scalar lines' range test does.
        const __m128d offsets = _mm_sub_pd(_mm_cvtps_pd(_mm_setr_ps(x, y, 0.0f, 0.0f)), _mm_setr_pd(m_minXd, m_minYd));
        const __m128i cells = _mm_cvttpd_epi32(_mm_mul_pd(offsets, _mm_set1_pd(static_cast<double>(kCellFactor))));
        column = _mm_cvtsi128_si32(cells);
        row = _mm_cvtsi128_si32(_mm_shuffle_epi32(cells, 1));
#else
        ScalarCell(x, y, column, row);
#endif
    }
#if !defined(__x86_64__)
    // ComputedCell one axis at a time, where the two-lane step is not available.
    void ScalarCell(float x, float y, int32_t& column, int32_t& row) const;
#endif
    // Clamps the computed pair of a position off the grid as GetCellOfPos says.
    void ClampToGrid(float x, float y, int32_t& column, int32_t& row) const;

    int32_t m_columns = 0;
    int32_t m_rows = 0;
    float m_minX = 0.0f;
    float m_minY = 0.0f;
    float m_maxX = 0.0f;
    float m_maxY = 0.0f;
    // The minimum corner in double precision, as the cell products take it.
    double m_minXd = 0.0;
    double m_minYd = 0.0;
};
