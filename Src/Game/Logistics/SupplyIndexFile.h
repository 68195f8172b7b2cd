// The supply index file DATA/WORLD/Supply.DAT as bytes: the road key it was built for, the cell
// size, the cells across and down, then per cell (row by row) a u32 entry count and 6-byte
// entries (u32 road edge number, u16 weight); little-endian, no padding. Decoding checks every
// count against the bytes present before anything is sized from it, so damage never allocates
// more than the file could hold; whether the file fits a grid is the grid's question.
#pragma once

#include "Game/Logistics/SupplyGrid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr const char* kSupplyIndexPath = "DATA/WORLD/Supply.DAT";
inline constexpr size_t kSupplyIndexHeadBytes = 16;
inline constexpr size_t kSupplyIndexEntryBytes = 6;

struct TSupplyIndexFile
{
    uint32_t key = 0;
    float cellSize = 0.0f;
    uint32_t across = 0;
    uint32_t down = 0;
    // across x down cells, row by row.
    std::vector<std::vector<TSupplyIndexEntry>> cells;
};

// The file's bytes; `cells` holds across x down lists, row by row.
std::vector<uint8_t> EncodeSupplyIndex(uint32_t key, float cellSize, uint32_t across, uint32_t down,
                                       const std::vector<std::vector<TSupplyIndexEntry>>& cells);
// Reads the bytes whole; false for a short head, cells or entries past the end, or bytes left
// over after the last cell (a file this writer did not write). `out` is complete only on true.
bool DecodeSupplyIndex(const uint8_t* bytes, size_t size, TSupplyIndexFile& out);
