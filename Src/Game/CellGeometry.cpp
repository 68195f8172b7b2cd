#include "Game/CellGeometry.h"

#include <cmath>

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

#if !defined(__x86_64__)
void CCellGeometry::ScalarCell(float x, float y, int32_t& column, int32_t& row) const
{
    column = TruncateToIndex(CellProduct(x, m_minX));
    row = TruncateToIndex(CellProduct(y, m_minY));
}
#endif

void CCellGeometry::ClampToGrid(float x, float y, int32_t& column, int32_t& row) const
{
    column = ClampAxis(x, m_minX, m_maxX, column, m_columns);
    row = ClampAxis(y, m_minY, m_maxY, row, m_rows);
}
