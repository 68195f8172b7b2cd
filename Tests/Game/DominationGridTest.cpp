// The domination grid: battalions counted in and near their cells, the raw sides with their
// hysteresis, the rings of the spreading and the corner seeds, smoothing, deployment zones, the
// side of any point, the road nodes' sides, the frontier markers, the colourings and the saved
// section read back (or refused).
#include "Game/DominationGrid.h"

#include "../World/RecordingWorldDevice.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/SaveStream.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using TOffsets = std::vector<TDominationOffset>;

// The fields are x, y, width and height; cells are 2500 m wide, so 25000 m make 10.
constexpr TRectF kMap{0.0f, 0.0f, 25000.0f, 25000.0f}; // 10 x 10 cells

// The centre of cell (column, row).
TVec2 CentreOf(int32_t column, int32_t row)
{
    return {column * 2500.0f + 1250.0f, row * 2500.0f + 1250.0f};
}

// Units live in `entities`, which the grid reads through a pointer, so tests may add, move or
// clear them between updates without setting the sources again. Update(true) also spreads the
// sides over empty cells; Update(false) recounts the units and smooths.
class DominationGrid : public testing::Test
{
protected:
    DominationGrid()
    {
        InitNameTables();
        grid.Init(kMap, nullptr);
        grid.SetSources({&entities, nullptr, nullptr, nullptr});
    }

    // A battalion of `side` (country U.S.A. or Germany unless given) at (x, y), at full men.
    CGE_Battalion& AddBattalion(int32_t side, float x, float y, int32_t country = -1, int32_t arm = 1)
    {
        auto entity = std::make_unique<CEnt>();
        entity->kind = ENT_BATTALION;
        entity->position = {x, y, 0.0f};
        entity->gameEntity = CGameEntity::Create(ENT_BATTALION);
        // The cast relies on Create() making a CGE_Battalion for ENT_BATTALION. The list owns the
        // entity through a pointer, so the returned reference holds until `entities` is cleared.
        auto& unit = static_cast<CGE_Battalion&>(*entity->gameEntity);
        unit.owner = entity.get();
        unit.side = side;
        unit.country = country >= 0 ? country : side == SIDE_ALLIES ? 7 : 1;
        unit.armIndex = arm;
        unit.maxMen = unit.men = 100;
        entities.push_back(std::move(entity));
        return unit;
    }
    void AddBattalions(int32_t count, int32_t side, int32_t column, int32_t row)
    {
        // All stand at the centre, 1250 m from each edge, so they count in this one cell and spill
        // into no neighbour.
        for (int32_t i = 0; i < count; ++i)
            AddBattalion(side, CentreOf(column, row).x, CentreOf(column, row).y);
    }
    const TDominationCell& At(int32_t column, int32_t row) const { return *grid.Cell(column, row); }
    // Every cell's side, column by column.
    std::vector<int32_t> Sides() const
    {
        // The order matches CDominationGrid::Index(), column * rows + row, so an index can be used
        // directly on this list.
        std::vector<int32_t> sides;
        for (int32_t c = 0; c < grid.Columns(); ++c)
            for (int32_t r = 0; r < grid.Rows(); ++r)
                sides.push_back(At(c, r).side);
        return sides;
    }

    std::list<std::unique_ptr<CEnt>> entities;
    CDominationGrid grid;
};

TEST_F(DominationGrid, InitSizesTheGridColumnByColumnWithEveryCellOfNobody)
{
    // Sizes round up: 250001 / 2500 is just over 100 and gives 101 rows, and a height of 1 m still
    // gives one row. A width of 0 leaves no cells at all, rows included, and GetSideAt() must
    // still answer nobody.
    struct TCase
    {
        TRectF rect;
        int32_t columns, rows;
    } cases[] = {{kMap, 10, 10}, {{0, 0, 400000, 250001}, 160, 101}, {{0, 0, 2500, 1}, 1, 1}, {{0, 0, 0, 9000}, 0, 0}};
    for (const TCase& c : cases)
    {
        CDominationGrid g;
        g.Init(c.rect, nullptr);
        EXPECT_EQ(g.Columns(), c.columns) << c.rect.w;
        EXPECT_EQ(g.Rows(), c.rows) << c.rect.h;
        EXPECT_EQ(g.GetSideAt(100.0f, 100.0f), SIDE_NEUTRAL);
    }
    // 3 * 10 rows + 7 = 37. Country 8 stands for no country, and an untouched cell starts at age
    // 121, unlike a fresh border cell, which has age 0.
    EXPECT_EQ(grid.Index(3, 7), 37);
    EXPECT_EQ(At(3, 7).shownCountry, 8);
    EXPECT_EQ(At(3, 7).rawSide, SIDE_NEUTRAL);
    EXPECT_FLOAT_EQ(grid.Age(37), 121.0f);
}

TEST_F(DominationGrid, ThePlayingAreaSetsTheWindowAndUnitsOutsideItCountNowhere)
{
    // The window's limits are inclusive cells. Columns run from 5000 / 2500 = 2 to 15000 / 2500 =
    // 6, although the area only touches column 6 at its edge. Rows start at 2600 / 2500 = 1, and
    // the far end, 102600 / 2500 = 41, is held to the last row, 9.
    const TRectF area{5000.0f, 2600.0f, 10000.0f, 100000.0f};
    grid.Init(kMap, &area);
    const TDominationWindow& window = grid.Window();
    EXPECT_EQ(window.minColumn, 2);
    EXPECT_EQ(window.minRow, 1);
    EXPECT_EQ(window.maxColumn, 6);
    EXPECT_EQ(window.maxRow, 9);
    // Column 1 lies left of the window, so this battalion is skipped altogether rather than moved
    // to the nearest cell inside.
    AddBattalion(SIDE_ALLIES, CentreOf(1, 4).x, CentreOf(1, 4).y);
    AddBattalion(SIDE_AXIS, CentreOf(4, 4).x, CentreOf(4, 4).y);
    grid.Update(false);
    EXPECT_EQ(At(1, 4).alliedUnits, 0);
    EXPECT_EQ(At(4, 4).axisUnits, 1);
}

TEST_F(DominationGrid, ABattalionNearAnEdgeAlsoCountsAcrossItButAGarrisonDoesNot)
{
    const int32_t garrison = CGE_Battalion::kGarrisonArm;
    // Cell (4, 4) spans 10000 to 12500 both ways. A distance of 100 m from an edge counts across
    // it and 1000 m does not. Near a corner the diagonal cell counts too, which makes four cells.
    struct TCase
    {
        float x, y;
        int32_t arm;
        std::set<std::pair<int32_t, int32_t>> cells;
    } cases[] = {
        {10100.0f, 10100.0f, 1, {{4, 4}, {3, 4}, {4, 3}, {3, 3}}}, // 100 m from the left and lower edges
        {10100.0f, 10100.0f, garrison, {{4, 4}}},
        {11000.0f, 12400.0f, 1, {{4, 4}, {4, 5}}}, // near the upper edge only
        {12400.0f, 11000.0f, 1, {{4, 4}, {5, 4}}}, // near the right edge only
        {11250.0f, 11250.0f, 1, {{4, 4}}},         // in the middle
        {100.0f, 11000.0f, 1, {{0, 4}}},           // at the map's edge: nothing outside
        {-90000.0f, 11000.0f, 1, {{0, 4}}},        // far outside: the nearest border cell
        {24900.0f, 24900.0f, 1, {{9, 9}}},         // the last cell, nothing beyond it
    };
    for (const TCase& c : cases)
    {
        entities.clear();
        AddBattalion(SIDE_ALLIES, c.x, c.y, 7, c.arm);
        grid.Update(false);
        std::set<std::pair<int32_t, int32_t>> counted;
        for (int32_t column = 0; column < 10; ++column)
            for (int32_t row = 0; row < 10; ++row)
                if (At(column, row).alliedUnits == 1 && At(column, row).countryCount[7] == 1)
                    counted.insert({column, row});
        EXPECT_EQ(counted, c.cells) << c.x << ", " << c.y << " arm " << c.arm;
        // In the corner case the first cell of the set is (3, 3), a neighbour, so a battalion at
        // full men gives its whole strength of 1 to each cell it counts in instead of sharing it
        // out. The strengths are buffered, and Buffer() tells which one the last update filled.
        EXPECT_FLOAT_EQ(At(c.cells.begin()->first, c.cells.begin()->second).alliedStrength[grid.Buffer()], 1.0f);
    }
}

TEST_F(DominationGrid, DestroyedOrRemovedBattalionsAndOtherKindsAreNotCounted)
{
    AddBattalion(SIDE_ALLIES, 11250.0f, 11250.0f).destroyed = 1;
    AddBattalion(SIDE_ALLIES, 11250.0f, 11250.0f).owner->removed = 1;
    AddBattalion(SIDE_NEUTRAL, 11250.0f, 11250.0f);
    // The game entity is still a battalion of the Allies; only the entity's kind differs, so the
    // kind alone must keep it out.
    AddBattalion(SIDE_ALLIES, 11250.0f, 11250.0f).owner->kind = ENT_REGIMENT;
    grid.Update(false);
    EXPECT_EQ(At(4, 4).alliedUnits + At(4, 4).axisUnits, 0);
}

TEST_F(DominationGrid, RawSidesFollowTheUnitsAndAContestedCellHoldsUntilOutnumberedByTwo)
{
    // With both sides present, a held cell changes hands only when the other side has more than
    // the holder's count plus one: 5 against 3 turns it, 4 against 3 does not. A cell with one
    // side present goes to that side at once, whoever held it.
    struct TCase
    {
        int32_t previous, allied, axis, expected;
    } cases[] = {
        {SIDE_ALLIES, 3, 4, SIDE_ALLIES},   // 4 is not above 3 + 1
        {SIDE_ALLIES, 3, 5, SIDE_AXIS},     //
        {SIDE_AXIS, 4, 3, SIDE_AXIS},       //
        {SIDE_AXIS, 5, 3, SIDE_ALLIES},     //
        {SIDE_NEUTRAL, 3, 4, SIDE_AXIS},    // nobody's cell takes the larger side
        {SIDE_NEUTRAL, 3, 3, SIDE_NEUTRAL}, // and stays nobody's on a tie
        {SIDE_AXIS, 2, 0, SIDE_ALLIES},     // one side only
        {SIDE_ALLIES, 0, 1, SIDE_AXIS},     //
        {SIDE_ALLIES, 0, 0, SIDE_NEUTRAL},  // empty
    };
    for (const TCase& c : cases)
    {
        entities.clear();
        AddBattalions(c.allied, SIDE_ALLIES, 4, 4);
        AddBattalions(c.axis, SIDE_AXIS, 4, 4);
        // Corner seeds are planted only on a map without units, which the empty case would
        // otherwise be.
        AddBattalions(1, SIDE_ALLIES, 0, 9); // keeps the corner seeds away
        // The raw side of the last update is the memory behind the hysteresis, so it is set afresh
        // for each case.
        grid.Cell(4, 4)->rawSide = c.previous;
        grid.Update(false);
        EXPECT_EQ(At(4, 4).rawSide, c.expected) << c.previous << " " << c.allied << "/" << c.axis;
    }
}

TEST_F(DominationGrid, ACellLeadsWithTheCountryCountedMostPerSideTheFirstOnTies)
{
    // Country 2 is added before country 0 and still loses the tie: the lower country number wins,
    // not the earlier arrival. Cell (5, 5) has no units and keeps country 8.
    AddBattalion(SIDE_ALLIES, 11250.0f, 11250.0f, 2);
    AddBattalion(SIDE_ALLIES, 11250.0f, 11250.0f, 0);
    AddBattalion(SIDE_AXIS, 11250.0f, 11250.0f, 3);
    AddBattalion(SIDE_AXIS, 11250.0f, 11250.0f, 1);
    AddBattalion(SIDE_AXIS, 11250.0f, 11250.0f, 3);
    grid.Update(false);
    EXPECT_EQ(At(4, 4).alliedCountry, 0); // France and Great Britain tie: France first
    EXPECT_EQ(At(4, 4).axisCountry, 3);   // Italy twice
    EXPECT_EQ(At(5, 5).alliedCountry, 8);
}

TEST(DominationRings, RingsGrowOutwardInTheirVisitingOrder)
{
    // The ring number is not a distance in cells: straight along a column or row, 3 cells away
    // comes in ring 4 and 5 cells away in ring 7. The order is part of the expectation. In each
    // ring after the first, the second quarter is the first one negated, as (3, -1) and (-3, 1) in
    // ring 4.
    struct TCase
    {
        int32_t r;
        TOffsets cells;
    } cases[] = {
        {0, {{0, 0}}},
        {1, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
        {2, {{2, 0}, {1, 1}, {-2, 0}, {-1, -1}, {0, 2}, {-1, 1}, {0, -2}, {1, -1}}},
        {3, {{2, 1}, {1, 2}, {-2, -1}, {-1, -2}, {-2, 1}, {-1, 2}, {2, -1}, {1, -2}}},
        {4,
         {{3, -1},
          {3, 0},
          {3, 1},
          {2, 2},
          {-3, 1},
          {-3, 0},
          {-3, -1},
          {-2, -2},
          {1, 3},
          {0, 3},
          {-1, 3},
          {-2, 2},
          {-1, -3},
          {0, -3},
          {1, -3},
          {2, -2}}},
        {5, {{4, -1}, {4, 0}, {4, 1},  {3, 2},  {2, 3},  {-4, 1},  {-4, 0}, {-4, -1}, {-3, -2}, {-2, -3},
             {1, 4},  {0, 4}, {-1, 4}, {-2, 3}, {-3, 2}, {-1, -4}, {0, -4}, {1, -4},  {2, -3},  {3, -2}}},
        {6,
         {{4, 2}, {3, 3}, {2, 4}, {-4, -2}, {-3, -3}, {-2, -4}, {-4, 2}, {-3, 3}, {-2, 4}, {4, -2}, {3, -3}, {2, -4}}},
        {7, {{5, -2},  {5, -1},  {5, 0},   {5, 1},   {5, 2},  {4, 3},  {3, 4},  {-5, 2}, {-5, 1}, {-5, 0},
             {-5, -1}, {-5, -2}, {-4, -3}, {-3, -4}, {2, 5},  {1, 5},  {0, 5},  {-1, 5}, {-2, 5}, {-3, 4},
             {-4, 3},  {-2, -5}, {-1, -5}, {0, -5},  {1, -5}, {2, -5}, {3, -4}, {4, -3}}},
    };
    // Shared by all the rings, so a cell that turns up twice is caught both within a ring and
    // between two of them.
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const TCase& c : cases)
    {
        TOffsets ring;
        CDominationGrid::AppendRing(c.r, ring);
        EXPECT_EQ(ring, c.cells) << "ring " << c.r;
        for (const TDominationOffset& o : ring)
            EXPECT_TRUE(seen.insert({o.column, o.row}).second)
                << "ring " << c.r << " visits " << o.column << "," << o.row << " again";
    }
    // Rings 0 to 3 fill the 5 x 5 square but its corners, which ring 4 takes.
    for (int32_t column = -2; column <= 2; ++column)
        for (int32_t row = -2; row <= 2; ++row)
            EXPECT_TRUE(seen.count({column, row})) << column << "," << row;
}

TEST_F(DominationGrid, AMapWithoutUnitsSplitsFromTwoCornerSeeds)
{
    // The grids are 10 x 10, 3 x 7, 20 x 4 and a single cell, the last one with its origin off
    // zero.
    struct TCase
    {
        TRectF rect;
    } cases[] = {{kMap}, {{0, 0, 7500, 17500}}, {{0, 0, 50000, 10000}}, {{-5000, 2000, 2500, 2500}}};
    for (const TCase& c : cases)
    {
        CDominationGrid g;
        g.Init(c.rect, nullptr);
        g.SetSources({&entities, nullptr, nullptr, nullptr});
        g.Update(true);
        const int32_t last = g.Columns() - 1, top = g.Rows() - 1;
        // With a single cell both seeds fall on the same place, so no fixed side is expected
        // there, only that it belongs to someone.
        if (last > 0 || top > 0)
        {
            EXPECT_EQ(g.Cell(last, 0)->side, SIDE_ALLIES) << c.rect.w << " x " << c.rect.h;
            EXPECT_EQ(g.Cell(0, top)->side, SIDE_AXIS) << c.rect.w << " x " << c.rect.h;
            EXPECT_EQ(g.Cell(last, 0)->rawSide, SIDE_ALLIES);
        }
        for (int32_t column = 0; column <= last; ++column)
            for (int32_t row = 0; row <= top; ++row)
                EXPECT_NE(g.Cell(column, row)->side, SIDE_NEUTRAL) << column << "," << row;
    }
}

TEST_F(DominationGrid, AFullUpdateSpreadsEachSideFromItsUnits)
{
    // Column 3 is two columns from the Allied units and five from the Axis one, and column 6 the
    // reverse. Columns 4 and 5, where the two meet, are left out of the checks.
    AddBattalions(2, SIDE_ALLIES, 1, 5);
    AddBattalions(1, SIDE_AXIS, 8, 5);
    grid.Update(true);
    for (int32_t row = 0; row < 10; ++row)
    {
        EXPECT_EQ(At(0, row).side, SIDE_ALLIES) << row;
        EXPECT_EQ(At(3, row).side, SIDE_ALLIES) << row;
        EXPECT_EQ(At(6, row).side, SIDE_AXIS) << row;
        EXPECT_EQ(At(9, row).side, SIDE_AXIS) << row;
    }
    // No unit stands in these cells: the spreading carries the country along with the side.
    EXPECT_EQ(At(2, 5).shownCountry, 7);
    EXPECT_EQ(At(7, 5).shownCountry, 1);
    EXPECT_EQ(grid.changed, 1);
}

TEST_F(DominationGrid, ALightUpdateLeavesEmptyCellsAsTheyWereButForTheSmoothing)
{
    AddBattalions(1, SIDE_ALLIES, 1, 5);
    AddBattalions(1, SIDE_AXIS, 8, 5);
    grid.Update(true);
    grid.Cell(2, 2)->side = SIDE_AXIS;    // inside the Allied half: smoothed back
    grid.Cell(3, 8)->side = SIDE_NEUTRAL; // nobody's: smoothing leaves it
    // Taken after both edits, so (3, 8) is expected to stay nobody's. Only (2, 2) is put back, as
    // Allied cells surround it.
    std::vector<int32_t> expected = Sides();
    expected[static_cast<size_t>(grid.Index(2, 2))] = SIDE_ALLIES;
    grid.Update(false);
    EXPECT_EQ(Sides(), expected);
}

TEST_F(DominationGrid, SmoothingTurnsLoneEmptyCellsByTheirNeighbours)
{
    // A lone cell turns Allied when its Allied and nobody's neighbours reach 7 of 8, and Axis when
    // the Axis and nobody's ones do. The Allied test comes first, so with 1 Allied, 1 Axis and 6
    // nobody's both sums are 7 and the cell stays Allied. Without any neighbour of a side nothing
    // turns.
    struct TCase
    {
        int32_t side;
        int32_t allied, axis; // neighbours of each side; the rest are nobody's
        int32_t expected;
    } cases[] = {
        {SIDE_AXIS, 0, 1, SIDE_ALLIES},   // 0 + 7 nobody reach 7
        {SIDE_ALLIES, 0, 2, SIDE_AXIS},   // 6 nobody + 2 Axis
        {SIDE_AXIS, 0, 0, SIDE_AXIS},     // no neighbour with a side
        {SIDE_ALLIES, 8, 0, SIDE_ALLIES}, //
        {SIDE_AXIS, 3, 5, SIDE_AXIS},     //
        {SIDE_ALLIES, 1, 1, SIDE_ALLIES}, // a + n reach 7: an Allied cell never turns then
        {SIDE_ALLIES, 1, 6, SIDE_AXIS},   // 1 nobody + 6 Axis
        {SIDE_ALLIES, 2, 6, SIDE_ALLIES}, // 0 nobody + 6 Axis
    };
    const std::pair<int32_t, int32_t> around[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                   {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    for (const TCase& c : cases)
    {
        // Init() wipes the sides left by the previous case, which a light update would keep.
        grid.Init(kMap, nullptr);
        AddBattalions(1, SIDE_ALLIES, 0, 0); // keeps the corner seeds away
        grid.Cell(5, 5)->side = c.side;
        for (int32_t i = 0; i < c.allied + c.axis; ++i)
            grid.Cell(5 + around[i].first, 5 + around[i].second)->side = i < c.allied ? SIDE_ALLIES : SIDE_AXIS;
        grid.Update(false);
        EXPECT_EQ(At(5, 5).side, c.expected) << c.side << " with " << c.allied << "/" << c.axis;
        entities.clear();
    }
}

TEST_F(DominationGrid, DeploymentZonesTakeTheirCellsInAFullUpdate)
{
    // Zones are indexed by side, with the neutral entry left empty. Each side's only battalion
    // stands in the other side's zone, so a zone must win over the units in it.
    TDeployPolygon zones[3];
    zones[SIDE_ALLIES].points = {{0, 0}, {6000, 0}, {6000, 6000}, {0, 6000}};
    zones[SIDE_AXIS].points = {{19000, 19000}, {25000, 19000}, {25000, 25000}, {19000, 25000}};
    grid.SetSources({&entities, zones, nullptr, nullptr});
    AddBattalions(1, SIDE_AXIS, 0, 0);
    AddBattalions(1, SIDE_ALLIES, 9, 9);
    grid.Update(true);
    // A cell belongs to a zone when its centre does: (1, 1) has its centre at 3750, inside the
    // 6000 m square. Cell (0, 0) gets an Allied country although only an Axis battalion stands
    // there.
    EXPECT_EQ(At(1, 1).side, SIDE_ALLIES);
    EXPECT_EQ(At(1, 1).shownCountry, 7);
    EXPECT_EQ(At(0, 0).alliedCountry, 7);
    EXPECT_EQ(At(8, 9).side, SIDE_AXIS);
    EXPECT_EQ(At(8, 9).shownCountry, 1);
    EXPECT_EQ(At(2, 2).side, SIDE_AXIS); // centre (6250, 6250) lies outside the zone: spread
}

TEST_F(DominationGrid, ThePositionOfAPointFarOutsideAnswersItsNearestBorderCell)
{
    // Different sides along the borders show which cell an outside point was held to: column 0 is
    // Allied, the rest of row 9 is Axis, and the corner (9, 0) is set to Axis below.
    for (int32_t column = 0; column < 10; ++column)
        for (int32_t row = 0; row < 10; ++row)
            grid.Cell(column, row)->side = column == 0 ? SIDE_ALLIES : row == 9 ? SIDE_AXIS : SIDE_NEUTRAL;
    grid.Cell(9, 0)->side = SIDE_AXIS;
    struct TCase
    {
        float x, y;
        int32_t side;
        // False means the point had to be moved to the nearest cell; the cell is filled in all the
        // same. NaN has no nearest cell and must end in column 0, since converting it to an
        // integer is undefined. -100 / 2500 truncates to 0, so that point counts as inside.
        bool inside;
    } cases[] = {
        {-1e6f, 12000.0f, SIDE_ALLIES, false},
        {12000.0f, 1e7f, SIDE_AXIS, false},
        {1e9f, -1e9f, SIDE_AXIS, false},
        {12000.0f, 12000.0f, SIDE_NEUTRAL, true},
        {std::nanf(""), 12000.0f, SIDE_ALLIES, false},
        {-100.0f, 100.0f, SIDE_ALLIES, true}, // truncation toward zero: still column 0
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(grid.GetSideAt(c.x, c.y), c.side) << c.x << ", " << c.y;
        int32_t column = -1, row = -1;
        EXPECT_EQ(grid.GetCellOfPos(c.x, c.y, column, row), c.inside) << c.x << ", " << c.y;
        EXPECT_TRUE(column >= 0 && column < 10 && row >= 0 && row < 10);
    }
}

// Adds a network of two nodes joined by one edge, loaded from a road file written into a temporary
// folder. The nodes lie in cells (0, 5) and (9, 5).
class DominationRoads : public DominationGrid
{
protected:
    DominationRoads() : cwd(folder.Path())
    {
        // The global registry has to be set before the network loads its nodes.
        g_pNodeRegistry = &registry;
        const std::vector<TRoadsFileNode> nodes = {{{1250.0f, 12500.0f, 0.0f}, "west", "UNKNOWN", 77, 0},
                                                   {{23750.0f, 12500.0f, 0.0f}, "east", "UNKNOWN", 77, 0}};
        const std::vector<uint8_t> bytes = EncodeRoadsFile(3, nodes, {{0, 1}});
        // Load() is given the bare file name and finds it under DATA/WORLD of the working folder,
        // which is why `cwd` is set up before this body runs.
        folder.Write("DATA/WORLD/Test.RDS", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(roads.Load("Test.RDS", nullptr), 0);
        grid.SetSources({&entities, nullptr, &roads, &now});
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // registry still exists.
    ~DominationRoads() override { g_pNodeRegistry = nullptr; }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd;
    CNodeRegistry registry;
    CRoadNetwork roads;
    float now = 600.0f;
};

TEST_F(DominationRoads, EveryUpdateGivesTheRoadNodesTheSidesOfTheirCells)
{
    AddBattalions(1, SIDE_ALLIES, 0, 5);
    AddBattalions(1, SIDE_AXIS, 9, 5);
    grid.Update(true);
    EXPECT_EQ(roads.Nodes()[0]->side, SIDE_ALLIES);
    // The 7 is the country of the Allied battalion, not a cell number: the west node's cell has
    // index 5.
    EXPECT_EQ(roads.Nodes()[0]->controllingCell, 7u);
    EXPECT_EQ(roads.Nodes()[1]->side, SIDE_AXIS);
    // The time comes from `now`, which the grid reads through the pointer given to SetSources().
    EXPECT_FLOAT_EQ(roads.Nodes()[1]->sideChangeTime, 600.0f);
    EXPECT_EQ(roads.Edges()[0]->side, SIDE_NEUTRAL); // its ends differ
}

TEST_F(DominationRoads, TheRoadNetworksInitialisationRecomputesTheGridUnlessRestored)
{
    AddBattalions(1, SIDE_AXIS, 0, 5);
    // No update is called here; the initialisation has to run a full one itself. Cell (9, 5)
    // proves it: the only battalion stands nine columns away, and a light update would not reach
    // it.
    ASSERT_EQ(roads.InitRoadNetwork(nullptr, false, &grid, 5.0f), 0);
    EXPECT_EQ(grid.changed, 1);
    EXPECT_EQ(roads.Nodes()[0]->side, SIDE_AXIS);
    EXPECT_EQ(At(9, 5).side, SIDE_AXIS);
}

TEST_F(DominationGrid, TheFrontierIsLaidAlongTheAlliedBorderCellsAndAges)
{
    AddBattalions(1, SIDE_ALLIES, 1, 5);
    AddBattalions(1, SIDE_AXIS, 8, 5);
    grid.Update(true);
    // The Allied cells next to Axis ones are border cells; their masks hold their Allied
    // neighbours.
    int32_t borders = 0;
    for (int32_t column = 0; column < 10; ++column)
        for (int32_t row = 0; row < 10; ++row)
        {
            const int32_t i = grid.Index(column, row);
            // With the Allies in the west, a border cell is an Allied one whose eastern neighbour
            // is not Allied.
            const bool border =
                At(column, row).side == SIDE_ALLIES && column < 9 && At(column + 1, row).side != SIDE_ALLIES;
            if (border)
            {
                ++borders;
                EXPECT_EQ(grid.Border(i), 1) << column << "," << row;
                EXPECT_FLOAT_EQ(grid.Age(i), 0.0f);
                // Bit 8 of the mask stands for the neighbour one column to the west.
                EXPECT_TRUE(grid.Mask(i) & 8) << "its western neighbour is Allied";
            }
        }
    EXPECT_GT(borders, 0);
    ASSERT_FALSE(grid.FrontierMarkers().empty());
    for (const TFrontierMarker& marker : grid.FrontierMarkers())
    {
        EXPECT_FLOAT_EQ(marker.radius, 110.0f);
        EXPECT_EQ(marker.colour, 0x4800e1e1u);
    }
    // The same cells give the same jitter.
    const std::vector<TFrontierMarker> first = grid.FrontierMarkers();
    // With no time added and the same border, the ages stay at 0, so the positions must come out
    // the same even though the markers are laid again.
    grid.AddOverlayTime(0.0f);
    grid.Update(false);
    ASSERT_EQ(grid.FrontierMarkers().size(), first.size());
    EXPECT_FLOAT_EQ(grid.FrontierMarkers()[0].position.x, first[0].position.x);
    EXPECT_FLOAT_EQ(grid.FrontierMarkers()[0].position.y, first[0].position.y);

    // The times add up over the steps: at age 50 the radius is 110 + 50 = 160, and at 125 the
    // markers are gone. An update does not reset the age of a cell that was already on the border.
    struct TStep
    {
        float seconds, radius;
        size_t markers; // 0: none, else as many as at first
    } steps[] = {{50.0f, 160.0f, 1}, {75.0f, 0.0f, 0}};
    for (const TStep& step : steps)
    {
        grid.AddOverlayTime(step.seconds);
        grid.Update(false);
        EXPECT_EQ(grid.FrontierMarkers().size(), step.markers ? first.size() : 0u) << step.seconds;
        if (!grid.FrontierMarkers().empty())
            EXPECT_FLOAT_EQ(grid.FrontierMarkers()[0].radius, step.radius);
    }
}

TEST_F(DominationGrid, ShownMarkersArePooledAreasOfTheGraphicWorld)
{
    WorldTest::CRecordingWorldDevice device;
    CSetup setup;
    CCamera camera;
    TCameraHooks hooks;
    hooks.mapRect = [](TRectF& rect)
    {
        rect = kMap;
        return true;
    };
    camera.Init(setup.camera, std::move(hooks));
    CGRWorld world(device, camera, setup);
    ASSERT_EQ(world.Init(), 0);
    // The world's own count is the baseline, so the checks below measure only what the grid takes.
    const uint32_t before = world.LiveCount(VT_AREA);

    AddBattalions(1, SIDE_ALLIES, 1, 5);
    AddBattalions(1, SIDE_AXIS, 8, 5);
    grid.Update(true);
    const size_t markers = grid.FrontierMarkers().size();
    ASSERT_GT(markers, 0u);
    EXPECT_EQ(world.LiveCount(VT_AREA), before) << "hidden: no items taken";

    // Showing the overlay takes the items at once from the markers already laid; no further update
    // is needed.
    grid.SetOverlayShown(true);
    ASSERT_EQ(grid.OverlayItems().size(), markers);
    EXPECT_EQ(world.LiveCount(VT_AREA), before + markers);
    const CVI_Area& item = *grid.OverlayItems()[0];
    EXPECT_EQ(item.visible, 1);
    EXPECT_FLOAT_EQ(item.radius, 110.0f);
    EXPECT_FLOAT_EQ(item.CurrentRadius(), 110.0f) << "a full disc";
    EXPECT_FLOAT_EQ(item.position.x, grid.FrontierMarkers()[0].position.x);

    // The Axis unit moves west: the frontier shortens; the same items serve, the rest hide.
    grid.SetOverlayShown(false);
    EXPECT_EQ(item.visible, 0);
    // The Axis battalion was added last, so it is at the back of the list.
    entities.back()->position = {CentreOf(3, 5).x, CentreOf(3, 5).y, 0.0f};
    grid.AddOverlayTime(50.0f);
    grid.Update(true);
    grid.SetOverlayShown(true);
    // The pool grows when there are more markers than items but gives nothing back when there are
    // fewer; surplus items are only made invisible.
    EXPECT_EQ(world.LiveCount(VT_AREA), before + std::max(markers, grid.FrontierMarkers().size()));
    size_t shown = 0;
    for (const CVI_Area* area : grid.OverlayItems())
        shown += area->visible;
    EXPECT_EQ(shown, grid.FrontierMarkers().size());
    // The grid belongs to the fixture and outlives the local world, so its items must be given
    // back while that world still exists.
    grid.Release();
}

TEST_F(DominationGrid, ColouringsPaintOneTexelPerCell)
{
    grid.Cell(0, 0)->side = SIDE_AXIS;
    grid.Cell(1, 0)->side = SIDE_ALLIES;
    grid.Cell(0, 1)->rawSide = SIDE_AXIS;
    grid.Cell(0, 1)->shownCountry = 8;
    struct TCase
    {
        // The expected colours are for cells (0, 0), (1, 0) and (0, 1). Nothing gives a cell a
        // country here, so the last colouring paints all three alike.
        EDominationColouring colouring;
        uint32_t at00, at10, at01;
    } cases[] = {
        {DOMINATION_BY_SIDE, 0x40ff0000u, 0x4000ff00u, 0x400000ffu},
        {DOMINATION_BY_RAW_SIDE, 0x200000ffu, 0x200000ffu, 0xa0ff0000u},
        {DOMINATION_BY_COUNTRY, 0x200000ffu, 0x200000ffu, 0x200000ffu},
    };
    for (const TCase& c : cases)
    {
        std::vector<uint32_t> texels(16 * 16, 0u);
        grid.PaintColouring(c.colouring, texels.data(), 16, 16);
        EXPECT_EQ(texels[0], c.at00);
        EXPECT_EQ(texels[1], c.at10);
        // Columns run across the picture and rows down its lines, so cell (0, 1) is texel 16, one
        // full line on, although the grid stores its cells column by column.
        EXPECT_EQ(texels[16], c.at01);
        // The grid is 10 columns wide, so texel 10 of the first line keeps the 0 it was filled
        // with.
        EXPECT_EQ(texels[10], 0u) << "beyond the grid";
    }
}

class DominationSave : public DominationGrid
{
protected:
    void SaveGrid(const CDominationGrid& source)
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("D.DAT", nullptr, 0), 0);
        source.Save(out);
        // A marker behind the section: reading it back after Load() shows that loading consumed
        // exactly the bytes that saving wrote.
        out.WriteU32(0xC0FFEEu);
        ASSERT_EQ(out.Close(), 0);
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd{folder.Path()};
};

TEST_F(DominationSave, AReloadedGridGivesTheSameSidesAndCountriesWithoutAFullRebuild)
{
    AddBattalions(2, SIDE_ALLIES, 1, 5);
    // Country 3 instead of the default 1, so a load that merely filled in the usual Axis country
    // would be noticed.
    AddBattalion(SIDE_AXIS, CentreOf(8, 5).x, CentreOf(8, 5).y, 3);
    grid.Update(true);
    grid.AddOverlayTime(4.5f);
    SaveGrid(grid);

    CDominationGrid loaded;
    loaded.Init(kMap, nullptr);
    loaded.SetSources({&entities, nullptr, nullptr, nullptr});
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("D.DAT"), 0);
    ASSERT_EQ(loaded.Load(in), 0);
    EXPECT_EQ(in.ReadU32(), 0xC0FFEEu);
    EXPECT_EQ(loaded.justLoaded, 1);
    EXPECT_FLOAT_EQ(loaded.overlayFrameTime, 4.5f);
    for (int32_t column = 0; column < 10; ++column)
        for (int32_t row = 0; row < 10; ++row)
        {
            const TDominationCell& a = At(column, row);
            const TDominationCell& b = *loaded.Cell(column, row);
            const int32_t i = grid.Index(column, row);
            EXPECT_EQ(b.side, a.side) << column << "," << row;
            EXPECT_EQ(b.rawSide, a.rawSide);
            EXPECT_EQ(b.shownCountry, a.shownCountry);
            EXPECT_EQ(b.alliedCountry, a.alliedCountry);
            EXPECT_EQ(b.axisCountry, a.axisCountry);
            EXPECT_EQ(loaded.Border(i), grid.Border(i));
            EXPECT_EQ(loaded.Mask(i), grid.Mask(i));
        }
    // After a load the rebuild is a light update: the sides stay as they were.
    const std::vector<int32_t> before = Sides();
    // The empty list names no base cities. justLoaded is what makes this rebuild a light one.
    loaded.Rebuild({});
    for (int32_t column = 0; column < 10; ++column)
        for (int32_t row = 0; row < 10; ++row)
            EXPECT_EQ(loaded.Cell(column, row)->side, before[static_cast<size_t>(grid.Index(column, row))]);
}

TEST_F(DominationSave, ASectionWithASideNoCellCanHaveIsRefused)
{
    grid.Cell(9, 9)->side = SIDE_ALLIES;
    // One bad raw side is enough to refuse the whole section. The valid Allied side in (9, 9) must
    // then not reach the loaded grid either.
    grid.Cell(0, 0)->rawSide = 7;
    SaveGrid(grid);
    CDominationGrid loaded;
    loaded.Init(kMap, nullptr);
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("D.DAT"), 0);
    EXPECT_EQ(loaded.Load(in), 1);
    // The refusal also marks the stream as failed, so the error shows on the stream as well as in
    // the result.
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(loaded.Cell(9, 9)->side, SIDE_NEUTRAL) << "a refused section leaves the cells as Init made them";
    EXPECT_EQ(loaded.GetSideAt(24000.0f, 24000.0f), SIDE_NEUTRAL);
}

TEST(DominationRebuild, SettlementsAndBridgesTakeTheirCellsSideButBaseCitiesKeepTheirs)
{
    InitNameTables();
    std::list<std::unique_ptr<CEnt>> entities;
    auto add = [&](int32_t kind, int32_t column, int32_t row) -> CEnt&
    {
        auto entity = std::make_unique<CEnt>();
        entity->kind = kind;
        entity->position = {CentreOf(column, row).x, CentreOf(column, row).y, 0.0f};
        entity->gameEntity = std::make_unique<CGameEntity>(entity.get());
        entities.push_back(std::move(entity));
        // The local pointer was emptied by the move, so the reference has to come from the list.
        return *entities.back();
    };
    // These are no battalions, so the grid counts no units. Town and bridge stand on the two
    // corners that carry no seed; their sides come from the spreading and are compared with the
    // grid rather than with a fixed side.
    CEnt& town = add(ENT_TOWN, 0, 0);
    CEnt& bridge = add(ENT_BRIDGE_HEAVY, 9, 9);
    CEnt& base = add(ENT_CITY, 0, 1);
    base.gameEntity->side = SIDE_AXIS;
    CDominationGrid grid;
    grid.Init(kMap, nullptr);
    grid.SetSources({&entities, nullptr, nullptr, nullptr});
    // Entities in the list passed to Rebuild() are left out when sides are handed to settlements,
    // so the base keeps the side set above.
    grid.Rebuild({&base});
    // Without units the map splits from the corners: Allies from (9, 0), Axis from (0, 9).
    EXPECT_EQ(town.gameEntity->side, grid.GetSideAt(town.position.x, town.position.y));
    EXPECT_EQ(bridge.gameEntity->side, grid.GetSideAt(bridge.position.x, bridge.position.y));
    EXPECT_NE(town.gameEntity->side, SIDE_NEUTRAL);
    EXPECT_EQ(town.gameEntity->country, grid.Cell(0, 0)->shownCountry);
    EXPECT_EQ(base.gameEntity->side, SIDE_AXIS);
}
} // namespace
