#include "Game/Route.h"

#include "Game/SaveStream.h"

namespace
{
void SaveList(CSaveStream& stream, const std::vector<uint32_t>& list)
{
    stream.WriteU32(static_cast<uint32_t>(list.size()));
    for (uint32_t v : list)
        stream.WriteU32(v);
}

void LoadList(CSaveStream& stream, std::vector<uint32_t>& list)
{
    list.resize(stream.ReadCount(4));
    for (uint32_t& v : list)
        v = stream.ReadU32();
}
} // namespace

void TRoute::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    SaveList(stream, nodes);
    SaveList(stream, edges);
    stream.WriteU32(static_cast<uint32_t>(directions.size()));
    for (uint8_t d : directions)
        stream.WriteU8(d);
    stream.WriteU32(static_cast<uint32_t>(startIndex));
    stream.WriteU32(static_cast<uint32_t>(endIndex));
    stream.WriteU8(flag);
    stream.WriteMarker();
}

int TRoute::Load(CSaveStream& stream)
{
    TRoute read;
    stream.ReadMarker();
    LoadList(stream, read.nodes);
    LoadList(stream, read.edges);
    read.directions.resize(stream.ReadCount(1));
    for (uint8_t& d : read.directions)
        d = stream.ReadU8();
    read.startIndex = static_cast<int32_t>(stream.ReadU32());
    read.endIndex = static_cast<int32_t>(stream.ReadU32());
    read.flag = stream.ReadU8();
    stream.ReadMarker();
    if (stream.Failed())
        return 1;
    *this = std::move(read);
    return 0;
}
