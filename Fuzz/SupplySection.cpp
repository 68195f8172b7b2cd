// Fuzzes the supply grid's saved section: any bytes as the saved game (its header, then the
// section) read into a grid of 5 x 4 cells over a ring of four roads. A refused section sets the
// stream's error and leaves no word and no index; an accepted one names only the roads' edges,
// and restamping and the accessibility query run on it.
#include "Game/SaveStream.h"
#include "SavedGameInput.h"
#include "SupplyNet.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("supplysection", data, size, in))
        return 0;
    CRoadNetwork roads;
    CSupplyGrid grid;
    MakeSupplyFuzzWorld(roads, grid);
    const int32_t result = grid.Load(in, &roads);
    if (result != 0)
    {
        if (!in.Failed())
            __builtin_trap();
        for (int32_t row = 0; row < grid.CellsDown(); ++row)
            for (int32_t column = 0; column < grid.CellsAcross(); ++column)
                if (!grid.Index(column, row).empty() || grid.Word(0, column, row) != 0 ||
                    grid.Word(1, column, row) != 0)
                    __builtin_trap();
    }
    CheckSupplyIndexEdges(grid, roads);
    RestampSupplyFuzzWorld(grid, roads);
    return 0;
}
