// Height files for the games and maps the tests load: the 64 tiles of the default map written
// under the working folder, each tile flat at a height of its own.
#pragma once

#include "Game/Logistics/TerrainTile.h"

#include <functional>
#include <memory>

namespace TestSupport
{
// Writes the default map's tiles, each flat at the height `heightOf` gives it, all but tile
// (skipColumn, skipRow); false when a file cannot be written.
inline bool WriteTerrainFiles(const std::function<float(int32_t column, int32_t row)>& heightOf,
                              int32_t skipColumn = -1, int32_t skipRow = -1)
{
    auto tile = std::make_unique<CTerrainTile>();
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 8; ++column)
        {
            tile->SetPlace(column, row);
            tile->Fill(heightOf(column, row));
            if (!(column == skipColumn && row == skipRow) && tile->Write())
                return false;
        }
    return true;
}

// The tiles flat at `metres`, except tile (raisedColumn, raisedRow) (if any) at `raised` metres.
inline bool WriteFlatTerrain(float metres = 0.0f, int32_t raisedColumn = -1, int32_t raisedRow = -1,
                             float raised = 0.0f)
{
    return WriteTerrainFiles([=](int32_t column, int32_t row)
                             { return column == raisedColumn && row == raisedRow ? raised : metres; });
}
} // namespace TestSupport
