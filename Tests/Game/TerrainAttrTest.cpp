// The terrain attribute map: the file's load and save (a file of the wrong size counts as missing
// and, like every file the map did not write, is never overwritten), the playing area, the walk
// of a straight move with its out point, the 45 placement offsets, the nearest free cell (bounded
// on a grid with no free cell), the trace text, the build's steps on small fixtures and the
// developer pictures read back from their DDS files, and the battle's world loading the map at
// its start and building a missing one at its population.
#include "Game/Logistics/TerrainAttr.h"

#include "Base/DataFile.h"
#include "Base/Date.h"
#include "Base/PackFile.h"
#include "Base/PackWriter.h"
#include "BattleFiles.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainAttrBuilder.h"
#include "Graphics/ImageCodecs.h"
#include "TerrainFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSize = TCellFlagGrid::kSize;
constexpr const char* kFilePath = "DATA/WORLD/TerrainAttr.DAT";
constexpr float kCell = 10.0f;

// A map in a fresh working folder, with cells of 10 x 10 units from (0, 0).
class TerrainAttr : public testing::Test
{
protected:
    // Round 10-unit cells keep the expected positions easy to work out; a test that calls
    // LoadTerrainAttributes gets them replaced by the map rectangle divided by 2048.
    TerrainAttr() { map.grid.cellWidth = map.grid.cellHeight = kCell; }
    uint8_t& Cell(int32_t column, int32_t row)
    {
        return map.grid.cells[static_cast<size_t>(row) * kSize + static_cast<size_t>(column)];
    }
    std::string FileBytes() const { return TestSupport::ReadFile(folder.Path() + "/" + kFilePath); }

    // The order of these members matters: the working folder needs the temporary one's path, and
    // the map, declared last, is destroyed while the working folder is still set.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CTerrainAttrMap map;
};

const TRectF kMapRect{0.0f, 0.0f, 400000.0f, 400000.0f};

TEST_F(TerrainAttr, AMissingFileAsksForARebuildAndIsWrittenWholeBySave)
{
    map.grid.cells[5] = FL_HILL;
    // A missing file is not an error: the result is 0, and rebuild asks the later PostLoad to fill
    // the map, with modified set because the cells differ from what is on disk.
    EXPECT_EQ(LoadTerrainAttributes(map, kMapRect, nullptr), 0);
    EXPECT_EQ(map.rebuild, 1);
    EXPECT_EQ(map.modified, 1);
    EXPECT_EQ(map.grid.cells[5], FL_HILL) << "the cells are kept as they are";
    EXPECT_FLOAT_EQ(map.grid.cellWidth, 195.3125f);
    EXPECT_FLOAT_EQ(map.grid.cellHeight, 195.3125f);
    EXPECT_NE(map.LastNotice().find("missing"), std::string::npos);

    ASSERT_EQ(SaveTerrainAttributes(map), 0);
    EXPECT_EQ(map.modified, 0);
    const std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), kTerrainAttrBytes);
    EXPECT_EQ(bytes[5], FL_HILL);

    CTerrainAttrMap again;
    EXPECT_EQ(LoadTerrainAttributes(again, kMapRect, nullptr), 0);
    EXPECT_EQ(again.rebuild, 0);
    EXPECT_EQ(again.modified, 0);
    EXPECT_EQ(again.grid.cells, map.grid.cells);
}

TEST_F(TerrainAttr, AFileOfAnyOtherSizeCountsAsMissingAndIsNeverOverwritten)
{
    // Besides an empty and a short file, the sizes one byte below and one above the right one show
    // that the length has to match exactly.
    for (const size_t size : {size_t{0}, size_t{1000}, kTerrainAttrBytes - 1, kTerrainAttrBytes + 1})
    {
        SCOPED_TRACE(size);
        const std::string original(size, '\x07');
        folder.Write(kFilePath, original);
        CTerrainAttrMap loaded;
        loaded.grid.cells[0] = FL_CITY;
        EXPECT_EQ(LoadTerrainAttributes(loaded, kMapRect, nullptr), 0);
        EXPECT_EQ(loaded.rebuild, 1);
        EXPECT_EQ(loaded.modified, 1);
        EXPECT_EQ(loaded.grid.cells[0], FL_CITY);
        EXPECT_NE(loaded.LastNotice().find(std::to_string(size) + " bytes"), std::string::npos) << loaded.LastNotice();
        // Save returns 0 although it writes nothing. Both Save and Release leave the file alone
        // even with modified set, because this map did not write it.
        EXPECT_EQ(SaveTerrainAttributes(loaded), 0);
        loaded.Release();
        EXPECT_EQ(FileBytes(), original);
    }
}

TEST_F(TerrainAttr, SaveKeepsAFileItDidNotMakeButRewritesItsOwnOnRelease)
{
    const std::string foreign(kTerrainAttrBytes, '\x01');
    // The foreign file has the right size this time, so it is not the length but who wrote it that
    // keeps Save and Release from replacing it.
    folder.Write(kFilePath, foreign);
    map.modified = 1;
    EXPECT_EQ(SaveTerrainAttributes(map), 0);
    map.Release();
    EXPECT_EQ(FileBytes(), foreign);

    std::remove(kFilePath);
    CTerrainAttrMap own;
    ASSERT_EQ(SaveTerrainAttributes(own), 0);
    // The Save above created the file, so the map counts it as its own; the edit of cell 7 sets
    // modified, and Release then rewrites the file without another Save.
    own.cellList = {7};
    own.ApplyToList(FL_CITY, true);
    EXPECT_EQ(own.modified, 1);
    own.Release();
    EXPECT_EQ(FileBytes()[7], FL_CITY);
    EXPECT_EQ(own.modified, 0);
}

TEST_F(TerrainAttr, WithThePackOpenItsCopyIsReadAndNoLooseFileIsOverwritten)
{
    CPackWriter writer;
    writer.AddFile("WORLD/TerrainAttr.DAT", std::vector<uint8_t>(kTerrainAttrBytes, FL_CITY));
    std::string error;
    ASSERT_TRUE(writer.Write("DATA.PACK", &error)) << error;
    CPackFile pack, other;
    // Puts the program's pack back however the test ends, before the packs go.
    struct TPackGuard
    {
        CPackFile* previous = g_pPackFile;
        ~TPackGuard() { g_pPackFile = previous; }
    } guard;
    ASSERT_EQ(pack.Open("DATA.PACK"), 0);
    g_pPackFile = &pack;
    // Five bytes, the wrong size: had the loose file been read instead of the pack's copy, rebuild
    // would be 1.
    folder.Write(kFilePath, "loose");
    EXPECT_EQ(LoadTerrainAttributes(map, kMapRect, nullptr), 0);
    EXPECT_EQ(map.rebuild, 0);
    EXPECT_EQ(map.grid.cells[12345], FL_CITY);
    map.modified = 1;
    EXPECT_EQ(SaveTerrainAttributes(map), 0);
    EXPECT_EQ(FileBytes(), "loose");

    // A pack without the file reads as missing, but the loose file is still someone's.
    CPackWriter empty;
    empty.AddFile("WORLD/Other.DAT", std::vector<uint8_t>(4, 0));
    ASSERT_TRUE(empty.Write("EMPTY.PACK", &error)) << error;
    ASSERT_EQ(other.Open("EMPTY.PACK"), 0);
    g_pPackFile = &other;
    CTerrainAttrMap missing;
    EXPECT_EQ(LoadTerrainAttributes(missing, kMapRect, nullptr), 0);
    EXPECT_EQ(missing.rebuild, 1);
    EXPECT_EQ(SaveTerrainAttributes(missing), 0);
    EXPECT_EQ(FileBytes(), "loose");
}

TEST_F(TerrainAttr, CellsWhoseCentreLiesOutsideThePlayingAreaBecomeImpassable)
{
    // Cells of 195.3125: the area holds the centres of columns 1 and 2 and of row 1 only.
    const TRectF area{195.3125f, 195.3125f, 2.0f * 195.3125f, 195.3125f};
    // Index 2049 is column 1 of row 1, inside the area, so its forest must survive. 2050 is column
    // 2, also inside; 2051 is column 3, 2048 column 0, and 1 lies in row 0, each outside. The last
    // two numbers of the area are its width and height, giving x from 195.3125 to 585.9375.
    map.grid.cells[2049] = FL_FOREST;
    EXPECT_EQ(LoadTerrainAttributes(map, kMapRect, &area), 0);
    EXPECT_EQ(map.grid.cells[2049], FL_FOREST);
    EXPECT_EQ(map.grid.cells[2050], 0);
    EXPECT_EQ(map.grid.cells[2051], FL_NOTRANS);
    EXPECT_EQ(map.grid.cells[1], FL_NOTRANS);
    EXPECT_EQ(map.grid.cells[2048], FL_NOTRANS);
}

TEST_F(TerrainAttr, ApplyToListSetsOrClearsTheMaskOnTheListedCells)
{
    // -1 and 4194304, one past the last cell, are no cells of the grid and have to be skipped
    // without touching memory outside it.
    map.cellList = {0, 3, -1, static_cast<int32_t>(kTerrainAttrBytes)};
    map.listDirty = 1;
    Cell(3, 0) = FL_PLAIN | FL_FOREST;
    map.ApplyToList(FL_FOREST | FL_HILL, true);
    EXPECT_EQ(Cell(0, 0), FL_FOREST | FL_HILL);
    EXPECT_EQ(Cell(3, 0), FL_PLAIN | FL_FOREST | FL_HILL);
    map.ApplyToList(FL_FOREST, false);
    EXPECT_EQ(Cell(3, 0), FL_PLAIN | FL_HILL);
    EXPECT_EQ(map.listDirty, 0);
    EXPECT_EQ(map.modified, 1);
}

struct TSegmentCase
{
    const char* name;
    TVec2 start, end;
    bool skipFirst;
    std::vector<TPointI> blocked;
    bool free;
    // False where the out point must keep what the caller put in, as when the very first cell is
    // blocked.
    bool outTouched;
    TVec2 out;
};

TEST_F(TerrainAttr, IsSegmentFreeWalksTheCrossedCellsAndPullsTheOutPointBack)
{
    const TVec2 untouched{-7.0f, -7.0f};
    // The out point is pulled back half a cell, 5 units along the major axis, from where the line
    // enters the blocked cell: column 5 is entered at x = 50 going east, giving 45, and at 60
    // going west, giving 65. From x = 18 the entry at 20 would give 15, behind the start, so the
    // start is returned. The tiny segment counts as free although its cell is blocked.
    const TSegmentCase cases[] = {
        {"a free row", {1, 5}, {95, 5}, false, {}, true, true, {95, 5}},
        {"a blocked first cell", {1, 5}, {95, 5}, false, {{0, 0}}, false, false, untouched},
        {"a blocked first cell skipped", {1, 5}, {95, 5}, true, {{0, 0}}, true, true, {95, 5}},
        {"a blocked cell along x", {1, 5}, {95, 5}, false, {{5, 0}}, false, true, {45, 5}},
        {"a blocked cell along y", {5, 1}, {5, 95}, false, {{0, 5}}, false, true, {5, 45}},
        {"a blocked cell going west", {95, 5}, {1, 5}, false, {{5, 0}}, false, true, {65, 5}},
        // Entered across its bottom edge at x = 28: the major-axis edge x = 20 lies in row 0.
        {"a cell entered from the side", {1, 1}, {91, 31}, false, {{2, 1}}, false, true, {23, 1 + 22.0f / 3.0f}},
        {"a pull-back stopping at the start", {18, 5}, {95, 5}, true, {{2, 0}}, false, true, {18, 5}},
        {"a tiny segment", {5, 5}, {5.000001f, 5}, false, {{0, 0}}, true, true, {5.000001f, 5}},
    };
    for (const TSegmentCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::fill(map.grid.cells.begin(), map.grid.cells.end(), 0);
        for (const TPointI& cell : c.blocked)
            Cell(cell.x, cell.y) = FL_NOTRANS;
        TVec2 out = untouched;
        EXPECT_EQ(map.IsSegmentFree(c.start, c.end, FL_NOTRANS, c.skipFirst, &out), c.free);
        const TVec2 expected = c.outTouched ? c.out : untouched;
        EXPECT_NEAR(out.x, expected.x, 1e-3f);
        EXPECT_NEAR(out.y, expected.y, 1e-3f);
    }
}

TEST_F(TerrainAttr, TheWalkRunsFromTheStartCellToTheEndCellThroughNeighboursSharingAnEdge)
{
    // Shallow, steep, backward and long lines. From (5, 5) to (55, 55) the line runs exactly
    // through cell corners, where the walk must still step through a side cell instead of jumping
    // diagonally.
    const TSegment2 segments[] = {{3, 3, 97, 41}, {97, 41, 3, 3},     {3, 97, 41, 3},
                                  {5, 5, 55, 55}, {12, 80, 12.5f, 3}, {0.5f, 0.5f, 19999, 7}};
    for (const TSegment2& s : segments)
    {
        SCOPED_TRACE(testing::Message() << s.x0 << "," << s.y0 << " -> " << s.x1 << "," << s.y1);
        ASSERT_TRUE(map.IsSegmentFree({s.x0, s.y0}, {s.x1, s.y1}, FL_NOTRANS, false, nullptr));
        const std::vector<TPointI>& walk = map.WalkedCells();
        ASSERT_FALSE(walk.empty());
        EXPECT_EQ(walk.front().x, static_cast<int32_t>(s.x0 / kCell));
        EXPECT_EQ(walk.front().y, static_cast<int32_t>(s.y0 / kCell));
        EXPECT_EQ(walk.back().x, static_cast<int32_t>(s.x1 / kCell));
        EXPECT_EQ(walk.back().y, static_cast<int32_t>(s.y1 / kCell));
        for (size_t i = 1; i < walk.size(); ++i)
            EXPECT_EQ(std::abs(walk[i].x - walk[i - 1].x) + std::abs(walk[i].y - walk[i - 1].y), 1) << i;
        EXPECT_EQ(map.cellList.size(), walk.size());
    }
}

TEST_F(TerrainAttr, IsSegmentFreeRefusesEndsThatAreNoNumbersAndStopsAtTheGridsEdge)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TVec2 out{-7.0f, -7.0f};
    EXPECT_FALSE(map.IsSegmentFree({5, 5}, {nan, 5}, FL_CITY, false, &out));
    EXPECT_FALSE(map.IsSegmentFree({nan, nan}, {5, 5}, FL_CITY, false, &out));
    EXPECT_FALSE(map.IsSegmentFree({5, 5}, {inf, 5}, FL_CITY, false, &out));
    EXPECT_EQ(out.x, -7.0f);

    // Westward off the map: cells 5 .. 0, then the first cell off the grid ends the walk.
    EXPECT_TRUE(map.IsSegmentFree({55, 5}, {-1e30f, 5}, FL_CITY, false, &out));
    // Cells 5 to 0 make six and column -1 the seventh. cellList takes cells of the grid alone, so
    // it stays at 6.
    ASSERT_EQ(map.WalkedCells().size(), 7u);
    EXPECT_EQ(map.WalkedCells().back().x, -1);
    EXPECT_EQ(map.cellList.size(), 6u);
    // Ground off the grid reads as FL_NOTRANS, so the same walk is now blocked where it leaves the
    // map at x = 0, and the half-cell pull-back gives 5.
    EXPECT_FALSE(map.IsSegmentFree({55, 5}, {-1e30f, 5}, FL_NOTRANS, false, &out));
    EXPECT_NEAR(out.x, 5.0f, 1e-3f);
    // North-east off the map, far away: the walk ends one cell past the last row.
    EXPECT_FALSE(map.IsSegmentFree({20475, 20475}, {1e30f, 3e30f}, FL_NOTRANS, false, nullptr));
    EXPECT_LE(map.WalkedCells().size(), 3u);
}

TEST_F(TerrainAttr, FindFreePlacementTriesTheFortyFiveOffsetsInOrder)
{
    const TPointI offsets[45] = {{0, 0},   {0, 1},  {1, 0},  {0, -1}, {-1, 0}, {1, 1},   {1, -1},  {-1, -1}, {-1, 1},
                                 {0, 2},   {2, 0},  {0, -2}, {-2, 0}, {1, 2},  {2, 1},   {2, -1},  {1, -2},  {-1, -2},
                                 {-2, -1}, {-2, 1}, {-1, 2}, {2, 2},  {2, -2}, {-2, -2}, {-2, 2},  {0, 3},   {3, 0},
                                 {0, -3},  {-3, 0}, {1, 3},  {3, 1},  {3, -1}, {1, -3},  {-1, -3}, {-3, -1}, {-3, 1},
                                 {-1, 3},  {2, 3},  {3, 2},  {3, -2}, {2, -3}, {-2, -3}, {-3, -2}, {-3, 2},  {-2, 3}};
    const TPointI home{100, 200};
    std::fill(map.grid.cells.begin(), map.grid.cells.end(), FL_NOTRANS);
    for (size_t free = 0; free < 45; ++free)
    {
        SCOPED_TRACE(free);
        // Every earlier offset blocked, this one free.
        for (size_t i = 0; i < 45; ++i)
            Cell(home.x + offsets[i].x, home.y + offsets[i].y) = i < free ? FL_NOTRANS | FL_PLAIN : FL_PLAIN;
        // The point sits 3 and 9 units into its cell, at (1003, 2009), but the answer is a cell
        // centre: with offset 0 free it is (1005, 2005).
        const TVec2 found = map.FindFreePlacement({home.x * kCell + 3.0f, home.y * kCell + 9.0f});
        EXPECT_FLOAT_EQ(found.x, (home.x + offsets[free].x) * kCell + kCell / 2.0f);
        EXPECT_FLOAT_EQ(found.y, (home.y + offsets[free].y) * kCell + kCell / 2.0f);
    }
    std::fill(map.grid.cells.begin(), map.grid.cells.end(), FL_NOTRANS);
    // With no free cell the last offset tried, (-2, 3), comes back as (985, 2035). The result
    // alone does not tell a caller that the place is free.
    const TVec2 none = map.FindFreePlacement({home.x * kCell + 3.0f, home.y * kCell + 9.0f});
    EXPECT_FLOAT_EQ(none.x, (home.x - 2) * kCell + kCell / 2.0f);
    EXPECT_FLOAT_EQ(none.y, (home.y + 3) * kCell + kCell / 2.0f);
}

TEST_F(TerrainAttr, FindNearestFreeCellTakesTheNearestOfTheFirstRingWithOne)
{
    TVec2 out;
    // The own cell is free but never taken; in ring 1 the cell to the east is nearest to (58, 55).
    ASSERT_TRUE(map.FindNearestFreeCell({58, 55}, FL_NOTRANS, out));
    // The centre at (65, 55) is 7 units away; the one to the north at (55, 65) is about 10.4. The
    // own cell's centre is just 3 away, which shows that it is passed over.
    EXPECT_FLOAT_EQ(out.x, 65.0f);
    EXPECT_FLOAT_EQ(out.y, 55.0f);

    // Ring 1 blocked: from (51, 55) the ring-2 cells (35, 55) and (75, 55) lie 16 and 24 away.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            Cell(5 + dx, 5 + dy) = FL_NOTRANS;
    ASSERT_TRUE(map.FindNearestFreeCell({51, 55}, FL_NOTRANS, out));
    EXPECT_FLOAT_EQ(out.x, 35.0f);
    EXPECT_FLOAT_EQ(out.y, 55.0f);

    // Far west off the grid with the outside bit in the mask: the nearest free cell on the grid.
    ASSERT_TRUE(map.FindNearestFreeCell({-50000, 55}, FL_NOTRANS, out));
    EXPECT_FLOAT_EQ(out.x, 5.0f);
}

TEST_F(TerrainAttr, FindNearestFreeCellReportsNoCellWhenNoneIsFree)
{
    std::fill(map.grid.cells.begin(), map.grid.cells.end(), FL_NOTRANS);
    TVec2 out{-7.0f, -7.0f};
    // A corner, the middle and a point far off the grid: the search has to end from each of them
    // even though no cell can satisfy it.
    for (const TVec2& position : {TVec2{5, 5}, TVec2{10240, 10240}, TVec2{-1e9f, 3e9f}})
        EXPECT_FALSE(map.FindNearestFreeCell(position, FL_NOTRANS, out));
    // On this grid no cell holds FL_CITY, so every one would be free for this mask; the refusal
    // comes from the position.
    EXPECT_FALSE(map.FindNearestFreeCell({std::numeric_limits<float>::quiet_NaN(), 5}, FL_CITY, out));
    EXPECT_EQ(out.x, -7.0f);
}

TEST_F(TerrainAttr, CellTextNamesTheCellItsIndexAndItsFlags)
{
    // (35, 25) lies in column 3 of row 2, index 2 * 2048 + 3 = 4099. Off the grid the same sum is
    // used without a range check: column -2 of row 0 gives -2, and the flags read FL_NOTRANS.
    Cell(3, 2) = FL_PLAIN | FL_CITY;
    EXPECT_EQ(map.CellText({35, 25}), "Terrain cell: ( 3, 2 )\r\nIndex:4099\r\nFlags:\r\n\tFL_PLAIN\r\n\tFL_CITY\r\n");
    EXPECT_EQ(map.CellText({-20, 5}), "Terrain cell: ( -2, 0 )\r\nIndex:-2\r\nFlags:\r\n\tFL_NOTRANS\r\n");
}

// The builder over the test map with the given record.
class TerrainAttrBuild : public TerrainAttr
{
protected:
    CTerrainAttrBuilder builder{map, input};
    // Tests fill this record after the builder was made, and the steps still see it: they read it
    // when they run.
    TTerrainAttrInput input;
};

TEST_F(TerrainAttrBuild, GroundMarksWaterHillsSteepnessAndForestsOnlyWhereATileHoldsTheHeights)
{
    // Heights by column band: 0 water, 1 hill, 2 steep, 3 low, 4 and beyond no tile.
    input.groundHeight = [](float x, float, bool& inside)
    {
        inside = x < 40.0f;
        return x < 10.0f ? -1.0f : x < 20.0f ? 850.0f : 100.0f;
    };
    input.steepness = [](float x, float) { return x >= 20.0f && x < 30.0f ? 136.0f : 135.0f; };
    // A 2 x 2 tree picture, north up: the upper left quarter deep forest, the upper right forest.
    input.trees.Allocate(2, 2, 0xFF000000u);
    // The green byte is the density. 0xA1 = 161 is deep forest, 0xA0 = 160 and 0x41 = 65 are
    // forest and 0x40 = 64 is none, so the four pixels sit on both sides of the two limits. The
    // first pair is the north half.
    input.trees.pixels = {0xFF00A100u, 0xFF004100u, 0xFF00A000u, 0xFF004000u};
    builder.Reset();
    EXPECT_EQ(map.rebuild, 0);
    builder.MarkGround();
    // Water keeps FL_PLAIN and adds FL_NOTRANS, while a hill replaces FL_PLAIN. Steepness 136
    // makes column 2 a hill though its height of 100 does not; 135 in column 3 is not enough. The
    // trees are applied without regard to tiles, as columns 4 and 5 show.
    EXPECT_EQ(Cell(0, 0), FL_PLAIN | FL_NOTRANS | FL_FOREST);
    EXPECT_EQ(Cell(1, 0), FL_HILL | FL_FOREST);
    EXPECT_EQ(Cell(2, 0), FL_HILL | FL_FOREST);
    EXPECT_EQ(Cell(3, 0), FL_PLAIN | FL_FOREST);
    EXPECT_EQ(Cell(4, 0), FL_PLAIN | FL_FOREST);
    EXPECT_EQ(Cell(1100, 0), FL_PLAIN) << "a density of 64 is no forest";
    EXPECT_EQ(Cell(5, 2047), FL_PLAIN | FL_DEEP_FOREST);
    EXPECT_EQ(Cell(1100, 2047), FL_PLAIN | FL_FOREST);
}

TEST_F(TerrainAttrBuild, RiversSettlementsAndTheBorderMarkTheirCells)
{
    // 4.5 units of a 10-unit cell's height cover 55 of its 121 sub-squares, 3.5 only 44.
    input.rivers = {{{{{100, 100}, {120, 100}, {120, 104.5f}, {100, 104.5f}}}},
                    {{{{100, 203.5f}, {120, 203.5f}, {120, 200}, {100, 200}}}}};
    input.settlements = {{{505, 505}, 15.0f}};
    builder.Reset();
    builder.MarkRivers();
    builder.MarkSettlements();
    builder.MarkBorder();
    EXPECT_EQ(Cell(10, 10), FL_PLAIN | FL_NOTRANS);
    EXPECT_EQ(Cell(11, 10), FL_PLAIN | FL_NOTRANS);
    EXPECT_EQ(Cell(12, 10), FL_PLAIN);
    EXPECT_EQ(Cell(10, 20), FL_PLAIN);
    EXPECT_EQ(Cell(50, 50), FL_PLAIN | FL_CITY);
    EXPECT_EQ(Cell(51, 51), FL_PLAIN | FL_CITY);
    EXPECT_EQ(Cell(49, 49), FL_PLAIN | FL_CITY);
    EXPECT_EQ(Cell(52, 50), FL_PLAIN) << "its nearest point lies 15 away, beyond 14.5";
    // The border is two cells wide: 0 and 1 on one side, 2046 and 2047 on the other, so 2 and 2045
    // below are the first cells it spares.
    for (const int32_t i : {0, 1, 2046, 2047})
    {
        EXPECT_EQ(Cell(i, 900), FL_PLAIN | FL_NOTRANS);
        EXPECT_EQ(Cell(900, i), FL_PLAIN | FL_NOTRANS);
    }
    EXPECT_EQ(Cell(2, 900), FL_PLAIN);
    EXPECT_EQ(Cell(900, 2045), FL_PLAIN);
}

TEST_F(TerrainAttrBuild, RoadsClearTheirBandAndThinTheWideBandOncePerBuild)
{
    // Cells of 100 units: a road along y = 1050 from x = 50 to x = 2050 and back to x = 1050.
    map.grid.cellWidth = map.grid.cellHeight = 100.0f;
    input.roads = {{{50, 1050}, {2050, 1050}, {1050, 1050}}};
    builder.Reset();
    for (int32_t row = 0; row < 30; ++row)
        for (int32_t column = 0; column < 30; ++column)
            Cell(column, row) = FL_HILL | FL_DEEP_FOREST | FL_CITY;
    // Row 12 has its centre 200 units from the road, in the wide band, and holds ordinary forest;
    // row 13 is 300 away and holds deep forest. One thinning turns deep forest into forest and
    // forest into nothing, so a second pass for the returning segment would leave (12, 13) without
    // any.
    Cell(12, 12) = FL_FOREST;
    builder.ClearRoads();
    EXPECT_EQ(Cell(12, 10), FL_PLAIN | FL_CITY) << "on the road";
    EXPECT_EQ(Cell(12, 11), FL_PLAIN | FL_CITY) << "within 100 units";
    EXPECT_EQ(Cell(12, 13), FL_PLAIN | FL_FOREST | FL_CITY) << "thinned once although two segments cover it";
    EXPECT_EQ(Cell(12, 12), FL_PLAIN) << "forest is cleared";
    EXPECT_EQ(Cell(12, 16), FL_HILL | FL_DEEP_FOREST | FL_CITY) << "beyond 400 units";
}

TEST_F(TerrainAttrBuild, DiagonalGapsAreClosed)
{
    // The groups of cells stand ten columns apart, so their closings do not meet. Closing fills
    // both free corners of the 2 x 2 square; where the diagonal mixes deep forest with FL_NOTRANS,
    // as at (30, 10) and (31, 11), FL_NOTRANS is what it fills in.
    Cell(10, 10) = Cell(11, 11) = FL_DEEP_FOREST;
    Cell(20, 11) = Cell(21, 10) = FL_NOTRANS;
    Cell(30, 10) = FL_DEEP_FOREST;
    Cell(31, 11) = FL_NOTRANS;
    Cell(40, 10) = Cell(41, 11) = Cell(41, 10) = FL_NOTRANS;
    builder.CloseDiagonals();
    EXPECT_EQ(Cell(11, 10), FL_DEEP_FOREST);
    EXPECT_EQ(Cell(10, 11), FL_DEEP_FOREST);
    EXPECT_EQ(Cell(20, 10), FL_NOTRANS);
    EXPECT_EQ(Cell(21, 11), FL_NOTRANS);
    EXPECT_EQ(Cell(31, 10), FL_NOTRANS);
    EXPECT_EQ(Cell(30, 11), FL_NOTRANS);
    EXPECT_EQ(Cell(40, 11), 0) << "a gap closed on one side stays";
}

TEST_F(TerrainAttrBuild, TheBuildStartsOverAndSavesTheFile)
{
    map.rebuild = 1;
    // The build begins by resetting the grid, so this city must vanish. With an empty record the
    // border is the one step that leaves a mark.
    map.grid.cells[kSize * 100 + 100] = FL_CITY;
    CSetup::TPrecalcs switches;
    ASSERT_EQ(map.PostLoad(switches, input), 0);
    EXPECT_EQ(map.rebuild, 0);
    EXPECT_EQ(Cell(100, 100), FL_PLAIN);
    EXPECT_EQ(Cell(0, 0), FL_PLAIN | FL_NOTRANS);
    const std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), kTerrainAttrBytes);
    EXPECT_EQ(bytes[kSize * 100 + 100], FL_PLAIN);
}

// Two roads of two and three points.
class CTwoRoads : public CLogicRoadSource
{
public:
    size_t NodeCount() const override { return 0; }
    const TRoadNode* Node(size_t, TVec2&) const override { return nullptr; }
    size_t RoadCount() const override { return 2; }
    const TRoadEdge* Road(size_t) const override { return nullptr; }
    // The roads have two and three points, and each point carries its own road and point number,
    // so a mix-up of order would show: point 2 of road 1 is (1, 2).
    size_t RoadPointCount(size_t road) const override { return road + 2; }
    TVec2 RoadPoint(size_t road, size_t point) const override
    {
        return {static_cast<float>(road), static_cast<float>(point)};
    }
};

TEST_F(TerrainAttrBuild, TheRoadsComeFromTheNetworkInItsOrder)
{
    input.roads = {{{9, 9}}};
    SetTerrainAttrRoads(input, CTwoRoads());
    ASSERT_EQ(input.roads.size(), 2u);
    ASSERT_EQ(input.roads[0].size(), 2u);
    ASSERT_EQ(input.roads[1].size(), 3u);
    EXPECT_EQ(input.roads[1][2].x, 1.0f);
    EXPECT_EQ(input.roads[1][2].y, 2.0f);
}

// The picture file `name` written by the developer steps, as ARGB words top row first.
std::vector<uint32_t> ReadPicture(const std::string& folder, const char* name)
{
    const std::string bytes = TestSupport::ReadFile(folder + "/" + name);
    TDdsImage dds;
    std::vector<uint32_t> argb;
    std::string error;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failed decode the result may be empty, so callers check its size before
    // they index it.
    EXPECT_TRUE(DecodeDds(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dds, &error)) << error;
    EXPECT_EQ(dds.width, 2048u);
    EXPECT_EQ(dds.height, 2048u);
    EXPECT_EQ(dds.levels.size(), 1u);
    EXPECT_TRUE(DdsLevelToArgb(dds, 0, argb));
    return argb;
}

TEST_F(TerrainAttrBuild, EveryPictureModeShowsItsFlagsNorthUp)
{
    const uint8_t all = FL_PLAIN | FL_HILL | FL_FOREST | FL_DEEP_FOREST | FL_RIVER_TRANS | FL_CITY;
    // The last row is the picture's first, so cell (0, 2047) becomes pixel 0 and (2047, 0) the
    // last pixel.
    Cell(0, 2047) = all;            // top left
    Cell(1, 2047) = FL_NOTRANS;     // beside it
    Cell(2047, 0) = FL_PLAIN;       // bottom right
    Cell(3, 2047) = FL_DEEP_FOREST; // forest mode: deep forest alone
    struct TModeCase
    {
        int32_t mode;
        uint32_t all, notrans, plain, deep;
    };
    const uint32_t black = 0xFF000000u;
    // The expected colours also fix which flag wins where a cell has several: ATTRPIC_ALL gives
    // the cell with six flags the colour of the cities mode, and the forest mode gives it the one
    // for forest, not the one for deep forest. The rivers mode paints crossings and FL_NOTRANS
    // alike.
    const TModeCase cases[] = {
        {ATTRPIC_ALL, 0x804BA8F3u, 0x80FF0000u, 0x80C7C976u, 0x80009600u},
        {ATTRPIC_RIVERS, 0x806060FFu, 0x806060FFu, black, black},
        {ATTRPIC_HILLS, 0x80D39F6Bu, black, black, black},
        {ATTRPIC_NOTRANS, black, 0x80FF0000u, black, black},
        {ATTRPIC_FOREST, 0x8000FF00u, black, black, 0x80009600u},
        {ATTRPIC_CITIES, 0x804BA8F3u, black, black, black},
    };
    for (const TModeCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CSetup::TPrecalcs switches;
        switches.createTerrainAttrBitmap = c.mode;
        // rebuild is not set, so PostLoad leaves the cells set by hand as they are and just writes
        // the picture.
        ASSERT_EQ(map.PostLoad(switches, input), 0);
        const std::vector<uint32_t> pixels = ReadPicture(folder.Path(), "DATA/GRAPHICS/TERRAIN/TerrainAttr.DDS");
        ASSERT_EQ(pixels.size(), kTerrainAttrBytes);
        EXPECT_EQ(pixels[0], c.all);
        EXPECT_EQ(pixels[1], c.notrans);
        EXPECT_EQ(pixels[kTerrainAttrBytes - 1], c.plain);
        EXPECT_EQ(pixels[3], c.deep);
        EXPECT_EQ(pixels[2], black);
    }
    std::remove("DATA/GRAPHICS/TERRAIN/TerrainAttr.DDS");
    CSetup::TPrecalcs none;
    ASSERT_EQ(map.PostLoad(none, input), 0);
    EXPECT_TRUE(TestSupport::ReadFile(folder.Path() + "/DATA/GRAPHICS/TERRAIN/TerrainAttr.DDS").empty());
}

TEST_F(TerrainAttrBuild, TheRoadsMaskShowsTheCellsWithinAHundredUnitsOfARoad)
{
    map.grid.cellWidth = map.grid.cellHeight = 100.0f;
    // The road lies in the middle of the top row and ends at x = 1050. Row 2046 has its centres
    // exactly 100 units away and is still white, row 2045 at 200 is black, and pixel 20 at x =
    // 2050 lies 1000 past the road's end.
    input.roads = {{{50, 204750}, {1050, 204750}}};
    CSetup::TPrecalcs switches;
    switches.createRoadsMaskBitmap = 1;
    ASSERT_EQ(map.PostLoad(switches, input), 0);
    const std::vector<uint32_t> pixels = ReadPicture(folder.Path(), "DATA/WORLD/RoadsMask.dds");
    ASSERT_EQ(pixels.size(), kTerrainAttrBytes);
    // Row 2047 (y 204700 .. 204800) is the picture's top row.
    EXPECT_EQ(pixels[5], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[10], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[2048 + 5], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[2 * 2048 + 5], 0xFF000000u);
    EXPECT_EQ(pixels[20], 0xFF000000u);
}

// The battle's world over the default map, flat at 100 m but for tile (3, 5) at 900 m.
class TerrainAttrWorld : public testing::Test
{
protected:
    // Switches in setup have to be set before the call, since the world is built from it. A test
    // may call this again after world.reset() to start a second battle over the files the first
    // one left.
    CGameWorld& Started()
    {
        EXPECT_TRUE(TestSupport::WriteFlatTerrain(100.0f, 3, 5, 900.0f));
        EXPECT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
        world = std::make_unique<CGameWorld>(setup);
        EXPECT_EQ(world->Init(), 0) << world->Error();
        TDate date;
        date.SetDefault();
        EXPECT_EQ(world->Populate(date), 0);
        return *world;
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CSetup setup;
    std::unique_ptr<CGameWorld> world;
};

TEST_F(TerrainAttrWorld, ThePopulationBuildsAMissingMapFromTheHeightsAndSavesIt)
{
    setup.precalcs.createTerrainAttrBitmap = ATTRPIC_HILLS;
    CGameWorld& w = Started();
    ASSERT_TRUE(w.terrainAttr);
    const CTerrainAttrMap& map = *w.terrainAttr;
    EXPECT_FLOAT_EQ(map.grid.cellWidth, 195.3125f);
    EXPECT_EQ(map.rebuild, 0);
    // Tile (3, 5) covers x 150 .. 200 km and y 250 .. 300 km.
    EXPECT_EQ(map.grid.GetByteAt(175000.0f, 275000.0f), FL_HILL);
    EXPECT_EQ(map.grid.GetByteAt(75000.0f, 75000.0f), FL_PLAIN);
    EXPECT_EQ(map.grid.GetByteAt(100.0f, 200000.0f), FL_PLAIN | FL_NOTRANS);
    EXPECT_EQ(TestSupport::ReadFile(folder.Path() + "/" + kFilePath).size(), kTerrainAttrBytes);
    // The picture lands where the terrain layer reads it.
    EXPECT_FALSE(TestSupport::ReadFile(folder.Path() + "/DATA/GRAPHICS/TERRAIN/TerrainAttr.DDS").empty());
}

TEST_F(TerrainAttrWorld, AShortFileIsBuiltOverInMemoryButKeptOnDisk)
{
    folder.Write(kFilePath, "short");
    Started();
    EXPECT_EQ(world->terrainAttr->grid.GetByteAt(75000.0f, 75000.0f), FL_PLAIN);
    // Ending the world releases the map, the moment at which it could write the file; reading
    // before that would prove nothing.
    world.reset();
    EXPECT_EQ(TestSupport::ReadFile(folder.Path() + "/" + kFilePath), "short");
}

TEST_F(TerrainAttrWorld, ABattlesPlayingAreaBoundsTheMapBuiltAtItsStartAsItBoundsTheMapReadLater)
{
    setup.battle.playingAreaPresent = 1;
    setup.battle.playingArea = {50000.0f, 50000.0f, 100000.0f, 100000.0f};
    const auto byteAt = [this](float x, float y) { return world->terrainAttr->grid.GetByteAt(x, y); };
    Started();
    EXPECT_EQ(world->terrainAttr->rebuild, 0);
    EXPECT_EQ(byteAt(75000.0f, 75000.0f), FL_PLAIN);
    // The area runs from 50 to 150 km, so x = 175 km is outside and gains FL_NOTRANS beside
    // FL_PLAIN.
    EXPECT_EQ(byteAt(175000.0f, 75000.0f), FL_PLAIN | FL_NOTRANS);
    const std::vector<uint8_t> built = world->terrainAttr->grid.cells;
    world.reset();
    // The file holds the whole map: the area's bounds are the battle's, not the map's.
    const std::string file = TestSupport::ReadFile(folder.Path() + "/" + kFilePath);
    ASSERT_EQ(file.size(), kTerrainAttrBytes);
    // (175 km, 75 km) is cell 896 of row 384.
    EXPECT_EQ(static_cast<uint8_t>(file[384u * 2048u + 896u]), FL_PLAIN);
    // The second start reads the file instead of building, and has to apply the area to it to end
    // with the same cells.
    Started();
    EXPECT_EQ(world->terrainAttr->grid.cells, built);
}

TEST_F(TerrainAttrWorld, AWholeFileIsReadAndLeftAlone)
{
    std::string bytes(kTerrainAttrBytes, static_cast<char>(FL_FOREST));
    folder.Write(kFilePath, bytes);
    Started();
    // This is the tile at 900 m: a build would have made it FL_HILL, so FL_FOREST shows that the
    // file was taken as it is.
    EXPECT_EQ(world->terrainAttr->grid.GetByteAt(175000.0f, 275000.0f), FL_FOREST);
    EXPECT_EQ(world->terrainAttr->modified, 0);
    world.reset();
    EXPECT_EQ(TestSupport::ReadFile(folder.Path() + "/" + kFilePath), bytes);
}
} // namespace
