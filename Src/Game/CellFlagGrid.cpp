#include "Game/CellFlagGrid.h"

#include <cmath>

namespace
{
// Where a position lands when it has no cell: off the grid on that axis.
constexpr int32_t kNoCell = -1;

// Whole cells from the origin along one axis, truncated toward zero (held within the 32-bit
// range); off the grid when the axis has no positive cell size or the quotient is not a number.
int32_t AxisCell(float position, float origin, float cellSize)
{
    if (!(cellSize > 0.0f))
        return kNoCell;
    const float cells = (position - origin) / cellSize;
    return std::isnan(cells) ? kNoCell : TruncToInt32(cells);
}
} // namespace

TPointI TCellFlagGrid::WorldToCell(float x, float y) const
{
    return {AxisCell(x, originX, cellWidth), AxisCell(y, originY, cellHeight)};
}

uint8_t TCellFlagGrid::GetCellByte(const TPointI& cell) const
{
    // One unsigned comparison per axis also turns every negative index away.
    if (static_cast<uint32_t>(cell.x) >= static_cast<uint32_t>(kSize) ||
        static_cast<uint32_t>(cell.y) >= static_cast<uint32_t>(kSize))
        return outside;
    const size_t index = static_cast<size_t>(cell.y) * kSize + static_cast<size_t>(cell.x);
    // An owner that left the array short (a cut-off file) still never has it read past its end.
    return index < cells.size() ? cells[index] : outside;
}

int TCellFlagGrid::TestBit6(float x, float y) const
{
    return (GetByteAt(x, y) & kImpassableBit) != 0 ? 1 : 0;
}

TPointI MakeIntPoint(float x, float y)
{
    return {TruncToInt32(x), TruncToInt32(y)};
}

TPointI ScaleIntPoint(const TPointI& point, float factor)
{
    return MakeIntPoint(static_cast<float>(point.x) * factor, static_cast<float>(point.y) * factor);
}
