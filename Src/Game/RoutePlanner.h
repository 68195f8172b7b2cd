// The route planner of computer-controlled units and groups (`CRoutePlanner`): turns a move of a
// unit to a destination into the orders that walk it there. For now it gives a single leg: one
// order of the asked move code straight to the destination, the option byte passed on as the
// order's road choice. The groups and the strategic brain hand the orders to the unit's brain.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class TOD_Command;

class CRoutePlanner
{
public:
    // Appends to `out` the orders that take `unit` from `from` to `destination` with the move
    // command `code` (MOVE, MOVE_FLEE, MOVE_SABOTAGE or MOVE_REPAIR; any other code adds
    // nothing). The orders are numbered 0 and not queued; the caller numbers and hands them on.
    void PlanRoute(const TVec2& destination, const TVec2& from, const CEnt& unit, uint32_t code, uint8_t option,
                   std::vector<std::unique_ptr<TOD_Command>>& out) const;
};
