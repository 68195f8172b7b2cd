// The logic grid: its cell geometry, the filing of entities, the neighbourhood queries in their
// visiting order, adjacency, fortress zones, roads, its saved part and its overlay picture.
#include "Game/LogicGrid.h"
#include "../Graphics/GraphicsFixture.h"
#include "../World/RecordingWorldDevice.h"
#include "Game/CellGeometry.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"
#include "Graphics/TexBlockMgr.h"
#include "ScopedRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using TCellPair = std::pair<int32_t, int32_t>;

// The map used by the fixture and by most geometry cases. With cells of 5000 m, 400000 m give 80
// columns and 80 rows, indexed 0 to 79. The expected cells in the tests below are worked out from
// this size, so changing it means working them out again.
constexpr TRectF kMap{0.0f, 0.0f, 400000.0f, 400000.0f};

// Gives the largest float smaller than v, so a case can sit just inside a border without picking
// an offset that might round away.
float Below(float v)
{
    // Stepping toward minus infinity goes down for values of either sign; stepping toward zero
    // would raise a negative v.
    return std::nextafter(v, -std::numeric_limits<float>::infinity());
}

// --- geometry ---

TEST(CellGeometry, CountsCellsByTheFloatFactorAndNoneForAnEmptyMap)
{
    // Widths and heights are rounded up to whole cells: 5001 m need 2, 12000 m need 3, and a
    // height of 2 m still gets 1. The origin plays no part in the count. A side of zero or NaN
    // empties both dimensions, although the height of 5000 alone would give one row.
    struct TCase
    {
        TRectF rect;
        int32_t columns, rows;
    } cases[] = {
        {kMap, 80, 80},
        {{0, 0, 5000, 5000}, 1, 1},
        {{0, 0, 5001, 10000}, 2, 2},
        {{-2500, 1000, 12000, 2}, 3, 1},
        {{0, 0, 0, 5000}, 0, 0},
        {{0, 0, std::nanf(""), 5000}, 0, 0},
    };
    for (const TCase& c : cases)
    {
        CCellGeometry g;
        g.Init(c.rect);
        EXPECT_EQ(g.Columns(), c.columns) << c.rect.w;
        EXPECT_EQ(g.Rows(), c.rows) << c.rect.h;
    }
    // Pins the factor bit for bit, because the border cases depend on it. As a float it lies
    // slightly below 1/5000, so the unrounded product with 5000 is just under 1 and truncates to
    // cell 0. A factor rounded the other way would move positions on exact multiples into the next
    // cell.
    EXPECT_EQ(std::bit_cast<uint32_t>(CCellGeometry::kCellFactor), 0x3951B717u);
}

TEST(CellGeometry, CellOfPosTruncatesAndClampsAtTheBorders)
{
    // The returned flag and the cell are separate results: a position off the map still yields the
    // nearest border cell, and the caller learns from the flag that it was clamped. For example x
    // = -5001 gives about -1.0002, truncated to -1, so it is outside and clamped to column 0,
    // while -4999 truncates to 0 and counts as inside. Infinity clamps to the last cell and NaN
    // goes to cell 0, both as outside.
    struct TCase
    {
        TRectF rect;
        float x, y;
        bool inside;
        int32_t column, row;
    } cases[] = {
        {kMap, 0.0f, 0.0f, true, 0, 0},
        {kMap, 5000.0f, 10000.0f, true, 0, 1},    // 5000 k metres lie in cell k - 1
        {kMap, 5001.0f, 10001.0f, true, 1, 2},    //
        {kMap, -4999.0f, 12000.0f, true, 0, 2},   // truncation toward zero: still cell 0
        {kMap, -5001.0f, 12000.0f, false, 0, 2},  // left of the map
        {kMap, 400000.0f, 7000.0f, true, 79, 1},  // so does the far edge itself
        {kMap, 400001.0f, 7000.0f, false, 79, 1}, // past it
        {kMap, Below(400000.0f), Below(400000.0f), true, 79, 79},
        {kMap, 1e30f, -1e30f, false, 79, 0},
        {kMap, std::numeric_limits<float>::infinity(), std::nanf(""), false, 79, 0},
        {kMap, std::nanf(""), 450000.0f, false, 0, 79},
        // A map off the origin: the same from its own minimum.
        {{-2500, -2500, 10000, 10000}, 2500.0f, Below(7500.0f), true, 0, 1},
        {{-2500, -2500, 10000, 10000}, 7500.0f, -2500.0f, true, 1, 0},
        {{-2500, -2500, 10000, 10000}, 7501.0f, -7501.0f, false, 1, 0},
    };
    for (const TCase& c : cases)
    {
        CCellGeometry g;
        g.Init(c.rect);
        // Starting from -7, a value no case expects, shows that both outputs are written even when
        // the position is reported as outside.
        int32_t column = -7, row = -7;
        EXPECT_EQ(g.GetCellOfPos(c.x, c.y, column, row), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(TCellPair(column, row), TCellPair(c.column, c.row)) << c.x << ", " << c.y;
    }
}

TEST(CellGeometry, CellRangeIsTheClampedSquareOrTheWholeGridWithoutRadius)
{
    CCellGeometry g;
    g.Init(kMap);
    // The range holds first column, first row, last column and last row, both ends included. At
    // 12000 with radius 3500 the square runs from 8500 to 15500, hence cells 1 to 3; with radius
    // 3000 it ends at exactly 15000, which still belongs to cell 2. A radius of zero or less means
    // no limit, not a single point.
    struct TCase
    {
        float x, y, radius;
        TGridCellRange range;
    } cases[] = {
        {12000.0f, 12000.0f, 0.0f, {0, 0, 79, 79}},
        {12000.0f, 12000.0f, -3.0f, {0, 0, 79, 79}},
        {12000.0f, 12000.0f, 100.0f, {2, 2, 2, 2}},
        {12000.0f, 12000.0f, 3000.0f, {1, 1, 2, 2}}, // 15000 m lies in cell 2
        {12000.0f, 12000.0f, 3500.0f, {1, 1, 3, 3}},
        {100.0f, 396000.0f, 4000.0f, {0, 78, 0, 79}},    // clamped at two borders
        {-90000.0f, 500000.0f, 1000.0f, {0, 79, 0, 79}}, // far outside: the corner cell
        {200000.0f, 200000.0f, 1e9f, {0, 0, 79, 79}},    // larger than the map
    };
    for (const TCase& c : cases)
        EXPECT_EQ(g.GetCellRange(c.x, c.y, c.radius), c.range) << c.x << ", " << c.y << " r " << c.radius;
}

// --- the grid with entities ---

class LogicGridTest : public testing::Test
{
protected:
    // The adjacency radius lives in the global tables shared with other tests, so it is saved
    // before anything can fail and then set to 0 as a known start. A test that needs adjacency
    // sets its own value.
    void SetUp() override
    {
        m_savedAdjacency = g_dataTables.misc.adjacencyRadius;
        g_dataTables.misc.adjacencyRadius = 0.0f;
        ASSERT_EQ(grid.Init(kMap), 0);
    }
    // Puts the shared radius back, also after a failed assertion in the test, so that no later
    // test inherits a changed value.
    void TearDown() override { g_dataTables.misc.adjacencyRadius = m_savedAdjacency; }

    // A new entity of the kind at (x, y) with a game entity, filed in the grid.
    CEnt& Add(int32_t kind, float x, float y, int32_t side = SIDE_ALLIES, float radius = 0.0f)
    {
        // Each entity is allocated on its own because the grid's lists hold raw pointers: the
        // address must stay the same after the owner moves into the list, and the returned
        // reference relies on that too.
        auto entity = std::make_unique<CEnt>();
        entity->kind = kind;
        entity->position = {x, y, 0.0f};
        entity->gameEntity = std::make_unique<CGameEntity>(entity.get());
        entity->gameEntity->side = side;
        entity->gameEntity->radius = radius;
        // Filing comes after kind, position and radius are set, since these decide the list and
        // the cells. Changing one of them later has no effect on the lists until UpdateEntity is
        // called again.
        grid.UpdateEntity(*entity);
        entities.push_back(std::move(entity));
        return *entities.back();
    }

    // Every cell (row-major) whose lists hold the entity, with a count per cell.
    std::vector<TCellPair> CellsOf(const CEnt& entity) const
    {
        // Reads the lists directly instead of asking the grid's queries, so filing is checked
        // independently of them. A pair is added for each listing found, so an entity listed twice
        // in one cell shows up as a repeated pair and fails the exact comparisons.
        std::vector<TCellPair> cells;
        for (int32_t row = 0; row < grid.Rows(); ++row)
            for (int32_t column = 0; column < grid.Columns(); ++column)
            {
                const TLogicCell& cell = *grid.Cell(column, row);
                for (const auto* list : {&cell.units, &cell.constructions, &cell.minefields, &cell.others})
                    for (const CEnt* listed : *list)
                        if (listed == &entity)
                            cells.emplace_back(column, row);
            }
        return cells;
    }

    // Writing a position does not refile the entity; the update has to follow, or the entity would
    // remain listed where it was.
    static void MoveTo(CLogicGrid& g, CEnt& entity, float x, float y)
    {
        entity.position = {x, y, 0.0f};
        g.UpdateEntity(entity);
    }

    // The grid does not own what it lists. The entities are kept in the list below, whose type is
    // also what UpdateAdjacency takes.
    CLogicGrid grid;
    std::list<std::unique_ptr<CEnt>> entities;

private:
    float m_savedAdjacency = 0.0f;
};

TEST_F(LogicGridTest, KindsFileIntoTheirFamilyListAndSomeKindsNever)
{
    // The expected list is given as a pointer to member, so one loop can check any family. The
    // position (7000, 2000) lies in column 1, row 0, and with no radius the entity belongs to that
    // cell alone.
    struct TCase
    {
        int32_t kind;
        std::vector<CEnt*> TLogicCell::*list; // null: never filed
    } cases[] = {
        {ENT_GROUP, &TLogicCell::units},
        {ENT_BATTALION, &TLogicCell::units},
        {ENT_CITY, &TLogicCell::constructions},
        {ENT_BRIDGE_HEAVY, &TLogicCell::constructions},
        {ENT_BUNKER, &TLogicCell::constructions},
        {ENT_MINEFIELD, &TLogicCell::minefields},
        {ENT_AIRGROUP, &TLogicCell::others},
        {ENT_EXPLORER, &TLogicCell::others},
        {ENT_UNKNOWN, nullptr},
        {ENT_CROSSROAD, nullptr},
        {21, nullptr},
        {-1, nullptr},
    };
    for (const TCase& c : cases)
    {
        CEnt& e = Add(c.kind, 7000.0f, 2000.0f);
        if (c.list)
        {
            EXPECT_EQ((*grid.Cell(1, 0)).*c.list, std::vector<CEnt*>{&e}) << c.kind;
            EXPECT_EQ(CLogicGrid::GetListForKind(*grid.Cell(1, 0), c.kind), &((*grid.Cell(1, 0)).*c.list));
            // Taken out again so that the next case of the same family finds the list empty; the
            // comparison above expects exactly one entry.
            grid.RemoveEntity(e);
        }
        else
        {
            EXPECT_TRUE(CellsOf(e).empty()) << c.kind;
            EXPECT_EQ(CLogicGrid::GetListForKind(*grid.Cell(1, 0), c.kind), nullptr);
            EXPECT_EQ(e.cellRange.filed, 0);
        }
    }
    // Goes one past each end of the kinds 0 to 20 and pins the gap at 10, which separates the two
    // runs of construction kinds.
    for (int32_t kind = -1; kind <= 21; ++kind)
        EXPECT_EQ(CLogicGrid::IsConstructionKind(kind), (kind >= 5 && kind <= 9) || (kind >= 11 && kind <= 16)) << kind;
}

// Cell (0, 0) is the awkward first place, because a range of zeros looks just like one that was
// not set. The last value of the range, the filed mark, tells the two apart; without it an update
// could take the entity as already listed there and skip it.
TEST_F(LogicGridTest, AnEntityFirstPlacedInTheFirstCellIsListedThere)
{
    CEnt& e = Add(ENT_BATTALION, 100.0f, 100.0f);
    EXPECT_EQ(CellsOf(e), (std::vector<TCellPair>{{0, 0}}));
    EXPECT_EQ(e.cellRange, (TEntCellRange{0, 0, 0, 0, 1}));
}

// For an entity without a radius, leaving the map is no move: at y = -8000 it stays in (2, 1) and
// is not clamped to (2, 0). Coming back to the same cell must not list it a second time.
TEST_F(LogicGridTest, ASingleCellEntityMovesBetweenCellsAndStaysInItsLastCellWhenLeavingTheMap)
{
    CEnt& e = Add(ENT_SUPPLY_PARCEL, 100.0f, 100.0f);
    MoveTo(grid, e, 12000.0f, 6000.0f);
    EXPECT_EQ(CellsOf(e), (std::vector<TCellPair>{{2, 1}}));
    MoveTo(grid, e, 12000.0f, -8000.0f);
    EXPECT_EQ(CellsOf(e), (std::vector<TCellPair>{{2, 1}}));
    MoveTo(grid, e, 12100.0f, 6100.0f);
    EXPECT_EQ(CellsOf(e), (std::vector<TCellPair>{{2, 1}}));
}

// The square around x just under 4800 runs from about 4500 to 5100 and so touches columns 0 and 1.
// The search then meets the unit in both cells and must report it once. Off the map such an entity
// differs from one without a radius: it is refiled by clamping, here x to column 0 and y from 4600
// to 5200 to rows 0 and 1.
TEST_F(LogicGridTest, AnEntityWithARadiusIsListedInEveryCellItsSquareCovers)
{
    // 200 m from the border between columns 0 and 1, with a radius of 300 m.
    CEnt& e = Add(ENT_BATTALION, Below(5000.0f) - 200.0f, 2500.0f, SIDE_ALLIES, 300.0f);
    EXPECT_EQ(CellsOf(e), (std::vector<TCellPair>{{0, 0}, {1, 0}}));
    std::vector<CEnt*> found;
    grid.FindUnitsInRadius(nullptr, 10000.0f, -1, -1, true, 5000.0f, 2500.0f, found);
    EXPECT_EQ(found, std::vector<CEnt*>{&e});

    // Moved outside the map it is filed in the border cells its clamped square covers.
    MoveTo(grid, e, -20000.0f, 4900.0f);
    EXPECT_EQ(CellsOf(e), (std::vector<TCellPair>{{0, 0}, {0, 1}}));
}

// At 7500 with radius 3000 the square covers 4500 to 10500, three cells each way and nine in
// total. When the radius goes, the entity has to be taken out using its old range; using the new
// one would leave eight stale listings behind.
TEST_F(LogicGridTest, ARadiusFallingToZeroLeavesEveryCellOfTheOldSquare)
{
    CEnt& e = Add(ENT_BATTALION, 7500.0f, 7500.0f, SIDE_ALLIES, 3000.0f);
    ASSERT_EQ(CellsOf(e).size(), 9u);
    for (const float radius : {0.0f, -1.0f})
    {
        e.gameEntity->radius = radius;
        grid.UpdateEntity(e);
        EXPECT_EQ(CellsOf(e), (std::vector<TCellPair>{{1, 1}})) << radius;
        // Back to nine cells, so that the negative radius is tried from the same start as the zero
        // one.
        e.gameEntity->radius = 3000.0f;
        grid.UpdateEntity(e);
        EXPECT_EQ(CellsOf(e).size(), 9u);
    }
    // Without a game entity at all it is a single-cell entity too.
    e.gameEntity.reset();
    grid.UpdateEntity(e);
    EXPECT_EQ(CellsOf(e), (std::vector<TCellPair>{{1, 1}}));
}

// The entity does not move between removal and update, so its target cells equal its old ones.
// Removal therefore has to clear the filed state, or the update would see no change and leave it
// unlisted. Both ways of filing are covered, one cell and nine.
TEST_F(LogicGridTest, RemovedEntitiesLeaveTheGridAndAreFiledAgainWherePlacedAgain)
{
    CEnt& single = Add(ENT_CITY, 7500.0f, 7500.0f);
    CEnt& wide = Add(ENT_BATTALION, 7500.0f, 7500.0f, SIDE_AXIS, 3000.0f);
    for (CEnt* e : {&single, &wide})
    {
        const std::vector<TCellPair> cells = CellsOf(*e);
        grid.RemoveEntity(*e);
        EXPECT_TRUE(CellsOf(*e).empty());
        grid.RemoveEntity(*e); // twice is harmless
        grid.UpdateEntity(*e);
        EXPECT_EQ(CellsOf(*e), cells);
    }
}

// The entities are added in an order unlike the visiting order. Cells go through the columns of
// row 0 first, giving the two units of (1, 0) and then that of (2, 0), and only then row 1 with
// (0, 1). Game results can depend on this order, so it is compared exactly.
TEST_F(LogicGridTest, FindUnitsVisitsCellsRowByRowAndListsInInsertionOrder)
{
    CEnt& c20 = Add(ENT_BATTALION, 12000.0f, 1000.0f);
    CEnt& c01 = Add(ENT_REGIMENT, 1000.0f, 6000.0f);
    CEnt& c10a = Add(ENT_BATTALION, 6000.0f, 1000.0f);
    CEnt& c00 = Add(ENT_DIVISION, 1000.0f, 1000.0f);
    CEnt& c10b = Add(ENT_GROUP, 7000.0f, 2000.0f);
    Add(ENT_CITY, 1000.0f, 1000.0f); // not a unit
    std::vector<CEnt*> found{&c00};  // appended to: c00 is not added twice
    grid.FindUnitsInRadius(nullptr, 20000.0f, -1, -1, true, 6000.0f, 4000.0f, found);
    EXPECT_EQ(found, (std::vector<CEnt*>{&c00, &c10a, &c10b, &c20, &c01}));
}

// A unit filed in nine cells is met in each of them and listed once; one in a single cell is
// listed once too, also after it moved from a wide square into one cell.
TEST_F(LogicGridTest, FindUnitsListsAUnitOnceWhateverCellsItIsFiledIn)
{
    // The three units overlap in cell (1, 1), and the wide one is met in eight more cells, so
    // counting listings instead of units would report it nine times. The third starts in nine
    // cells and shrinks to one, to show that its earlier wide filing does not disturb the result.
    CEnt& wide = Add(ENT_BATTALION, 7500.0f, 7500.0f, SIDE_ALLIES, 3000.0f);
    CEnt& narrow = Add(ENT_BATTALION, 6000.0f, 6000.0f);
    CEnt& shrunk = Add(ENT_BATTALION, 8000.0f, 8000.0f, SIDE_ALLIES, 3000.0f);
    ASSERT_EQ(CellsOf(wide).size(), 9u);
    shrunk.gameEntity->radius = 0.0f;
    grid.UpdateEntity(shrunk);
    ASSERT_EQ(CellsOf(shrunk).size(), 1u);
    std::vector<CEnt*> found;
    grid.FindUnitsInRadius(nullptr, 20000.0f, -1, -1, true, 7500.0f, 7500.0f, found);
    ASSERT_EQ(found.size(), 3u);
    for (const CEnt* unit : {&wide, &narrow, &shrunk})
        EXPECT_EQ(std::count(found.begin(), found.end(), unit), 1) << unit->position.x;
}

// A cell lists its units by id, whatever order they came into it: a loaded game, which files every
// entity anew, then finds them in the order the game that was saved found them.
TEST_F(LogicGridTest, ACellListsItsUnitsByIdWhateverOrderTheyCameIn)
{
    // The registry is set up before the entities are made, and the assertion below confirms the
    // premise that the first one has the lower id.
    TestSupport::CScopedRegistry ids;
    CEnt& first = Add(ENT_BATTALION, 1000.0f, 1000.0f);
    CEnt& second = Add(ENT_BATTALION, 51000.0f, 1000.0f);
    ASSERT_LT(first.Id(), second.Id());
    // The first unit moves from column 0 to column 10, where the second is already listed.
    // Appending it would put it last; the order by id puts it in front.
    first.position = {51500.0f, 1000.0f, 0.0f};
    grid.UpdateEntity(first);
    std::vector<CEnt*> found;
    grid.FindUnitsInRadius(nullptr, 2000.0f, -1, -1, true, 51000.0f, 1000.0f, found);
    EXPECT_EQ(found, (std::vector<CEnt*>{&first, &second})) << "the later comer, by its id, first";
}

TEST_F(LogicGridTest, FindUnitsFiltersKindSideDeathAndTheExcludedUnit)
{
    // The expected order follows the cells. 50000 is an exact multiple and belongs to cell 9, so
    // the regiment is in (9, 9), the friendly unit in (10, 9) and the enemy in (9, 10). A kind or
    // side of -1 accepts any.
    CEnt& self = Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CEnt& friendly = Add(ENT_BATTALION, 50500.0f, 50000.0f);
    CEnt& enemy = Add(ENT_BATTALION, 50000.0f, 50500.0f, SIDE_AXIS);
    CEnt& regiment = Add(ENT_REGIMENT, 49500.0f, 50000.0f);
    CEnt& dead = Add(ENT_BATTALION, 50000.0f, 49500.0f);
    dead.gameEntity->destroyed = 1;
    Add(ENT_BATTALION, 53000.0f, 50000.0f); // too far
    struct TCase
    {
        int32_t kind, side;
        std::vector<CEnt*> expected;
    } cases[] = {
        {-1, -1, {&regiment, &friendly, &enemy}},
        {ENT_BATTALION, -1, {&friendly, &enemy}},
        {ENT_BATTALION, SIDE_ALLIES, {&friendly}},
        {-1, SIDE_AXIS, {&enemy}},
        {ENT_DIVISION, -1, {}},
    };
    for (const TCase& c : cases)
    {
        std::vector<CEnt*> found;
        grid.FindUnitsInRadius(&self, 1000.0f, c.kind, c.side, true, 50000.0f, 50000.0f, found);
        EXPECT_EQ(found, c.expected) << c.kind << " " << c.side;
    }
}

TEST_F(LogicGridTest, ARadiusOfZeroSearchesTheWholeMap)
{
    // Exact cleared: units whose own radius reaches the centre, wherever they are filed.
    CEnt& reaching = Add(ENT_BATTALION, 300000.0f, 300250.0f, SIDE_ALLIES, 300.0f);
    Add(ENT_BATTALION, 300000.0f, 300250.0f, SIDE_ALLIES, 200.0f);
    Add(ENT_BATTALION, 10000.0f, 10000.0f);
    std::vector<CEnt*> found;
    grid.FindUnitsInRadius(nullptr, 0.0f, -1, -1, false, 300000.0f, 300000.0f, found);
    EXPECT_EQ(found, std::vector<CEnt*>{&reaching});

    // AnyBattalionInRadius with exactly 0: any live battalion of the side anywhere.
    CEnt& axis = Add(ENT_BATTALION, 390000.0f, 1000.0f, SIDE_AXIS);
    EXPECT_TRUE(grid.AnyBattalionInRadius(nullptr, 0.0f, SIDE_AXIS, 5.0f, 5.0f));
    EXPECT_TRUE(grid.AnyBattalionInRadius(nullptr, 0.0f, -1, 5.0f, 5.0f));
    axis.gameEntity->destroyed = 1;
    EXPECT_FALSE(grid.AnyBattalionInRadius(nullptr, 0.0f, SIDE_AXIS, 5.0f, 5.0f));
    axis.gameEntity->destroyed = 0;
    EXPECT_FALSE(grid.AnyBattalionInRadius(&axis, 0.0f, SIDE_AXIS, 5.0f, 5.0f));
    Add(ENT_REGIMENT, 390000.0f, 1000.0f, SIDE_AXIS);
    EXPECT_FALSE(grid.AnyBattalionInRadius(&axis, 0.0f, SIDE_AXIS, 5.0f, 5.0f));
    EXPECT_FALSE(grid.AnyBattalionInRadius(nullptr, 1000.0f, SIDE_AXIS, 5.0f, 5.0f));
}

// A finite reach: a unit counts within the reach (its edge included) and never past it, and the
// kind, side, death and excluded tests hold for units within reach; the inexact search adds each
// unit's own radius to the reach, and a battalion whose place is not a number is never near.
TEST_F(LogicGridTest, AFiniteReachCountsUnitsByPlaceAndTheFiltersHoldWithinIt)
{
    const float cx = 50000.0f, cy = 50000.0f, reach = 1000.0f;
    // Each row gives one unit and the answers of three searches: any battalion, exact and inexact.
    // They part in a few places: a unit 1200 m away with a radius of 300 comes within 900 m and
    // counts only in the inexact search, a regiment counts only where any kind is asked, and a
    // unit without a game entity is found by the unit searches when no side is asked but does not
    // count as a battalion nearby.
    struct TCase
    {
        const char* what;
        int32_t kind;
        float dx, dy;
        int32_t unitSide;
        uint8_t destroyed, excluded, noGameEntity;
        float ownRadius;
        int32_t askedSide;
        bool any, exact, inexact;
    } cases[] = {
        {"an enemy battalion within reach", ENT_BATTALION, 900.0f, 0.0f, SIDE_AXIS, 0, 0, 0, 0.0f, SIDE_AXIS, true,
         true, true},
        {"the same, any side asked", ENT_BATTALION, 900.0f, 0.0f, SIDE_AXIS, 0, 0, 0, 0.0f, -1, true, true, true},
        {"the same, the other side asked", ENT_BATTALION, 900.0f, 0.0f, SIDE_AXIS, 0, 0, 0, 0.0f, SIDE_ALLIES, false,
         false, false},
        {"on the reach's edge", ENT_BATTALION, 0.0f, 1000.0f, SIDE_AXIS, 0, 0, 0, 0.0f, SIDE_AXIS, true, true, true},
        {"just past it", ENT_BATTALION, 0.0f, 1001.0f, SIDE_AXIS, 0, 0, 0, 0.0f, SIDE_AXIS, false, false, false},
        {"past it, its own radius reaching in", ENT_BATTALION, 1200.0f, 0.0f, SIDE_AXIS, 0, 0, 0, 300.0f, SIDE_AXIS,
         false, false, true},
        {"destroyed within reach", ENT_BATTALION, 500.0f, 0.0f, SIDE_AXIS, 1, 0, 0, 0.0f, SIDE_AXIS, false, false,
         false},
        {"the excluded unit", ENT_BATTALION, 500.0f, 0.0f, SIDE_AXIS, 0, 1, 0, 0.0f, SIDE_AXIS, false, false, false},
        {"a regiment within reach", ENT_REGIMENT, 500.0f, 0.0f, SIDE_AXIS, 0, 0, 0, 0.0f, SIDE_AXIS, false, true, true},
        {"no game entity, a side asked", ENT_BATTALION, 500.0f, 0.0f, SIDE_AXIS, 0, 0, 1, 0.0f, SIDE_AXIS, false, false,
         false},
        {"no game entity, any side", ENT_BATTALION, 500.0f, 0.0f, SIDE_AXIS, 0, 0, 1, 0.0f, -1, false, true, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh grid per case keeps units of earlier rows out of the counts.
        CLogicGrid caseGrid;
        caseGrid.Init({0.0f, 0.0f, 400000.0f, 400000.0f});
        CEnt unit;
        unit.kind = c.kind;
        unit.position = {cx + c.dx, cy + c.dy, 0.0f};
        unit.gameEntity = std::make_unique<CGameEntity>(&unit);
        unit.gameEntity->side = c.unitSide;
        unit.gameEntity->radius = c.ownRadius;
        unit.gameEntity->destroyed = c.destroyed;
        caseGrid.UpdateEntity(unit);
        // Dropped only after filing, since the side and radius are set through it and the case
        // needs a unit that is already listed.
        if (c.noGameEntity)
            unit.gameEntity.reset();
        const CEnt* excluded = c.excluded ? &unit : nullptr;
        EXPECT_EQ(caseGrid.AnyBattalionInRadius(excluded, reach, c.askedSide, cx, cy), c.any);
        for (const bool exact : {true, false})
        {
            std::vector<CEnt*> found;
            caseGrid.FindUnitsInRadius(excluded, reach, -1, c.askedSide, exact, cx, cy, found);
            EXPECT_EQ(found.size(), (exact ? c.exact : c.inexact) ? 1u : 0u) << (exact ? "exact" : "inexact");
        }
        // The unit is declared after the grid and is destroyed before it, so it is taken out first
        // and the grid is not left with a pointer to a dead object.
        caseGrid.RemoveEntity(unit);
    }
    // A battalion whose place is not a number is never near.
    CEnt& lost = Add(ENT_BATTALION, cx, cy, SIDE_AXIS);
    // Changed without an update, so the battalion stays listed in the cell around the centre. The
    // search does meet it, and the distance test has to reject NaN by itself.
    lost.position.x = std::nanf("");
    EXPECT_FALSE(grid.AnyBattalionInRadius(nullptr, reach, SIDE_AXIS, cx, cy));
}

// From the first centre the depot is 398 km away and within reach. From the second the city is 398
// km away, but the depot is that far along both axes, about 563 km, and drops out. The battalion
// and the minefield stand close by and are left out for their kind.
TEST_F(LogicGridTest, ConstructionsNearAreThoseWithin400KmPlusTheirRadius)
{
    CEnt& city = Add(ENT_CITY, 1000.0f, 1000.0f);
    CEnt& depot = Add(ENT_SUPPLY_DEPOT, 399000.0f, 1000.0f);
    Add(ENT_BATTALION, 2000.0f, 1000.0f);
    Add(ENT_MINEFIELD, 2000.0f, 1000.0f);
    std::vector<CEnt*> found;
    grid.CollectConstructionsNear(1000.0f, 1000.0f, found);
    EXPECT_EQ(found, (std::vector<CEnt*>{&city, &depot}));
    found.clear();
    grid.CollectConstructionsNear(1000.0f, 399000.0f, found);
    EXPECT_EQ(found, std::vector<CEnt*>{&city}); // the depot is 563 km away
}

// The unit stands in cell (2, 2), exactly 1000 m from the centre, and a distance equal to the
// radius does not count, unlike in the unit searches. The range limits the search as well: from
// cell 3 onward the unit is missed although it is near enough.
TEST_F(LogicGridTest, AnyUnitInCellRangeIsStrictAndSkipsUnitsCitiesIgnore)
{
    CEnt& unit = Add(ENT_BATTALION, 11000.0f, 11000.0f);
    const TGridCellRange cells{1, 1, 3, 3};
    EXPECT_FALSE(grid.AnyUnitInCellRange(10000.0f, 11000.0f, 1000.0f, cells)); // exactly at the radius
    EXPECT_TRUE(grid.AnyUnitInCellRange(10000.0f, 11000.0f, 1000.5f, cells));
    EXPECT_FALSE(grid.AnyUnitInCellRange(10000.0f, 11000.0f, 1000.5f, {3, 3, 5, 5}));
    unit.gameEntity->ignoredByCities = 1;
    EXPECT_FALSE(grid.AnyUnitInCellRange(10000.0f, 11000.0f, 1000.5f, cells));
    unit.gameEntity->ignoredByCities = 0;
    // A range reaching past the grid is kept inside it.
    EXPECT_TRUE(grid.AnyUnitInCellRange(10000.0f, 11000.0f, 1000.5f, {-5, -5, 500, 500}));
}

TEST_F(LogicGridTest, AdjacencyListsFriendlyBattalionsInReachButNeverTheUnitItself)
{
    // Each battalion looks with its own reach, so adjacency is not mutual. The computer's unit is
    // 700 m from the first one, which lists it, but with 600 m it does not list the first one back
    // and sees only the unit 200 m away.
    g_dataTables.misc.adjacencyRadius = 1000.0f;
    CEnt& a = Add(ENT_BATTALION, 20000.0f, 20000.0f);
    CEnt& b = Add(ENT_BATTALION, 20900.0f, 20000.0f);
    CEnt& enemy = Add(ENT_BATTALION, 20100.0f, 20000.0f, SIDE_AXIS);
    CEnt& regiment = Add(ENT_REGIMENT, 20100.0f, 20000.0f);
    CEnt& c = Add(ENT_BATTALION, 19300.0f, 20000.0f);
    CEnt& computer = Add(ENT_BATTALION, 20700.0f, 20000.0f);
    computer.gameEntity->aiControlled = 1; // looks within 600 m
    // A stale entry that must be gone after the update: the lists are rebuilt, not added to.
    a.gameEntity->adjacentBattalions = {&regiment};
    grid.UpdateAdjacency(entities);
    EXPECT_EQ(a.gameEntity->adjacentBattalions, (std::vector<CEnt*>{&c, &b, &computer}));
    EXPECT_EQ(b.gameEntity->adjacentBattalions, (std::vector<CEnt*>{&a, &computer}));
    EXPECT_TRUE(enemy.gameEntity->adjacentBattalions.empty());
    EXPECT_EQ(computer.gameEntity->adjacentBattalions, (std::vector<CEnt*>{&b}));
    EXPECT_TRUE(regiment.gameEntity->adjacentBattalions.empty());

    // Without ADJACENCY_RADIUS nothing is adjacent, not even a battalion on the same spot.
    g_dataTables.misc.adjacencyRadius = 0.0f;
    Add(ENT_BATTALION, 20000.0f, 20000.0f);
    grid.UpdateAdjacency(entities);
    for (const auto& e : entities)
        EXPECT_TRUE(e->gameEntity->adjacentBattalions.empty());
}

TEST_F(LogicGridTest, FortressZonesAreAddedToEveryCellOfTheirSquare)
{
    // Only the address matters here. The grid itself lends one as a recognisable token, which
    // works as long as the zone is stored and compared but not read through.
    const auto* zone = reinterpret_cast<const TFortressZone*>(&grid);
    // The square from 9900 to 10100 crosses the border at 10000, so it covers cells 1 and 2 in
    // both directions, four cells in total.
    grid.AddFortressZone(10000.0f, 10000.0f, zone, 100.0f);
    for (int32_t row = 0; row < grid.Rows(); ++row)
        for (int32_t column = 0; column < grid.Columns(); ++column)
        {
            const bool inSquare = column >= 1 && column <= 2 && row >= 1 && row <= 2;
            EXPECT_EQ(grid.Cell(column, row)->fortressZones.size(), inSquare ? 1u : 0u) << column << "," << row;
        }
    EXPECT_EQ(grid.GetCell(10000.0f, 10000.0f)->fortressZones.front(), zone);
    // More than one cell before the map there is no cell to return: this lookup gives null where
    // the geometry would clamp to the border.
    EXPECT_EQ(grid.GetCell(-6000.0f, 10000.0f), nullptr);
}

// A road network of plain arrays.
class CArrayRoads final : public CLogicRoadSource
{
public:
    size_t NodeCount() const override { return nodes.size(); }
    const TRoadNode* Node(size_t index, TVec2& position) const override
    {
        position = nodes[index];
        return Ref<TRoadNode>(index);
    }
    size_t RoadCount() const override { return roads.size(); }
    // Road references start at tag 100, so they cannot coincide with node references as long as
    // there are fewer than 100 nodes.
    const TRoadEdge* Road(size_t index) const override { return Ref<TRoadEdge>(100 + index); }
    size_t RoadPointCount(size_t road) const override { return roads[road].size(); }
    TVec2 RoadPoint(size_t road, size_t point) const override { return roads[road][point]; }

    // A distinct stand-in reference for item i.
    template <typename T> const T* Ref(size_t i) const { return reinterpret_cast<const T*>(&m_tags[i]); }

    std::vector<TVec2> nodes;
    std::vector<std::vector<TVec2>> roads;

private:
    // Supplies distinct addresses for the references and holds no road data. Its 200 places are
    // enough for 100 nodes and 100 roads.
    char m_tags[200] = {};
};

TEST_F(LogicGridTest, RoadsAndNodesAreFiledOncePerCellTheyPassThrough)
{
    CArrayRoads roads;
    roads.nodes = {{1000, 1000}, {-10, 1000}, {6000, 1000}, {2000, 2000}};
    // The first road has points in column 0, then column 1, then column 0 again, and must still be
    // filed once in the first cell, so comparing with the previous point's cell alone would not
    // do. The second starts at x = -6000, outside the map; that point is skipped and not clamped,
    // so the road appears only in cell (0, 1).
    roads.roads = {{{1000, 1000}, {3000, 1000}, {6000, 1000}, {4000, 1000}}, {{-6000, 1000}, {2000, 9000}}};
    grid.FileRoadNodes(roads);
    grid.FileRoads(roads);
    const TLogicCell& first = *grid.Cell(0, 0);
    // -10 lies less than a cell before the map: truncation files it in the first cell.
    EXPECT_EQ(first.roadNodes, (std::vector<const TRoadNode*>{roads.Ref<TRoadNode>(0), roads.Ref<TRoadNode>(1),
                                                              roads.Ref<TRoadNode>(3)}));
    EXPECT_EQ(grid.Cell(1, 0)->roadNodes, std::vector<const TRoadNode*>{roads.Ref<TRoadNode>(2)});
    EXPECT_EQ(first.roads, std::vector<const TRoadEdge*>{roads.Ref<TRoadEdge>(100)});
    EXPECT_EQ(grid.Cell(1, 0)->roads, std::vector<const TRoadEdge*>{roads.Ref<TRoadEdge>(100)});
    EXPECT_EQ(grid.Cell(0, 1)->roads, std::vector<const TRoadEdge*>{roads.Ref<TRoadEdge>(101)});
}

TEST_F(LogicGridTest, TheOverlayFlagRoundTripsThroughASavedGame)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    EXPECT_EQ(grid.Overlay().flag, 0);
    EXPECT_EQ(grid.Overlay().mode, 2);
    grid.Overlay().flag = 1;
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("GRID.DAT", nullptr, 0), 0);
    // The length is taken as a difference, so anything the stream wrote on opening does not count
    // toward the grid's 9 bytes.
    const uint64_t start = out.Position();
    grid.Save(out);
    EXPECT_EQ(out.Position() - start, 9u);
    ASSERT_EQ(out.Close(), 0);

    // The saved part is too small to hold the cells: the map and the roads are handed to Load
    // again, which sets up the grid and files the nodes anew.
    CArrayRoads roads;
    roads.nodes = {{1000, 1000}};
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("GRID.DAT"), 0);
    CLogicGrid loaded;
    EXPECT_EQ(loaded.Load(in, kMap, &roads), 0);
    EXPECT_EQ(loaded.Overlay().flag, 1);
    EXPECT_EQ(loaded.Columns(), 80);
    EXPECT_EQ(loaded.Cell(0, 0)->roadNodes.size(), 1u);
    // A part cut after its flag fails and leaves the flag clear.
    std::string bytes = TestSupport::ReadFile(folder.Path() + "/SAVED_GAMES/GRID.DAT");
    // Removes the last 4 bytes, so the flag can still be read but the rest of the part cannot.
    bytes.resize(bytes.size() - 4);
    std::ofstream(folder.Path() + "/SAVED_GAMES/CUT.DAT", std::ios::binary) << bytes;
    CSaveStream cut;
    ASSERT_EQ(cut.OpenRead("CUT.DAT"), 0);
    // The same grid is loaded again while its flag is still 1 from the good load, so the 0 below
    // shows that a failed load clears it. This call also passes no road source.
    EXPECT_EQ(loaded.Load(cut, kMap, nullptr), 1);
    EXPECT_EQ(loaded.Overlay().flag, 0);
}

TEST_F(LogicGridTest, AGridOfNoCellsFilesAndFindsNothing)
{
    CLogicGrid empty;
    ASSERT_EQ(empty.Init(TRectF{0, 0, 0, 0}), 0);
    // Add files the entity in the fixture's grid first, so it arrives here with a range naming
    // cell (0, 0) and marked as filed. The empty grid has no such cell and must not look it up
    // when updating.
    CEnt& e = Add(ENT_BATTALION, 0.0f, 0.0f, SIDE_ALLIES, 100.0f);
    empty.UpdateEntity(e);
    EXPECT_EQ(empty.GetCell(0.0f, 0.0f), nullptr);
    std::vector<CEnt*> found;
    empty.FindUnitsInRadius(nullptr, 0.0f, -1, -1, false, 0.0f, 0.0f, found);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(empty.AnyBattalionInRadius(nullptr, 0.0f, -1, 0.0f, 0.0f));
    // The range asked for names cells that do not exist; keeping it inside the grid has to leave
    // nothing to visit. The call after it has no result to check and only has to return.
    EXPECT_FALSE(empty.AnyUnitInCellRange(0.0f, 0.0f, 10.0f, {0, 0, 3, 3}));
    empty.AddFortressZone(0.0f, 0.0f, nullptr, 0.0f);
}

// --- the overlay picture ---

class GridOverlayTest : public GraphicsTest::CDeviceTest
{
};

TEST_F(GridOverlayTest, ThePictureIsADynamicBlockMadeAgainForANewSizeAndDrawnOverTheMap)
{
    CTexBlockMgr blocks(*m_device, TTexBlockOptions{});
    CLogicGrid grid;
    // An origin away from zero and unequal sides let the rectangle checks below catch a lost
    // offset or swapped dimensions.
    grid.Init(TRectF{-1000.0f, 2000.0f, 50000.0f, 40000.0f});
    WorldTest::CRecordingWorldDevice device;
    grid.Overlay().Draw(device);
    EXPECT_TRUE(device.calls.empty()); // no picture yet

    // Asking for the texture is what creates the picture, and the returned pointer leads to its
    // pixels for the caller to fill.
    uint32_t* pixels = grid.Overlay().GetTexture(blocks, 20, 10);
    ASSERT_NE(pixels, nullptr);
    TTexEntry* picture = grid.Overlay().Picture();
    EXPECT_EQ(picture->block, blocks.FindBlock(MakeNameKey("Suplies Texture")));
    EXPECT_EQ(picture->width, 20u);
    EXPECT_EQ(picture->height, 10u);
    // A marker written by the caller: finding it again after the second request shows that the
    // same size neither makes a new picture nor clears the old one.
    pixels[0] = 0xFF00FF00u;
    EXPECT_EQ(grid.Overlay().GetTexture(blocks, 20, 10), pixels); // same size: same picture
    EXPECT_EQ(picture->image->pixels[0], 0xFF00FF00u);

    grid.Overlay().Draw(device);
    EXPECT_EQ(device.calls, std::vector<std::string>{"overlay 850"});
    EXPECT_EQ(device.overlayPicture, picture);
    EXPECT_FLOAT_EQ(device.overlayRect.x, -1000.0f);
    EXPECT_FLOAT_EQ(device.overlayRect.y, 2000.0f);
    EXPECT_FLOAT_EQ(device.overlayRect.w, 50000.0f);
    EXPECT_FLOAT_EQ(device.overlayRect.h, 40000.0f);

    // A new size drops the old block's texture and makes a new picture.
    TTexBlock* old = picture->block;
    ASSERT_NE(grid.Overlay().GetTexture(blocks, 8, 8), nullptr);
    EXPECT_NE(grid.Overlay().Picture(), picture);
    EXPECT_EQ(old->texture, nullptr);
    EXPECT_EQ(grid.Overlay().Picture()->width, 8u);
    // A width of zero gives no pixels and also drops the 8 by 8 picture, so the overlay is back in
    // the state in which Draw issues no call.
    EXPECT_EQ(grid.Overlay().GetTexture(blocks, 0, 8), nullptr);
    EXPECT_EQ(grid.Overlay().Picture(), nullptr);
}
} // namespace
