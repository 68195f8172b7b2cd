// The terrain attribute map of the demo map, built by the game's own builder from the generated
// height tiles, rivers file and roads file and from the map plan's forests and settlements:
// DATA/WORLD/TerrainAttr.DAT and the attribute picture DATA/GRAPHICS/TERRAIN/TerrainAttr.DDS
// under the generated-data folder (packed). Tracing the roads for the builder leaves the roads'
// cache RoadsEx.DAT in the run folder, beside the pack, where the game would write it.
#include "Base/DataFile.h"
#include "ForestPlan.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainAttrBuilder.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/World/RiversFile.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace
{
constexpr uint32_t kMapSeed = 19440611;
constexpr int32_t kTreeSide = 2048;
// Fortress circles of the settlements (metres).
constexpr float kCityRadius = 1500.0f, kTownRadius = 1000.0f, kVillageRadius = 600.0f;

// Each river's water as its sections' quadrilaterals, from the rivers file the map generator
// wrote: the game draws the same water the map closes.
bool ReadRiverQuads(std::vector<std::vector<TPolygonF>>& rivers)
{
    std::vector<uint8_t> bytes;
    std::vector<TRiverRecord> records;
    std::string error = JoinDataPath(kRiversFolder, kRiversFileName) + " cannot be read";
    if (!LoadDataFile(JoinDataPath(kRiversFolder, kRiversFileName).c_str(), bytes) ||
        DecodeRiversFile(bytes.data(), bytes.size(), records, error) != 0)
    {
        std::fprintf(stderr, "terrainattr: %s\n", error.c_str());
        return false;
    }
    for (const TRiverRecord& record : records)
        rivers.push_back(RiverSectionQuads(record.banks));
    return true;
}

bool Enter(const char* folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::current_path(folder, error);
    if (error)
        std::fprintf(stderr, "terrainattr: cannot enter %s: %s\n", folder, error.message().c_str());
    return !error;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: terrainattr <generated-data folder> <run folder>\n");
        return 2;
    }
    std::error_code error;
    const std::string generated = std::filesystem::absolute(argv[1], error).string();
    const std::string run = std::filesystem::absolute(argv[2], error).string();
    if (!Enter(generated.c_str()))
        return 1;
    CTerrainMap map;
    if (map.LoadTiles() != 0)
    {
        std::fprintf(stderr, "terrainattr: cannot read %s\n", map.FailedFile().c_str());
        return 1;
    }
    CRoadNetwork roads;
    if (roads.Load("Roads.DAT", nullptr) != 0 || roads.Nodes().empty())
    {
        std::fprintf(stderr, "terrainattr: cannot read DATA/WORLD/Roads.DAT\n");
        return 1;
    }
    // The traced roads' cache belongs beside the pack, as the game writes it.
    if (!Enter(run.c_str()))
        return 1;
    roads.InitRoadNetwork(&map, true);
    if (!Enter(generated.c_str()))
        return 1;

    const CMapPlan plan(kMapSeed);
    const CHeightField field(plan);
    const CRiverDistance rivers(plan);
    const CForestPlan forests(plan, field, rivers);
    TTerrainAttrInput input;
    SetTerrainAttrHeights(input, map);
    SetTerrainAttrRoads(input, CRoadLogicSource(roads));
    if (!ReadRiverQuads(input.rivers))
        return 1;
    input.trees = ForestDensityPicture(forests, kTreeSide);
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
        if (node->kind >= ENT_CITY && node->kind <= ENT_VILLAGE)
            input.settlements.push_back({{node->position.x, node->position.y},
                                         node->kind == ENT_CITY   ? kCityRadius
                                         : node->kind == ENT_TOWN ? kTownRadius
                                                                  : kVillageRadius});

    // A map built anew: any file of an earlier build goes first, since the map rewrites only its own.
    std::filesystem::remove(JoinDataPath(kTerrainAttrFolder, kTerrainAttrFileName), error);
    CTerrainAttrMap attributes;
    LoadTerrainAttributes(attributes, map.Rect(), nullptr);
    CSetup::TPrecalcs build;
    build.createTerrainAttrFile = 1;
    if (attributes.PostLoad(build, input) != 0)
    {
        std::fprintf(stderr, "terrainattr: %s\n", attributes.LastNotice().c_str());
        return 1;
    }
    const std::vector<uint8_t> picture =
        EncodeDdsWithMips(TerrainAttrPicture(attributes.grid, ATTRPIC_ALL), Platform::ETextureFormat::DXT5, 0);
    TDataFile file;
    if (OpenDataFileForWrite("DATA/GRAPHICS/TERRAIN/TerrainAttr.DDS", file) != 0 ||
        WriteDataFile(file, picture.size(), picture.data()) != 0)
    {
        std::fprintf(stderr, "terrainattr: cannot write DATA/GRAPHICS/TERRAIN/TerrainAttr.DDS\n");
        return 1;
    }
    CloseDataFile(file);
    return 0;
}
