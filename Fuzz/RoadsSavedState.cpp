// Fuzzes the road network's saved state: any bytes as the saved game (its header, then the nodes'
// and the edges' state, then the edges' supplied flags), read into a chain of four road nodes. A state read takes only
// sides of 0 to 2 and supplied flags of 0 or 1; a refused one sets the stream's error.
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "ChainRoads.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CNodeRegistry registry;
    static const bool ready = []
    {
        InitNameTables();
        g_pNodeRegistry = &registry;
        return true;
    }();
    (void)ready;
    CRoadNetwork network;
    LoadChainRoads(network);
    CSaveStream in;
    if (!OpenSavedGameInput("roads-state", data, size, in))
        return 0;
    if (network.LoadState(in) != 0 || network.LoadSupplied(in) != 0)
    {
        if (!in.Failed())
            __builtin_trap();
        return 0;
    }
    for (const auto& node : network.Nodes())
        if (node->side < 0 || node->side > 2 || node->entity != nullptr)
            __builtin_trap();
    for (const auto& edge : network.Edges())
        if (edge->side < 0 || edge->side > 2 || edge->supplied > 1)
            __builtin_trap();
    return 0;
}
