// The roads file's layout as the map generator, the tests, benchmarks and fuzzers write it:
// u32 stamp, u32 node count, 84-byte node records (position, 32-byte name and kind name,
// NUL-padded and cut to 31 characters, a kept u32, the country index), u32 edge count, 8-byte
// edge records (two node indices). The game reads it with CRoadNetwork::Load.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CRoadNetwork;

inline constexpr size_t kRoadsNodeBytes = 84;
inline constexpr size_t kRoadsEdgeBytes = 8;
inline constexpr size_t kRoadsNameBytes = 32;

// One node of a roads file to write.
struct TRoadsFileNode
{
    TVec3 position;
    std::string name;
    std::string kind; // an entity kind's name ("CITY", "BRIDGE_LIGHT", ...)
    uint32_t kept = 0;
    uint32_t country = 0;
};

using TRoadsFileEdge = std::pair<uint32_t, uint32_t>;

// The file's bytes.
std::vector<uint8_t> EncodeRoadsFile(uint32_t stamp, const std::vector<TRoadsFileNode>& nodes,
                                     const std::vector<TRoadsFileEdge>& edges);
// Loads a network from a roads file's bytes in memory, as CRoadNetwork::Load would from a file.
int32_t LoadRoadsFromBytes(CRoadNetwork& network, const std::vector<uint8_t>& bytes, const TRectF* playingArea);
