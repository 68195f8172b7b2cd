#include "Game/RoutePlanner.h"

#include "Game/Ent/Ent.h"
#include "Game/Order.h"

void CRoutePlanner::PlanRoute(const TVec2& destination, const TVec2& from, const CEnt& unit, uint32_t code,
                              uint8_t option, std::vector<std::unique_ptr<TOD_Command>>& out) const
{
    (void)from;
    const uint32_t id = static_cast<uint32_t>(unit.Id());
    std::unique_ptr<TOD_Command> leg;
    if (code == CMD_MOVE)
        leg = NewCmdMove(id, destination.x, destination.y, 0, option);
    else if (code == CMD_MOVE_FLEE)
        leg = NewCmdMoveFlee(id, destination.x, destination.y, option);
    else if (code == CMD_MOVE_SABOTAGE)
        leg = NewCmdMoveSabotage(id, destination.x, destination.y, option);
    else if (code == CMD_MOVE_REPAIR)
        leg = NewCmdMoveRepair(id, destination.x, destination.y, option);
    if (leg)
        out.push_back(std::move(leg));
}
