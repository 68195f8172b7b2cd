// The run folder's terrain vertex file, as the data build wrote it: a loose file beside
// DATA.PACK (not in it) that the reader accepts for the default map, with the heights of the
// map's packed tiles.
#include "Base/DataFile.h"
#include "Base/PackFile.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/World/TerrainMesh.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{
TEST(TerrainVertsData, TheRunFoldersFileIsTheMeshOfThePackedTiles)
{
    namespace fs = std::filesystem;
    const std::string run = TestSupport::RunDir();
    if (!fs::exists(run + "/DATA.PACK") || !fs::exists(run + "/" + kTerrainVertsPath))
        GTEST_SKIP() << "no data build in " << run;
    TestSupport::CScopedWorkingFolder cwd(run);
    CPackFile pack;
    CPackFile* previous = g_pPackFile;
    g_pPackFile = &pack;
    ASSERT_EQ(pack.Open("DATA.PACK"), 0) << pack.LastError();
    EXPECT_FALSE(DataFileExists("DATA/GRAPHICS/TERRAIN/", "GRTerrainVerts.DAT", true)) << "it is not packed";
    CTerrainMap map;
    ASSERT_EQ(map.LoadTiles(), 0) << map.FailedFile();
    CTerrainMesh mesh;
    mesh.Derive(map.Columns(), map.Rows());
    std::string error;
    const int read = mesh.Read(kTerrainVertsPath, 0, nullptr, error);
    g_pPackFile = previous;
    ASSERT_EQ(read, 0) << error;

    int32_t checked = 0;
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
    {
        const TTerrainLevel& level = mesh.Level(l);
        // The radius grows as a level gets coarser than the tile's samples: 80 quads a side give
        // 160 / 80 - 1 = 1 and 160 give 0. For a finer level the division gives 0, and the result
        // is held at 0 instead of -1.
        const int32_t radius = std::max(160 / level.quadsPerTileSide - 1, 0);
        for (uint32_t k = level.firstVertex; k < level.firstVertex + uint32_t(level.vertexCount); k += 331)
        {
            const TTerrainVertex& v = mesh.Vertices()[k];
            const float x = float(v.GridX()) * level.quadSide, y = float(v.GridY()) * level.quadSide;
            const float ground = TerrainVertexHeight(map, x, y, false, radius, {});
            // True when either grid coordinate is odd. On level 0 these vertices are expected near
            // 0.978 of the ground height: for 100 m, anything from 95.6 to 100 m passes. The other
            // vertices must match the code exactly.
            if (l == 0 && ((v.GridX() | v.GridY()) & 1))
                EXPECT_NEAR(TerrainCodeToMetres(v.HeightCode()), ground * 0.978f, std::fabs(ground) * 0.02f + 0.2f);
            else
                EXPECT_EQ(v.HeightCode(), TerrainMetresToCode(ground)) << "level " << l << " at " << x << ", " << y;
            ++checked;
        }
    }
    // Guards against a mesh with few or no vertices, where the loops would pass without comparing
    // anything. The count is of sampled vertices, one in 331 of each level.
    EXPECT_GT(checked, 20000);
}
} // namespace
