// The smallest world the running game can tick until the real game world lands: a list of
// entities with an id, a position, the position before the last tick, a heading and a brain
// hook. The default brain walks a unit to the point of its last move order and halts it on a
// stop order. Deterministic: only the tick's game step and the executed orders change it.
#pragma once

#include "Game/Order.h"

#include <cstdint>
#include <functional>
#include <vector>

struct TWorldEntity
{
    uint32_t id = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float previous[3] = {0.0f, 0.0f, 0.0f}; // where it stood before the last tick's movement
    float heading = 0.0f;                   // radians
    float factor = 1.0f;                    // the game entity's factor query
    bool hasBrain = true;
    bool multiSelection = false; // a side's multi-selection entity: left out of the checksum
    bool moving = false;
    float target[2] = {0.0f, 0.0f};
};

class CWorldPlaceholder
{
public:
    // Metres per game second of a walking unit.
    static constexpr float kWalkSpeed = 5.0f;

    // The entity with the id, or null.
    TWorldEntity* Find(uint32_t id);
    // Hands an executed command to the entity's brain.
    void DeliverOrder(TWorldEntity& entity, const TOD_Command& command);
    // One tick of `step` game seconds: every entity remembers its position, then moves.
    void Update(float step);

    std::vector<TWorldEntity> entities;
    // The brain of every entity; the default walks to move targets. Tests may replace it.
    std::function<void(TWorldEntity&, const TOD_Command&)> brain;
};
