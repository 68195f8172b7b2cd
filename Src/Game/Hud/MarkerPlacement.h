// Where a screen marker stands and how it looks: the marker of a target off the screen sits at the
// screen's edge, where the line from the screen's centre towards the target leaves the screen,
// pushed inside by an inset that shrinks as the target lies farther beyond that edge; a battle's
// marker grows with its units and turns from red through yellow to green with its casualties;
// a marker shown the first time blinks for 20 seconds. The sums are pure functions; the view they
// read (projection, view space, ground pick, screen size, camera) is an interface, the program's
// unless a test puts another in its place. Every float-to-integer conversion truncates.
#pragma once

#include "Base/Maths.h"

#include <cstdint>

class CCamera;

// What the placement reads of the 3D view.
class IMarkerView
{
public:
    virtual ~IMarkerView() = default;
    // Whether there is a view at all (no graphics manager: no marker is placed).
    virtual bool HasView() const = 0;
    // The back buffer's size in pixels.
    virtual TPointI ScreenSize() const = 0;
    // The pixel of a world point; false when it lies behind the camera.
    virtual bool WorldToScreen(const TVec3& point, int32_t& x, int32_t& y) const = 0;
    // A world point in the camera's view space.
    virtual TVec3 ToView(const TVec3& point) const = 0;
    // The ground under a pixel; false when the camera ray meets neither terrain nor sea level.
    virtual bool ScreenToGround(float x, float y, TVec3& out) const = 0;
    // The camera a marker's click centres, null without one.
    virtual CCamera* Camera() const = 0;
};

// The view markers read: the program's unless UseMarkerView put another in its place.
const IMarkerView& MarkerView();
// Puts a view in the program's place (null: the program's again).
void UseMarkerView(const IMarkerView* view);

// The inset at the screen's own edge, and the squared ground distance (1 / 150000²) over which it
// falls to nothing.
inline constexpr float kMarkerInsetPixels = 30.0f;
inline constexpr float kMarkerInsetFalloff = 4.4444445e-11f;

// Where a marker goes: shown or not, and its quad's top-left corner.
struct TMarkerPlacement
{
    bool shown = false;
    TPointI corner;
};

// The pixel of a target: projected when in front of the camera; behind it, its view-space x and y
// taken as pixel offsets from the screen's centre (y upwards).
TPointI MarkerScreenPoint(const IMarkerView& view, const TVec3& target);
// The point of the screen's edge towards `pixel` from the centre; false when the pixel lies on the
// screen (no edge point). A line along a diagonal counts as leaving through a side.
bool MarkerBorderPoint(const TPointI& pixel, const TPointI& screen, TPointI& border);
// The inset for a target at squared distance `distanceSquared` from the ground under the edge
// point: 30 pixels at 0, nothing from 150000 on.
int32_t MarkerInset(float distanceSquared);
// The quad's top-left corner: centred on the edge point, then pushed wholly inside the screen and
// `inset` pixels further in on each axis on which it overflowed.
TPointI MarkerCorner(const TPointI& border, const TPointI& size, const TPointI& screen, int32_t inset);
// Steps 4 to 7 of a placement: not shown when the target is on the screen, or when the ground under
// the edge point lies within `radius` of it; else the corner of a quad of `size`.
TMarkerPlacement PlaceMarker(const IMarkerView& view, const TVec3& target, float radius, const TPointI& size);

// The scale of a battle's marker for its units of both sides: 0.5 with none, 1.0 at 25, 1.5 from
// 100 on.
float BattleMarkerScale(uint32_t units);
// A sprite size times that scale.
TPointI ScaleMarkerSize(const TPointI& size, float scale);

// Battle-marker colours (opaque ARGB) and the balance beyond which a battle is all won or lost.
inline constexpr uint32_t kMarkerGreen = 0xFF00FF00u;
inline constexpr uint32_t kMarkerYellow = 0xFFFFFF00u;
inline constexpr uint32_t kMarkerRed = 0xFFFF0000u;
inline constexpr float kMarkerBalanceLimit = 0.33f;
// The colour of a battle of balance `balance` for the local side (positive: the enemy lost more);
// yellow for a battle that was not found.
uint32_t BattleMarkerColour(bool found, float balance);

// A marker's first showing blinks it for 20 seconds, half a second on and half off.
inline constexpr float kMarkerBlinkSeconds = 20.0f;
inline constexpr float kMarkerBlinkHalfPeriod = 0.5f;
struct TMarkerBlink
{
    uint8_t state = 1;     // shown (1) or hidden (0) in the blink
    float lastFlip = 0.0f; // real seconds of the last flip
    float made = 0.0f;     // real seconds when the blink began
};
// One frame of a blink at real time `now`: false once it has run its 20 seconds (it ends, the
// state left as it was); otherwise true, the state flipped when half a second passed since the
// last flip, which only happens while the marker is shown.
bool StepMarkerBlink(TMarkerBlink& blink, float now, bool markerShown);
