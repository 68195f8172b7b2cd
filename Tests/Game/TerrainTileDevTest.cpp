// The terrain tile's developer steps: the height file rebuilt from an artists' source fixture
// (the random lowering, the pull toward the slope near flagged cells, low ground kept to the
// origin's square, a source of another size ignored) and the debug line mesh that follows its
// switch and leaves with the tile.
#include "Base/DataFile.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/CellFlagGrid.h"
#include "Game/Logistics/TerrainTile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes a source of `side` x `side` codes, all `code`, for tile (column, row) beside the
// working folder.
void WriteSource(const TestSupport::CTempFolder& folder, int32_t column, int32_t row, uint32_t side, uint16_t code)
{
    std::string bytes;
    for (uint32_t v : {side, side})
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<char>(v >> (8 * k) & 0xFF));
    for (uint32_t k = 0; k < side * side; ++k)
    {
        bytes.push_back(static_cast<char>(code & 0xFF));
        bytes.push_back(static_cast<char>(code >> 8));
    }
    folder.Write("DATA WORK/WORLD/TERRAIN/" + CTerrainTile::NameOf(column, row) + ".TRN", bytes);
}

// Makes a folder; its path.
std::string Folder(const std::string& path)
{
    std::filesystem::create_directories(path);
    return path;
}

class TerrainTileSource : public testing::Test
{
protected:
    TerrainTileSource()
    {
        flags.cellWidth = flags.cellHeight = 312.5f;
        flags.outside = 0;
    }

    TestSupport::CTempFolder m_folder;
    std::string m_run = Folder(m_folder.Make("run"));
    TestSupport::CScopedWorkingFolder m_working{m_run};
    TCellFlagGrid flags;
};

TEST_F(TerrainTileSource, SamplesAreLoweredAtRandomAndPulledTowardTheSlopeNearFlaggedCells)
{
    constexpr uint16_t kSource = 60000;
    WriteSource(m_folder, 0, 0, 161, kSource);
    // One flagged cell under sample (80, 80).
    flags.cells[size_t{80} * TCellFlagGrid::kSize + 80] = TCellFlagGrid::kImpassableBit;
    auto tile = std::make_unique<CTerrainTile>();
    ASSERT_FALSE(tile->Load(0, 0, true, &flags)) << "the rebuilt file loads";
    EXPECT_TRUE(std::filesystem::exists("DATA/WORLD/TERRAIN/Terrain_000_000.TRNF"));
    const uint32_t low = kSource * 6 / 10, high = kSource * 625 / 1000;
    const uint32_t target = CTerrainTile::MetresToCode(80 * CTerrainTile::kSpacing / 1200.0f);
    struct TCase
    {
        int32_t i, j;
        uint32_t from, to;
    } cases[] = {
        {10, 10, low, high},                                       // far from the flag: only lowered
        {80, 80, (3 * target + low) / 4, (3 * target + high) / 4}, // on it
        {81, 80, (target + low) / 2, (target + high) / 2},         // next to it
        {79, 81, (target + low) / 2, (target + high) / 2},
    };
    for (const TCase& c : cases)
    {
        const uint32_t code = tile->SampleCode(c.i, c.j);
        EXPECT_GE(code, c.from) << c.i << "," << c.j;
        EXPECT_LE(code, c.to) << c.i << "," << c.j;
    }
}

TEST_F(TerrainTileSource, LowGroundStaysOnlyNearTheOriginAndOtherSizesAreIgnored)
{
    const uint16_t nearSeaLevel = CTerrainTile::MetresToCode(-100.0f); // about -60 m once lowered
    WriteSource(m_folder, 0, 0, 161, nearSeaLevel);
    WriteSource(m_folder, 3, 0, 161, nearSeaLevel);
    WriteSource(m_folder, 1, 1, 160, 50000);
    auto tile = std::make_unique<CTerrainTile>();
    ASSERT_FALSE(tile->Load(0, 0, true, nullptr));
    for (const int32_t k : {0, 20, 160})
        EXPECT_LT(tile->SampleHeight(k, k), 5.0f) << k << ": tile (0, 0) lies in the origin's square";
    ASSERT_FALSE(tile->Load(3, 0, true, nullptr));
    EXPECT_EQ(tile->SampleCode(10, 10), 1625) << "x past 125,000: raised to about 5 m";
    tile->SetPlace(1, 1);
    EXPECT_FALSE(tile->BuildFromSource(nullptr));
    EXPECT_FALSE(std::filesystem::exists("DATA/WORLD/TERRAIN/Terrain_001_001.TRNF"));
    EXPECT_FALSE(tile->BuildFromSource(nullptr)) << "a missing source";
}

TEST(TerrainTileDebugMesh, FollowsItsSwitchAndLeavesWithTheTile)
{
    CDebugDrawMgr debug;
    g_pDebugDrawMgr = &debug;
    {
        auto tile = std::make_unique<CTerrainTile>();
        tile->SetPlace(2, 1);
        tile->Fill(120.0f);
        tile->UpdateDebugMesh();
        EXPECT_EQ(debug.ObjectCount(), 0u) << "made only once the switch is on";
        debug.SetOption(DBGOPT_TERRAIN_MESH, 1);
        tile->UpdateDebugMesh();
        ASSERT_EQ(debug.ObjectCount(), 1u);
        const auto* mesh = dynamic_cast<const TSDO_3DILines*>(debug.Object(1));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->Points().size(), 161u * 161u);
        EXPECT_EQ(mesh->Pairs().size(), 2u * 2u * 160u * 161u);
        EXPECT_FLOAT_EQ(mesh->Points().back().x, 150000.0f);
        EXPECT_FLOAT_EQ(mesh->Points().back().y, 100000.0f);
        EXPECT_NEAR(mesh->Points().back().z, 120.0f, 0.2f);
        debug.SetOption(DBGOPT_TERRAIN_MESH, 0);
        tile->UpdateDebugMesh();
        EXPECT_EQ(mesh->visible, 0);
    }
    EXPECT_EQ(debug.ObjectCount(), 0u);
    g_pDebugDrawMgr = nullptr;
}
} // namespace
