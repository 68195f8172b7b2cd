// The battle grid: casualties opening and joining battles in the fixed neighbour order, the tick's
// recount that ends battles, the id queries, and the saved section read back (or refused).
#include "Game/BattleGrid.h"

#include "Base/NameTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/LogicGrid.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The minimum is (0, 0), so a cell's column and row times 5000 give its lower corner. CentreOf and
// the literal unit positions in the tests rely on that.
constexpr TRectF kMap{0.0f, 0.0f, 400000.0f, 400000.0f}; // 80 x 80 cells

// The centre of cell (column, row).
TVec2 CentreOf(int32_t column, int32_t row)
{
    // Cell (10, 10) gives (52500, 52500). The centre stays well clear of the cell borders, where
    // the rounding of the position lookup decides the cell.
    return {column * 5000.0f + 2500.0f, row * 5000.0f + 2500.0f};
}

// Adds and removals go into one list as text, so a test can check their order against each other
// as well as their number. A marker of type 1 for battle 0 reads "add 1 0".
class CRecordingMarkers final : public IBattleMarkerListener
{
public:
    void AddMarker(int32_t type, int32_t battleId) override
    {
        log.push_back("add " + std::to_string(type) + " " + std::to_string(battleId));
    }
    void RemoveMarker(int32_t battleId) override { log.push_back("remove " + std::to_string(battleId)); }

    std::vector<std::string> log;
};

// The grid is handed the addresses of logic, date and markers, so these are declared before it:
// they exist when it is constructed and are destroyed after it. Tests change the date or the units
// between calls and let the grid see the change at its next call.
class BattleGridTest : public testing::Test
{
protected:
    BattleGridTest() : grid(&logic, &date, &markers)
    {
        logic.Init(kMap);
        grid.Init(kMap);
        // Tests that leave the hour alone count on this default: a battle opened under it starts
        // at hour 5.
        date.SetDefault();
    }

    // A battalion (or another kind) of `side` filed in the logic grid at (x, y).
    CEnt& AddUnit(int32_t side, float x, float y, int32_t kind = ENT_BATTALION)
    {
        auto entity = std::make_unique<CEnt>();
        entity->kind = kind;
        entity->position = {x, y, 0.0f};
        entity->gameEntity = std::make_unique<CGameEntity>(entity.get());
        entity->gameEntity->side = side;
        // Filed only after kind, position and side are set, so the logic grid is given a finished
        // unit.
        logic.UpdateEntity(*entity);
        // The list owns the units. The newest stands at the back, which is how tests reach the
        // unit they take away again.
        units.push_back(std::move(entity));
        return *units.back();
    }
    // Opens a battle on cell (column, row) alone: fire from and into the same cell.
    void OpenAt(int32_t column, int32_t row, float amount = 0.0f, int32_t side = SIDE_ALLIES)
    {
        // With the default amount of 0 the battle opens without casualties, which is enough for
        // tests about cells and ids.
        grid.AddCasualties(CentreOf(column, row), CentreOf(column, row), side, amount);
    }
    int32_t BattleIdOf(int32_t column, int32_t row) const
    {
        // Battle ids start at 0, so -1 can stand for no battle. The cell must lie inside the grid,
        // because Cell returns null outside it.
        const TBattle* battle = grid.Cell(column, row)->battle;
        return battle ? battle->id : -1;
    }

    CLogicGrid logic;
    TDate date;
    CRecordingMarkers markers;
    CBattleGrid grid;
    std::list<std::unique_ptr<CEnt>> units;
};

TEST_F(BattleGridTest, InitGivesEveryCellItsOwnPlaceAndNoBattle)
{
    ASSERT_EQ(grid.Columns(), 80);
    ASSERT_EQ(grid.Rows(), 80);
    // Column and row differ here, so a swapped index would show.
    const TBattleCell* cell = grid.Cell(17, 42);
    EXPECT_EQ(cell->column, 17);
    EXPECT_EQ(cell->row, 42);
    EXPECT_EQ(cell->battle, nullptr);
    EXPECT_EQ(grid.NextBattleId(), 0);
    EXPECT_EQ(grid.Cell(80, 0), nullptr);
}

// Covers rounding and clamping together: -100 / 5000 = -0.02 truncates to column 0 and counts as
// inside, while -6000 / 5000 = -1.2 truncates to -1, is reported outside and clamps to 0. At
// 500000 the column would be 100 and clamps to 79.
TEST_F(BattleGridTest, CellOfPosTruncatesTheFloatFactorAndClampsOutside)
{
    struct TCase
    {
        TVec2 position;
        bool inside;
        int32_t column, row;
    } cases[] = {
        {{5000.0f, 100.0f}, true, 0, 0}, // exactly 5000 m past the minimum: still column 0
        {{5001.0f, 100.0f}, true, 1, 0},       {{-100.0f, 7000.0f}, true, 0, 1}, // truncation toward zero
        {{-6000.0f, 7000.0f}, false, 0, 1},                                      // left of the map
        {{500000.0f, -9000.0f}, false, 79, 0},                                   // past the right, below the bottom
    };
    for (const TCase& c : cases)
    {
        // Both start at -1, so the checks also prove that the outputs are written when the result
        // is false.
        int32_t column = -1, row = -1;
        EXPECT_EQ(grid.GetCellOfPos(c.position, column, row), c.inside) << c.position.x;
        EXPECT_EQ(column, c.column) << c.position.x;
        EXPECT_EQ(row, c.row) << c.position.x;
    }
}

TEST_F(BattleGridTest, FireFromOrAtAPositionOutsideTheGridBooksNothing)
{
    const TVec2 inside = CentreOf(3, 3);
    // Far enough out to truncate to column -1; a position such as x = -100 would still count as
    // column 0.
    const TVec2 outside{-9000.0f, 2000.0f};
    grid.AddCasualties(outside, inside, SIDE_ALLIES, 5.0f);
    grid.AddCasualties(inside, outside, SIDE_AXIS, 5.0f);
    EXPECT_TRUE(grid.ActiveBattles().empty());
    EXPECT_EQ(grid.Cell(3, 3)->battle, nullptr);
    EXPECT_FLOAT_EQ(grid.Cell(3, 3)->alliedCasualties, 0.0f);
    EXPECT_TRUE(markers.log.empty());
    EXPECT_EQ(grid.NextBattleId(), 0);
}

TEST_F(BattleGridTest, FireBetweenCellsApartOpensTwoBattlesTheShootersFirst)
{
    // Set before the shot, because the battle takes its start date when it opens.
    date.day = 20;
    // The cells are three columns apart, so neither can join the other's battle. The amount is
    // booked on the cell fired into, and the shooter's cell stays at zero.
    grid.AddCasualties(CentreOf(10, 10), CentreOf(13, 10), SIDE_AXIS, 0.25f);
    ASSERT_EQ(grid.ActiveBattles().size(), 2u);
    EXPECT_EQ(BattleIdOf(10, 10), 0);
    EXPECT_EQ(BattleIdOf(13, 10), 1);
    EXPECT_FLOAT_EQ(grid.Cell(13, 10)->axisCasualties, 0.25f);
    EXPECT_FLOAT_EQ(grid.Cell(10, 10)->axisCasualties, 0.0f);
    EXPECT_EQ(grid.ActiveBattles().front().startDate.day, 20u);
    EXPECT_EQ(markers.log, (std::vector<std::string>{"add 1 0", "add 1 1"}));

    // Only the second battle's cell holds both sides: the first ends at the next tick.
    AddUnit(SIDE_ALLIES, 65100.0f, 52000.0f);
    // 66000 / 5000 = 13.2 and 53000 / 5000 = 10.6, so this unit shares cell (13, 10) with the
    // Allied one above. The next unit stands alone in (10, 10).
    AddUnit(SIDE_AXIS, 66000.0f, 53000.0f);
    AddUnit(SIDE_ALLIES, 52000.0f, 52000.0f);
    grid.Update();
    ASSERT_EQ(grid.ActiveBattles().size(), 1u);
    EXPECT_EQ(grid.ActiveBattles().front().id, 1);
    ASSERT_EQ(grid.EndedBattles().size(), 1u);
    EXPECT_EQ(grid.EndedBattles()[0].id, 0);
    EXPECT_EQ(BattleIdOf(10, 10), -1);
    EXPECT_EQ(markers.log.back(), "remove 0");
}

TEST_F(BattleGridTest, ACellJoinsTheFirstBattleInTheNeighbourOrder)
{
    // Two battles on cells apart around (10, 10); the one opened second (the higher id) stands
    // earlier in the order (0, +1), (+1, 0), (0, -1), (-1, 0), (+1, +1), (+1, -1), (-1, -1),
    // (-1, +1) and wins.
    struct TCase
    {
        // The cells of each pair lie two apart in at least one direction, otherwise the second
        // would join the first one's battle. For that reason touching places such as (0, +1) and
        // (+1, 0) are not paired.
        TBattleCellPos first, later;
    } cases[] = {
        {{0, 1}, {0, -1}}, {{1, 0}, {-1, 0}},   {{0, -1}, {-1, 1}},  {{-1, 0}, {1, 1}},
        {{1, 1}, {1, -1}}, {{1, -1}, {-1, -1}}, {{-1, -1}, {-1, 1}}, {{0, 1}, {1, -1}},
    };
    for (const TCase& c : cases)
    {
        // A fresh Init drops the battles of the previous case and restarts the ids at 0, so the
        // expected id is 1 in every case.
        grid.Init(kMap);
        OpenAt(10 + c.later.column, 10 + c.later.row);
        OpenAt(10 + c.first.column, 10 + c.first.row);
        ASSERT_EQ(grid.ActiveBattles().size(), 2u);
        OpenAt(10, 10);
        EXPECT_EQ(grid.ActiveBattles().size(), 2u);
        EXPECT_EQ(BattleIdOf(10, 10), 1) << c.first.column << "," << c.first.row;
        const TBattle& joined = *grid.FindBattle(1);
        // A joining cell is appended behind the cells the battle already has.
        EXPECT_EQ(joined.cells.back(), (TBattleCellPos{10, 10}));
    }
}

// Counted row by row, (79, 5) is cell 5 x 80 + 79 = 479 and (0, 6) is cell 480. They are adjacent
// in that count but at opposite edges of the map, so neighbours must be judged by column and row.
TEST_F(BattleGridTest, TheLastColumnIsNoNeighbourOfTheFirstColumnOfTheNextRow)
{
    OpenAt(79, 5);
    OpenAt(0, 6);
    ASSERT_EQ(grid.ActiveBattles().size(), 2u);
    EXPECT_EQ(BattleIdOf(0, 6), 1);
    // Cells at the border skip their neighbours outside the grid and still join.
    OpenAt(79, 6);
    // (79, 5) is its neighbour at (0, -1) and holds battle 0; the places in column 80 do not
    // exist.
    EXPECT_EQ(BattleIdOf(79, 6), 0);
}

TEST_F(BattleGridTest, CasualtiesOfAnotherSideStartBattlesButAddNothing)
{
    grid.AddCasualties(CentreOf(4, 4), CentreOf(4, 5), SIDE_NEUTRAL, 3.0f);
    grid.AddCasualties(CentreOf(4, 4), CentreOf(4, 5), -1, 3.0f);
    ASSERT_EQ(grid.ActiveBattles().size(), 1u);
    // The first call opens the battle on (4, 4), and (4, 5) joins it as a neighbour. The second
    // call finds both cells taken and lists neither again.
    EXPECT_EQ(grid.ActiveBattles().front().cells, (std::vector<TBattleCellPos>{{4, 4}, {4, 5}}));
    EXPECT_FLOAT_EQ(grid.Cell(4, 5)->alliedCasualties, 0.0f);
    EXPECT_FLOAT_EQ(grid.Cell(4, 5)->axisCasualties, 0.0f);
}

TEST_F(BattleGridTest, ABattleWithOneSideLeftEndsAndFreesItsCells)
{
    grid.AddCasualties(CentreOf(2, 2), CentreOf(2, 3), SIDE_ALLIES, 0.5f);
    AddUnit(SIDE_ALLIES, 12000.0f, 12000.0f);
    AddUnit(SIDE_AXIS, 12500.0f, 16000.0f);
    // This tick must see both sides: it keeps the battle alive and records the Axis maximum of 1
    // that the ended battle still shows later.
    grid.Update();
    ASSERT_EQ(grid.ActiveBattles().size(), 1u);

    // The Axis battalion leaves; the tick of that date ends the battle.
    logic.RemoveEntity(*units.back());
    // Moved on between the two ticks, so the end date (hour 9) can be told from the start date
    // (hour 5).
    date.hour = 9;
    grid.Update();
    EXPECT_TRUE(grid.ActiveBattles().empty());
    ASSERT_EQ(grid.EndedBattles().size(), 1u);
    const TBattle& ended = grid.EndedBattles()[0];
    EXPECT_EQ(ended.endDate.hour, 9u);
    EXPECT_EQ(ended.startDate.hour, 5u);
    EXPECT_EQ(ended.maxAxisUnits, 1u);
    // The ended battle keeps its sum although its cells are reset to zero.
    EXPECT_FLOAT_EQ(ended.alliedCasualties, 0.5f);
    for (const TBattleCellPos& pos : ended.cells)
    {
        const TBattleCell& cell = *grid.Cell(pos.column, pos.row);
        EXPECT_EQ(cell.battle, nullptr);
        EXPECT_FLOAT_EQ(cell.alliedCasualties, 0.0f);
    }
    // The unit counts stay as last counted.
    EXPECT_EQ(grid.Cell(2, 2)->alliedUnits, 1);
    // One marker for the battle, although it covers two cells.
    EXPECT_EQ(markers.log, (std::vector<std::string>{"add 1 0", "remove 0"}));
    EXPECT_EQ(grid.FindBattle(0), nullptr);
    // The freed cells open a new battle with the next id.
    OpenAt(2, 2);
    // The id of an ended battle is not given out again.
    EXPECT_EQ(BattleIdOf(2, 2), 1);
}

TEST_F(BattleGridTest, TheRecountCountsBattalionsOnlyAndItsCentreSkipsEmptyCells)
{
    grid.AddCasualties(CentreOf(6, 6), CentreOf(6, 7), SIDE_AXIS, 1.0f);
    // (7, 7) touches both cells of the battle, so it joins as the third cell instead of opening
    // another.
    OpenAt(7, 7);
    AddUnit(SIDE_ALLIES, 31000.0f, 31000.0f);
    AddUnit(SIDE_AXIS, 33000.0f, 34000.0f);
    AddUnit(SIDE_NEUTRAL, 34000.0f, 34000.0f); // in the centre, not counted
    AddUnit(SIDE_AXIS, 32000.0f, 32000.0f, ENT_REGIMENT);
    AddUnit(SIDE_AXIS, 36000.0f, 36000.0f); // cell (7, 7)
    grid.Update();

    const TBattleCell& cell = *grid.Cell(6, 6);
    EXPECT_EQ(cell.alliedUnits, 1);
    // Only the Axis battalion counts; the Axis regiment in the same cell does not.
    EXPECT_EQ(cell.axisUnits, 1);
    EXPECT_FLOAT_EQ(cell.unitCentre.x, (31000.0f + 33000.0f + 34000.0f) / 2.0f);
    const TBattle& battle = grid.ActiveBattles().front();
    EXPECT_EQ(battle.cells.size(), 3u);
    EXPECT_EQ(battle.alliedUnits, 1u);
    EXPECT_EQ(battle.axisUnits, 2u);
    // Cell (6, 7) holds no battalion and stays out of the centre.
    EXPECT_FLOAT_EQ(battle.centre.x, (cell.unitCentre.x + 36000.0f) / 2.0f);
    EXPECT_FLOAT_EQ(battle.centre.y, (cell.unitCentre.y + 36000.0f) / 2.0f);
    EXPECT_FLOAT_EQ(battle.axisCasualties, 1.0f);

    // One Axis battalion falls: the count drops, the maximum stays.
    logic.RemoveEntity(*units.back());
    // The Axis battalion in (6, 6) remains, so both sides are still present and the battle goes
    // on.
    grid.Update();
    ASSERT_EQ(grid.ActiveBattles().size(), 1u);
    EXPECT_EQ(grid.ActiveBattles().front().axisUnits, 1u);
    EXPECT_EQ(grid.ActiveBattles().front().maxAxisUnits, 2u);
}

TEST_F(BattleGridTest, QueriesAnswerActiveBattlesOnly)
{
    // Both shots hit the same cell, leaving 1 Allied and 3 Axis casualties, a total of 4 for the
    // balance cases below.
    grid.AddCasualties(CentreOf(20, 20), CentreOf(20, 20), SIDE_ALLIES, 1.0f);
    grid.AddCasualties(CentreOf(20, 20), CentreOf(20, 20), SIDE_AXIS, 3.0f);
    AddUnit(SIDE_ALLIES, 101000.0f, 102500.0f);
    AddUnit(SIDE_AXIS, 104000.0f, 102500.0f);
    grid.Update();

    TVec3 centre;
    ASSERT_TRUE(grid.GetBattleCentre(0, centre));
    EXPECT_FLOAT_EQ(centre.x, 102500.0f);
    EXPECT_FLOAT_EQ(centre.y, 102500.0f);
    EXPECT_FLOAT_EQ(centre.z, 0.0f); // no terrain map
    float radius = 0.0f;
    ASSERT_TRUE(grid.GetBattleRadius(0, radius));
    // The units stand at x = 101000 and 104000 with the centre at 102500, so each is 1500 away.
    EXPECT_FLOAT_EQ(radius, 1500.0f);
    EXPECT_FLOAT_EQ(grid.FindBattle(0)->radius, 1500.0f);

    struct TCase
    {
        int32_t id, side;
        bool found;
        float balance;
    } cases[] = {
        {0, SIDE_ALLIES, true, 0.5f},  // 2 x 3 / 4 - 1
        {0, SIDE_AXIS, true, -0.5f},   // 2 x 1 / 4 - 1
        {0, SIDE_NEUTRAL, true, 0.0f}, //
        {7, SIDE_ALLIES, false, 0.0f}, // no such battle
    };
    for (const TCase& c : cases)
    {
        // Starts at a value no case expects, which shows that the balance is set to 0 even when
        // the battle is not found.
        float balance = 9.0f;
        EXPECT_EQ(grid.GetBattleBalance(c.id, c.side, balance), c.found) << c.id << " " << c.side;
        EXPECT_FLOAT_EQ(balance, c.balance) << c.id << " " << c.side;
    }
    EXPECT_FALSE(grid.GetBattleCentre(7, centre));
    EXPECT_FALSE(grid.GetBattleRadius(7, radius));
}

// With no casualties the total is 0 and the balance formula would divide by it. The battle still
// counts as found and the answer is 0.
TEST_F(BattleGridTest, ABattleWithoutCasualtiesIsBalanced)
{
    OpenAt(1, 1);
    float balance = 9.0f;
    EXPECT_TRUE(grid.GetBattleBalance(0, SIDE_ALLIES, balance));
    EXPECT_FLOAT_EQ(balance, 0.0f);
}

class BattleGridSave : public BattleGridTest
{
protected:
    // Saves `source` and loads it into `target` over `map`; the load's result.
    int32_t RoundTrip(const CBattleGrid& source, CBattleGrid& target, const TRectF& map)
    {
        {
            CSaveStream out;
            EXPECT_EQ(out.OpenWrite("B.DAT", nullptr, 0), 0);
            source.Save(out);
            // A known value directly behind the section: if Load consumed more or fewer bytes than
            // Save wrote, the value read back would differ.
            out.WriteU32(0xC0FFEEu);
            EXPECT_EQ(out.Close(), 0);
        }
        CSaveStream in;
        EXPECT_EQ(in.OpenRead("B.DAT"), 0);
        const int32_t result = target.Load(in, map);
        trailerRead = in.ReadU32();
        // Taken after the trailer is read, so it covers that read as well as the load.
        loadFailed = in.Failed();
        return result;
    }

    TestSupport::CTempFolder folder;
    // Declared after folder because it is initialised from its path; it is also destroyed first,
    // while the folder still exists.
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    uint32_t trailerRead = 0;
    bool loadFailed = false;
};

TEST_F(BattleGridSave, ActiveBattlesKeepTheirIdsCellsSumsAndLinks)
{
    grid.AddCasualties(CentreOf(10, 10), CentreOf(13, 10), SIDE_AXIS, 0.25f);
    // (13, 11) joins battle 1 as a neighbour of (13, 10), so the saved battle has two cells and
    // casualties of both sides.
    grid.AddCasualties(CentreOf(13, 11), CentreOf(13, 10), SIDE_ALLIES, 0.5f);
    AddUnit(SIDE_ALLIES, 65100.0f, 52000.0f);
    AddUnit(SIDE_AXIS, 66000.0f, 53000.0f);
    grid.Update(); // battle 0 ends, battle 1 stays
    date.hour = 11;

    CRecordingMarkers loadedMarkers;
    // Init is not called on this grid: Load sizes it from the map it is given.
    CBattleGrid loaded(&logic, &date, &loadedMarkers);
    ASSERT_EQ(RoundTrip(grid, loaded, kMap), 0);
    EXPECT_EQ(trailerRead, 0xC0FFEEu);
    EXPECT_EQ(loaded.NextBattleId(), 2);
    ASSERT_EQ(loaded.ActiveBattles().size(), 1u);
    ASSERT_EQ(loaded.EndedBattles().size(), 1u);
    const TBattle& battle = loaded.ActiveBattles().front();
    const TBattle& original = grid.ActiveBattles().front();
    EXPECT_EQ(battle.id, 1);
    EXPECT_EQ(battle.cells, original.cells);
    EXPECT_EQ(battle.alliedUnits, original.alliedUnits);
    EXPECT_EQ(battle.maxAxisUnits, original.maxAxisUnits);
    EXPECT_FLOAT_EQ(battle.alliedCasualties, 0.5f);
    EXPECT_FLOAT_EQ(battle.centre.x, original.centre.x);
    EXPECT_EQ(battle.startDate.day, original.startDate.day);
    EXPECT_EQ(loaded.EndedBattles()[0].id, 0);
    // The cell must point at the loaded grid's own battle, so the links are compared by address.
    EXPECT_EQ(loaded.Cell(13, 11)->battle, &battle);
    EXPECT_EQ(loaded.Cell(10, 10)->battle, nullptr);
    EXPECT_FLOAT_EQ(loaded.Cell(13, 10)->axisCasualties, 0.25f);

    loaded.RestoreMarkers();
    // Only the active battle gets a marker. The log holds nothing else, so Load itself announced
    // none.
    EXPECT_EQ(loadedMarkers.log, (std::vector<std::string>{"add 1 1"}));
    // New casualties in its cells go to the same battle.
    loaded.AddCasualties(CentreOf(13, 11), CentreOf(13, 10), SIDE_AXIS, 1.0f);
    EXPECT_EQ(loaded.ActiveBattles().size(), 1u);
    loaded.Update();
    // 0.25 from the save plus the 1.0 just added.
    EXPECT_FLOAT_EQ(loaded.ActiveBattles().front().axisCasualties, 1.25f);
}

TEST_F(BattleGridSave, AGridOfAnotherSizeFailsTheLoadCleanly)
{
    OpenAt(5, 5, 1.0f);
    CBattleGrid loaded(&logic, &date, &markers);
    // 200000 / 5000 = 40 columns, where the saved grid has 80. The load fails but leaves an empty
    // grid of the size of the map it was given.
    const TRectF smaller{0.0f, 0.0f, 200000.0f, 400000.0f};
    EXPECT_EQ(RoundTrip(grid, loaded, smaller), 1);
    EXPECT_TRUE(loadFailed);
    EXPECT_EQ(loaded.Columns(), 40);
    EXPECT_TRUE(loaded.ActiveBattles().empty());
    EXPECT_EQ(loaded.NextBattleId(), 0);
    EXPECT_EQ(loaded.Cell(5, 5)->battle, nullptr);
}

TEST_F(BattleGridSave, AShortSectionFailsTheLoadAndLeavesNoBattles)
{
    OpenAt(5, 5, 1.0f);
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("B.DAT", nullptr, 0), 0);
        grid.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    const std::string path = folder.Path() + "/SAVED_GAMES/B.DAT";
    std::string bytes = TestSupport::ReadFile(path);
    // Cuts off the end of the section. The file must still open, so that the failure comes from
    // Load.
    bytes.resize(bytes.size() - 60);
    folder.Write("SAVED_GAMES/B.DAT", bytes);
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("B.DAT"), 0);
    CBattleGrid loaded(&logic, &date, &markers);
    EXPECT_EQ(loaded.Load(in, kMap), 1);
    EXPECT_TRUE(loaded.ActiveBattles().empty());
    // No cell may keep a link to a battle that the failed load dropped.
    EXPECT_EQ(loaded.Cell(5, 5)->battle, nullptr);
}
} // namespace
