/*
 * Builds the terrain buffers through a temporary vertex array that is freed on return.
 */
#include "Graphics/World/GRWorldDevice.h"

#include "Graphics/World/TerrainMesh.h"

std::unique_ptr<CGRWBuffer>
CGRWorldDevice::CreateTerrainBuffersInPlace(uint32_t vertexCount, const std::function<bool(TTerrainVertex*)>& fill,
                                            const std::vector<uint16_t>& indices)
{
    // The array starts uninitialised, so `fill` must write every vertex before it answers true.
    const auto vertices = std::make_unique_for_overwrite<TTerrainVertex[]>(vertexCount);
    if (!fill(vertices.get()))
        return nullptr;
    return CreateTerrainBuffers(vertices.get(), vertexCount, indices.data(), static_cast<uint32_t>(indices.size()));
}
