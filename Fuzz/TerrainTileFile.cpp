// Fuzzes the terrain tile's height-file reader: any bytes as a .TRNF file, then height and ray
// queries over the whole tile and just past its far edges, which must stay inside the samples.
#include "BytesAsDataFile.h"
#include "Game/Logistics/TerrainTile.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto tile = std::make_unique<CTerrainTile>();
    tile->SetPlace(1, 2);
    if (!ReadBytesAsDataFile(data, size, [&tile](TDataFile& file) { tile->Read(file); }))
        return 0;
    float sum = 0.0f;
    const float x0 = tile->OriginX(), y0 = tile->OriginY(), s = CTerrainTile::kSize;
    for (float f : {0.0f, 0.37f, 0.999999f, 1.0f})
        sum += tile->GetHeight(x0 + f * s, y0 + (1.0f - f) * s) + tile->GetSampleHeight(x0 + f * s, y0 + f * s);
    TVec3 hit;
    int32_t edge = 0;
    if (size >= 4)
    {
        const TVec3 origin{x0 + data[0] * 196.0f, y0 + data[1] * 196.0f, 4000.0f};
        const TVec3 direction{float(int(data[2]) - 128), float(int(data[3]) - 128), -20.0f};
        if (tile->IntersectRay(origin, direction, hit, edge))
            sum += hit.z;
    }
    return sum == 12345.0f ? 1 : 0;
}
