// The supply index file DATA/WORLD/Supply.DAT as bytes: the road key it was built for, the cell
// size, the cells across and down, then per cell (row by row) a u32 entry count and 6-byte
// entries (u32 road edge number, u16 weight); little-endian, no padding. A reader checks the
// whole file (every count against the bytes present, every edge number) before it fills a single
// cell, so damage never allocates and a refused file leaves no trace; whether the head fits a
// grid is the grid's question.
#pragma once

#include "Game/Logistics/SupplyGrid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr const char* kSupplyIndexPath = "DATA/WORLD/Supply.DAT";
inline constexpr size_t kSupplyIndexHeadBytes = 16;
inline constexpr size_t kSupplyIndexEntryBytes = 6;

// The head of the file.
struct TSupplyIndexHead
{
    uint32_t key = 0;
    float cellSize = 0.0f;
    uint32_t across = 0;
    uint32_t down = 0;
};

// The file's bytes; `cells` holds across x down lists, row by row.
std::vector<uint8_t> EncodeSupplyIndex(uint32_t key, float cellSize, uint32_t across, uint32_t down,
                                       const std::vector<std::vector<TSupplyIndexEntry>>& cells);
// Reads the head into `head` and walks every cell without keeping it: false for a short head,
// cells or entries past the end, bytes left over after the last cell (a file this writer did not
// write) or an entry naming an edge at or past `edges`.
bool CheckSupplyIndex(const uint8_t* bytes, size_t size, uint32_t edges, TSupplyIndexHead& head);
// Fills `cells` (across x down lists, each replaced) from bytes CheckSupplyIndex accepted,
// reusing the lists' room.
void FillSupplyIndex(const uint8_t* bytes, std::vector<std::vector<TSupplyIndexEntry>>& cells);
