// The fortress zones: the value at a point (the first zone filed in its cell that holds it
// strictly inside), the 2.5 s timer, the zones' areas fading with the show-zones switch, and the
// saved section restoring every zone as it was added.
#include "Game/FortressList.h"

#include "../World/RecordingWorldDevice.h"
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Game/LogicGrid.h"
#include "Game/SaveStream.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "MapCamera.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Runs a CFortressList through adding zones, looking up points, ticking its timer, fading its
// areas and a trip through a save file, on a 100 km square logic grid made anew for each test. The
// lists file their zones in that grid, and a lookup goes by the cell of the point. The area test
// also needs a graphics world, made before the zones are added, and it moves the global frame
// clock and the show switch by hand. The saving tests write from a list in an inner scope and load
// into a second one.
class FortressList : public testing::Test
{
protected:
    FortressList() { grid.Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f}); }
    // A failed ASSERT leaves a test early, so the global switch is put back here and not at the
    // end of the test that sets it.
    ~FortressList() override { g_showFortressZones = 0; }

    CLogicGrid grid;
};

TEST_F(FortressList, APointTakesTheValueOfTheFirstZoneThatHoldsItStrictly)
{
    CFortressList zones(&grid);
    // Add answers the zone's index. On the line y = 20000 the first circle runs from x = 19000 to
    // 21000 and the second from 19500 to 21500, so the two overlap.
    EXPECT_EQ(zones.Add({20000.0f, 20000.0f}, 1000.0f, 0.5f), 0);
    EXPECT_EQ(zones.Add({20500.0f, 20000.0f}, 1000.0f, 0.8f), 1);
    struct TCase
    {
        TVec2 point;
        float value;
    } cases[] = {
        {{20200.0f, 20000.0f}, 0.5f}, // inside both: the first filed
        {{21400.0f, 20000.0f}, 0.8f}, // only the second
        {{21000.0f, 20000.0f}, 0.8f}, // on the first's circle: outside it
        {{21500.0f, 20000.0f}, 0.0f}, // on the second's circle
        {{60000.0f, 60000.0f}, 0.0f}, // far away
        {{-10.0f, 20000.0f}, 0.0f},   // off the grid
    };
    for (const TCase& c : cases)
        EXPECT_EQ(zones.GetValueAt(c.point), c.value) << c.point.x << "," << c.point.y;
    CFortressList unfiled(nullptr);
    unfiled.Add({20000.0f, 20000.0f}, 1000.0f, 0.5f);
    EXPECT_EQ(unfiled.GetValueAt({20000.0f, 20000.0f}), 0.0f) << "no grid, no cell";
}

TEST_F(FortressList, AMemoAnswersAgainOnlyWhileTheZonesAndThePointStayAsTheyWere)
{
    CFortressList zones(&grid);
    const TVec2 inside{20200.0f, 20000.0f};
    // One memo is carried through the calls below, and one thing changes between a call and the
    // next, so a stale answer would show as the previous value.
    TFortressMemo memo;
    EXPECT_EQ(zones.GetValueAt(inside, memo), 0.0f) << "no zone yet";
    zones.Add({20000.0f, 20000.0f}, 1000.0f, 0.5f);
    EXPECT_EQ(zones.GetValueAt(inside, memo), 0.5f) << "a zone added since";
    zones.SetZoneValue(0, 0.25f);
    EXPECT_EQ(zones.GetValueAt(inside, memo), 0.25f) << "a value changed since";
    EXPECT_EQ(zones.GetValueAt({30000.0f, 30000.0f}, memo), 0.0f) << "another point";
    EXPECT_EQ(zones.GetValueAt(inside, memo), 0.25f) << "back at the zone";
    // A memo kept from one list is not an answer of another, even one with as many changes.
    CLogicGrid otherGrid;
    otherGrid.Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
    CFortressList other(&otherGrid);
    other.Add({20000.0f, 20000.0f}, 1000.0f, 0.75f);
    // One Add and one value change, as many as the first list had, so a count of changes alone
    // would let the memo answer 0.25 here.
    other.SetZoneValue(0, 0.9f);
    EXPECT_EQ(other.GetValueAt(inside, memo), 0.9f) << "another list";
}

TEST_F(FortressList, TheTimerFiresEveryTwoAndAHalfSeconds)
{
    CFortressList zones(&grid);
    struct TCase
    {
        // The wait counts from the call that fires: the late one at 9.0 puts the next at 11.5, so
        // 10.0 stays quiet, though steps of 2.5 from zero would fire there.
        float now;
        uint8_t fired;
    } cases[] = {{0.0f, 1}, {1.0f, 0}, {2.4f, 0}, {2.5f, 1}, {2.55f, 0}, {9.0f, 1}, {10.0f, 0}};
    for (const TCase& c : cases)
    {
        zones.Update(c.now);
        EXPECT_EQ(zones.tickFlag, c.fired) << c.now;
    }
}

TEST_F(FortressList, ZoneAreasFadeWithTheSwitchAndTheSectionRestoresEveryZone)
{
    WorldTest::CRecordingWorldDevice device;
    CSetup setup;
    CCamera camera;
    TestSupport::InitMapCamera(camera, setup, 100000.0f);
    CGRWorld world(device, camera, setup);
    ASSERT_EQ(world.Init(), 0);
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    {
        CFortressList zones(&grid);
        zones.Add({30000.0f, 40000.0f}, 1500.0f, 0.7f);
        zones.Add({60000.0f, 10000.0f}, 800.0f, 0.3f);
        CVI_Area* area = zones.Zone(0).visual;
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->colour, CFortressList::kZoneColour);
        EXPECT_EQ(area->radius, 1500.0f);
        EXPECT_EQ(area->CurrentRadius(), 1500.0f) << "a full disc";
        zones.Update(0.0f);
        EXPECT_EQ(area->fade.fading, 0) << "the timer alone leaves the areas be";
        zones.FollowSwitch();
        EXPECT_EQ(area->fade.fading, 1) << "the switch is off: fading out";
        EXPECT_EQ(area->fade.to, 0.0f);
        // The fade follows the global clock, so moving it two seconds on and stepping the area
        // once by hand carries the fade past its end.
        g_frameClock.totalSeconds += 2.0f;
        area->StepFade();
        EXPECT_EQ(area->visible, 0) << "hidden once its second is over";
        g_showFortressZones = 1;
        zones.Update(1.0f);
        zones.FollowSwitch();
        EXPECT_EQ(area->fade.to, 1.0f) << "the switch is on: fading in";
        // The area shows again as soon as the fade-in starts, before any further step.
        EXPECT_EQ(area->visible, 1);
        // Later tests must not inherit the two seconds added above.
        g_frameClock = TFrameClock{};
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("Z.DAT", nullptr, 0), 0);
        zones.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    // The saved list is gone by now and nothing is filed in this grid, so the value found at the
    // end shows that Load files the zones itself.
    CLogicGrid fresh;
    fresh.Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
    CFortressList loaded(&fresh);
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("Z.DAT"), 0);
    loaded.Load(in);
    EXPECT_FALSE(in.Failed());
    ASSERT_EQ(loaded.Count(), 2u);
    EXPECT_EQ(loaded.tickFlag, 0) << "saved after an update in which the timer did not fire";
    // Update(0) fired and set the next time to 0 + 2.5; Update(1) did not fire and left it alone.
    EXPECT_EQ(loaded.nextTime, 2.5f);
    EXPECT_EQ(loaded.Zone(1).value, 0.3f);
    EXPECT_EQ(loaded.Zone(1).radius, 800.0f);
    EXPECT_NE(loaded.Zone(1).visual, nullptr);
    EXPECT_EQ(loaded.GetValueAt({30000.0f, 40500.0f}), 0.7f) << "filed in the fresh grid";
}
} // namespace

TEST_F(FortressList, AZoneThatIsNotANumberFailsTheSection)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    {
        CFortressList zones(&grid);
        zones.Add({1000.0f, 1000.0f}, 500.0f, 0.5f);
        // The sound third zone shows that loading stops at the bad one and does not skip over it.
        zones.Add({2000.0f, 1000.0f}, 500.0f, std::nanf(""));
        zones.Add({3000.0f, 1000.0f}, 500.0f, 0.2f);
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("Z.DAT", nullptr, 0), 0);
        zones.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    CFortressList loaded(&grid);
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("Z.DAT"), 0);
    loaded.Load(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(loaded.Count(), 1u) << "the list ends before the damaged zone";
}
