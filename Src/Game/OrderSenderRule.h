// The rule every order of an online turn keeps before it runs: an order speaks only for its
// sender's side. A command is for one unit (a battalion, a group, an airfield...), which must be an
// entity of the sender's side; a break names the sender's own slot or none; a change of speed is
// anybody's. Both players get the same bundle with the same senders from the server, so both
// refuse the same orders and their worlds stay in step.
#pragma once

#include "Game/Order.h"
#include "Game/TurnLink.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The side of the entity with an id; -1 when there is none.
using TEntitySideLookup = std::function<int32_t(uint32_t id)>;

// Who gave the order at `index` of a checked turn: slot and side.
struct TOrderSender
{
    int32_t slot = -1;
    int32_t side = -1;
};

// The sender of a turn's order by its place in the bundle; slot and side -1 when the server named
// no senders.
TOrderSender OrderSenderOf(const TTurnOrders& turn, size_t index);

// Empty when `sender` may give `order`, else why it is refused.
std::string CheckOrderSender(const TOrder& order, TOrderSender sender, const TEntitySideLookup& sideOf);

// One line naming the order and its sender, for the log of refusals.
std::string DescribeOrderFrom(const TOrder& order, TOrderSender sender);
