/*
 * Moves a flat list of entities in straight lines: DeliverOrder sets an entity moving or halts it,
 * and Update carries the moving ones towards their targets over the following ticks.
 */
#include "Game/WorldPlaceholder.h"

#include <cmath>

TWorldEntity* CWorldPlaceholder::Find(uint32_t id)
{
    for (TWorldEntity& entity : entities)
        if (entity.id == id)
            return &entity;
    return nullptr;
}

void CWorldPlaceholder::DeliverOrder(TWorldEntity& entity, const TOD_Command& command)
{
    if (brain)
    {
        brain(entity, command);
        return;
    }
    if (CommandHasRoute(command.command))
    {
        entity.moving = true;
        entity.target[0] = command.position[0];
        entity.target[1] = command.position[1];
    }
    else if (command.command == CMD_STOP)
        entity.moving = false;
}

void CWorldPlaceholder::Update(float step)
{
    for (TWorldEntity& e : entities)
    {
        // Copied before the moving test, so a standing entity's previous position catches up with
        // its current one.
        for (int i = 0; i < 3; ++i)
            e.previous[i] = e.position[i];
        if (!e.moving)
            continue;
        const float dx = e.target[0] - e.position[0];
        const float dy = e.target[1] - e.position[1];
        const float distance = std::sqrt(dx * dx + dy * dy);
        const float reach = kWalkSpeed * step;
        // This also catches a distance of 0, which would divide by zero below. A step of 0.1
        // reaches 0.5, so an entity 0.3 away lands exactly on its target.
        if (distance <= reach)
        {
            e.position[0] = e.target[0];
            e.position[1] = e.target[1];
            e.moving = false;
            continue;
        }
        e.heading = std::atan2(dy, dx);
        e.position[0] += dx / distance * reach;
        e.position[1] += dy / distance * reach;
    }
}
