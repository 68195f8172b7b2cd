// Writes the map's 64 terrain tiles (DATA/WORLD/TERRAIN/Terrain_ccc_rrr.TRNF under the output
// folder) from the map plan of a fixed seed, with the game's own tile writer, and a preview
// picture of the map in the terrain textures' colours for developers (not packed).
// Usage: mapgen <output folder> <preview PNG>
#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"
#include "TerrainTextures.h"

#include "Game/Logistics/TerrainTile.h"
#include "Platform/PngFile.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace
{
constexpr uint32_t kMapSeed = 19440611u;
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: mapgen <output folder> <preview PNG>\n");
        return 2;
    }
    const CMapPlan plan(kMapSeed);
    const CHeightField field(plan);
    // The tile writer writes under the working folder, as the game does.
    std::error_code error;
    const std::string preview = std::filesystem::absolute(argv[2], error).string();
    std::filesystem::create_directories(argv[1], error);
    std::filesystem::current_path(argv[1], error);
    if (error)
    {
        std::fprintf(stderr, "mapgen: cannot enter %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    auto tile = std::make_unique<CTerrainTile>();
    for (int32_t row = 0; row < CHeightField::kTiles; ++row)
        for (int32_t column = 0; column < CHeightField::kTiles; ++column)
        {
            field.CutTile(column, row, *tile);
            if (tile->Write())
            {
                std::fprintf(stderr, "mapgen: cannot write DATA/WORLD/TERRAIN/%s.TRNF\n", tile->Name().c_str());
                return 1;
            }
        }
    std::string pngError;
    const CRiverDistance rivers(plan);
    const CForestPlan forests(plan, field, rivers);
    const TDecodedImage picture =
        CTerrainPainter(plan, field, rivers, forests).PaintArea(0.0f, 0.0f, kMapSize, CHeightField::kSide);
    if (!Platform::WritePngFile(preview.c_str(), picture.width, picture.height, picture.pixels.data(), &pngError))
    {
        std::fprintf(stderr, "mapgen: cannot write %s: %s\n", preview.c_str(), pngError.c_str());
        return 1;
    }
    return 0;
}
