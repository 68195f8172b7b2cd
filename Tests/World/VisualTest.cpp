/*
 * Checks a visual's own state (expiry, fades, pulse, scale, distance factor, world matrix,
 * handles) and then its life inside a graphic world (grid filing, timed list, deletion). Time
 * comes from the global frame clock, so the timed tests set the clock first, then call the visual,
 * then move the clock and step it through PrepareRender, StepFade or CheckExpiry. The world tests
 * build a small world in SetUp and get their visuals from Make, after which SetPosition refiles
 * them in the grid. Killing or expiring a visual just marks it dead; the world's Update is what
 * deletes it.
 */
#include "Graphics/Visual/Visual.h"

#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265f;
// Positions are written in multiples of the cell size, so the expected cell numbers hold whatever
// that size is.
constexpr float kCell = TVisGrid::kCellSize;

// Sets the frame clock for a test and puts it back to zero afterwards.
class VisualClock : public ::testing::Test
{
protected:
    // The clock is a global, so a time left in it would leak into later tests that read it.
    void TearDown() override { g_frameClock = TFrameClock{}; }

    // With frameSeconds left at 0, the total time moves while a pulse phase, which advances by the
    // frame time, stands still.
    static void At(float seconds, float frameSeconds = 0.0f)
    {
        g_frameClock.totalSeconds = seconds;
        g_frameClock.frameSeconds = frameSeconds;
    }
};
using VisualFade = VisualClock;
using VisualPulse = VisualClock;

// Stands in for the real add-on factory when the world is built: it returns the base class with
// just its id set, so no terrain, forest or weather code runs.
std::unique_ptr<CGRWorldAddOn> PlainAddOn(int32_t id)
{
    auto addOn = std::make_unique<CGRWorldAddOn>();
    addOn->id = id;
    return addOn;
}

bool Holds(const std::vector<CVisual*>& list, const CVisual* visual)
{
    return std::find(list.begin(), list.end(), visual) != list.end();
}

// A graphic world over a map of 4 x 4 grid cells, with add-ons that do nothing; its visuals
// are made as the factories make them (initialised, linked, placed).
class VisualInWorld : public VisualClock
{
protected:
    // The camera is initialised before the world is built on it, and its mapRect hook supplies the
    // map's size. Four cells a side give cells 0 to 15, numbered along x first: column 1 of row 2
    // is 1 + 2 * 4 = 9.
    void SetUp() override
    {
        TCameraHooks hooks;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = {0, 0, 4 * kCell, 4 * kCell};
            return true;
        };
        ASSERT_EQ(camera.Init(cameraSetup, hooks), 0);
        world = std::make_unique<CGRWorld>(device, camera, setup, nullptr, &PlainAddOn);
        ASSERT_EQ(world->Init(), 0);
        ASSERT_NE(world->Grid(), nullptr);
        grid = world->Grid();
    }

    // The world goes first, while the device, camera and setup it was built with still exist.
    // `grid` was obtained from the world and must not be used after this.
    void TearDown() override
    {
        world.reset();
        VisualClock::TearDown();
    }

    // The visual is allocated here and never freed by the tests: the world deletes it at the first
    // Update after its death, and the returned reference dangles from then on. The type code, -1
    // in a new visual, is set before linking because the live counts are read by type.
    CVisual& Make(uint32_t mode, float radius, const TVec3& at)
    {
        auto* visual = new CVisual;
        visual->typeCode = VT_OBJ3D;
        TVisualDesc desc;
        desc.gridMode = mode;
        desc.radius = radius;
        visual->Init(desc);
        world->LinkVisual(visual);
        visual->SetPosition(at);
        return *visual;
    }

    const std::vector<CVisual*>& CellVisuals(int32_t cell) const { return grid->Cell(cell).visuals; }

    WorldTest::CRecordingWorldDevice device;
    CSetup::TCamera cameraSetup;
    CCamera camera;
    CSetup setup;
    std::unique_ptr<CGRWorld> world;
    TVisGrid* grid = nullptr;
};
} // namespace

TEST(Visual, StartsUntypedVisibleAtFullScaleInTheMainPassAndNoCell)
{
    const CVisual v;
    EXPECT_EQ(v.typeCode, -1);
    EXPECT_EQ(v.pass, PASS_MAIN_SOLID);
    EXPECT_EQ(v.visible, 1);
    EXPECT_EQ(v.gridCell, -1);
    EXPECT_EQ(v.inGrid, 0);
    EXPECT_EQ(v.scale, 1.0f);
    EXPECT_EQ(v.fade.value, 1.0f);
    EXPECT_EQ(v.pulseFactor, 1.0f);
    EXPECT_EQ(v.distance.factor, 1.0f);
    EXPECT_EQ(v.Query(), false);
    EXPECT_EQ(v.GetScreenRect(), nullptr);
    EXPECT_EQ(v.GetHeadTriangle(), nullptr);
    // Filled with ones so that a GetBounds that wrote nothing would fail the check for zeros.
    float bounds[6] = {1, 1, 1, 1, 1, 1};
    v.GetBounds(bounds);
    for (float b : bounds)
        EXPECT_EQ(b, 0.0f);
}

TEST(Visual, InitTakesTheDescriptionAndRefusesPassesAndModesThatDoNotExist)
{
    struct TCase
    {
        int32_t pass;
        uint32_t mode;
        int32_t wantPass;
        uint32_t wantMode;
    };
    // The first two rows are valid and must come through unchanged. In the last two, pass and mode
    // are out of range at the high and the low end, and each falls back on its own default: main
    // solid pass, one cell.
    const TCase cases[] = {{PASS_WEATHER, GRID_OVERFLOW, PASS_WEATHER, GRID_OVERFLOW},
                           {PASS_TERRAIN, GRID_SEVERAL, PASS_TERRAIN, GRID_SEVERAL},
                           {10, 3, PASS_MAIN_SOLID, GRID_ONE_CELL},
                           {-1, 0xFFFFFFFFu, PASS_MAIN_SOLID, GRID_ONE_CELL}};
    for (const TCase& c : cases)
    {
        CVisual v;
        TVisualDesc desc;
        desc.alphaBlended = 1;
        desc.flagB = 0;
        desc.flagC = 0;
        desc.radius = 42.0f;
        desc.pass = c.pass;
        desc.gridMode = c.mode;
        EXPECT_EQ(v.Init(desc), 0);
        EXPECT_EQ(v.alphaBlended, 1);
        EXPECT_EQ(v.flagB, 0);
        EXPECT_EQ(v.flagC, 0);
        EXPECT_EQ(v.radius, 42.0f);
        EXPECT_EQ(v.pass, c.wantPass) << c.pass;
        EXPECT_EQ(v.gridMode, c.wantMode) << c.mode;
    }
}

TEST_F(VisualClock, ATimedVisualExpiresWhenItsEndTimeHasComeATieIncluded)
{
    struct TCase
    {
        float lifetime, now;
        bool dead;
    };
    // Set at 10 s, a lifetime of 2 s ends at 12 s: alive at 11, dead at exactly 12. A lifetime of
    // 0 ends at 10, so the visual is dead without the clock moving.
    const TCase cases[] = {{2.0f, 11.0f, false}, {2.0f, 12.0f, true}, {2.0f, 30.0f, true}, {0.0f, 10.0f, true}};
    for (const TCase& c : cases)
    {
        At(10.0f);
        CVisual v;
        v.SetLifetime(c.lifetime);
        EXPECT_EQ(v.timed, 1);
        EXPECT_EQ(v.endTime, 10.0f + c.lifetime);
        At(c.now);
        v.CheckExpiry();
        EXPECT_EQ(v.dead, c.dead ? 1 : 0) << c.lifetime << " at " << c.now;
    }
    // A visual that was never given a lifetime must not expire, however late the clock.
    CVisual untimed;
    At(1e6f);
    untimed.CheckExpiry();
    EXPECT_EQ(untimed.dead, 0);
}

TEST_F(VisualFade, FadesStepFromWhereTheyStand)
{
    CVisual v;
    At(100.0f);
    v.FadeOut(2.0f);
    EXPECT_EQ(v.fade.fading, 1);
    EXPECT_EQ(v.fade.value, 1.0f);
    // 1.5 s of the 2 s have passed, so the value is 1 - 0.75 = 0.25.
    At(101.5f);
    v.PrepareRender();
    EXPECT_FLOAT_EQ(v.fade.value, 0.25f);
    EXPECT_EQ(v.visible, 1);
    // At the end time the value must be exactly 0, and the same step that ends the fade also
    // clears the visible flag.
    At(102.0f);
    v.PrepareRender();
    EXPECT_EQ(v.fade.fading, 0);
    EXPECT_EQ(v.fade.value, 0.0f);
    EXPECT_EQ(v.visible, 0);

    // A fade out from a value of 0 (a fade in that has not yet moved) hides at once.
    v.FadeIn(2.0f);
    EXPECT_EQ(v.visible, 1);
    EXPECT_EQ(v.fade.value, 0.0f);
    v.FadeOut(5.0f);
    EXPECT_EQ(v.fade.fading, 0);
    EXPECT_EQ(v.visible, 0);
    // Not fading, a fade in starts from 0 and shows the visual.
    v.FadeIn(4.0f);
    EXPECT_EQ(v.visible, 1);
    EXPECT_EQ(v.fade.fading, 1);
    EXPECT_EQ(v.fade.value, 0.0f);
    // The fade in began at 102 s, so 2 s of its 4 s have passed: 0.5. StepFade is called directly
    // here, without the rest of PrepareRender.
    At(104.0f);
    v.StepFade();
    EXPECT_FLOAT_EQ(v.fade.value, 0.5f);
}

TEST_F(VisualFade, AReversedFadeRunsForTheProportionalPartOfItsTime)
{
    struct TCase
    {
        bool firstOut;
        float stepAt;   // seconds into the first fade (of 1 s) when the reversal comes
        float expected; // the second fade's duration, for 4 s asked
    };
    // The new duration is the time asked times the distance left to travel. Row two: 0.25 s into a
    // fade out the value is 0.75, so a fade in has 0.25 to go and takes 0.25 * 4 = 1 s. Row three:
    // 0.75 s into a fade in, a fade out has 0.75 to go and takes 3 s.
    const TCase cases[] = {{true, 0.5f, 2.0f}, {true, 0.25f, 1.0f}, {false, 0.75f, 3.0f}};
    for (const TCase& c : cases)
    {
        CVisual v;
        At(10.0f);
        c.firstOut ? v.FadeOut(1.0f) : v.FadeIn(1.0f);
        At(10.0f + c.stepAt);
        const float standing = c.firstOut ? 1.0f - c.stepAt : c.stepAt;
        // No step runs between moving the clock and reversing, so the reversing call must itself
        // bring the value up to the present time before it works out what is left.
        c.firstOut ? v.FadeIn(4.0f) : v.FadeOut(4.0f);
        EXPECT_EQ(v.fade.fading, 1);
        EXPECT_FLOAT_EQ(v.fade.from, standing);
        EXPECT_FLOAT_EQ(v.fade.value, standing);
        EXPECT_FLOAT_EQ(v.fade.duration, c.expected);
        EXPECT_EQ(v.fade.startTime, 10.0f + c.stepAt);
        At(10.0f + c.stepAt + c.expected);
        v.PrepareRender();
        EXPECT_EQ(v.fade.fading, 0);
        EXPECT_EQ(v.fade.value, c.firstOut ? 1.0f : 0.0f);
        EXPECT_EQ(v.visible, c.firstOut ? 1 : 0);
    }
}

// The clock does not move between the two calls, so elapsed time over duration would be 0 / 0. The
// fade has to finish with a value of 0, not NaN.
TEST_F(VisualFade, AFadeOfNoTimeEndsAtItsFirstStep)
{
    CVisual v;
    At(3.0f);
    v.FadeOut(0.0f);
    v.PrepareRender();
    EXPECT_EQ(v.fade.fading, 0);
    EXPECT_EQ(v.fade.value, 0.0f);
    EXPECT_EQ(v.visible, 0);
}

TEST(Visual, PulseStepsThroughItsTwelveValues)
{
    struct TCase
    {
        float phase, period, factor;
    };
    // The period is cut into twelve equal steps, and the step is the whole part of phase / period
    // * 12. For 1.25 of 2 that is 7.5, step 7, factor 0.2. Phases outside the period wrap: -0.5/12
    // lands at 11.5, step 11, factor 0.9. A period of zero or less, or a NaN phase, gives the full
    // factor. The 0.001 offsets keep clear of rounding on the step borders.
    const TCase cases[] = {
        {0.0f, 1.0f, 1.0f},
        {0.26f, 1.0f, 0.9f},
        {7.0f / 12 + 0.001f, 1.0f, 0.2f},
        {7.5f / 12, 1.0f, 0.2f},
        {8.0f / 12 - 0.001f, 1.0f, 0.2f},
        {8.0f / 12 + 0.001f, 1.0f, 0.3f},
        {0.9999999f, 1.0f, 0.9f},
        {3.0f + 7.5f / 12, 1.0f, 0.2f},
        {1.25f, 2.0f, 0.2f},
        {-0.5f / 12, 1.0f, 0.9f},
        {0.5f, 0.0f, 1.0f},
        {0.5f, -1.0f, 1.0f},
        {NAN, 1.0f, 1.0f},
    };
    for (const TCase& c : cases)
        EXPECT_FLOAT_EQ(PulseFactorAt(c.phase, c.period), c.factor) << c.phase << " of " << c.period;
}

TEST_F(VisualPulse, PrepareRenderAdvancesThePhaseByTheFrameTime)
{
    CVisual v;
    v.pulseOn = 1;
    v.pulsePeriod = 1.0f;
    // 7/12 s to 8/12 s of each period shows 0.2.
    At(0.0f, 0.6f);
    v.PrepareRender();
    EXPECT_FLOAT_EQ(v.pulseFactor, 0.2f);
    // A frame as long as the period takes the phase from 0.6 to 1.6, which wraps back to 0.6.
    At(0.0f, 1.0f);
    v.PrepareRender();
    EXPECT_FLOAT_EQ(v.pulsePhase, 0.6f);
    EXPECT_FLOAT_EQ(v.pulseFactor, 0.2f);
    // Switched off, the factor is full at once.
    v.pulseOn = 0;
    v.PrepareRender();
    EXPECT_EQ(v.pulseFactor, 1.0f);
}

TEST_F(VisualPulse, ALongFrameWrapsThePhaseWithinOnePeriod)
{
    // These frames span several periods at once, so taking one period off would not be enough:
    // 37.61 has to come down to 0.61.
    const float frames[] = {2.3f, 5.0f, 37.61f, 1000.05f};
    for (float frame : frames)
    {
        CVisual v;
        v.pulseOn = 1;
        v.pulsePeriod = 1.0f;
        At(0.0f, frame);
        v.PrepareRender();
        EXPECT_GE(v.pulsePhase, 0.0f) << frame;
        EXPECT_LT(v.pulsePhase, 1.0f) << frame;
        // The tolerance is loose because floats near 1000 are about 0.00006 apart, and the wrapped
        // phase inherits that error.
        EXPECT_NEAR(v.pulsePhase, std::fmod(frame, 1.0f), 1e-3f) << frame;
        // The expected factor is taken from the stored phase, not from the frame time, so rounding
        // cannot put the two in different steps.
        EXPECT_FLOAT_EQ(v.pulseFactor, PulseFactorAt(v.pulsePhase, 1.0f)) << frame;
    }
}

TEST(Visual, ScaleIsTheBaseScaleTimesTheLastFactor)
{
    CVisual v;
    v.baseScale = 2.0f;
    // The repeated 3 shows that factors do not pile up: the scale is 6 both times, not 18. The
    // values after 0 show that it is worked out from the base scale, since a product with the old
    // scale would stay at 0.
    const float factors[] = {3.0f, 3.0f, 0.0f, -1.5f, 1.0f};
    for (float factor : factors)
    {
        v.SetScale(factor);
        EXPECT_EQ(v.scale, 2.0f * factor) << factor;
    }
}

TEST(Visual, DistanceFactorFollowsTheDepthBetweenItsDistances)
{
    struct TCase
    {
        float nearD, nearV, farD, farV, depth, factor;
    };
    // Depth 2500 lies 1500 / 2000 = 0.75 of the way from near to far, so the factor falls from 1
    // to 0.25; outside the two distances it is held. The last two rows have equal distances and so
    // no span to divide by: a depth at the distance takes the near value, one beyond it the far
    // value.
    const TCase cases[] = {
        {1000, 1.0f, 3000, 0.0f, 500, 1.0f},   {1000, 1.0f, 3000, 0.0f, 1000, 1.0f},
        {1000, 1.0f, 3000, 0.0f, 2500, 0.25f}, {1000, 1.0f, 3000, 0.0f, 3000, 0.0f},
        {1000, 1.0f, 3000, 0.0f, 9000, 0.0f},  {2000, 0.5f, 2000, 2.0f, 2000, 0.5f},
        {2000, 0.5f, 2000, 2.0f, 2001, 2.0f},
    };
    for (const TCase& c : cases)
    {
        CVisual v;
        v.SetDistanceFactor(c.nearD, c.nearV, c.farD, c.farV);
        EXPECT_EQ(v.distance.on, 1);
        // Until the first PrepareRender the near value applies, whatever the depth.
        EXPECT_EQ(v.distance.factor, c.nearV);
        // Without a graphics manager the depth is the position's own z.
        v.position = {123, 456, c.depth};
        v.PrepareRender();
        EXPECT_FLOAT_EQ(v.distance.factor, c.factor) << c.depth;
    }
}

TEST(Visual, PositionAndDirectionBuildTheWorldMatrix)
{
    CVisual v;
    v.SetPosition({1, 2, 3});
    // Row 3 of the matrix holds the translation, as row vectors need; an unturned visual keeps 1
    // on the diagonal.
    EXPECT_EQ(v.world.At(3, 0), 1.0f);
    EXPECT_EQ(v.world.At(3, 1), 2.0f);
    EXPECT_EQ(v.world.At(3, 2), 3.0f);
    EXPECT_EQ(v.world.At(0, 0), 1.0f);

    struct TCase
    {
        TVec3 direction;
        float heading, climb;
        TVec3 xAxis; // where the visual's own x axis points
    };
    // Heading is the angle of x and y, climb the angle of z above the level: {1, 0, 1} gives
    // heading 0 and climb pi/4. The directions are not of unit length, yet the resulting axis is,
    // so the length must not scale the matrix.
    const TCase cases[] = {
        {{5, 0, 0}, 0.0f, 0.0f, {1, 0, 0}},
        {{0, 2, 0}, kPi / 2, 0.0f, {0, 1, 0}},
        {{1, 0, 1}, 0.0f, kPi / 4, {0.70710678f, 0, 0.70710678f}},
        {{-1, -1, 0}, -3 * kPi / 4, 0.0f, {-0.70710678f, -0.70710678f, 0}},
    };
    for (const TCase& c : cases)
    {
        SetPosDirMatrix(v, {10, 20, 30}, c.direction);
        EXPECT_EQ(v.angles.x, 0.0f);
        EXPECT_NEAR(v.angles.z, c.heading, 1e-5f);
        EXPECT_NEAR(v.angles.y, c.climb, 1e-5f);
        const TVec3 axis = TransformNormal({1, 0, 0}, v.world);
        EXPECT_NEAR(axis.x, c.xAxis.x, 1e-5f);
        EXPECT_NEAR(axis.y, c.xAxis.y, 1e-5f);
        EXPECT_NEAR(axis.z, c.xAxis.z, 1e-5f);
        EXPECT_EQ(v.world.At(3, 2), 30.0f);
    }
}

TEST(Visual, HandlesReadNullOnceTheVisualIsDeleted)
{
    // Two handles watch the same visual, because its deletion has to clear every handle set on it
    // and not just the last.
    auto v = std::make_unique<CVisual>();
    CGPointer_Visual a, b;
    a.Set(v.get());
    b.Set(v.get());
    EXPECT_EQ(a.Get(), v.get());
    v.reset();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
}

TEST(Visual, KillingMarksDeadAndANullVisualIsNothing)
{
    // The visual is on the stack, so KillVisual may mark it but must not delete it.
    CVisual v;
    KillVisual(&v);
    EXPECT_EQ(v.dead, 1);
    KillVisual(nullptr);
}

TEST(Visual, TypeNamesStandByCode)
{
    // The table is indexed by type code, so a code added without its name in the same place would
    // shift the names after it.
    EXPECT_STREQ(kVisualTypeNames[VT_DECALS_CLUSTER], "DECALS_CLUSTER");
    EXPECT_STREQ(kVisualTypeNames[VT_OBJ3D], "OBJ3D");
    EXPECT_STREQ(kVisualTypeNames[VT_SELECTION_MARKER], "SELECTION_MARKER");
    EXPECT_STREQ(kVisualTypeNames[VT_AREA], "AREA");
}

TEST_F(VisualInWorld, InitTakesThePassesDefaultBlock)
{
    CVisual& v = Make(GRID_ONE_CELL, 10, {100, 100, 0});
    ASSERT_NE(v.drawBlock, nullptr);
    EXPECT_EQ(v.drawBlock, world->GetDrawBlock(GRWDB_DEFAULT, PASS_MAIN_SOLID));
    EXPECT_EQ(v.drawBlock->pass, PASS_MAIN_SOLID);
}

TEST_F(VisualInWorld, OneCellVisualFollowsItsPositionAndOutsideIsFiledNowhere)
{
    CVisual& v = Make(GRID_ONE_CELL, 10, {100, 100, 0});
    EXPECT_EQ(v.gridCell, 0);
    EXPECT_EQ(v.inGrid, 1);
    EXPECT_TRUE(Holds(CellVisuals(0), &v));

    // Column 1, row 2: cell 1 + 2 * 4 = 9. The visual must leave its old list as well as join the
    // new one.
    v.SetPosition({kCell + 1, 2 * kCell + 1, 0});
    EXPECT_EQ(v.gridCell, 9);
    EXPECT_FALSE(Holds(CellVisuals(0), &v));
    EXPECT_TRUE(Holds(CellVisuals(9), &v));

    // x = -10 is off the map, so the visual is in no cell list, and the loop looks through all of
    // them for a stale entry.
    v.SetPosDir({-10, 100, 0}, {0, 0, 1});
    EXPECT_EQ(v.gridCell, -1);
    for (int32_t cell = 0; cell < grid->CellCount(); ++cell)
        EXPECT_FALSE(Holds(CellVisuals(cell), &v)) << cell;
    v.SetPosition({100, 100, 0});
    // Comparing the whole list also proves that the visual came back once, not twice.
    EXPECT_EQ(CellVisuals(0), std::vector<CVisual*>{&v});
}

TEST_F(VisualInWorld, SeveralCellsVisualMovingWithinItsCellsLeavesTheListsUntouched)
{
    // The centre sits where cells 0, 1, 4 and 5 meet, so a radius of 500 reaches into all four.
    CVisual& a = Make(GRID_SEVERAL, 500, {kCell, kCell, 0});
    CVisual& b = Make(GRID_SEVERAL, 500, {kCell, kCell, 0});
    EXPECT_EQ(a.gridCells, (std::vector<uint32_t>{0, 1, 4, 5}));
    const std::vector<CVisual*> order{&a, &b};
    // Re-filing would take `a` out and append it after `b`.
    a.SetPosition({kCell + 100, kCell - 100, 0});
    for (int32_t cell : {0, 1, 4, 5})
        EXPECT_EQ(CellVisuals(cell), order) << cell;

    // In the middle of column 2 and within row 0, the visual now covers cell 2 alone and must
    // leave its four old lists, with `b` staying in them.
    a.SetPosition({2.5f * kCell, 500, 0});
    EXPECT_EQ(a.gridCells, std::vector<uint32_t>{2});
    for (int32_t cell : {0, 1, 4, 5})
        EXPECT_EQ(CellVisuals(cell), std::vector<CVisual*>{&b}) << cell;
    EXPECT_EQ(CellVisuals(2), std::vector<CVisual*>{&a});
}

TEST_F(VisualInWorld, MovingToTheOverflowLeavesTheCellsOnceAndOnlyOnce)
{
    CVisual& one = Make(GRID_ONE_CELL, 10, {100, 100, 0});
    CVisual& several = Make(GRID_SEVERAL, 500, {kCell, kCell, 0});
    for (CVisual* v : {&one, &several})
    {
        v->MoveToGridOverflow();
        // The second call finds the visual already in overflow and must not list it again.
        v->MoveToGridOverflow();
        EXPECT_EQ(v->gridMode, GRID_OVERFLOW);
        EXPECT_EQ(v->gridCell, -1);
        EXPECT_TRUE(v->gridCells.empty());
        // Overflow still counts as being in the grid, even though the visual has no cell.
        EXPECT_EQ(v->inGrid, 1);
        EXPECT_EQ(std::count(grid->Overflow().begin(), grid->Overflow().end(), v), 1);
        // Moving an overflow visual keeps it on the list once.
        v->SetPosition({3 * kCell, 3 * kCell, 0});
        EXPECT_EQ(std::count(grid->Overflow().begin(), grid->Overflow().end(), v), 1);
    }
    for (int32_t cell = 0; cell < grid->CellCount(); ++cell)
        EXPECT_TRUE(CellVisuals(cell).empty()) << cell;
}

TEST_F(VisualInWorld, ADeadVisualIsDeletedAtTheNextUpdateLeavingGridHandlesAndCount)
{
    CVisual& one = Make(GRID_ONE_CELL, 10, {100, 100, 0});
    CVisual& several = Make(GRID_SEVERAL, 500, {kCell, kCell, 0});
    // One visual of each grid mode, since each is filed differently and has to be taken out its
    // own way.
    CVisual& overflow = Make(GRID_OVERFLOW, 10, {100, 100, 0});
    EXPECT_EQ(world->LiveCount(VT_OBJ3D), 3u);
    CGPointer_Visual handles[3];
    CVisual* const visuals[3] = {&one, &several, &overflow};
    for (int i = 0; i < 3; ++i)
    {
        handles[i].Set(visuals[i]);
        KillVisual(visuals[i]);
    }
    // Killing flags the visual's pass as dirty, although nothing has left the pass yet.
    EXPECT_EQ(world->Pass(PASS_MAIN_SOLID).dirty, 1);
    // Dead but not yet deleted: the handles still read it until the world's update.
    EXPECT_EQ(handles[0].Get(), &one);
    // From here `one`, `several` and `overflow` refer to deleted objects, so the checks below go
    // through the handles, the counts and the grid.
    world->Update();
    for (const CGPointer_Visual& handle : handles)
        EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(world->LiveCount(VT_OBJ3D), 0u);
    EXPECT_TRUE(grid->Overflow().empty());
    for (int32_t cell = 0; cell < grid->CellCount(); ++cell)
        EXPECT_TRUE(CellVisuals(cell).empty()) << cell;
}

TEST_F(VisualInWorld, ATimedVisualJoinsTheWorldsListOnceAndExpiresOnTheTie)
{
    At(5.0f);
    CVisual& v = Make(GRID_ONE_CELL, 10, {100, 100, 0});
    v.SetLifetime(3.0f);
    // The later call replaces the end time, 5 + 2 = 7 instead of 8, without a second entry in the
    // timed list.
    v.SetLifetime(2.0f);
    EXPECT_EQ(std::count(world->TimedVisuals().begin(), world->TimedVisuals().end(), &v), 1);
    EXPECT_EQ(v.endTime, 7.0f);
    At(6.9f);
    world->UpdateTimedVisuals();
    EXPECT_EQ(v.dead, 0);
    At(7.0f);
    world->UpdateTimedVisuals();
    EXPECT_EQ(v.dead, 1);
    EXPECT_EQ(world->Pass(PASS_MAIN_SOLID).dirty, 1);
    // This deletes `v`, so the last checks look at the world's lists only: a pointer left in
    // either would dangle.
    world->Update();
    EXPECT_TRUE(world->TimedVisuals().empty());
    EXPECT_TRUE(world->Pass(PASS_MAIN_SOLID).members.empty());
}
