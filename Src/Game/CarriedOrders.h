// The orders a saved game carries across the save: the order counter, the turns on their way to
// the coming ticks and the orders given since the last tick sent its own. Without them a loaded
// game would lose what the player (or the computer) ordered just before the save, and number its
// next orders again from 1. Every order is kept in its wire form, packed into bundles as a tick
// sends them, so what reads back is exactly what the tick would have carried; a damaged or
// hostile file reads as damage, never as half an order.
#pragma once

#include "Game/Order.h"
#include "Game/TurnLink.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSaveStream;

struct TCarriedOrders
{
    uint32_t orderSequence = 0;
    // Oldest first.
    std::vector<std::unique_ptr<TTurnOrders>> turns;
    TOrderList pending;
};

// The most turns a saved game may carry: a session queues no more.
inline constexpr uint32_t kMaxCarriedTurns = 10;

void SaveCarriedOrders(CSaveStream& stream, uint32_t orderSequence, const std::vector<const TTurnOrders*>& turns,
                       const TOrderList& pending);
// Reads what SaveCarriedOrders wrote; false (with the stream failed and `out` emptied) for a
// damaged record: more turns than a session queues, a bundle that does not read back whole.
bool LoadCarriedOrders(CSaveStream& stream, TCarriedOrders& out);
