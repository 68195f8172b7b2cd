// The domination frontier's shapes on small grids drawn as text ('#' a cell of the Axis, '.' of
// the Allies, ' ' of nobody), and the world's frontier lines laid out from them. Segments are
// compared in half-cell units: cell (c, r) spans 2c..2c+2 across and 2r..2r+2 down.
#include "DevTools/DebugDrawMgr.h"
#include "Game/DominationGrid.h"
#include "Game/FrontierShapes.h"
#include "Game/WorldFrontier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using TPoint = std::pair<int32_t, int32_t>;

struct TPiece
{
    TPoint from, to;
};

// A grid of 2500-unit cells from rows of text, all of one width.
void FillGrid(CDominationGrid& grid, const std::vector<std::string>& rows)
{
    const auto columns = static_cast<int32_t>(rows.front().size());
    const auto count = static_cast<int32_t>(rows.size());
    grid.Init(TRectF{0.0f, 0.0f, columns * CDominationGrid::kCellSize, count * CDominationGrid::kCellSize}, nullptr);
    ASSERT_EQ(grid.Columns(), columns);
    ASSERT_EQ(grid.Rows(), count);
    for (int32_t r = 0; r < count; ++r)
        for (int32_t c = 0; c < columns; ++c)
        {
            const char mark = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            grid.Cell(c, r)->side = mark == '#' ? 1 : mark == '.' ? 0 : 2;
        }
}

// The segments of a grid's frontier in half-cell units.
std::vector<TPiece> Pieces(const std::vector<std::string>& rows, bool further = false)
{
    CDominationGrid grid;
    FillGrid(grid, rows);
    TFrontierMasks masks;
    ComputeFrontierMasks(grid, masks);
    std::vector<TPiece> out;
    ForEachFrontierSegment(
        masks, further,
        [&](int32_t c, int32_t r, const TFrontierSegment& s) {
            out.push_back({{2 * c + s.from % 3, 2 * r + s.from / 3}, {2 * c + s.to % 3, 2 * r + s.to / 3}});
        });
    return out;
}

// True when the segments form one piece: every segment reaches every other through shared ends.
bool Connected(const std::vector<TPiece>& pieces)
{
    std::map<TPoint, TPoint> parent;
    const auto find = [&](TPoint p)
    {
        while (parent.at(p) != p)
            p = parent.at(p);
        return p;
    };
    for (const TPiece& piece : pieces)
    {
        parent.emplace(piece.from, piece.from);
        parent.emplace(piece.to, piece.to);
    }
    for (const TPiece& piece : pieces)
        parent[find(piece.from)] = find(piece.to);
    std::set<TPoint> roots;
    for (const auto& [point, up] : parent)
        roots.insert(find(point));
    return roots.size() == 1;
}

// The ends inside the grid that only one segment reaches: where the line stops short.
std::vector<TPoint> LooseEnds(const std::vector<TPiece>& pieces, int32_t columns, int32_t rows)
{
    std::map<TPoint, int32_t> degree;
    for (const TPiece& piece : pieces)
    {
        ++degree[piece.from];
        ++degree[piece.to];
    }
    std::vector<TPoint> out;
    for (const auto& [p, d] : degree)
        if (d % 2 == 1 && p.first > 0 && p.first < 2 * columns && p.second > 0 && p.second < 2 * rows)
            out.push_back(p);
    return out;
}

TEST(FrontierShapes, UniformGridsDrawNothing)
{
    for (const char mark : {'#', '.', ' '})
    {
        const std::string row(6, mark);
        EXPECT_TRUE(Pieces({row, row, row, row}, true).empty()) << "all '" << mark << "'";
    }
    EXPECT_TRUE(Pieces({"...   ", "..    ", ".     "}, true).empty()) << "the Allies against nobody";
}

TEST(FrontierShapes, TheMasksRepeatTheGridsEdgeOutsideIt)
{
    CDominationGrid grid;
    FillGrid(grid, {"#..", "...", "..#"});
    TFrontierMasks masks;
    ComputeFrontierMasks(grid, masks);
    ASSERT_EQ(masks.held.size(), 9u);
    // The corner cell sees itself in the four window places on and beyond its corner; the places
    // beyond its edges next to them repeat its neighbours, of the Allies.
    const uint32_t topLeft =
        FrontierWindowBit(-1, -1) | FrontierWindowBit(0, -1) | FrontierWindowBit(-1, 0) | FrontierWindowBit(0, 0);
    EXPECT_EQ(masks.held[0], topLeft);
    EXPECT_EQ(masks.others[0], 0x1FFu & ~topLeft);
    // The middle cell sees both corners on its diagonal.
    EXPECT_EQ(masks.held[static_cast<size_t>(grid.Index(1, 1))], FrontierWindowBit(-1, -1) | FrontierWindowBit(1, 1));
}

// A front reaching the grid's edge is drawn to the edge as in the middle: the outside cells
// count as the edge cells repeated, so the edge rows match the same shape.
TEST(FrontierShapes, CellsOnTheBorderMatchAsIfTheBorderContinued)
{
    const std::vector<TPiece> pieces = Pieces({"##..", "##..", "##..", "##.."});
    ASSERT_EQ(pieces.size(), 4u);
    for (int32_t row = 0; row < 4; ++row)
    {
        EXPECT_EQ(pieces[static_cast<size_t>(row)].from, TPoint(4, 2 * row)) << row;
        EXPECT_EQ(pieces[static_cast<size_t>(row)].to, TPoint(4, 2 * row + 2)) << row;
    }
    // One lone cell in a corner is closed off on its two inner sides only, as a cell whose
    // ground goes on beyond the corner.
    for (const TPiece& piece : Pieces({"#...", "....", "....", "...."}))
        EXPECT_TRUE(piece.from.first <= 2 && piece.from.second <= 2 && piece.to.first <= 2 && piece.to.second <= 2);
}

TEST(FrontierShapes, AStraightFrontGivesAStraightLine)
{
    struct TCase
    {
        const char* name;
        std::vector<std::string> rows;
        bool vertical;
        int32_t at; // the column or row boundary, in half-cell units
    };
    const TCase cases[] = {
        {"Axis in the west", {"###...", "###...", "###...", "###...", "###..."}, true, 6},
        {"Axis in the east", {"..####", "..####", "..####", "..####", "..####"}, true, 4},
        {"Axis in the north", {"######", "######", "......", "......"}, false, 4},
        {"Axis in the south", {"      ", "######", "######", "######"}, false, 2},
    };
    for (const TCase& c : cases)
        for (const bool further : {false, true})
        {
            const std::vector<TPiece> pieces = Pieces(c.rows, further);
            ASSERT_FALSE(pieces.empty()) << c.name;
            std::set<int32_t> covered;
            for (const TPiece& p : pieces)
            {
                const int32_t fixedFrom = c.vertical ? p.from.first : p.from.second;
                const int32_t fixedTo = c.vertical ? p.to.first : p.to.second;
                EXPECT_EQ(fixedFrom, c.at) << c.name;
                EXPECT_EQ(fixedTo, c.at) << c.name;
                const int32_t a = c.vertical ? p.from.second : p.from.first;
                const int32_t b = c.vertical ? p.to.second : p.to.first;
                for (int32_t k = std::min(a, b); k < std::max(a, b); ++k)
                    covered.insert(k);
            }
            const auto length = static_cast<int32_t>(c.vertical ? c.rows.size() : c.rows.front().size());
            EXPECT_EQ(covered.size(), static_cast<size_t>(2 * length)) << c.name << ": from edge to edge";
        }
}

TEST(FrontierShapes, BentAndDiagonalFrontsGiveOneConnectedLine)
{
    const std::vector<std::vector<std::string>> grids = {
        {"###...", "###...", "######", "######"},           // an L: the Axis holds the south and west
        {"......", "..###.", "..###.", "..###.", "......"}, // a block inside the Allies' ground
        {"#.....", "##....", "###...", "####..", "#####."}, // a diagonal staircase
        {"......", "...#..", "..###.", ".#####", "......"}, // a wedge
        {"##....", "###...", "####..", "#####.", "######"}, // a diagonal meeting the edge
        {"......", ".##...", ".####.", "..###.", "......"}, // a bent blob
    };
    for (const std::vector<std::string>& rows : grids)
    {
        const std::vector<TPiece> pieces = Pieces(rows);
        ASSERT_FALSE(pieces.empty()) << rows[1];
        EXPECT_TRUE(Connected(pieces)) << rows[1];
        const auto columns = static_cast<int32_t>(rows.front().size());
        EXPECT_TRUE(LooseEnds(pieces, columns, static_cast<int32_t>(rows.size())).empty()) << rows[1];
    }
}

// True when the point lies on the segment, its ends included.
bool OnPiece(const TPoint& p, const TPiece& piece)
{
    const int32_t cross = (piece.to.first - piece.from.first) * (p.second - piece.from.second) -
                          (piece.to.second - piece.from.second) * (p.first - piece.from.first);
    return cross == 0 && p.first >= std::min(piece.from.first, piece.to.first) &&
           p.first <= std::max(piece.from.first, piece.to.first) &&
           p.second >= std::min(piece.from.second, piece.to.second) &&
           p.second <= std::max(piece.from.second, piece.to.second);
}

// A screen line leaves its last pixel out; where two segments end at one joint (a block's
// south-east corner) that pixel would stay dark. The further segments start at every such end and lie on
// the line's own course.
TEST(FrontierShapes, EverySegmentsEndIsTheStartOfAnother)
{
    for (const std::vector<std::string>& rows : {std::vector<std::string>{"###...", "###...", "######", "######"},
                                                 std::vector<std::string>{"......", "..###.", "..###.", "......"},
                                                 std::vector<std::string>{"###...", "###...", "......"}})
    {
        const std::vector<TPiece> plain = Pieces(rows), drawn = Pieces(rows, true);
        std::set<TPoint> starts;
        for (const TPiece& piece : drawn)
            starts.insert(piece.from);
        bool joinedEnds = false;
        for (const TPiece& piece : plain)
        {
            joinedEnds = joinedEnds || std::count_if(plain.begin(), plain.end(),
                                                     [&](const TPiece& other) { return other.to == piece.to; }) > 1;
            EXPECT_EQ(starts.count(piece.to), 1u)
                << rows[1] << ": end (" << piece.to.first << ", " << piece.to.second << ") left dark";
        }
        for (const TPiece& piece : drawn)
            EXPECT_TRUE(std::any_of(plain.begin(), plain.end(),
                                    [&](const TPiece& p) { return OnPiece(piece.from, p) && OnPiece(piece.to, p); }))
                << rows[1];
        if (rows[1] == "..###.")
            EXPECT_TRUE(joinedEnds) << "the block's south-east corner is a joint where two segments end";
    }
}

TEST(FrontierShapes, ALoneCellIsADiamondAndATipPointsOut)
{
    // Shape 0: four half-diagonals round the centre of a lone Axis cell.
    EXPECT_EQ(MatchFrontierShape(0x010, 0x1EF), 0);
    EXPECT_EQ(FrontierShapeWord(0), 0x5A0000u);
    // A peninsula from the south ends in a point at the cell's centre.
    EXPECT_EQ(MatchFrontierShape(0x090, 0x16F), 1);
    // A mask that no row takes has no line; a shape outside the table draws nothing.
    EXPECT_EQ(MatchFrontierShape(0x1FF, 0), -1);
    EXPECT_EQ(FrontierShapeWord(24), 0u);
    EXPECT_EQ(FrontierShapeWord(-1), 0u);
}

TEST(FrontierCells, PixelCellsTileTheRectangleInWholePixels)
{
    // 194 pixels over 160 cells: every cell one or two pixels, none lost, the last ending at 194.
    int32_t previous = FrontierPixelBox(0, 0, 160, 160, 103, 53, 194, 194).x[0];
    EXPECT_EQ(previous, 103);
    for (int32_t i = 0; i < 160; ++i)
    {
        const TFrontierCellBox<int32_t> box = FrontierPixelBox(i, i, 160, 160, 103, 53, 194, 194);
        EXPECT_EQ(box.x[0], previous);
        EXPECT_GE(box.x[2] - box.x[0], 1);
        EXPECT_LE(box.x[2] - box.x[0], 2);
        EXPECT_EQ(box.x[1], box.x[0] + (box.x[2] - box.x[0]) / 2);
        previous = box.x[2];
    }
    EXPECT_EQ(previous, 103 + 194);
}

class WorldFrontierTest : public testing::Test
{
protected:
    void SetUp() override { FillGrid(grid, {"##....", "##....", "##....", "##...."}); }

    CDebugDrawMgr debug;
    CDominationGrid grid;
    CWorldFrontier frontier;
    const TVec2 origin{1000.0f, 2000.0f};
};

TEST_F(WorldFrontierTest, LinesRunAlongTheBorderInWorldCellsAtTheirHeightInYellow)
{
    frontier.Update(grid, origin, true, &debug);
    ASSERT_EQ(debug.ObjectCount(), 1u);
    const auto* lines = dynamic_cast<const TSDO_3DILines*>(debug.Object(frontier.LineObject()));
    ASSERT_NE(lines, nullptr);
    const TSDO_3DILines& object = *lines;
    ASSERT_FALSE(object.Colours().empty());
    EXPECT_EQ(object.Colours().front(), 0xFFFFFF00u);
    EXPECT_TRUE(object.visible);
    ASSERT_EQ(object.Pairs().size(), 8u) << "one segment per row of cells";
    for (size_t k = 0; k < object.Pairs().size(); k += 2)
    {
        const TVec3& a = object.Points()[object.Pairs()[k]];
        const TVec3& b = object.Points()[object.Pairs()[k + 1]];
        EXPECT_FLOAT_EQ(a.x, 1000.0f + 2 * 2500.0f);
        EXPECT_FLOAT_EQ(b.x, a.x);
        EXPECT_FLOAT_EQ(a.z, 400.0f);
        EXPECT_FLOAT_EQ(b.z, 400.0f);
        EXPECT_FLOAT_EQ(b.y - a.y, 2500.0f);
        EXPECT_FLOAT_EQ(a.y, 2000.0f + static_cast<float>(k / 2) * 2500.0f);
    }
}

TEST_F(WorldFrontierTest, LinesAreLaidOutAgainOnlyWhenTheGridChangedAndHiddenWhileTheViewIsOff)
{
    frontier.Update(grid, origin, true, &debug);
    const int32_t first = frontier.LineObject();
    for (int i = 0; i < 5; ++i)
        frontier.Update(grid, origin, true, &debug);
    EXPECT_EQ(frontier.Builds(), 1u);
    EXPECT_EQ(frontier.LineObject(), first);

    frontier.Update(grid, origin, false, &debug);
    ASSERT_NE(debug.Object(first), nullptr);
    EXPECT_FALSE(debug.Object(first)->visible);
    frontier.Update(grid, origin, true, &debug);
    EXPECT_TRUE(debug.Object(first)->visible);
    EXPECT_EQ(frontier.Builds(), 1u);

    // The grid moved the front one column east: one object again, laid along the new border.
    for (int32_t r = 0; r < 4; ++r)
        grid.Cell(2, r)->side = 1;
    grid.changed = 1;
    frontier.Update(grid, origin, true, &debug);
    EXPECT_EQ(frontier.Builds(), 2u);
    ASSERT_EQ(debug.ObjectCount(), 1u);
    EXPECT_EQ(frontier.LineObject(), first) << "the object that was drawn takes the new border";
    const auto* moved = dynamic_cast<const TSDO_3DILines*>(debug.Object(frontier.LineObject()));
    ASSERT_NE(moved, nullptr);
    EXPECT_FLOAT_EQ(moved->Points().front().x, 1000.0f + 3 * 2500.0f);

    // A change while the view is off waits for the view.
    frontier.Update(grid, origin, false, &debug);
    EXPECT_EQ(frontier.Builds(), 2u);
}

TEST_F(WorldFrontierTest, TheLinesGoWithTheirHolder)
{
    {
        CDebugDrawMgr* previous = g_pDebugDrawMgr;
        g_pDebugDrawMgr = &debug;
        {
            CWorldFrontier holder;
            holder.Update(grid, origin, true, &debug);
            EXPECT_EQ(debug.ObjectCount(), 1u);
        }
        EXPECT_EQ(debug.ObjectCount(), 0u);
        g_pDebugDrawMgr = previous;
    }
    // Without a manager nothing is laid out.
    frontier.Update(grid, origin, true, nullptr);
    EXPECT_EQ(frontier.Builds(), 0u);
}
} // namespace
