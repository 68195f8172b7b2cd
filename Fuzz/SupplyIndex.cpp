// Fuzzes the supply index file Supply.DAT: any bytes read as the file for a grid of 5 x 4 cells
// over a ring of four roads. A refused file leaves the index the grid built untouched; an
// accepted one names only the roads' edges, and restamping and the accessibility query run on it.
#include "BytesAsDataFile.h"
#include "SupplyNet.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRoadNetwork roads;
    CSupplyGrid grid;
    MakeSupplyFuzzWorld(roads, grid);
    grid.BuildIndex(roads);
    const std::vector<uint8_t> built = grid.IndexFileBytes(roads.RoadKey());
    bool read = false;
    ReadBytesAsDataFile(data, size, [&](TDataFile& file) { read = grid.ReadIndex(file, roads); });
    if (!read && grid.IndexFileBytes(roads.RoadKey()) != built)
        __builtin_trap();
    CheckSupplyIndexEdges(grid, roads);
    RestampSupplyFuzzWorld(grid, roads);
    return 0;
}
