// CCamera: the one camera of the 3D map view. It keeps the eye and three unit axes and, after
// every move, rebuilds the view matrix, the ground footprint and the six frustum planes (each
// with 350 units of slack) and hands the view on. Moves, zoom and follow modes, orbit with its
// pitch limit, look-at, the clamp that keeps the looked-at ground point 3000 inside the map and
// the floor and ceiling of the world bound it. A developer overlay shows its state and toggles
// its limits from the keyboard. What lies above the graphics layer (the device, the terrain, the
// mode, the keyboard, the graphic world) is reached through hooks; a view along the ground never
// divides by 0.
#pragma once

#include "Base/Maths.h"
#include "Base/Setup.h"

#include <cstdint>
#include <functional>

class CDevice3D;
class CGraphicsMgr;
class IRecordStream;

// The camera's calls out; each may be left empty (then: nothing happens, the default
// projection and a 1024 x 768 screen, flat ground at 0, no map).
struct TCameraHooks
{
    // Hands a rebuilt view to the device and the graphics manager; non-zero when refused.
    std::function<int(const TMatrix4& view)> setView;
    // The projection in force (row vectors), for the frustum planes and the footprint.
    std::function<TMatrix4()> projection;
    // The back buffer's size in pixels.
    std::function<TPointI()> screenSize;
    // The ground height under a map point.
    std::function<float(float x, float y)> groundHeight;
    // The terrain map's rectangle (origin, width, height); false while there is no map.
    std::function<bool(TRectF& rect)> mapRect;
    // The current mode's camera-changed operation.
    std::function<void()> cameraChanged;
    // The developer overlay's keyboard: whether the key of a capital letter (or '+' and '-', the
    // keypad's) went down this frame, the held-modifier mask (the keys count only while it is 0;
    // kCameraKeyLeftAlt is the left alt key) and whether the debug text entry holds the keyboard
    // (the keys are ignored then).
    std::function<bool(char letter)> keyPressed;
    std::function<uint32_t()> modifierMask;
    std::function<bool()> debugTextEntry;
    // Places the camera at the battle's start (the graphic world's work): the overlay's key R.
    std::function<void()> placeAtStart;
};

// The left alt key in the hooks' modifier mask.
inline constexpr uint32_t kCameraKeyLeftAlt = 4;

// Hooks that hand the view to the device and take its projection and back-buffer size.
TCameraHooks MakeDeviceCameraHooks(CDevice3D& device);

// Plane order of the frustum and of the world's edge planes and clip flags.
enum EFrustumPlane
{
    FRUSTUM_UP,
    FRUSTUM_RIGHT,
    FRUSTUM_DOWN,
    FRUSTUM_LEFT,
    FRUSTUM_FRONT,
    FRUSTUM_BACK,
};
enum EEdgePlane
{
    EDGE_WEST,
    EDGE_NORTH,
    EDGE_EAST,
    EDGE_SOUTH,
    EDGE_BOTTOM,
    EDGE_TOP,
};

// Answers of the frustum tests.
enum EFrustumTest
{
    FRUSTUM_CROSSING = 0,
    FRUSTUM_INSIDE = 1,
    FRUSTUM_OUTSIDE = 2,
};

class CCamera
{
public:
    static constexpr float kFrustumSlack = 350.0f;
    static constexpr float kMapMargin = 3000.0f;
    static constexpr float kFollowHeightMin = 7500.0f;
    static constexpr float kFollowHeightMax = 600000.0f;
    static constexpr float kLookAtHighAbove = 10000.0f;
    static constexpr float kLookAtDropTo = 3500.0f;
    static constexpr float kEdgeLean = 75.0f;

    // Places the camera at the origin looking along -y with z up, takes the limits from the
    // set-up (which must outlive the camera: the pitch switch is read at each orbit), builds
    // the view and hands it on; 0, or non-zero when the view was refused.
    int Init(const CSetup::TCamera& setup, TCameraHooks hooks = {});
    // The view rebuild: axes made orthonormal, view matrix, footprint, frustum, zoom scale.
    void UpdateView();
    // The view rebuild's second half, from the axes as they stand: view matrix, footprint,
    // frustum, zoom scale.
    void BuildViewFromAxes();
    // Once a frame: clears the clip flags and notes whether the camera moved since the last call.
    void UpdateClipFlags();

    // Turns about the vertical axis (radians).
    void Yaw(float angle);
    // Moves along the ground in the view direction, height kept.
    void MoveForward(float distance);
    // Moves along the ground sideways, height kept.
    void Strafe(float distance);
    void MoveVertical(float dz);
    void SetPositionXY(float x, float y);
    // Along the view: positive towards the ground. In follow mode changes the kept height only.
    void Zoom(float amount);
    // Turns the camera about a pivot: pitch about the right axis (limited when the set-up says
    // so), then yaw about the vertical.
    void Orbit(float pitch, float yaw, const TVec3& pivot);
    // Moves along the view direction until the point is ahead, at the camera's height (or
    // 3500 above the ground when the camera is over 10000 above it).
    void LookAtPoint(float x, float y, float z);
    void SetFromVectors(const TVec3& position, const TVec3& forward, const TVec3& right, const TVec3& up);
    // Yaw about z, then pitch (radians): forward = (cos p cos y, cos p sin y, sin p).
    void SetFromAngles(const TVec3& position, float yaw, float pitch);
    // Keeps the ground point ahead within the map less its margin (nothing without a map).
    void ClampToWorld();
    // The four leaning sides, floor and ceiling of the world from the map and the zoom range.
    void BuildWorldEdgePlanes();

    bool IsAtMinZoom() const;
    bool IsAtMaxZoom() const;
    // FRUSTUM_INSIDE when the point is inside all six planes, else FRUSTUM_OUTSIDE.
    int PointInFrustum(const TVec3& point) const;
    int SphereInFrustum(const TVec3& centre, float squaredRadius) const;
    // A box from its corner and its sizes.
    int BoxInFrustum(const TVec3& corner, const TVec3& size) const;

    // The developer overlay: reads its keys (ReadDebugKeys), then draws the camera's state,
    // the frustum planes when asked, the clip flags, a scale bar and a top and a side sketch of
    // the view, inside the caller's scene.
    void DrawDebugInfo(CGraphicsMgr& graphics);
    // The overlay's keys of this frame, while no modifier is held and the debug text entry is
    // closed: L, K, F and O toggle xyLimited, zoomLimited, frustumInfo and locked; R asks to be
    // placed at the start.
    void ReadDebugKeys();

    // The record of saved games: marker, position, forward, right, up, marker.
    void Save(IRecordStream& stream) const;
    // Reads that record; 0 and the view rebuilt, or 1 when it is short or damaged (non-finite
    // values, a position beyond any world, axes that are not unit vectors) and the camera stays
    // as it was.
    int Load(IRecordStream& stream);

    const TVec3& Position() const { return m_position; }
    const TVec3& Forward() const { return m_forward; }
    const TVec3& Right() const { return m_right; }
    const TVec3& Up() const { return m_up; }
    const TMatrix4& View() const { return m_view; }
    const TMatrix4& Projection() const { return m_projection; }
    const TMatrix4& ViewProjection() const { return m_viewProjection; }
    const TPlane& FrustumPlane(int i) const { return m_frustum[i]; }
    const TPlane& EdgePlane(int i) const { return m_edgePlanes[i]; }
    uint8_t ClipFlag(int i) const { return m_clipFlags[i]; }
    const TVec2& Footprint(int corner) const { return m_footprint[corner]; }
    bool FootprintValid() const { return m_footprintValid != 0; }
    float FollowHeight() const { return m_followHeight; }
    float ZoomScale() const { return m_zoomScale; }
    const TVec3& LookAt() const { return m_lookAtPoint; }
    // The ground point the view's centre meets (a view that does not dip below the horizon is
    // taken as dipping by a hair).
    TVec3 GroundPointAhead() const;
    const TVec3& RequestedPosition() const { return m_requestedPosition; }
    uint32_t LastUpdateFrame() const { return m_lastUpdateFrame; }
    bool Moved() const { return m_moved != 0; }
    bool ViewChanged() const { return m_viewChanged != 0; }
    // The calls out, for owners that come after Init (the map, the keyboard, the graphic world).
    TCameraHooks& Hooks() { return m_hooks; }

    uint8_t xyLimited = 0;
    uint8_t zoomLimited = 0;
    uint8_t followTerrain = 0;
    uint8_t locked = 0;      // developer toggle (key O)
    uint8_t frustumInfo = 0; // developer toggle (key F): the overlay lists the frustum planes
    float zoomMin = 0.0f, zoomMax = 0.0f;
    float pitchLimitHigh = 0.0f, pitchLimitLow = 0.0f;

private:
    // The distance along the view from the eye to the plane z = 0; a view that does not dip
    // below the horizon is taken as dipping by a hair, so the result stays finite.
    float GroundDistance() const;
    float GroundHeight(float x, float y) const;
    // The wanted position bounded by the floor and ceiling (when limited): moved back along
    // the line to the look-at point (segment rule) or along the plane's normal.
    TVec3 ClipToEdgePlanes(const TVec3& wanted, bool segmentRule);
    void BuildFrustum();
    void BuildFootprint();

    TVec3 m_position, m_forward{0, -1, 0}, m_right{1, 0, 0}, m_up{0, 0, 1};
    TVec3 m_prevPosition, m_prevForward, m_prevRight, m_prevUp;
    TVec2 m_footprint[4];
    uint8_t m_footprintValid = 0;
    float m_followHeight = kFollowHeightMin;
    uint32_t m_lastUpdateFrame = 0;
    float m_zoomScale = 0.0f;
    TPlane m_frustum[6];
    uint8_t m_viewChanged = 1;
    uint8_t m_moved = 0;
    TPlane m_edgePlanes[6];
    TVec3 m_lookAtPoint;
    TVec3 m_requestedPosition;
    uint8_t m_clipFlags[6] = {};
    TMatrix4 m_view, m_projection, m_viewProjection;
    const CSetup::TCamera* m_setup = nullptr;
    TCameraHooks m_hooks;
};
