// The terrain attribute map of the demo map, built by the game's own builder from the generated
// height tiles, rivers file and roads file, from the map plan's forests and from the settlements,
// each a circle of its script's fortress radius:
// DATA/WORLD/TerrainAttr.DAT and the attribute picture DATA/GRAPHICS/TERRAIN/TerrainAttr.DDS
// under the generated-data folder (packed), with the cells each bridge's traced roads start in
// open and the river closed under the bridge. Tracing the roads for the builder leaves the roads'
// cache RoadsEx.DAT in the run folder, beside the pack, where the game would write it.
#include "Base/DataFile.h"
#include "Base/Dtb.h"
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
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t kMapSeed = 19440611;
constexpr int32_t kTreeSide = 2048;
// How far beyond a bridge's traced ends the river must still be found closed across, on moves
// through the bridge turned up to 6 x 5 degrees off its road either way.
constexpr float kAcrossReach = 500.0f;
constexpr int32_t kAcrossTurns = 6;
constexpr float kAcrossTurnStep = 0.0872665f;
// Where opening a bridge's end cells would open its river, the cells whose centres lie this near
// the bridge (under its deck and on the banks beside it, short of its ends) are closed instead.
constexpr float kRiverClosure = 250.0f;
// The settlements' scripts, whose fortress radius is each one's circle on the map.
constexpr const char* kSettlementScripts[3] = {"City.DTB", "Town.DTB", "Village.DTB"};

// The fortress radius (FORTRESS_RAD of its ENTITY block) of a settlement script under `folder`;
// 0 when the script cannot be read or names none.
float ScriptFortressRadius(const std::filesystem::path& folder, const char* name)
{
    std::ifstream in(folder / name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CDtbReader reader;
    if (text.empty() || reader.ParseText(text) != 0)
        return 0.0f;
    const TDtbNode* root = reader.Root();
    if (root && root->kind == DTB_LIST && root->childCount > 0)
        root = root->children[0];
    const TDtbNode* radius = FindDtbChild(FindDtbChild(root, "ENTITY", nullptr, false), "FORTRESS_RAD", nullptr, false);
    return radius ? GetDtbFloat(radius, nullptr) : 0.0f;
}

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

// The index of the cell holding a point; false off the grid.
bool CellIndex(const TCellFlagGrid& grid, TVec2 p, size_t& index)
{
    const TPointI cell = grid.WorldToCell(p.x, p.y);
    if (cell.x < 0 || cell.y < 0 || cell.x >= TCellFlagGrid::kSize || cell.y >= TCellFlagGrid::kSize)
        return false;
    index = size_t(cell.y) * TCellFlagGrid::kSize + size_t(cell.x);
    return true;
}

// Whether a move across the river through a bridge at `at`, along its ends' line (dx, dy) of
// `length` or turned off it either way, finds no closed cell.
bool OpenAcross(CTerrainAttrMap& attributes, TVec2 at, float dx, float dy, float length)
{
    for (int32_t turn = -kAcrossTurns; turn <= kAcrossTurns; ++turn)
    {
        const float angle = std::atan2(dy, dx) + kAcrossTurnStep * static_cast<float>(turn);
        const float reach = 0.5f * length + kAcrossReach;
        const float ux = std::cos(angle) * reach, uy = std::sin(angle) * reach;
        if (attributes.IsSegmentFree({at.x - ux, at.y - uy}, {at.x + ux, at.y + uy}, FL_NOTRANS, false, nullptr))
            return true;
    }
    return false;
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
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: terrainattr <generated-data folder> <run folder> <settlement scripts folder>\n");
        return 2;
    }
    std::error_code error;
    float radii[3] = {};
    for (int32_t kind = 0; kind < 3; ++kind)
        if ((radii[kind] = ScriptFortressRadius(argv[3], kSettlementScripts[kind])) <= 0.0f)
        {
            std::fprintf(stderr, "terrainattr: no FORTRESS_RAD in %s/%s\n", argv[3], kSettlementScripts[kind]);
            return 1;
        }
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
            input.settlements.push_back({{node->position.x, node->position.y}, radii[node->kind - ENT_CITY]});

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
    // The road off each end of a bridge starts on open ground: the cells its two ends start in,
    // on the river's banks, are opened. Where that would open the river across (the closed cells
    // across it were the very cells the ends lie in), the cells under the deck
    // and on the banks beside it are closed instead; if even that leaves a way across, the ends
    // stay as they were.
    for (const std::unique_ptr<TRoadNode>& bridge : roads.Nodes())
    {
        if ((bridge->kind != ENT_BRIDGE_LIGHT && bridge->kind != ENT_BRIDGE_HEAVY) || bridge->edges.size() != 2)
            continue;
        std::vector<std::pair<size_t, uint8_t>> changed;
        auto set = [&](size_t index, uint8_t flags)
        {
            changed.emplace_back(index, attributes.grid.cells[index]);
            attributes.grid.cells[index] = flags;
        };
        TVec2 ends[2];
        size_t endCells[2] = {SIZE_MAX, SIZE_MAX};
        for (size_t k = 0; k < 2; ++k)
        {
            const TRoadEdge* edge = bridge->edges[k];
            if (edge->points.empty())
                break;
            const TVec3& start = edge->a == bridge.get() ? edge->points.front() : edge->points.back();
            ends[k] = {start.x, start.y};
            if (!CellIndex(attributes.grid, ends[k], endCells[k]))
                continue;
            set(endCells[k], static_cast<uint8_t>((attributes.grid.cells[endCells[k]] & ~FL_NOTRANS) | FL_PLAIN));
        }
        const float dx = ends[1].x - ends[0].x, dy = ends[1].y - ends[0].y, length = std::hypot(dx, dy);
        if (length <= 0.0f)
            continue;
        const TVec2 at{bridge->position.x, bridge->position.y};
        if (OpenAcross(attributes, at, dx, dy, length))
        {
            const TPointI low = attributes.grid.WorldToCell(at.x - kRiverClosure, at.y - kRiverClosure);
            const TPointI high = attributes.grid.WorldToCell(at.x + kRiverClosure, at.y + kRiverClosure);
            for (int32_t cy = std::max(low.y, 0); cy <= std::min(high.y, TCellFlagGrid::kSize - 1); ++cy)
                for (int32_t cx = std::max(low.x, 0); cx <= std::min(high.x, TCellFlagGrid::kSize - 1); ++cx)
                {
                    const size_t index = size_t(cy) * TCellFlagGrid::kSize + size_t(cx);
                    const float centreX =
                        attributes.grid.originX + (static_cast<float>(cx) + 0.5f) * attributes.grid.cellWidth;
                    const float centreY =
                        attributes.grid.originY + (static_cast<float>(cy) + 0.5f) * attributes.grid.cellHeight;
                    if (index != endCells[0] && index != endCells[1] && !(attributes.grid.cells[index] & FL_NOTRANS) &&
                        std::hypot(centreX - at.x, centreY - at.y) <= kRiverClosure)
                        set(index, static_cast<uint8_t>(attributes.grid.cells[index] | FL_NOTRANS));
                }
            if (OpenAcross(attributes, at, dx, dy, length))
                for (auto undo = changed.rbegin(); undo != changed.rend(); ++undo)
                    attributes.grid.cells[undo->first] = undo->second;
        }
    }
    attributes.modified = 1;
    if (SaveTerrainAttributes(attributes) != 0)
    {
        std::fprintf(stderr, "terrainattr: cannot write DATA/WORLD/TerrainAttr.DAT\n");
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
