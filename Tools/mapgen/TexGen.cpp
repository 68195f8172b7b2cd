// Writes the terrain's pictures under DATA/GRAPHICS/TERRAIN/ of the output folder, painted from
// the map plan of the same fixed seed as the height tiles: the 85 texture tiles
// "Terrain_<level>_<column>_<row>.dds" of the four texture levels and "GlobalSingleTexture.dds"
// (DXT1 with full mip chains), the two ground materials (32-bit TGA) and the sea's two
// pictures. Level-0 tiles are painted on two threads; the files are the same whatever the order.
// Usage: terraintex <output folder>
#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"
#include "TerrainMaterials.h"
#include "TerrainTextures.h"

#include "Base/DataFile.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr uint32_t kMapSeed = 19440611u;
constexpr int32_t kThreads = 2;

// Writes through the file layer, which makes the missing folders; says what failed.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    TDataFile file;
    const bool written =
        OpenDataFileForWrite(path.c_str(), file) == 0 && WriteDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    if (!written)
        std::fprintf(stderr, "terraintex: cannot write %s\n", path.c_str());
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: terraintex <output folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/DATA/GRAPHICS/TERRAIN/";
    const CMapPlan plan(kMapSeed);
    const CHeightField field(plan);
    const CRiverDistance rivers(plan);
    const CForestPlan forests(plan, field, rivers);
    const CTerrainPainter painter(plan, field, rivers, forests);
    CTerrainMosaic mosaic;

    // Level 0: each thread takes the next map tile until none is left.
    std::atomic<int32_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&]()
    {
        constexpr int32_t tiles = CHeightField::kTiles * CHeightField::kTiles;
        for (int32_t k = next++; k < tiles && !failed; k = next++)
        {
            const int32_t column = k % CHeightField::kTiles, row = k / CHeightField::kTiles;
            const TDecodedImage tile = painter.PaintTile(column, row);
            if (!WriteBytes(folder + TerrainTexTileName(0, column, row), EncodeTerrainDds(tile)))
                failed = true;
            mosaic.Place(column, row, tile);
        }
    };
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    if (failed)
        return 1;

    for (int32_t level = 1; level < kTerrainTexLevels; ++level)
    {
        const int32_t across = CHeightField::kTiles / TerrainTexTileSpan(level);
        for (int32_t row = 0; row < across; ++row)
            for (int32_t column = 0; column < across; ++column)
                if (!WriteBytes(folder + TerrainTexTileName(level, column, row),
                                EncodeTerrainDds(mosaic.LevelTile(level, column, row))))
                    return 1;
    }
    const bool written =
        WriteBytes(folder + "GlobalSingleTexture.dds", EncodeTerrainDds(mosaic.Whole())) &&
        WriteBytes(folder + "TerrainMaterial_1.tga", EncodeTga32(MakeDetailMaterial(kMapSeed), false)) &&
        WriteBytes(folder + "TerrainMaterial_2.tga", EncodeTga32(MakeLargeMaterial(kMapSeed), false)) &&
        WriteBytes(folder + "Sea_Tex.dds",
                   EncodeDdsWithMips(MakeSeaColour(kMapSeed), Platform::ETextureFormat::DXT1, 0)) &&
        WriteBytes(folder + "Sea_Noise.dds",
                   EncodeDdsWithMips(MakeSeaNoise(kMapSeed), Platform::ETextureFormat::A8R8G8B8, 0));
    return written ? 0 : 1;
}
