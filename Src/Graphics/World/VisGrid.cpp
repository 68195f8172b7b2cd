/*
 * Sorts the map's cells by how the camera sees them and collects the visuals to draw from those in
 * view. Init lays out the cells and must succeed before visuals are filed; Update then rebuilds
 * m_fully and m_partly, tells the listeners and fills the pass lists. Those two lists point into
 * m_cells, so the cell array must not be resized while they are in use. A visual filed in several
 * cells is listed once thanks to its queued mark, which Update sets but does not reset, so it must
 * be 0 again before the next frame. The debug views draw the result of the last Update.
 */
#include "Graphics/World/VisGrid.h"

#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorldAddOn.h"

#include <algorithm>
#include <cmath>

namespace
{
// Beyond this many cells a box is no map of ours: Init refuses it rather than allocate it.
constexpr int64_t kMaxCells = int64_t{1} << 20;

// Pixels of the developer map: the grid's top-left corner and one cell's side.
constexpr int32_t kMapOrigin = 20;
constexpr int32_t kMapCell = 10;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kRed = 0xFFFF0000u;

// Cells along one side: the size over the cell size, plus one when the cells fall short of it.
int64_t CellsAlong(float size)
{
    // 0.00008 is 1 / 12500. A size of 30000 gives 2.4, cut to 2; two cells cover only 25000, so
    // the count becomes 3. Should rounding put 25000 just under 2, the count of 1 falls short and
    // is corrected to 2 the same way.
    const int64_t count = TruncToInt32(size * 0.00008f);
    const float covered = static_cast<float>(count) * TVisGrid::kCellSize;
    return std::fabs(covered - size) > 0.00001f ? count + 1 : count;
}

// The cell along one axis of a coordinate relative to the origin, clamped to 0..count - 1
// (not-a-number gives the first cell).
int32_t ClampedCell(float relative, float cellSize, int32_t count)
{
    // With 3 cells of 12500, -30000 gives -2 and is raised to 0, while 60000 gives 4 and is
    // lowered to 2. The count must be at least 1, or the clamp's limits would cross.
    return std::clamp(TruncToInt32(relative / cellSize), 0, count - 1);
}
} // namespace

// Every refusal returns before a member is touched, so an earlier grid stays as it was.
int TVisGrid::Init(const TVec3& boxMin, const TVec3& boxSize, std::vector<CVisual*>* passLists[10])
{
    const bool finite = std::isfinite(boxMin.x) && std::isfinite(boxMin.y) && std::isfinite(boxMin.z) &&
                        std::isfinite(boxSize.x) && std::isfinite(boxSize.y) && std::isfinite(boxSize.z);
    if (!finite || !(boxSize.x > 0.0f) || !(boxSize.y > 0.0f))
        return 1;
    const int64_t columns = CellsAlong(boxSize.x);
    const int64_t rows = CellsAlong(boxSize.y);
    // The product is taken in 64 bits because two large counts would overflow 32. Passing this
    // test also keeps every row * m_columns + column within int32_t.
    if (columns * rows > kMaxCells)
        return 1;

    m_cellSize = kCellSize;
    m_originX = boxMin.x;
    m_originY = boxMin.y;
    m_columns = static_cast<int32_t>(columns);
    m_rows = static_cast<int32_t>(rows);
    m_cellCount = m_columns * m_rows;
    // Replacing the cells drops every visual filed in them, and the old cell pointers in the two
    // visible lists become stale, hence the clears below. The overflow list and the listeners are
    // kept.
    m_cells.assign(static_cast<size_t>(m_cellCount), TVisCell{});
    m_fully.clear();
    m_partly.clear();
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 0; column < m_columns; ++column)
        {
            TVisCell& cell = m_cells[static_cast<size_t>(row * m_columns + column)];
            cell.column = column;
            cell.row = row;
            cell.boxMin = {static_cast<float>(column) * m_cellSize + m_originX,
                           static_cast<float>(row) * m_cellSize + m_originY, boxMin.z};
            cell.boxSize = {m_cellSize, m_cellSize, boxSize.z};
            const TVec3 half = Vec3Scale(cell.boxSize, 0.5f);
            cell.boxCentre = Vec3Add(cell.boxMin, half);
            // Half the box's diagonal, squared: the sphere about the centre that just encloses the
            // cell. For a height of 2000 it is 6250² + 6250² + 1000² = 79,125,000.
            cell.squaredRadius = Vec3Dot(half, half);
        }
    // Without passLists every entry is null, and ListVisual then marks visuals without storing
    // them.
    for (int i = 0; i < kPassCount; ++i)
        m_passLists[i] = passLists ? passLists[i] : nullptr;
    return 0;
}

// Before a successful Init the range is empty, with 0 columns and 0 rows. After it, even a box
// wholly outside the map yields border cells.
TCellRange TVisGrid::CellRangeOfBox(const TVec3& boxMin, const TVec3& boxSize) const
{
    TCellRange range;
    if (m_cellCount == 0)
        return range;
    int32_t firstColumn = ClampedCell(boxMin.x - m_originX, m_cellSize, m_columns);
    // The far edge is inclusive: from the origin, a box from 5000 to 25000 reaches cell 2 although
    // it only touches that cell's border.
    int32_t lastColumn = ClampedCell(boxMin.x + boxSize.x - m_originX, m_cellSize, m_columns);
    int32_t firstRow = ClampedCell(boxMin.y - m_originY, m_cellSize, m_rows);
    int32_t lastRow = ClampedCell(boxMin.y + boxSize.y - m_originY, m_cellSize, m_rows);
    // A box of negative size still covers the cells between its two ends.
    if (lastColumn < firstColumn)
        std::swap(firstColumn, lastColumn);
    if (lastRow < firstRow)
        std::swap(firstRow, lastRow);
    range.firstColumn = firstColumn;
    range.firstRow = firstRow;
    // Both ends count, so first 0 and last 2 make 3 columns.
    range.columns = lastColumn - firstColumn + 1;
    range.rows = lastRow - firstRow + 1;
    return range;
}

void TVisGrid::CellsInBox(const TVec3& boxMin, const TVec3& boxSize, std::vector<uint32_t>& cells) const
{
    const TCellRange range = CellRangeOfBox(boxMin, boxSize);
    cells.clear();
    for (int32_t row = range.firstRow; row < range.firstRow + range.rows; ++row)
        for (int32_t column = range.firstColumn; column < range.firstColumn + range.columns; ++column)
            cells.push_back(static_cast<uint32_t>(row * m_columns + column));
}

bool TVisGrid::CellsMatch(const TCellRange& range, const std::vector<uint32_t>& cells) const
{
    // Comparing the sizes first keeps the index in the loop below within the list.
    if (cells.size() != static_cast<size_t>(range.columns) * static_cast<size_t>(range.rows))
        return false;
    // The order counts too: the same cells listed in another order do not match. CellsInBox writes
    // the order expected here.
    size_t at = 0;
    for (int32_t row = range.firstRow; row < range.firstRow + range.rows; ++row)
        for (int32_t column = range.firstColumn; column < range.firstColumn + range.columns; ++column)
            if (cells[at++] != static_cast<uint32_t>(row * m_columns + column))
                return false;
    return true;
}

void TVisGrid::AddToCell(int32_t cell, CVisual* visual)
{
    // An index outside the grid, such as the -1 of CellIndexAt, is ignored. Duplicates are not
    // checked, so a visual added twice has to be removed twice.
    if (cell >= 0 && cell < m_cellCount)
        m_cells[static_cast<size_t>(cell)].visuals.push_back(visual);
}

void TVisGrid::RemoveFromCell(int32_t cell, CVisual* visual)
{
    if (cell < 0 || cell >= m_cellCount)
        return;
    std::vector<CVisual*>& visuals = m_cells[static_cast<size_t>(cell)].visuals;
    // A linear search; the erase keeps the remaining visuals in filing order.
    const auto found = std::find(visuals.begin(), visuals.end(), visual);
    if (found != visuals.end())
        visuals.erase(found);
}

void TVisGrid::AddToOverflow(CVisual* visual)
{
    m_overflow.push_back(visual);
}

void TVisGrid::RemoveFromOverflow(CVisual* visual)
{
    const auto found = std::find(m_overflow.begin(), m_overflow.end(), visual);
    if (found != m_overflow.end())
        m_overflow.erase(found);
}

void TVisGrid::AddListener(CGRWorldAddOn* addOn)
{
    // The pointer is kept without ownership and used on every Update, so the add-on must outlive
    // those calls.
    if (addOn)
        m_listeners.push_back(addOn);
}

void TVisGrid::ListVisual(CVisual& visual)
{
    // Marked even when the pass is out of range or has no list, so such a visual is not tried
    // again from its other cells.
    visual.queued = 1;
    if (visual.pass >= 0 && visual.pass < kPassCount && m_passLists[visual.pass])
        m_passLists[visual.pass]->push_back(&visual);
}

void TVisGrid::Update(const CCamera& camera)
{
    // Only the cells in last frame's lists can carry a flag, so resetting those is enough. It must
    // happen before the lists are cleared.
    for (TVisCell* cell : m_fully)
        cell->fullyVisible = 0;
    for (TVisCell* cell : m_partly)
        cell->partlyVisible = 0;
    m_fully.clear();
    m_partly.clear();

    for (TVisCell& cell : m_cells)
    {
        // The sphere encloses the cell's box, so wholly inside or wholly outside settles the box
        // as well. Only a crossing sphere needs the closer box test, and a cell found outside
        // enters neither list.
        int answer = camera.SphereInFrustum(cell.boxCentre, cell.squaredRadius);
        if (answer == FRUSTUM_CROSSING)
            answer = camera.BoxInFrustum(cell.boxMin, cell.boxSize);
        if (answer == FRUSTUM_CROSSING)
        {
            m_partly.push_back(&cell);
            cell.partlyVisible = 1;
        }
        else if (answer == FRUSTUM_INSIDE)
        {
            m_fully.push_back(&cell);
            cell.fullyVisible = 1;
        }
    }

    // Listeners hear the finished cell lists before any visual is queued for this frame, the fully
    // visible cells first.
    for (CGRWorldAddOn* listener : m_listeners)
    {
        listener->CellsFullyVisible(m_fully);
        listener->CellsPartlyVisible(m_partly);
    }

    // Overflow visuals belong to no cell in view, so each is tested by its own sphere. They are
    // listed without a look at queued, and the mark they get stops a second listing from a cell.
    for (CVisual* visual : m_overflow)
        if (visual->visible &&
            camera.SphereInFrustum(visual->position, visual->radius * visual->radius) != FRUSTUM_OUTSIDE)
            ListVisual(*visual);
    // The cell lies wholly in view, so its visuals are listed without a test of their own.
    for (TVisCell* cell : m_fully)
        for (CVisual* visual : cell->visuals)
            if (visual->visible && !visual->queued)
                ListVisual(*visual);
    // A visual here may lie in the hidden part of its cell and needs its own sphere test. Running
    // after the fully visible cells spares that test for visuals already queued.
    for (TVisCell* cell : m_partly)
        for (CVisual* visual : cell->visuals)
            if (visual->visible && !visual->queued &&
                camera.SphereInFrustum(visual->position, visual->radius * visual->radius) != FRUSTUM_OUTSIDE)
                ListVisual(*visual);
}

void TVisGrid::DrawDebugMap()
{
    CDebugDrawMgr* debug = g_pDebugDrawMgr;
    if (!debug)
        return;
    // The map stands where the cursor picks its cells.
    const CDebugDrawMgr::CAnchored anchored(*debug);
    // Edges of the map in pixels: 16 columns end at 20 + 10 * 16 = 180.
    const int32_t right = kMapOrigin + kMapCell * m_columns;
    const int32_t bottom = kMapOrigin + kMapCell * m_rows;
    // Every fourth line bounds one terrain tile of four cells.
    for (int32_t r = 0; r <= m_rows; ++r)
    {
        const int32_t y = kMapOrigin + kMapCell * r;
        debug->AddDebugLine2D(kMapOrigin, y, right, y, r % 4 == 0 ? kBlue : kWhite);
    }
    for (int32_t c = 0; c <= m_columns; ++c)
    {
        const int32_t x = kMapOrigin + kMapCell * c;
        debug->AddDebugLine2D(x, kMapOrigin, x, bottom, c % 4 == 0 ? kBlue : kWhite);
    }
    // Row 0 is filled at the map's origin, and higher rows follow with growing screen y.
    const auto fillCell = [debug](const TVisCell& cell, uint32_t colour)
    {
        const int32_t x = kMapOrigin + kMapCell * cell.column;
        const int32_t y = kMapOrigin + kMapCell * cell.row;
        debug->AddDebugRect2D(x, y, x + kMapCell, y + kMapCell, colour);
    };
    for (const TVisCell* cell : m_fully)
        fillCell(*cell, kWhite);
    for (const TVisCell* cell : m_partly)
        fillCell(*cell, kGrey);

    const CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
    // The right and bottom edges are excluded, so the divisions below always give a cell of the
    // grid.
    if (!cursor || cursor->X() < kMapOrigin || cursor->Y() < kMapOrigin || cursor->X() >= right ||
        cursor->Y() >= bottom)
        return;
    // A cursor at x = 57 gives (57 - 20) / 10 = column 3.
    const int32_t column = (cursor->X() - kMapOrigin) / kMapCell;
    const int32_t row = (cursor->Y() - kMapOrigin) / kMapCell;
    // The text starts 20 pixels below the map, whose bottom edge is at kMapCell * m_rows + 20.
    const int32_t y = kMapCell * m_rows + 40;
    debug->DebugText(10, y, kWhite, "Celda bajo cursor:");
    debug->DebugText(162, y, kRed, "( %d, %d )", column, row);
    debug->DebugText(10, y + 20, kWhite, "Terrain:");
    // Four cells make one terrain tile along each side, so cell column 13 lies in tile column 3.
    debug->DebugText(130, y + 20, kRed, "( %d, %d )", column / 4, row / 4);
}

void TVisGrid::DrawDebugCells()
{
    CDebugDrawMgr* debug = g_pDebugDrawMgr;
    if (!debug)
        return;
    // Corners are built from whole units, so x and y can differ slightly from the cell's boxMin
    // when the origin has a fraction; z is taken from the cell unchanged.
    const int64_t originX = TruncToInt32(m_originX);
    const int64_t originY = TruncToInt32(m_originY);
    const int64_t cellSize = TruncToInt32(m_cellSize);
    const auto boxOf = [&](const TVisCell& cell, uint32_t colour)
    {
        const TVec3 corner{static_cast<float>(originX + cell.column * cellSize),
                           static_cast<float>(originY + cell.row * cellSize), cell.boxMin.z};
        debug->AddDebugBox3D(corner, cell.boxSize, colour);
    };
    for (const TVisCell* cell : m_partly)
        boxOf(*cell, kGrey);
    for (const TVisCell* cell : m_fully)
        boxOf(*cell, kWhite);
}
