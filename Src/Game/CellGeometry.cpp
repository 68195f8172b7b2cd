#include "Game/CellGeometry.h"

#include <cmath>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace
{
// More cells per axis than any map holds (163,840 km); larger counts give no cells, so the
// product of columns and rows always fits.
constexpr int32_t kMaxCellsPerAxis = 32768;

// The products are taken in double precision: (coordinate - minimum) x 0.0002 is then exact
// enough that a coordinate 5000 k metres past the minimum stays just under k and lies in cell
// k - 1, and no coordinate under the far edge reaches the cell count.
double CellProduct(float coordinate, float minimum)
{
    return (static_cast<double>(coordinate) - static_cast<double>(minimum)) * CCellGeometry::kCellFactor;
}

#if !defined(__x86_64__)
// Truncation toward zero; a value no 32-bit integer holds (or not a number) gives the lowest
// integer, as the processor's own conversion does, so callers clamp it like any far position.
int32_t TruncateToIndex(double v)
{
    if (v > -2147483649.0 && v < 2147483648.0)
        return static_cast<int32_t>(v);
    return INT32_MIN;
}
#endif

int32_t CountCells(float minimum, float maximum)
{
    const double cells = std::ceil(CellProduct(maximum, minimum));
    if (!(cells > 0.0) || cells > kMaxCellsPerAxis)
        return 0;
    return static_cast<int32_t>(cells);
}

// The clamped index of one axis: the first cell below the minimum, the last at or past the
// maximum, else the computed index, kept inside the grid (a coordinate that is not a number
// computes no index).
int32_t ClampAxis(float v, float minimum, float maximum, int32_t computed, int32_t count)
{
    if (v < minimum)
        return 0;
    if (v >= maximum)
        return count - 1;
    return computed < 0 ? 0 : computed >= count ? count - 1 : computed;
}
} // namespace

void CCellGeometry::Init(const TRectF& rect)
{
    m_minX = rect.x;
    m_minY = rect.y;
    m_minXd = static_cast<double>(m_minX);
    m_minYd = static_cast<double>(m_minY);
    m_maxX = rect.x + rect.w;
    m_maxY = rect.y + rect.h;
    m_columns = CountCells(m_minX, m_maxX);
    m_rows = CountCells(m_minY, m_maxY);
    if (m_columns == 0 || m_rows == 0)
        m_columns = m_rows = 0;
}

void CCellGeometry::Clear()
{
    m_columns = m_rows = 0;
}

void CCellGeometry::ComputedCell(float x, float y, int32_t& column, int32_t& row) const
{
#if defined(__x86_64__)
    // Both axes at once: the same double-precision differences and products as the scalar
    // lines below, and the processor's truncation answers the lowest integer for what no 32-bit
    // integer holds, as TruncateToIndex does. Every unit's move and radius search asks for cells.
    const __m128d offsets = _mm_sub_pd(_mm_cvtps_pd(_mm_setr_ps(x, y, 0.0f, 0.0f)), _mm_setr_pd(m_minXd, m_minYd));
    const __m128i cells = _mm_cvttpd_epi32(_mm_mul_pd(offsets, _mm_set1_pd(static_cast<double>(kCellFactor))));
    column = _mm_cvtsi128_si32(cells);
    row = _mm_cvtsi128_si32(_mm_shuffle_epi32(cells, 1));
#else
    column = TruncateToIndex(CellProduct(x, m_minX));
    row = TruncateToIndex(CellProduct(y, m_minY));
#endif
}

bool CCellGeometry::GetCellOfPos(float x, float y, int32_t& column, int32_t& row) const
{
    ComputedCell(x, y, column, row);
    if (column >= 0 && column < m_columns && row >= 0 && row < m_rows)
        return true;
    column = ClampAxis(x, m_minX, m_maxX, column, m_columns);
    row = ClampAxis(y, m_minY, m_maxY, row, m_rows);
    return false;
}

TGridCellRange CCellGeometry::GetCellRange(float x, float y, float radius) const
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
