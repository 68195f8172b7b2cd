// The terrain layer on a recording device over a small map of our own: the band choice by camera
// height, offset and memory; the texture cache's slots, pinning and eviction; the vertex file
// written, read and rebuilt by Init; the visible patches queued once per group and drawn in
// runs; the texture tiles paged in; the sea and the simple branch.
#include "Graphics/World/GWATerrain.h"

#include "Base/DataFile.h"
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/Shader.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/TerrainHeights.h"
#include "Graphics/World/TerrainTexGroups.h"
#include "Graphics/World/VisGrid.h"
#include "RecordingWorldDevice.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using WorldTest::CellPointers;
using WorldTest::CountCalls;
using WorldTest::CRecordingWorldDevice;
using WorldTest::VisCells;

TEST(TerrainBands, TheCameraHeightOffsetAndMinimumPickTheBand)
{
    struct TCase
    {
        float height;
        int32_t offset, minBand, band;
    } cases[] = {
        {0.0f, 0, 0, 0},      {3000.0f, 0, 0, 0},   {3000.1f, 0, 0, 1},    {25000.0f, 0, 0, 1},
        {120000.5f, 0, 0, 4}, {236000.5f, 0, 0, 5}, {FLT_MAX, 0, 0, 5},    {4000.0f, -3, 0, 0},
        {4000.0f, -3, 2, 2},  {4000.0f, 9, 0, 5},   {500000.0f, -9, 0, 0}, {1000.0f, 0, 3, 3},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChooseTerrainBand(c.height, c.offset, c.minBand), c.band)
            << c.height << " offset " << c.offset << " min " << c.minBand;
}

TEST(TerrainBands, DetailCustomValuesAndTextureMemoryPickTheFinestBand)
{
    struct TCase
    {
        bool custom;
        int32_t detail, offset, minLod;
        float memory;
        int32_t minBand, lodOffset;
    } cases[] = {
        {false, 0, 5, 5, 512.0f, 2, 0}, {false, 1, 0, 0, 512.0f, 1, 0}, {false, 2, 0, 0, 512.0f, 0, 0},
        {false, 2, 0, 0, 299.0f, 1, 0}, {false, 2, 0, 0, 300.0f, 0, 0}, {true, 2, -3, 0, 512.0f, 0, -3},
        {true, 0, 2, 4, 100.0f, 4, 2},  {true, 0, 0, 9, 512.0f, 5, 0},  {true, 0, 0, -2, 512.0f, 0, 0},
        {true, 0, 0, -2, 10.0f, 1, 0},
    };
    for (const TCase& c : cases)
    {
        const TTerrainDetail d = ChooseTerrainDetail(c.custom, c.detail, c.offset, c.minLod, c.memory);
        EXPECT_EQ(d.minBand, c.minBand) << c.custom << " " << c.detail << " " << c.minLod << " " << c.memory;
        EXPECT_EQ(d.lodOffset, c.lodOffset) << c.custom << " " << c.offset;
    }
}

// Four texture levels of an 8 x 8 map: 64, 16, 4 and 1 tiles.
struct TTexLevels
{
    TTexLevels()
    {
        for (int32_t level = 0; level < kTerrainTexLevelCount; ++level)
            levels[level].Init(level, 32, 32);
    }
    TTerrainTexLevel levels[kTerrainTexLevelCount];
};

TEST(TerrainTexCache, SlotsComeFromTheMemoryLeftWithAtLeastOneAndPinTheCoarseLevels)
{
    struct TCase
    {
        float freeMB, usedMB;
        int32_t slots;
        uint8_t pinned[4];
    } cases[] = {
        {512.0f, 70.0f, 85, {0, 0, 0, 0}}, // 88 by memory, 85 tiles in all
        {200.0f, 0.0f, 40, {0, 0, 0, 0}},  {100.0f, 0.0f, 20, {0, 0, 0, 0}},
        {10.0f, 9.0f, 1, {0, 0, 0, 0}},    {50.0f, 300.0f, 1, {0, 0, 0, 0}},
    };
    for (const TCase& c : cases)
    {
        TTexLevels tex;
        CTerrainTexCache cache;
        cache.Create(tex.levels, kTerrainTexLevelCount, c.freeMB, c.usedMB);
        EXPECT_EQ(cache.SlotCount(), c.slots) << c.freeMB;
        for (int32_t level = 0; level < kTerrainTexLevelCount; ++level)
            EXPECT_EQ(tex.levels[level].pinned, c.pinned[level]) << c.freeMB << " level " << level;
    }
    // A map of one texture tile per level pins every level whose running count stays below half.
    TTerrainTexLevel small[kTerrainTexLevelCount];
    for (int32_t level = 0; level < kTerrainTexLevelCount; ++level)
        small[level].Init(level, 32 >> (3 - level), 32 >> (3 - level));
    CTerrainTexCache cache;
    cache.Create(small, kTerrainTexLevelCount, 512.0f, 0.0f);
    EXPECT_EQ(cache.SlotCount(), 4);
    EXPECT_EQ(small[0].pinned, 1);
    EXPECT_EQ(small[1].pinned, 0) << "a running count of 2 is not below 2";
    EXPECT_EQ(small[0].tiles[0].evictable, 0);
    EXPECT_EQ(small[3].tiles[0].evictable, 1);
}

TEST(TerrainTexCache, TilesTakeFreeSlotsThenTheOldestEvictableOneThenSlotZero)
{
    TTexLevels tex;
    CTerrainTexCache cache;
    cache.Create(tex.levels, kTerrainTexLevelCount, 17.0f, 0.0f); // three slots
    ASSERT_EQ(cache.SlotCount(), 3);
    std::vector<TTerrainTexTile>& tiles = tex.levels[0].tiles;
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(&cache.Acquire(tiles[i], 5), &cache.Slot(i)) << "a free slot first";
        tiles[i].lastUse = 5;
        cache.Slot(i).loaded = 1;
    }
    tiles[1].lastUse = 2;
    tiles[2].lastUse = 2;
    TTexCacheSlot& taken = cache.Acquire(tiles[3], 6);
    EXPECT_EQ(&taken, &cache.Slot(1)) << "the oldest, first found on ties";
    EXPECT_EQ(tiles[1].slot, nullptr);
    EXPECT_EQ(tiles[3].slot, &taken);
    EXPECT_EQ(taken.loaded, 0);
    EXPECT_EQ(cache.LoadedCount(), 2);

    // Every slot used this frame: slot 0 is taken over.
    for (int32_t i = 0; i < 3; ++i)
        cache.Slot(i).owner->lastUse = 7;
    EXPECT_EQ(&cache.Acquire(tiles[4], 7), &cache.Slot(0));
    EXPECT_EQ(tiles[0].slot, nullptr);
    // A pinned owner is never evicted, even when it is the oldest.
    tiles[4].evictable = 0;
    tiles[4].lastUse = 1;
    cache.Slot(1).owner->lastUse = 3;
    EXPECT_EQ(&cache.Acquire(tiles[5], 8), &cache.Slot(1));
}

// The developer step puts each map tile's picture in its square of the coarse tile, north up,
// and leaves a missing one black.
TEST(TerrainTexGroups, EachMapTilesPictureFillsItsSquareNorthUp)
{
    TestSupport::CTempFolder folder;
    const uint32_t colours[3] = {0xFFC00000u, 0xFF00C000u, 0xFF0000C0u}; // tiles (0, 0), (1, 0), (0, 1)
    const int32_t places[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int32_t i = 0; i < 3; ++i)
    {
        TDecodedImage source;
        source.width = source.height = 64;
        source.pixels.assign(64 * 64, colours[i]);
        const std::vector<uint8_t> tga = EncodeTga32(source, false);
        char name[128];
        std::snprintf(name, sizeof name, "DATA WORK/GRAPHICS/TERRAIN/TEX/Terrain_%03d_%03d.TGA", places[i][0],
                      places[i][1]);
        folder.Write(name, std::string(tga.begin(), tga.end()));
    }
    const std::string run = folder.Make("run");
    std::filesystem::create_directories(run);
    TestSupport::CScopedWorkingFolder working(run);
    TTerrainTexLevel levels[kTerrainTexLevelCount];
    for (int32_t level = 0; level < kTerrainTexLevelCount; ++level)
        levels[level].Init(level, 8, 8); // a 2 x 2 map: one tile at each level
    EXPECT_EQ(BuildTerrainTextureGroups(levels), 0);
    const std::string bytes = TestSupport::ReadFile(run + "/DATA/GRAPHICS/TERRAIN/Terrain_1_00_00.dds");
    TDdsImage dds;
    ASSERT_TRUE(DecodeDds(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dds, nullptr));
    EXPECT_EQ(dds.width, 2048u);
    EXPECT_EQ(dds.levels.size(), 12u);
    std::vector<uint32_t> argb;
    ASSERT_TRUE(DdsLevelToArgb(dds, 0, argb));
    const auto at = [&](uint32_t x, uint32_t y) { return argb[size_t{y} * 2048 + x] & 0xFFFFFFu; };
    EXPECT_GT(at(500, 1500) >> 16, 0xB0u) << "tile (0, 0): bottom left";
    EXPECT_GT((at(1500, 1500) >> 8) & 0xFFu, 0xB0u) << "tile (1, 0): bottom right";
    EXPECT_GT(at(500, 500) & 0xFFu, 0xB0u) << "tile (0, 1): top left";
    EXPECT_EQ(at(1500, 500), 0u) << "tile (1, 1) has no picture";
    EXPECT_TRUE(std::filesystem::exists(run + "/DATA/GRAPHICS/TERRAIN/Terrain_3_00_00.dds"));
    EXPECT_FALSE(std::filesystem::exists(run + "/DATA/GRAPHICS/TERRAIN/Terrain_0_00_00.dds")) << "level 0 is not built";
}

// A map of 2 x 2 tiles: hills at 200 m and more, with a sea bay in the south-west corner of tile
// (0, 0) when asked for.
class CTestHeights final : public CTerrainHeights
{
public:
    TRectF Rect() const override { return {0.0f, 0.0f, 100000.0f, 100000.0f}; }
    int32_t Columns() const override { return 2; }
    int32_t Rows() const override { return 2; }
    float GroundHeightAt(float x, float y) const override
    {
        if (x < 0.0f || y < 0.0f || x > 100000.0f || y > 100000.0f)
            return 0.0f;
        if (bay && x < 6000.0f && y < 6000.0f)
            return -20.0f;
        return 200.0f + 80.0f * std::sin(x / 9000.0f) * std::cos(y / 7000.0f);
    }
    float LowestHeightAround(float x, float y, int32_t n) const override
    {
        float lowest = GroundHeightAt(x, y);
        for (int32_t j = -n; j <= n; ++j)
            for (int32_t i = -n; i <= n; ++i)
            {
                const float h = GroundHeightAt(x + i * kSampleSpacing, y + j * kSampleSpacing);
                if (h > 4.0f && h < lowest)
                    lowest = h;
            }
        return lowest;
    }
    float TileSampleHeight(int32_t column, int32_t row, int32_t i, int32_t j) const override
    {
        return GroundHeightAt(column * kTileSize + i * kSampleSpacing, row * kTileSize + j * kSampleSpacing);
    }
    bool bay = false;
};

class TerrainLayerTest : public testing::Test
{
protected:
    TerrainLayerTest() : m_working(m_folder.Path())
    {
        g_frameClock = TFrameClock{};
        g_pTerrainHeights = &heights;
        TCameraHooks hooks;
        hooks.mapRect = [this](TRectF& rect)
        {
            rect = heights.Rect();
            return true;
        };
        hooks.groundHeight = [this](float x, float y) { return heights.GroundHeightAt(x, y); };
        camera.Init(setup.camera, std::move(hooks));
    }
    ~TerrainLayerTest() override
    {
        world.reset();
        g_pTerrainHeights = nullptr;
        g_frameClock = TFrameClock{};
    }

    CGWA_Terrain& Build(int expected = 0)
    {
        world.reset();
        world = std::make_unique<CGRWorld>(device, camera, setup);
        EXPECT_EQ(world->Init(), expected);
        return *static_cast<CGWA_Terrain*>(world->FindAddOn(ADDON_TERRAIN));
    }
    // The calls recorded since the last look, which it forgets.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(device.calls);
        return calls;
    }
    void PlaceCamera(float height) { camera.SetFromAngles({50000.0f, 50000.0f, height}, 0.0f, -1.2f); }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_working;
    CTestHeights heights;
    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    std::unique_ptr<CGRWorld> world;
};

// Init writes the missing vertex file, puts every level on the device and cuts each band into
// groups that are one vertex block and one texture tile each.
TEST_F(TerrainLayerTest, InitWritesTheVertexFileAndCutsEachBandIntoBlocks)
{
    CGWA_Terrain& terrain = Build();
    ASSERT_TRUE(terrain.HasMap());
    EXPECT_EQ(terrain.MinBand(), 0);
    const CTerrainMesh& mesh = terrain.Mesh();
    EXPECT_EQ(std::filesystem::file_size(kTerrainVertsPath), mesh.FileBytes());
    const std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "terrain buffers " + std::to_string(mesh.TotalVertices()) + " " +
                            std::to_string(mesh.TotalIndices())),
              calls.end());
    EXPECT_EQ(terrain.BufferBytes(), uint64_t{mesh.TotalVertices()} * 8 + uint64_t{mesh.TotalIndices()} * 2);
    for (int32_t band = 0; band <= 2; ++band)
    {
        const TTerrainLodBand& b = terrain.Band(band);
        ASSERT_GT(b.groupCount, 0) << band;
        for (const TTerrainDrawGroup& group : b.groups)
        {
            ASSERT_NE(group.block, nullptr);
            for (const TTerrainPatch* patch : group.patches)
            {
                EXPECT_EQ(patch->block[b.level], group.block) << "band " << band << ": one block a group";
                EXPECT_EQ(patch->group[band], &group);
            }
        }
    }
    EXPECT_EQ(terrain.Band(1).groupSide, 4);
    EXPECT_EQ(terrain.Band(1).groups[0].texTile->path, "DATA/GRAPHICS/TERRAIN/Terrain_0_00_00.dds");
    EXPECT_EQ(terrain.Band(2).groups[0].texTile->path, "DATA/GRAPHICS/TERRAIN/Terrain_1_00_00.dds");
}

// A patch reported twice (and by both lists) queues its group once and is drawn once; the
// group's visible patches go in maximal runs, each one indexed draw from the block's first
// vertex; its texture tile is loaded once and stamped with the frame.
TEST_F(TerrainLayerTest, VisiblePatchesAreDrawnOnceInRunsWithTheirGroupsTexture)
{
    CGWA_Terrain& terrain = Build();
    PlaceCamera(10000.0f);
    terrain.ChooseLodBand();
    ASSERT_EQ(terrain.CurrentBand(), 1);
    std::vector<TVisCell> fully = VisCells({{0, 0}, {1, 0}, {3, 0}, {0, 0}});
    std::vector<TVisCell> partly = VisCells({{1, 0}, {4, 0}});
    terrain.CellsFullyVisible(CellPointers(fully));
    terrain.CellsPartlyVisible(CellPointers(partly));
    EXPECT_EQ(terrain.QueuedGroups(), 2u) << "groups (0, 0) and (1, 0)";
    EXPECT_EQ(terrain.QueuedSeaPatches(), 2u) << "tiles (0, 0) and (1, 0)";
    g_frameClock.frameNumber = 9;
    Calls();
    terrain.Draw(PASS_TERRAIN);
    const TTerrainLevel& level = terrain.Mesh().Level(1);
    const TTerrainLodBand& band = terrain.Band(1);
    const auto run = [&](int32_t group, int32_t firstPatch, int32_t patches)
    {
        const TTerrainDrawGroup& g = band.groups[static_cast<size_t>(group)];
        return "run " + std::to_string(g.block->firstVertex) + " " + std::to_string(level.verticesPerBlock) + " " +
               std::to_string(g.patches[static_cast<size_t>(firstPatch)]->firstIndex[1]) + " " +
               std::to_string(patches * 40 * 40 * 2);
    };
    const std::vector<std::string> expected = {"terrain " + std::to_string(TECH_COMPLEX_TERRAIN),
                                               "terrain texture DATA/GRAPHICS/TERRAIN/Terrain_0_00_00.dds",
                                               "terrain tile",
                                               run(0, 0, 2),
                                               run(0, 3, 1),
                                               "terrain texture DATA/GRAPHICS/TERRAIN/Terrain_0_01_00.dds",
                                               "terrain tile",
                                               run(1, 0, 1),
                                               "terrain end"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(terrain.Stats().drawCalls, 3);
    EXPECT_EQ(terrain.Stats().triangles, 4 * 40 * 40 * 2);
    EXPECT_EQ(terrain.Stats().texturesBound, 2);
    EXPECT_EQ(terrain.Band(1).groups[0].texTile->lastUse, 9u);
    EXPECT_EQ(terrain.QueuedGroups(), 0u);

    // Nothing is left for a later call of the frame, and the next frame's patches start clear.
    terrain.Draw(PASS_TERRAIN);
    EXPECT_TRUE(Calls().empty());
    terrain.CellsFullyVisible(CellPointers(fully));
    terrain.Draw(PASS_TERRAIN);
    const std::vector<std::string> again = Calls();
    EXPECT_EQ(CountCalls(again, "terrain texture"), 0u) << "the tile keeps its loaded slot";
    EXPECT_EQ(CountCalls(again, "run "), 2u);
}

// The simple switch draws with the global picture and no tiles, and draws no sea; otherwise a
// visible tile with water draws its sea patch before the terrain.
TEST_F(TerrainLayerTest, TheSeaIsDrawnUnlessTheSimpleSwitchIsOn)
{
    heights.bay = true;
    CGWA_Terrain& terrain = Build();
    EXPECT_EQ(CountCalls(Calls(), "sea buffers"), 1u) << "only tile (0, 0) holds water";
    PlaceCamera(1000.0f);
    terrain.ChooseLodBand();
    std::vector<TVisCell> cells = VisCells({{0, 0}, {5, 5}});
    for (const bool simple : {false, true})
    {
        terrain.simpleTerrain = simple ? 1 : 0;
        terrain.CellsFullyVisible(CellPointers(cells));
        terrain.Draw(PASS_TERRAIN);
        const std::vector<std::string> calls = Calls();
        ASSERT_FALSE(calls.empty());
        if (simple)
        {
            EXPECT_EQ(calls.front(), "terrain " + std::to_string(TECH_SIMPLE_TERRAIN));
            EXPECT_EQ(CountCalls(calls, "sea"), 0u);
            EXPECT_EQ(CountCalls(calls, "terrain tile"), 0u);
        }
        else
        {
            EXPECT_EQ(calls.front(), "sea 1");
            EXPECT_EQ(calls[1], "terrain " + std::to_string(TECH_COMPLEX_TERRAIN));
        }
        EXPECT_EQ(terrain.QueuedSeaPatches(), 0u);
    }
}

// Little texture memory keeps band 0 out: its level never reaches the device.
TEST_F(TerrainLayerTest, ADeviceShortOfTextureMemoryNeverLoadsTheFinestLevel)
{
    device.freeTextureMB = 299.0f;
    CGWA_Terrain& terrain = Build();
    EXPECT_EQ(terrain.MinBand(), 1);
    const CTerrainMesh& mesh = terrain.Mesh();
    const uint32_t kept = mesh.TotalVertices() - mesh.Level(1).firstVertex;
    const std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "terrain buffers " + std::to_string(kept) + " " +
                            std::to_string(mesh.TotalIndices() - mesh.Level(1).firstIndex)),
              calls.end());
    EXPECT_TRUE(terrain.Band(0).groups.empty());
    PlaceCamera(1000.0f);
    terrain.ChooseLodBand();
    EXPECT_EQ(terrain.CurrentBand(), 1);
    EXPECT_EQ(terrain.Mesh().Level(1).blocks[0].firstVertex, 0u) << "vertices count from the minimum level";
}

// A file left by another map is rebuilt once; a file that can be neither read nor written
// fails the start naming it.
TEST_F(TerrainLayerTest, AStaleVertexFileIsRebuiltAndAnUnwritableOneFailsInit)
{
    m_folder.Write(kTerrainVertsPath, std::string(1000, 'x'));
    CGWA_Terrain& rebuilt = Build();
    EXPECT_EQ(std::filesystem::file_size(kTerrainVertsPath), rebuilt.Mesh().FileBytes());

    world.reset();
    std::filesystem::remove(kTerrainVertsPath);
    std::filesystem::create_directories(kTerrainVertsPath);
    CGWA_Terrain& failed = Build(1);
    EXPECT_NE(failed.Error().find("GRTerrainVerts.DAT"), std::string::npos) << failed.Error();
}

// Without a map the layer draws the world's bounds as flat snow.
// The statistics page: its texts, and its keys (left alt with the keypad's plus and minus moves
// the LOD offset, S the 2D group trace, nothing while the debug text entry holds the keyboard).
TEST_F(TerrainLayerTest, TheStatisticsPageShowsItsTextsAndAnswersItsKeys)
{
    CGWA_Terrain& terrain = Build();
    CDebugDrawMgr debug;
    g_pDebugDrawMgr = &debug;
    std::string pressed;
    uint32_t modifiers = 0;
    bool textEntry = false;
    camera.Hooks().keyPressed = [&pressed](char key) { return pressed.find(key) != std::string::npos; };
    camera.Hooks().modifierMask = [&modifiers] { return modifiers; };
    camera.Hooks().debugTextEntry = [&textEntry] { return textEntry; };
    struct TCase
    {
        const char* keys;
        uint32_t modifiers;
        bool textEntry;
        int32_t offset;
        bool trace;
    } cases[] = {
        {"+", kCameraKeyLeftAlt, false, 1, false},
        {"+", 0, false, 1, false},
        {"-", kCameraKeyLeftAlt, false, 0, false},
        {"S", 0, true, 0, false},
        {"S", 0, false, 0, true},
        {"S", kCameraKeyLeftAlt, false, 0, true},
    };
    for (const TCase& c : cases)
    {
        pressed = c.keys;
        modifiers = c.modifiers;
        textEntry = c.textEntry;
        debug.ClearFrame();
        int32_t line = 0;
        terrain.PrintDebugStats(line);
        EXPECT_EQ(terrain.LodOffset(), c.offset) << c.keys << " " << c.modifiers;
        EXPECT_EQ(!debug.Lines2D().empty(), c.trace) << c.keys << " " << c.modifiers;
        ASSERT_GE(debug.Texts().size(), 11u);
        EXPECT_EQ(std::string(debug.Texts()[0].text).rfind("LOD:", 0), 0u);
    }
    g_pDebugDrawMgr = nullptr;
}

TEST_F(TerrainLayerTest, WithoutAMapTheGroundIsFlatSnow)
{
    g_pTerrainHeights = nullptr;
    CGWA_Terrain& terrain = Build();
    EXPECT_FALSE(terrain.HasMap());
    Calls();
    terrain.Draw(PASS_TERRAIN);
    EXPECT_EQ(Calls(), std::vector<std::string>{"ground"});
}
} // namespace
