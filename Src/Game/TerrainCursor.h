// The terrain shape the mouse cursor shows over the map: one of the cursor set's TRRN_ shapes,
// chosen from the terrain attribute byte of the cell under the mouse (impassable, city, river,
// forest, deep forest, hill and their pairs), shown under the cursor's own shape. Off the map, or
// with no ground under the mouse, the cursor shows the impassable shape.
#pragma once

#include <cstdint>

// No terrain shape: the cursor shows only its own.
inline constexpr int32_t kNoTerrainCursor = -1;

// The shape of a cell's attribute byte, the first of these that holds: bit 0x40 impassable
// (TRRN_NOTRANS_RIVER), 0x20 city, 0x10 river, 0x08 with 0x02 deep forest on a hill, 0x04 with
// 0x02 forest on a hill, 0x08 deep forest, 0x04 forest, 0x02 hill; kNoTerrainCursor for plain
// ground.
int32_t TerrainCursorShape(uint8_t cellFlags);
// The shape over a ground point: TerrainCursorShape of its cell's byte when a ground point was
// found inside the map, else TRRN_NOTRANS.
int32_t TerrainCursorShapeAt(bool groundFound, bool insideMap, uint8_t cellFlags);
