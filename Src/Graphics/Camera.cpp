/*
 * Holds the eye position and three axes, and derives the matrices, ground footprint and frustum
 * from them after a change. Moves such as Strafe or Orbit change the position or axes, then run
 * ClampToWorld and finally UpdateView, which renews the axes and calls BuildViewFromAxes. Limited
 * zoom, Orbit and LookAtPoint first pass the wanted eye through ClipToEdgePlanes, which depends on
 * BuildWorldEdgePlanes having run for the current map and zoom range. Load skips the axis renewal
 * and enters at BuildViewFromAxes.
 */
#include "Graphics/Camera.h"

#include "Base/FrameClock.h"
#include "Base/RecordStream.h"
#include "Graphics/CameraOverlay.h"
#include "Graphics/Device3D.h"
#include "Graphics/ViewMaths.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float kDefaultFieldOfView = 0.785398f;
constexpr float kDefaultNear = 200.0f;
constexpr float kDefaultFar = 2000000.0f;
// The least downward slope the view is taken to have when it runs along the ground.
constexpr float kLeastDip = 1e-5f;
// No world coordinate reaches this far.
constexpr float kMaxCoordinate = 1e9f;

bool Finite(const TVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Scales d together with the normal, so that plane distances come out in world units. A normal too
// short to divide by is returned as it is.
TPlane Normalized(float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    if (length < kMathEpsilon)
        return {a, b, c, d};
    return {a / length, b / length, c / length, d / length};
}
} // namespace

// The hooks capture the device by reference, so it must outlive every camera that holds them.
TCameraHooks MakeDeviceCameraHooks(CDevice3D& device)
{
    TCameraHooks hooks;
    hooks.setView = [&device](const TMatrix4& view) { return device.SetViewTransform(ToRenderMatrix(view)); };
    hooks.projection = [&device]
    {
        // Holding both sides to at least 1 keeps h / w from dividing by zero. A 1024 x 768 buffer
        // gives 0.75.
        const float w = static_cast<float>(std::max(device.BackBufferWidth(), 1));
        const float h = static_cast<float>(std::max(device.BackBufferHeight(), 1));
        return BuildPerspectiveMatrix(device.FieldOfView(), h / w, device.NearPlane(), device.FarPlane());
    };
    hooks.screenSize = [&device] { return TPointI{device.BackBufferWidth(), device.BackBufferHeight()}; };
    return hooks;
}

int CCamera::Init(const CSetup::TCamera& setup, TCameraHooks hooks)
{
    m_hooks = std::move(hooks);
    m_setup = &setup;
    m_position = {0, 0, 0};
    m_forward = {0, -1, 0};
    m_right = {1, 0, 0};
    m_up = {0, 0, 1};
    m_followHeight = kFollowHeightMin;
    locked = 0;
    followTerrain = setup.followTerrain;
    xyLimited = setup.positionLimited;
    zoomLimited = setup.zoomLimited;
    zoomMin = setup.zoomRange[0];
    zoomMax = setup.zoomRange[1];
    // The pitch range lists its high limit first, the reverse of the zoom range.
    pitchLimitHigh = setup.pitchRange[0];
    pitchLimitLow = setup.pitchRange[1];

    // The matrices are built directly here, not through BuildViewFromAxes: the frustum is not
    // computed, the footprint is marked invalid and cameraChanged is not called until the first
    // rebuild. The edge planes also wait for their own call.
    m_view = BuildLookAtMatrix(m_position, m_right, m_up, m_forward);
    m_projection = m_hooks.projection
                       ? m_hooks.projection()
                       : BuildPerspectiveMatrix(kDefaultFieldOfView, 768.0f / 1024.0f, kDefaultNear, kDefaultFar);
    MultiplyMatrix(m_view, m_projection, m_viewProjection);
    for (TVec2& corner : m_footprint)
        corner = {};
    m_footprintValid = 0;
    return m_hooks.setView ? m_hooks.setView(m_view) : 0;
}

float CCamera::GroundDistance() const
{
    // An eye at height 6000 with a forward z of -0.6 is 10000 from the plane z = 0 along the view.
    return m_position.z / std::max(-m_forward.z, kLeastDip);
}

float CCamera::GroundHeight(float x, float y) const
{
    return m_hooks.groundHeight ? m_hooks.groundHeight(x, y) : 0.0f;
}

TVec3 CCamera::GroundPointAhead() const
{
    // The view's line meets the height found where it met the last guess; a few rounds settle
    // it over any ground the camera can look at.
    const float dip = std::max(-m_forward.z, kLeastDip);
    // The first guess takes the ground at 0. With the eye at 6000, a dip of 0.6 and flat ground at
    // 500, round one goes 10000 along the view and finds 500; round two goes 5500 / 0.6, about
    // 9167, and the answer then stays put.
    float height = 0.0f;
    TVec3 point = m_position;
    for (int round = 0; round < 4; ++round)
    {
        point = Vec3AddScaled(m_position, m_forward, (m_position.z - height) / dip);
        height = GroundHeight(point.x, point.y);
    }
    point.z = height;
    return point;
}

void CCamera::UpdateView()
{
    m_forward = Vec3NormalizedOr(m_forward, {0, -1, 0}, kMathEpsilon);
    // Up cross forward gives right: (0,0,1) and (0,-1,0) give (1,0,0). Dropping z keeps the right
    // axis horizontal, so the camera never rolls.
    TVec3 right = Vec3Cross(m_up, m_forward);
    right.z = 0.0f;
    // Looking straight along the up axis leaves no right axis: the previous one stays.
    m_right =
        Vec3NormalizedOr(right, Vec3NormalizedOr({m_right.x, m_right.y, 0.0f}, {1, 0, 0}, kMathEpsilon), kMathEpsilon);
    // Up is derived last because it needs the new forward and right axes.
    m_up = Vec3NormalizedOr(Vec3Cross(m_forward, m_right), {0, 0, 1}, kMathEpsilon);
    BuildViewFromAxes();
}

void CCamera::BuildViewFromAxes()
{
    m_view = BuildLookAtMatrix(m_position, m_right, m_up, m_forward);
    // The projection is fetched again at each rebuild, so a changed field of view or buffer size
    // is picked up. Without the hook the one from Init stays.
    if (m_hooks.projection)
        m_projection = m_hooks.projection();
    MultiplyMatrix(m_view, m_projection, m_viewProjection);
    if (m_hooks.setView)
        m_hooks.setView(m_view);

    // Both read the matrices built above, so they must follow them.
    BuildFootprint();
    BuildFrustum();
    // A ground distance of 10000 gives a scale of 0.1 + 0.3 = 0.4.
    m_zoomScale = 0.1f + 0.00003f * GroundDistance();
    // The listener already sees the new footprint, frustum and zoom scale, but LastUpdateFrame
    // still holds the earlier rebuild's frame.
    if (m_hooks.cameraChanged)
        m_hooks.cameraChanged();
    m_lastUpdateFrame = g_frameClock.frameNumber;
    m_viewChanged = 1;
}

void CCamera::BuildFootprint()
{
    const TPointI size = m_hooks.screenSize ? m_hooks.screenSize() : TPointI{1024, 768};
    const float w = static_cast<float>(std::max(size.x, 1));
    const float h = static_cast<float>(std::max(size.y, 1));
    // Corners run from the top left through top right and bottom right to bottom left, at the
    // outermost pixels.
    const float corners[4][2] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
    m_footprintValid = 1;
    for (int i = 0; i < 4; ++i)
    {
        const TLine3 ray = ScreenRay(m_position, m_right, m_up, m_forward, m_projection.At(0, 0), m_projection.At(1, 1),
                                     w, h, corners[i][0], corners[i][1]);
        // A corner ray that rises away from the ground meets the plane only behind the eye: no
        // ground is seen there.
        TVec3 hit;
        if (!IntersectLinePlane(ray, {0, 0, 1, 0}, hit) || Vec3Dot(Vec3Sub(hit, ray.point), ray.direction) <= 0.0f)
        {
            // One missed corner invalidates the whole footprint. That corner keeps its older value
            // while the others are still filled, so FootprintValid has to be checked before the
            // corners are used.
            m_footprintValid = 0;
            continue;
        }
        m_footprint[i] = {hit.x, hit.y};
    }
}

// With row vectors, a point's clip x is its product with the first matrix column and its w the
// product with the fourth, so x <= w becomes the plane c4 - c1. Depth runs from 0 to w, so the
// near plane is the third column alone. Distances are positive inside.
void CCamera::BuildFrustum()
{
    const TMatrix4& m = m_viewProjection;
    auto column = [&m](int c) { return TPlane{m.At(0, c), m.At(1, c), m.At(2, c), m.At(3, c)}; };
    const TPlane c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
    const TPlane raw[6] = {
        {c4.a - c2.a, c4.b - c2.b, c4.c - c2.c, c4.d - c2.d}, // up
        {c4.a - c1.a, c4.b - c1.b, c4.c - c1.c, c4.d - c1.d}, // right
        {c4.a + c2.a, c4.b + c2.b, c4.c + c2.c, c4.d + c2.d}, // down
        {c4.a + c1.a, c4.b + c1.b, c4.c + c1.c, c4.d + c1.d}, // left
        {c4.a - c3.a, c4.b - c3.b, c4.c - c3.c, c4.d - c3.d}, // front (far)
        c3,                                                   // back (near)
    };
    for (int i = 0; i < 6; ++i)
    {
        m_frustum[i] = Normalized(raw[i].a, raw[i].b, raw[i].c, raw[i].d);
        // The slack is added after normalizing, when d is in world units; before that it would
        // mean a different distance for each plane.
        m_frustum[i].d += kFrustumSlack;
    }
}

void CCamera::UpdateClipFlags()
{
    // Flags raised by ClipToEdgePlanes pile up until this call, so whoever shows them must read
    // them before it.
    std::fill(std::begin(m_clipFlags), std::end(m_clipFlags), 0);
    m_moved = Vec3Differs(m_position, m_prevPosition) || Vec3Differs(m_forward, m_prevForward) ||
              Vec3Differs(m_right, m_prevRight) || Vec3Differs(m_up, m_prevUp);
    m_prevPosition = m_position;
    m_prevForward = m_forward;
    m_prevRight = m_right;
    m_prevUp = m_up;
}

void CCamera::Yaw(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (TVec3* axis : {&m_forward, &m_right})
        *axis = {axis->x * c - axis->y * s, axis->x * s + axis->y * c, axis->z};
    ClampToWorld();
    UpdateView();
}

void CCamera::MoveForward(float distance)
{
    // Looking straight down, "forward on the ground" is the screen's up direction.
    const TVec3 ahead =
        Vec3NormalizedOr({m_forward.x, m_forward.y, 0.0f},
                         Vec3NormalizedOr({m_up.x, m_up.y, 0.0f}, {0, 0, 0}, kMathEpsilon), kMathEpsilon);
    // The direction was normalized on the ground, so a steep view moves as far as a flat one.
    Vec3AddInPlace(m_position, distance * ahead.x, distance * ahead.y, 0.0f);
    ClampToWorld();
    UpdateView();
}

void CCamera::Strafe(float distance)
{
    Vec3AddInPlace(m_position, distance * m_right.x, distance * m_right.y, 0.0f);
    ClampToWorld();
    UpdateView();
}

void CCamera::MoveVertical(float dz)
{
    // Raising a tilted view carries its ground point farther ahead, so the clamp that follows may
    // also slide x and y.
    Vec3AddInPlace(m_position, 0.0f, 0.0f, dz);
    ClampToWorld();
    UpdateView();
}

void CCamera::SetPositionXY(float x, float y)
{
    // The eye may end elsewhere than asked: the clamp bounds the ground point ahead, not the eye
    // under a dipping view.
    m_position.x = x;
    m_position.y = y;
    ClampToWorld();
    UpdateView();
}

void CCamera::Zoom(float amount)
{
    if (followTerrain)
    {
        m_followHeight = std::max(m_followHeight + m_forward.z * amount, kFollowHeightMin);
    }
    else if (zoomLimited)
    {
        // A view along the ground changes no height, so no limit shortens it.
        const bool changesHeight = std::fabs(m_forward.z) >= kLeastDip;
        const float dz = m_forward.z * amount;
        // The step is shortened along the view so that the eye stops at the limit. From height
        // 5000 with forward z -0.5, an amount of 4000 would reach 3000; with zoomMin 4000 it
        // becomes (4000 - 5000) / -0.5 = 2000.
        if (changesHeight && dz < 0.0f && m_position.z + dz < zoomMin)
            amount = (zoomMin - m_position.z) / m_forward.z;
        else if (changesHeight && dz > 0.0f && m_position.z + dz > zoomMax)
            amount = (zoomMax - m_position.z) / m_forward.z;
        m_position = ClipToEdgePlanes(Vec3AddScaled(m_position, m_forward, amount), false);
        ClampToWorld();
    }
    else
    {
        m_position = Vec3AddScaled(m_position, m_forward, amount);
    }
    if (followTerrain)
        m_position.z = std::clamp(m_position.z, kFollowHeightMin, kFollowHeightMax);
    UpdateView();
}

void CCamera::Orbit(float pitch, float yaw, const TVec3& pivot)
{
    // Must be set before ClipToEdgePlanes runs, since its segment rule pulls the eye towards this
    // point.
    m_lookAtPoint = pivot;
    const bool pitchLimited = m_setup ? m_setup->pitchLimited != 0 : false;
    if (pitchLimited)
    {
        const float p = std::atan2(m_forward.z, std::sqrt(m_forward.x * m_forward.x + m_forward.y * m_forward.y));
        // A positive pitch lowers the view, hence the subtraction. From p = -0.5 with a low limit
        // of -1.2, a pitch of 0.9 would reach -1.4, so it is cut to 0.7.
        const float q = p - pitch;
        if (q >= pitchLimitHigh)
            pitch = p - pitchLimitHigh;
        else if (q <= pitchLimitLow)
            pitch = p - pitchLimitLow;
    }
    TMatrix4 m;
    MultiplyMatrix(MatrixRotationAxis(m_right, pitch), MatrixRotationAxis({0, 0, 1}, yaw), m);
    // The eye's offset and the axes turn by the same matrix, so the pivot keeps its place in the
    // view unless the bounds below move the eye.
    const TVec3 offset = Vec3TransformCoord(Vec3Sub(m_position, pivot), m);
    m_forward = Vec3TransformNormal(m_forward, m);
    m_right = Vec3TransformNormal(m_right, m);
    m_up = Vec3TransformNormal(m_up, m);
    m_position = ClipToEdgePlanes(Vec3Add(pivot, offset), true);
    ClampToWorld();
    UpdateView();
}

void CCamera::LookAtPoint(float x, float y, float z)
{
    float height = m_position.z;
    const float ground = GroundHeight(m_position.x, m_position.y);
    if (m_position.z - ground > kLookAtHighAbove)
        height = ground + kLookAtDropTo;
    m_lookAtPoint = {x, y, z};
    // Backs away from the target until the height fits: for height 4500, target z 1500 and forward
    // z -0.6 that is 3000 / 0.6 = 5000.
    const float along = (height - z) / std::max(-m_forward.z, kLeastDip);
    TVec3 wanted = Vec3AddScaled(m_lookAtPoint, m_forward, -along);
    // For a nearly level view the least dip makes the computed height inexact, so it is set
    // outright.
    wanted.z = height;
    m_position = ClipToEdgePlanes(wanted, true);
    ClampToWorld();
    UpdateView();
}

// No map or zoom limit is applied. UpdateView derives right and up again, so the given right axis
// serves only as the fallback for a view along the up axis.
void CCamera::SetFromVectors(const TVec3& position, const TVec3& forward, const TVec3& right, const TVec3& up)
{
    m_position = position;
    m_forward = forward;
    m_right = right;
    m_up = up;
    UpdateView();
}

void CCamera::SetFromAngles(const TVec3& position, float yaw, float pitch)
{
    TMatrix4 m;
    // The matrix rows are the turned x, y and z axes, taken as forward, right and up. Pitch comes
    // first, while forward still lies along x, and is negated so that a positive angle raises the
    // view.
    MultiplyMatrix(MatrixRotationAxis({0, 1, 0}, -pitch), MatrixRotationAxis({0, 0, 1}, yaw), m);
    m_position = position;
    m_forward = {m.At(0, 0), m.At(0, 1), m.At(0, 2)};
    m_right = {m.At(1, 0), m.At(1, 1), m.At(1, 2)};
    m_up = {m.At(2, 0), m.At(2, 1), m.At(2, 2)};
    UpdateView();
}

void CCamera::ClampToWorld()
{
    TRectF map;
    if (!m_hooks.mapRect || !m_hooks.mapRect(map))
        return;
    // A view that does not dip below the horizon meets no ground ahead: the camera itself is
    // kept inside then.
    const TVec3 ground = -m_forward.z > kLeastDip ? Vec3AddScaled(m_position, m_forward, GroundDistance()) : m_position;
    float gx = ground.x, gy = ground.y;
    // On a map from 0 to 100000 the ground point is held between 3000 and 97000. The lower bound
    // is applied last, so it wins on a map narrower than both margins.
    gx = std::min(gx, map.x + map.w - kMapMargin);
    gx = std::max(gx, map.x + kMapMargin);
    gy = std::min(gy, map.y + map.h - kMapMargin);
    gy = std::max(gy, map.y + kMapMargin);
    // The eye shifts by as much as the ground point did, which keeps height and direction: a point
    // at 99000 moves the eye by -2000.
    m_position.x += gx - ground.x;
    m_position.y += gy - ground.y;
}

void CCamera::BuildWorldEdgePlanes()
{
    // Floor and ceiling copy the zoom range as it stands, so a later change of zoomMin or zoomMax
    // needs another call.
    m_edgePlanes[EDGE_BOTTOM] = {0, 0, 1, -zoomMin};
    m_edgePlanes[EDGE_TOP] = {0, 0, -1, zoomMax};
    TRectF map;
    if (!m_hooks.mapRect || !m_hooks.mapRect(map) || map.w <= 0.0f || map.h <= 0.0f)
    {
        for (int i = EDGE_WEST; i <= EDGE_SOUTH; ++i)
            m_edgePlanes[i] = {};
        return;
    }
    // Each side leans outward by 75 for every 100 of height; the inner side is positive.
    const float x0 = map.x, y0 = map.y, x1 = map.x + map.w, y1 = map.y + map.h, e = kEdgeLean;
    // The order of the three points decides which side is positive; swapping two of them would
    // turn a plane inside out.
    m_edgePlanes[EDGE_WEST] = PlaneFromPoints({x0, y0, 0}, {x0, y1, 0}, {x0 - e, y0 - e, 100});
    m_edgePlanes[EDGE_NORTH] = PlaneFromPoints({x1, y0, 0}, {x0, y0, 0}, {x1 + e, y0 - e, 100});
    m_edgePlanes[EDGE_EAST] = PlaneFromPoints({x1, y1, 0}, {x1, y0, 0}, {x1 + e, y1 + e, 100});
    m_edgePlanes[EDGE_SOUTH] = PlaneFromPoints({x0, y1, 0}, {x1, y1, 0}, {x0 - e, y1 + e, 100});
}

TVec3 CCamera::ClipToEdgePlanes(const TVec3& wanted, bool segmentRule)
{
    if (!xyLimited)
        return wanted;
    m_requestedPosition = wanted;
    TVec3 p = wanted;
    // Only floor and ceiling are tested, not the leaning sides. Mending one may break the other,
    // so the pair is retried, at most four times.
    for (int round = 0; round < 4; ++round)
    {
        bool clipped = false;
        for (int i : {EDGE_BOTTOM, EDGE_TOP})
        {
            const TPlane& plane = m_edgePlanes[i];
            if (PlaneDistance(plane, p) > 0.0f)
                continue;
            m_clipFlags[i] = 1;
            clipped = true;
            const TVec3 normal{plane.a, plane.b, plane.c};
            const TLine3 line{p, segmentRule ? Vec3Sub(m_lookAtPoint, p) : normal};
            TVec3 hit;
            // Adding the unit normal lands the eye one unit inside, since a point exactly on the
            // plane counts as outside. With a floor of 4000, a wanted height of 3000 ends at 4001.
            // A line that misses the plane leaves the point alone.
            if (IntersectLinePlane(line, plane, hit))
                p = Vec3Add(hit, normal);
        }
        if (!clipped)
            break;
    }
    return p;
}

bool CCamera::IsAtMinZoom() const
{
    return zoomLimited && std::fabs(m_position.z - zoomMin) < kMathEpsilon;
}

bool CCamera::IsAtMaxZoom() const
{
    return zoomLimited && std::fabs(m_position.z - zoomMax) < kMathEpsilon;
}

int CCamera::PointInFrustum(const TVec3& point) const
{
    for (const TPlane& plane : m_frustum)
        if (PlaneDistance(plane, point) <= 0.0f)
            return FRUSTUM_OUTSIDE;
    return FRUSTUM_INSIDE;
}

int CCamera::SphereInFrustum(const TVec3& centre, float squaredRadius) const
{
    for (const TPlane& plane : m_frustum)
    {
        const float distance = PlaneDistance(plane, centre);
        // The first plane touched settles the answer as crossing, even if a later plane has the
        // sphere wholly behind it. A centre 30 inside with a squared radius of 1600 crosses, as
        // 900 <= 1600.
        if (distance * distance <= squaredRadius)
            return FRUSTUM_CROSSING;
        if (distance <= 0.0f)
            return FRUSTUM_OUTSIDE;
    }
    return FRUSTUM_INSIDE;
}

int CCamera::BoxInFrustum(const TVec3& corner, const TVec3& size) const
{
    // Against each plane only two corners decide: the one farthest along the plane's normal
    // (all eight are behind when it is) and the nearest (some corner is behind when it is). The
    // distance grows with each coordinate in the normal's direction, so for a box of numbers these
    // two answer as the eight corners would, at a quarter of the work.
    const float x[2] = {std::min(corner.x, corner.x + size.x), std::max(corner.x, corner.x + size.x)};
    // Taking the smaller and larger ends allows negative sizes.
    const float y[2] = {std::min(corner.y, corner.y + size.y), std::max(corner.y, corner.y + size.y)};
    const float z[2] = {std::min(corner.z, corner.z + size.z), std::max(corner.z, corner.z + size.z)};
    bool anyOutside = false;
    for (const TPlane& plane : m_frustum)
    {
        // Index 1 is the larger coordinate. For the normal (-1, 0, 0) px is 0, so the smallest x
        // is the farthest along it and 1 - px picks the nearest.
        const int px = plane.a >= 0.0f, py = plane.b >= 0.0f, pz = plane.c >= 0.0f;
        if (PlaneDistance(plane, {x[px], y[py], z[pz]}) <= 0.0f)
            return FRUSTUM_OUTSIDE;
        anyOutside = anyOutside || PlaneDistance(plane, {x[1 - px], y[1 - py], z[1 - pz]}) <= 0.0f;
    }
    return anyOutside ? FRUSTUM_CROSSING : FRUSTUM_INSIDE;
}

void CCamera::DrawDebugInfo(CGraphicsMgr& graphics)
{
    // Keys come first, so a toggle already shows in this frame's overlay.
    ReadDebugKeys();
    DrawCameraOverlay(*this, graphics);
}

void CCamera::ReadDebugKeys()
{
    // A missing modifier or text-entry hook counts as nothing held and no entry open.
    if (!m_hooks.keyPressed || (m_hooks.modifierMask && m_hooks.modifierMask() != 0) ||
        (m_hooks.debugTextEntry && m_hooks.debugTextEntry()))
        return;
    const std::pair<char, uint8_t*> toggles[] = {
        {'L', &xyLimited}, {'K', &zoomLimited}, {'F', &frustumInfo}, {'O', &locked}};
    for (const auto& [letter, flag] : toggles)
        if (m_hooks.keyPressed(letter))
            *flag = *flag ? 0 : 1;
    if (m_hooks.keyPressed('R') && m_hooks.placeAtStart)
        m_hooks.placeAtStart();
}

void CCamera::Save(IRecordStream& stream) const
{
    stream.WriteMarker();
    // Load reads these twelve floats in the same order, so both must change together.
    for (const TVec3* v : {&m_position, &m_forward, &m_right, &m_up})
    {
        stream.WriteF32(v->x);
        stream.WriteF32(v->y);
        stream.WriteF32(v->z);
    }
    stream.WriteMarker();
}

int CCamera::Load(IRecordStream& stream)
{
    stream.ReadMarker();
    TVec3 v[4];
    for (TVec3& vector : v)
    {
        vector.x = stream.ReadF32();
        vector.y = stream.ReadF32();
        vector.z = stream.ReadF32();
    }
    stream.ReadMarker();
    // A position beyond any world is damage too (and would overflow the view maths).
    const TVec3& p = v[0];
    // Failure is tested once, after all the reads. The values sit in locals until every check has
    // passed, which is how a damaged record leaves the camera untouched.
    if (stream.Failed() || !Finite(p) || std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate ||
        std::fabs(p.z) > kMaxCoordinate)
        return 1;
    // The three axes were unit vectors when saved.
    for (int i = 1; i < 4; ++i)
        if (!Finite(v[i]) || std::fabs(Vec3Length(v[i]) - 1.0f) > 0.01f)
            return 1;
    m_position = v[0];
    m_forward = v[1];
    m_right = v[2];
    m_up = v[3];
    // The axes were square to each other when saved: squaring them again would move their last
    // bits, and the game saved again would differ from the one loaded.
    BuildViewFromAxes();
    // The record holds neither map nor zoom range, so the planes come from the current ones.
    BuildWorldEdgePlanes();
    return 0;
}
