// The visibility grid (`TVisGrid`): the map cut into square cells of 12,500 units in which every
// 3D visual files itself (one cell, every cell its box covers, or an overflow list seen
// wherever the camera is). Once a frame it tests the cells against the camera's frustum, tells
// its listening add-ons which cells are fully and which partly in view, and fills the graphic
// world's per-pass lists of visuals to draw, each visual once. It never owns a visual.
// Coordinates outside the grid (NaN and out-of-range values included) give no cell or the
// border, never an undefined conversion. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class CCamera;
class CGRWorldAddOn;
class CVisual;

struct TVisCell
{
    int32_t column = 0, row = 0;
    std::vector<CVisual*> visuals; // not owned, in filing order
    TVec3 boxMin, boxSize, boxCentre;
    float squaredRadius = 0.0f;
    uint8_t fullyVisible = 0;
    uint8_t partlyVisible = 0;
};

// Columns and rows of a box, clamped to the grid.
struct TCellRange
{
    int32_t firstColumn = 0, firstRow = 0, columns = 0, rows = 0;
};

class TVisGrid
{
public:
    static constexpr float kCellSize = 12500.0f;

    // The grid of a box (minimum corner and size); `passLists` are the world's ten per-pass lists
    // the update fills. 0, or 1 for a size that is not positive (nothing is allocated then).
    int Init(const TVec3& boxMin, const TVec3& boxSize, std::vector<CVisual*>* passLists[10]);
    // The cell holding a point, -1 outside the grid (every visual's move asks it).
    int32_t CellIndexAt(const TVec3& point) const
    {
        const float dx = point.x - m_originX;
        const float dy = point.y - m_originY;
        // Also false for not-a-number, which lies in no cell.
        if (!(dx >= 0.0f && dy >= 0.0f) || m_cellCount == 0)
            return -1;
        // Both shares are at least 0 here: one below the column or row count truncates to a cell,
        // any other (infinity included) lies past the grid.
        const float column = dx / m_cellSize;
        const float row = dy / m_cellSize;
        if (column < static_cast<float>(m_columns) && row < static_cast<float>(m_rows))
            return static_cast<int32_t>(row) * m_columns + static_cast<int32_t>(column);
        return -1;
    }
    TCellRange CellRangeOfBox(const TVec3& boxMin, const TVec3& boxSize) const;
    // The cells a box covers (clamped to the grid, so at least one), row by row, written over
    // `cells` so that a kept list makes no allocation once it has grown.
    void CellsInBox(const TVec3& boxMin, const TVec3& boxSize, std::vector<uint32_t>& cells) const;
    // Whether `cells` are exactly the range's cells, row by row.
    bool CellsMatch(const TCellRange& range, const std::vector<uint32_t>& cells) const;
    void AddToCell(int32_t cell, CVisual* visual);
    // Removes the first occurrence; nothing when absent.
    void RemoveFromCell(int32_t cell, CVisual* visual);
    void AddToOverflow(CVisual* visual);
    void RemoveFromOverflow(CVisual* visual);
    // Adds an add-on that hears which cells are in view every frame.
    void AddListener(CGRWorldAddOn* addOn);

    // The per-frame step: cells against the frustum, the listeners told, the pass lists filled.
    void Update(const CCamera& camera);
    // Developer views: the grid map in screen pixels with the visible cells, and the boxes of
    // the visible cells in the world.
    void DrawDebugMap();
    void DrawDebugCells();

    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }
    int32_t CellCount() const { return m_cellCount; }
    const TVisCell& Cell(int32_t index) const { return m_cells[static_cast<size_t>(index)]; }
    const std::vector<TVisCell*>& FullyVisible() const { return m_fully; }
    const std::vector<TVisCell*>& PartlyVisible() const { return m_partly; }
    const std::list<CVisual*>& Overflow() const { return m_overflow; }

private:
    // Appends a visual to its pass's list and marks it queued.
    void ListVisual(CVisual& visual);

    std::vector<TVisCell> m_cells;
    int32_t m_cellCount = 0;
    int32_t m_columns = 0, m_rows = 0;
    std::vector<CGRWorldAddOn*> m_listeners;
    std::vector<TVisCell*> m_fully;
    std::vector<TVisCell*> m_partly;
    std::list<CVisual*> m_overflow;
    float m_cellSize = 0.0f;
    float m_originX = 0.0f, m_originY = 0.0f;
    std::vector<CVisual*>* m_passLists[10] = {};
};
