// An entity's representation container (`CReprCtr`), in the form the world's lists use until the
// representations themselves arrive: the corpse-hidden flag and the dead-state value they read,
// and the refresh that re-applies them to every used representation (none yet).
#pragma once

#include <cstdint>

class CReprCtr
{
public:
    // Re-applies the container's flags to every used representation.
    static void RefreshAll(CReprCtr& container);

    int32_t usedCount = 0;
    // 1 while a dead unit's looks are hidden as a corpse.
    uint8_t corpseHidden = 0;
    // 1.0 once the entity died.
    float deadState = 0.0f;
    // How many refreshes it had (what the representations will act on).
    uint32_t refreshes = 0;
    // 1 while the player has the entity selected.
    uint32_t selected = 0;
};
