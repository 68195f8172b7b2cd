/*
 * Streams the trees of the cells around the camera into one vertex buffer. After Reset, each
 * Update carries over the records of cells still in the window, frees ranges no longer needed,
 * writes the cells that came into view and zeroes what is left over. The cell records, the sorted
 * free list and the end mark have to agree, since the buffer is drawn without gaps up to that
 * mark. When Update returns false, RewriteAll must follow before the next Update.
 */
#include "Graphics/World/ForestWindow.h"

#include "Base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The half cell taken off is there because a stored tree coordinate runs from half a cell before
// its cell to half a cell past it. With cells of 10 units from 0, column 3 gives 25, and a stored
// x of 16384 (8192 window units) lands at 30, the cell's own corner.
void ForestWindowOrigin(float originX, float originY, float cellSize, int32_t column, int32_t row, float out[4])
{
    out[0] = originX + (static_cast<float>(column) - 0.5f) * cellSize;
    out[1] = originY + (static_cast<float>(row) - 0.5f) * cellSize;
    out[2] = cellSize / static_cast<float>(kForestUnitsPerCell);
    // The mask also wraps negative cells, which a window hanging over the map's edge has: column
    // -2 gives 62.
    out[3] = static_cast<float>((column & (kForestWrapCells - 1)) + kForestWrapCells * (row & (kForestWrapCells - 1)));
}

void EncodeForestTree(const TForestTree& tree, int32_t column, int32_t row, TForestVertex out[3])
{
    // A stored coordinate spans two cells in 65535 steps; halved, one cell is 16384 units.
    const uint32_t x = static_cast<uint32_t>(column & (kForestWrapCells - 1)) * kForestUnitsPerCell + (tree.x >> 1);
    const uint32_t y = static_cast<uint32_t>(row & (kForestWrapCells - 1)) * kForestUnitsPerCell + (tree.y >> 1);
    for (uint8_t corner = 0; corner < 3; ++corner)
    {
        uint8_t* p = out[corner].bytes;
        WriteU16LE(p, static_cast<uint16_t>(x));
        WriteU16LE(p + 2, static_cast<uint16_t>(y));
        p[4] = static_cast<uint8_t>((x >> 16) << 4 | (y >> 16));
        p[5] = tree.variation;
        WriteU16LE(p + 6, tree.z);
        p[8] = corner == 0 ? 0 : static_cast<uint8_t>(tree.width / 2);
        p[9] = tree.height;
        p[10] = static_cast<uint8_t>(tree.kind * 16 + corner);
        p[11] = tree.shade;
    }
}

void CForestWindow::Reset(const TForestData* data, int32_t columns, int32_t rows, float stride, TCellTrees cellTrees)
{
    // Data that does not cover the grid (none read) puts nothing in the window.
    const bool covers = data && columns > 0 && rows > 0 &&
                        data->cells.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
    m_data = covers ? data : nullptr;
    m_cellTrees = std::move(cellTrees);
    m_stride = stride >= 1.0f ? stride : 1.0f;
    m_columns = columns;
    m_rows = rows;
    m_cells.assign(size_t{kSide} * kSide, {});
    m_next.assign(size_t{kSide} * kSide, {});
    // Far from any map cell, so the first update brings every cell in.
    m_cornerColumn = m_cornerRow = -1000000;
    for (int32_t i = 0; i < kSide * kSide; ++i)
    {
        m_cells[static_cast<size_t>(i)].column = m_cornerColumn + i % kSide;
        m_cells[static_cast<size_t>(i)].row = m_cornerRow + i / kSide;
    }
    m_free.clear();
    m_endTree = 0;
    m_written = 0;
}

bool CForestWindow::Update(int32_t centreColumn, int32_t centreRow, const TVisible& visible, uint32_t capacity,
                           const TWriter& write)
{
    m_written = 0;
    if (!m_data || m_cells.empty())
        return true;
    const int32_t corner[2] = {centreColumn - kHalf, centreRow - kHalf};
    // The new window's records: a cell still in it keeps its record, the rest start free.
    for (int32_t i = 0; i < kSide * kSide; ++i)
    {
        TForestWindowCell& next = m_next[static_cast<size_t>(i)];
        next = {};
        next.column = corner[0] + i % kSide;
        next.row = corner[1] + i / kSide;
        const int32_t oldColumn = next.column - m_cornerColumn, oldRow = next.row - m_cornerRow;
        // The swap leaves a blank record in the old window, so what is still marked used there
        // afterwards has left. When the corner column goes from 10 to 11, column 0 takes old
        // column 1, while column 32 looks for old column 33 and starts blank.
        if (oldColumn >= 0 && oldColumn < kSide && oldRow >= 0 && oldRow < kSide)
            std::swap(next, m_cells[static_cast<size_t>(oldRow * kSide + oldColumn)]);
        // Cells off the map are never visible, which keeps Stored from indexing outside the data.
        const bool onMap = next.column >= 0 && next.column < m_columns && next.row >= 0 && next.row < m_rows;
        next.visible = onMap && visible(next.column, next.row) ? 1 : 0;
    }
    // What left the window, and what went out of view, gives its range back.
    for (TForestWindowCell& cell : m_cells)
        if (cell.used)
            Free(cell);
    m_cells.swap(m_next);
    m_cornerColumn = corner[0];
    m_cornerRow = corner[1];
    // All frees come before the first placement, so new cells can take these slots instead of
    // pushing the end out.
    for (TForestWindowCell& cell : m_cells)
        if (cell.used && !cell.visible)
            Free(cell);
    // What came into view gets a range and is written; what is left of the freed ranges is
    // cleared.
    for (TForestWindowCell& cell : m_cells)
        if (cell.visible && !cell.used && !PlaceCell(cell, capacity, write))
            return false;
    ClearStaleRanges(write);
    return true;
}

// Slots below the end are drawn even when free, so old trees in them would still show. Running
// after the placements spends no write here on slots reused in the same update.
void CForestWindow::ClearStaleRanges(const TWriter& write)
{
    for (TRange& range : m_free)
    {
        if (!range.stale)
            continue;
        m_scratch.assign(size_t{range.count} * 3, TForestVertex{});
        write(range.first * 3, m_scratch.data(), range.count * 3);
        range.stale = false;
    }
}

// With 10 trees and a stride of 3 this is ceil(3.33) = 4, for trees 0, 3, 6 and 9.
uint32_t CForestWindow::ThinnedCount(uint32_t count) const
{
    // Trees 0, stride, 2 stride, ... below the count.
    const auto thinned = static_cast<uint32_t>(std::ceil(static_cast<double>(count) / m_stride));
    return std::min(thinned, count);
}

const TForestCell& CForestWindow::Stored(const TForestWindowCell& cell) const
{
    return m_data
        ->cells[static_cast<size_t>(cell.row) * static_cast<size_t>(m_columns) + static_cast<size_t>(cell.column)];
}

bool CForestWindow::PlaceCell(TForestWindowCell& cell, uint64_t capacity, const TWriter& write)
{
    const uint32_t count = ThinnedCount(Stored(cell).count);
    if (count == 0)
        return true;
    cell.firstTree = Allocate(count);
    cell.count = count;
    cell.used = 1;
    // Compared in 64 bits, so the product cannot wrap. On failure the cell already counts as used
    // though it was not written; RewriteAll settles that by starting over.
    if (uint64_t{m_endTree} * 3 > capacity)
        return false;
    WriteCell(cell, write);
    return true;
}

// Goes by the visibility flags of the last Update. With the free list empty, each Allocate takes
// slots at the end, which packs the cells. Capacity is not checked, so the buffer must already
// hold NeededVertices.
void CForestWindow::RewriteAll(const TWriter& write)
{
    m_written = 0;
    m_free.clear();
    m_endTree = 0;
    for (TForestWindowCell& cell : m_cells)
    {
        cell.used = 0;
        cell.count = 0;
        if (cell.visible && m_data)
            PlaceCell(cell, UINT64_MAX, write);
    }
}

uint32_t CForestWindow::NeededVertices() const
{
    uint64_t trees = 0;
    for (const TForestWindowCell& cell : m_cells)
        if (cell.visible && m_data)
            trees += ThinnedCount(Stored(cell).count);
    return static_cast<uint32_t>(std::min<uint64_t>(trees * 3, UINT32_MAX));
}

int32_t CForestWindow::VisibleCells() const
{
    return static_cast<int32_t>(
        std::count_if(m_cells.begin(), m_cells.end(), [](const TForestWindowCell& c) { return c.visible != 0; }));
}

uint32_t CForestWindow::DrawnTrees() const
{
    uint32_t trees = 0;
    for (const TForestWindowCell& cell : m_cells)
        if (cell.used)
            trees += cell.count;
    return trees;
}

// Keeps the free list sorted by first slot, with no two ranges touching and none touching the end.
// With 0-9 and 20-29 free, giving back 10-19 joins them into 0-29; if the end is 30, it drops to 0
// and the list is left empty.
void CForestWindow::Free(TForestWindowCell& cell)
{
    TRange range{cell.firstTree, cell.count, true};
    cell.used = 0;
    cell.count = 0;
    auto at = std::lower_bound(m_free.begin(), m_free.end(), range.first,
                               [](const TRange& r, uint32_t first) { return r.first < first; });
    at = m_free.insert(at, range);
    if (at + 1 != m_free.end() && at->first + at->count == (at + 1)->first)
    {
        at->count += (at + 1)->count;
        at->stale = at->stale || (at + 1)->stale;
        m_free.erase(at + 1);
    }
    if (at != m_free.begin() && (at - 1)->first + (at - 1)->count == at->first)
    {
        (at - 1)->count += at->count;
        (at - 1)->stale = (at - 1)->stale || at->stale;
        at = m_free.erase(at) - 1;
    }
    // A range at the end is no longer drawn at all.
    if (at->first + at->count == m_endTree)
    {
        m_endTree = at->first;
        m_free.erase(at);
    }
}

uint32_t CForestWindow::Allocate(uint32_t count)
{
    for (auto it = m_free.begin(); it != m_free.end(); ++it)
    {
        if (it->count < count)
            continue;
        const uint32_t first = it->first;
        // The remainder keeps its place in the order and its stale mark: taking 12 slots from
        // 40-59 leaves 52-59.
        it->first += count;
        it->count -= count;
        if (it->count == 0)
            m_free.erase(it);
        return first;
    }
    const uint32_t first = m_endTree;
    m_endTree += count;
    return first;
}

void CForestWindow::WriteCell(const TForestWindowCell& cell, const TWriter& write)
{
    const TForestCell& stored = Stored(cell);
    const bool held = uint64_t{stored.first} + stored.count <= m_data->trees.size();
    // The data's own trees serve only when no cellTrees was given, and only if the cell's whole
    // range lies inside them. Without trees the cell keeps its range, filled with zeros.
    const TForestTree* trees = m_cellTrees ? m_cellTrees(stored) : held ? m_data->trees.data() + stored.first : nullptr;
    if (!trees)
        m_scratch.assign(size_t{cell.count} * 3, TForestVertex{});
    else
        m_scratch.resize(size_t{cell.count} * 3);
    for (uint32_t i = 0; trees && i < cell.count; ++i)
    {
        // Rounded down: a stride of 2.5 over 10 trees picks 0, 2, 5 and 7. The stored count is at
        // least 1 here, as PlaceCell returns early for an empty cell.
        const uint32_t k = std::min(static_cast<uint32_t>(static_cast<double>(i) * m_stride), stored.count - 1);
        EncodeForestTree(trees[k], cell.column, cell.row, &m_scratch[size_t{i} * 3]);
    }
    write(cell.firstTree * 3, m_scratch.data(), cell.count * 3);
    m_written += cell.count;
}
