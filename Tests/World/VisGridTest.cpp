/*
 * Checks how the visibility grid cuts a box into square cells, finds the cells of points and
 * boxes, files visuals in cells or in an overflow list, and turns a camera's view into pass lists.
 * The plain tests build a grid of their own without pass lists and do not call Update. The
 * fixture's tests share one grid, camera and set of lists; a visual must be filed before the
 * Update that is to list it. Update marks the cells in view, fills the lists and tells the
 * listeners. Cells are numbered along x first: index = row * columns + column.
 */
#include "Graphics/World/VisGrid.h"

#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorldAddOn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// NaN fails every ordered comparison, so a check such as "size <= 0" alone would let it through;
// the tests feed it in to catch that.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kCell = TVisGrid::kCellSize;

// A listener that writes what it hears into a shared log.
class CLoggingAddOn final : public CGRWorldAddOn
{
public:
    // The log is held by reference so that several listeners can write into one sequence; it has
    // to outlive them.
    CLoggingAddOn(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void CellsFullyVisible(const std::vector<TVisCell*>& cells) override
    {
        m_log.push_back(m_name + " fully " + std::to_string(cells.size()));
    }
    void CellsPartlyVisible(const std::vector<TVisCell*>& cells) override
    {
        m_log.push_back(m_name + " partly " + std::to_string(cells.size()));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A 4 x 4 grid (50,000 units a side, 1,000 high) with its ten pass lists, a camera looking
// straight down, and visuals that the test files by hand.
class VisGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This array of pointers ends with SetUp, while the vectors it points at are fixture
        // members that later updates fill.
        std::vector<CVisual*>* lists[kPassCount];
        for (int i = 0; i < kPassCount; ++i)
            lists[i] = &passLists[i];
        ASSERT_EQ(grid.Init({0, 0, 0}, {4 * kCell, 4 * kCell, 1000}, lists), 0);
        ASSERT_EQ(camera.Init(cameraSetup), 0);
    }

    // The eye is at x, y, z and looks along -z, so height alone decides how many cells fit into
    // the view.
    void LookDown(float x, float y, float z) { camera.SetFromVectors({x, y, z}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}); }

    // Views the whole grid from high above, every cell fully in view.
    void ViewWholeGrid()
    {
        // The eye is above the grid's middle, 25,000 units in on both axes, and high enough for
        // all 16 cells to lie inside the frustum.
        LookDown(2 * kCell, 2 * kCell, 300000);
        grid.Update(camera);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(grid.FullyVisible().size(), 16u);
    }

    // A visual of a pass at a point, of a radius.
    CVisual& MakeVisual(const TVec3& at, float radius = 100.0f, int32_t pass = PASS_MAIN_SOLID)
    {
        // Each visual is allocated on its own, so the returned reference stays valid when the
        // vector grows. The visual is not filed here: the test picks the cell or the overflow
        // list.
        visuals.push_back(std::make_unique<CVisual>());
        CVisual& v = *visuals.back();
        v.position = at;
        v.radius = radius;
        v.pass = pass;
        return v;
    }

    TVisGrid grid;
    std::vector<CVisual*> passLists[kPassCount];
    CSetup::TCamera cameraSetup;
    CCamera camera;
    std::vector<std::unique_ptr<CVisual>> visuals;
};
} // namespace

TEST(VisGrid, ColumnsAndRowsCoverTheBoxWithinTheTolerance)
{
    struct TCase
    {
        float size;
        int32_t cells;
    };
    // Sizes are divided by the 12,500-unit cell and rounded up: 400,000 gives exactly 32, one unit
    // more gives 33, and 25,000.5 gives 3. A box smaller than a cell still gets one.
    const TCase cases[] = {{400000.0f, 32}, {400001.0f, 33}, {12500.0f, 1}, {1.0f, 1}, {25000.5f, 3}};
    for (const TCase& c : cases)
    {
        TVisGrid grid;
        ASSERT_EQ(grid.Init({0, 0, 0}, {c.size, c.size, 10}, nullptr), 0) << c.size;
        EXPECT_EQ(grid.Columns(), c.cells) << c.size;
        EXPECT_EQ(grid.Rows(), c.cells) << c.size;
        EXPECT_EQ(grid.CellCount(), c.cells * c.cells);
    }
}

TEST(VisGrid, CellsKnowTheirPlaceAndBox)
{
    TVisGrid grid;
    ASSERT_EQ(grid.Init({-1000, 500, -20}, {3 * kCell, 2 * kCell, 400}, nullptr), 0);
    // Row 1, column 2 in a grid of three columns is index 5.
    const TVisCell& cell = grid.Cell(1 * 3 + 2);
    EXPECT_EQ(cell.column, 2);
    EXPECT_EQ(cell.row, 1);
    EXPECT_FLOAT_EQ(cell.boxMin.x, 2 * kCell - 1000);
    EXPECT_FLOAT_EQ(cell.boxMin.y, kCell + 500);
    EXPECT_FLOAT_EQ(cell.boxMin.z, -20);
    EXPECT_FLOAT_EQ(cell.boxSize.z, 400);
    EXPECT_FLOAT_EQ(cell.boxCentre.x, 2.5f * kCell - 1000);
    // The squared radius reaches from the centre to a corner: half a cell along x and y, half the
    // height along z. Here 2 * 6,250² + 200² = 78,165,000.
    EXPECT_FLOAT_EQ(cell.squaredRadius, 2 * (kCell / 2) * (kCell / 2) + 200 * 200);
}

TEST(VisGrid, ABoxOfNoSizeOrNoNumberIsRefusedWithNothingMade)
{
    // Zero, negative, NaN and infinite sizes, and one whose cell count does not fit an integer. A
    // bad height is refused as well, though it plays no part in the cell count.
    const TVec3 sizes[] = {{0, 10000, 10},    {10000, -1, 10},      {kNaN, 10000, 10},
                           {10000, kInf, 10}, {10000, 10000, kNaN}, {1e30f, 1e30f, 10}};
    for (const TVec3& size : sizes)
    {
        TVisGrid grid;
        EXPECT_EQ(grid.Init({0, 0, 0}, size, nullptr), 1) << size.x << " " << size.y;
        EXPECT_EQ(grid.CellCount(), 0);
        EXPECT_EQ(grid.CellIndexAt({0, 0, 0}), -1);
        // The list starts with a stale entry, so this also shows that a grid without cells empties
        // the caller's list.
        std::vector<uint32_t> cells{7};
        grid.CellsInBox({0, 0, 0}, {1, 1, 1}, cells);
        EXPECT_TRUE(cells.empty());
    }
    TVisGrid grid;
    // The origin is checked too, even when the size is good.
    EXPECT_EQ(grid.Init({kNaN, 0, 0}, {10000, 10000, 10}, nullptr), 1);
}

TEST(VisGrid, CellIndexAtAPointInsideOrOutside)
{
    TVisGrid grid;
    ASSERT_EQ(grid.Init({-1000, 500, 0}, {3 * kCell, 2 * kCell, 10}, nullptr), 0);
    struct TCase
    {
        float x, y;
        int32_t cell;
    };
    // The near edges belong to the grid and the far edges do not. With three columns, the last
    // column of the second row is 1 * 3 + 2 = 5. Huge values must be turned away before the
    // conversion, since casting a float that is out of an integer's range is undefined.
    const TCase cases[] = {
        {-1000, 500, 0},                         // exactly on the origin
        {-1000.5f, 500, -1},                     // x below the origin
        {0, 499, -1},                            // y below the origin
        {-1000 + 3 * kCell, 600, -1},            // x at the far edge
        {0, 500 + 2 * kCell, -1},                // y at the far edge
        {-1000 + 3 * kCell - 1, 500 + kCell, 5}, // last column, second row
        {-1000 + kCell, 500 + 2 * kCell - 1, 4}, // on a column border: the next column
        {kNaN, 600, -1},                         // no number
        {0, kNaN, -1},                           //
        {1e30f, 600, -1},                        // beyond the integers
        {0, kInf, -1},                           //
        {-1e30f, 600, -1},                       //
    };
    for (const TCase& c : cases)
        EXPECT_EQ(grid.CellIndexAt({c.x, c.y, 0}), c.cell) << c.x << ", " << c.y;
}

TEST(VisGrid, CellsInBoxRowByRowClampedToTheBorder)
{
    TVisGrid grid;
    ASSERT_EQ(grid.Init({0, 0, 0}, {4 * kCell, 3 * kCell, 10}, nullptr), 0);
    struct TCase
    {
        const char* what;
        TVec3 min, size;
        std::vector<uint32_t> cells;
    };
    // Both corners are clamped to the border, so a box wholly outside still gets the nearest
    // border cells: far right and below the origin gives column 3, row 0, index 3. A negative size
    // swaps the corners: x from 12,510 to 12,490 covers columns 0 and 1. In the last case -inf +
    // inf is NaN, which counts as column 0.
    const TCase cases[] = {
        {"inside one cell", {100, 100, 0}, {10, 10, 10}, {0}},
        {"over four cells", {kCell - 50, kCell - 50, 0}, {100, 100, 10}, {0, 1, 4, 5}},
        {"reaching past the far corner", {3 * kCell + 10, 2 * kCell + 10, 0}, {1e6f, 1e6f, 10}, {11}},
        {"reaching below the origin", {-5000, -5000, 0}, {6000, 6000, 10}, {0}},
        {"wholly outside beyond", {1e6f, -1e6f, 0}, {10, 10, 10}, {3}},
        {"of negative size", {kCell + 10, 10, 0}, {-20, 5, 10}, {0, 1}},
        {"of no number", {kNaN, kNaN, 0}, {10, 10, 10}, {0}},
        {"beyond the integers", {1e30f, -1e30f, 0}, {1e30f, 3e30f, 10}, {3, 7, 11}},
        {"of infinite size", {10, 10, 0}, {kInf, 10, 10}, {0, 1, 2, 3}},
        {"from an infinite corner", {-kInf, 10, 0}, {kInf, 10, 10}, {0}},
    };
    // One kept list takes every answer in turn: each overwrites the one before.
    std::vector<uint32_t> cells;
    for (const TCase& c : cases)
    {
        grid.CellsInBox(c.min, c.size, cells);
        EXPECT_EQ(cells, c.cells) << c.what;
        // The range form must agree with the list form, so that a caller can compare a visual's
        // old cells with its new box without building a list.
        const TCellRange range = grid.CellRangeOfBox(c.min, c.size);
        EXPECT_TRUE(grid.CellsMatch(range, c.cells)) << c.what;
        EXPECT_FALSE(grid.CellsMatch(range, {})) << c.what;
        // Same length, but the last index is off by one: CellsMatch has to compare the indices and
        // not just their number.
        std::vector<uint32_t> shifted = c.cells;
        shifted.back() += 1;
        EXPECT_FALSE(grid.CellsMatch(range, shifted)) << c.what;
        EXPECT_GE(range.columns, 1) << c.what;
        EXPECT_GE(range.rows, 1) << c.what;
    }
}

TEST(VisGrid, RemovingTakesTheFirstOccurrenceAndKeepsTheOrder)
{
    TVisGrid grid;
    ASSERT_EQ(grid.Init({0, 0, 0}, {kCell, kCell, 10}, nullptr), 0);
    CVisual a, b, c, stranger;
    // The same visual is filed twice on purpose: AddToCell does not look for duplicates, and one
    // removal takes one entry, so a, b, a, c becomes b, a, c.
    for (CVisual* v : {&a, &b, &a, &c})
        grid.AddToCell(0, v);
    grid.RemoveFromCell(0, &a);
    EXPECT_EQ(grid.Cell(0).visuals, (std::vector<CVisual*>{&b, &a, &c}));
    grid.RemoveFromCell(0, &stranger);
    EXPECT_EQ(grid.Cell(0).visuals.size(), 3u);
    // Cells that are not there take and give nothing.
    grid.AddToCell(-1, &a);
    // The grid has one cell, so index 1 is the first one past the end.
    grid.AddToCell(1, &a);
    grid.RemoveFromCell(7, &a);
    EXPECT_EQ(grid.Cell(0).visuals.size(), 3u);

    grid.AddToOverflow(&a);
    grid.AddToOverflow(&b);
    grid.RemoveFromOverflow(&a);
    grid.RemoveFromOverflow(&stranger);
    EXPECT_EQ(grid.Overflow().size(), 1u);
    EXPECT_EQ(grid.Overflow().front(), &b);
}

TEST_F(VisGridTest, CellsInViewMatchTheBoxTestOfTheCamera)
{
    // From high above every cell is in; low over one corner some are in, some across, some out.
    const TVec3 eyes[] = {{2 * kCell, 2 * kCell, 300000}, {kCell / 2, kCell / 2, 20000}, {-kCell, -kCell, 15000}};
    // The camera's own box test is the reference. Flags must be exactly 0 or 1, as they are
    // compared with a bool and summed to check the lengths of the two lists.
    for (const TVec3& eye : eyes)
    {
        LookDown(eye.x, eye.y, eye.z);
        grid.Update(camera);
        size_t fully = 0, partly = 0;
        for (int32_t i = 0; i < grid.CellCount(); ++i)
        {
            const TVisCell& cell = grid.Cell(i);
            const int expected = camera.BoxInFrustum(cell.boxMin, cell.boxSize);
            EXPECT_EQ(cell.fullyVisible, expected == FRUSTUM_INSIDE) << i;
            EXPECT_EQ(cell.partlyVisible, expected == FRUSTUM_CROSSING) << i;
            fully += cell.fullyVisible;
            partly += cell.partlyVisible;
        }
        EXPECT_EQ(grid.FullyVisible().size(), fully);
        EXPECT_EQ(grid.PartlyVisible().size(), partly);
    }
    // The low view over the first cell has all three answers.
    LookDown(kCell / 2, kCell / 2, 20000);
    grid.Update(camera);
    EXPECT_FALSE(grid.FullyVisible().empty());
    EXPECT_FALSE(grid.PartlyVisible().empty());
    EXPECT_LT(grid.FullyVisible().size() + grid.PartlyVisible().size(), 16u);
    // A later frame clears the bytes of the cells that left the view.
    LookDown(100 * kCell, 100 * kCell, 20000);
    grid.Update(camera);
    for (int32_t i = 0; i < grid.CellCount(); ++i)
    {
        EXPECT_EQ(grid.Cell(i).fullyVisible, 0);
        EXPECT_EQ(grid.Cell(i).partlyVisible, 0);
    }
}

TEST_F(VisGridTest, AVisualInFourFullyVisibleCellsIsListedOnce)
{
    CVisual& v = MakeVisual({kCell, kCell, 0}, 500.0f, PASS_FOREST);
    std::vector<uint32_t> cells;
    // The box spans 12,000 to 13,000 on both axes, across the corner where cells 0, 1, 4 and 5
    // meet.
    grid.CellsInBox({kCell - 500, kCell - 500, 0}, {1000, 1000, 1000}, cells);
    for (uint32_t cell : cells)
        grid.AddToCell(static_cast<int32_t>(cell), &v);
    ASSERT_EQ(grid.Cell(5).visuals.size(), 1u);
    ViewWholeGrid();
    EXPECT_EQ(passLists[PASS_FOREST], std::vector<CVisual*>{&v});
    // Listing sets this mark, and it keeps the other three cells from listing the visual again.
    EXPECT_EQ(v.queued, 1);
    for (int p = 0; p < kPassCount; ++p)
        if (p != PASS_FOREST)
            EXPECT_TRUE(passLists[p].empty()) << p;
}

TEST_F(VisGridTest, OnlyVisibleVisualsInViewAreListed)
{
    CVisual& shown = MakeVisual({100, 100, 0});
    CVisual& hidden = MakeVisual({200, 200, 0});
    hidden.visible = 0;
    CVisual& overflowShown = MakeVisual({300, 300, 0}, 100.0f, PASS_BARS);
    CVisual& overflowHidden = MakeVisual({400, 400, 0}, 100.0f, PASS_BARS);
    overflowHidden.visible = 0;
    // Overflow visuals have no cell to vouch for them, so each is tested against the frustum
    // itself; this one is far outside the view.
    CVisual& overflowAway = MakeVisual({1e7f, 1e7f, 0}, 100.0f, PASS_BARS);
    grid.AddToCell(0, &shown);
    grid.AddToCell(0, &hidden);
    for (CVisual* v : {&overflowShown, &overflowHidden, &overflowAway})
        grid.AddToOverflow(v);
    ViewWholeGrid();
    EXPECT_EQ(passLists[PASS_MAIN_SOLID], std::vector<CVisual*>{&shown});
    EXPECT_EQ(passLists[PASS_BARS], std::vector<CVisual*>{&overflowShown});
    EXPECT_EQ(hidden.queued, 0);
    EXPECT_EQ(overflowHidden.queued, 0);
    EXPECT_EQ(overflowAway.queued, 0);
}

TEST_F(VisGridTest, InAPartlyVisibleCellOnlyVisualsInTheFrustumAreListed)
{
    LookDown(kCell / 2, kCell / 2, 20000);
    // This first Update only finds the cells across the edge. No visual is filed yet, so the pass
    // lists are still empty for the second one.
    grid.Update(camera);
    // A cell across the view's edge, with one visual inside the view and one far outside it.
    const TVisCell* across = nullptr;
    for (const TVisCell* cell : grid.PartlyVisible())
        if (cell->column == 1 && cell->row == 0)
            across = cell;
    ASSERT_NE(across, nullptr);
    CVisual& near = MakeVisual({kCell + 100, kCell / 2, 0});
    CVisual& far = MakeVisual({2 * kCell - 10, kCell - 10, 0});
    // The camera takes the squared radius. These two checks make sure the positions suit the test:
    // near is 6,350 units from the eye along x, far is 18,740.
    ASSERT_NE(camera.SphereInFrustum(near.position, near.radius * near.radius), FRUSTUM_OUTSIDE);
    ASSERT_EQ(camera.SphereInFrustum(far.position, far.radius * far.radius), FRUSTUM_OUTSIDE);
    grid.AddToCell(1, &near);
    grid.AddToCell(1, &far);
    grid.Update(camera);
    EXPECT_EQ(passLists[PASS_MAIN_SOLID], std::vector<CVisual*>{&near});
}

TEST_F(VisGridTest, AQueuedVisualIsNotListedAgainAndABadPassIsSkipped)
{
    CVisual& queued = MakeVisual({100, 100, 0});
    // Update does not clear this mark before it lists, so a visual that is still marked stays out
    // of the lists.
    queued.queued = 1;
    // Pass 12 lies past the ten lists; using it as an index would write out of bounds.
    CVisual& lost = MakeVisual({200, 200, 0}, 100.0f, 12);
    grid.AddToCell(0, &queued);
    grid.AddToCell(0, &lost);
    ViewWholeGrid();
    for (const std::vector<CVisual*>& list : passLists)
        EXPECT_TRUE(list.empty());
}

TEST_F(VisGridTest, ListenersHearFullyThenPartlyInTheirOrder)
{
    std::vector<std::string> log;
    CLoggingAddOn first("first", log), second("second", log);
    grid.AddListener(&first);
    // A null listener is ignored and must not break the order of the others.
    grid.AddListener(nullptr);
    grid.AddListener(&second);
    LookDown(kCell / 2, kCell / 2, 20000);
    grid.Update(camera);
    const std::string fully = std::to_string(grid.FullyVisible().size());
    const std::string partly = std::to_string(grid.PartlyVisible().size());
    // Each listener hears both calls before the next one hears its first, and the counts are those
    // of the grid's own lists.
    EXPECT_EQ(log, (std::vector<std::string>{"first fully " + fully, "first partly " + partly, "second fully " + fully,
                                             "second partly " + partly}));
}

TEST_F(VisGridTest, DebugViewsDrawThroughTheDebugManagerOnly)
{
    // Without a debug-draw manager there is nothing to draw into.
    g_pDebugDrawMgr = nullptr;
    // The map colours cells by their visibility, so the view has to be set before it is drawn.
    ViewWholeGrid();
    grid.DrawDebugMap();
    grid.DrawDebugCells();

    CDebugDrawMgr debug;
    g_pDebugDrawMgr = &debug;
    grid.DrawDebugMap();
    // Five lines each way for four cells, the first and the last of them blue (a terrain tile).
    ASSERT_EQ(debug.Lines2D().size(), 10u);
    for (const TDebugLine2D& line : debug.Lines2D())
    {
        // The map starts at pixel 20 with 10 pixels a cell, so lines lie at 20, 30, 40, 50 and 60.
        // Less the margin, only 0 and 40 divide by 40: the first and the last. A horizontal line
        // is judged by its y, a vertical one by its x.
        const bool tileBorder = (line.y0 == line.y1 ? line.y0 - 20 : line.x0 - 20) % 40 == 0;
        EXPECT_EQ(line.colour, tileBorder ? 0xFF0000FFu : 0xFFFFFFFFu);
    }
    EXPECT_EQ(debug.Lines2D().front().x1, 20 + 4 * 10);
    EXPECT_EQ(debug.Triangles().size(), 2u * 16u); // a white square for every fully visible cell
    for (const TDebugTriangle& t : debug.Triangles())
        EXPECT_EQ(t.colour, 0xFFFFFFFFu);
    debug.ClearFrame();

    grid.DrawDebugCells();
    // Twelve lines a cell, as many as a box has edges: 192 for the 16 cells.
    EXPECT_EQ(debug.Lines3D().size(), 12u * 16u);
    // The manager is a local of this test, so the global pointer must not keep its address.
    g_pDebugDrawMgr = nullptr;
}
