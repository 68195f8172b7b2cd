// The terrain attribute grid's lookups (`TCellFlagGrid`): 2048 x 2048 flag bytes, row-major, one
// a map cell, with the cell's width and height and the grid's origin in world units. A position
// maps to its cell by whole cells from the origin, truncated toward zero; every cell off the grid
// reads the outside byte (0x40 from construction, so the impassable bit reads as set off the
// map). A grid without a positive cell size and a position that is not a number read the
// outside byte too, and the conversions to whole numbers saturate instead of overflowing. The
// attribute map builds, loads and saves the bytes; the lookups never change them.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

struct TCellFlagGrid
{
    static constexpr int32_t kSize = 2048;
    static constexpr uint8_t kDefaultOutside = 0x40;
    static constexpr uint8_t kImpassableBit = 0x40;

    std::vector<uint8_t> cells = std::vector<uint8_t>(size_t{kSize} * kSize, 0);
    float cellWidth = 0.0f, cellHeight = 0.0f;
    float originX = 0.0f, originY = 0.0f;
    uint8_t outside = kDefaultOutside;

    // The cell of a world position (whole cells from the origin, truncated toward zero, held
    // within the 32-bit range); -1 on an axis without a positive cell size or whose coordinate
    // is not a number, so the point is off every cell.
    TPointI WorldToCell(float x, float y) const;
    // The byte of a cell, the outside byte off the grid.
    uint8_t GetCellByte(const TPointI& cell) const;
    // The byte under a world position (inline: the map's hottest question).
    uint8_t GetByteAt(float x, float y) const;
    // Bit 6 (the impassable bit) of the byte under a world position: 0 or 1.
    int TestBit6(float x, float y) const;
};

// A float truncated toward zero, or 0x80000000 for one out of the 32-bit range or not a number,
// as the x86 processor's own truncation answers.
inline uint32_t TruncatedOrOutOfRange(float value)
{
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<uint32_t>(_mm_cvttss_si32(_mm_set_ss(value)));
#else
    return value >= -2147483648.0f && value < 2147483648.0f ? static_cast<uint32_t>(static_cast<int32_t>(value))
                                                            : 0x80000000u;
#endif
}

inline uint8_t TCellFlagGrid::GetByteAt(float x, float y) const
{
    // Every position whose quotients lie within (-1, 2048) on positive cell sizes truncates to a
    // cell of the grid; every other one (off the grid, no cell size, not a number) reads the
    // outside byte, as GetCellByte of WorldToCell does. The truncation answers
    // 0x80000000 for a quotient out of the 32-bit range or not a number, so a quotient lies
    // within (-1, 2048) exactly when its truncation, taken unsigned, is below 2048: one compare
    // an axis, and the byte read is the cell's or the outside byte itself.
    const float cx = (x - originX) / cellWidth, cy = (y - originY) / cellHeight;
    const uint32_t ix = TruncatedOrOutOfRange(cx);
    const uint32_t iy = TruncatedOrOutOfRange(cy);
    const size_t index = size_t{iy} * kSize + ix;
    const uint8_t* data = cells.data();
    const bool in = (cellWidth > 0.0f) & (cellHeight > 0.0f) & (ix < static_cast<uint32_t>(kSize)) &
                    (iy < static_cast<uint32_t>(kSize)) & (index < cells.size());
    return *(in ? data + index : &outside);
}

// A whole-number point of a world position, each coordinate truncated toward zero and held
// within the 32-bit range (0 for a value that is not a number).
TPointI MakeIntPoint(float x, float y);
// Each coordinate multiplied by `factor` and truncated toward zero, held as MakeIntPoint holds it.
TPointI ScaleIntPoint(const TPointI& point, float factor);
