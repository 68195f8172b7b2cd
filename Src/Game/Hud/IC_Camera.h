// The camera controller of the battle (HUD controller 0). Every frame it flies the battle camera
// from the keyboard (raise and lower, turn, zoom, orbit, move, and edge scroll in full screen
// only), and from the pointer events no click area took: a left drag pans so that the grabbed
// ground point stays under the cursor, a middle drag orbits about the ground at the screen's
// centre, the wheel zooms toward the ground under the cursor. SPACE centres on the selected unit,
// a second SPACE follows it until it changes, is destroyed, the camera is locked or a mouse button
// goes down. Nothing moves a locked camera; keys are not read while the keyboard focus is
// captured. It reads the camera and the screen through an ICameraDisplay, the cursor and the
// ground through the map pointer, the keys through the input manager. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Interface/ItfManager.h"

#include <cstdint>

class CCamera;
class CEnt;
class CInputManager;

// What the camera controller flies and where: the battle camera, the back buffer's size and
// whether the display runs full screen.
class ICameraDisplay
{
public:
    virtual ~ICameraDisplay() = default;
    // The camera to fly, or null (then nothing moves).
    virtual CCamera* Camera() const = 0;
    // The back buffer's size in pixels.
    virtual TPointI ScreenSize() const = 0;
    // Whether the display runs full screen (edge scroll works only then).
    virtual bool FullScreen() const = 0;
};

// The program's display: the graphics manager's camera and the device's back buffer.
const ICameraDisplay& ProgramCameraDisplay();

// What a drag of the pointer does to the camera.
enum ECameraDragMode : int32_t
{
    CAMDRAG_PAN = 0,       // left drag: the grabbed ground point follows the cursor
    CAMDRAG_ORBIT = 1,     // middle drag: about the ground point at the screen's centre
    CAMDRAG_ALT_ORBIT = 2, // LALT held: the cursor's motion orbits the same way
    CAMDRAG_NONE = 4,
};

// How far the camera is on a unit.
enum ECameraFollow : int32_t
{
    CAMFOLLOW_NONE = 0,
    CAMFOLLOW_CENTRED = 1,   // centred once by a SPACE
    CAMFOLLOW_FOLLOWING = 2, // a second SPACE on the same unit: centred again every frame
};

class CIC_Camera final : public CItfCtr
{
public:
    // The longest frame the speed step counts, and the step's ceiling.
    static constexpr float kMaxFrameSeconds = 0.1f;
    static constexpr float kMaxStep = 33000.0f;
    // Wheel notches one event may turn, either way.
    static constexpr int32_t kMaxNotches = 8;
    // The band along the screen's edges that scrolls in full screen (pixels).
    static constexpr int32_t kEdgeBand = 4;
    // One degree: the LALT + arrow turn a frame.
    static constexpr float kYawStep = 0.0174533f;
    // The INSERT and PGUP orbit a frame (radians of yaw).
    static constexpr float kOrbitKeyStep = 4.0f * kYawStep;
    // The orbit of a pixel of cursor motion (radians).
    static constexpr float kOrbitPerPixel = 0.005f;

    // Flies the program's display, or `display` (which must outlive the controller).
    explicit CIC_Camera(const ICameraDisplay* display = nullptr);

    // Joins the interface manager's update list and its drag and input receiver lists; 0.
    int32_t Init() override;
    // Pointer events (input messages) go to OnPointerEvent.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The frame's keys, the follow, and the compass screen refreshed for the camera's new view.
    void Update() override;
    // One pointer event no click area took: drags pan or orbit, the wheel zooms, a mouse button
    // going down ends the follow.
    void OnPointerEvent(const TItfEvent& event);

    // The distance a frame moves the camera at `height`: with h = |height| / 128 and dt the frame
    // time capped at 0.1 s, sqrt(h + 5000) x h x dt x 7, at most 33000.
    static float SpeedStep(float height, float frameSeconds);
    // The notches of a wheel delta: delta / granularity (a granularity of 0 counts as 1),
    // clamped to -8..8.
    static int32_t WheelNotches(int32_t delta, uint32_t granularity);

    int32_t DragMode() const { return m_dragMode; }
    int32_t FollowState() const { return m_followState; }
    // The node id of the followed entity, -1 none.
    int32_t FollowedId() const { return m_followedId; }

private:
    // The frame's key table, for an unlocked camera while the focus is not captured.
    void ReadKeys(CCamera& camera, const CInputManager& input, const TPointI& cursor);
    // LALT held: the cursor's motion orbits about the ground at the screen's centre.
    void AltOrbit(CCamera& camera, const CInputManager& input, const TPointI& cursor);
    // Moves the camera while the cursor sits in a band along the screen's edges.
    void EdgeScroll(CCamera& camera, const TPointI& cursor, float distance) const;
    // SPACE: centres on the selection's leader, or follows it when it was centred already.
    void PressFollow(CCamera& camera);
    // Ends the follow when its target went, changed or was destroyed, else keeps it centred.
    void StepFollow(CCamera& camera);
    void EndFollow();
    // The pan of a left drag: the camera where the pan began, less the ground between the drag's
    // start and the cursor.
    void Pan(CCamera& camera) const;
    // Orbits about the pivot by the cursor's motion since the last frame.
    void OrbitByMotion(CCamera& camera, const TPointI& cursor) const;
    // The wheel: in toward the ground under the cursor, or out.
    void Wheel(CCamera& camera, const TItfEvent& event) const;
    // Zooms by `amount` and moves the camera so the ground under `pixel` stays under it.
    void ZoomToward(CCamera& camera, const TPointI& pixel, float amount) const;
    // Picks the ground at the screen's centre as the pivot; false when the centre sees none.
    bool PickCentrePivot();
    TPointI ScreenCentre() const;
    // The entity SPACE would follow: the selection's leader unless it is an airfield or gone.
    static CEnt* FollowTarget();

    const ICameraDisplay& m_display;
    TVec3 m_panStart;
    TVec3 m_pivot;
    uint8_t m_pivotFound = 0;
    int32_t m_dragMode = CAMDRAG_NONE;
    int32_t m_followState = CAMFOLLOW_NONE;
    int32_t m_followedId = -1;
    TPointI m_dragStart;
    TPointI m_prevCursor;
};
