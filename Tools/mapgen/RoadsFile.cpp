/*
 * Converts the road plan's nodes and edges to file records, encodes them with a zero stamp, then
 * checksums the result to fill the stamp in.
 */
#include "RoadsFile.h"

#include "Base/Checksum.h"
#include "Base/LittleEndian.h"
#include "Game/Ent/EntKinds.h"

std::vector<uint8_t> EncodeRoadsFile(const CRoadPlan& roads)
{
    std::vector<TRoadsFileNode> nodes;
    // No node is skipped or reordered, since the edges refer to nodes by index.
    for (const TPlanRoadNode& node : roads.Nodes())
    {
        const char* kind = EntKindName(node.kind);
        nodes.push_back(
            {{node.x, node.y, node.z}, node.name, kind ? kind : "", 0, static_cast<uint32_t>(node.country)});
    }
    std::vector<TRoadsFileEdge> edges;
    for (const TPlanRoadEdge& edge : roads.Edges())
        edges.emplace_back(edge.a, edge.b);
    std::vector<uint8_t> bytes = EncodeRoadsFile(0, nodes, edges);
    // The sum starts past the stamp's own four bytes, so the placeholder 0 never affects it.
    WriteU32LE(&bytes[0], RoadsStamp(&bytes[4], bytes.size() - 4));
    return bytes;
}

uint32_t RoadsStamp(const uint8_t* rest, size_t length)
{
    TChecksum sum;
    AddChecksum(sum, rest, length);
    return sum.sum;
}
