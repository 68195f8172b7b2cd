/*
 * Queues debug text, lines and triangles in a CDebugDrawMgr and inspects the lists it holds,
 * without drawing anything. Solid and outlined shapes are broken down into those simple records,
 * so the tests check geometry: edge lengths, distances from a centre, closed outlines and total
 * area. The later tests cover what outlives ClearFrame, the switch that gates some text, and the
 * range of the option ids. Each test makes its own manager, so no state passes between them.
 */
#include "DevTools/DebugDrawMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A line's ends as an unordered pair of points, to compare edge sets whatever their direction.
using TEdge = std::pair<std::vector<float>, std::vector<float>>;

// The two ends are put in lexicographic order, so an edge drawn from A to B and one drawn from B
// to A give the same pair and count once in a set.
TEdge EdgeOf(const TDebugLine3D& line)
{
    std::vector<float> a{line.a.x, line.a.y, line.a.z}, b{line.b.x, line.b.y, line.b.z};
    if (b < a)
        std::swap(a, b);
    return {a, b};
}

float Length(const TDebugLine3D& line)
{
    return std::hypot(line.b.x - line.a.x, line.b.y - line.a.y, line.b.z - line.a.z);
}
} // namespace

TEST(DebugDrawMgr, LongTextIsCutAtTheBufferNeverOverrun)
{
    struct TCase
    {
        size_t length;
        size_t kept;
    };
    // At most 995 characters are kept. 995 passes whole, 996 loses its last character, and 5000
    // shows that a much longer text is cut at the same place.
    const TCase cases[] = {{0, 0}, {995, 995}, {996, 995}, {5000, 995}};
    for (const TCase& c : cases)
    {
        CDebugDrawMgr debug;
        const std::string line(c.length, 'x');
        // The text goes in through "%s", so its length is met while formatting and not in the
        // format string itself.
        debug.DebugText(3, 4, 0xFF00FF00u, "%s", line.c_str());
        ASSERT_EQ(debug.Texts().size(), 1u) << c.length;
        EXPECT_EQ(debug.Texts()[0].text, line.substr(0, c.kept)) << c.length;
        EXPECT_EQ(debug.Texts()[0].x, 3);
        EXPECT_EQ(debug.Texts()[0].y, 4);
        EXPECT_EQ(debug.Texts()[0].colour, 0xFF00FF00u);
    }
}

TEST(DebugDrawMgr, TextIsFormattedWithItsArguments)
{
    CDebugDrawMgr debug;
    debug.DebugText(0, 0, 0, "( %d, %d )", 7, -3);
    ASSERT_EQ(debug.Texts().size(), 1u);
    EXPECT_EQ(debug.Texts()[0].text, "( 7, -3 )");
}

TEST(DebugDrawMgr, BoxGivesItsTwelveDistinctEdges)
{
    CDebugDrawMgr debug;
    // The three sizes differ, so an edge's length tells which axis it belongs to: 1 along x, 2
    // along y and 3 along z.
    debug.AddDebugBox3D({10, 20, 30}, {1, 2, 3}, 0xFFFFFFFFu);
    ASSERT_EQ(debug.Lines3D().size(), 12u);
    std::set<TEdge> edges;
    // A box has four parallel edges for each axis. Counting per axis, together with the set of
    // distinct edges, catches an edge drawn twice in place of another.
    int perAxis[3] = {};
    for (const TDebugLine3D& line : debug.Lines3D())
    {
        edges.insert(EdgeOf(line));
        // Every edge runs along one axis with that axis's size.
        const float d[3] = {line.b.x - line.a.x, line.b.y - line.a.y, line.b.z - line.a.z};
        // Counts the axes on which the two ends differ; a diagonal would give 2 or 3, and a line
        // of no length would give 0.
        const int moving = (d[0] != 0) + (d[1] != 0) + (d[2] != 0);
        ASSERT_EQ(moving, 1);
        for (int axis = 0; axis < 3; ++axis)
            if (d[axis] != 0)
            {
                EXPECT_FLOAT_EQ(std::fabs(d[axis]), static_cast<float>(axis + 1));
                ++perAxis[axis];
            }
        EXPECT_EQ(line.colour, 0xFFFFFFFFu);
    }
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(perAxis[0], 4);
    EXPECT_EQ(perAxis[1], 4);
    EXPECT_EQ(perAxis[2], 4);
}

TEST(DebugDrawMgr, CubeIsTwelveWorldTrianglesOfHalfTheSize)
{
    CDebugDrawMgr debug;
    debug.AddDebugCube3D({100, 200, 300}, 10.0f, 0xFF123456u);
    // Six faces of two triangles each.
    ASSERT_EQ(debug.Triangles().size(), 12u);
    for (const TDebugTriangle& triangle : debug.Triangles())
    {
        EXPECT_EQ(triangle.screen, 0);
        EXPECT_EQ(triangle.colour, 0xFF123456u);
        for (const TVec3& p : triangle.points)
        {
            // The size is the full side, so with 10 every corner lies 5 from the centre on each
            // axis: x is 95 or 105, y 195 or 205, z 295 or 305.
            EXPECT_FLOAT_EQ(std::fabs(p.x - 100), 5.0f);
            EXPECT_FLOAT_EQ(std::fabs(p.y - 200), 5.0f);
            EXPECT_FLOAT_EQ(std::fabs(p.z - 300), 5.0f);
        }
    }
}

TEST(DebugDrawMgr, FlatShapesKeepTheirSizes)
{
    CDebugDrawMgr debug;
    debug.AddDebugSquare3D({0, 0, 5}, 8.0f, 1);
    ASSERT_EQ(debug.Lines3D().size(), 4u);
    for (const TDebugLine3D& line : debug.Lines3D())
    {
        EXPECT_FLOAT_EQ(Length(line), 8.0f);
        // A square of side 8 around the origin has its outline where the larger of |x| and |y| is
        // 4; z stays at the centre's 5.
        EXPECT_FLOAT_EQ(std::max(std::fabs(line.a.x), std::fabs(line.a.y)), 4.0f);
        EXPECT_EQ(line.a.z, 5.0f);
    }
    // The square's four lines must go first, or the count of six below would include them.
    debug.ClearFrame();

    debug.AddDebugCircle3D(10.0f, {1, 2, 3}, 6, 1);
    ASSERT_EQ(debug.Lines3D().size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        const TDebugLine3D& line = debug.Lines3D()[i];
        EXPECT_NEAR(Length(line), 10.0f, 1e-4f); // a hexagon's side is its radius
        EXPECT_NEAR(std::hypot(line.a.x - 1, line.a.y - 2), 10.0f, 1e-4f);
        // The lines join up into one closed ring.
        const TDebugLine3D& next = debug.Lines3D()[(i + 1) % 6];
        EXPECT_NEAR(line.b.x, next.a.x, 1e-4f);
        EXPECT_NEAR(line.b.y, next.a.y, 1e-4f);
    }
    debug.ClearFrame();

    // A circle with no segments or a negative number of them queues nothing.
    debug.AddDebugCircle3D(10.0f, {}, 0, 1);
    debug.AddDebugCircle3D(10.0f, {}, -4, 1);
    EXPECT_TRUE(debug.Lines3D().empty());
}

TEST(DebugDrawMgr, ScreenRectanglesAreEdgesOrTwoScreenTriangles)
{
    CDebugDrawMgr debug;
    // The arguments are left, top, width and height: the right side is 10 + 30 = 40 and the bottom
    // is 20 + 40 = 60.
    debug.AddDebugRectOutline2D(10, 20, 30, 40, 7);
    ASSERT_EQ(debug.Lines2D().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        const TDebugLine2D& line = debug.Lines2D()[i];
        const TDebugLine2D& next = debug.Lines2D()[(i + 1) % 4];
        EXPECT_EQ(line.x1, next.x0);
        EXPECT_EQ(line.y1, next.y0);
        EXPECT_TRUE(line.x0 == 10 || line.x0 == 40);
        EXPECT_TRUE(line.y0 == 20 || line.y0 == 60);
    }

    debug.AddDebugRect2D(0, 0, 10, 10, 9);
    ASSERT_EQ(debug.Triangles().size(), 2u);
    float area = 0.0f;
    for (const TDebugTriangle& t : debug.Triangles())
    {
        EXPECT_EQ(t.screen, 1);
        // Half the absolute cross product of two sides is a triangle's area, whichever way its
        // corners wind. Two halves of a 10 by 10 rectangle give 50 + 50 = 100.
        area += std::fabs((t.points[1].x - t.points[0].x) * (t.points[2].y - t.points[0].y) -
                          (t.points[2].x - t.points[0].x) * (t.points[1].y - t.points[0].y)) *
                0.5f;
    }
    EXPECT_FLOAT_EQ(area, 100.0f);
}

TEST(DebugDrawMgr, MarkerIsVerticalLinesFromThePoint)
{
    CDebugDrawMgr debug;
    debug.AddDebugMarker3D({5, 6, 7}, 1);
    ASSERT_FALSE(debug.Lines3D().empty());
    for (const TDebugLine3D& line : debug.Lines3D())
    {
        EXPECT_EQ(line.a.x, line.b.x);
        EXPECT_EQ(line.a.y, line.b.y);
        // Each line starts at the height of the given point and only goes up from there.
        EXPECT_EQ(line.a.z, 7.0f);
        EXPECT_GT(line.b.z, line.a.z);
    }
    EXPECT_EQ(debug.Lines3D()[0].a.x, 5.0f);
    EXPECT_EQ(debug.Lines3D()[0].a.y, 6.0f);
}

TEST(DebugDrawMgr, ClearFrameEmptiesEveryListButKeepsTheOptionsObjectsAndPages)
{
    CDebugDrawMgr debug;
    // The traces are created before one of them is switched on.
    ASSERT_EQ(debug.CreateTraces(nullptr), 0);
    debug.SwitchTrace(TRACE_FPS, true);
    // A line object is held under its id and not in the frame's line list, so ClearFrame must
    // leave it alone.
    const int32_t object = debug.CreateLineObject({{0, 0, 0}, {1, 1, 1}}, {0, 1}, 0);
    debug.SetOption(DBGOPT_VISGRID_CELLS, 1);
    debug.DebugText(0, 0, 0, "x");
    debug.AddDebugLine2D(0, 0, 1, 1, 0);
    debug.AddDebugLine3D({}, {1, 1, 1}, 0);
    debug.AddDebugCube3D({}, 1, 0);
    debug.AddWorldDraw([](CGRWorldDevice&) {});
    debug.ClearFrame();
    EXPECT_TRUE(debug.WorldDraws().empty()) << "a page's drawing lasts one frame";
    EXPECT_TRUE(debug.Texts().empty());
    EXPECT_TRUE(debug.Lines2D().empty());
    EXPECT_TRUE(debug.Lines3D().empty());
    EXPECT_TRUE(debug.Triangles().empty());
    EXPECT_EQ(debug.Option(DBGOPT_VISGRID_CELLS), 1);
    EXPECT_NE(debug.Object(object), nullptr);
    EXPECT_TRUE(debug.TraceOn(TRACE_FPS));
}

TEST(DebugDrawMgr, TheGatedTextQueuesOnlyWhileDebugOutputIsWanted)
{
    CDebugDrawMgr debug;
    debug.DebugTextIfWanted(1, 2, 0, "hidden %d", 1);
    EXPECT_TRUE(debug.Texts().empty());
    debug.SetDebugOutput(true);
    debug.DebugTextIfWanted(1, 2, 0, "shown %d", 2);
    ASSERT_EQ(debug.Texts().size(), 1u);
    EXPECT_EQ(debug.Texts()[0].text, "shown 2");
}

TEST(DebugDrawMgr, OptionsOutsideTheirRangeReadZeroAndIgnoreWrites)
{
    CDebugDrawMgr debug;
    // Valid ids run from 0 to 63. The ids just outside and the extremes of int32_t must not reach
    // the storage when written or read.
    for (int32_t id : {-1, 64, 1000, INT32_MIN, INT32_MAX})
    {
        debug.SetOption(id, 1);
        EXPECT_EQ(debug.Option(id), 0) << id;
    }
    for (int32_t id : {0, 45, 63})
    {
        EXPECT_EQ(debug.Option(id), 0);
        debug.SetOption(id, 1);
        EXPECT_EQ(debug.Option(id), 1) << id;
    }
}
