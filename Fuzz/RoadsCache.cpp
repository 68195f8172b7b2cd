// Fuzzes the road polylines' cache: any bytes read as the cache of a small fixed network. A
// refused cache leaves every polyline empty; a read one gives walks along the roads that end.
#include "Base/LittleEndian.h"
#include "BytesAsDataFile.h"
#include "Game/Logistics/RoadNetwork.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Three nodes in a row and a fourth off the middle: a junction, a bend and two ends.
std::vector<uint8_t> FixedRoads()
{
    std::string out;
    AppendU32LE(out, 7);
    AppendU32LE(out, 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        std::string record(84, '\0');
        const float x = 1000.0f * static_cast<float>(i);
        uint32_t bits = 0;
        std::memcpy(&bits, &x, 4);
        WriteU32LE(reinterpret_cast<uint8_t*>(&record[0]), bits);
        record.replace(44, 7, "UNKNOWN");
        out += record;
    }
    AppendU32LE(out, 4);
    for (const uint32_t index : {0u, 1u, 1u, 2u, 2u, 3u, 3u, 1u})
        AppendU32LE(out, index);
    return {out.begin(), out.end()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRoadNetwork network;
    std::vector<uint8_t> roads = FixedRoads();
    ReadBytesAsDataFile(roads.data(), roads.size(), [&](TDataFile& file) { network.LoadFrom(file, nullptr); });
    int32_t result = 1;
    ReadBytesAsDataFile(data, size, [&](TDataFile& file) { result = network.ReadRoadGraphCache(file); });
    for (const auto& edge : network.Edges())
    {
        if (result != 0 && !edge->points.empty())
            __builtin_trap();
        if (edge->points.empty())
            continue;
        network.CollectRoadStretch({edge.get(), 0}, 5000.0f, 0);
        network.CollectRoadStretch({edge.get(), static_cast<int32_t>(edge->points.size()) - 1}, 5000.0f, 1);
    }
    return 0;
}
