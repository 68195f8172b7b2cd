#include "RoadsFile.h"

#include "Base/Checksum.h"
#include "Base/LittleEndian.h"
#include "Game/Ent/EntKinds.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
void PutF32(uint8_t* at, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    WriteU32LE(at, bits);
}

// Copies at most 31 characters; the rest of the 32 bytes stays NUL.
void PutName(uint8_t* at, std::string_view text)
{
    std::memcpy(at, text.data(), std::min(text.size(), kRoadsNameBytes - 1));
}
} // namespace

std::vector<uint8_t> EncodeRoadsFile(const CRoadPlan& roads)
{
    const std::vector<TPlanRoadNode>& nodes = roads.Nodes();
    const std::vector<TPlanRoadEdge>& edges = roads.Edges();
    std::vector<uint8_t> bytes(12 + nodes.size() * kRoadsNodeBytes + edges.size() * kRoadsEdgeBytes, 0);
    WriteU32LE(&bytes[4], static_cast<uint32_t>(nodes.size()));
    uint8_t* at = &bytes[8];
    for (const TPlanRoadNode& node : nodes)
    {
        PutF32(at, node.x);
        PutF32(at + 4, node.y);
        PutF32(at + 8, node.z);
        PutName(at + 12, node.name);
        const char* kind = EntKindName(node.kind);
        PutName(at + 44, kind ? kind : "");
        WriteU32LE(at + 76, 0);
        WriteU32LE(at + 80, static_cast<uint32_t>(node.country));
        at += kRoadsNodeBytes;
    }
    WriteU32LE(at, static_cast<uint32_t>(edges.size()));
    at += 4;
    for (const TPlanRoadEdge& edge : edges)
    {
        WriteU32LE(at, edge.a);
        WriteU32LE(at + 4, edge.b);
        at += kRoadsEdgeBytes;
    }
    WriteU32LE(&bytes[0], RoadsStamp(&bytes[4], bytes.size() - 4));
    return bytes;
}

uint32_t RoadsStamp(const uint8_t* rest, size_t length)
{
    TChecksum sum;
    AddChecksum(sum, rest, length);
    return sum.sum;
}
