/*
 * Flies the battle camera along two paths that share the drag mode, the pivot and the follow
 * state. Update polls the keys once a frame, then steps the follow and stores the cursor last, so
 * that orbits can measure motion against the previous frame. Pointer messages reach
 * OnPointerEvent, which starts, continues and ends drags and handles the wheel. Moves and zooms
 * are scaled from SpeedStep and so grow with the camera's height, while turns use fixed angles.
 * Init must have put the controller on the manager's lists before either path runs.
 */
#include "Game/Hud/IC_Camera.h"

#include "Base/FrameClock.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Itf/MultiSelection.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/ItfScreen.h"

#include <algorithm>
#include <cmath>

namespace
{
// Share of the speed step each kind of move takes a frame.
constexpr float kMoveShare = 0.1f;
constexpr float kKeyZoomShare = 0.15f;
constexpr float kWheelShare = 0.8f;

// The key indices of the table, looked up by name once.
struct TCameraKeys
{
    int home = FindKeyIndexByName("HOME");
    int end = FindKeyIndexByName("END");
    int left = FindKeyIndexByName("LEFT");
    int right = FindKeyIndexByName("RIGHT");
    int up = FindKeyIndexByName("UP");
    int down = FindKeyIndexByName("DOWN");
    int lalt = FindKeyIndexByName("LALT");
    int lshift = FindKeyIndexByName("LSHIFT");
    int z = FindKeyIndexByName("Z");
    int a = FindKeyIndexByName("A");
    int insert = FindKeyIndexByName("INSERT");
    int pgup = FindKeyIndexByName("PGUP");
    int space = FindKeyIndexByName("SPACE");
};

// Built on the first call rather than at program start, so the name lookups wait until a
// controller reads keys.
const TCameraKeys& Keys()
{
    static const TCameraKeys keys;
    return keys;
}

bool IsMouseButton(int key)
{
    // Relies on the eight buttons having consecutive key indices, as does the loop below.
    return key >= KEY_BUTTON_1 && key <= KEY_BUTTON_8;
}

// Held with no modifier or with SHIFT alone.
bool HeldPlainOrShift(const CInputManager& input, int key)
{
    return input.IsKeyDownWithModifiers(key, 0) || input.IsKeyDownWithModifiers(key, MODIFIER_SHIFT);
}

bool AnyMouseButtonPressed(const CInputManager& input)
{
    for (int key = KEY_BUTTON_1; key <= KEY_BUTTON_8; ++key)
        if (input.WasKeyPressed(key))
            return true;
    return false;
}

// The destroyed byte itself: bridges, bunkers and scouts answer IsDestroyed with whether they can
// be used, which would end the following of a standing scout.
bool Destroyed(const CEnt& entity)
{
    // An entity without a game entity is judged by its own two flags alone.
    return entity.dead || entity.removed || (entity.gameEntity && entity.gameEntity->destroyed);
}

class CProgramCameraDisplay final : public ICameraDisplay
{
public:
    CCamera* Camera() const override { return g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr; }
    TPointI ScreenSize() const override { return ItfScreenSize(); }
    bool FullScreen() const override { return g_pDevice3D && g_pDevice3D->IsFullScreen(); }
};

// The compass turns with the view: its screen re-asks its data once the camera has moved.
void RefreshCompass()
{
    // Each link of the chain may be missing, and a hidden compass is not refreshed.
    CItfScreenList* screens = g_pItfManager ? g_pItfManager->ScreenList() : nullptr;
    CGraphicItf* compass = screens ? screens->FindScreen("COMPASS") : nullptr;
    if (compass && compass->IsShown() && compass->MainBlock())
        compass->MainBlock()->RefreshFromOwner();
}
} // namespace

const ICameraDisplay& ProgramCameraDisplay()
{
    static const CProgramCameraDisplay display;
    return display;
}

// The reference is bound here for the controller's whole life. The default display is a
// function-local static, so it needs no owner.
CIC_Camera::CIC_Camera(const ICameraDisplay* display)
    : CItfCtr(ITFCTR_CAMERA), m_display(display ? *display : ProgramCameraDisplay())
{
}

int32_t CIC_Camera::Init()
{
    // Without an interface manager the controller joins no list and still reports 0; Update and
    // the messages then have to be called directly.
    if (g_pItfManager)
    {
        g_pItfManager->AddToUpdateList(*this);
        g_pItfManager->AddDragReceiver(Id());
        g_pItfManager->AddInputReceiver(Id());
    }
    return 0;
}

void CIC_Camera::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || msg->scope != MSGSC_INTERFACE || msg->kind != MSG_INPUT_EVENT || !msg->data)
        return;
    const auto* data = static_cast<const TItfInputData*>(msg->data);
    if (data->event)
        OnPointerEvent(*data->event);
}

float CIC_Camera::SpeedStep(float height, float frameSeconds)
{
    // The time cap keeps one long frame from throwing the camera far. Example: height 1280 gives h
    // = 10, and with dt = 0.02 the step is sqrt(5010) x 10 x 0.02 x 7, about 99; a move key then
    // takes a tenth, about 9.9. Height 0 gives a step of 0.
    const float dt = std::min(frameSeconds, kMaxFrameSeconds);
    const float h = std::fabs(height) * 0.0078125f;
    return std::min(std::sqrt(h + 5000.0f) * h * dt * 7.0f, kMaxStep);
}

int32_t CIC_Camera::WheelNotches(int32_t delta, uint32_t granularity)
{
    // The division is done in 64 bits so that a large unsigned granularity does not turn negative.
    // It truncates toward zero: with a granularity of 120, a delta of 100 gives 0, -250 gives -2,
    // and 2000 gives 16, clamped to 8.
    const int64_t notches = static_cast<int64_t>(delta) / static_cast<int64_t>(std::max(granularity, 1u));
    return static_cast<int32_t>(std::clamp<int64_t>(notches, -kMaxNotches, kMaxNotches));
}

void CIC_Camera::Update()
{
    CCamera* camera = m_display.Camera();
    const TPointI cursor = MapPointer().Cursor();
    // A lock drops the follow for good, so unlocking does not resume it. With no camera at all the
    // follow state is left as it is.
    if (camera && camera->locked)
        EndFollow();
    else if (camera)
    {
        // Captured focus silences the keys only; the button test and the follow below still run.
        if (g_pInputMgr && !(g_pItfInputMgr && g_pItfInputMgr->FocusCaptured()))
            ReadKeys(*camera, *g_pInputMgr, cursor);
        // A button a click area or the selection took ends the follow as well.
        if (g_pInputMgr && AnyMouseButtonPressed(*g_pInputMgr))
            EndFollow();
        // Runs after the keys, so a second SPACE takes effect in the same frame and a followed
        // unit is centred again after any key has moved the camera.
        StepFollow(*camera);
    }
    RefreshCompass();
    // Stored even when the camera is locked or absent; otherwise the first orbit afterwards would
    // count all the motion made meanwhile as one jump.
    m_prevCursor = cursor;
}

void CIC_Camera::ReadKeys(CCamera& camera, const CInputManager& input, const TPointI& cursor)
{
    const TCameraKeys& keys = Keys();
    // The height is read once, so all the distances of this frame share one step even if HOME or
    // END changes the height below.
    const float step = SpeedStep(camera.Position().z, g_frameClock.frameSeconds);
    const float move = step * kMoveShare;
    if (HeldPlainOrShift(input, keys.home))
        camera.MoveVertical(move);
    if (HeldPlainOrShift(input, keys.end))
        camera.MoveVertical(-move);
    if (input.IsKeyDownWithModifiers(keys.right, MODIFIER_LALT))
        camera.Yaw(kYawStep);
    if (input.IsKeyDownWithModifiers(keys.left, MODIFIER_LALT))
        camera.Yaw(-kYawStep);
    // Called whether or not LALT is down, because it must also see the release to clear its drag
    // mode.
    AltOrbit(camera, input, cursor);
    // A negative amount zooms out, hence the test against the maximum zoom.
    if (HeldPlainOrShift(input, keys.z) && !camera.IsAtMaxZoom())
        camera.Zoom(-step * kKeyZoomShare);
    if (HeldPlainOrShift(input, keys.a))
        ZoomToward(camera, ScreenCentre(), step * kKeyZoomShare);
    // The pivot is picked again each frame a key is held, and no orbit happens when the screen's
    // centre shows no ground. This overwrites the pivot that the drags use too.
    for (const auto& [key, yaw] : {std::pair{keys.insert, kOrbitKeyStep}, std::pair{keys.pgup, -kOrbitKeyStep}})
        if (input.IsKeyDown(key) && PickCentrePivot())
            camera.Orbit(0.0f, yaw, m_pivot);
    // LALT with LEFT or RIGHT has already turned the camera above, so the same arrows must not
    // strafe as well. LSHIFT blocks the arrow moves too.
    if (!input.IsKeyDown(keys.lshift) && !input.IsKeyDown(keys.lalt))
    {
        if (input.IsKeyDown(keys.right))
            camera.Strafe(move);
        if (input.IsKeyDown(keys.left))
            camera.Strafe(-move);
        if (input.IsKeyDown(keys.up))
            camera.MoveForward(move);
        if (input.IsKeyDown(keys.down))
            camera.MoveForward(-move);
    }
    if (m_display.FullScreen())
        EdgeScroll(camera, cursor, move);
    // Tests for a press, not a held key: PressFollow advances one stage a call, so a held test
    // would run from centring to following within two frames.
    if (input.WasKeyPressed(keys.space) && input.ModifierMask() == 0)
        PressFollow(camera);
}

void CIC_Camera::AltOrbit(CCamera& camera, const CInputManager& input, const TPointI& cursor)
{
    if (!input.IsKeyDown(Keys().lalt))
    {
        // Clears only its own mode, so a pan or middle drag goes on undisturbed while LALT is up.
        if (m_dragMode == CAMDRAG_ALT_ORBIT)
            m_dragMode = CAMDRAG_NONE;
        return;
    }
    // The frame LALT goes down only picks the pivot: the motion counts from there.
    if (m_dragMode != CAMDRAG_ALT_ORBIT)
    {
        // The result can be ignored because OrbitByMotion checks the pivot flag. Taking over the
        // mode also stops a mouse drag under way, since its next drag event no longer finds its
        // own mode.
        PickCentrePivot();
        m_dragMode = CAMDRAG_ALT_ORBIT;
        return;
    }
    OrbitByMotion(camera, cursor);
}

void CIC_Camera::EdgeScroll(CCamera& camera, const TPointI& cursor, float distance) const
{
    // On a screen 1024 pixels wide, x from 0 to 3 strafes left and x above 1020 strafes right. The
    // two axes are tested apart, so a corner moves the camera both ways at once.
    const TPointI size = m_display.ScreenSize();
    if (cursor.x > size.x - kEdgeBand)
        camera.Strafe(distance);
    else if (cursor.x < kEdgeBand)
        camera.Strafe(-distance);
    if (cursor.y > size.y - kEdgeBand)
        camera.MoveForward(-distance);
    else if (cursor.y < kEdgeBand)
        camera.MoveForward(distance);
}

CEnt* CIC_Camera::FollowTarget()
{
    CEnt* target = g_pMultiSelection ? g_pMultiSelection->Leader() : nullptr;
    if (!target || target->kind == ENT_AIRFIELD || Destroyed(*target))
        return nullptr;
    return target;
}

void CIC_Camera::PressFollow(CCamera& camera)
{
    CEnt* target = FollowTarget();
    if (!target)
        return;
    // The same unit again moves from centred to following, and further presses change nothing. Any
    // other unit starts over with a single centring.
    if (m_followState != CAMFOLLOW_NONE && target->Id() == m_followedId)
    {
        m_followState = CAMFOLLOW_FOLLOWING;
        return;
    }
    camera.LookAtPoint(target->position.x, target->position.y, target->position.z);
    m_followState = CAMFOLLOW_CENTRED;
    m_followedId = target->Id();
}

void CIC_Camera::StepFollow(CCamera& camera)
{
    if (m_followState == CAMFOLLOW_NONE)
        return;
    // The followed entity is looked up by its id: it may have left the world meanwhile.
    const CEnt* followed = m_followedId >= 0 ? FindEntityById(static_cast<uint32_t>(m_followedId)) : nullptr;
    const CEnt* leader = g_pMultiSelection ? g_pMultiSelection->Leader() : nullptr;
    // Applies to the merely centred state too: once the leader changes, the next SPACE centres
    // instead of following.
    if (!followed || followed != leader || Destroyed(*followed))
    {
        EndFollow();
        return;
    }
    if (m_followState == CAMFOLLOW_FOLLOWING)
        camera.LookAtPoint(followed->position.x, followed->position.y, followed->position.z);
}

void CIC_Camera::EndFollow()
{
    m_followState = CAMFOLLOW_NONE;
    m_followedId = -1;
}

void CIC_Camera::OnPointerEvent(const TItfEvent& event)
{
    // Handled before the camera checks, so a click ends the follow even when the camera is locked
    // or absent.
    if (event.type == UIE_KEY_DOWN && IsMouseButton(event.key))
    {
        EndFollow();
        return;
    }
    CCamera* camera = m_display.Camera();
    if (!camera || camera->locked)
        return;
    switch (event.type)
    {
    case UIE_MOUSE_START_DRAG:
        // Reset first, so a drag begun with a modifier or another button stays without a mode and
        // its later events move nothing.
        m_dragMode = CAMDRAG_NONE;
        if (event.modifiers != 0)
            break;
        if (event.key == KEY_BUTTON_1)
        {
            // The camera's start position stays fixed for the whole drag; Pan works from it each
            // time, so errors do not add up from event to event.
            m_panStart = camera->Position();
            m_dragStart = {event.x, event.y};
            m_dragMode = CAMDRAG_PAN;
        }
        else if (event.key == KEY_BUTTON_3)
        {
            PickCentrePivot();
            m_dragMode = CAMDRAG_ORBIT;
        }
        break;
    case UIE_MOUSE_DRAG:
        if (event.key == KEY_BUTTON_1 && m_dragMode == CAMDRAG_PAN)
            Pan(*camera);
        else if (event.key == KEY_BUTTON_3 && m_dragMode == CAMDRAG_ORBIT)
            OrbitByMotion(*camera, MapPointer().Cursor());
        else
            m_dragMode = CAMDRAG_NONE;
        break;
    case UIE_MOUSE_FINAL_DRAG:
        m_dragMode = CAMDRAG_NONE;
        break;
    case UIE_MOUSE_WHEEL:
        Wheel(*camera, event);
        break;
    default:
        break;
    }
}

void CIC_Camera::Pan(CCamera& camera) const
{
    // Both points are taken with the camera as it stands now; their difference is the one the
    // camera at the pan's start would see, as a move of the camera moves both alike.
    const IMapPointer& pointer = MapPointer();
    TVec3 grabbed, under;
    if (!pointer.Ground(m_dragStart, grabbed) || !pointer.Ground(pointer.Cursor(), under))
        return;
    // Example: the pan began at x = 1000, the grabbed point is at 500 and the cursor is over 520,
    // so the camera goes to 980. Only x and y change; the height is kept.
    camera.SetPositionXY(m_panStart.x - (under.x - grabbed.x), m_panStart.y - (under.y - grabbed.y));
}

void CIC_Camera::OrbitByMotion(CCamera& camera, const TPointI& cursor) const
{
    const int32_t dx = cursor.x - m_prevCursor.x, dy = cursor.y - m_prevCursor.y;
    if (!m_pivotFound || (dx == 0 && dy == 0))
        return;
    // Vertical motion drives the first angle and horizontal motion the yaw, with its sign
    // reversed: 10 pixels to the right give a yaw of -0.05.
    camera.Orbit(static_cast<float>(dy) * kOrbitPerPixel, -static_cast<float>(dx) * kOrbitPerPixel, m_pivot);
}

void CIC_Camera::Wheel(CCamera& camera, const TItfEvent& event) const
{
    const uint32_t granularity = g_pInputMgr ? g_pInputMgr->WheelGranularity() : 1u;
    const int32_t notches = WheelNotches(event.wheel, granularity);
    // Positive notches zoom in and negative ones out, so each direction is stopped only by its own
    // limit.
    if (notches == 0 || (notches > 0 && camera.IsAtMinZoom()) || (notches < 0 && camera.IsAtMaxZoom()))
        return;
    // Two notches with a step of 99 give 99 x 2 x 0.8, about 158.
    const float amount =
        SpeedStep(camera.Position().z, g_frameClock.frameSeconds) * static_cast<float>(notches) * kWheelShare;
    if (amount > 0.0f)
        ZoomToward(camera, MapPointer().Cursor(), amount);
    else
        camera.Zoom(amount);
}

void CIC_Camera::ZoomToward(CCamera& camera, const TPointI& pixel, float amount) const
{
    const IMapPointer& pointer = MapPointer();
    TVec3 before, after;
    // The ground must be picked before the zoom, as the same pixel shows another point afterwards.
    // The zoom itself goes ahead even when no ground is found.
    const bool picked = pointer.Ground(pixel, before);
    camera.Zoom(amount);
    if (!picked || !pointer.Ground(pixel, after))
        return;
    const TVec3& position = camera.Position();
    // Shifts the camera by what the pixel's ground point lost: if it showed x = 500 before and 470
    // after, the camera moves by +30.
    camera.SetPositionXY(position.x + before.x - after.x, position.y + before.y - after.y);
}

bool CIC_Camera::PickCentrePivot()
{
    // After a miss the pivot must not be used, so the flag is stored for the orbits that come
    // later.
    m_pivotFound = MapPointer().Ground(ScreenCentre(), m_pivot) ? 1 : 0;
    return m_pivotFound != 0;
}

TPointI CIC_Camera::ScreenCentre() const
{
    const TPointI size = m_display.ScreenSize();
    return {size.x / 2, size.y / 2};
}
