// Writes the map's 64 terrain tiles (DATA/WORLD/TERRAIN/Terrain_ccc_rrr.TRNF under the output
// folder) from the map plan of a fixed seed, with the game's own tile writer, then the rivers file
// (each river narrowing at the bridges of the roads laid) and the rivers' water pictures, the
// roads file of its settlements and roads (DATA/WORLD/Roads.DAT), and a preview picture of the
// map in the terrain textures' colours with the roads and settlements drawn on it, for developers
// (not packed).
// Usage: mapgen <output folder> <preview PNG>
#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"
#include "RiversGen.h"
#include "RoadPlan.h"
#include "RoadsFile.h"
#include "TerrainTextures.h"

#include "Base/DataFile.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/TerrainTile.h"
#include "Platform/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace
{
constexpr uint32_t kMapSeed = 19440611u;

void Plot(TDecodedImage& picture, float x, float y, int32_t radius, uint32_t argb)
{
    // North-up: the top row is the map's north edge.
    const float scale = static_cast<float>(picture.width) / kMapSize;
    const int32_t px = static_cast<int32_t>(x * scale), py = static_cast<int32_t>((kMapSize - y) * scale);
    for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx)
        {
            const int32_t cx = px + dx, cy = py + dy;
            if (cx >= 0 && cy >= 0 && cx < static_cast<int32_t>(picture.width) &&
                cy < static_cast<int32_t>(picture.height))
                picture.pixels[size_t(cy) * picture.width + size_t(cx)] = argb;
        }
}

// Draws the roads (main roads dark red, minor roads brown, bridges black) and the settlements
// (dots by size: cities, towns, villages) on the preview.
void DrawRoads(TDecodedImage& picture, const CRoadPlan& roads)
{
    const float step = kMapSize / static_cast<float>(picture.width) * 0.5f;
    for (const TPlanRoadEdge& edge : roads.Edges())
    {
        const TPlanRoadNode &a = roads.Nodes()[edge.a], &b = roads.Nodes()[edge.b];
        const int32_t steps = static_cast<int32_t>(std::hypot(b.x - a.x, b.y - a.y) / step) + 1;
        for (int32_t k = 0; k <= steps; ++k)
        {
            const float f = static_cast<float>(k) / static_cast<float>(steps);
            Plot(picture, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, edge.main ? 1 : 0,
                 edge.main ? 0xFF8A1C1Cu : 0xFF6B4A2Au);
        }
    }
    for (const TPlanRoadNode& node : roads.Nodes())
    {
        const int32_t radius = node.kind == ENT_CITY      ? 5
                               : node.kind == ENT_TOWN    ? 3
                               : node.kind == ENT_VILLAGE ? 2
                                                          : -1;
        if (radius > 0)
            Plot(picture, node.x, node.y, radius, 0xFF202020u);
        if (node.kind == ENT_BRIDGE_LIGHT || node.kind == ENT_BRIDGE_HEAVY)
            Plot(picture, node.x, node.y, 1, 0xFF000000u);
    }
}

// Writes the roads file under the working folder, through the game's file layer.
bool WriteRoadsFile(const CRoadPlan& roads)
{
    const std::vector<uint8_t> bytes = EncodeRoadsFile(roads);
    TDataFile file;
    const bool written =
        OpenDataFileForWrite("DATA/WORLD/Roads.DAT", file) == 0 && WriteDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    return written;
}
} // namespace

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
    const CRiverDistance rivers(plan);
    const CForestPlan forests(plan, field, rivers);
    const CRoadPlan roads(plan, field, rivers, forests);
    std::vector<TPlanPoint> bridges;
    for (const TPlanRoadNode& node : roads.Nodes())
        if (node.kind == ENT_BRIDGE_LIGHT || node.kind == ENT_BRIDGE_HEAVY)
            bridges.push_back({node.x, node.y});
    if (!WriteRiverFiles(plan, bridges))
        return 1;
    if (!WriteRoadsFile(roads))
    {
        std::fprintf(stderr, "mapgen: cannot write DATA/WORLD/Roads.DAT\n");
        return 1;
    }
    std::string pngError;
    TDecodedImage picture =
        CTerrainPainter(plan, field, rivers, forests).PaintArea(0.0f, 0.0f, kMapSize, CHeightField::kSide);
    DrawRoads(picture, roads);
    if (!Platform::WritePngFile(preview.c_str(), picture.width, picture.height, picture.pixels.data(), &pngError))
    {
        std::fprintf(stderr, "mapgen: cannot write %s: %s\n", preview.c_str(), pngError.c_str());
        return 1;
    }
    return 0;
}
