// Fuzzes a road route's saved section: any bytes as the saved game (its header, then the route),
// read for a chain of four road nodes with traced edges. A route read fits the network: its
// length and next target are computed from it without leaving the tables or the polylines.
#include "Base/LittleEndian.h"
#include "Base/NameTables.h"
#include "BytesAsDataFile.h"
#include "ChainRoads.h"
#include "Game/CellFlagGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Route.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A roads file of four nodes along x, 1000 apart, joined in a chain, each edge traced in three points.
CRoadNetwork& Chain()
{
    static CRoadNetwork network;
    static const bool made = []
    {
        InitNameTables();
        LoadChainRoads(network);
        return true;
    }();
    (void)made;
    return network;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRoadNetwork& network = Chain();
    static TCellFlagGrid cells;
    CSaveStream in;
    if (!OpenSavedGameInput("route", data, size, in))
        return 0;
    TRoute route;
    while (route.Load(in, &network) == 0)
    {
        if (route.edges.size() >= route.nodes.size() && !route.edges.empty())
            __builtin_trap();
        route.Length(network);
        route.NextTarget(network, cells);
    }
    return 0;
}
