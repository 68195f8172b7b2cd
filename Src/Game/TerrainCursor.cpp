/*
 * Turns a cell's terrain bits into one cursor shape by testing them in a fixed order, so that the
 * first match wins.
 */
#include "Game/TerrainCursor.h"

#include "Graphics/Cursor.h"

int32_t TerrainCursorShape(uint8_t cellFlags)
{
    constexpr uint8_t kHill = 0x02, kForest = 0x04, kDeepForest = 0x08, kRiver = 0x10, kCity = 0x20, kImpassable = 0x40;
    if (cellFlags & kImpassable)
        return CURSOR_TRRN_NOTRANS_RIVER;
    if (cellFlags & kCity)
        return CURSOR_TRRN_CITY;
    if (cellFlags & kRiver)
        return CURSOR_TRRN_RIVER;
    // The hill pairs must come before the single bits, or 0x06 would end as plain forest; with
    // both forest bits, as in 0x0E, deep forest wins.
    const bool hill = (cellFlags & kHill) != 0;
    if ((cellFlags & kDeepForest) && hill)
        return CURSOR_TRRN_DEEPFOREST_HILL;
    if ((cellFlags & kForest) && hill)
        return CURSOR_TRRN_FOREST_HILL;
    if (cellFlags & kDeepForest)
        return CURSOR_TRRN_DEEPFOREST;
    if (cellFlags & kForest)
        return CURSOR_TRRN_FOREST;
    if (hill)
        return CURSOR_TEEN_HILL;
    return kNoTerrainCursor;
}

int32_t TerrainCursorShapeAt(bool groundFound, bool insideMap, uint8_t cellFlags)
{
    return groundFound && insideMap ? TerrainCursorShape(cellFlags) : CURSOR_TRRN_NOTRANS;
}
