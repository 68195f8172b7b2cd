// Fuzzes the roads file: any bytes read as a battle's roads file. A refused file leaves no node
// or edge; a kept one has every edge's ends among its nodes, and its links and connections walk
// the graph without running away.
#include "BytesAsDataFile.h"
#include "Game/Logistics/RoadNetwork.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRoadNetwork network;
    const TRectF area{0.0f, 0.0f, 200000.0f, 200000.0f};
    int32_t result = 0;
    ReadBytesAsDataFile(data, size, [&](TDataFile& file) { result = network.LoadFrom(file, &area); });
    if (result != 0 && (!network.Nodes().empty() || !network.Edges().empty()))
        __builtin_trap();
    for (const auto& edge : network.Edges())
        if (edge->a->number >= static_cast<int32_t>(network.Nodes().size()) ||
            edge->b->number >= static_cast<int32_t>(network.Nodes().size()))
            __builtin_trap();
    network.BuildConnections();
    network.BuildCityEdgeLists();
    return 0;
}
