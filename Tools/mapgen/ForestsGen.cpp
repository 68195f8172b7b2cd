// Writes the map's forests file DATA/GRAPHICS/TERRAIN/Forests.DAT into the run folder beside
// DATA.PACK (the game reads it as a loose file there) with the forest add-on's own generator,
// reading everything as the running game does: the terrain tiles, the attribute map, the roads
// file, the tree-density picture and the "TREES" block from the pack, the traced roads' cache
// beside it. So the trees keep off the rivers, the impassable ground and the roads exactly as a
// game that made the file itself would plant them. The file is read back and checked before
// the tool succeeds; it prints the trees planted.
// Usage: mkforests <run folder>
#include "Base/DataFile.h"
#include "Game/Logistics/ForestGround.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Device3D.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/ForestGen.h"
#include "Graphics/World/VisGrid.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
constexpr float kGridHeight = 20000.0f;

int Fail(const std::string& why)
{
    std::fprintf(stderr, "mkforests: %s\n", why.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mkforests <run folder>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error)
        return Fail(std::string("cannot enter ") + argv[1]);
    std::string packError;
    if (OpenPackFile(&packError) != 0)
        return Fail("cannot open DATA.PACK: " + packError);

    CTerrainMap map;
    CTerrainAttrMap attributes;
    std::string failed;
    if (LoadMapWithAttributes(map, attributes, failed) != 0)
        return Fail("cannot read " + failed);
    CRoadNetwork roads;
    if (roads.Load("Roads.DAT", nullptr) != 0 || roads.Nodes().empty())
        return Fail("cannot read DATA/WORLD/Roads.DAT");
    roads.InitRoadNetwork(&map, false);
    CMapForestGround ground(map, attributes.grid, ForestRoadQuery(roads, &map));

    CDevice3D device({});
    TTexBlockOptions options;
    options.makeTextures = false;
    CTexBlockMgr blocks(device, options);
    if (blocks.LoadDTB() != 0 || blocks.BuildOrLoadBlocks() != 0)
        return Fail(blocks.LastError());
    TForestPicture pictures[kForestKindCount];
    float rects[kForestKindCount][4] = {};
    if (!ReadForestPictures(blocks, pictures, rects))
        return Fail("the TREES texture block is missing");

    // The forest grid is the graphic world's, over the map's rectangle.
    const TRectF rect = map.Rect();
    std::vector<CVisual*> passes[10];
    std::vector<CVisual*>* passLists[10];
    for (int i = 0; i < 10; ++i)
        passLists[i] = &passes[i];
    TVisGrid grid;
    if (grid.Init({rect.x, rect.y, 0.0f}, {rect.w, rect.h, kGridHeight}, passLists) != 0)
        return Fail("the map has no size");
    const TForestGrid forest = ForestGridOf(grid, rect);
    const TForestData data = GenerateForests(ground, forest, pictures);
    if (WriteForestsFile(data) != 0)
        return Fail(std::string("cannot write ") + kForestsFolder + kForestsFileName);

    TDataFile file;
    file.usePack = 0;
    TForestData check;
    std::string why;
    const uint32_t cells = static_cast<uint32_t>(forest.columns * forest.rows);
    if (OpenDataFileInDir(file, kForestsFolder, kForestsFileName) != 0 || ReadForestsFile(file, cells, check, why) != 0)
        return Fail("the written file does not read back: " + why);
    CloseDataFile(file);
    std::printf("mkforests: %zu trees in %u cells\n", check.trees.size(), cells);
    return 0;
}
