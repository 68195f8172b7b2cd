// The drawn terrain's mesh and vertex file on synthetic heights: the level table and sizes
// derived without a file, the vertex record, the vertex and index order of a small map, the
// vertex heights and normals, the reader's playing area, minimum level and its refusal of stale
// or damaged files, a full 8 x 8 file written twice, and the sea mesh rules.
#include "Graphics/World/TerrainMesh.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/Random.h"
#include "Graphics/World/TerrainHeights.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using TestSupport::CTempFolder;

// A map of `columns` x `rows` tiles whose ground is a function of the position (0 m outside the
// map, as the game's map answers) and whose samples are that function at the sample points.
class CFakeHeights final : public CTerrainHeights
{
public:
    using THeight = std::function<float(float x, float y)>;

    // The height function is taken by value and moved in, so the fake owns its ground and a test
    // can pass a temporary lambda.
    CFakeHeights(int32_t columns, int32_t rows, THeight height)
        : m_columns(columns), m_rows(rows), m_height(std::move(height))
    {
    }

    TRectF Rect() const override { return {0.0f, 0.0f, kTileSize * float(m_columns), kTileSize * float(m_rows)}; }
    int32_t Columns() const override { return m_columns; }
    int32_t Rows() const override { return m_rows; }
    // The map is half open: x equal to the width already reads 0 m, even if the ground function is
    // defined there. Vertices on the far edges land exactly on that line, which is what the vertex
    // height test relies on.
    float GroundHeightAt(float x, float y) const override
    {
        const TRectF r = Rect();
        return x >= 0.0f && y >= 0.0f && x < r.w && y < r.h ? m_height(x, y) : 0.0f;
    }
    // The search starts from the centre's own height and takes a lower sample only if it is above
    // 4 m, so the 0 m read outside the map cannot win. The window is shifted one sample to the low
    // side: for n = 3 the offsets run from -4 to +2 sample spacings on both axes.
    float LowestHeightAround(float x, float y, int32_t n) const override
    {
        // The call count and last radius let a test tell whether the code under test asked for a
        // search at all, not just what came back.
        ++lowestCalls;
        lastRadius = n;
        float best = GroundHeightAt(x, y);
        for (int32_t j = -n; j <= n; ++j)
            for (int32_t i = -n; i <= n; ++i)
            {
                const float h = GroundHeightAt(x - kSampleSpacing + kSampleSpacing * float(i),
                                               y - kSampleSpacing + kSampleSpacing * float(j));
                if (h < best && h > 4.0f)
                    best = h;
            }
        return best;
    }
    // Indices are checked before the `samples` override is used, so a tile or sample outside the
    // map reads 0 m whichever source is in force.
    float TileSampleHeight(int32_t column, int32_t row, int32_t i, int32_t j) const override
    {
        if (column < 0 || row < 0 || column >= m_columns || row >= m_rows || i < 0 || j < 0 || i >= kTileSamples ||
            j >= kTileSamples)
            return 0.0f;
        // The override gets just the sample indices, so it repeats the same pattern in every tile
        // of the map.
        if (samples)
            return samples(i, j);
        return m_height(kTileSize * float(column) + kSampleSpacing * float(i),
                        kTileSize * float(row) + kSampleSpacing * float(j));
    }

    // When set, every tile's samples by their indices, in place of the ground function.
    std::function<float(int32_t i, int32_t j)> samples;
    // Mutable because the height queries are const and the tests hold the fake by const reference
    // or value.
    mutable int32_t lowestCalls = 0;
    mutable int32_t lastRadius = -1;

private:
    int32_t m_columns;
    int32_t m_rows;
    THeight m_height;
};

// Smooth ground that stays above 15 m for x >= 0, since the product of sine and cosine takes at
// most 45 m off the 60 m base. It therefore clears the 4 m floor of LowestHeightAround everywhere
// on the map. The last term tilts it by 10 m per tile along x.
float Hills(float x, float y)
{
    return 60.0f + 45.0f * std::sin(x * 0.00011f) * std::cos(y * 0.00017f) + 0.0002f * x;
}

// The generator lives inside the returned function, so its sequence depends on the seed alone and
// two calls with different seeds give independent draws for two writes.
std::function<int32_t()> Draws(uint32_t seed)
{
    return [random = CRandom(seed)]() mutable { return random.Next(); };
}

// The level a vertex of the kept array belongs to.
int32_t LevelOfVertex(const CTerrainMesh& mesh, int32_t minLevel, uint32_t k)
{
    // A level's firstVertex counts from the start of the whole file, while k counts from the first
    // vertex kept, so the two are brought to the same origin before they are compared.
    const uint32_t base = mesh.Level(minLevel).firstVertex;
    // Levels are stored finest first, so the search goes from the coarsest down and stops at the
    // first level that starts at or before k. On a 1 x 1 map level 1 starts at 103684 and level 2
    // at 129605, so k = 110000 with minimum level 0 falls in level 1.
    for (int32_t l = kTerrainLevelCount - 1; l >= minLevel; --l)
        if (k + base >= mesh.Level(l).firstVertex)
            return l;
    return minLevel;
}

// The columns of the table depend on each other. A block side has q * p quads and one more vertex:
// level 0 has 80 * 2 = 160 quads, so 161 * 161 = 25921 vertices a block and 256 blocks make
// 6635776. The index list is shared by the blocks of a level, hence 160 * 160 * 6 = 153600 however
// many blocks there are.
TEST(TerrainMeshLevels, DefaultMapGivesTheLevelTableAndFileSize)
{
    CTerrainMesh mesh;
    mesh.Derive(8, 8);
    struct TRow
    {
        int32_t r, q, p, quadsPerBlockSide, blocksAcross, vertices;
        // The header size fits 8 bytes plus 4 for each block and 4 for each patch place in a
        // block: level 0 gives 8 + 256 * 4 + 4 * 4 = 1048, level 5 gives 8 + 1 * 4 + 1024 * 4 =
        // 4108.
        uint32_t indices, headerBytes;
    } rows[] = {
        {320, 80, 2, 160, 16, 6635776, 153600, 1048}, {160, 40, 4, 160, 8, 1658944, 153600, 328},
        {80, 20, 8, 160, 4, 414736, 153600, 328},     {40, 10, 16, 160, 2, 103684, 153600, 1048},
        {20, 5, 32, 160, 1, 25921, 153600, 4108},     {4, 1, 32, 32, 1, 1089, 6144, 4108},
    };
    // Running sums check that the levels lie end to end in the vertex and index arrays, with no
    // gap between one level and the next.
    uint32_t firstVertex = 0, firstIndex = 0, headers = 0;
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
    {
        const TTerrainLevel& level = mesh.Level(l);
        const TRow& row = rows[l];
        SCOPED_TRACE(l);
        EXPECT_EQ(level.quadsPerTileSide, row.r);
        EXPECT_EQ(level.quadsPerPatchSide, row.q);
        EXPECT_EQ(level.patchesPerBlockSide, row.p);
        EXPECT_EQ(level.quadsPerBlockSide, row.quadsPerBlockSide);
        EXPECT_EQ(level.blocksAcross, row.blocksAcross);
        EXPECT_EQ(level.blocksDown, row.blocksAcross);
        EXPECT_EQ(level.vertexCount, row.vertices);
        EXPECT_EQ(level.IndexCount(), row.indices);
        EXPECT_EQ(level.HeaderBytes(), row.headerBytes);
        // Exact comparison works here because the quad sides, from 156.25 m to 12500 m, are all
        // exact in a float.
        EXPECT_EQ(level.quadSide, 50000.0f / float(row.r));
        EXPECT_EQ(level.firstVertex, firstVertex);
        EXPECT_EQ(level.firstIndex, firstIndex);
        EXPECT_EQ(level.blocks.size(), size_t(row.blocksAcross * row.blocksAcross));
        firstVertex += uint32_t(row.vertices);
        firstIndex += row.indices;
        headers += row.headerBytes;
    }
    EXPECT_EQ(mesh.TotalVertices(), 8840150u);
    EXPECT_EQ(mesh.TotalIndices(), 774144u);
    EXPECT_EQ(headers, 10968u);
    // 8 bytes of counts, 10968 of headers, 8840150 vertices of 8 bytes and 774144 indices of 2
    // bytes.
    EXPECT_EQ(mesh.FileBytes(), 72280464u);
    EXPECT_EQ(mesh.PatchCount(), 32 * 32);
    // An uneven pair, so that swapping column and row in the lookup would show.
    EXPECT_EQ(mesh.Patch(31, 5).column, 31);
    EXPECT_EQ(mesh.Patch(31, 5).row, 5);
}

TEST(TerrainMeshLevels, SmallMapShrinksTheCoarseBlocksToTheMap)
{
    // A 2 x 2 map has 8 patches a side: levels 3 to 5 would want blocks of 16 and 32 patches,
    // which would leave them no block at all; they take one block of 8.
    CTerrainMesh mesh;
    mesh.Derive(2, 2);
    const int32_t p[] = {2, 4, 8, 8, 8, 8};
    const int32_t blocks[] = {4, 2, 1, 1, 1, 1};
    // With blocks capped at 8 patches, level 3 has 8 * 10 = 80 quads a side and 81 * 81 = 6561
    // vertices, level 5 has 8 * 1 quads and 9 * 9 = 81.
    const int32_t vertices[] = {414736, 103684, 25921, 6561, 1681, 81};
    const uint32_t indices[] = {153600, 153600, 153600, 38400, 9600, 384};
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
    {
        SCOPED_TRACE(l);
        EXPECT_EQ(mesh.Level(l).patchesPerBlockSide, p[l]);
        EXPECT_EQ(mesh.Level(l).blocksAcross, blocks[l]);
        EXPECT_EQ(mesh.Level(l).vertexCount, vertices[l]);
        EXPECT_EQ(mesh.Level(l).IndexCount(), indices[l]);
    }
    EXPECT_EQ(mesh.TotalVertices(), 552664u);
    EXPECT_EQ(mesh.TotalIndices(), 509184u);
    // The 1248 header bytes are 88 for each of levels 0 and 1 and 268 for each of the four levels
    // with a single block of 64 patch places.
    EXPECT_EQ(mesh.FileBytes(), 8u + 1248u + 552664u * 8u + 509184u * 2u);
}

TEST(TerrainMeshLevels, EveryPatchLiesInOneBlockWhoseVerticesFitSixteenBits)
{
    // Odd and oblong maps force the block side below its usual value. A 3 x 5 map has 12 by 20
    // patches, so one block side must divide both for the blocks to tile the map exactly.
    const int32_t maps[][2] = {{1, 1}, {2, 2}, {3, 3}, {3, 5}, {6, 2}, {8, 8}, {12, 12}};
    for (const auto& map : maps)
    {
        CTerrainMesh mesh;
        mesh.Derive(map[0], map[1]);
        for (int32_t l = 0; l < kTerrainLevelCount; ++l)
        {
            const TTerrainLevel& level = mesh.Level(l);
            SCOPED_TRACE(std::to_string(map[0]) + " x " + std::to_string(map[1]) + " level " + std::to_string(l));
            EXPECT_EQ(level.blocksAcross * level.patchesPerBlockSide, mesh.PatchesAcross());
            EXPECT_EQ(level.blocksDown * level.patchesPerBlockSide, mesh.PatchesDown());
            // 255 quads a side mean 256 vertices a side and 65536 in a block, whose highest index,
            // 65535, is the last that 16 bits can hold.
            EXPECT_LE(level.quadsPerBlockSide, 255);
            EXPECT_LE(level.verticesPerBlock, 65536);
        }
        EXPECT_TRUE(mesh.GridFits());
    }
    CTerrainMesh tooWide;
    // Grid positions are stored in 12 bits. Twelve tiles need 12 * 320 = 3840, which fits below
    // 4095, but thirteen need 4160.
    tooWide.Derive(13, 1);
    EXPECT_FALSE(tooWide.GridFits());
}

// The expected bytes fix the record's layout. Bytes 0 and 1 are the low eight bits of the grid
// position, and byte 3 holds the top four bits of x in its upper half and of y in its lower half:
// 0xABC and 0x123 give 0xBC, 0x23 and 0xA1. Bytes 4 and 5 are the normal's x and y, byte 2 its z,
// and bytes 6 and 7 the height code, low byte first.
TEST(TerrainVertexRecord, PacksGridNibblesNormalHeightAndInsideBit)
{
    struct TCase
    {
        int32_t gx, gy;
        TVec3 normal;
        uint16_t code;
        bool inside;
        uint8_t bytes[8];
    } cases[] = {
        {0xABC, 0x123, {0.0f, 0.0f, 1.0f}, 0xBEEF, true, {0xBC, 0x23, 255, 0xA1, 127, 127, 0xEF, 0xBE}},
        {0xABC, 0x123, {0.0f, 0.0f, 1.0f}, 0xBEEF, false, {0xBC, 0x23, 254, 0xA1, 127, 127, 0xEF, 0xBE}},
        {4095, 0, {-1.0f, 0.5f, 0.0f}, 1, true, {0xFF, 0x00, 127, 0xF0, 0, 190, 1, 0}},
        {0, 4095, {0.6f, -0.5f, 0.6f}, 0, true, {0x00, 0xFF, 203, 0x0F, 203, 64, 0, 0}},
    };
    for (const TCase& c : cases)
    {
        const TTerrainVertex v = TTerrainVertex::Make(c.gx, c.gy, c.normal, c.code, c.inside);
        for (int32_t b = 0; b < 8; ++b)
            EXPECT_EQ(v.bytes[b], c.bytes[b]) << c.gx << ", " << c.gy << " byte " << b;
        EXPECT_EQ(v.GridX(), c.gx);
        EXPECT_EQ(v.GridY(), c.gy);
        EXPECT_EQ(v.HeightCode(), c.code);
        EXPECT_EQ(v.Inside(), c.inside);
        TTerrainVertex flipped = v;
        flipped.SetInside(!c.inside);
        EXPECT_EQ(flipped.Inside(), !c.inside);
        // Changing the mark must leave the other seven bits, the ones that carry the normal's z,
        // as they were.
        EXPECT_EQ(flipped.bytes[2] >> 1, v.bytes[2] >> 1);
    }
}

// The component is clamped to -1..1, multiplied by 127 and truncated toward zero before 127 is
// added. So 0.5 gives 63 + 127 = 190 and -0.5 gives -63 + 127 = 64, not 63 as it would if the
// offset were added first. NaN encodes as 127, the same as zero.
TEST(TerrainVertexRecord, NormalComponentsEncodeByTruncation)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float n;
        uint8_t byte;
    } cases[] = {{1.0f, 254},   {-1.0f, 0},  {0.0f, 127}, {0.5f, 190}, {-0.5f, 64},
                 {0.999f, 253}, {3.0f, 254}, {-3.0f, 0},  {nan, 127}};
    for (const auto& c : cases)
        EXPECT_EQ(EncodeTerrainNormal(c.n), c.byte) << c.n;
}

// The codes fit 65536 steps over the 12300 m from -300 m up, about 0.188 m a step. For 1 m, 301 *
// 65536 / 12300 is 1603.8 and is cut to 1603. At 12000 m the result would be 65536, one too many
// for 16 bits, so it is clamped to 65535. NaN becomes 0.
TEST(TerrainHeightCode, TruncatesTowardZeroAndClamps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float metres;
        uint16_t code;
    } cases[] = {{-300.0f, 0},      {-1000.0f, 0},     {0.0f, 1598},  {1.0f, 1603},
                 {11999.0f, 65530}, {12000.0f, 65535}, {1e9f, 65535}, {nan, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TerrainMetresToCode(c.metres), c.code) << c.metres;
    EXPECT_EQ(TerrainCodeToMetres(0), -300.0f);
    // Half the code range is half of 12300 m above the bottom: 6150 - 300 = 5850 m.
    EXPECT_EQ(TerrainCodeToMetres(32768), 5850.0f);
}

// The flag asks for the random lowering, the integer after it is the search radius, and the last
// argument supplies the draw. An empty draw is passed where no lowering is asked for, so it must
// not be called on that path.
TEST(TerrainVertexHeight, PullsTheFarEdgesInsideAndLowersOddVerticesAtRandom)
{
    CFakeHeights heights(1, 1, [](float x, float y) { return 100.0f + 0.001f * x + 0.002f * y; });
    // Without the pull the far edges would read 0 m, outside the map.
    EXPECT_NEAR(TerrainVertexHeight(heights, 50000.0f, 0.0f, false, 0, {}), 150.0f, 0.01f);
    EXPECT_NEAR(TerrainVertexHeight(heights, 0.0f, 50000.0f, false, 0, {}), 200.0f, 0.01f);
    // Both axes are pulled at the corner. With slopes of 0.001 and 0.002 the tolerance of 0.01 m
    // leaves room for a pull of about 3 m at most if both are equal.
    EXPECT_NEAR(TerrainVertexHeight(heights, 50000.0f, 50000.0f, false, 0, {}), 250.0f, 0.01f);
    // A position that is not on a far edge is read where it stands, so the height is compared
    // exactly.
    EXPECT_EQ(TerrainVertexHeight(heights, 1000.0f, 0.0f, false, 0, {}), 101.0f);
    // A draw from 0 to 32767 maps linearly to a factor from 0.958 to 0.998, so the vertex sinks by
    // 0.2 to 4.2 percent: a draw of 0 turns 101 m into 96.758 m.
    const struct
    {
        int32_t draw;
        float factor;
    } draws[] = {{0, 0.958f}, {32767, 0.998f}, {16383, 0.978f}};
    for (const auto& d : draws)
        EXPECT_NEAR(TerrainVertexHeight(heights, 1000.0f, 0.0f, true, 0, [&] { return d.draw; }), 101.0f * d.factor,
                    0.01f)
            << d.draw;
    // Radius 0 reads the ground directly and never starts a search, which the fake would have
    // counted.
    EXPECT_EQ(heights.lowestCalls, 0);
    // The ground falls toward the origin, so the lowest sample lies on the low side of the window.
    // The column and row at -4 spacings are off the map and read 0 m, which the 4 m floor throws
    // out.
    EXPECT_EQ(TerrainVertexHeight(heights, 1000.0f, 1000.0f, false, 3, {}), heights.LowestHeightAround(1000, 1000, 3));
    EXPECT_EQ(heights.lastRadius, 3);
}

// One normal is made for each level-0 grid point, 320 quads and so 321 points a tile side, as
// three floats x, y, z in row-major order. The count comes back through the second argument.
TEST(TerrainNormals, FlatGroundPointsUpAndASlopeLeansAgainstIt)
{
    int32_t count = 0;
    const CFakeHeights flat(1, 1, [](float, float) { return 50.0f; });
    const std::unique_ptr<float[]> up = ComputeTerrainNormals(flat, count);
    ASSERT_EQ(count, 321 * 321);
    // The picks cover the two bottom corners, the middle of the bottom edge, an interior point and
    // the last point of the grid.
    for (int32_t k : {0, 160, 320, 321 * 160 + 7, 321 * 321 - 1})
    {
        EXPECT_NEAR(up[size_t(k) * 3], 0.0f, 1e-6f);
        EXPECT_NEAR(up[size_t(k) * 3 + 2], 1.0f, 1e-6f);
    }
    // h = 0.1 x: the normal is (-0.1, 0, 1) normalised everywhere, the far edge included.
    const CFakeHeights slope(1, 1, [](float x, float) { return 0.1f * x; });
    const std::unique_ptr<float[]> n = ComputeTerrainNormals(slope, count);
    // The length of (-0.1, 0, 1) is the square root of 0.01 + 1, about 1.005.
    const float nx = -0.1f / std::sqrt(1.01f), nz = 1.0f / std::sqrt(1.01f);
    // Points 320 and 321 * 321 - 1 lie on the far x edge, where a height read just past the map
    // would be 0 m and would tip the normal steeply.
    for (int32_t k : {0, 320, 321 * 100 + 50, 321 * 321 - 1})
    {
        EXPECT_NEAR(n[size_t(k) * 3], nx, 1e-4f) << k;
        EXPECT_NEAR(n[size_t(k) * 3 + 1], 0.0f, 1e-4f) << k;
        EXPECT_NEAR(n[size_t(k) * 3 + 2], nz, 1e-4f) << k;
    }
}

// A small map's file written and read back, shared by the order and reader tests.
class TerrainMeshSmallFile : public ::testing::Test
{
protected:
    // The file is written once for the suite and then treated as read only. The fixed seed keeps
    // its odd vertices the same from run to run.
    static void SetUpTestSuite()
    {
        s_folder = new CTempFolder;
        s_path = new std::string(s_folder->Make("GRTerrainVerts.DAT"));
        CTerrainMesh mesh;
        mesh.Derive(1, 1);
        const CFakeHeights heights(1, 1, Hills);
        ASSERT_EQ(mesh.Write(s_path->c_str(), heights, Draws(7)), 0);
    }
    static void TearDownTestSuite()
    {
        delete s_path;
        delete s_folder;
    }
    // Each test starts from a freshly derived mesh with nothing read, as Read checks a file
    // against the derived sizes.
    void SetUp() override { mesh.Derive(1, 1); }

    // A copy of the file with `change` applied to its bytes.
    std::string Damaged(const std::function<void(std::string&)>& change) const
    {
        // The change is made to a copy in memory and stored under another name, so the shared file
        // stays intact for the other tests.
        std::string bytes = TestSupport::ReadFile(*s_path);
        change(bytes);
        return s_folder->Write("Damaged.DAT", bytes);
    }

    // Static because the suite's set-up runs before any fixture object exists. The folder has to
    // outlive the last test that opens the file.
    static CTempFolder* s_folder;
    static std::string* s_path;
    CTerrainMesh mesh;
    std::string error;
};
CTempFolder* TerrainMeshSmallFile::s_folder = nullptr;
std::string* TerrainMeshSmallFile::s_path = nullptr;

TEST_F(TerrainMeshSmallFile, CoarsestLevelFollowsPatchOrderWithBlockLocalIndices)
{
    // Level 5 of a 1 x 1 map: one block of 4 x 4 patches of one quad each, 25 vertices.
    ASSERT_EQ(mesh.Read(s_path->c_str(), 5, nullptr, error), 0) << error;
    ASSERT_EQ(mesh.Vertices().size(), 25u);
    // Patches are visited row by row and each adds the vertices at its left and bottom sides; the
    // last patch of a row adds the right edge too, and the last row adds the top. That is why rows
    // 0 to 2 are plain runs of five, while from entry 15 on the points of y = 3 and y = 4 are
    // interleaved.
    const int32_t grid[25][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1},
                                 {4, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {0, 3}, {0, 4}, {1, 3},
                                 {1, 4}, {2, 3}, {2, 4}, {3, 3}, {4, 3}, {3, 4}, {4, 4}};
    for (int32_t k = 0; k < 25; ++k)
    {
        EXPECT_EQ(mesh.Vertices()[size_t(k)].GridX(), grid[k][0]) << k;
        EXPECT_EQ(mesh.Vertices()[size_t(k)].GridY(), grid[k][1]) << k;
    }
    ASSERT_EQ(mesh.Indices().size(), 96u);
    // The corner patches show the effect on the indices. Patch (0, 3) has its corners at entries
    // 15, 17, 18 and 16, so its two triangles are 15, 17, 18 and 15, 18, 16.
    const struct
    {
        int32_t column, row;
        uint16_t quad[6];
    } places[] = {{0, 0, {0, 1, 6, 0, 6, 5}},
                  {3, 0, {3, 4, 9, 3, 9, 8}},
                  {0, 3, {15, 17, 18, 15, 18, 16}},
                  {3, 3, {21, 22, 24, 21, 24, 23}}};
    for (const auto& place : places)
    {
        const TTerrainPatch& patch = mesh.Patch(place.column, place.row);
        // Six indices a patch in row-major order: patch (3, 3) starts at 15 * 6 = 90 and ends the
        // list of 96.
        EXPECT_EQ(patch.firstIndex[5], uint32_t(place.row * 4 + place.column) * 6u);
        ASSERT_NE(patch.block[5], nullptr);
        EXPECT_EQ(patch.block[5]->firstVertex, 0u);
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(mesh.Indices()[patch.firstIndex[5] + uint32_t(i)], place.quad[i]) << place.column << place.row;
    }
}

TEST_F(TerrainMeshSmallFile, EveryLevelsQuadsJoinNeighbouringGridPointsOfOneBlock)
{
    ASSERT_EQ(mesh.Read(s_path->c_str(), 0, nullptr, error), 0) << error;
    ASSERT_EQ(mesh.Vertices().size(), mesh.TotalVertices());
    ASSERT_EQ(mesh.Indices().size(), mesh.TotalIndices());
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
    {
        const TTerrainLevel& level = mesh.Level(l);
        SCOPED_TRACE(l);
        // Each block holds every grid point of its square once.
        for (const TTerrainBlock& block : level.blocks)
        {
            // One flag for each grid point of the block. As the block has exactly as many vertices
            // as points, no repeat and no vertex out of range together mean that none is missing.
            std::vector<uint8_t> seen(size_t(level.verticesPerBlock), 0);
            // A block's first vertex is its lowest corner, so subtracting it turns map grid
            // positions into positions within the block.
            const TTerrainVertex& corner = mesh.Vertices()[block.firstVertex];
            for (int32_t k = 0; k < level.verticesPerBlock; ++k)
            {
                const TTerrainVertex& v = mesh.Vertices()[block.firstVertex + uint32_t(k)];
                const int32_t lx = v.GridX() - corner.GridX(), ly = v.GridY() - corner.GridY();
                ASSERT_TRUE(lx >= 0 && ly >= 0 && lx < level.verticesPerBlockSide && ly < level.verticesPerBlockSide);
                EXPECT_EQ(seen[size_t(ly * level.verticesPerBlockSide + lx)]++, 0);
            }
        }
        // Quads of the shared list, read through the first block: A, B, C, A, C, D around a unit
        // square; patch places in row-major order, each patch's quads row by row.
        const TTerrainBlock& block = level.blocks[0];
        // Indices count from the start of a block, so the block's first vertex has to be added.
        // The same list can then draw any block of the level.
        const auto at = [&](uint32_t i) -> const TTerrainVertex&
        { return mesh.Vertices()[block.firstVertex + mesh.Indices()[level.firstIndex + i]]; };
        const int32_t q = level.quadsPerPatchSide, p = level.patchesPerBlockSide;
        for (uint32_t i = 0; i < level.IndexCount(); i += 6)
        {
            // The index position is split into the patch place and the quad inside that patch. At
            // level 2 of this map, with q = 20 and p = 4, index 2406 is quad 401, which is place
            // 1, quad 1, so column 21 and row 0.
            const uint32_t quad = i / 6, place = quad / uint32_t(q * q), inPatch = quad % uint32_t(q * q);
            const int32_t c = int32_t(place % uint32_t(p)) * q + int32_t(inPatch % uint32_t(q));
            const int32_t r = int32_t(place / uint32_t(p)) * q + int32_t(inPatch / uint32_t(q));
            // No block offset is needed, because block 0 begins at grid point (0, 0).
            const int32_t expected[6][2] = {{c, r}, {c + 1, r}, {c + 1, r + 1}, {c, r}, {c + 1, r + 1}, {c, r + 1}};
            for (uint32_t k = 0; k < 6; ++k)
            {
                ASSERT_EQ(at(i + k).GridX(), expected[k][0]) << "index " << i + k;
                ASSERT_EQ(at(i + k).GridY(), expected[k][1]) << "index " << i + k;
            }
        }
    }
}

TEST_F(TerrainMeshSmallFile, HeightsFollowTheGroundAndCoarseLevelsItsLowestAround)
{
    ASSERT_EQ(mesh.Read(s_path->c_str(), 0, nullptr, error), 0) << error;
    const CFakeHeights heights(1, 1, Hills);
    int32_t odd = 0;
    // A stride of 97 keeps the test quick while still landing on changing columns and rows of the
    // blocks.
    for (uint32_t k = 0; k < mesh.TotalVertices(); k += 97)
    {
        const TTerrainVertex& v = mesh.Vertices()[k];
        const int32_t l = LevelOfVertex(mesh, 0, k);
        const float x = float(v.GridX()) * mesh.Level(l).quadSide, y = float(v.GridY()) * mesh.Level(l).quadSide;
        const float metres = TerrainCodeToMetres(v.HeightCode());
        // Just the level-0 vertices with an odd x or y are lowered at random, so their height can
        // be bounded but not predicted.
        if (l == 0 && ((v.GridX() | v.GridY()) & 1))
        {
            const float ground = TerrainVertexHeight(heights, x, y, false, 0, {});
            // The margin of 0.2 m is a little more than one step of the height code, which
            // truncation can take off.
            EXPECT_GE(metres, ground * 0.958f - 0.2f) << k;
            EXPECT_LE(metres, ground * 0.998f + 0.2f) << k;
            ++odd;
            continue;
        }
        // The search radius in samples grows with the quad: 160 / 80 - 1 = 1 at level 2, 3 at
        // level 3, 7 at level 4 and 39 at level 5. At level 0 the division gives 0, so the result
        // is raised from -1 to 0, and level 1 comes to 0 by itself.
        const int32_t radius = std::max(160 / mesh.Level(l).quadsPerTileSide - 1, 0);
        EXPECT_EQ(v.HeightCode(), TerrainMetresToCode(TerrainVertexHeight(heights, x, y, false, radius, {}))) << k;
    }
    // Guards against the random branch being skipped, which would leave its bounds untested.
    EXPECT_GT(odd, 100);
}

TEST_F(TerrainMeshSmallFile, PlayingAreaKeepsItsLeftAndBottomEdgesInside)
{
    // Given as x, y, width and height, so the area spans x from 12500 to 37500 and y from 6250 to
    // 25000.
    const TRectF area{12500.0f, 6250.0f, 25000.0f, 18750.0f};
    ASSERT_EQ(mesh.Read(s_path->c_str(), 0, &area, error), 0) << error;
    // The counters prove that vertices did fall on all four edges. Without them the rule for the
    // edges could pass unexercised.
    int32_t onLeft = 0, onRight = 0, onBottom = 0, onTop = 0;
    for (uint32_t k = 0; k < mesh.TotalVertices(); ++k)
    {
        const TTerrainVertex& v = mesh.Vertices()[k];
        const float side = mesh.Level(LevelOfVertex(mesh, 0, k)).quadSide;
        const float x = float(v.GridX()) * side, y = float(v.GridY()) * side;
        const bool inside = x >= 12500.0f && x < 37500.0f && y >= 6250.0f && y < 25000.0f;
        ASSERT_EQ(v.Inside(), inside) << x << ", " << y;
        const bool inY = y >= 6250.0f && y < 25000.0f, inX = x >= 12500.0f && x < 37500.0f;
        // Comparing floats for equality is sound here, since grid positions are whole multiples of
        // exactly representable quad sides: 12500 is 80 quads of 156.25 m.
        onLeft += x == 12500.0f && inY && v.Inside();
        onRight += x == 37500.0f && inY && !v.Inside();
        onBottom += y == 6250.0f && inX && v.Inside();
        onTop += y == 25000.0f && inX && !v.Inside();
    }
    EXPECT_GT(onLeft, 0);
    EXPECT_GT(onRight, 0);
    EXPECT_GT(onBottom, 0);
    EXPECT_GT(onTop, 0);
    // With no area given, the same mesh read again must come out wholly inside, with no marks left
    // from the read before.
    ASSERT_EQ(mesh.Read(s_path->c_str(), 0, nullptr, error), 0) << error;
    for (const TTerrainVertex& v : mesh.Vertices())
        ASSERT_TRUE(v.Inside());
}

// Vertices read into the caller's place (as into the device's buffer) are those of a read into
// the mesh's own array, playing-area marks included; a refused file leaves them nowhere.
TEST_F(TerrainMeshSmallFile, VerticesReadIntoTheCallersPlaceMatchTheMeshsOwn)
{
    const TRectF area{12500.0f, 6250.0f, 25000.0f, 18750.0f};
    for (const int32_t minLevel : {0, 3})
    {
        SCOPED_TRACE(minLevel);
        ASSERT_EQ(mesh.Read(s_path->c_str(), minLevel, &area, error), 0) << error;
        // Copied out because the next Read on the same mesh replaces what Vertices() shows.
        const std::vector<TTerrainVertex> own(mesh.Vertices().begin(), mesh.Vertices().end());
        ASSERT_EQ(own.size(), mesh.KeptVertices(minLevel));
        // KeptVertices gives the room the caller must supply, which depends on the minimum level.
        std::vector<TTerrainVertex> place(mesh.KeptVertices(minLevel));
        ASSERT_EQ(mesh.Read(s_path->c_str(), minLevel, &area, error, place.data()), 0) << error;
        // The mesh then refers to the caller's memory instead of a copy, so that memory must
        // outlive any use of Vertices().
        EXPECT_EQ(mesh.Vertices().data(), place.data());
        ASSERT_EQ(mesh.Vertices().size(), own.size());
        EXPECT_EQ(std::memcmp(place.data(), own.data(), own.size() * sizeof(TTerrainVertex)), 0);
    }
    // Two bytes are one index, so the file is short by its last index while its counts still look
    // right.
    const std::string stale = Damaged([](std::string& bytes) { bytes.resize(bytes.size() - 2); });
    std::vector<TTerrainVertex> place(mesh.KeptVertices(0));
    EXPECT_EQ(mesh.Read(stale.c_str(), 0, nullptr, error, place.data()), 1);
    EXPECT_TRUE(mesh.Vertices().empty());
}

TEST_F(TerrainMeshSmallFile, KeepsOnlyTheLevelsFromTheMinimumOnClampedToTheSix)
{
    const struct
    {
        int32_t asked, kept;
    } cases[] = {{2, 2}, {-4, 0}, {9, 5}, {5, 5}};
    // One mesh goes through all the cases, from fewer levels to more and back, so a read must also
    // restore levels that an earlier one had dropped.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        ASSERT_EQ(mesh.Read(s_path->c_str(), c.asked, nullptr, error), 0) << error;
        // The level table keeps its file-wide offsets after a partial read, so the difference from
        // the totals is the size of what was kept.
        const TTerrainLevel& first = mesh.Level(c.kept);
        EXPECT_EQ(mesh.Vertices().size(), mesh.TotalVertices() - first.firstVertex);
        EXPECT_EQ(mesh.Indices().size(), mesh.TotalIndices() - first.firstIndex);
        const TTerrainPatch& patch = mesh.Patch(3, 2);
        for (int32_t l = 0; l < kTerrainLevelCount; ++l)
        {
            // A patch has no block at a level that was not kept, so callers must check for null
            // before drawing at a finer level.
            EXPECT_EQ(patch.block[l] != nullptr, l >= c.kept) << l;
            EXPECT_EQ(mesh.Level(l).blocks.empty(), l < c.kept) << l;
        }
        // The minimum level's first block and first patch start the kept arrays.
        EXPECT_EQ(mesh.Level(c.kept).blocks[0].firstVertex, 0u);
        EXPECT_EQ(mesh.Patch(0, 0).firstIndex[c.kept], 0u);
        EXPECT_EQ(mesh.Vertices()[0].GridX(), 0);
    }
}

TEST_F(TerrainMeshSmallFile, StaleShortOrDamagedFilesAreRefusedNamingTheFile)
{
    // The file starts with two 4-byte counts, vertices then indices, followed by the level
    // headers, so level 2 begins after those of levels 0 and 1.
    const uint32_t level2Header = 8 + mesh.Level(0).HeaderBytes() + mesh.Level(1).HeaderBytes();
    uint32_t headers = 8;
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
        headers += mesh.Level(l).HeaderBytes();
    // The vertices follow the headers at 8 bytes each, then the indices at 2 bytes each.
    const uint32_t firstLevel3Index = headers + mesh.TotalVertices() * 8 + mesh.Level(3).firstIndex * 2;
    // Indices in a block run from 0 to one less than its vertex count, so the count itself is the
    // smallest value that must be refused: 1681 for the 41 x 41 vertices of level 3 here.
    const uint16_t pastBlock = uint16_t(mesh.Level(3).verticesPerBlock);
    // Each change is paired with a word its message must contain, so a file refused for some other
    // reason fails the test. Adding 1 or flipping a bit alters a byte whatever it held.
    const struct
    {
        const char* what;
        std::function<void(std::string&)> change;
        const char* says;
    } cases[] = {
        {"truncated", [](std::string& b) { b.pop_back(); }, "bytes"},
        {"one byte long", [](std::string& b) { b.push_back('\0'); }, "bytes"},
        {"only its counts", [](std::string& b) { b.resize(8); }, "bytes"},
        {"empty", [](std::string& b) { b.clear(); }, "short"},
        {"wrong V", [](std::string& b) { b[0] = char(b[0] + 1); }, "vertices"},
        {"wrong I", [](std::string& b) { b[4] = char(b[4] + 1); }, "indices"},
        {"patched first vertex", [&](std::string& b) { b[level2Header + 4] ^= 1; }, "header"},
        {"patched block", [&](std::string& b) { b[level2Header + 8] ^= 4; }, "header"},
        {"patched patch index", [&](std::string& b) { b[level2Header + 12] ^= 2; }, "header"},
        {"index out of range",
         [&](std::string& b) { WriteU16LE(reinterpret_cast<uint8_t*>(&b[firstLevel3Index + 10]), pastBlock); },
         "index"},
    };
    for (const auto& c : cases)
    {
        const std::string path = Damaged(c.change);
        // Cleared so that the message of the previous case cannot satisfy the checks of this one.
        error.clear();
        EXPECT_EQ(mesh.Read(path.c_str(), 0, nullptr, error), 1) << c.what;
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(mesh.Vertices().empty()) << c.what;
    }
    // A file written for another map is stale.
    CTerrainMesh bigger;
    // This file has the wrong size for the bigger map as well, yet the message has to name the
    // vertices: a mismatch in the counts is what gets reported.
    bigger.Derive(2, 2);
    EXPECT_EQ(bigger.Read(s_path->c_str(), 0, nullptr, error), 1);
    EXPECT_NE(error.find("vertices"), std::string::npos) << error;
    const std::string missing = s_folder->Path() + "/NoSuchFile.DAT";
    EXPECT_EQ(mesh.Read(missing.c_str(), 0, nullptr, error), 1);
    EXPECT_NE(error.find(missing), std::string::npos) << error;
}

TEST(TerrainMeshWriter, RefusesAMapItWasNotDerivedForOrCannotWrite)
{
    CTempFolder folder;
    const CFakeHeights heights(2, 1, Hills);
    CTerrainMesh mesh;
    mesh.Derive(1, 1);
    // The mesh is laid out for one tile but the heights cover two, so the write is refused before
    // sizes and ground can disagree.
    EXPECT_EQ(mesh.Write(folder.Make("A.DAT").c_str(), heights, Draws(1)), 1);
    mesh.Derive(2, 1);
    // The parent of this path is an ordinary file, so nothing can be created below it whatever
    // rights the test runs with.
    EXPECT_EQ(mesh.Write((folder.Write("Blocker", "x") + "/A.DAT").c_str(), heights, Draws(1)), 1);
    EXPECT_EQ(mesh.Write(nullptr, heights, Draws(1)), 1);
}

TEST(TerrainMeshWriter, ReplacesALinkedFileInsteadOfWritingThroughIt)
{
    CTempFolder folder;
    const std::string target = folder.Write("Target.DAT", "kept"), link = folder.Make("Link.DAT");
    // The link points at a file with known content, which shows whether the write went through it.
    std::filesystem::create_symlink(target, link);
    const CFakeHeights heights(1, 1, Hills);
    CTerrainMesh mesh;
    mesh.Derive(1, 1);
    ASSERT_EQ(mesh.Write(link.c_str(), heights, Draws(1)), 0);
    EXPECT_EQ(TestSupport::ReadFile(target), "kept");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::file_size(link), mesh.FileBytes());
    // The temporary name beside the target must be gone after a successful write.
    EXPECT_FALSE(std::filesystem::exists(link + ".tmp"));
}

// The default map's whole file: 72 MB written twice with two random sequences and read back.
TEST(TerrainMeshFullMap, WrittenTwiceDiffersOnlyAtOddLevelZeroHeightsAndBlockEdgesAgree)
{
    CTempFolder folder;
    const std::string first = folder.Make("First.DAT"), second = folder.Make("Second.DAT");
    const CFakeHeights heights(8, 8, Hills);
    CTerrainMesh mesh;
    mesh.Derive(8, 8);
    ASSERT_EQ(mesh.Write(first.c_str(), heights, Draws(11)), 0);
    ASSERT_EQ(mesh.Write(second.c_str(), heights, Draws(12)), 0);
    const std::string a = TestSupport::ReadFile(first), b = TestSupport::ReadFile(second);
    ASSERT_EQ(a.size(), 72280464u);
    ASSERT_EQ(b.size(), a.size());

    uint32_t headers = 8;
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
        headers += mesh.Level(l).HeaderBytes();
    // The vertex records of level 0 come right after the headers, so this is the end of the range
    // where the two files may differ.
    const size_t level0End = headers + size_t(mesh.Level(0).vertexCount) * 8;
    size_t differing = 0;
    for (size_t k = 0; k < a.size(); ++k)
    {
        if (a[k] == b[k])
            continue;
        ASSERT_TRUE(k >= headers && k < level0End) << "byte " << k;
        // The position inside an 8-byte record: bytes 6 and 7 hold the height code, so neither the
        // grid position, the normal nor the mark may change with the draws.
        const size_t field = (k - headers) % 8;
        ASSERT_TRUE(field == 6 || field == 7) << "byte " << k;
        const uint8_t* record = reinterpret_cast<const uint8_t*>(&a[k - field]);
        // Bytes 0 and 1 carry the low bits of x and y, so the lowest bit of their union is set
        // when either coordinate is odd.
        ASSERT_TRUE((record[0] | record[1]) & 1) << "byte " << k;
        ++differing;
    }
    // About three quarters of the 6635776 level-0 vertices have an odd coordinate, so two unlike
    // sequences pass this easily, while a writer that ignored the draws would not.
    EXPECT_GT(differing, 100000u);

    std::string error;
    ASSERT_EQ(mesh.Read(first.c_str(), 0, nullptr, error), 0) << error;
    ASSERT_EQ(mesh.Vertices().size(), 8840150u);
    // Level-0 blocks repeat their edge vertices: the right edge of one block and the left edge
    // of the next, the top edge of one and the bottom edge of the one above.
    const TTerrainLevel& level = mesh.Level(0);
    // One slot for each position that 12-bit coordinates can express. It stores the vertex number
    // plus one, which leaves 0 free to mean not seen yet.
    std::vector<uint32_t> firstAt(size_t(4096) * 4096, 0);
    size_t shared = 0;
    for (uint32_t k = 0; k < uint32_t(level.vertexCount); ++k)
    {
        const TTerrainVertex& v = mesh.Vertices()[k];
        uint32_t& slot = firstAt[size_t(v.GridY()) * 4096 + size_t(v.GridX())];
        if (slot == 0)
        {
            slot = k + 1;
            continue;
        }
        const TTerrainVertex& earlier = mesh.Vertices()[slot - 1];
        // Vertices at the same point must share one lowered height. With a separate draw for each
        // copy, neighbouring blocks would part along their common edge.
        ASSERT_EQ(v.HeightCode(), earlier.HeightCode()) << v.GridX() << ", " << v.GridY();
        ASSERT_EQ(std::memcmp(v.bytes, earlier.bytes, 8), 0) << v.GridX() << ", " << v.GridY();
        ++shared;
    }
    // 16 x 16 blocks of 161 x 161 vertices cover 2561 x 2561 grid points: the rest repeat.
    EXPECT_EQ(shared, size_t(2576 * 2576) - size_t(2561 * 2561));
}

// Every tile's samples at 50 m, or at `low` m where `isLow` says.
CFakeHeights SeaFixture(int32_t columns, int32_t rows, std::function<bool(int32_t i, int32_t j)> isLow,
                        float low = 0.5f)
{
    CFakeHeights heights(columns, rows, [](float, float) { return 50.0f; });
    // The ground function's 50 m is bypassed for samples, so the predicate alone decides which of
    // them are low. Its captures must stay alive as long as the fixture is used.
    heights.samples = [isLow = std::move(isLow), low](int32_t i, int32_t j) { return isLow(i, j) ? low : 50.0f; };
    return heights;
}

// A fully flooded tile has 16 x 16 cells of two triangles, 512 in all, over 17 x 17 = 289 shared
// vertices. Tile (2, 2) gets none although (2, 1) and (1, 2) do, so the sea corner is not a plain
// rectangle of tiles.
TEST(TerrainSea, OnlyTheSeaCornerTilesOnTheMapGetAMesh)
{
    const CFakeHeights allLow = SeaFixture(4, 4, [](int32_t, int32_t) { return true; });
    const struct
    {
        int32_t column, row, triangles;
    } cases[] = {{0, 0, 512}, {2, 1, 512}, {1, 2, 512}, {2, 2, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}};
    for (const auto& c : cases)
    {
        TSeaPatch sea;
        sea.Build(allLow, c.column, c.row);
        EXPECT_EQ(sea.triangleCount, c.triangles) << c.column << ", " << c.row;
        EXPECT_EQ(sea.vertexCount, c.triangles ? 289 : 0) << c.column << ", " << c.row;
        // The tile's position is recorded even when no mesh is made for it.
        EXPECT_EQ(sea.column, c.column);
    }
    // A tile of the sea corner that the map does not have gets none either.
    const CFakeHeights small = SeaFixture(2, 2, [](int32_t, int32_t) { return true; });
    TSeaPatch beyond;
    beyond.Build(small, 2, 0);
    EXPECT_EQ(beyond.triangleCount, 0);
    // Ground at or above 1 m holds no water.
    const CFakeHeights dry = SeaFixture(
        2, 2, [](int32_t, int32_t) { return true; }, 1.0f);
    TSeaPatch none;
    none.Build(dry, 0, 0);
    EXPECT_EQ(none.triangleCount, 0);
    EXPECT_TRUE(none.vertices.empty());
}

// A sample seen by two cells on each axis floods a 2 x 2 group: four cells, eight triangles and
// nine vertices, as corners are shared. The first triangle starts at the lowest flooded cell, so
// sample 20 gives cell 1 at 3125 m and sample 25 gives cell 2 at 6250 m.
TEST(TerrainSea, ALowSampleWatersTheCellsWhoseWindowHoldsIt)
{
    // Sample 25 lies only in cell 2's window (samples 19 to 31); sample 20 in cells 1 and 2.
    const struct
    {
        int32_t i, j, triangles, vertices;
        float firstX, firstY;
    } cases[] = {{25, 25, 2, 4, 6250.0f, 6250.0f}, {20, 20, 8, 9, 3125.0f, 3125.0f}, {25, 0, 2, 4, 6250.0f, 0.0f}};
    for (const auto& c : cases)
    {
        const CFakeHeights heights = SeaFixture(1, 1, [&](int32_t i, int32_t j) { return i == c.i && j == c.j; });
        TSeaPatch sea;
        sea.Build(heights, 0, 0);
        SCOPED_TRACE(std::to_string(c.i) + ", " + std::to_string(c.j));
        EXPECT_EQ(sea.triangleCount, c.triangles);
        EXPECT_EQ(sea.vertexCount, c.vertices);
        ASSERT_EQ(sea.indices.size(), size_t(c.triangles) * 3);
        ASSERT_FALSE(sea.vertices.empty());
        const TGroundVertex& a = sea.vertices[sea.indices[0]];
        EXPECT_EQ(a.x, c.firstX);
        EXPECT_EQ(a.y, c.firstY);
        // The water surface lies flat at 0 m, whatever the height of the low sample that caused
        // it.
        EXPECT_EQ(a.z, 0.0f);
        // Texture coordinates are the position divided by the tile side, so they run from 0 to 1
        // across the tile.
        EXPECT_EQ(a.u, c.firstX / 50000.0f);
        EXPECT_EQ(a.v, c.firstY / 50000.0f);
        // A, B, C then A, C, D.
        const TGroundVertex& b = sea.vertices[sea.indices[1]];
        const TGroundVertex& cc = sea.vertices[sea.indices[2]];
        // The fourth corner first appears as the last of the six indices, because the second
        // triangle reuses A and C.
        const TGroundVertex& d = sea.vertices[sea.indices[5]];
        EXPECT_EQ(b.x - a.x, 3125.0f);
        EXPECT_EQ(cc.y - a.y, 3125.0f);
        EXPECT_EQ(d.x, a.x);
        EXPECT_EQ(sea.indices[3], sea.indices[0]);
        EXPECT_EQ(sea.indices[4], sea.indices[2]);
    }
}

// A cell is 10 samples wide and its window begins one sample before it, so cell 1 looks at 9 to 21
// and cell 15 starts at 149. Cell 0 has no sample before it: its window begins at 0 and keeps its
// length, so 12 still counts and 13 does not.
TEST(TerrainSea, HasWaterLooksAtThirteenSamplesAroundACell)
{
    const struct
    {
        int32_t lowI, cell;
        bool water;
    } cases[] = {{12, 0, true}, {13, 0, false}, {0, 0, true},    {9, 1, true},     {8, 1, false},
                 {21, 1, true}, {22, 1, false}, {149, 15, true}, {148, 15, false}, {160, 15, true}};
    for (const auto& c : cases)
    {
        // Row 5 lies inside the window of the bottom row of cells, so the outcome depends on the
        // column alone.
        const CFakeHeights heights = SeaFixture(1, 1, [&](int32_t i, int32_t j) { return i == c.lowI && j == 5; });
        // The cell is passed as a rectangle in metres, 3125 m a side, while the low sample is
        // given by its index.
        const TRectF cell{float(c.cell) * 3125.0f, 0.0f, 3125.0f, 3125.0f};
        EXPECT_EQ(TSeaPatch::HasWater(heights, 0, 0, cell), c.water) << c.lowI << " in cell " << c.cell;
    }
}
} // namespace
