// Writes the map's tree-density picture DATA/GRAPHICS/TERRAIN/TreesInWorld.bmp under the
// generated-data folder (packed): 1024 x 1024, north at the top, green the map plan's forest
// density (the same field that darkens the terrain textures and marks the attribute map's
// forests) x 255. The forest generator plants from it, the attribute builder marks woods by it.
// Usage: treesinworld <generated-data folder>
#include "ForestPlan.h"
#include "Graphics/ImageCodecs.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"

#include <cstdio>
#include <filesystem>

namespace
{
constexpr uint32_t kMapSeed = 19440611u;
constexpr int32_t kPictureSide = 1024;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: treesinworld <generated-data folder>\n");
        return 2;
    }
    const CMapPlan plan(kMapSeed);
    const CHeightField field(plan);
    const CRiverDistance rivers(plan);
    const CForestPlan forests(plan, field, rivers);
    const TImage picture = ForestDensityPicture(forests, kPictureSide);
    const std::vector<uint8_t> bytes = EncodeBmp24({picture.width, picture.height, picture.pixels});
    const std::filesystem::path path = std::filesystem::path(argv[1]) / "DATA/GRAPHICS/TERRAIN/TreesInWorld.bmp";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if ((file && std::fclose(file) != 0) || !written)
    {
        std::fprintf(stderr, "treesinworld: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
