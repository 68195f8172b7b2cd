/*
 * Turns node and edge lists into the bytes of a roads file, and hands such bytes to a network's
 * own loader through an in-memory stream. The encoder sizes a zeroed buffer up front and walks it
 * with one write pointer.
 */
#include "Game/Logistics/RoadsFileFormat.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Game/Logistics/RoadNetwork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
void PutF32(uint8_t* at, float v)
{
    // Copies the bits because reading the float through a uint32_t pointer would break the
    // aliasing rules.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    WriteU32LE(at, bits);
}

// Copies at most 31 characters; the rest of the 32 bytes stays NUL.
void PutName(uint8_t* at, const std::string& text)
{
    // Writes no NUL itself, so the target must already be zeroed.
    std::memcpy(at, text.data(), std::min(text.size(), kRoadsNameBytes - 1));
}
} // namespace

std::vector<uint8_t> EncodeRoadsFile(uint32_t stamp, const std::vector<TRoadsFileNode>& nodes,
                                     const std::vector<TRoadsFileEdge>& edges)
{
    // The 12 bytes hold the stamp and the two counts: 2 nodes and 1 edge take 12 + 168 + 8 = 188
    // bytes.
    std::vector<uint8_t> bytes(12 + nodes.size() * kRoadsNodeBytes + edges.size() * kRoadsEdgeBytes, 0);
    WriteU32LE(&bytes[0], stamp);
    WriteU32LE(&bytes[4], static_cast<uint32_t>(nodes.size()));
    uint8_t* at = &bytes[8];
    for (const TRoadsFileNode& node : nodes)
    {
        PutF32(at, node.position.x);
        PutF32(at + 4, node.position.y);
        PutF32(at + 8, node.position.z);
        PutName(at + 12, node.name);
        PutName(at + 44, node.kind);
        WriteU32LE(at + 76, node.kept);
        WriteU32LE(at + 80, node.country);
        at += kRoadsNodeBytes;
    }
    WriteU32LE(at, static_cast<uint32_t>(edges.size()));
    at += 4;
    for (const auto& [a, b] : edges)
    {
        WriteU32LE(at, a);
        WriteU32LE(at + 4, b);
        at += kRoadsEdgeBytes;
    }
    return bytes;
}

int32_t LoadRoadsFromBytes(CRoadNetwork& network, const std::vector<uint8_t>& bytes, const TRectF* playingArea)
{
    TDataFile file;
    file.usePack = 0;
    // fmemopen wants a writable buffer even to read; a copy keeps the caller's bytes const.
    std::vector<uint8_t> copy(bytes);
    if (copy.empty())
        copy.push_back(0);
    file.loose = ::fmemopen(copy.data(), bytes.size(), "rb");
    // The stream reads out of `copy`, which has to outlive this call.
    const int32_t result = network.LoadFrom(file, playingArea);
    CloseDataFile(file);
    return result;
}
