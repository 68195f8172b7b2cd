// The units' report of whole-program runs (--log-units): where every living unit of the battle
// stands and how many men it has, which corpses still show, what the player has selected and
// where the camera looks and which units it shows, as lines on standard output. It only reads the world, the selection
// and the camera.
#pragma once

#include <cstdint>
#include <cstdio>

class CCamera;
class CGameWorld;
class CMultiSelection;

// Writes "units: tick T", one "unit: KIND NAME at X Y men N side S" a living group, division,
// regiment or battalion (a group's men summed over the battalions under it; " badge B" after it
// while the unit's status model shows the badge B, e.g. HOLD or FORTIFIED), one
// "selected: NAME" a selected entity in selection order, "leader: NAME" (or "none") and
// "camera: looks at X Y" (when there is a camera), then one "view: NAME at PX PY" a living unit
// whose place lies in the camera's view, with the window pixel it shows at.
void WriteUnitsReport(std::FILE* out, const CGameWorld& world, uint32_t tick, const CMultiSelection* selection,
                      const CCamera* camera);
