// Fuzzes the domination grid's saved section: any bytes as the saved game (its header, then the
// section) read into a grid of 4 x 3 cells. A section it accepts holds only sides and countries a
// cell can have, and the light update after it runs over them; a refused one leaves every cell
// of nobody with the stream's error set.
#include "Game/DominationGrid.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("domination", data, size, in))
        return 0;
    CDominationGrid grid;
    grid.Init(TRectF{0.0f, 0.0f, 10000.0f, 7500.0f}, nullptr);
    const int32_t result = grid.Load(in);
    if (grid.Columns() != 4 || grid.Rows() != 3 || !grid.justLoaded)
        __builtin_trap();
    for (int32_t column = 0; column < grid.Columns(); ++column)
        for (int32_t row = 0; row < grid.Rows(); ++row)
        {
            const TDominationCell& cell = *grid.Cell(column, row);
            if (cell.side < 0 || cell.side > 2 || cell.rawSide < 0 || cell.rawSide > 2 || cell.shownCountry < 0 ||
                cell.shownCountry > 8 || cell.alliedCountry < 0 || cell.alliedCountry > 8 || cell.axisCountry < 0 ||
                cell.axisCountry > 8)
                __builtin_trap();
            if (result != 0 && cell.side != 2)
                __builtin_trap();
        }
    if (result != 0 && !in.Failed())
        __builtin_trap();
    grid.AddOverlayTime(30.0f);
    grid.Rebuild({});
    std::vector<uint32_t> texels(16, 0u);
    grid.PaintColouring(DOMINATION_BY_COUNTRY, texels.data(), 4, 4);
    return 0;
}
