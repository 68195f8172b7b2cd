// Writes the minimap's picture DATA/GRAPHICS/INTERFACE/MINIMAP/MinimapArdennes.bmp under the
// generated-data folder (packed; the texture block MINIMAP_ARDENNES is built from it): the whole
// map, 1024 x 1024, painted from the map plan of the same fixed seed as the terrain, rivers,
// roads and forests, so every minimap point shows what the 3D map has there.
// Usage: minimapgen <generated-data folder>
#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "MinimapPainter.h"
#include "RiverDistance.h"
#include "RoadPlan.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
constexpr uint32_t kMapSeed = 19440611u;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: minimapgen <generated-data folder>\n");
        return 2;
    }
    const CMapPlan plan(kMapSeed);
    const CHeightField field(plan);
    const CRiverDistance rivers(plan);
    const CForestPlan forests(plan, field, rivers);
    const CRoadPlan roads(plan, field, rivers, forests);
    const TDecodedImage picture = CMinimapPainter(plan, field, rivers, forests, roads).Paint(kMinimapSide);
    const std::vector<uint8_t> bytes = EncodeBmp24(picture);
    const std::filesystem::path path = std::filesystem::path(argv[1]) / "DATA" / kMinimapPicturePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if ((file && std::fclose(file) != 0) || !written)
    {
        std::fprintf(stderr, "minimapgen: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
