/*
 * Selects cells of the terrain attribute grid, changes and queries their flag bytes, and loads and
 * saves them. The fill methods and WalkSegment each clear the shared cellList and leave their
 * cells in it; ApplyToList then sets or clears a mask on that selection and marks the map
 * modified. WalkSegment also records its path in m_walk, which IsSegmentFree and OutPoint read, so
 * asking IsSegmentFree replaces a selection not yet applied. Loading fills the grid and fixes its
 * cell size and origin, which the geometric methods depend on. Saving writes the grid back unless
 * a file the map does not own is already there.
 */
#include "Game/Logistics/TerrainAttr.h"

#include "Base/DataFile.h"
#include "Base/Log.h"
#include "Game/Logistics/TerrainMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace
{
constexpr int32_t kSize = TCellFlagGrid::kSize;

// The cells FindFreePlacement tries, nearest rings first.
constexpr TPointI kPlacementOffsets[45] = {
    {0, 0},  {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1},   {1, -1},  {-1, -1}, {-1, 1}, {0, 2},   {2, 0},   {0, -2},
    {-2, 0}, {1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1},  {-1, 2}, {2, 2},   {2, -2},  {-2, -2},
    {-2, 2}, {0, 3}, {3, 0}, {0, -3}, {-3, 0}, {1, 3},   {3, 1},   {3, -1},  {1, -3}, {-1, -3}, {-3, -1}, {-3, 1},
    {-1, 3}, {2, 3}, {3, 2}, {3, -2}, {2, -3}, {-2, -3}, {-3, -2}, {-3, 2},  {-2, 3}};

// Sub-squares per cell side in the river fill, and how many of a cell's must be covered.
constexpr int32_t kRiverSubdivisions = 11;
// 49 of the 121 sub-squares are about 40 % of the cell; a cell with 48 is left out.
constexpr int32_t kRiverMinCovered = 49;
// The share of a cell the polygon and circle fills give away at the cell's edges.
constexpr float kFillInset = 0.05f;

// Takes 64-bit values so that callers can test a row or column before narrowing it or forming an
// index.
bool OnGrid(int64_t column, int64_t row)
{
    return column >= 0 && column < kSize && row >= 0 && row < kSize;
}

// The whole cell below a cell coordinate, held just outside the grid on either side so that a
// far point lands one cell off the grid instead of overflowing.
int64_t FloorCell(double cell)
{
    // The clamp comes before the cast because converting a double outside the integer's range is
    // undefined. 12.9 gives 12, -7.3 gives -1 and 5000.2 gives 2048. The argument must be a
    // number, as a NaN passes through the clamp.
    return static_cast<int64_t>(std::clamp(std::floor(cell), -1.0, static_cast<double>(kSize)));
}

// The polygon with its points counter-clockwise, as the overlap test expects.
TPolygonF CounterClockwise(const TPolygonF& polygon)
{
    // Sums twice the signed area, which is negative for clockwise points: (0,0), (0,1), (1,1)
    // gives -1 and is reversed. Doubles keep the products of large coordinates precise. An empty
    // polygon skips the loop, so the remainder by n is never taken with n = 0.
    double area = 0.0;
    const size_t n = polygon.points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const TVec2& a = polygon.points[i];
        const TVec2& b = polygon.points[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    TPolygonF result = polygon;
    if (area < 0.0)
        std::reverse(result.points.begin(), result.points.end());
    return result;
}

bool Finite(const TVec2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

// Keeps only the latest text in m_notice; the log gets each one.
void CTerrainAttrMap::Notice(std::string text)
{
    m_notice = std::move(text);
    std::fprintf(LogFile() ? LogFile() : stderr, "%s\n", m_notice.c_str());
}

// Saving has to come first, while modified still tells of unsaved edits. The grid's bytes stay;
// only the selection and the walk are emptied.
void CTerrainAttrMap::Release()
{
    if (modified)
        SaveTerrainAttributes(*this);
    cellList = {};
    m_walk = {};
}

// With mask 0x40, setting turns 0x10 into 0x50 and clearing turns it back, so other flags survive.
// The list itself is kept, and the same selection can be applied again with another mask.
void CTerrainAttrMap::ApplyToList(uint8_t mask, bool set)
{
    for (const int32_t index : cellList)
    {
        if (index < 0 || static_cast<size_t>(index) >= grid.cells.size())
            continue;
        uint8_t& cell = grid.cells[static_cast<size_t>(index)];
        cell = set ? static_cast<uint8_t>(cell | mask) : static_cast<uint8_t>(cell & ~mask);
    }
    listDirty = 0;
    modified = 1;
}

// Does no range check, so it also gives the centre of a cell off the grid, as FindFreePlacement
// may ask. With cells 100 wide and the origin at -1000, column 3 has its centre at 300 - 1000 + 50
// = -650.
TVec2 CTerrainAttrMap::CellCentre(int32_t column, int32_t row) const
{
    return {static_cast<float>(column) * grid.cellWidth + grid.originX + grid.cellWidth / 2.0f,
            static_cast<float>(row) * grid.cellHeight + grid.originY + grid.cellHeight / 2.0f};
}

// Records a cell off the grid in m_walk but not in cellList, and returns false to end the walk.
// m_walk can therefore be one entry longer than cellList; up to there the entries correspond.
bool CTerrainAttrMap::AddWalkedCell(int64_t column, int64_t row)
{
    m_walk.push_back({static_cast<int32_t>(column), static_cast<int32_t>(row)});
    if (!OnGrid(column, row))
        return false;
    cellList.push_back(static_cast<int32_t>(row * kSize + column));
    return true;
}

void CTerrainAttrMap::WalkSegment(const TVec2& start, const TVec2& end)
{
    m_walk.clear();
    cellList.clear();
    const double dx = static_cast<double>(end.x) - start.x, dy = static_cast<double>(end.y) - start.y;
    // Such a segment leaves both lists empty, so IsSegmentFree finds nothing in the way and
    // reports it free.
    if (std::fabs(dx) < kMathEpsilon && std::fabs(dy) < kMathEpsilon)
        return;
    // A grid without a cell size has no cell on it: the walk is one cell off the grid.
    if (!(grid.cellWidth > 0.0f) || !(grid.cellHeight > 0.0f))
    {
        // The single entry matters: with an empty walk IsSegmentFree would report the segment free
        // without testing a byte.
        AddWalkedCell(-1, -1);
        return;
    }
    // Walked in cell units with the major axis as "rows": one row at a time, each row's run from
    // the column the segment entered by to the column it leaves by, so neighbours share an edge.
    const bool yMajor = std::fabs(dx) <= std::fabs(dy);
    double u0 = (static_cast<double>(start.x) - grid.originX) / grid.cellWidth;
    double v0 = (static_cast<double>(start.y) - grid.originY) / grid.cellHeight;
    double u1 = (static_cast<double>(end.x) - grid.originX) / grid.cellWidth;
    double v1 = (static_cast<double>(end.y) - grid.originY) / grid.cellHeight;
    // Swapping the axes lets one loop serve both cases; the arguments are swapped back when
    // AddWalkedCell is called.
    if (!yMajor)
    {
        std::swap(u0, v0);
        std::swap(u1, v1);
    }
    // In cell units, a segment from (0.5, 0.5) to (2.5, 3.5) leaves row 0 at column 0, row 1 at 1
    // and row 2 at 2. The walk is (0,0), (0,1), (1,1), (1,2), (2,2), (2,3), written as column and
    // row.
    const int64_t r0 = FloorCell(v0), r1 = FloorCell(v1), c0 = FloorCell(u0), c1 = FloorCell(u1);
    const int64_t rowStep = r1 >= r0 ? 1 : -1, colStep = c1 >= c0 ? 1 : -1;
    int64_t column = c0;
    for (int64_t row = r0;; row += rowStep)
    {
        int64_t exitColumn = c1;
        if (row != r1)
        {
            // Upwards a row is left by its far edge, row + 1, downwards by its near edge, row. The
            // division is defined because row differs from r1 only when v0 and v1 lie in different
            // rows.
            const double edge = rowStep > 0 ? static_cast<double>(row + 1) : static_cast<double>(row);
            const double t = (edge - v0) / (v1 - v0);
            exitColumn = FloorCell(u0 + t * (u1 - u0));
            // Rounding never takes the run backwards or beyond the end's column.
            if ((exitColumn - column) * colStep < 0)
                exitColumn = column;
            if ((exitColumn - c1) * colStep > 0)
                exitColumn = c1;
        }
        for (int64_t c = column;; c += colStep)
        {
            // The walk stops at the first cell off the grid, which stays as the last entry of
            // m_walk. A segment that starts off the grid thus has that one cell and never reaches
            // the map.
            if (!(yMajor ? AddWalkedCell(c, row) : AddWalkedCell(row, c)))
                return;
            if (c == exitColumn)
                break;
        }
        // The next row begins in the column this one was left by; that gives the two rows a common
        // edge.
        column = exitColumn;
        if (row == r1)
            break;
    }
}

// Finds where the segment enters walked cell k and steps back from there towards the start. m_walk
// must still hold the walk of this same segment. The major delta is not zero, because a segment
// too short on both axes has no walked cells to ask about.
TVec2 CTerrainAttrMap::OutPoint(const TVec2& start, const TVec2& end, size_t k) const
{
    const double dx = static_cast<double>(end.x) - start.x, dy = static_cast<double>(end.y) - start.y;
    const bool yMajor = std::fabs(dx) <= std::fabs(dy);
    // Major axis first: the cell edge facing the start across it.
    const double majorStart = yMajor ? start.y : start.x, majorDelta = yMajor ? dy : dx;
    const double minorStart = yMajor ? start.x : start.y, minorDelta = yMajor ? dx : dy;
    const double majorOrigin = yMajor ? grid.originY : grid.originX;
    const double minorOrigin = yMajor ? grid.originX : grid.originY;
    const double majorCell = yMajor ? grid.cellHeight : grid.cellWidth;
    const double minorCell = yMajor ? grid.cellWidth : grid.cellHeight;
    const int64_t majorIndex = yMajor ? m_walk[k].y : m_walk[k].x;
    const int64_t minorIndex = yMajor ? m_walk[k].x : m_walk[k].y;
    const double majorEdge =
        majorOrigin + majorCell * static_cast<double>(majorDelta > 0.0 ? majorIndex : majorIndex + 1);
    double t = (majorEdge - majorStart) / majorDelta;
    const double minorAtEdge = minorStart + t * minorDelta;
    // If the segment crosses the major edge in another column, it came into the cell sideways. For
    // cell (1,1) of a segment from (0.5, 0.5) to (2.5, 3.5), row edge 1 is crossed at column 0.83,
    // so the column edge at 1 counts and t is 0.5 / 2 = 0.25.
    if (static_cast<int64_t>(std::floor((minorAtEdge - minorOrigin) / minorCell)) != minorIndex && minorDelta != 0.0)
    {
        // Entered from the side within its row: the edge facing the start across the minor axis.
        const double minorEdge =
            minorOrigin + minorCell * static_cast<double>(minorDelta > 0.0 ? minorIndex : minorIndex + 1);
        t = (minorEdge - minorStart) / minorDelta;
    }
    // Back along the segment until the major coordinate has moved 5 units, never behind the start.
    t = std::clamp(t - kOutPointPullBack / std::fabs(majorDelta), 0.0, 1.0);
    // With a start at y = 0, a major delta of 200 and the cell's edge at 100, t goes from 0.5 to
    // 0.475 and the point lies at y = 95.
    return {static_cast<float>(start.x + t * dx), static_cast<float>(start.y + t * dy)};
}

// Tests the walked cells in order from the start and stops at the first with a bit of the mask.
// With skipFirst the cell under the start is not tested, so a start on blocked ground does not
// fail by itself.
bool CTerrainAttrMap::IsSegmentFree(const TVec2& start, const TVec2& end, uint8_t mask, bool skipFirst, TVec2* out)
{
    // Refused before WalkSegment, since FloorCell cannot take a NaN. The lists are cleared so that
    // no older walk remains, and out is not written.
    if (!Finite(start) || !Finite(end))
    {
        m_walk.clear();
        cellList.clear();
        return false;
    }
    WalkSegment(start, end);
    for (size_t k = skipFirst ? 1 : 0; k < m_walk.size(); ++k)
    {
        if ((grid.GetCellByte(m_walk[k]) & mask) == 0)
            continue;
        // When the start's own cell is blocked there is no free point before it, and out keeps the
        // caller's value.
        if (out && k > 0)
            *out = OutPoint(start, end, k);
        return false;
    }
    if (out)
        *out = end;
    return true;
}

// The first free cell in the order of the offset table wins, without comparing distances, and the
// cell under the position comes first. When all 45 are blocked, the loop runs out and the centre
// of the last one tried, offset (-2, 3), is returned.
TVec2 CTerrainAttrMap::FindFreePlacement(const TVec2& position) const
{
    const TPointI cell = grid.WorldToCell(position.x, position.y);
    TPointI tested = cell;
    for (const TPointI& offset : kPlacementOffsets)
    {
        // Saturating sums: a cell index at the edge of the 32-bit range stays off the grid.
        tested = {static_cast<int32_t>(std::clamp<int64_t>(int64_t{cell.x} + offset.x, INT32_MIN, INT32_MAX)),
                  static_cast<int32_t>(std::clamp<int64_t>(int64_t{cell.y} + offset.y, INT32_MIN, INT32_MAX))};
        if ((grid.GetCellByte(tested) & FL_NOTRANS) == 0)
            break;
    }
    return CellCentre(tested.x, tested.y);
}

// Searches square rings of cells around the position, from the nearest outwards. The first ring
// with a free cell decides; distance only chooses within that ring. The cell under the position is
// not tested, as the rings start at 1 or further out. On false, out is unchanged.
bool CTerrainAttrMap::FindNearestFreeCell(const TVec2& position, uint8_t mask, TVec2& out) const
{
    if (!Finite(position))
        return false;
    const TPointI cell = grid.WorldToCell(position.x, position.y);
    const int64_t c = cell.x, r = cell.y, last = kSize - 1;
    // Beyond the map nothing is free ground, so the rings start at the first that reaches the
    // grid and end with the one that covers all of it; each ring visits only its cells on the grid.
    const int64_t firstRing = std::max({int64_t{1}, -c, -r, c - last, r - last});
    // From a corner cell such as (0, 0) this is 2047, the ring that reaches the opposite corner.
    const int64_t lastRing = std::max({c, r, last - c, last - r, int64_t{1}});
    for (int64_t k = firstRing; k <= lastRing; ++k)
    {
        bool found = false;
        float bestDistance = 0.0f;
        auto test = [&](int64_t column, int64_t row)
        {
            // For a given i only some of the four tested cells may lie on the grid, so the range
            // is checked before the byte is read.
            if (!OnGrid(column, row) || (grid.cells[static_cast<size_t>(row * kSize + column)] & mask) != 0)
                return;
            const TVec2 centre = CellCentre(static_cast<int32_t>(column), static_cast<int32_t>(row));
            const float dx = centre.x - position.x, dy = centre.y - position.y;
            const float distance = dx * dx + dy * dy;
            // The strict comparison keeps the first of equally near cells, which makes the result
            // depend on the order of the four calls below.
            if (!found || distance < bestDistance)
            {
                found = true;
                bestDistance = distance;
                out = centre;
            }
        };
        // The border's cells in their fixed order of i, visiting only the i where the ring's rows
        // cross the grid's columns or its columns cross the grid's rows (two ranges, ascending).
        int64_t lo[2] = {std::max(int64_t{0}, k - c), std::max(int64_t{0}, k - r)};
        int64_t hi[2] = {std::min(2 * k, k - c + last), std::min(2 * k, k - r + last)};
        // The ranges are put in ascending order and the second is cut where the first ends, so no
        // i is visited twice. With c = 1, r = 0 and k = 3 they are 2..6 and 3..6; the second
        // becomes 7..6 and does not run.
        if (lo[1] < lo[0])
        {
            std::swap(lo[0], lo[1]);
            std::swap(hi[0], hi[1]);
        }
        lo[1] = std::max(lo[1], hi[0] + 1);
        for (int32_t range = 0; range < 2; ++range)
            for (int64_t i = lo[range]; i <= hi[range]; ++i)
            {
                test(c - k + i, r - k);
                test(c - k + i, r + k);
                test(c - k, r - k + i);
                test(c + k, r - k + i);
            }
        if (found)
            return true;
    }
    return false;
}

std::string CTerrainAttrMap::CellText(const TVec2& position) const
{
    const TPointI cell = grid.WorldToCell(position.x, position.y);
    char where[64];
    std::snprintf(where, sizeof where, "( %d, %d )", cell.x, cell.y);
    char text[kCellTextSize];
    // The index is worked out in 64 bits, as the cell may lie far off the grid. Column 5, row 3
    // prints 6149.
    int length = std::snprintf(text, sizeof text, "Terrain cell: %s\r\nIndex:%d\r\nFlags:\r\n", where,
                               static_cast<int32_t>(static_cast<int64_t>(cell.y) * kSize + cell.x));
    const uint8_t byte = grid.GetCellByte(cell);
    // snprintf returns the length the whole text would need, so length can exceed the buffer. The
    // loop condition stops it then, before the remaining size would wrap around.
    for (int32_t bit = 0; bit < kTerrainClassCount && length >= 0 && static_cast<size_t>(length) < sizeof text; ++bit)
        if ((byte & (1u << bit)) != 0)
            length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "\t%s\r\n",
                                    g_TerrainClassNames.Name(bit));
    return text;
}

// Gives the first and last cell touched by a rectangle, cut to the grid; x0 and y0 must be the
// lower ends. A rectangle left of the grid gives columns 0 to -1 and one right of it 2048 to 2047,
// so the final comparison reports a miss.
bool CTerrainAttrMap::CellBounds(float x0, float y0, float x1, float y1, TPointI& first, TPointI& last) const
{
    if (!(grid.cellWidth > 0.0f) || !(grid.cellHeight > 0.0f) || !std::isfinite(x0) || !std::isfinite(y0) ||
        !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    const int64_t c0 = std::max<int64_t>(0, FloorCell((x0 - grid.originX) / grid.cellWidth));
    const int64_t r0 = std::max<int64_t>(0, FloorCell((y0 - grid.originY) / grid.cellHeight));
    const int64_t c1 = std::min<int64_t>(kSize - 1, FloorCell((x1 - grid.originX) / grid.cellWidth));
    const int64_t r1 = std::min<int64_t>(kSize - 1, FloorCell((y1 - grid.originY) / grid.cellHeight));
    first = {static_cast<int32_t>(c0), static_cast<int32_t>(r0)};
    last = {static_cast<int32_t>(c1), static_cast<int32_t>(r1)};
    return c0 <= c1 && r0 <= r1;
}

// Cells within these bounds are only candidates; the fills still test each one against the
// polygon.
bool CTerrainAttrMap::PolygonBounds(const TPolygonF& polygon, TPointI& first, TPointI& last) const
{
    if (polygon.points.empty())
        return false;
    float x0 = polygon.points[0].x, y0 = polygon.points[0].y, x1 = x0, y1 = y0;
    for (const TVec2& p : polygon.points)
    {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return CellBounds(x0, y0, x1, y1, first, last);
}

void CTerrainAttrMap::FillPolygon(const TPolygonF& polygon)
{
    cellList.clear();
    const TPolygonF shape = CounterClockwise(polygon);
    TPointI first, last;
    if (!PolygonBounds(shape, first, last))
        return;
    // A cell 100 wide is tested by its inner 90 units, so a polygon that only grazes its outer 5
    // does not take it. The truncation makes the inset whole units: a cell of 15 units has none.
    const float insetX = std::trunc(kFillInset * grid.cellWidth), insetY = std::trunc(kFillInset * grid.cellHeight);
    for (int32_t row = first.y; row <= last.y; ++row)
        for (int32_t column = first.x; column <= last.x; ++column)
        {
            const TRectF rect{static_cast<float>(column) * grid.cellWidth + grid.originX + insetX,
                              static_cast<float>(row) * grid.cellHeight + grid.originY + insetY,
                              grid.cellWidth - 2.0f * insetX, grid.cellHeight - 2.0f * insetY};
            if (RectOverlapsPolygon(rect, shape))
                cellList.push_back(row * kSize + column);
        }
}

// A cell is taken when one of eight points on its border lies within reach; its own centre is not
// tested. With a radius of 200 and cells 100 wide, the reach is 195.
void CTerrainAttrMap::FillCircle(const TVec2& centre, float radius)
{
    cellList.clear();
    if (!Finite(centre) || !std::isfinite(radius) || radius <= 0.0f)
        return;
    TPointI first, last;
    if (!CellBounds(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, first, last))
        return;
    const float reach = radius - kFillInset * grid.cellWidth;
    const float reachSq = reach * reach;
    // A negative reach has a positive square, so without this return a tiny circle could still
    // take cells.
    if (reach < 0.0f)
        return;
    for (int32_t row = first.y; row <= last.y; ++row)
        for (int32_t column = first.x; column <= last.x; ++column)
        {
            const float x = static_cast<float>(column) * grid.cellWidth + grid.originX;
            const float y = static_cast<float>(row) * grid.cellHeight + grid.originY;
            bool inside = false;
            // The four corners and the four edge midpoints.
            for (int32_t j = 0; j <= 2 && !inside; ++j)
                for (int32_t i = 0; i <= 2 && !inside; ++i)
                {
                    // i and j count half cells, so 1, 1 is the middle of the cell.
                    if (i == 1 && j == 1)
                        continue;
                    const float px = x + grid.cellWidth * 0.5f * static_cast<float>(i) - centre.x;
                    const float py = y + grid.cellHeight * 0.5f * static_cast<float>(j) - centre.y;
                    inside = px * px + py * py <= reachSq;
                }
            if (inside)
                cellList.push_back(row * kSize + column);
        }
}

// Coverage is gathered over all quads before a cell is judged, so neighbouring quads can fill a
// cell together. A sub-square both cover counts once: 30 and 25 with 10 in common make 45, which
// is too few.
void CTerrainAttrMap::FillRiver(const std::vector<TPolygonF>& quads)
{
    cellList.clear();
    // Covered sub-squares per touched cell, bit i x 11 + j; ordered by cell index.
    std::map<int32_t, std::vector<uint8_t>> covered;
    const float subWidth = grid.cellWidth / kRiverSubdivisions, subHeight = grid.cellHeight / kRiverSubdivisions;
    for (const TPolygonF& quad : quads)
    {
        const TPolygonF shape = CounterClockwise(quad);
        TPointI first, last;
        if (!PolygonBounds(shape, first, last))
            continue;
        for (int32_t row = first.y; row <= last.y; ++row)
            for (int32_t column = first.x; column <= last.x; ++column)
            {
                std::vector<uint8_t>& subs = covered[row * kSize + column];
                // Zeroes the flags on the cell's first visit; for a later quad the size is already
                // right and the earlier marks stay.
                subs.resize(kRiverSubdivisions * kRiverSubdivisions);
                const float cellX = static_cast<float>(column) * grid.cellWidth + grid.originX;
                const float cellY = static_cast<float>(row) * grid.cellHeight + grid.originY;
                for (int32_t j = 0; j < kRiverSubdivisions; ++j)
                    for (int32_t i = 0; i < kRiverSubdivisions; ++i)
                    {
                        uint8_t& sub = subs[static_cast<size_t>(j * kRiverSubdivisions + i)];
                        // Already covered by an earlier quad: testing again could wrongly reset
                        // the mark to 0.
                        if (sub)
                            continue;
                        const TRectF rect{cellX + subWidth * static_cast<float>(i),
                                          cellY + subHeight * static_cast<float>(j), subWidth, subHeight};
                        sub = RectOverlapsPolygon(rect, shape) ? 1 : 0;
                    }
            }
    }
    // The map is ordered by index, so cellList comes out ascending and without duplicates.
    for (const auto& [index, subs] : covered)
        if (std::count(subs.begin(), subs.end(), uint8_t{1}) >= kRiverMinCovered)
            cellList.push_back(index);
}

// Returns 0 even when no grid could be read; callers learn of that from map.rebuild. The cell size
// and origin are set in either case, so the grid can be built afterwards.
int32_t LoadTerrainAttributes(CTerrainAttrMap& map, const TRectF& mapRect, const TRectF* playingArea)
{
    const std::string path = JoinDataPath(kTerrainAttrFolder, kTerrainAttrFileName);
    bool loaded = false;
    TDataFile file;
    if (OpenDataFileInDir(file, kTerrainAttrFolder, kTerrainAttrFileName) != 0)
        map.Notice(path + " is missing: the terrain attributes are to be built");
    else
    {
        const uint64_t size = GetDataFileSize(file);
        std::vector<uint8_t> bytes;
        if (size != kTerrainAttrBytes)
            map.Notice(path + " holds " + std::to_string(size) +
                       " bytes instead of 4194304: it counts as missing and is kept as it is");
        else if (bytes.resize(kTerrainAttrBytes); ReadDataFile(file, kTerrainAttrBytes, bytes.data()) != 0)
            map.Notice(path + " could not be read whole: it counts as missing and is kept as it is");
        else
        {
            // The bytes are swapped in only after a complete read, so a failed one leaves the
            // grid's earlier contents alone.
            map.grid.cells.swap(bytes);
            loaded = true;
        }
        CloseDataFile(file);
    }
    if (!loaded)
    {
        // Marked modified so that Release tries to save the grid once built; SaveTerrainAttributes
        // still refuses if a file the map does not own exists.
        map.modified = 1;
        map.rebuild = 1;
    }
    map.grid.cellWidth = mapRect.w / static_cast<float>(kSize);
    map.grid.cellHeight = mapRect.h / static_cast<float>(kSize);
    map.grid.originX = mapRect.x;
    map.grid.originY = mapRect.y;
    // Comes last because it needs the cell size and origin set just above.
    MarkOutsidePlayingArea(map, playingArea);
    return 0;
}

// Judges a cell by its centre, the area's edges counting as inside, so a cell cut by the border
// may stay open. Flags are only added, and modified is not touched: marking alone does not cause a
// save.
void MarkOutsidePlayingArea(CTerrainAttrMap& map, const TRectF* playingArea)
{
    if (!playingArea)
        return;
    const float x0 = playingArea->x, y0 = playingArea->y;
    const float x1 = x0 + playingArea->w, y1 = y0 + playingArea->h;
    for (int32_t row = 0; row < kSize; ++row)
        for (int32_t column = 0; column < kSize; ++column)
        {
            const TVec2 c = map.CellCentre(column, row);
            if (!(c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1))
                map.grid.cells[static_cast<size_t>(row) * kSize + static_cast<size_t>(column)] |= FL_NOTRANS;
        }
}

int32_t SaveTerrainAttributes(CTerrainAttrMap& map)
{
    const std::string path = JoinDataPath(kTerrainAttrFolder, kTerrainAttrFileName);
    // A loose file counts even while the pack is open: the pack's copy is the one read, but the
    // loose one may be someone's work all the same.
    if (!map.OwnsFile() && (DataFileExists(kTerrainAttrFolder, kTerrainAttrFileName, true) ||
                            DataFileExists(kTerrainAttrFolder, kTerrainAttrFileName, false)))
    {
        // Declining to overwrite is not an error, hence 0. modified stays set, as the changes are
        // still unsaved.
        map.Notice(path + " exists already: it is not overwritten");
        return 0;
    }
    TDataFile file;
    int32_t result = OpenDataFileForWriteInDir(kTerrainAttrFolder, file, kTerrainAttrFileName);
    if (result == 0)
    {
        // The file is the map's from here on, even when the write fails, so a later save may retry.
        map.SetOwnsFile();
        // A grid of any other size is not written, because the loader takes only a file of exactly
        // kTerrainAttrBytes.
        result = map.grid.cells.size() == kTerrainAttrBytes
                     ? WriteDataFile(file, kTerrainAttrBytes, map.grid.cells.data())
                     : 1;
    }
    CloseDataFile(file);
    if (result != 0)
    {
        map.Notice(path + " could not be written");
        return 1;
    }
    // Cleared only after a successful write, so that a failed save is tried again by Release.
    map.modified = 0;
    return 0;
}

// The tiles are loaded first, and the map's rectangle then sizes the attribute cells. No playing
// area is given, so no cell is marked as outside. On 1, failed names the file to blame.
int32_t LoadMapWithAttributes(CTerrainMap& map, CTerrainAttrMap& attributes, std::string& failed)
{
    if (map.LoadTiles() != 0)
    {
        failed = map.FailedFile();
        return 1;
    }
    LoadTerrainAttributes(attributes, map.Rect(), nullptr);
    // The loader's return value says nothing about a missing or unreadable file; the rebuild flag
    // does, and here it counts as failure.
    if (attributes.rebuild)
    {
        failed = std::string(kTerrainAttrFolder) + kTerrainAttrFileName;
        return 1;
    }
    return 0;
}
