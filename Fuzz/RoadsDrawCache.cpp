// Fuzzes the drawn roads' section of the road-graph cache: any bytes read as the section of a
// 4 x 4 road grid. A refused section leaves the mesh empty; a read one has every cell's quads
// among the vertices, all of them counted once, and strips whose pieces a draw can hold.
#include "BytesAsDataFile.h"
#include "Graphics/World/GWARoads.h"
#include "Graphics/World/RoadsMesh.h"

#include <algorithm>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRoadsMesh mesh;
    mesh.SetGrid(0.0f, 0.0f, 12500.0f, 8, 8);
    int result = 1;
    ReadBytesAsDataFile(data, size, [&](TDataFile& file) { result = mesh.ReadSection(file); });
    const auto quads = static_cast<int64_t>(mesh.Vertices().size() / 4);
    int64_t counted = 0;
    for (const TRoadCell& cell : mesh.Cells())
    {
        if (result != 0 && (cell.quadCount != 0 || !cell.points.empty()))
            __builtin_trap();
        if (cell.firstQuad < 0 || cell.quadCount < 0 || cell.firstQuad + int64_t{cell.quadCount} > quads)
            __builtin_trap();
        counted += cell.quadCount;
        // The pieces a detailed draw cuts the cell's strips into stay within the own indices.
        const auto points = static_cast<uint32_t>(cell.points.size());
        for (uint32_t first = 0; first + 1 < points; first += CGWA_Roads::kStripSections)
            if (std::min<uint32_t>(points - first, CGWA_Roads::kMaxStripPoints) - 1 > CGWA_Roads::kStripSections)
                __builtin_trap();
    }
    if (counted != quads || (result != 0 && !mesh.Vertices().empty()))
        __builtin_trap();
    return 0;
}
