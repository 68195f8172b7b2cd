/*
 * Checks that an order may come from the player it is attributed to, and words orders as text.
 * OrderSenderOf turns an order's index in the turn into a slot and side, which CheckOrderSender
 * compares with what the order names. An empty result accepts the order; otherwise the text is the
 * reason for refusal.
 */
#include "Game/OrderSenderRule.h"

#include "Base/NameTables.h"

TOrderSender OrderSenderOf(const TTurnOrders& turn, size_t index)
{
    if (!turn.senders)
        return {};
    // With firstCount 2, index 1 gives slot 0 and index 2 gives slot 1.
    const int32_t slot = index < turn.senders->firstCount ? 0 : 1;
    return {slot, turn.senders->sides[slot]};
}

std::string CheckOrderSender(const TOrder& order, TOrderSender sender, const TEntitySideLookup& sideOf)
{
    if (sender.slot < 0)
        return "the server named no sender";
    if (sender.side != SIDE_ALLIES && sender.side != SIDE_AXIS)
        return "the sender's side " + std::to_string(sender.side) + " fights in no army";
    switch (order.type)
    {
    case ORDER_COMMAND:
    {
        const uint32_t entity = static_cast<const TOD_Command&>(order).entity;
        const int32_t side = sideOf(entity);
        // Tested before the side comparison so that an unknown id gets its own reason.
        if (side < 0)
            return "no unit has id " + std::to_string(entity);
        if (side != sender.side)
            return "unit " + std::to_string(entity) + " is of side " + std::to_string(side);
        return {};
    }
    case ORDER_START_BREAK_TIME:
    {
        const int32_t slot = static_cast<const TOD_StartBreakTime&>(order).slot;
        // Slot 1 may send 1 or -1, but not 0.
        if (slot != -1 && slot != sender.slot)
            return "a break for slot " + std::to_string(slot);
        return {};
    }
    // Time zoom orders carry no unit or slot to compare.
    default:
        return {};
    }
}

std::string DescribeOrderFrom(const TOrder& order, TOrderSender sender)
{
    std::string text;
    if (order.type == ORDER_COMMAND)
    {
        const auto& command = static_cast<const TOD_Command&>(order);
        // Codes from kCommandCount up print "?" without a table lookup.
        const char* name = command.command < static_cast<uint32_t>(kCommandCount)
                               ? g_CommandNames.Name(static_cast<int32_t>(command.command))
                               : "?";
        text = std::string("command ") + name + " for unit " + std::to_string(command.entity);
    }
    else
        text = "order of type " + std::to_string(order.type);
    return text + " from slot " + std::to_string(sender.slot) + ", side " + std::to_string(sender.side);
}
