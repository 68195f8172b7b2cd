// How a unit or a regiment reaches a target it cannot attack in a straight line
// (`PlanAttackApproach`): the legs its move there would take, planned by the running world's
// route planner (round a river by its crossing, along the road over a bridge), cut at the first
// leg that ends where the target lies on open ground in a straight line. The attack queued behind
// the legs then walks straight from there. The planner draws no random numbers, so every peer
// plans the same legs.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class TOD_Command;

// Whether the entity may walk the straight segment (its terrain mask on the running world's
// attribute map; true without a map or a mask).
bool StraightWayFree(const CEnt& mover, const TVec2& from, const TVec2& to);

// Fills `legs` with the move orders (numbered 0, appended, `forced` as given) that take the
// entity from `from` toward `target` up to the first point from which the target lies on a free
// straight segment; false, with `legs` empty, when no route reaches the target.
bool PlanAttackApproach(const CEnt& mover, const TVec2& from, const TVec2& target, uint8_t forced,
                        std::vector<std::unique_ptr<TOD_Command>>& legs);
