// Fuzzes the terrain vertex file's reader for a 1 x 1 map. An input whose first byte is even is
// the file itself; an odd first byte makes the rest a list of patches (a 32-bit offset and a
// byte each) applied to a valid file that the writer made at start-up, cut to a length the
// input chooses, so the reader's checks of headers and indices and the playing area run too.
// A file the reader accepts must link every kept block and patch inside the kept arrays.
#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "BytesAsDataFile.h"
#include "Graphics/World/TerrainHeights.h"
#include "Graphics/World/TerrainMesh.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Gentle slopes over one tile, 0 m outside it.
class CSlopeHeights final : public CTerrainHeights
{
public:
    TRectF Rect() const override { return {0.0f, 0.0f, kTileSize, kTileSize}; }
    int32_t Columns() const override { return 1; }
    int32_t Rows() const override { return 1; }
    float GroundHeightAt(float x, float y) const override
    {
        return x >= 0.0f && y >= 0.0f && x < kTileSize && y < kTileSize ? 20.0f + 0.001f * x + 0.002f * y : 0.0f;
    }
    float LowestHeightAround(float x, float y, int32_t) const override { return GroundHeightAt(x, y); }
    float TileSampleHeight(int32_t, int32_t, int32_t i, int32_t j) const override
    {
        return GroundHeightAt(float(i) * kSampleSpacing, float(j) * kSampleSpacing);
    }
};

CTerrainMesh& Mesh()
{
    static CTerrainMesh mesh;
    static const bool derived = (mesh.Derive(1, 1), true);
    (void)derived;
    return mesh;
}

const std::vector<uint8_t>& ValidFile()
{
    static const std::vector<uint8_t> bytes = []
    {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("velmarra-fuzz-terrainverts-" + std::to_string(::getpid()) + ".DAT"))
                                     .string();
        const CSlopeHeights heights;
        int32_t draw = 0;
        std::vector<uint8_t> out;
        if (Mesh().Write(path.c_str(), heights, [&draw] { return (draw += 7919) & 0x7FFF; }) == 0)
            LoadDataFile(path.c_str(), out);
        std::error_code error;
        std::filesystem::remove(path, error);
        return out;
    }();
    return bytes;
}

void CheckLinks(CTerrainMesh& mesh, int32_t minLevel)
{
    for (int32_t l = minLevel; l < kTerrainLevelCount; ++l)
    {
        const TTerrainLevel& level = mesh.Level(l);
        for (const TTerrainBlock& block : level.blocks)
            if (block.firstVertex + uint64_t(level.verticesPerBlock) > mesh.Vertices().size())
                __builtin_trap();
        const uint32_t patchIndices = uint32_t(level.quadsPerPatchSide * level.quadsPerPatchSide * 6);
        for (int32_t k = 0; k < mesh.PatchCount(); ++k)
        {
            const TTerrainPatch& patch = mesh.Patches()[k];
            if (!patch.block[l] || patch.firstIndex[l] + uint64_t(patchIndices) > mesh.Indices().size())
                __builtin_trap();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> file;
    if (data[0] & 1)
    {
        file = ValidFile();
        if (file.empty())
            return 0;
        size_t k = 1;
        if (size >= 5)
        {
            file.resize(std::min<size_t>(file.size(), ReadU32LE(data + 1)));
            k = 5;
        }
        for (; k + 5 <= size && !file.empty(); k += 5)
            file[ReadU32LE(data + k) % file.size()] = data[k + 4];
    }
    else
        file.assign(data + 1, data + size);
    const int32_t minLevel = int32_t(data[0] >> 1) % 8 - 1;
    const TRectF area{3125.0f * float(data[0] & 7), 6250.0f, 25000.0f, 40000.0f};
    CTerrainMesh& mesh = Mesh();
    std::string error;
    int result = 1;
    if (ReadBytesAsDataFile(file.data(), file.size(),
                            [&](TDataFile& opened) { result = mesh.Read(opened, minLevel, &area, error); }) &&
        result == 0)
        CheckLinks(mesh, std::clamp(minLevel, 0, kTerrainLevelCount - 1));
    return 0;
}
