// An entity's representation container (`CReprCtr`), in the form the world's lists use until the
// representations themselves arrive: the corpse-hidden flag, the dead-state value and the
// shown-hidden byte they read, the refresh that re-applies them to every used representation
// (none yet), the per-tick update and re-placing after a move, and its saved section.
#pragma once

#include <cstdint>

class CSaveStream;

class CReprCtr
{
public:
    // Re-applies the container's flags to every used representation.
    static void RefreshAll(CReprCtr& container);
    // Puts every representation at the owner's place after a move.
    void PlaceAll() { ++placements; }
    // Once per tick: the representations follow their owner.
    void Update() { ++updates; }
    // Marker, shown-hidden byte, corpse-hidden byte, dead state, marker.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote.
    void Load(CSaveStream& stream);

    int32_t usedCount = 0;
    // 1 while a dead unit's looks are hidden as a corpse.
    uint8_t corpseHidden = 0;
    // 1 while the entity is an enemy the local side has not spotted lately (fog of war).
    uint8_t shownHidden = 0;
    // 1.0 once the entity died.
    float deadState = 0.0f;
    // How many refreshes, placements and updates it had (what the representations will act on).
    uint32_t refreshes = 0;
    uint32_t placements = 0;
    uint32_t updates = 0;
    // 1 while the player has the entity selected.
    uint32_t selected = 0;
};
