// The drawn roads' mesh without a device: a short road's strip and quad, the strips cut at a road
// cell's border, points and visibility cells clamped into the grid (an odd grid included), the
// wobble's generator and bounds, roads with repeated points, and the cache section: a round trip
// and the sections refused whole.
#include "Graphics/World/RoadsMesh.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/Random.h"
#include "Graphics/World/TerrainHeights.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Drives CRoadsMesh through its whole life and compares the result with values worked out by hand.
// The order is the same throughout: SetGrid fixes the cells, ResetCells readies them, BuildMesh
// appends each road's points to the strips of the cells it crosses, and Bake then makes the coarse
// quads, four vertices each, from what was built. A baked mesh can be written as a section and
// read into another mesh whose grid is already set. The random generator belongs to the caller and
// is advanced by BuildMesh, so a fixed seed makes every road repeatable.
constexpr float kVisCell = 12500.0f;
// A road cell spans two visibility cells each way, so it is 25,000 units wide and 8 visibility
// cells make 4 road cells.
constexpr float kRoadCell = 2.0f * kVisCell;

// A 4 x 4 road grid over 8 x 8 visibility cells from the origin.
CRoadsMesh Grid()
{
    CRoadsMesh mesh;
    // The grid comes first because it decides how many cells there are to reset and fill.
    mesh.SetGrid(0.0f, 0.0f, kVisCell, 8, 8);
    mesh.ResetCells();
    return mesh;
}

// A break marker has a real position but a side of exactly zero. It therefore has no width, which
// lets several separate strips follow one another in a single cell's list.
bool IsBreak(const TRoadPoint& point)
{
    return point.side.x == 0.0f && point.side.y == 0.0f && point.side.z == 0.0f;
}

// The comparison is exact, with no tolerance: the tests use it where a point must be the very same
// one, repeated, rebuilt or read back. A NaN coordinate makes it false.
bool Same(const TVec3& a, const TVec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Ground rising 1 in 10 northward.
class CSlope final : public CTerrainHeights
{
public:
    TRectF Rect() const override { return {0.0f, 0.0f, 100000.0f, 100000.0f}; }
    int32_t Columns() const override { return 2; }
    int32_t Rows() const override { return 2; }
    // Height depends on y alone, so a road running east lies level along its length and tilts only
    // across it.
    float GroundHeightAt(float, float y) const override { return 0.1f * y; }
    float LowestHeightAround(float x, float y, int32_t) const override { return GroundHeightAt(x, y); }
    float TileSampleHeight(int32_t, int32_t, int32_t, int32_t) const override { return 0.0f; }
};

TEST(RoadsMesh, AShortRoadIsOneQuadAndOneStripBetweenMarkers)
{
    CRoadsMesh mesh = Grid();
    CRandom random(666);
    // The state is kept so that the test can prove no number was drawn, rather than only that the
    // points look straight.
    const uint32_t before = random.State();
    CSlope slope;
    mesh.BuildMesh({{1000.0f, 1000.0f, 100.0f}, {1030.0f, 1000.0f, 100.0f}}, random, &slope);
    EXPECT_EQ(random.State(), before) << "a road under 50 units has no resampled point";
    const std::vector<TRoadPoint>& points = mesh.Cell(0, 0).points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(IsBreak(points[0]) && IsBreak(points[3]));
    EXPECT_TRUE(Same(points[0].position, points[1].position) && Same(points[2].position, points[3].position));
    EXPECT_EQ(points[1].position.x, 1000.0f);
    EXPECT_EQ(points[2].position.x, 1030.0f);
    // Across the road is north, tilted up the slope: one unit north the ground stands at 100.1.
    const float tilt = 0.1f / std::sqrt(1.01f);
    // With the slope, the side is (0, 1, 0.1) brought to unit length, about (0, 0.995, 0.0995).
    EXPECT_NEAR(points[1].side.x, 0.0f, 1e-6f);
    EXPECT_NEAR(points[1].side.y, 1.0f / std::sqrt(1.01f), 1e-5f);
    EXPECT_NEAR(points[1].side.z, tilt, 1e-5f);

    // The strip points exist after BuildMesh, but the quad counts and vertices checked below are
    // read only once Bake has run.
    mesh.Bake();
    EXPECT_EQ(mesh.Cell(0, 0).quadCount, 1);
    EXPECT_EQ(mesh.LargestQuadCount(), 1);
    const std::vector<TRoadVertex>& v = mesh.Vertices();
    ASSERT_EQ(v.size(), 4u);
    // End A is the later point: (A, -side, 0, 0), (A, +side, 1, 0), (B, +side, 1, 1), (B, -side, 0, 1).
    const struct
    {
        float x, sideSign, u, v;
    } expected[] = {{1030.0f, -1.0f, 0.0f, 0.0f},
                    {1030.0f, 1.0f, 1.0f, 0.0f},
                    {1000.0f, 1.0f, 1.0f, 1.0f},
                    {1000.0f, -1.0f, 0.0f, 1.0f}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].position.x, expected[i].x) << i;
        // Height tells the two edges apart: about -0.0995 on the downhill side and +0.0995 on the
        // uphill one.
        EXPECT_NEAR(v[i].side.z, expected[i].sideSign * tilt, 1e-5f) << i;
        EXPECT_EQ(v[i].u, expected[i].u) << i;
        EXPECT_EQ(v[i].v, expected[i].v) << i;
    }
}

// Each case starts 600 units before a border and ends 600 past it, and stays 5,000 units from the
// nearest border on the other axis, so just two cells are touched. The westward case covers
// leaving through a cell's lower edge.
TEST(RoadsMesh, AStripCrossingACellBorderEndsAndStartsOnTheSamePoint)
{
    const struct
    {
        const char* name;
        TVec3 from, to;
        TPointI first, second;
    } cases[] = {
        {"eastward", {kRoadCell - 600.0f, 5000.0f, 0.0f}, {kRoadCell + 600.0f, 5000.0f, 0.0f}, {0, 0}, {1, 0}},
        {"northward", {5000.0f, 2 * kRoadCell - 600.0f, 0.0f}, {5000.0f, 2 * kRoadCell + 600.0f, 0.0f}, {0, 1}, {0, 2}},
        {"westward", {kRoadCell + 600.0f, 5000.0f, 0.0f}, {kRoadCell - 600.0f, 5000.0f, 0.0f}, {1, 0}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        CRoadsMesh mesh = Grid();
        CRandom random(666);
        mesh.BuildMesh({c.from, c.to}, random, nullptr);
        const std::vector<TRoadPoint>& leaving = mesh.Cell(c.first.x, c.first.y).points;
        const std::vector<TRoadPoint>& entering = mesh.Cell(c.second.x, c.second.y).points;
        // 1,200 units: 24 resampled points, 26 in all, each in one strip; the crossing point twice.
        ASSERT_GE(leaving.size(), 4u) << c.name;
        ASSERT_GE(entering.size(), 4u) << c.name;
        EXPECT_EQ(leaving.size() + entering.size(), 26u + 1u + 4u) << c.name;
        // The last entry is the closing marker, so the last real point is the one before it. The
        // size checks above keep this index valid.
        const TRoadPoint& last = leaving[leaving.size() - 2];
        EXPECT_TRUE(IsBreak(leaving.back()) && !IsBreak(last)) << c.name;
        EXPECT_TRUE(Same(leaving.back().position, last.position)) << c.name;
        EXPECT_TRUE(IsBreak(entering[0]) && !IsBreak(entering[1])) << c.name;
        EXPECT_TRUE(Same(entering[0].position, last.position)) << c.name << ": the marker lies on the joining point";
        EXPECT_TRUE(Same(entering[1].position, last.position) && Same(entering[1].side, last.side)) << c.name;
        // The cell is worked out again from the position. The strip that leaves must reach the
        // first point beyond the border, otherwise a gap would show between the two cells' strips.
        const TPointI inside = mesh.CellOf(last.position.x, last.position.y);
        EXPECT_EQ(inside.x, c.second.x) << c.name << ": the leaving strip ends one point inside the next cell";
        EXPECT_EQ(inside.y, c.second.y) << c.name;
    }
}

TEST(RoadsMesh, PointsAndVisibilityCellsAreClampedIntoTheGrid)
{
    CRoadsMesh odd;
    // Halving 5 x 3 rounds down to 2 x 1, so the fifth column and third row have no road cell of
    // their own and depend on clamping.
    odd.SetGrid(1000.0f, 2000.0f, kVisCell, 5, 3); // 2 x 1 road cells
    ASSERT_EQ(odd.Columns(), 2);
    ASSERT_EQ(odd.Rows(), 1);
    const struct
    {
        float x, y;
        int32_t column, row;
    } points[] = {{-50000.0f, -9000.0f, 0, 0},
                  {1000.0f + kRoadCell, 2000.0f, 1, 0},
                  {1e9f, 1e9f, 1, 0},
                  {NAN, 5000.0f, 0, 0},
                  {1000.0f + 2.4f * kRoadCell, 2000.0f + 1.2f * kRoadCell, 1, 0}};
    // The second point lies exactly on the border and belongs to the cell after it. The last one
    // is 2.4 cells across and 1.2 up, which gives column 2 and row 1, clamped to 1 and 0. NaN must
    // end in column 0, as it cannot give a usable index.
    for (const auto& p : points)
    {
        const TPointI cell = odd.CellOf(p.x, p.y);
        EXPECT_EQ(cell.x, p.column) << p.x << " " << p.y;
        EXPECT_EQ(cell.y, p.row) << p.x << " " << p.y;
    }
    // The odd grid's last visibility column and row lie in the last road cell, not past it.
    EXPECT_EQ(&odd.CellUnder(4, 2), &odd.Cell(1, 0));
    // Addresses are compared because the cells are all empty here and their contents could not
    // tell them apart. Visibility column 2 halves to road column 1, and column 1 halves to 0.
    EXPECT_EQ(&odd.CellUnder(2, 1), &odd.Cell(1, 0));
    EXPECT_EQ(&odd.CellUnder(1, 0), &odd.Cell(0, 0));

    CRoadsMesh tiny;
    tiny.SetGrid(0.0f, 0.0f, kVisCell, 1, 1);
    EXPECT_EQ(tiny.Cells().size(), 1u) << "a grid of one visibility cell still has a road cell";
    tiny.ResetCells();
    CRandom random(1);
    // The road starts west of the grid and ends past its only visibility cell, yet all of it must
    // land in the one road cell and bake to a single quad.
    tiny.BuildMesh({{-500.0f, 100.0f, 0.0f}, {20000.0f, 100.0f, 0.0f}}, random, nullptr);
    tiny.Bake();
    EXPECT_EQ(tiny.Cell(0, 0).quadCount, 1);
}

TEST(RoadsMesh, TheWobbleDrawsFromTheBuildersGeneratorWithinItsBounds)
{
    const std::vector<TVec3> road = {{1000.0f, 1000.0f, 0.0f}, {3000.0f, 1000.0f, 0.0f}};
    CRoadsMesh first = Grid();
    CRandom random(666);
    // The simulation's own generator must not move when roads are built, so its state is compared
    // before and after.
    const uint32_t simState = SimRandom().State();
    first.BuildMesh(road, random, nullptr);
    EXPECT_EQ(SimRandom().State(), simState);
    CRandom expected(666);
    for (int32_t i = 0; i < 40; ++i)
        expected.Next();
    EXPECT_EQ(random.State(), expected.State()) << "2,000 units give 40 resampled points, one draw each";
    const std::vector<TRoadPoint>& points = first.Cell(0, 0).points;
    // 40 resampled points, the road's two ends and a marker at either end make 44.
    ASSERT_EQ(points.size(), 44u);
    float previous = 0.0f, widest = 0.0f;
    // Indices 2 to 41 are the resampled points; 0 and 43 are markers, 1 and 42 the road's fixed
    // ends. The offset is a running one: each point may stray from its predecessor by at most
    // kWobble, so the total can grow larger than that. The small allowance is for float rounding.
    for (size_t k = 2; k + 2 < points.size(); ++k)
    {
        const float offset = points[k].position.y - 1000.0f;
        EXPECT_LE(std::fabs(offset - previous), CRoadsMesh::kWobble + 1e-3f) << k;
        widest = std::max(widest, std::fabs(offset));
        previous = offset;
        // The wobble moves points only across the road. Along it, 40 points divide 2,000 units
        // into 41 equal steps, so the first stands near x 1048.78.
        EXPECT_NEAR(points[k].position.x, 1000.0f + 2000.0f * static_cast<float>(k - 1) / 41.0f, 1e-2f) << k;
    }
    EXPECT_GT(widest, 1.0f) << "the points wander off the straight line";

    // The same seed on a fresh mesh must give the same points bit for bit.
    CRoadsMesh again = Grid();
    CRandom same(666);
    again.BuildMesh(road, same, nullptr);
    for (size_t k = 0; k < points.size(); ++k)
        EXPECT_TRUE(Same(again.Cell(0, 0).points[k].position, points[k].position)) << k;
}

TEST(RoadsMesh, RepeatedOrBrokenPointsGiveNoNanAndTooFewGiveNothing)
{
    CRoadsMesh mesh = Grid();
    CRandom random(3);
    // These two points differ in height only, so the road has no length on the ground and no
    // direction to take a side from.
    mesh.BuildMesh({{500.0f, 500.0f, 0.0f}, {500.0f, 500.0f, 9.0f}}, random, nullptr);
    mesh.BuildMesh({{700.0f, 700.0f, 0.0f}}, random, nullptr);
    mesh.BuildMesh({}, random, nullptr);
    EXPECT_TRUE(mesh.Cell(0, 0).points.empty());
    mesh.BuildMesh({{100.0f, 100.0f, 0.0f},
                    {100.0f, 100.0f, 0.0f},
                    {NAN, 200.0f, 0.0f},
                    {300.0f, 100.0f, 0.0f},
                    {100.0f, 100.0f, 0.0f}},
                   random, nullptr);
    mesh.Bake();
    // Without the repeated point and the NaN one, two legs remain: out to x 300 and straight back.
    // The sharp turn is a further place where a side could fail to be finite.
    EXPECT_EQ(mesh.Cell(0, 0).quadCount, 2);
    for (const TRoadPoint& point : mesh.Cell(0, 0).points)
        for (const float f : {point.position.x, point.position.y, point.side.x, point.side.y, point.side.z})
            EXPECT_TRUE(std::isfinite(f));
    for (const TRoadVertex& vertex : mesh.Vertices())
        EXPECT_TRUE(std::isfinite(vertex.side.x) && std::isfinite(vertex.side.y));
}

// A baked mesh of three roads, one across a border, its section written to a file.
class RoadsSection : public testing::Test
{
protected:
    // The working folder needs the temporary folder's path, so folder must stay declared before
    // cwd. EXPECT is used in the body because the fatal ASSERT macros cannot be used in a
    // constructor.
    RoadsSection() : cwd(folder.Path())
    {
        mesh = Grid();
        CRandom random(666);
        mesh.BuildMesh({{1000.0f, 1000.0f, 5.0f}, {1800.0f, 1400.0f, 6.0f}, {2600.0f, 900.0f, 4.0f}}, random, nullptr);
        mesh.BuildMesh({{kRoadCell - 300.0f, 3000.0f, 0.0f}, {kRoadCell + 500.0f, 3100.0f, 0.0f}}, random, nullptr);
        mesh.BuildMesh({{60000.0f, 70000.0f, 0.0f}, {60100.0f, 70000.0f, 0.0f}}, random, nullptr);
        mesh.Bake();
        TDataFile file;
        EXPECT_EQ(OpenDataFileForWrite("section.bin", file), 0);
        EXPECT_EQ(mesh.WriteSection(file), 0);
        CloseDataFile(file);
        bytes = TestSupport::ReadFile(folder.Path() + "/section.bin");
    }

    // Reads `section` into a mesh of the same grid (or of `visColumns` columns); the reader's result.
    int Read(const std::string& section, CRoadsMesh& out, int32_t visColumns = 8)
    {
        folder.Write("read.bin", section);
        // The section stores no cell count, so the grid set here decides how many cell records the
        // reader expects.
        out.SetGrid(0.0f, 0.0f, kVisCell, visColumns, 8);
        TDataFile file;
        file.usePack = 0;
        EXPECT_EQ(OpenDataFile("read.bin", file), 0);
        const int result = out.ReadSection(file);
        CloseDataFile(file);
        return result;
    }
    // The byte offset of cell `index`'s record.
    size_t CellRecord(size_t index) const
    {
        // The section is a 4-byte vertex count, 32 bytes a vertex, then a record for each cell:
        // first quad, quad count and point count, 4 bytes each, followed by 24 bytes a point.
        // Hence +4 and +8 from a record's start reach its quad count and point count.
        size_t at = 4 + mesh.Vertices().size() * 32;
        for (size_t c = 0; c < index; ++c)
            at += 12 + mesh.Cells()[c].points.size() * 24;
        return at;
    }
    // The section with the u32 at `at` (and at `at2` when given) replaced.
    std::string With(size_t at, uint32_t value, size_t at2 = 0, uint32_t value2 = 0) const
    {
        // The change is made on a copy, so each case starts from the intact section. Offset 0 can
        // stand for no second change because it holds the vertex count, which is only ever
        // replaced through `at`.
        std::string out = bytes;
        WriteU32LE(reinterpret_cast<uint8_t*>(&out[at]), value);
        if (at2 != 0)
            WriteU32LE(reinterpret_cast<uint8_t*>(&out[at2]), value2);
        return out;
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd;
    CRoadsMesh mesh;
    std::string bytes;
};

TEST_F(RoadsSection, ReadsBackWhatWasWritten)
{
    CRoadsMesh read;
    ASSERT_EQ(Read(bytes, read), 0);
    ASSERT_EQ(read.Vertices().size(), mesh.Vertices().size());
    // More than two quads are needed for the comparison to cover several cells.
    EXPECT_GT(read.Vertices().size(), 8u);
    for (size_t i = 0; i < mesh.Vertices().size(); ++i)
    {
        EXPECT_TRUE(Same(read.Vertices()[i].position, mesh.Vertices()[i].position)) << i;
        EXPECT_TRUE(Same(read.Vertices()[i].side, mesh.Vertices()[i].side)) << i;
        EXPECT_EQ(read.Vertices()[i].v, mesh.Vertices()[i].v) << i;
    }
    EXPECT_EQ(read.LargestQuadCount(), mesh.LargestQuadCount());
    for (size_t c = 0; c < mesh.Cells().size(); ++c)
    {
        EXPECT_EQ(read.Cells()[c].firstQuad, mesh.Cells()[c].firstQuad) << c;
        EXPECT_EQ(read.Cells()[c].quadCount, mesh.Cells()[c].quadCount) << c;
        ASSERT_EQ(read.Cells()[c].points.size(), mesh.Cells()[c].points.size()) << c;
        for (size_t k = 0; k < mesh.Cells()[c].points.size(); ++k)
            EXPECT_TRUE(Same(read.Cells()[c].points[k].side, mesh.Cells()[c].points[k].side)) << c << " " << k;
    }
}

TEST_F(RoadsSection, ASectionWhoseCountsDoNotFitIsRefusedWhole)
{
    // Each case breaks one rule and keeps the others where it can. 0x7FFFFFFC is a multiple of
    // four, so only the file's size can refuse it. Cell 15 holds no road, so giving it quad 0 is a
    // valid range, but the total becomes one too many. Six visibility columns make 12 road cells,
    // which leaves four of the 16 records unread.
    const size_t quads = mesh.Vertices().size() / 4;
    const struct
    {
        const char* name;
        std::string section;
        int32_t visColumns;
    } cases[] = {
        {"vertex count not whole quads", With(0, static_cast<uint32_t>(mesh.Vertices().size() + 1)), 8},
        {"vertex count beyond the file", With(0, 0x7FFFFFFCu), 8},
        {"first quad negative", With(CellRecord(1), 0xFFFFFFFFu), 8},
        {"quads beyond the vertices", With(CellRecord(0) + 4, static_cast<uint32_t>(quads + 1)), 8},
        {"quads not summing to the vertices", With(CellRecord(15), 0, CellRecord(15) + 4, 1), 8},
        {"point count beyond the file", With(CellRecord(0) + 8, 0x10000000u), 8},
        {"cut short", bytes.substr(0, bytes.size() - 7), 8},
        {"cut in a cell record", bytes.substr(0, CellRecord(3) + 5), 8},
        {"bytes after the section", bytes + std::string(24, '\0'), 8},
        {"a grid of other cells", bytes, 6},
        {"empty", std::string(), 8},
    };
    for (const auto& c : cases)
    {
        CRoadsMesh read;
        EXPECT_EQ(Read(c.section, read, c.visColumns), 1) << c.name;
        // Refusal must leave nothing half read, even when the fault comes after good vertices and
        // cells: the grid's cells remain, but all are empty.
        EXPECT_TRUE(read.Vertices().empty()) << c.name;
        EXPECT_EQ(read.LargestQuadCount(), 0) << c.name;
        for (const TRoadCell& cell : read.Cells())
            EXPECT_TRUE(cell.points.empty() && cell.quadCount == 0) << c.name;
    }
}
} // namespace
