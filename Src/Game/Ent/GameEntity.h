// The rules-side component of an entity (`CGameEntity`): its side and country, its radius on
// the map, the flags the rules read (destroyed, computer-controlled, the city-occupation
// exclusion) and, for battalions, the friendly battalions adjacent to it, refilled by the logic
// grid every tick. The kinds' own game entities derive from it.
#pragma once

#include "Base/NameTables.h"

#include <cstdint>
#include <vector>

class CEnt;

class CGameEntity
{
public:
    explicit CGameEntity(CEnt* owner = nullptr) : owner(owner) {}
    virtual ~CGameEntity() = default;
    CGameEntity(const CGameEntity&) = delete;
    CGameEntity& operator=(const CGameEntity&) = delete;

    CEnt* owner = nullptr;
    int32_t side = SIDE_NEUTRAL;
    int32_t country = 0;
    // Metres; 0 or less: the entity stands in one logic cell.
    float radius = 0.0f;
    uint8_t destroyed = 0;
    uint8_t computerControlled = 0;
    // Makes the city-occupation query ignore the unit.
    uint8_t ignoredByCities = 0;
    // Battalions only: the friendly battalions adjacent to it, in the logic grid's visiting order.
    std::vector<CEnt*> adjacentBattalions;
};
