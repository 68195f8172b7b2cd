// Height files for the games the tests start: the 64 tiles of the default map written under the
// working folder, flat at one height or with one tile raised.
#pragma once

#include "Game/Logistics/TerrainTile.h"

#include <memory>

namespace TestSupport
{
// Writes the default map's tiles, flat at `metres`, except tile (raisedColumn, raisedRow) (if any)
// at `raised` metres; false when a file cannot be written.
inline bool WriteFlatTerrain(float metres = 0.0f, int32_t raisedColumn = -1, int32_t raisedRow = -1,
                             float raised = 0.0f)
{
    auto tile = std::make_unique<CTerrainTile>();
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 8; ++column)
        {
            tile->SetPlace(column, row);
            tile->Fill(column == raisedColumn && row == raisedRow ? raised : metres);
            if (tile->Write())
                return false;
        }
    return true;
}
} // namespace TestSupport
