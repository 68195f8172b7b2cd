/*
 * Flies a real camera through CIC_Camera and checks where it ends up after keys, wheel, drags,
 * screen edges and unit following. Keys are queued on fake devices and act at the next Frame,
 * which polls the input and then updates the interface manager; pointer events go straight through
 * that manager. Ground points are read back through the same camera, so most checks ask whether a
 * point stayed under a pixel. The fixture swaps in its own global managers before the controller's
 * Init and restores them after the controller is gone.
 */
#include "Base/FrameClock.h"
#include "Base/Maths.h"
#include "EntFixture.h"
#include "FakeInputDevice.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Hud/IC_Camera.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Itf/MultiSelection.h"
#include "Graphics/Camera.h"
#include "Graphics/ViewMaths.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Pi / 180, to turn degrees into radians.
constexpr float kDegrees = 0.017453292f;
constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The screen the controller flies on: 1024 x 768, windowed unless told.
class CTestDisplay final : public ICameraDisplay
{
public:
    // The display keeps a reference, so the camera has to outlive it.
    explicit CTestDisplay(CCamera& camera) : m_camera(camera) {}
    CCamera* Camera() const override { return &m_camera; }
    TPointI ScreenSize() const override { return {kWidth, kHeight}; }
    bool FullScreen() const override { return fullScreen; }

    bool fullScreen = false;

private:
    CCamera& m_camera;
};

// Flat ground at height 0 seen through the real camera: the ground under a pixel is the camera's
// ray through it met with the plane.
class CFlatGround final : public IMapPointer
{
public:
    // Keeps a reference to the camera as well, so each query sees the view as it stands after the
    // latest move.
    explicit CFlatGround(const CCamera& camera) : m_camera(camera) {}
    TPointI Cursor() const override { return cursor; }
    bool Ground(const TPointI& pixel, TVec3& out) const override
    {
        const TMatrix4& projection = m_camera.Projection();
        const TLine3 ray =
            ScreenRay(m_camera.Position(), m_camera.Right(), m_camera.Up(), m_camera.Forward(), projection.At(0, 0),
                      projection.At(1, 1), static_cast<float>(kWidth), static_cast<float>(kHeight),
                      static_cast<float>(pixel.x), static_cast<float>(pixel.y));
        // The plane {0, 0, 1, 0} is z = 0. A ray that points above the horizon meets it behind the
        // eye, where the dot product is negative, so such a pixel has no ground.
        return IntersectLinePlane(ray, {0, 0, 1, 0}, out) && Vec3Dot(Vec3Sub(out, ray.point), ray.direction) > 0.0f;
    }
    bool RoadAt(const TPointI&, TRoadPos&) const override { return false; }

    // Starts at (512, 256), above the centre and far from the edges, so frames do not scroll by
    // accident and a zoom about the cursor differs from one about the centre.
    TPointI cursor{kWidth / 2, kHeight / 3};

private:
    const CCamera& m_camera;
};

// A camera over a 400 km map looking down at 45 degrees from 10 km, flat ground under it, an
// interface manager whose receivers the controller joins, an input manager on scripted devices
// and frames of 1/60 s; the entity stage gives units to select and follow.
class CameraCtrTest : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        // The lower limit of 1000 is the floor that the zoom limit test starts from.
        m_setup.camera.zoomRange[0] = 1000.0f;
        m_setup.camera.zoomRange[1] = 60000.0f;
        m_setup.camera.zoomLimited = 1;
        TCameraHooks hooks;
        hooks.screenSize = [] { return TPointI{kWidth, kHeight}; };
        hooks.mapRect = [](TRectF& rect)
        {
            rect = {0.0f, 0.0f, 400000.0f, 400000.0f};
            return true;
        };
        ASSERT_EQ(camera.Init(m_setup.camera, hooks), 0);
        Place();
        // The globals must name the fixture's managers before the controller's Init, which joins
        // the manager's lists; the old values are kept for TearDown.
        m_previousManager = std::exchange(g_pItfManager, &manager);
        m_previousInputMgr = std::exchange(g_pItfInputMgr, &itfInput);
        UseMapPointer(&ground);
        g_frameClock.frameSeconds = kFrameSeconds;
        ctr = std::make_unique<CIC_Camera>(&display);
        ASSERT_EQ(ctr->Init(), 0);
    }
    void TearDown() override
    {
        // The controller goes first, while the global still names the manager whose lists it has
        // to leave.
        ctr.reset();
        // The global is cleared only if it still names this fixture's selection, and before that
        // selection is destroyed, so it is not left dangling.
        if (g_pMultiSelection == selection.get())
            g_pMultiSelection = nullptr;
        selection.reset();
        UseMapPointer(nullptr);
        g_pItfInputMgr = m_previousInputMgr;
        g_pItfManager = m_previousManager;
        // The clock is a global, so the frame time set here would otherwise carry over into later
        // tests.
        g_frameClock = {};
        EntFixture::TearDown();
    }

    // Hides the base fixture's Place, which puts units on the map; tests that need a unit
    // therefore call EntFixture::Place by its full name.
    void Place(TVec3 eye = {200000, 150000, 10000}) { camera.SetFromAngles(eye, 30.0f * kDegrees, -45.0f * kDegrees); }

    static int Key(const char* name) { return CInputManager::FindKeyByName(name); }
    // A key goes down or up at the next poll.
    void Press(const char* name) { input.fakes.keyboard->Key(KeyNameRow(Key(name)).code, true, ++m_time); }
    // The name leads to a row of the key table, and that row's code is what the fake keyboard
    // reports. Each event gets a later time than the one before.
    void Release(const char* name) { input.fakes.keyboard->Key(KeyNameRow(Key(name)).code, false, ++m_time); }
    // One frame: the devices are read, then the interface manager updates its controllers.
    void Frame()
    {
        // Polling comes first so that a key pressed just before the call already counts in this
        // frame's update.
        input.input.Poll();
        manager.Update();
    }

    // A key held for one frame, then a frame with it up.
    void Tap(const char* name)
    {
        // The closing frame with the key up is what lets a second Tap of the same key count as a
        // new stroke, as the double SPACE tests need.
        Press(name);
        Frame();
        Release(name);
        Frame();
    }

    void SendPointer(int32_t type, int32_t key = 0, int32_t x = 0, int32_t y = 0, uint32_t modifiers = 0,
                     int32_t wheel = 0)
    {
        TItfEvent event;
        event.type = type;
        event.key = key;
        event.x = x;
        event.y = y;
        event.modifiers = modifiers;
        event.wheel = wheel;
        // The comparison relies on the drag types being numbered without a gap from the start to
        // the final one. They take the drag route; the rest go as plain input.
        if (type >= UIE_MOUSE_START_DRAG && type <= UIE_MOUSE_FINAL_DRAG)
            manager.SendDragToScreens(event);
        else
            manager.SendInputToScreens(event);
    }
    // The delta is in raw wheel units, so callers pass 120 for each notch unless the mouse reports
    // another granularity.
    void Wheel(int32_t delta) { SendPointer(UIE_MOUSE_WHEEL, 0, ground.cursor.x, ground.cursor.y, 0, delta); }

    TVec3 GroundUnder(TPointI pixel) const
    {
        TVec3 out;
        EXPECT_TRUE(ground.Ground(pixel, out));
        return out;
    }
    TVec3 CentreGround() const { return GroundUnder({kWidth / 2, kHeight / 2}); }

    // Selects an entity as the player's single selection.
    void Select(CEnt* entity)
    {
        // Made on first use, and kept so that a later call changes the target within the same
        // selection object.
        if (!selection)
        {
            selection = std::make_unique<CMultiSelection>(SIDE_ALLIES);
            g_pMultiSelection = selection.get();
        }
        selection->SelectEntity(entity);
    }

    // The camera is declared before the display and the ground because both hold references to it;
    // members are destroyed in reverse order.
    CCamera camera;
    CTestDisplay display{camera};
    CFlatGround ground{camera};
    CItfManager manager;
    CItfInputMgr itfInput;
    TScopedFakeInput input;
    std::unique_ptr<CIC_Camera> ctr;
    std::unique_ptr<CMultiSelection> selection;

private:
    CItfManager* m_previousManager = nullptr;
    CItfInputMgr* m_previousInputMgr = nullptr;
    uint32_t m_time = 0;
};

TEST(CameraCtrStep, GrowsWithHeightAndIsCappedInTimeAndDistance)
{
    // The rows fit sqrt(5000 + h) x h x dt x 7. A height of 80000 gives h = 625, so 75 x 625 x 0.1
    // x 7 = 32812.5; 81920 gives h = 640 and about 33645, which the cap cuts to 33000.
    struct TCase
    {
        const char* name;
        float height, frameSeconds, step;
    };
    // h = |height| / 128: 12800 gives 100, so sqrt(5100) x 100 x dt x 7.
    const TCase cases[] = {
        {"on the ground", 0.0f, 0.05f, 0.0f},
        {"12800 high, 1/20 s", 12800.0f, 0.05f, 2499.4999f},
        {"below the ground counts as above", -12800.0f, 0.05f, 2499.4999f},
        {"a frame of 0.1 s", 12800.0f, 0.1f, 4998.9999f},
        {"a longer frame counts as 0.1 s", 12800.0f, 0.5f, 4998.9999f},
        {"80000 high, just under the cap", 80000.0f, 0.1f, 32812.5f},
        {"81920 high, the step stops at 33000", 81920.0f, 0.1f, 33000.0f},
        {"far higher, still 33000", 1000000.0f, 0.1f, 33000.0f},
        {"no time, no step", 12800.0f, 0.0f, 0.0f},
    };
    // The tolerance is a ten-thousandth of the step plus 0.001, so the rows that expect 0 still
    // have some margin.
    for (const TCase& c : cases)
        EXPECT_NEAR(CIC_Camera::SpeedStep(c.height, c.frameSeconds), c.step, c.step * 1e-4f + 1e-3f) << c.name;
}

TEST(CameraCtrStep, WheelNotchesAreClampedAndAZeroGranularityCountsAsOne)
{
    // The quotient drops its fraction, so 60 / 120 is 0 notches, and it stops at 8 either way:
    // 2400 / 120 = 20 becomes 8. The negative rows matter because the granularity is unsigned:
    // dividing -360 by it without a cast would give a huge positive number.
    struct TCase
    {
        int32_t delta;
        uint32_t granularity;
        int32_t notches;
    } cases[] = {
        {120, 120, 1}, {-360, 120, -3}, {2400, 120, 8}, {-2400, 120, -8}, {60, 120, 0}, {3, 0, 3}, {-20, 0, -8},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CIC_Camera::WheelNotches(c.delta, c.granularity), c.notches) << c.delta << " / " << c.granularity;
}

TEST_F(CameraCtrTest, InitJoinsTheUpdateListAndBothReceiverLists)
{
    ASSERT_EQ(manager.UpdateList().size(), 1u);
    EXPECT_EQ(manager.UpdateList().front(), ctr.get());
    // Pointer events no click area took reach it through either list.
    const float height = camera.Position().z;
    Wheel(120);
    EXPECT_LT(camera.Position().z, height);
    // Destroying the controller has to take it off every list it joined, or the wheel event below
    // would reach a dead object.
    ctr.reset();
    EXPECT_TRUE(manager.UpdateList().empty());
    Wheel(120); // nobody listens: nothing happens, nothing breaks
}

TEST_F(CameraCtrTest, ATwentyNotchWheelZoomsAsEightAndKeepsThePointUnderTheCursor)
{
    // Each call starts from the same place, so the heights compare single wheel events and not
    // their sum.
    auto zoomedHeight = [this](int32_t delta)
    {
        Place();
        Wheel(delta);
        return camera.Position().z;
    };
    const float start = camera.Position().z;
    const float eight = zoomedHeight(8 * 120);
    EXPECT_FLOAT_EQ(zoomedHeight(20 * 120), eight);
    EXPECT_LT(eight, zoomedHeight(7 * 120));
    EXPECT_GT(zoomedHeight(-20 * 120), start);
    EXPECT_FLOAT_EQ(zoomedHeight(-20 * 120), zoomedHeight(-8 * 120));
    // amount = step x notches x 0.8 along a view 45 degrees down.
    const float step = CIC_Camera::SpeedStep(start, kFrameSeconds);
    // At 10000 high a frame of 1/60 s gives a step of about 649.5, so eight notches bring the
    // camera down by 649.5 x 8 x 0.8 x 0.707, about 2939.
    EXPECT_NEAR(start - eight, step * 8.0f * 0.8f * std::sin(45.0f * kDegrees), 1.0f);

    // Zooming in keeps the ground under the cursor where it was.
    Place();
    // A pixel far from the centre: a zoom straight along the view would let the ground slide away
    // from under it.
    ground.cursor = {200, 600};
    const TVec3 before = GroundUnder(ground.cursor);
    Wheel(3 * 120);
    EXPECT_LT(Distance2D(GroundUnder(ground.cursor), before), 1.0f);
}

TEST_F(CameraCtrTest, TheWheelStopsAtTheZoomLimitsAndAZeroGranularityDeviceStillZooms)
{
    // Exactly at the lower zoom limit the fixture set.
    Place({200000, 150000, 1000});
    ASSERT_TRUE(camera.IsAtMinZoom());
    const TVec3 low = camera.Position();
    Wheel(120);
    EXPECT_FLOAT_EQ(Distance2D(camera.Position(), low), 0.0f) << "already at the floor: the wheel in does nothing";
    Wheel(-120);
    EXPECT_GT(camera.Position().z, low.z);

    // A mouse whose wheel reports no granularity: each data unit counts as a notch.
    Place();
    Wheel(3 * 120);
    // The height to match: 360 units at a granularity of 120 are three notches.
    const float threeNotches = camera.Position().z;
    TFakeDevices fakes;
    fakes.mouseGranularity = 0;
    CInputManager zeroWheel(fakes.Factory(), fakes.Reporter());
    std::string reason;
    ASSERT_EQ(zeroWheel.CreateDevices(false, reason), 0) << reason;
    EXPECT_EQ(zeroWheel.WheelGranularity(), 1u);
    // The controller takes the granularity from the global input manager, so the one with the zero
    // wheel stands in for a single event. It is a local object and must be out of the global again
    // before the test returns.
    CInputManager* previous = std::exchange(g_pInputMgr, &zeroWheel);
    Place();
    Wheel(3);
    g_pInputMgr = previous;
    // With the granularity counted as 1, three data units are three notches, just like the 360
    // units above.
    EXPECT_FLOAT_EQ(camera.Position().z, threeNotches);
}

TEST_F(CameraCtrTest, LshiftHoldsTheArrowsBackAndLaltTurnsWithThem)
{
    struct TCase
    {
        const char* name;
        std::vector<const char*> held;
        bool moves, turns;
    };
    const TCase cases[] = {
        {"RIGHT strafes", {"RIGHT"}, true, false},
        {"DOWN moves back", {"DOWN"}, true, false},
        {"LSHIFT holds RIGHT back", {"LSHIFT", "RIGHT"}, false, false},
        {"LSHIFT holds UP back", {"LSHIFT", "UP"}, false, false},
        {"LALT turns with LEFT instead", {"LALT", "LEFT"}, false, true},
        {"LALT alone neither moves nor turns", {"LALT"}, false, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Place();
        // Both are read before any key goes down, as the state each row is compared with.
        const TVec3 position = camera.Position(), forward = camera.Forward();
        for (const char* key : c.held)
            Press(key);
        Frame();
        // The keys have to be seen going up, or the next row would start with them still held.
        for (const char* key : c.held)
            Release(key);
        Frame();
        // A strafe of one frame covers about 65 units at this height, far beyond the threshold of
        // 1.
        EXPECT_EQ(Distance2D(camera.Position(), position) > 1.0f, c.moves);
        EXPECT_EQ(Distance2D(camera.Forward(), forward) > 1e-4f, c.turns);
    }
    // A frame of RIGHT strafes a tenth of the step along the camera's right.
    Place();
    const TVec3 start = camera.Position();
    Press("RIGHT");
    Frame();
    const TVec3 moved = Vec3Sub(camera.Position(), start);
    // A tenth of 649.5 is about 65. Measuring along the camera's right also checks the sign: RIGHT
    // must not move it left.
    EXPECT_NEAR(Vec3Dot(moved, camera.Right()), 0.1f * CIC_Camera::SpeedStep(start.z, kFrameSeconds), 0.5f);
}

TEST_F(CameraCtrTest, KeysRaiseZoomAndOrbitAboutTheCentre)
{
    const float step = CIC_Camera::SpeedStep(10000.0f, kFrameSeconds);
    // Tap runs a second frame with the key up; the expected values hold one frame's move, so that
    // second frame must add nothing.
    auto holdOneFrame = [this](const char* key)
    {
        Place();
        Tap(key);
    };
    holdOneFrame("HOME");
    EXPECT_NEAR(camera.Position().z, 10000.0f + 0.1f * step, 0.01f);
    holdOneFrame("END");
    EXPECT_NEAR(camera.Position().z, 10000.0f - 0.1f * step, 0.01f);
    // Z backs out along the view by 0.15 of the step, and at 45 degrees the height takes 0.707 of
    // that: 649.5 x 0.15 x 0.707, about 69.
    holdOneFrame("Z");
    EXPECT_NEAR(camera.Position().z, 10000.0f + 0.15f * step * std::sin(45.0f * kDegrees), 0.01f);

    // A zooms in, keeping the ground at the centre; INSERT and PGUP orbit 4 degrees about it.
    Place();
    // One reference point serves all three keys because Place restores the same view before each.
    const TVec3 centre = CentreGround();
    for (const char* key : {"A", "INSERT", "PGUP"})
    {
        SCOPED_TRACE(key);
        Place();
        const float yaw = std::atan2(camera.Forward().y, camera.Forward().x);
        Tap(key);
        EXPECT_LT(Distance2D(CentreGround(), centre), 1.0f);
        // The plain difference of two atan2 angles works only while the heading stays clear of the
        // jump at 180 degrees, so the start view must not face that way.
        const float turned = std::atan2(camera.Forward().y, camera.Forward().x) - yaw;
        const float expected = std::string(key) == "INSERT" ? 4.0f : std::string(key) == "PGUP" ? -4.0f : 0.0f;
        EXPECT_NEAR(turned / kDegrees, expected, 1e-3f);
        if (std::string(key) == "A")
            EXPECT_LT(camera.Position().z, 10000.0f);
    }
}

TEST_F(CameraCtrTest, TheScreenEdgesScrollInFullScreenOnly)
{
    // The rows fix the width of the band: at the top y = 3 scrolls and y = 4 does not; on the
    // right x = 1022 scrolls and x = 1020 does not.
    struct TCase
    {
        const char* name;
        TPointI cursor;
        float alongRight, alongForward; // the direction of the move, or 0
    };
    const TCase cases[] = {
        {"right edge", {kWidth - 2, kHeight / 2}, 1, 0},   {"left edge", {1, kHeight / 2}, -1, 0},
        {"bottom edge", {kWidth / 2, kHeight - 1}, 0, -1}, {"top edge", {kWidth / 2, 3}, 0, 1},
        {"inside the band", {kWidth - 4, 4}, 0, 0},
    };
    // The windowed pass expects no move from any row, whatever direction the row names.
    for (bool fullScreen : {false, true})
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (fullScreen ? ", full screen" : ", windowed"));
            display.fullScreen = fullScreen;
            Place();
            const TVec3 start = camera.Position();
            // Scrolling up or down the screen moves the camera over the ground, so the view
            // direction is flattened before the move is measured along it.
            TVec3 ahead = camera.Forward();
            ahead.z = 0;
            ahead = Vec3NormalizedOr(ahead, {0, 1, 0}, 1e-6f);
            ground.cursor = c.cursor;
            Frame();
            const TVec3 moved = Vec3Sub(camera.Position(), start);
            const float along[2] = {Vec3Dot(moved, camera.Right()), Vec3Dot(moved, ahead)};
            const float expected[2] = {c.alongRight, c.alongForward};
            // Multiplying by the expected sign lets one check serve both ways: a move of -65 where
            // -1 is expected gives 65, which passes. The other axis must stay near 0, so an edge
            // may not drift sideways.
            for (int i = 0; i < 2; ++i)
                if (fullScreen && expected[i] != 0)
                    EXPECT_GT(along[i] * expected[i], 1.0f) << i;
                else
                    EXPECT_NEAR(along[i], 0.0f, 1e-2f) << i;
        }
}

TEST_F(CameraCtrTest, ALeftDragKeepsTheGrabbedGroundPointUnderTheCursor)
{
    const TPointI grab{300, 500};
    // Taken before the drag starts; every later stop is compared with this one point, so small
    // errors that add up from move to move would show.
    const TVec3 grabbed = GroundUnder(grab);
    const float height = camera.Position().z;
    ground.cursor = grab;
    SendPointer(UIE_MOUSE_START_DRAG, KEY_BUTTON_1, grab.x, grab.y);
    EXPECT_EQ(ctr->DragMode(), CAMDRAG_PAN);
    for (TPointI to : {TPointI{340, 480}, TPointI{420, 430}, TPointI{700, 200}, TPointI{650, 260}})
    {
        ground.cursor = to;
        // The event keeps carrying the point where the drag began; the present position comes from
        // the map pointer's cursor.
        SendPointer(UIE_MOUSE_DRAG, KEY_BUTTON_1, grab.x, grab.y);
        EXPECT_LT(Distance2D(GroundUnder(to), grabbed), 1.0f) << to.x << ", " << to.y;
    }
    // A pan slides the camera level; only its place over the ground may change.
    EXPECT_FLOAT_EQ(camera.Position().z, height);
    SendPointer(UIE_MOUSE_FINAL_DRAG, KEY_BUTTON_1, grab.x, grab.y);
    EXPECT_EQ(ctr->DragMode(), CAMDRAG_NONE);

    // A drag begun with a modifier held (CONTROL: the box selection's) does not pan.
    const TVec3 kept = camera.Position();
    SendPointer(UIE_MOUSE_START_DRAG, KEY_BUTTON_1, grab.x, grab.y, MODIFIER_CONTROL);
    // The cursor does move, so the camera stays put because of the modifier and not for lack of a
    // drag.
    ground.cursor = {100, 100};
    SendPointer(UIE_MOUSE_DRAG, KEY_BUTTON_1, grab.x, grab.y, MODIFIER_CONTROL);
    EXPECT_FLOAT_EQ(Distance2D(camera.Position(), kept), 0.0f);
}

TEST_F(CameraCtrTest, AMiddleDragOrbitsAboutTheGroundAtTheCentre)
{
    const TVec3 centre = CentreGround();
    // About 14142 here: 10000 up and 10000 across, from the 45 degree view.
    const float distance = Vec3Length(Vec3Sub(camera.Position(), centre));
    ground.cursor = {kWidth / 2, kHeight / 2};
    Frame();
    SendPointer(UIE_MOUSE_START_DRAG, KEY_BUTTON_3, ground.cursor.x, ground.cursor.y);
    ASSERT_EQ(ctr->DragMode(), CAMDRAG_ORBIT);
    const TVec3 forward = camera.Forward();
    ground.cursor.x += 40;
    SendPointer(UIE_MOUSE_DRAG, KEY_BUTTON_3, kWidth / 2, kHeight / 2);
    EXPECT_GT(Distance2D(camera.Forward(), forward), 0.1f);
    EXPECT_LT(Distance2D(CentreGround(), centre), 1.0f);
    // The same centre and the same distance with a new direction make it a turn about the ground
    // point, not a pan or a zoom.
    EXPECT_NEAR(Vec3Length(Vec3Sub(camera.Position(), centre)), distance, 1.0f);
}

TEST_F(CameraCtrTest, SpaceTwiceFollowsTheUnitUntilAMouseButtonGoesDown)
{
    CEnt* unit = EntFixture::Place("K_BATTALION", 60000.0f, 70000.0f);
    ASSERT_NE(unit, nullptr);
    Select(unit);
    auto space = [this] { Tap("SPACE"); };
    auto moveUnit = [unit](float dx)
    {
        unit->SetPosition({unit->position.x + dx, unit->position.y, 0.0f});
        return unit->position;
    };

    // The first stroke centres the unit once, and the second, while it is centred, starts the
    // follow.
    space();
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_CENTRED);
    EXPECT_LT(Distance2D(CentreGround(), unit->position), 1.0f);
    // A copy of the position from before the move, since the unit itself is about to leave it.
    const TVec3 centred = unit->position;
    moveUnit(3000.0f);
    Frame();
    EXPECT_LT(Distance2D(CentreGround(), centred), 1.0f) << "centred once: the camera stays";

    space();
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_FOLLOWING);
    // Several moves in a row show that the camera catches up each frame and not just once.
    for (int i = 0; i < 3; ++i)
    {
        const TVec3 at = moveUnit(1500.0f);
        Frame();
        EXPECT_LT(Distance2D(CentreGround(), at), 1.0f);
    }

    // The right button goes down (an event no area took): the follow ends.
    SendPointer(UIE_KEY_DOWN, KEY_BUTTON_2);
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_NONE);
    const TVec3 left = CentreGround();
    moveUnit(2000.0f);
    Frame();
    EXPECT_LT(Distance2D(CentreGround(), left), 1.0f);

    // A button that a click area took ends it as well: the devices saw it go down.
    space();
    space();
    ASSERT_EQ(ctr->FollowState(), CAMFOLLOW_FOLLOWING);
    // The press goes to the fake mouse alone, with no pointer event sent, so the controller can
    // only learn of it from the polled devices.
    input.fakes.mouse->Key(Platform::MOUSE_OFFSET_BUTTON_1, true, 9999);
    Frame();
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_NONE);
}

TEST_F(CameraCtrTest, AStandingScoutIsFollowedUntilItIsDestroyed)
{
    // A scout answers IsDestroyed with whether it can be used: the follow reads its destroyed byte.
    CEnt* scout = EntFixture::Place("K_EXPLORER", 60000.0f, 70000.0f);
    ASSERT_NE(scout, nullptr);
    Select(scout);
    Tap("SPACE");
    Tap("SPACE");
    ASSERT_EQ(ctr->FollowState(), CAMFOLLOW_FOLLOWING);
    // A frame with the scout intact comes first: a follow that trusted IsDestroyed would take the
    // usable scout for a destroyed one and end here.
    Frame();
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_FOLLOWING);
    scout->gameEntity->destroyed = 1;
    Frame();
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_NONE);
}

TEST_F(CameraCtrTest, TheFollowEndsWhenTheTargetChangesOrIsDestroyedAndNeverTakesAnAirfield)
{
    CEnt* unit = EntFixture::Place("K_BATTALION", 60000.0f, 70000.0f);
    CEnt* other = EntFixture::Place("K_BATTALION", 50000.0f, 50000.0f);
    CEnt* airfield = EntFixture::Place("K_AIRFIELD", 40000.0f, 30000.0f);
    ASSERT_TRUE(unit && other && airfield);
    auto space = [this] { Tap("SPACE"); };
    // Expects no follow to be running: from that state two strokes centre and then follow. Each
    // part below ends its follow before the next call.
    auto follow = [&](CEnt* target)
    {
        Select(target);
        space();
        space();
    };

    follow(unit);
    ASSERT_EQ(ctr->FollowState(), CAMFOLLOW_FOLLOWING);
    Select(other);
    Frame();
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_NONE) << "the selection changed";

    follow(unit);
    ASSERT_EQ(ctr->FollowState(), CAMFOLLOW_FOLLOWING);
    // A battalion's end is read from this flag, whereas the scout test above sets the destroyed
    // byte of the game entity.
    unit->dead = 1;
    Frame();
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_NONE) << "the unit was destroyed";

    follow(other);
    ASSERT_EQ(ctr->FollowState(), CAMFOLLOW_FOLLOWING);
    camera.locked = 1;
    Frame();
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_NONE) << "the camera was locked";
    // Unlocked before the airfield part, where a lock would keep the camera still and hide whether
    // the airfield was refused.
    camera.locked = 0;

    Place();
    const TVec3 kept = camera.Position();
    follow(airfield);
    EXPECT_EQ(ctr->FollowState(), CAMFOLLOW_NONE);
    // The airfield is not even centred: the first stroke must leave the camera where it was.
    EXPECT_FLOAT_EQ(Distance2D(camera.Position(), kept), 0.0f);
}

TEST_F(CameraCtrTest, ALockedCameraOrCapturedFocusIgnoresTheKeys)
{
    struct TCase
    {
        const char* name;
        bool locked, focusCaptured;
        bool pointerMoves;
    };
    const TCase cases[] = {
        {"locked", true, false, false},
        {"focus captured", false, true, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Full screen makes the corner cursor below a live scrolling position, so the edges are
        // tested along with the keys.
        display.fullScreen = true;
        Place();
        camera.locked = c.locked ? 1 : 0;
        // Set in both directions on each row, like the lock, so no row inherits the state of the
        // one before.
        itfInput.SetFocusCaptured(c.focusCaptured);
        const TVec3 position = camera.Position(), forward = camera.Forward();
        ground.cursor = {kWidth - 1, 0}; // in the scrolling corner too
        for (const char* key : {"UP", "RIGHT", "HOME", "A", "INSERT"})
            Press(key);
        Frame();
        for (const char* key : {"UP", "RIGHT", "HOME", "A", "INSERT"})
            Release(key);
        Frame();
        // The keys mix moving, raising, zooming and turning, so both the position and the view
        // direction must be unchanged.
        EXPECT_FLOAT_EQ(Vec3Length(Vec3Sub(camera.Position(), position)), 0.0f);
        EXPECT_FLOAT_EQ(Vec3Length(Vec3Sub(camera.Forward(), forward)), 0.0f);
        // The wheel is the pointer's: only the lock stops it.
        Wheel(120);
        // The locked row expects the height to stay, the focus row expects the wheel to bring the
        // camera lower.
        EXPECT_EQ(camera.Position().z < position.z, c.pointerMoves);
    }
}
} // namespace
