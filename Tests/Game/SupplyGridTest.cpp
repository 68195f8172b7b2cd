// The supply cell grid: its stamp, the cells and playing area taken from the map's origin, the
// index built from road edges (sampled along the line between their end nodes, stopping off the
// grid), stamping and restamping when an edge changes hands (also through the road network's
// side update), the accessibility query off the grid, Supply.DAT (read, rebuilt when stale or
// damaged, never half-read), the shipped one fitting the shipped roads, and the saved section
// (identical bytes after a load, damage refused).
#include "Game/Logistics/SupplyGrid.h"

#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/SupplyIndexFile.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint16_t kFull = 65535, kOne = 49151, kDiagonal = 35579, kTwo = 16384, kKnight = 8648;

struct TPoint
{
    float x, y;
    const char* kind = "UNKNOWN";
};

// A working folder of its own (Supply.DAT, the roads file and saved games land there), a road
// network built from points and edges, and a grid over a 20000 x 20000 map (10 x 10 cells).
class SupplyGrid : public testing::Test
{
protected:
    SupplyGrid() : cwd(folder.Path())
    {
        g_pNodeRegistry = &registry;
        InitNameTables();
    }
    ~SupplyGrid() override { g_pNodeRegistry = nullptr; }

    // Loads the roads (points relative to the map's origin) and sets the grid up over the map.
    void Roads(const std::vector<TPoint>& points, const std::vector<TRoadsFileEdge>& edges,
               const TRectF* area = nullptr, uint32_t stamp = 5)
    {
        std::vector<TRoadsFileNode> nodes;
        for (size_t i = 0; i < points.size(); ++i)
            nodes.push_back(
                {{map.x + points[i].x, map.y + points[i].y, 0.0f}, "n" + std::to_string(i), points[i].kind, 0, 0});
        const std::vector<uint8_t> bytes = EncodeRoadsFile(stamp, nodes, edges);
        folder.Write("DATA/WORLD/Test.RDS", std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(roads.Load("Test.RDS", area), 0);
        grid.Setup(map, area);
    }
    // Makes an edge carry supplies for `side`.
    void Carry(size_t edge, int32_t side)
    {
        roads.Edges()[edge]->carriesSupplies = 1;
        roads.Edges()[edge]->side = side;
    }
    // Both words of a cell: {Allies, Axis}.
    std::pair<uint16_t, uint16_t> Words(int32_t column, int32_t row) const
    {
        return {grid.Word(0, column, row), grid.Word(1, column, row)};
    }
    std::string SupplyFileBytes() const { return TestSupport::ReadFile(folder.Path() + "/DATA/WORLD/Supply.DAT"); }
    void WriteSupplyFile(const std::vector<uint8_t>& bytes) const
    {
        folder.Write("DATA/WORLD/Supply.DAT", std::string(bytes.begin(), bytes.end()));
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd;
    CNodeRegistry registry;
    CRoadNetwork roads;
    TRectF map{0.0f, 0.0f, 20000.0f, 20000.0f};
    CSupplyGrid grid;
};

using TIndex = std::vector<std::vector<TSupplyIndexEntry>>;

TIndex WholeIndex(const CSupplyGrid& grid)
{
    TIndex out;
    for (int32_t row = 0; row < grid.CellsDown(); ++row)
        for (int32_t column = 0; column < grid.CellsAcross(); ++column)
            out.push_back(grid.Index(column, row));
    return out;
}

TEST(SupplyStamp, ClosenessFallsFromFullWithinAThousandToNothingAtFiveThousand)
{
    struct TCase
    {
        int32_t dx, dy;
        uint16_t value;
    } cases[] = {
        {0, 0, kFull}, {1, 0, kOne}, {0, -1, kOne},   {1, 1, kDiagonal}, {-1, 1, kDiagonal},
        {2, 0, kTwo},  {0, 2, kTwo}, {2, 1, kKnight}, {-1, -2, kKnight}, {2, 2, 0},
        {3, 0, 0},     {3, 3, 0},    {4, 0, 0},       {0, -4, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CSupplyGrid::StampValue(c.dx, c.dy), c.value) << c.dx << ", " << c.dy;
}

TEST_F(SupplyGrid, CellsAndThePlayingRangeCountFromTheMapOrigin)
{
    struct TCase
    {
        TRectF map;
        bool withArea;
        TRectF area;
        int32_t across, down;
        TSupplyCellRange range;
    } cases[] = {
        {{0, 0, 20000, 9000}, false, {}, 10, 4, {0, 0, 9, 3}},
        // The area's far edge at x + width counts its own cell.
        {{-10000, 4000, 20000, 9000}, true, {-6000, 6000, 8000, 4000}, 10, 4, {2, 1, 6, 3}},
        // An area wider than the map keeps to the grid.
        {{-10000, 4000, 20000, 9000}, true, {-90000, -90000, 900000, 900000}, 10, 4, {0, 0, 9, 3}},
        // A map narrower than a cell has none.
        {{0, 0, 1999, 50000}, false, {}, 0, 25, {0, 0, -1, 24}},
    };
    for (const TCase& c : cases)
    {
        grid.Setup(c.map, c.withArea ? &c.area : nullptr);
        EXPECT_EQ(grid.CellsAcross(), c.across);
        EXPECT_EQ(grid.CellsDown(), c.down);
        const TSupplyCellRange& range = grid.PlayingRange();
        EXPECT_EQ(range.firstX, c.range.firstX);
        EXPECT_EQ(range.firstY, c.range.firstY);
        EXPECT_EQ(range.lastX, c.range.lastX);
        EXPECT_EQ(range.lastY, c.range.lastY);
    }
}

// Entries of one cell as (edge, weight) pairs.
std::vector<std::pair<uint32_t, uint16_t>> Entries(const CSupplyGrid& grid, int32_t column, int32_t row)
{
    std::vector<std::pair<uint32_t, uint16_t>> out;
    for (const TSupplyIndexEntry& entry : grid.Index(column, row))
        out.emplace_back(entry.segment, entry.weight);
    return out;
}

TEST_F(SupplyGrid, AnEdgeIsSampledEveryCellFromItsStartButNotAtItsEnd)
{
    // On a map whose origin is not (0, 0) as on one whose origin is.
    for (const TRectF origin : {TRectF{0, 0, 20000, 20000}, TRectF{-7000, 3000, 20000, 20000}})
    {
        map = origin;
        // Edge 0: 8000 long, sampled at 1000, 2600, 4200, 5800, 7400 (cells 0 to 3), never at
        // its end's cell 4. Edge 1: zero long, sampled once at its start.
        Roads({{1000, 5000}, {9000, 5000}, {15000, 15000}, {15000, 15000}}, {{0, 1}, {2, 3}});
        grid.BuildIndex(roads);
        using E = std::vector<std::pair<uint32_t, uint16_t>>;
        EXPECT_EQ(Entries(grid, 3, 2), (E{{0, kFull}}));
        EXPECT_EQ(Entries(grid, 4, 2), (E{{0, kOne}})) << "the end node's cell is not a sample";
        EXPECT_EQ(Entries(grid, 5, 2), (E{{0, kTwo}}));
        EXPECT_TRUE(Entries(grid, 6, 2).empty());
        EXPECT_EQ(Entries(grid, 4, 3), (E{{0, kDiagonal}}));
        EXPECT_EQ(Entries(grid, 7, 7), (E{{1, kFull}}));
        EXPECT_EQ(Entries(grid, 9, 8), (E{{1, kKnight}}));
        EXPECT_TRUE(Entries(grid, 9, 9).empty());
        size_t cells = 0;
        for (const auto& index : WholeIndex(grid))
            for (const TSupplyIndexEntry& entry : index)
                cells += entry.segment == 1 ? 1 : 0;
        EXPECT_EQ(cells, 21u) << "one entry in each cell the stamp reaches, the zero-length edge sampled once";
    }
}

TEST_F(SupplyGrid, AnEdgeLeavingTheGridIsIndexedUpToItsFirstSampleOffIt)
{
    // Edge 0 leaves to the east after cells 7 to 9; edge 1 starts west of the map, 1500 off it,
    // so nothing of it is indexed.
    Roads({{15000, 5000}, {31000, 5000}, {-1500, 15000}, {9000, 15000}}, {{0, 1}, {2, 3}});
    grid.BuildIndex(roads);
    EXPECT_EQ(grid.Index(9, 2).size(), 1u);
    EXPECT_EQ(grid.Index(9, 2)[0].weight, kFull);
    EXPECT_EQ(grid.Index(6, 2)[0].weight, kOne);
    for (const auto& index : WholeIndex(grid))
        for (const TSupplyIndexEntry& entry : index)
            EXPECT_EQ(entry.segment, 0u);
}

TEST_F(SupplyGrid, StampingRaisesTheEdgeSidesCellsFromSamplesInsideThePlayingArea)
{
    // The playing area covers cells 0 to 4 across; the edge runs across the whole map.
    const TRectF area{0, 0, 9000, 20000};
    Roads({{1000, 5000}, {19000, 5000}, {1000, 15000}, {5000, 15000}}, {{0, 1}, {2, 3}}, &area);
    grid.BuildIndex(roads);
    Carry(0, 0);
    grid.StampSegment(roads, *roads.Edges()[0], true);
    using W = std::pair<uint16_t, uint16_t>;
    EXPECT_EQ(Words(2, 2), (W{kFull, 0}));
    EXPECT_EQ(Words(4, 2), (W{kFull, 0}));
    EXPECT_EQ(Words(5, 2), (W{kOne, 0})) << "around an inside sample, outside cells are raised too";
    EXPECT_EQ(Words(6, 2), (W{kTwo, 0}));
    EXPECT_EQ(Words(8, 2), (W{0, 0})) << "samples outside the playing area stamp nothing";
    EXPECT_EQ(Words(2, 3), (W{kOne, 0}));
    EXPECT_EQ(Words(3, 4), (W{kTwo, 0}));

    // An edge that carries no supplies stamps nothing; a contested one raises both sides.
    grid.StampSegment(roads, *roads.Edges()[1], true);
    EXPECT_EQ(Words(1, 7), (W{0, 0}));
    Carry(1, 2);
    grid.StampSegment(roads, *roads.Edges()[1], true);
    EXPECT_EQ(Words(1, 7), (W{kFull, kFull}));
}

// Two Allied roads along rows 2 and 6, from cell 0 to cell 3.
class Restamp : public SupplyGrid
{
protected:
    void SetUp() override
    {
        Roads({{1000, 5000}, {9000, 5000}, {1000, 13000}, {9000, 13000}}, {{0, 1}, {2, 3}});
        Carry(0, 0);
        Carry(1, 0);
        EXPECT_FALSE(grid.IndexAndStamp(roads));
    }
};

TEST_F(Restamp, AChangeOfHandsLowersTheOldSidesCellsAndRaisesTheNewSides)
{
    using W = std::pair<uint16_t, uint16_t>;
    EXPECT_EQ(Words(2, 2), (W{kFull, 0}));
    EXPECT_EQ(Words(2, 4), (W{kTwo, 0}));
    Carry(0, 1);
    grid.StampSegment(roads, *roads.Edges()[0], false);
    EXPECT_EQ(Words(2, 2), (W{0, kFull}));
    EXPECT_EQ(Words(2, 3), (W{0, kOne}));
    EXPECT_EQ(Words(2, 4), (W{kTwo, kTwo})) << "the other Allied road still reaches this cell";
    EXPECT_EQ(Words(2, 6), (W{kFull, 0}));
    // And back.
    Carry(0, 0);
    grid.StampSegment(roads, *roads.Edges()[0], false);
    EXPECT_EQ(Words(2, 2), (W{kFull, 0}));
    EXPECT_EQ(Words(2, 4), (W{kTwo, 0}));
}

// The domination grid as one side everywhere, held without the other's strength.
class COneSide final : public CRoadDominationSource
{
public:
    TRoadDominationCell CellAt(float, float) const override
    {
        TRoadDominationCell cell;
        cell.side = side;
        cell.strength[side == 1 ? 1 : 0] = 5;
        return cell;
    }
    int32_t side = 0;
};

TEST_F(SupplyGrid, TheRoadNetworksSideUpdateRestampsEdgesThatChangeHandsOnceInitialised)
{
    // Two cities joined by one road: a connection, so the edge carries supplies.
    Roads({{1000, 5000, "CITY"}, {9000, 5000, "CITY"}}, {{0, 1}});
    CSupplyNetwork supplies;
    TSupplyContext context;
    context.roads = &roads;
    supplies.SetupGrid(context, map);
    COneSide domination;
    ASSERT_EQ(roads.InitRoadNetwork(nullptr, false, &domination, 0.0f), 0);
    ASSERT_EQ(roads.Edges()[0]->carriesSupplies, 1);
    ASSERT_EQ(roads.Edges()[0]->side, 0);
    supplies.grid.IndexAndStamp(roads);
    EXPECT_EQ(supplies.grid.Word(0, 2, 2), kFull);

    // Without the hook the words stay as they were.
    domination.side = 1;
    roads.UpdateNodeSides(domination, 10.0f);
    ASSERT_EQ(roads.Edges()[0]->side, 1);
    EXPECT_EQ(supplies.grid.Word(1, 2, 2), 0);

    roads.SetSupplyNetwork(&supplies);
    domination.side = 0;
    roads.UpdateNodeSides(domination, 20.0f);
    EXPECT_EQ(supplies.grid.Word(0, 2, 2), kFull);
    domination.side = 1;
    roads.UpdateNodeSides(domination, 30.0f);
    EXPECT_EQ(supplies.grid.Word(0, 2, 2), 0);
    EXPECT_EQ(supplies.grid.Word(1, 2, 2), kFull);
    EXPECT_EQ(supplies.grid.Word(1, 4, 3), kDiagonal);
}

TEST_F(SupplyGrid, AccessibilityReadsTheSidesWordAndTheEdgeCellOffTheGrid)
{
    // An Allied road in cell (0, 0) and an Axis one in cell (9, 9).
    Roads({{500, 500}, {500, 500}, {19500, 19500}, {19500, 19500}}, {{0, 1}, {2, 3}});
    Carry(0, 0);
    Carry(1, 1);
    grid.IndexAndStamp(roads);
    struct TCase
    {
        int32_t side;
        float x, y;
        float expected;
    } cases[] = {
        {0, 500, 500, 1.0f},          {1, 500, 500, 0.0f},     {2, 500, 500, 0.0f},
        {2, 19500, 19500, 0.0f},      {1, 19500, 19500, 1.0f}, {0, 2500, 500, kOne * 1.5259022e-05f},
        {0, -50000, -80000, 1.0f},    // below the map: cell (0, 0)
        {1, 1.0e9f, 3.0e9f, 1.0f},    // above it: the last cell
        {0, -1.0e30f, 1.0e30f, 0.0f}, // cell (0, 9)
        {0, NAN, 500, 1.0f},          // no position: the first cell
    };
    for (const TCase& c : cases)
        EXPECT_FLOAT_EQ(grid.GetAccessibility(c.side, c.x, c.y), c.expected) << c.side << " " << c.x << " " << c.y;

    int32_t column = -1, row = -1;
    EXPECT_TRUE(grid.CellOfPos(3999.0f, 19999.0f, column, row));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 9);
    EXPECT_FALSE(grid.CellOfPos(-1.0f, 20000.0f, column, row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 9);
}

TEST_F(SupplyGrid, DefaultSuppliesFillEveryWordHalfWayWithNoIndex)
{
    Roads({{1000, 5000}, {9000, 5000}}, {{0, 1}});
    grid.BuildIndex(roads);
    grid.FillDefault();
    EXPECT_EQ(grid.Word(0, 9, 9), CSupplyGrid::kDefaultWord);
    EXPECT_EQ(grid.Word(1, 0, 0), CSupplyGrid::kDefaultWord);
    EXPECT_TRUE(grid.Index(2, 2).empty());
}

// Two roads, one near the map's corner so the first cell has entries.
class SupplyFile : public SupplyGrid
{
protected:
    void SetUp() override
    {
        Roads({{1000, 1000}, {9000, 5000}, {3000, 17000}, {17000, 11000}}, {{0, 1}, {2, 3}});
        Carry(0, 0);
        Carry(1, 1);
        reference.Setup(map, nullptr);
        reference.BuildIndex(roads);
        good = reference.IndexFileBytes(roads.RoadKey());
    }

    CSupplyGrid reference;
    std::vector<uint8_t> good;
};

TEST_F(SupplyFile, IsWrittenAfterABuildAndReadAtTheNextStartWithTheSameResult)
{
    EXPECT_FALSE(grid.IndexAndStamp(roads)) << "no file yet: built";
    EXPECT_EQ(SupplyFileBytes(), std::string(good.begin(), good.end()));
    EXPECT_EQ(WholeIndex(grid), WholeIndex(reference));

    CSupplyGrid next;
    next.Setup(map, nullptr);
    EXPECT_TRUE(next.IndexAndStamp(roads));
    EXPECT_EQ(WholeIndex(next), WholeIndex(reference));
    for (int32_t side : {0, 1})
        EXPECT_EQ(std::memcmp(next.AccessibilityWords(side), grid.AccessibilityWords(side), 100 * sizeof(uint16_t)), 0);
    // Read again into the same grid: the index is replaced, never appended to.
    EXPECT_TRUE(next.IndexAndStamp(roads));
    EXPECT_EQ(WholeIndex(next), WholeIndex(reference));
}

TEST_F(SupplyFile, ThatDoesNotFitTheRoadsIsRebuiltWholeAndRewritten)
{
    const auto patched = [this](size_t at, uint32_t value)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // Cell (0, 0)'s entry count sits after the head; its first entry's edge number after it.
    constexpr size_t kFirstCount = kSupplyIndexHeadBytes, kFirstEdge = kFirstCount + 4;
    ASSERT_GT(reference.Index(0, 0).size(), 0u);
    std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
    std::vector<uint8_t> longFile = good;
    longFile.push_back(0);
    float otherSize = 2500.0f;
    uint32_t otherSizeBits = 0;
    std::memcpy(&otherSizeBits, &otherSize, 4);
    struct TCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"another road key", patched(0, roads.RoadKey() + 1)},
        {"another cell size", patched(4, otherSizeBits)},
        {"other cells across", patched(8, 11)},
        {"other cells down", patched(12, 9)},
        {"a short file", shortFile},
        {"bytes past the last cell", longFile},
        {"a count past the bytes", patched(kFirstCount, 0x10000000)},
        {"an edge number past the roads", patched(kFirstEdge, 2)},
        {"an empty file", {}},
    };
    for (const TCase& c : cases)
    {
        WriteSupplyFile(c.bytes);
        CSupplyGrid fresh;
        fresh.Setup(map, nullptr);
        EXPECT_FALSE(fresh.IndexAndStamp(roads)) << c.what;
        EXPECT_EQ(WholeIndex(fresh), WholeIndex(reference)) << c.what << ": nothing of the refused file kept";
        EXPECT_EQ(SupplyFileBytes(), std::string(good.begin(), good.end())) << c.what << ": rewritten";
    }
}

TEST(SupplyIndexBytes, ReadWhatTheWriterWrote)
{
    const std::vector<std::vector<TSupplyIndexEntry>> cells = {{{3, 7}, {9, 65535}}, {}};
    const std::vector<uint8_t> bytes = EncodeSupplyIndex(0xA1B2C3D4, 2000.0f, 2, 1, cells);
    ASSERT_EQ(bytes.size(), kSupplyIndexHeadBytes + 4 + 12 + 4);
    TSupplyIndexHead head;
    ASSERT_TRUE(CheckSupplyIndex(bytes.data(), bytes.size(), 10, head));
    EXPECT_EQ(head.key, 0xA1B2C3D4u);
    EXPECT_EQ(head.cellSize, 2000.0f);
    EXPECT_EQ(head.across, 2u);
    EXPECT_EQ(head.down, 1u);
    // Lists that held something are replaced, not added to.
    std::vector<std::vector<TSupplyIndexEntry>> read = {{{1, 1}}, {{2, 2}, {4, 4}}};
    FillSupplyIndex(bytes.data(), read);
    EXPECT_EQ(read, cells);
    EXPECT_FALSE(CheckSupplyIndex(bytes.data(), bytes.size(), 9, head)) << "edge 9 of 9";
    // A head claiming more cells than the bytes could hold is refused before any cell is walked.
    std::vector<uint8_t> huge = bytes;
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
    EXPECT_FALSE(CheckSupplyIndex(huge.data(), huge.size(), 10, head));
}

// A grid stamped from both files' roads, saved as SAVED_GAMES/<name>; the section's offset.
class SupplySection : public SupplyFile
{
protected:
    uint64_t SaveAs(const char* name, const CSupplyGrid& saved)
    {
        CSaveStream out;
        EXPECT_EQ(out.OpenWrite(name, "Test.BAT", 0), 0);
        const uint64_t at = out.Position();
        saved.Save(out);
        EXPECT_EQ(out.Close(), 0);
        return at;
    }
    std::string Saved(const char* name) const { return TestSupport::ReadFile(folder.Path() + "/SAVED_GAMES/" + name); }
    int32_t LoadFrom(const char* name, CSupplyGrid& into, CSaveStream& in)
    {
        EXPECT_EQ(in.OpenRead(name), 0);
        into.Setup(map, nullptr);
        return into.Load(in, &roads);
    }
};

TEST_F(SupplySection, SavedLoadedAndInitialisedAgainGivesTheSameBytes)
{
    grid.IndexAndStamp(roads);
    // A road changing hands lowers cells, so the words are not just the first stamps.
    Carry(0, 1);
    grid.StampSegment(roads, *roads.Edges()[0], false);
    SaveAs("A.DAT", grid);

    CSupplyGrid loaded;
    CSaveStream in;
    ASSERT_EQ(LoadFrom("A.DAT", loaded, in), 0);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(WholeIndex(loaded), WholeIndex(grid));
    for (int32_t side : {0, 1})
        EXPECT_EQ(std::memcmp(loaded.AccessibilityWords(side), grid.AccessibilityWords(side), 100 * sizeof(uint16_t)),
                  0);
    // The world's start after a load reads the index again and stamps every road again.
    EXPECT_TRUE(loaded.IndexAndStamp(roads));
    SaveAs("B.DAT", loaded);
    EXPECT_EQ(Saved("B.DAT"), Saved("A.DAT"));
}

TEST_F(SupplySection, DamagedCountsEdgesOrCellSizeFailTheLoad)
{
    grid.IndexAndStamp(roads);
    const uint64_t at = SaveAs("A.DAT", grid);
    const std::string saved = Saved("A.DAT");
    // The section's marker, then cell (0, 0): marker, two words, its count, its first entry.
    const size_t count = static_cast<size_t>(at) + 4 + 4 + 2 + 2;
    const size_t firstEdge = count + 4 + 4;
    const size_t cellSize = saved.size() - 8;
    const auto patched = [&](size_t offset, uint32_t value)
    {
        std::string bytes = saved;
        std::memcpy(&bytes[offset], &value, 4);
        return bytes;
    };
    struct TCase
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a count past the stream", patched(count, 0x40000000)},
        {"an edge number past the roads", patched(firstEdge, 2)},
        {"another cell size", patched(cellSize, 0x45000000)},
        {"a cut section", saved.substr(0, saved.size() - 5)},
    };
    for (const TCase& c : cases)
    {
        folder.Write("SAVED_GAMES/D.DAT", c.bytes);
        CSupplyGrid loaded;
        CSaveStream in;
        EXPECT_EQ(LoadFrom("D.DAT", loaded, in), 1) << c.what;
        EXPECT_TRUE(in.Failed()) << c.what;
        EXPECT_TRUE(loaded.Index(0, 0).empty()) << c.what;
        EXPECT_EQ(loaded.Word(0, 0, 0), 0) << c.what;
    }
    // Without roads no entry can be held.
    CSupplyGrid loaded;
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("A.DAT"), 0);
    loaded.Setup(map, nullptr);
    EXPECT_EQ(loaded.Load(in, nullptr), 1);
}

// The pack's Supply.DAT is the one the game would build from the pack's roads over the map's
// tiles, so a battle's start reads it instead of building it.
class ShippedSupplyIndex : public TestSupport::CShippedDataTest
{
protected:
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd{folder.Path()};
};

TEST_F(ShippedSupplyIndex, FitsTheShippedRoadsAndHoldsWhatABuildWouldGive)
{
    InitNameTables();
    CTerrainMap map;
    ASSERT_EQ(map.LoadTiles(), 0) << map.FailedFile();
    CRoadNetwork roads;
    ASSERT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    CSupplyGrid read, built;
    read.Setup(map.Rect(), nullptr);
    built.Setup(map.Rect(), nullptr);
    ASSERT_TRUE(read.LoadIndexFile(roads));
    built.BuildIndex(roads);
    EXPECT_EQ(WholeIndex(read), WholeIndex(built));
}
} // namespace
