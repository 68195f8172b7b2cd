// The order arrows on the recording device: the move arrow's ribbon layout, its re-aiming and
// its head triangle, the road arrow's path from a route, the direction arrow's length, matrix
// and shared shape, and the colours all three draw with.
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/Visual/VI_RoadArrow.h"
#include "Graphics/World/GRWorld.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace WorldTest;

namespace
{
// Ground that climbs along x and steeply along y, so that every height tells where it was read.
float SlopedGround(float x, float y)
{
    // Sample values help when checking the tests by hand: (200, 0) gives 120, (400, 25) gives 190
    // and (380, 325) gives 788. Two points with the same height by accident are rare enough here
    // that a height read at the wrong place shows up as a wrong number.
    return 100.0f + 0.1f * x + 2.0f * y;
}

// The fixture feeds real arrows and a real world into a device that writes down what it is asked
// to draw. Tests change an arrow, call its PrepareRender and compare the recorded calls, colours
// and buffers.
class OrderArrows : public testing::Test
{
protected:
    // The camera supplies the ground height through a hook, so the slope has to be in place before
    // a test creates an arrow, since a move arrow is laid out as it is created.
    void SetUp() override { camera.Hooks().groundHeight = SlopedGround; }
    // The frame clock is a global and outlives the fixture, so it is put back to its default to
    // keep one test's time out of the next.
    void TearDown() override { g_frameClock = TFrameClock{}; }

    // The camera 1000 above the map looking straight down (its size factor 0.13).
    void CameraOverhead() { camera.SetFromVectors({0.0f, 0.0f, 1000.0f}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}); }

    // Hands over the recorded calls and empties the list, so the next call reports just what was
    // drawn since this one. Tests that clear the list themselves do so to drop calls made before
    // the draw they look at.
    std::vector<std::string> Draws()
    {
        std::vector<std::string> draws = device.calls;
        device.calls.clear();
        return draws;
    }

    // The order of these members matters: the world is built from the three above it, so they must
    // be constructed before it and destroyed after it.
    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    CGRWorld world{device, camera, setup};
};

// Position and offset are separate parts of a vertex: both vertices of a pair carry the same point
// and differ in their offset to either side. The third offset is expected to be zero for each
// vertex checked.
void ExpectVertex(const TRibbonVertex& v, const TVec3& at, const TVec2& offset, uint32_t colour)
{
    EXPECT_FLOAT_EQ(v.x, at.x);
    EXPECT_FLOAT_EQ(v.y, at.y);
    EXPECT_FLOAT_EQ(v.z, at.z);
    EXPECT_FLOAT_EQ(v.ox, offset.x);
    EXPECT_FLOAT_EQ(v.oy, offset.y);
    EXPECT_EQ(v.oz, 0.0f);
    EXPECT_EQ(v.colour, colour);
}

// An arrow is drawn in two calls over the same range of indices, the shadow first and then the
// arrow. RibbonDraws(6, 9) gives "ribbon 3 from 6 9" and "ribbon 0 from 6 9".
std::vector<std::string> RibbonDraws(uint32_t firstIndex, uint32_t triangles)
{
    const std::string tail = " from " + std::to_string(firstIndex) + " " + std::to_string(triangles);
    return {"ribbon 3" + tail, "ribbon 0" + tail};
}
} // namespace

// The head takes the last 120 units and whole steps of 200 fill what lies before it. A length of
// 519 leaves 399 and so one step, 520 leaves 400 and so two. Exactly 120 leaves nothing and hides
// the arrow.
TEST_F(OrderArrows, MoveArrowTakesOneStepPer200UnitsAndHidesWhenNoLongerThanItsHead)
{
    const struct
    {
        // Vertices come to 2 x steps + 5 and triangles to 2 x steps + 3: a pair per step, then the
        // head's base pair, two wings and tip. Two steps give 9 and 7. The capped arrow's 65535
        // vertices therefore mean 32765 steps, with 65534 as the highest index.
        float length;
        bool hidden;
        uint32_t steps, vertices, triangles;
    } cases[] = {
        {0.0f, true, 0, 0, 0},
        {120.0f, true, 0, 0, 0},
        {121.0f, false, 0, 5, 3},
        {320.0f, false, 1, 7, 5},
        {519.0f, false, 1, 7, 5},
        {520.0f, false, 2, 9, 7},
        // Past the reach of 16-bit indices the steps stop there; an endless arrow is hidden.
        {1.0e7f, false, kMaxRibbonSteps, 65535, 65533},
        {INFINITY, true, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        CVI_MoveArrow* arrow = world.CreateMoveArrow({50.0f, 50.0f}, {50.0f + c.length, 50.0f}, 0xFF10FF10u);
        EXPECT_EQ(arrow->typeCode, VT_MOVEARROW);
        EXPECT_EQ(arrow->linked, 1);
        EXPECT_EQ(arrow->Hidden(), c.hidden);
        EXPECT_EQ(arrow->Ribbon().VertexCount(), c.vertices);
        EXPECT_EQ(arrow->Ribbon().TriangleCount(), c.triangles);
        if (!c.hidden)
        {
            EXPECT_EQ(arrow->Ribbon().Steps(), c.steps);
            // Three indices per triangle: 3 x (2 x steps + 3) is 6 x steps + 9, so one step gives
            // 15.
            EXPECT_EQ(arrow->Ribbon().Indices().size(), 6 * c.steps + 9);
        }
        device.calls.clear();
        arrow->PrepareRender();
        EXPECT_EQ(Draws(), c.hidden ? std::vector<std::string>{} : RibbonDraws(0, c.triangles));
    }
    // Hidden arrows stay members of the pass; hiding makes them skip their draw and does not take
    // them out of the world.
    EXPECT_EQ(world.Pass(PASS_MAIN_SOLID).members.size(), std::size(cases));
}

TEST_F(OrderArrows, MoveArrowLaysOutPairsOnTheGroundAndAHeadAtItsHighestGround)
{
    CVI_MoveArrow* arrow = world.CreateMoveArrow({0.0f, 0.0f}, {520.0f, 0.0f}, 0xFF10FF10u);
    const CArrowRibbon& r = arrow->Ribbon();
    ASSERT_EQ(r.VertexCount(), 9u);
    const TVec2 side{0.0f, 1.0f}; // +x turned by +90 degrees
    EXPECT_FLOAT_EQ(arrow->Side().x, side.x);
    EXPECT_FLOAT_EQ(arrow->Side().y, side.y);
    // Vertices come in pairs, the even one offset against the side vector and the odd one along
    // it. The height is read on the centre line, so both get 100 + 0.1 x 200 = 120 at the second
    // pair.
    ExpectVertex(r.Vertex(0), {0, 0, 100}, {0, -1}, kRibbonShade);
    ExpectVertex(r.Vertex(1), {0, 0, 100}, {0, 1}, kRibbonShade);
    ExpectVertex(r.Vertex(2), {200, 0, 120}, {0, -1}, kRibbonShade);
    ExpectVertex(r.Vertex(3), {200, 0, 120}, {0, 1}, kRibbonShade);
    // The head's base 120 before the end; its four vertices at the highest ground under them
    // (the wing on +y: 100 + 40 + 50); the tip on its own ground.
    ExpectVertex(r.Vertex(4), {400, 0, 190}, {0, -1}, kRibbonShade);
    ExpectVertex(r.Vertex(5), {400, 0, 190}, {0, 1}, kRibbonShade);
    ExpectVertex(r.Vertex(6), {400, -25, 190}, {0, -2}, kRibbonShade);
    ExpectVertex(r.Vertex(7), {400, 25, 190}, {0, 2}, kRibbonShade);
    ExpectVertex(r.Vertex(8), {520, 0, 152}, {0, 0}, 0xFFAAAAAAu);
    // Six indices join each pair to the next: 1 0 2 and 1 2 3, then 3 2 4 and 3 4 5. The last nine
    // are the head: the middle triangle 5 4 8, then one triangle for each wing, all three meeting
    // at the tip, vertex 8. Step n thus starts at index 6 x n, which lets an advanced arrow skip
    // the steps behind it.
    EXPECT_EQ(r.Indices(), (std::vector<uint16_t>{1, 0, 2, 1, 2, 3, 3, 2, 4, 3, 4, 5, 5, 4, 8, 4, 6, 8, 5, 8, 7}));
    // Centred on its ends, filed by its box.
    EXPECT_FLOAT_EQ(arrow->radius, 260.0f);
    EXPECT_FLOAT_EQ(arrow->position.x, 260.0f);
    EXPECT_EQ(arrow->position.z, 0.0f);
    EXPECT_EQ(arrow->gridMode, GRID_SEVERAL);
}

// From (0, 0) to (1000, 0): four steps (centres at 0, 200, 400, 600) and the head's base at 880.
TEST_F(OrderArrows, MoveArrowReAimsAlongItsLineOrLaysItselfOutAgain)
{
    // The full ribbon has 11 triangles. An advance keeps the layout and starts drawing at index 6
    // x progress with 2 x progress fewer triangles: at 250 progress is 1, hence index 6 and 9
    // triangles. At 850 the division by 200 would give 4, but the last step is number 3, hence
    // index 18 and 5 triangles.
    const struct
    {
        const char* name;
        TVec2 point;
        bool hidden;
        // A rebuilt arrow counts from its new start. From (250, 50) it is about 752 long, which
        // leaves three steps and 9 triangles; from (-300, 0) it is 1300 long, which leaves five
        // steps and 13 triangles.
        bool rebuilt;
        uint32_t progress;
        std::vector<std::string> draws;
    } cases[] = {
        {"ahead on the line", {250.0f, 0.0f}, false, false, 1, RibbonDraws(6, 9)},
        {"past the last full step", {850.0f, 0.0f}, false, false, 3, RibbonDraws(18, 5)},
        {"within the head of the end", {900.0f, 0.0f}, true, false, 0, {}},
        {"off the line", {250.0f, 50.0f}, false, true, 0, RibbonDraws(0, 9)},
        {"behind the start", {-300.0f, 0.0f}, false, true, 0, RibbonDraws(0, 13)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh arrow, because an advance moves vertices and would change where
        // the next case is measured from.
        CVI_MoveArrow* arrow = world.CreateMoveArrow({0.0f, 0.0f}, {1000.0f, 0.0f}, 0xFF10FF10u);
        ASSERT_EQ(arrow->Ribbon().Steps(), 4u);
        // Setting the point just marks the arrow as out of date. PrepareRender does the work,
        // choosing between advancing, hiding and laying out again.
        arrow->SetPendingStart(c.point);
        EXPECT_FALSE(arrow->UpToDate());
        device.calls.clear();
        arrow->PrepareRender();
        EXPECT_TRUE(arrow->UpToDate());
        EXPECT_EQ(arrow->Hidden(), c.hidden);
        EXPECT_EQ(arrow->Progress(), c.progress);
        EXPECT_EQ(Draws(), c.draws);
        // An advance or a hide leaves Start() at the layout's origin; the advanced position is
        // read from Current() instead. Start() changes when the arrow is laid out again.
        const TVec2 start = c.rebuilt ? c.point : TVec2{0.0f, 0.0f};
        EXPECT_FLOAT_EQ(arrow->Start().x, start.x);
        EXPECT_FLOAT_EQ(arrow->Start().y, start.y);
        if (c.hidden || c.rebuilt)
            continue;
        // The step's pair stands at the point, its height between the step's centres: on this
        // evenly sloped ground, the ground under the point.
        EXPECT_FLOAT_EQ(arrow->Current().x, c.point.x);
        // Progress n moves vertices 2n and 2n + 1, here 2 and 3 or 6 and 7. The pairs behind them
        // keep their old places, which does no harm as their indices are no longer drawn.
        for (uint32_t v : {2 * c.progress, 2 * c.progress + 1})
        {
            EXPECT_FLOAT_EQ(arrow->Ribbon().Vertex(v).x, c.point.x);
            EXPECT_FLOAT_EQ(arrow->Ribbon().Vertex(v).y, c.point.y);
            // At 250 the height is a quarter of the way from 120 to 140, which is 125. At 850 it
            // must be 185, so the last step has to blend towards the bare ground at the head's
            // base and not towards the head's raised vertices.
            EXPECT_NEAR(arrow->Ribbon().Vertex(v).z, SlopedGround(c.point.x, c.point.y), 1e-3f);
        }
    }
}

TEST_F(OrderArrows, MoveArrowFollowsANewEndAndAStartThatKeepsComingAlong)
{
    CVI_MoveArrow* arrow = world.CreateMoveArrow({0.0f, 0.0f}, {1000.0f, 0.0f}, 0xFF10FF10u);
    // Two advances in a row: the second measures from where the first left the arrow.
    arrow->SetPendingStart({250.0f, 0.0f});
    arrow->PrepareRender();
    // The arrow now stands at 250, and 450 lies past the centre at 400, so progress becomes 2.
    arrow->SetPendingStart({450.0f, 0.0f});
    arrow->PrepareRender();
    EXPECT_EQ(arrow->Progress(), 2u);
    EXPECT_FLOAT_EQ(arrow->Current().x, 450.0f);
    // Going back towards the start is no advance: laid out again from there.
    arrow->SetPendingStart({300.0f, 0.0f});
    arrow->PrepareRender();
    EXPECT_EQ(arrow->Progress(), 0u);
    EXPECT_FLOAT_EQ(arrow->Start().x, 300.0f);

    // A new end lays the arrow out between the pending points at the next draw.
    arrow->SetPendingEnd({300.0f, 800.0f});
    EXPECT_FALSE(arrow->Placed());
    device.calls.clear();
    arrow->PrepareRender();
    EXPECT_TRUE(arrow->Placed());
    EXPECT_FLOAT_EQ(arrow->End().y, 800.0f);
    EXPECT_EQ(arrow->Ribbon().Steps(), 3u); // 800 long: 680 before the head
    // The arrow now runs along +y, and that direction turned by 90 degrees to the left is -x.
    EXPECT_FLOAT_EQ(arrow->Side().x, -1.0f);
    EXPECT_FLOAT_EQ(arrow->position.y, 400.0f);
    EXPECT_FLOAT_EQ(arrow->radius, 400.0f);
    EXPECT_EQ(Draws(), RibbonDraws(0, 9));
}

TEST_F(OrderArrows, MoveArrowFillsItsRibbonsBuffersOnlyAfterItChangedAndMakesNewOnesOnlyToGrow)
{
    // One arrow goes through all the rows below, so their order matters: each row starts from the
    // state and the buffers the row before it left.
    CVI_MoveArrow* arrow = world.CreateMoveArrow({0.0f, 0.0f}, {1000.0f, 0.0f}, 0xFF10FF10u);
    const struct
    {
        const char* what;
        std::function<void()> change;
        // A fill is recorded as its vertex and index counts. 1000 long gives 13 and 33. From 250
        // to 600 there is one step, 7 and 15, which fits the buffers already made. From 250 to
        // 3000 there are thirteen steps, 31 and 87, which does not fit, so new buffers are made.
        std::vector<std::string> fills;
        uint32_t made;
        // Advancing changes vertex positions but no counts, so the fill sizes cannot tell it from
        // the first draw; this position can.
        float firstPairX; // where the filled vertices put the first drawn pair
    } draws[] = {
        {"the first draw", [] {}, {"ribbon 13 33"}, 1, 0.0f},
        {"a steady draw", [] {}, {}, 0, 0.0f},
        {"advanced along its line",
         [&] {
             arrow->SetPendingStart({250.0f, 0.0f});
         },
         {"ribbon 13 33"},
         0,
         250.0f},
        {"a steady draw after it", [] {}, {}, 0, 250.0f},
        {"a shorter layout",
         [&] {
             arrow->SetPendingEnd({600.0f, 0.0f});
         },
         {"ribbon 7 15"},
         0,
         250.0f},
        {"a longer layout",
         [&] {
             arrow->SetPendingEnd({3000.0f, 0.0f});
         },
         {"ribbon 31 87"},
         1,
         250.0f},
    };
    for (const auto& d : draws)
    {
        SCOPED_TRACE(d.what);
        d.change();
        // The fills are emptied for each row, while the device's count of buffers made keeps
        // growing and is compared as a difference.
        device.fills.clear();
        const uint32_t madeBefore = device.meshBuffersMade;
        arrow->PrepareRender();
        EXPECT_EQ(device.fills, d.fills);
        EXPECT_EQ(device.meshBuffersMade - madeBefore, d.made);
        EXPECT_EQ(Draws().size(), 2u) << "the shadow and the arrow, every time";
        // Guards the read below, which would run past the end of the vector if the filled vertices
        // were too few.
        ASSERT_GT(device.ribbonVertices.size(), 2 * arrow->Progress());
        EXPECT_FLOAT_EQ(device.ribbonVertices[2 * arrow->Progress()].x, d.firstPairX);
    }
}

TEST_F(OrderArrows, MoveArrowWithoutAFullStepIsLaidOutAgainFromItsNewStart)
{
    // 300 long: a head and no step, so no pair to move along the line.
    CVI_MoveArrow* arrow = world.CreateMoveArrow({0.0f, 0.0f}, {300.0f, 0.0f}, 0xFF10FF10u);
    ASSERT_EQ(arrow->Ribbon().Steps(), 0u);
    // From 50 the arrow is 250 long: more than its head, so it shows, but the 130 left before the
    // head is still short of a step.
    arrow->SetPendingStart({50.0f, 0.0f});
    device.calls.clear();
    arrow->PrepareRender();
    EXPECT_FLOAT_EQ(arrow->Start().x, 50.0f);
    EXPECT_EQ(arrow->Progress(), 0u);
    EXPECT_FALSE(arrow->Hidden());
    // The head's base pair stands 120 before the end, not at the new start.
    EXPECT_FLOAT_EQ(arrow->Ribbon().Vertex(0).x, 180.0f);
    EXPECT_EQ(Draws(), RibbonDraws(0, 3));
}

TEST_F(OrderArrows, MoveArrowHeadTriangleGrowsWithTheCameraAndIsTheDefaultWithoutGeometry)
{
    CameraOverhead();
    const float k = camera.ZoomScale();
    ASSERT_FLOAT_EQ(k, 0.13f);
    CVI_MoveArrow* arrow = world.CreateMoveArrow({0.0f, 0.0f}, {320.0f, 0.0f}, 0xFF10FF10u);
    // The triangle can be asked for before the arrow has been drawn, as here.
    const TVec3* head = arrow->GetHeadTriangle();
    ASSERT_NE(head, nullptr);
    const float headZ = SlopedGround(200.0f, 25.0f);
    // Both wings use the height under the +y wing, the highest of the head: 170 + 13 = 183. They
    // stand 25 + 39 = 64 to either side, while the tip uses its own ground, 132 + 13 = 145.
    const TVec3 expected[3] = {{200.0f, -25.0f - 300.0f * k, headZ + 100.0f * k},
                               {320.0f, 0.0f, SlopedGround(320.0f, 0.0f) + 100.0f * k},
                               {200.0f, 25.0f + 300.0f * k, headZ + 100.0f * k}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(head[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(head[i].y, expected[i].y, 1e-3f) << i;
        EXPECT_NEAR(head[i].z, expected[i].z, 1e-3f) << i;
    }
    CVI_MoveArrow* shortArrow = world.CreateMoveArrow({0.0f, 0.0f}, {100.0f, 0.0f}, 0xFF10FF10u);
    // An arrow too short to have a head gives three zero points, so a caller has to look at the
    // points to tell that there is no head.
    const TVec3* none = shortArrow->GetHeadTriangle();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(none[i].x == 0.0f && none[i].y == 0.0f && none[i].z == 0.0f) << i;
}

TEST_F(OrderArrows, AlphaGoesIntoEachArrowsColourAndAPulseScalesItAsDrawn)
{
    CVI_MoveArrow* move = world.CreateMoveArrow({0.0f, 0.0f}, {320.0f, 0.0f}, 0xFF10FF10u);
    CVI_RoadArrow* road = world.CreateRoadArrow(0xFFFFFFFFu);
    TRoadArrowRoute route;
    route.valid = 1;
    route.segments.push_back({{{0, 0, 0}, {200, 0, 0}, {400, 0, 0}}, 1});
    route.endIndex = 2;
    road->SetRoute(route);
    CVI_DirArrow* dir = world.CreateDirArrow(0xFF00FF00u, 1.0f);

    move->SetAlpha(0.5f);
    road->SetAlpha(0.5f);
    dir->SetAlpha(0.5f);
    // 0.5 x 255 is 127.5, cut down to 127, which is 0x7F. The colour's other three bytes stay as
    // they were.
    EXPECT_EQ(move->colour, 0x7F10FF10u);
    EXPECT_EQ(road->colour, 0x7FFFFFFFu);
    EXPECT_EQ(dir->colour, 0x7F00FF00u);
    EXPECT_EQ(move->alpha, 0.5f);

    // A period of 1 s at 0.6 s stands on the pulse's 0.2 step; each draws its colour at alpha
    // (its own alpha) x 0.2.
    const struct
    {
        CVisual* visual;
        uint32_t colour;
        uint32_t* field;
    } arrows[] = {
        {move, 0xFF10FF10u, &move->colour}, {road, 0xFFFFFFFFu, &road->colour}, {dir, 0xFF00FF00u, &dir->colour}};
    for (const auto& a : arrows)
    {
        SCOPED_TRACE(kVisualTypeNames[a.visual->typeCode]);
        *a.field = a.colour;
        a.visual->pulseOn = 1;
        a.visual->pulsePhase = 0.6f;
        a.visual->pulseFactor = 0.2f;
        a.visual->PrepareRender();
        // The device keeps the last colour of the direction arrow apart from that of the ribbons,
        // which the move and road arrows share.
        const uint32_t drawn = a.visual->typeCode == VT_DIRARROW ? device.dirArrowColour : device.ribbonColour;
        EXPECT_EQ(drawn, (a.colour & 0x00FFFFFFu) | 0x33000000u); // 0.2 x 255 = 51
        EXPECT_FLOAT_EQ(a.visual->pulseFactor, 0.2f);
    }
}

TEST_F(OrderArrows, DirArrowLengthFactorRisesFromSizeWithAFloor)
{
    const struct
    {
        float size, length;
    } cases[] = {{0.3f, -0.3f}, {0.0f, -0.3f}, {0.415f, -0.3f}, {0.55f, 0.0f}, {1.0f, 1.0f}, {2.0f, 3.2222223f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        CVI_DirArrow* arrow = world.CreateDirArrow(0xFF0000FFu, c.size);
        EXPECT_EQ(arrow->typeCode, VT_DIRARROW);
        EXPECT_NEAR(arrow->lengthFactor, c.length, 1e-6f);
        EXPECT_EQ(arrow->size, c.size);
        EXPECT_EQ(arrow->colour, 0xFF0000FFu);
    }
}

TEST_F(OrderArrows, DirArrowIsScaledAndLiftedWithTheCameraAboveTheGround)
{
    CameraOverhead();
    const float k = camera.ZoomScale();
    const struct
    {
        const char* name;
        float z;             // the arrow's own height
        bool groundHook;     // the sloped ground under it, else none (height 0)
        // The level is the higher of two: the arrow's own height plus 100 x k, here 13, and the
        // ground plus 20. At height 0 on flat ground 13 loses to 20; at 1000 the first wins with
        // 1013; on the slope the ground of 210 gives 230.
        float expectedLevel; // where the arrow is drawn
    } cases[] = {
        {"high above the ground", 1000.0f, false, 1000.0f + 100.0f * k},
        {"on flat ground", 0.0f, false, 20.0f},
        {"under the sloped ground", 0.0f, true, SlopedGround(100.0f, 50.0f) + 20.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hook is swapped before the arrow is made, so creation and drawing see the same
        // ground.
        camera.Hooks().groundHeight = c.groundHook ? SlopedGround : nullptr;
        CVI_DirArrow* arrow = world.CreateDirArrow(0xFF00FF00u, 1.0f);
        arrow->SetPosDir({100.0f, 50.0f, c.z}, {0.0f, 0.0f, 1.5707964f});
        device.calls.clear();
        arrow->PrepareRender();
        EXPECT_EQ(Draws(), (std::vector<std::string>{"dir arrow 3", "dir arrow 0"}));
        const TMatrix4& m = device.dirArrowWorld;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(m.At(row, col), arrow->world.At(row, col) * 1000.0f * k, 1e-3f) << row << col;
        EXPECT_FLOAT_EQ(m.At(3, 0), 100.0f);
        EXPECT_FLOAT_EQ(m.At(3, 1), 50.0f);
        EXPECT_NEAR(m.At(3, 2), c.expectedLevel, 1e-3f);
        EXPECT_FLOAT_EQ(device.dirArrowLength, 1.0f);
    }
}

TEST_F(OrderArrows, DirArrowShapeIsBuiltOnceAsTheWorldStartsAndNeverByAnArrow)
{
    world.Init();
    // The recorded calls are not cleared anywhere in this test, so the same count at the end also
    // covers creating, tinting and drawing the two arrows.
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "dir arrow shape"), 1);
    CVI_DirArrow* a = world.CreateDirArrow(0xFF00FF00u, 1.0f);
    CVI_DirArrow* b = world.CreateDirArrow(0xFFFF0000u, 1.0f);
    a->SetAlpha(0.25f);
    a->SetAlpha(0.75f);
    a->PrepareRender();
    // The second alpha replaces the first instead of multiplying with it: 0.75 x 255 is 191.25,
    // cut down to 191, which is 0xBF.
    EXPECT_EQ(device.dirArrowColour, 0xBF00FF00u);
    // Another arrow keeps its own colour: the alpha went to one arrow only.
    b->PrepareRender();
    EXPECT_EQ(device.dirArrowColour, 0xFFFF0000u);
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "dir arrow shape"), 1);
}

namespace
{
// The points are given in the road's stored order, whichever way it is walked; the flag alone
// tells the direction.
TRoadArrowSegment Road(std::vector<TVec3> points, bool forward)
{
    return {std::move(points), static_cast<uint8_t>(forward)};
}

// The start index counts in the first road's points and the end index in the last road's, both in
// stored order even when that road is walked backwards.
TRoadArrowRoute Route(std::vector<TRoadArrowSegment> roads, int32_t start, int32_t end)
{
    TRoadArrowRoute route;
    route.segments = std::move(roads);
    route.startIndex = start;
    route.endIndex = end;
    route.valid = 1;
    return route;
}
} // namespace

// Both routes walk (100, 0) .. (300, 0) .. (300, 300) .. (500, 300): three roads, the first and
// last walked along their points in one, against them in the other.
TEST_F(OrderArrows, RoadArrowPathWalksEachRoadItsWayAndEndsAHeadBeforeTheEnd)
{
    const TRoadArrowRoute routes[] = {
        Route({Road({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, true),
               Road({{300, 300, 0}, {300, 200, 0}, {300, 100, 0}, {300, 0, 0}}, false),
               Road({{500, 300, 0}, {400, 300, 0}, {300, 300, 0}}, false)},
              1, 0),
        Route({Road({{300, 0, 0}, {200, 0, 0}, {100, 0, 0}, {0, 0, 0}}, false),
               Road({{300, 0, 0}, {300, 100, 0}, {300, 200, 0}, {300, 300, 0}}, true),
               Road({{300, 300, 0}, {400, 300, 0}, {500, 300, 0}, {600, 300, 0}}, true)},
              2, 2),
    };
    // The point two roads share appears once. (400, 300) is missing because it lies 100 before the
    // end, inside the head's 120; the path closes with the head's base at 500 - 120 = 380 instead.
    const float expected[][2] = {{100, 0}, {200, 0}, {300, 0}, {300, 100}, {300, 200}, {300, 300}, {380, 300}};
    for (const TRoadArrowRoute& route : routes)
    {
        SCOPED_TRACE(route.startIndex);
        CVI_RoadArrow* arrow = world.CreateRoadArrow(0xFFFFFFFFu);
        EXPECT_EQ(arrow->typeCode, VT_ROADARROW);
        arrow->SetRoute(route);
        ASSERT_TRUE(arrow->Ready());
        EXPECT_FALSE(arrow->TooShort());
        // SetRoute works out the path at once but leaves the ribbon to the first PrepareRender, so
        // Ready() is true while Built() is still false.
        EXPECT_FALSE(arrow->Built());
        const std::vector<TRoadPathPoint>& path = arrow->Path();
        ASSERT_EQ(path.size(), 7u);
        EXPECT_EQ(arrow->Steps(), 6u);
        for (size_t i = 0; i < path.size(); ++i)
        {
            EXPECT_NEAR(path[i].x, expected[i][0], 1e-3f) << i;
            EXPECT_NEAR(path[i].y, expected[i][1], 1e-3f) << i;
        }
        EXPECT_FLOAT_EQ(arrow->EndPoint().x, 500.0f);
        EXPECT_FLOAT_EQ(arrow->EndPoint().y, 300.0f);
        // Sides: the neighbours' direction turned left; at the corner the diagonal's.
        EXPECT_FLOAT_EQ(path[0].sideX, 0.0f);
        EXPECT_FLOAT_EQ(path[0].sideY, 1.0f);
        // The neighbours (200, 0) and (300, 100) give the direction (1, 1), which turned left and
        // brought to length one is (-0.707, 0.707). The first and last points have a neighbour on
        // one side alone and use that.
        EXPECT_FLOAT_EQ(path[2].sideX, -std::sqrt(0.5f));
        EXPECT_FLOAT_EQ(path[2].sideY, std::sqrt(0.5f));
        EXPECT_FLOAT_EQ(path[4].sideX, -1.0f);
        EXPECT_FLOAT_EQ(path[6].sideY, 1.0f);

        device.calls.clear();
        arrow->PrepareRender();
        EXPECT_TRUE(arrow->Built());
        EXPECT_EQ(Draws(), RibbonDraws(0, 15));
        const CArrowRibbon& r = arrow->Ribbon();
        ASSERT_EQ(r.VertexCount(), 17u);
        // Pairs at the road's own heights; the five head vertices at the highest ground under
        // any of them (the right wing: 100 + 38 + 650), the tip black.
        EXPECT_EQ(r.Vertex(0).z, 0.0f);
        ExpectVertex(r.Vertex(12), {380, 300, 788}, {0, -1}, kRibbonShade);
        ExpectVertex(r.Vertex(15), {380, 325, 788}, {0, 2}, kRibbonShade);
        ExpectVertex(r.Vertex(16), {500, 300, 788}, {0, 0}, 0xFF000000u);
    }
}

TEST_F(OrderArrows, RoadArrowWithoutAUsableRouteDrawsNothing)
{
    TRoadArrowRoute flaggedInvalid = Route({Road({{0, 0, 0}, {500, 0, 0}}, true)}, 0, 1);
    flaggedInvalid.valid = 0;
    const struct
    {
        const char* name;
        TRoadArrowRoute route;
        // Tells two failures apart: false for a route that gives no path, true for one that gives
        // a path too short to draw. In both Ready() is false and nothing is drawn.
        bool hasPath;
    } cases[] = {
        {"no roads", Route({}, 0, 0), false},
        {"flagged invalid", flaggedInvalid, false},
        {"start index past the first road", Route({Road({{0, 0, 0}, {500, 0, 0}}, true)}, 2, 1), false},
        {"negative end index", Route({Road({{0, 0, 0}, {500, 0, 0}}, true)}, 0, -1), false},
        {"an empty road between",
         Route({Road({{0, 0, 0}, {500, 0, 0}}, true), Road({}, true), Road({{500, 0, 0}, {900, 0, 0}}, true)}, 0, 1),
         false},
        {"one road, equal indices", Route({Road({{0, 0, 0}, {500, 0, 0}}, true)}, 1, 1), true},
        {"every point within the head of the end",
         Route({Road({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {120, 0, 0}}, true)}, 0, 3), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVI_RoadArrow* arrow = world.CreateRoadArrow(0xFFFFFFFFu);
        arrow->SetRoute(c.route);
        EXPECT_EQ(arrow->HasPath(), c.hasPath);
        EXPECT_EQ(arrow->TooShort(), c.hasPath);
        EXPECT_FALSE(arrow->Ready());
        device.calls.clear();
        arrow->PrepareRender();
        EXPECT_EQ(Draws(), std::vector<std::string>{});
    }
}

TEST_F(OrderArrows, RoadArrowOnAShorterRouteStitchesItsNewHead)
{
    CVI_RoadArrow* arrow = world.CreateRoadArrow(0xFFFFFFFFu);
    arrow->SetRoute(Route({Road({{0, 0, 0}, {200, 0, 0}, {400, 0, 0}, {600, 0, 0}, {800, 0, 0}}, true)}, 0, 4));
    arrow->PrepareRender();
    EXPECT_EQ(arrow->Ribbon().Steps(), 4u);
    // The first route gave the points 0, 200, 400, 600 and the base at 680, four steps. This one
    // gives 0, 200 and the base at 280, two steps, so the head moves from vertices 8 to 12 down to
    // 4 to 8.
    arrow->SetRoute(Route({Road({{0, 0, 0}, {200, 0, 0}, {400, 0, 0}}, true)}, 0, 2));
    arrow->PrepareRender();
    ASSERT_EQ(arrow->Ribbon().Steps(), 2u);
    const std::vector<uint16_t>& indices = arrow->Ribbon().Indices();
    ASSERT_EQ(indices.size(), 21u);
    // The last nine indices must name the new head's vertices, and the list must be cut to 21;
    // indices kept from the longer ribbon would join the wrong vertices.
    EXPECT_EQ(std::vector<uint16_t>(indices.end() - 9, indices.end()),
              (std::vector<uint16_t>{5, 4, 8, 4, 6, 8, 5, 8, 7}));
}

TEST_F(OrderArrows, RoadArrowBoundsFitItsWaypoints)
{
    CVI_RoadArrow* arrow = world.CreateRoadArrow(0xFFFFFFFFu);
    EXPECT_EQ(arrow->gridMode, GRID_SEVERAL);
    TRoadArrowRoute route = Route({Road({{0, 0, 0}, {500, 0, 0}}, true)}, 0, 1);
    // The waypoints reach from (0, 0) to (300, 400), whose middle is (150, 200) and whose half
    // diagonal is 500 / 2 = 250. The road itself runs to (500, 0), so bounds taken from the path
    // would fail here.
    route.waypoints = {{0.0f, 0.0f}, {300.0f, 0.0f}, {300.0f, 400.0f}};
    arrow->SetRoute(route);
    EXPECT_FLOAT_EQ(arrow->radius, 250.0f);
    EXPECT_FLOAT_EQ(arrow->position.x, 150.0f);
    EXPECT_FLOAT_EQ(arrow->position.y, 200.0f);
    // No waypoints leave the bounds as they were.
    route.waypoints.clear();
    arrow->SetRoute(route);
    EXPECT_FLOAT_EQ(arrow->radius, 250.0f);
}

TEST_F(OrderArrows, RoadArrowThroughRepeatedPointsKeepsFiniteSides)
{
    CVI_RoadArrow* arrow = world.CreateRoadArrow(0xFFFFFFFFu);
    // The first point's next neighbour is the same point, so the direction between them has no
    // length, and bringing it to length one would divide by zero.
    arrow->SetRoute(Route({Road({{0, 0, 0}, {0, 0, 0}, {0, 250, 0}, {0, 250, 0}, {0, 500, 0}}, true)}, 0, 4));
    ASSERT_TRUE(arrow->Ready());
    // Along +y every side points to -x, the repeated points' too.
    for (const TRoadPathPoint& p : arrow->Path())
    {
        EXPECT_FLOAT_EQ(p.sideX, -1.0f);
        EXPECT_EQ(p.sideY, 0.0f);
    }
}

TEST_F(OrderArrows, RoadArrowLongerThanSixteenBitIndicesKeepsTheStretchBeforeItsEnd)
{
    std::vector<TVec3> points;
    for (int i = 0; i < 40000; ++i)
        points.push_back({10.0f * static_cast<float>(i), 0.0f, 0.0f});
    CVI_RoadArrow* arrow = world.CreateRoadArrow(0xFFFFFFFFu);
    arrow->SetRoute(Route({Road(points, true)}, 0, 39999));
    ASSERT_TRUE(arrow->Ready());
    // Uncut, this path would have 39987 steps. The surplus is dropped at the start of the road, so
    // the head stays at the true end.
    EXPECT_EQ(arrow->Steps(), kMaxRibbonSteps);
    EXPECT_FLOAT_EQ(arrow->Path().back().x, 399990.0f - 120.0f);
    arrow->PrepareRender();
    const std::vector<uint16_t>& indices = arrow->Ribbon().Indices();
    // The highest index has to be the tip's. An index past the 16-bit range would wrap round to a
    // small one and join the head to the ribbon's beginning.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), arrow->Ribbon().VertexCount() - 1);
}
