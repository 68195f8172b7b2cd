// What the representations read of the running battle and the program: the aspects by name, the
// graphic world that makes and owns their visuals, the camera's zoom factor, screen axes and view, the
// visualisation manager's criteria results, the user's unit-look settings, the real-time clock,
// the ground height and the local side, and a stamp that changes whenever any of the view's inputs
// to every look changes. Each answers sensibly when its owner is absent (no graphic world: nothing
// is made; no manager: only NO_VISIBLE hides), so the simulation runs headless with the same
// representations. Reads only; main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>

class CGRWorld;
struct TAspect;

// The running game's aspect of that name, or null.
const TAspect* FindReprAspect(const char* name);
// True when the running game has its aspects loaded (a world run without a game has no looks).
bool ReprAspectsLoaded();
// The graphic world the visuals are made in, or null where nothing is drawn.
CGRWorld* ReprWorld();
// The camera's zoom factor (1 without a camera).
float ReprZoom();
// The camera's horizontal and vertical screen-plane axes.
void ReprScreenAxes(TVec3& right, TVec3& up);
// Whether a sphere of the world is at least partly in the camera's view; always true without a
// graphic world (nothing is drawn, so nothing is off screen).
bool ReprOnScreen(const TVec3& centre, float radius);
// Whether a visibility-criteria row is visible this frame (row 1 NO_VISIBLE never is).
bool ReprCriteriaVisible(int32_t row);
// The user's 3D unit models option, and the unit-marker option that puts markers in their place.
bool ReprUnitModelsOn();
bool ReprUnitMarkersOn();
// Reads everything the looks read of the view (the camera's zoom and screen axes, the criteria
// results, the side and icon switches, the unit-look options) and returns a number that stays the same
// while all of it stays the same and changes when any of it changed since the last call.
uint32_t RefreshReprViewStamp();
// Real seconds since the program started (fades, turning and floating texts run on it).
float ReprNow();
// The ground height at a point, and whether the point lies on the map.
float ReprGroundHeight(float x, float y, bool& onMap);
