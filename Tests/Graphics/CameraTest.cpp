/*
 * Checks the camera, the view matrices and the debug overlay by placing a camera, moving it and
 * comparing the result with values worked out by hand. The fixture passes the camera hooks that
 * read and write the fixture's own fields, so a test can change the ground height or take the map
 * away and see the effect at the next call. Limits and modes go through the setup instead, so a
 * test that changes them runs Init again before it places the camera. The tests of the matrices,
 * the side sketch and the scale bar need no camera.
 */
#include "Graphics/Camera.h"

#include "Base/FrameClock.h"
#include "Base/RecordStream.h"
#include "Graphics/CameraOverlay.h"
#include "Graphics/ViewMaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Radians in one degree: the camera takes and gives radians, while the tables hold degrees, so -45
// becomes about -0.785.
constexpr float kDegrees = 0.017453292f;

// The angle above the horizon in radians, negative when looking down. Dividing by the horizontal
// length would fail for a vertical view; atan2 takes the zero and gives minus a quarter turn. The
// vector need not have unit length.
float Pitch(const TVec3& f)
{
    return std::atan2(f.z, std::sqrt(f.x * f.x + f.y * f.y));
}

float Distance(const TVec3& a, const TVec3& b)
{
    return Vec3Length(Vec3Sub(a, b));
}

// A float division by zero does not stop the program but leaves an infinity or a NaN behind, so
// the tests look for those in the results.
bool Finite(const TVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A camera on a 100 km map with flat ground at `ground`, counting its view hand-overs.
class CameraTest : public ::testing::Test
{
protected:
    // Runs before each test. The ranges are set here but the flags that switch the limits on are
    // left to the tests. The first pitch limit is the shallow one, 10 degrees below the horizon,
    // and the second the steep one, 80 degrees below it.
    void SetUp() override
    {
        setup.zoomRange[0] = 5000.0f;
        setup.zoomRange[1] = 50000.0f;
        setup.pitchRange[0] = -10.0f * kDegrees;
        setup.pitchRange[1] = -80.0f * kDegrees;
        Init();
    }

    // Call this again after changing the setup and before placing the camera. The hooks capture
    // the fixture and read its fields when they are called, so ground, map and hasMap take effect
    // without it.
    void Init()
    {
        TCameraHooks hooks;
        hooks.setView = [this](const TMatrix4& view)
        {
            lastView = view;
            ++views;
            return 0;
        };
        hooks.groundHeight = [this](float, float) { return ground; };
        // The return value says whether there is a map. With hasMap false the camera has no
        // rectangle to keep its ground point in, which lets a test place it near the origin.
        hooks.mapRect = [this](TRectF& rect)
        {
            rect = map;
            return hasMap;
        };
        hooks.cameraChanged = [this] { ++changes; };
        // A value other than zero, set before the camera is used, so that the check of
        // LastUpdateFrame cannot pass on a field that was merely left at zero.
        g_frameClock.frameNumber = 42;
        ASSERT_EQ(camera.Init(setup, hooks), 0);
    }

    // Straight down: forward -z, the screen's up along +y.
    void LookDown(float x, float y, float z) { camera.SetFromVectors({x, y, z}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}); }

    CSetup::TCamera setup;
    CCamera camera;
    TMatrix4 lastView;
    int views = 0;
    int changes = 0;
    float ground = 0.0f;
    TRectF map{0.0f, 0.0f, 100000.0f, 100000.0f};
    bool hasMap = true;
};

TEST_F(CameraTest, ViewRebuildHandsOnAnOrthonormalViewAndTellsTheMode)
{
    // Views handed over during Init are already counted, so only the difference matters here. The
    // change count is compared with 1 outright: Init must not report a change.
    const int before = views;
    camera.SetFromAngles({20000, 30000, 9000}, 30.0f * kDegrees, -45.0f * kDegrees);
    EXPECT_EQ(views, before + 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(camera.LastUpdateFrame(), 42u);
    EXPECT_NEAR(Pitch(camera.Forward()), -45.0f * kDegrees, 1e-5f);
    EXPECT_FLOAT_EQ(camera.Right().z, 0.0f);

    // The eye maps to the origin and the view direction to +z in camera space.
    const TVec3 eye = Vec3TransformCoord(camera.Position(), lastView);
    // The tolerance allows for float spacing: near 30000 neighbouring floats are about 0.002
    // apart, and the matrix's translation is built from coordinates of that size.
    EXPECT_NEAR(Vec3Length(eye), 0.0f, 1e-2f);
    const TVec3 ahead = Vec3TransformNormal(camera.Forward(), lastView);
    EXPECT_NEAR(ahead.z, 1.0f, 1e-5f);
    TVec3 right, up, forward, position;
    GetMatrixAxes(lastView, right, up, forward, position);
    EXPECT_NEAR(Distance(position, camera.Position()), 0.0f, 1e-2f);
    EXPECT_NEAR(Vec3Dot(right, up), 0.0f, 1e-6f);

    // The zoom scale grows with the distance to the ground along the view.
    EXPECT_NEAR(camera.ZoomScale(), 0.1f + 0.00003f * 9000.0f / std::sin(45.0f * kDegrees), 1e-4f);
}

TEST_F(CameraTest, FootprintOfAStraightDownViewIsCentredUnderTheCamera)
{
    LookDown(40000, 60000, 10000);
    ASSERT_TRUE(camera.FootprintValid());
    // The average of the four corners is the point under the camera only because a straight-down
    // view gives a symmetric footprint; a tilted one reaches further on its far side.
    float cx = 0, cy = 0;
    for (int i = 0; i < 4; ++i)
    {
        cx += camera.Footprint(i).x / 4;
        cy += camera.Footprint(i).y / 4;
    }
    EXPECT_NEAR(cx, 40000.0f, 20.0f);
    EXPECT_NEAR(cy, 60000.0f, 20.0f);
    // Top-left lies up the screen (+y) from bottom-left.
    EXPECT_GT(camera.Footprint(0).y, camera.Footprint(3).y);

    // Where the top of the screen shows the sky, its corner rays meet the ground only behind the
    // eye: the footprint is not valid. Below the ground looking up, the rays do meet it ahead.
    struct TCase
    {
        const char* name;
        TVec3 position;
        float pitchDegrees;
        bool valid;
    } cases[] = {
        {"well below the horizon", {0, 0, 9000}, -60.0f, true},
        {"the top edge above the horizon", {0, 0, 9000}, -10.0f, false},
        {"looking up", {0, 0, 9000}, 30.0f, false},
        {"under the ground, looking up", {0, 0, -9000}, 60.0f, true},
    };
    // The view is 45 degrees high, so its top edge lies 22.5 degrees above the view direction. At
    // -60 that edge is still 37.5 degrees below the horizon, but at -10 it is 12.5 above it and
    // the footprint is lost. Under the ground at +60 even the bottom edge points 37.5 degrees up
    // and meets the ground.
    for (const TCase& c : cases)
    {
        camera.SetFromAngles(c.position, 0.0f, c.pitchDegrees * kDegrees);
        EXPECT_EQ(camera.FootprintValid(), c.valid) << c.name;
    }
}

TEST_F(CameraTest, ZoomStopsAtItsLimitsAndFollowModeKeepsItsHeightFloor)
{
    struct TCase
    {
        const char* name;
        bool follow, limited;
        float startHeight, amount;
        float height, followHeight;
    };
    // A positive amount moves down. From 6000 by 3000 would give 3000, so the limit stops it at
    // 5000; without the limit it arrives. In follow mode the amount changes the follow height
    // instead: 7500 + 2000 = 9500 with the camera left at 20000, while 7500 - 500 stays at the
    // floor of 7500.
    const TCase cases[] = {
        {"limited, down past the floor", false, true, 6000, 3000, 5000, 7500},
        {"limited, up past the ceiling", false, true, 40000, -20000, 50000, 7500},
        {"limited, inside the range", false, true, 20000, 1000, 19000, 7500},
        {"unlimited", false, false, 6000, 3000, 3000, 7500},
        {"follow, below the floor", true, false, 20000, 500, 20000, 7500},
        {"follow, raising", true, false, 20000, -2000, 20000, 9500},
        {"follow, camera kept above 7500", true, false, 3000, -100, 7500, 7600},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The camera stands over the map's corner here, so without a rectangle no margin can mix
        // into the result.
        hasMap = false;
        setup.followTerrain = c.follow;
        setup.zoomLimited = c.limited;
        Init();
        LookDown(0, 0, c.startHeight);
        camera.Zoom(c.amount);
        EXPECT_FLOAT_EQ(camera.Position().z, c.height);
        EXPECT_FLOAT_EQ(camera.FollowHeight(), c.followHeight);
    }
    setup.followTerrain = 0;
    setup.zoomLimited = 1;
    Init();
    LookDown(0, 0, 6000);
    camera.Zoom(3000);
    // The minimum zoom is the lowest height: 6000 - 3000 has been stopped at 5000.
    EXPECT_TRUE(camera.IsAtMinZoom());
    EXPECT_FALSE(camera.IsAtMaxZoom());
}

TEST_F(CameraTest, OrbitStopsExactlyAtThePitchLimitsAndKeepsTheDistanceToThePivot)
{
    struct TCase
    {
        const char* name;
        bool limited;
        float pitchDegrees; // the turn asked for; positive tilts the view down
        float expectedDegrees;
    };
    // Each turn starts from -45 degrees, and the turn is subtracted: -45 - 50 = -95 stops at -80,
    // -45 + 50 = 5 stops at -10, and -45 - 20 = -65 passes unchanged. Without limits -45 - 40 =
    // -85 goes beyond the second one.
    const TCase cases[] = {
        {"up to the first limit", true, -50.0f, -10.0f},
        {"down to the second limit", true, 50.0f, -80.0f},
        {"within the limits", true, 20.0f, -65.0f},
        {"unlimited", false, 40.0f, -85.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        setup.pitchLimited = c.limited;
        Init();
        camera.SetFromAngles({50000, 40000, 10000}, 90.0f * kDegrees, -45.0f * kDegrees);
        // The pivot lies on the view line: from 10000 up, a view 45 degrees down meets the ground
        // 10000 further along +y.
        const TVec3 pivot{50000, 50000, 0};
        const float distance = Distance(camera.Position(), pivot);
        camera.Orbit(c.pitchDegrees * kDegrees, 0.3f, pivot);
        EXPECT_NEAR(Pitch(camera.Forward()), c.expectedDegrees * kDegrees, 1e-4f);
        EXPECT_NEAR(Distance(camera.Position(), pivot), distance, 1.0f);
        EXPECT_FLOAT_EQ(camera.LookAt().y, pivot.y);
    }
}

TEST_F(CameraTest, LookAtDropsAHighCameraToThreeAndAHalfKilometresAboveTheGround)
{
    const std::pair<float, float> cases[] = {{20000.0f, 1000.0f + 3500.0f}, {8000.0f, 9000.0f}};
    // Not at zero, so that a height measured from sea level instead of from the ground would give
    // a wrong answer: 20000 above the ground must become 1000 + 3500 = 4500, not 3500.
    ground = 1000.0f;
    for (auto [above, height] : cases)
    {
        SCOPED_TRACE(above);
        camera.SetFromAngles({50000, 30000, ground + above}, 90.0f * kDegrees, -60.0f * kDegrees);
        const TVec3 target{52000, 51000, 1000};
        camera.LookAtPoint(target.x, target.y, target.z);
        EXPECT_FLOAT_EQ(camera.Position().z, height);
        // The target lies on the view line.
        const float t = (camera.Position().z - target.z) / -camera.Forward().z;
        // The factor t is how far to go along the view direction to come down to the target's
        // height. The direction's z is negative, hence the minus sign that makes t positive.
        EXPECT_NEAR(camera.Position().x + camera.Forward().x * t, target.x, 0.5f);
        EXPECT_NEAR(camera.Position().y + camera.Forward().y * t, target.y, 0.5f);
    }
}

TEST_F(CameraTest, GroundPointIsKeptThreeKilometresInsideTheMap)
{
    struct TCase
    {
        const char* name;
        float groundX, groundY; // where the view meets the ground before the clamp
        float shiftX, shiftY;
    };
    // The margin allows 3000 to 97000 on both axes, the bounds included. So 1000 moves by 2000,
    // 104000 by -7000 and 2999 by just 1, while 97000 stays. In the corner both axes are corrected
    // independently.
    const TCase cases[] = {
        {"1000 inside the west edge", 1000, 50000, 2000, 0},
        {"beyond the east edge", 104000, 50000, -7000, 0},
        {"near the north edge", 50000, 2999, 0, 1},
        {"at the south margin", 50000, 97000, 0, 0},
        {"a corner", -500, 100500, 3500, -3500},
        {"well inside", 30000, 30000, 0, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A tilted view: the ground point lies 10000 ahead (+y) of the camera.
        camera.SetFromVectors({0, 0, 10000}, {0, 0.707107f, -0.707107f}, {1, 0, 0}, {0, 0.707107f, 0.707107f});
        // The ground point is limited, not the camera: for the north case the camera itself ends
        // at y = -7000, outside the map, and that is allowed.
        camera.SetPositionXY(c.groundX, c.groundY - 10000.0f);
        EXPECT_NEAR(camera.Position().x, c.groundX + c.shiftX, 0.05f);
        EXPECT_NEAR(camera.Position().y, c.groundY - 10000.0f + c.shiftY, 0.05f);
        EXPECT_FLOAT_EQ(camera.Position().z, 10000.0f);
    }
    hasMap = false;
    camera.SetPositionXY(-50000, -50000);
    EXPECT_FLOAT_EQ(camera.Position().x, -50000.0f);
}

TEST_F(CameraTest, AViewAlongTheGroundNeverDividesByZero)
{
    setup.zoomLimited = 1;
    setup.positionLimited = 1;
    Init();
    // The limits that need planes can act only once these are built, so this comes after Init and
    // before the first move.
    camera.BuildWorldEdgePlanes();
    // The direction has no vertical part, so the distance to the ground along the view, height
    // divided by the direction's z, would be a division by zero.
    camera.SetFromVectors({50000, 50000, 8000}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(std::isfinite(camera.ZoomScale()));
    camera.MoveForward(1000);
    camera.Zoom(500);
    camera.LookAtPoint(60000, 60000, 0);
    camera.Orbit(0.1f, 0.1f, {60000, 60000, 0});
    // The look-at and the orbit may have tilted the view, so it is levelled again before the next
    // call is tried.
    camera.SetFromVectors(camera.Position(), {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    camera.SetPositionXY(10, 10);
    // Below the floor with a view that dips by a hair: the zoom limit must not divide by it.
    camera.SetFromVectors({50000, 50000, 3000}, {0, 1, -2e-38f}, {1, 0, 0}, {0, 0, 1});
    // The z of this direction is not zero, so a plain test against zero would let it through. Yet
    // climbing the missing 2000 along it means 2000 / 2e-38 = 1e41, beyond the largest float of
    // about 3.4e38.
    camera.Zoom(500);
    EXPECT_TRUE(Finite(camera.Position()));
    EXPECT_TRUE(Finite(camera.Forward()));
    EXPECT_TRUE(std::isfinite(camera.ZoomScale()));

    // Straight down, moving forward goes up the screen.
    hasMap = false;
    LookDown(0, 0, 9000);
    // A vertical direction has no horizontal part to move along or to normalise. The camera must
    // take the screen's up instead, which LookDown sets to +y.
    camera.MoveForward(100);
    EXPECT_NEAR(camera.Position().y, 100.0f, 1e-3f);
    EXPECT_TRUE(Finite(camera.Right()));
}

TEST_F(CameraTest, FrustumTestsAllowTheirSlackAndAnswerInPlaneOrder)
{
    // At the origin looking along -y: 45 degrees of view, a 4:3 screen, near 200, far 2000000.
    hasMap = false;
    camera.SetFromVectors({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    // About 5523. The points below are offset along x, but the side plane slants, so their
    // distance from it is about 0.875 of the offset: 300 gives 263, within the slack, and 500
    // gives 438, beyond it.
    const float halfWidth = 10000.0f * std::tan(22.5f * kDegrees) / 0.75f; // at 10000 ahead
    const std::pair<TVec3, int> points[] = {
        {{0, -10000, 0}, FRUSTUM_INSIDE},
        {{0, 0, 0}, FRUSTUM_INSIDE},    // 200 before the near plane: within the slack
        {{0, 500, 0}, FRUSTUM_OUTSIDE}, // 700 before it
        {{halfWidth + 300, -10000, 0}, FRUSTUM_INSIDE},
        {{-halfWidth - 500, -10000, 0}, FRUSTUM_OUTSIDE},
        {{0, -1990000, 0}, FRUSTUM_INSIDE}, // the far plane is only as exact as floats allow
        {{0, -2010000, 0}, FRUSTUM_OUTSIDE},
    };
    for (const auto& [p, expected] : points)
        EXPECT_EQ(camera.PointInFrustum(p), expected) << p.x << ", " << p.y;

    // The second argument is the radius squared. Taken as a plain radius, the 10000 in the next
    // check would reach from 5000 behind the camera into the view and turn outside into crossing.
    EXPECT_EQ(camera.SphereInFrustum({0, -10000, 0}, 100.0f * 100.0f), FRUSTUM_INSIDE);
    EXPECT_EQ(camera.SphereInFrustum({0, 5000, 0}, 100.0f * 100.0f), FRUSTUM_OUTSIDE);
    EXPECT_EQ(camera.SphereInFrustum({halfWidth, -10000, 0}, 1000.0f * 1000.0f), FRUSTUM_CROSSING);
    // A sphere on the up plane far behind the camera crosses that plane first: crossing, though
    // it lies wholly beyond the back plane.
    const TPlane up = camera.FrustumPlane(FRUSTUM_UP);
    // Solves the plane's equation for z at x = 0 and y = 20000, so the centre lies on the plane
    // itself and a sphere of any size round it touches both sides.
    const TVec3 behind{0, 20000, -(up.b * 20000 + up.d) / up.c};
    EXPECT_EQ(camera.PointInFrustum(behind), FRUSTUM_OUTSIDE);
    EXPECT_EQ(camera.SphereInFrustum(behind, 50.0f * 50.0f), FRUSTUM_CROSSING);

    // The arguments are a corner and a size, not two corners: this box runs from -10100 to -9900
    // in y.
    EXPECT_EQ(camera.BoxInFrustum({-100, -10100, -100}, {200, 200, 200}), FRUSTUM_INSIDE);
    EXPECT_EQ(camera.BoxInFrustum({-100, 1000, -100}, {200, 200, 200}), FRUSTUM_OUTSIDE);
    // Runs from 1000 inside the side plane to 2000 outside it, well past the slack, so it has
    // corners on both sides.
    EXPECT_EQ(camera.BoxInFrustum({halfWidth - 1000, -10100, -100}, {3000, 200, 200}), FRUSTUM_CROSSING);
}

TEST_F(CameraTest, BoxTestAnswersAsEveryCornerWould)
{
    // The rule of the eight corners: outside when all lie behind one plane, inside when all lie
    // in front of every plane, else crossing.
    const auto eightCorners = [this](const TVec3& corner, const TVec3& size)
    {
        bool anyOutside = false;
        for (int i = 0; i < 6; ++i)
        {
            // The bits of k choose the corner: k = 5 adds the size in x and z but not in y. A
            // corner exactly on the plane, at distance 0, counts as behind.
            int behind = 0;
            for (int k = 0; k < 8; ++k)
                behind += PlaneDistance(camera.FrustumPlane(i),
                                        {corner.x + ((k & 1) ? size.x : 0.0f), corner.y + ((k & 2) ? size.y : 0.0f),
                                         corner.z + ((k & 4) ? size.z : 0.0f)}) <= 0.0f;
            // One plane with all corners behind it settles the answer, but crossing must wait for
            // the end: a later plane may still put the whole box outside.
            if (behind == 8)
                return static_cast<int>(FRUSTUM_OUTSIDE);
            anyOutside = anyOutside || behind > 0;
        }
        return static_cast<int>(anyOutside ? FRUSTUM_CROSSING : FRUSTUM_INSIDE);
    };
    uint32_t s = 12345;
    const auto next = [&s](float range)
    {
        // Unsigned arithmetic wraps round by definition, so the fixed seed gives the same sequence
        // on each run and a failing box can be found again by its index.
        s = s * 214013u + 2531011u;
        // Takes 15 bits and spreads them evenly round zero: 0 gives minus half the range and 32767
        // plus half of it.
        return (static_cast<float>((s >> 16) & 0x7FFF) / 32767.0f - 0.5f) * range;
    };
    // Counts the answers by their value, so the three frustum constants must be 0, 1 and 2. The
    // counts show at the end that the comparison was not made on one kind of box alone.
    int answers[3] = {};
    for (int view = 0; view < 4; ++view)
    {
        // Heights from 3000 to 23000 and pitches from -0.2 to -1.4 radians, so the view points
        // down but not vertically.
        camera.SetFromAngles({next(50000), next(50000), 3000 + std::fabs(next(40000))}, next(6.0f),
                             -0.2f - std::fabs(next(2.4f)));
        for (int i = 0; i < 2000; ++i)
        {
            const TVec3 corner{next(200000), next(200000), next(20000)};
            const TVec3 size{next(40000), next(40000), next(20000)}; // negative sizes too
            const int expected = eightCorners(corner, size);
            // Stops at the first difference; otherwise one wrong rule could print up to 8000
            // failures.
            ASSERT_EQ(camera.BoxInFrustum(corner, size), expected) << view << " " << i;
            ++answers[expected];
        }
    }
    // The boxes met all three answers.
    for (int count : answers)
        EXPECT_GT(count, 0);
}

TEST_F(CameraTest, FloorClipsAMoveTowardsTheLookAtPointAndFlagsIt)
{
    setup.positionLimited = 1;
    Init();
    // The floor takes its height from the zoom range in the setup, so the planes are built after
    // Init.
    camera.BuildWorldEdgePlanes();
    // The floor is at the lowest zoom height, 5000; the world's sides lean outward.
    EXPECT_FLOAT_EQ(PlaneDistance(camera.EdgePlane(EDGE_BOTTOM), {0, 0, 5000}), 0.0f);
    // The west plane passes 75 outside the map's edge at a height of 100, which is the outward
    // lean.
    EXPECT_NEAR(PlaneDistance(camera.EdgePlane(EDGE_WEST), {-75, 500, 100}), 0.0f, 1e-3f);
    EXPECT_GT(PlaneDistance(camera.EdgePlane(EDGE_SOUTH), {500, 99000, 0}), 0.0f);

    camera.SetFromAngles({50000, 30000, 4000}, 90.0f * kDegrees, -45.0f * kDegrees);
    camera.UpdateClipFlags();
    // At 4000 up and 45 degrees down, the camera would stand at y = 36000 to see the target. The
    // floor moves it back along that line to a height of 5000, at y = 35000, and then one unit up
    // to 5001. The requested position keeps the 4000 from before the clip.
    camera.LookAtPoint(50000, 40000, 0);
    EXPECT_EQ(camera.ClipFlag(EDGE_BOTTOM), 1);
    EXPECT_EQ(camera.ClipFlag(EDGE_TOP), 0);
    EXPECT_NEAR(camera.Position().z, 5001.0f, 0.01f);
    EXPECT_NEAR(camera.Position().y, 40000.0f - 5000.0f, 0.5f); // on the line, then one unit up
    EXPECT_FLOAT_EQ(camera.RequestedPosition().z, 4000.0f);

    // This call starts a new frame: it clears the flags and reports the move made since the call
    // before. The second one finds no move in between, so Moved turns false.
    camera.UpdateClipFlags();
    EXPECT_TRUE(camera.Moved());
    EXPECT_EQ(camera.ClipFlag(EDGE_BOTTOM), 0);
    camera.UpdateClipFlags();
    EXPECT_FALSE(camera.Moved());
}

// A camera loaded and saved again writes the bytes it was loaded from: the loaded axes are used as
// they were saved, not squared again (which moves their last bits at some angles).
TEST_F(CameraTest, ALoadedCameraSavesTheSameBytes)
{
    const float angles[][2] = {{0.7f, -0.6f}, {-1.5707964f, -1.0471976f}, {-1.5707964f, -1.1344640f}};
    for (const auto& [yaw, pitch] : angles)
    {
        camera.SetFromAngles({95300.0f, 220700.0f, 9800.0f}, yaw, pitch);
        CByteBuffer first;
        CBufferRecordStream writer(first, false);
        camera.Save(writer);

        CCamera restored;
        // Given no hooks at all, so neither Init nor Load may depend on one being set.
        ASSERT_EQ(restored.Init(setup, {}), 0);
        CBufferRecordStream reader(first, true);
        ASSERT_EQ(restored.Load(reader), 0);
        CByteBuffer again;
        CBufferRecordStream rewriter(again, false);
        restored.Save(rewriter);
        // The sizes must agree before the bytes are compared, since the comparison reads the first
        // buffer's size from both.
        ASSERT_EQ(again.Size(), first.Size());
        EXPECT_EQ(std::memcmp(again.Data(), first.Data(), first.Size()), 0) << "yaw " << yaw << " pitch " << pitch;
    }
}

TEST_F(CameraTest, SaveAndLoadRestoreTheAxesAndRefuseADamagedRecord)
{
    camera.SetFromAngles({12345.5f, 67890.25f, 15000}, 0.7f, -0.6f);
    CByteBuffer bytes;
    bytes.WriteU32(0xABCD); // whatever came before in the saved game
    CBufferRecordStream writer(bytes, false);
    camera.Save(writer);
    // The record is an opening marker of 4 bytes, four vectors of 12 bytes and a closing marker of
    // 4. The closing marker starts 52 bytes into the record, so behind the 4 bytes written earlier
    // it stands at 56 and holds that number.
    ASSERT_EQ(bytes.Size(), 4 + 56);
    bytes.SetReadPosition(4);
    EXPECT_EQ(bytes.ReadU32(), 4u); // the opening marker holds the record's position
    bytes.SetReadPosition(56);
    EXPECT_EQ(bytes.ReadU32(), 56u);

    CCamera restored;
    TCameraHooks hooks;
    hooks.mapRect = [this](TRectF& rect)
    {
        rect = map;
        return true;
    };
    ASSERT_EQ(restored.Init(setup, hooks), 0);
    bytes.SetReadPosition(4);
    CBufferRecordStream reader(bytes, true);
    ASSERT_EQ(restored.Load(reader), 0);
    const TVec3* pairs[][2] = {{&camera.Position(), &restored.Position()},
                               {&camera.Forward(), &restored.Forward()},
                               {&camera.Right(), &restored.Right()},
                               {&camera.Up(), &restored.Up()}};
    for (auto& pair : pairs)
    {
        EXPECT_FLOAT_EQ(pair[0]->x, pair[1]->x);
        EXPECT_FLOAT_EQ(pair[0]->y, pair[1]->y);
        EXPECT_FLOAT_EQ(pair[0]->z, pair[1]->z);
    }
    // Nothing here called BuildWorldEdgePlanes on the restored camera, so the planes must have
    // come with Init or Load, from the map hook.
    EXPECT_NEAR(PlaneDistance(restored.EdgePlane(EDGE_EAST), {100000, 0, 0}), 0.0f, 1e-2f);

    // Short, non-finite and non-unit records leave the camera as it was.
    struct TDamage
    {
        const char* name;
        int offset; // of the float to spoil, from the record's start; -1 cuts the record
        float value;
    };
    // From the record's start, the position is at 4, forward at 16, right at 28 and up at 40, so
    // 44 is the y of up. Offset 0 is the opening marker and serves here as a sign to clear the
    // whole forward vector.
    const TDamage damages[] = {
        {"cut short", -1, 0.0f},
        {"position not a number", 4, std::nanf("")},
        {"forward infinite", 16, INFINITY},
        {"up not a unit vector", 44, 7.0f},
        {"forward of no length", 0, 0.0f},
    };
    for (const TDamage& d : damages)
    {
        SCOPED_TRACE(d.name);
        CByteBuffer saved;
        CBufferRecordStream w(saved, false);
        camera.Save(w);
        // Forty bytes end just before the up vector, so a loader that stores each vector as it
        // reads it would already have overwritten the camera.
        std::vector<uint8_t> record(saved.Data(), saved.Data() + (d.offset < 0 ? 40 : 56));
        if (d.offset > 0)
        {
            uint32_t bits;
            std::memcpy(&bits, &d.value, 4);
            // Writes the lowest byte first whatever the machine's own order, as the record stores
            // its floats.
            for (int i = 0; i < 4; ++i)
                record[static_cast<size_t>(d.offset + i)] = static_cast<uint8_t>(bits >> (8 * i));
        }
        else if (d.offset == 0)
            std::fill(record.begin() + 16, record.begin() + 28, uint8_t{0});
        CByteBuffer damaged = CByteBuffer::View(record.data(), static_cast<int32_t>(record.size()));
        CBufferRecordStream r(damaged, true);
        // A copy, not a reference: Position gives the camera's own vector, which would otherwise
        // be compared with itself after Load.
        const TVec3 before = restored.Position();
        EXPECT_EQ(restored.Load(r), 1);
        EXPECT_FLOAT_EQ(restored.Position().x, before.x);
    }
}
// The view matrix of a camera and the axes read back from it, for cameras anywhere.
TEST(ViewMaths, MatrixAxesReadBackTheLookAtMatrix)
{
    struct TCase
    {
        const char* name;
        TVec3 eye;
        float yaw, pitch;
    } cases[] = {
        {"at the origin", {0, 0, 0}, 0.0f, 0.0f},
        {"high, looking down", {50000, 95000, 15000}, -1.5707964f, -0.7f},
        {"below the ground, looking up", {-300, 20, -40}, 2.5f, 0.4f},
        {"straight down", {10, 20, 30}, 0.3f, -1.5707964f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Right-handed axes from the angles, right horizontal.
        const TVec3 forward{std::cos(c.pitch) * std::cos(c.yaw), std::cos(c.pitch) * std::sin(c.yaw),
                            std::sin(c.pitch)};
        // Derived from the yaw alone. Taking it from the forward vector would fail for the
        // straight-down case, where that vector has practically no horizontal part.
        const TVec3 right{std::sin(c.yaw), -std::cos(c.yaw), 0};
        const TVec3 up = Vec3Cross(forward, right);
        const TMatrix4 view = BuildLookAtMatrix(c.eye, right, up, forward);
        TVec3 r, u, f, e;
        GetMatrixAxes(view, r, u, f, e);
        for (const auto& [got, want] : {std::pair{r, right}, {u, up}, {f, forward}})
            EXPECT_LT(Distance(got, want), 1e-6f);
        // The error grows with the size of the coordinates, so the tolerance does too: an eye
        // about 108400 from the origin is allowed about 0.87, one at the origin 0.000008.
        EXPECT_LT(Distance(e, c.eye), 1e-6f * std::max(1.0f, Vec3Length(c.eye)) * 8);
        // The eye goes to the origin, a point ahead onto +z, one to the right onto +x.
        EXPECT_LT(Vec3Length(Vec3TransformCoord(c.eye, view)), 0.02f);
        const TVec3 ahead = Vec3TransformCoord(Vec3AddScaled(c.eye, forward, 100), view);
        EXPECT_NEAR(ahead.z, 100.0f, 0.02f);
        EXPECT_NEAR(Vec3TransformCoord(Vec3AddScaled(c.eye, right, 50), view).x, 50.0f, 0.02f);
        // Its rotation's transposed inverse undoes it.
        const TMatrix4 inverse = TransposeRotation(view);
        const TVec3 back = Vec3TransformCoord(Vec3TransformCoord({7, 8, 9}, view), inverse);
        EXPECT_LT(Distance(back, {7, 8, 9}), 0.05f);
    }
}

TEST(ViewMaths, PerspectiveMapsTheNearAndFarPlanesToZeroAndOne)
{
    struct TCase
    {
        float fov, widthFactor, nearPlane, farPlane;
        float m11, m22;
    } cases[] = {
        {1.5707964f, 0.75f, 200.0f, 2000000.0f, 0.75f, 1.0f},
        {0.785398f, 0.5625f, 1.0f, 100.0f, 0.5625f * 2.4142137f, 2.4142137f},
    };
    // The second diagonal entry is 1 / tan(fov / 2), and the first is that times the width factor,
    // the screen's height over its width. A quarter turn gives 1 and 0.75; an eighth gives 2.414
    // and, with 0.5625, about 1.358.
    for (const TCase& c : cases)
    {
        const TMatrix4 p = BuildPerspectiveMatrix(c.fov, c.widthFactor, c.nearPlane, c.farPlane);
        EXPECT_NEAR(p.At(0, 0), c.m11, 1e-5f);
        EXPECT_NEAR(p.At(1, 1), c.m22, 1e-5f);
        EXPECT_EQ(p.At(2, 3), 1.0f);
        EXPECT_EQ(p.At(3, 3), 0.0f);
        for (const auto& [depth, expected] : {std::pair{c.nearPlane, 0.0f}, {c.farPlane, 1.0f}})
        {
            // A camera-space point at the depth: z / w after the projection.
            const float z = depth * p.At(2, 2) + p.At(3, 2), w = depth * p.At(2, 3);
            // The projection puts the depth itself into w, so dividing by it is what brings the
            // near plane to 0 and the far plane to 1.
            EXPECT_NEAR(z / w, expected, 1e-5f) << depth;
        }
    }
}

// The overlay's keys through the camera's hooks.
TEST_F(CameraTest, OverlayKeysToggleOnlyWithoutModifiersOrTextEntry)
{
    std::string pressed;
    uint32_t modifiers = 0;
    bool textEntry = false;
    int placements = 0;
    // A reference to the camera's own hooks, so they can be replaced after Init. They capture the
    // local variables by reference, and each case only has to assign those.
    TCameraHooks& hooks = camera.Hooks();
    hooks.keyPressed = [&pressed](char letter) { return pressed.find(letter) != std::string::npos; };
    hooks.modifierMask = [&modifiers] { return modifiers; };
    hooks.debugTextEntry = [&textEntry] { return textEntry; };
    hooks.placeAtStart = [&placements] { ++placements; };

    struct TCase
    {
        const char* name;
        const char* keys;
        uint32_t modifiers;
        bool textEntry;
        uint8_t xy, zoom, frustum, locked;
        int placements;
    } cases[] = {
        {"nothing pressed", "", 0, false, 0, 0, 0, 0, 0},
        {"L", "L", 0, false, 1, 0, 0, 0, 0},
        {"L again", "L", 0, false, 0, 0, 0, 0, 0},
        {"K, F and O", "KFO", 0, false, 0, 1, 1, 1, 0},
        {"shift held", "LKFOR", 1, false, 0, 1, 1, 1, 0},
        {"control held", "LKFOR", 2, false, 0, 1, 1, 1, 0},
        {"text entry open", "LKFOR", 0, true, 0, 1, 1, 1, 0},
        {"R", "R", 0, false, 0, 1, 1, 1, 1},
        {"all five", "LKFOR", 0, false, 1, 0, 0, 0, 2},
        {"other letters", "THX", 0, false, 1, 0, 0, 0, 2},
    };
    // The cases share one camera and build on each other, so their order matters: K, F and O stay
    // on through the blocked cases until all five keys turn them off. The placements are a running
    // total, 1 after the first R and 2 after the second.
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        pressed = c.keys;
        modifiers = c.modifiers;
        textEntry = c.textEntry;
        camera.ReadDebugKeys();
        EXPECT_EQ(camera.xyLimited, c.xy);
        EXPECT_EQ(camera.zoomLimited, c.zoom);
        EXPECT_EQ(camera.frustumInfo, c.frustum);
        EXPECT_EQ(camera.locked, c.locked);
        EXPECT_EQ(placements, c.placements);
    }
    // Without a keyboard nothing is read; without a start R does nothing.
    hooks.keyPressed = {};
    camera.ReadDebugKeys();
    EXPECT_EQ(camera.xyLimited, 1);
    // The last case left no modifier held and no text entry open, so the keys are read: L turns
    // the limit from 1 to 0 although R has nothing to call.
    hooks.keyPressed = [](char) { return true; };
    hooks.placeAtStart = {};
    camera.ReadDebugKeys();
    EXPECT_EQ(camera.xyLimited, 0);
}

TEST_F(CameraTest, OverlayLinesShowTheStateWithTheirKeys)
{
    setup.followTerrain = 1;
    setup.positionLimited = 1;
    Init();
    camera.locked = 1;
    LookDown(1234.5f, -20, 9000);
    // Compared character by character, so spelling and padding count. The zoom scale follows from
    // the height over ground at zero: 0.1 + 0.00003 * 9000 = 0.37.
    const std::vector<std::string> expected = {
        "Camara pos: 1234.50, -20.00, 9000.00,",
        "Look at:   0.00,   0.00,  -1.00,",
        "Limits ON-OFF: L  ON",
        "Target tracking: T",
        "Zoom limits: K  OFF",
        "Info frustum: F",
        "Follow Height: H  ON      Height: 7500.00",
        "Reset camera: R",
        "Locked YES-NO: O  YES",
        "Camera scale zoom:  0.37",
    };
    EXPECT_EQ(CameraOverlayLines(camera), expected);

    camera.frustumInfo = 1;
    const std::vector<std::string> lines = CameraOverlayLines(camera);
    ASSERT_EQ(lines.size(), expected.size() + 6);
    const char* names[6] = {"Frustum up   : ( ", "Frustum right: ( ", "Frustum down : ( ",
                            "Frustum left : ( ", "Frustum front: ( ", "Frustum back : ( "};
    // The names stand in the order of the plane indices, and the six lines follow the ordinary
    // ones.
    for (int i = 0; i < 6; ++i)
    {
        const std::string& line = lines[expected.size() + static_cast<size_t>(i)];
        EXPECT_EQ(line.rfind(names[i], 0), 0u) << line;
        const TPlane& p = camera.FrustumPlane(i);
        float a, b, c, d;
        ASSERT_EQ(std::sscanf(line.c_str() + std::strlen(names[i]), "%f, %f, %f, %f )", &a, &b, &c, &d), 4) << line;
        // The text has two decimals, so rounding alone can shift a number by 0.005.
        EXPECT_NEAR(a, p.a, 0.006f);
        EXPECT_NEAR(d, p.d, 0.006f);
    }
    // The back plane lies at the near plane, 200 below the eye, moved 350 outwards.
    EXPECT_EQ(lines[expected.size() + 5], "Frustum back : (  0.00,  0.00, -1.00, 9150.00 )");

    // The clip flags of this frame, the floor's after a look-at below it.
    camera.BuildWorldEdgePlanes();
    camera.SetFromAngles({50000, 30000, 4000}, 90.0f * kDegrees, -45.0f * kDegrees);
    // Clears earlier flags, so the one seen below can only come from the look-at.
    camera.UpdateClipFlags();
    camera.LookAtPoint(50000, 40000, 0);
    ASSERT_EQ(camera.ClipFlag(EDGE_BOTTOM), 1);
    const std::vector<std::string> clipping = {"CLIPPING:",  "WEST   - 0", "NORTH  - 0", "EAST   - 0",
                                               "SOUTH  - 0", "BOTTOM - 0", "TOP    - 0"};
    std::vector<std::string> flagged = clipping;
    flagged[5] = "BOTTOM - 1";
    EXPECT_EQ(CameraClippingLines(camera), flagged);
    camera.UpdateClipFlags();
    EXPECT_EQ(CameraClippingLines(camera), clipping);
}

TEST_F(CameraTest, TopSketchFitsTheFootprintIntoItsPanel)
{
    const TScreenRect panel{100, 400, 200, 200};
    // The 4 pixels beyond the panel leave room for marks drawn round a point on its border.
    auto inside = [&panel](const TVec2& p) {
        return p.x >= panel.x - 4 && p.x <= panel.x + panel.w + 4 && p.y >= panel.y - 4 && p.y <= panel.y + panel.h + 4;
    };
    camera.SetFromAngles({50000, 95000, 15000}, -1.5707964f, -0.7f);
    ASSERT_TRUE(camera.FootprintValid());
    const std::vector<TSketchLine> lines = TopSketch(camera, panel);
    int footprint = 0, axis = 0;
    for (const TSketchLine& line : lines)
    {
        EXPECT_TRUE(inside(line.a) && inside(line.b)) << line.a.x << ", " << line.a.y;
        footprint += line.colour == kSketchFootprintColour;
        axis += line.colour == kSketchAxisColour;
    }
    EXPECT_EQ(footprint, 4);
    EXPECT_EQ(axis, 1);
    // Looking north (towards low y), the footprint is drawn above the camera and the axis runs up.
    const TSketchLine& cross = lines.back();
    // Relies on the camera's mark being drawn last: the middle of its last line gives the camera's
    // height on the panel. Screen y grows downwards, so smaller means further up.
    const float cameraY = (cross.a.y + cross.b.y) / 2;
    for (const TSketchLine& line : lines)
    {
        if (line.colour == kSketchFootprintColour)
            EXPECT_LT(std::max(line.a.y, line.b.y), cameraY);
        if (line.colour == kSketchAxisColour)
            EXPECT_LT(line.b.y, line.a.y) << "the view axis runs up the panel";
    }

    // A view above the horizon has no footprint: the camera alone, without an axis.
    camera.SetFromAngles({50000, 50000, 5000}, 0.0f, 0.5f);
    ASSERT_FALSE(camera.FootprintValid());
    for (const TSketchLine& line : TopSketch(camera, panel))
    {
        EXPECT_EQ(line.colour, kSketchCameraColour);
        EXPECT_TRUE(inside(line.a) && inside(line.b));
    }
}

TEST(CameraOverlay, SideSketchShowsTheGroundBetweenTheNearAndFarRays)
{
    const TScreenRect panel{0, 0, 300, 200};
    // Camera space of a view 45 degrees down at height 1000: near edge 1000 ahead and below,
    // far edge 3000 ahead and 1000 above the axis.
    const TVec3 corners[4] = {{-500, 1000, 3000}, {500, 1000, 3000}, {200, -400, 1000}, {-200, -400, 1000}};
    const std::vector<TSketchLine> lines = SideSketch(corners, panel);
    // Stays null if no line has the footprint's colour, and is checked before it is used.
    const TSketchLine* ground = nullptr;
    for (const TSketchLine& line : lines)
        if (line.colour == kSketchFootprintColour)
            ground = &line;
    ASSERT_NE(ground, nullptr);
    // Relies on the first line starting at the camera; the heights below are compared with that
    // point.
    const TVec2 camera = lines.front().a;
    EXPECT_LT(ground->a.x, ground->b.x) << "near to far runs to the right";
    EXPECT_GT(ground->a.y, camera.y) << "the near edge lies below the axis";
    EXPECT_LT(ground->b.y, camera.y) << "the far edge above it";
    for (const TSketchLine& line : lines)
        for (const TVec2& p : {line.a, line.b})
        {
            EXPECT_GE(p.x, panel.x - 4.0f);
            EXPECT_LE(p.x, panel.x + panel.w + 4.0f);
            EXPECT_GE(p.y, panel.y - 4.0f);
            EXPECT_LE(p.y, panel.y + panel.h + 4.0f);
        }
}

TEST(CameraOverlay, ScaleBarTakesTheLongestRoundLengthThatFits)
{
    struct TCase
    {
        float pixelsPerKm, maxPixels;
        bool found;
        float kilometres;
    } cases[] = {
        {37.0f, 200.0f, true, 5.0f},   {40.0f, 200.0f, true, 5.0f},       {40.1f, 200.0f, true, 2.0f},
        {0.1f, 200.0f, true, 1000.0f}, {0.0001f, 200.0f, true, 1000.0f},  {20000.0f, 200.0f, true, 0.01f},
        {30000.0f, 200.0f, false, 0},  {0.0f, 200.0f, false, 0},          {-5.0f, 200.0f, false, 0},
        {INFINITY, 200.0f, false, 0},  {std::nanf(""), 200.0f, false, 0},
    };
    // The bar is the length times the scale. At 40 pixels per kilometre 5 km fill the 200 pixels
    // exactly and still fit; at 40.1 they need 200.5, so 2 km is taken. Very small scales stay at
    // 1000 km, and at 30000 even 0.01 km needs 300 pixels, so there is no bar.
    for (const TCase& c : cases)
    {
        TScaleBar bar;
        EXPECT_EQ(ChooseScaleBar(c.pixelsPerKm, c.maxPixels, bar), c.found) << c.pixelsPerKm;
        // Without a fitting length the bar's values mean nothing and are not looked at.
        if (!c.found)
            continue;
        EXPECT_FLOAT_EQ(bar.kilometres, c.kilometres) << c.pixelsPerKm;
        EXPECT_FLOAT_EQ(bar.pixels, c.kilometres * c.pixelsPerKm);
        EXPECT_LE(bar.pixels, c.maxPixels);
    }
}
} // namespace
