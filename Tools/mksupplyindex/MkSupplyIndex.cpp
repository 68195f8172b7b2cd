// Writes the supply index of the demo map (DATA/WORLD/Supply.DAT under the generated-data folder,
// packed), so the game reads it at the start of a battle instead of building it: the map's
// rectangle from its terrain tiles and DATA/WORLD/Roads.DAT read through the road network as the
// game reads them, then the supply grid's own index build and file writer.
// Usage: mksupplyindex <generated-data folder>
#include "Base/NameTables.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/SupplyGrid.h"
#include "Game/Logistics/SupplyIndexFile.h"
#include "Game/Logistics/TerrainMap.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mksupplyindex <generated-data folder>\n");
        return 2;
    }
    std::error_code fault;
    std::filesystem::current_path(argv[1], fault);
    if (fault)
    {
        std::fprintf(stderr, "mksupplyindex: cannot enter %s: %s\n", argv[1], fault.message().c_str());
        return 1;
    }
    InitNameTables();
    CTerrainMap map;
    if (map.LoadTiles() != 0)
    {
        std::fprintf(stderr, "mksupplyindex: cannot read %s\n", map.FailedFile().c_str());
        return 1;
    }
    CRoadNetwork roads;
    if (roads.Load("Roads.DAT", nullptr) != 0 || roads.Edges().empty())
    {
        std::fprintf(stderr, "mksupplyindex: cannot read DATA/WORLD/Roads.DAT: %s\n", roads.LastError().c_str());
        return 1;
    }
    CSupplyGrid grid;
    grid.Setup(map.Rect(), nullptr);
    grid.BuildIndex(roads);
    if (grid.WriteIndexFile(roads.RoadKey()) != 0)
    {
        std::fprintf(stderr, "mksupplyindex: cannot write %s\n", kSupplyIndexPath);
        return 1;
    }
    return 0;
}
