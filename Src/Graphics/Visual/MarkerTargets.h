// What the selection marker reads of the unit it stands under, by the unit's node id: its kind,
// where it is, its strength and its parent formation. The entities install the one lookup
// (g_pMarkerTargets); while none is installed, or when it finds nothing, the unit counts as
// gone and the marker draws nothing. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>

// Entity kinds the marker tells apart.
enum EMarkerTargetKind : int32_t
{
    MARKER_DIVISION = 2,
    MARKER_REGIMENT = 3,
    MARKER_BATTALION = 4,
};

struct TMarkerTarget
{
    int32_t kind = 0; // the entity kind code
    TVec3 position;
    int32_t strength = 0;     // a battalion's current strength
    int32_t fullStrength = 0; // and its full strength
    int32_t parentId = -1;    // a battalion's parent formation's node id, -1 for none
};

class CMarkerTargets
{
public:
    virtual ~CMarkerTargets() = default;
    // The unit of a node id; null when it is gone. Valid until the next call.
    virtual const TMarkerTarget* Find(int32_t nodeId) = 0;
};

// The entities' lookup; null while there are none.
extern CMarkerTargets* g_pMarkerTargets;
